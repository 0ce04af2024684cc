#include "platform/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {
std::function<void(const MessageBoxCall&)>& boxRecorder() {
    static std::function<void(const MessageBoxCall&)> r;
    return r;
}
std::function<void(Sound)>& soundRecorder() {
    static std::function<void(Sound)> r;
    return r;
}
} // namespace

void setMessageBoxRecorder(std::function<void(const MessageBoxCall&)> recorder) {
    boxRecorder() = std::move(recorder);
}
void setSoundRecorder(std::function<void(Sound)> recorder) {
    soundRecorder() = std::move(recorder);
}

void showMessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) {
    if (boxRecorder()) {
        boxRecorder()(MessageBoxCall{owner, text, caption, icon});
        return;
    }
    QMessageBox box(icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::Information,
                    caption, text, QMessageBox::Ok, owner);
    box.exec();
}

void playSound(Sound s) {
    if (soundRecorder()) {
        soundRecorder()(s);
        return;
    }
    QApplication::beep();
}

WaitCursor::WaitCursor() {
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
}
WaitCursor::~WaitCursor() {
    if (qApp) QApplication::restoreOverrideCursor();
}

} // namespace platform
