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
// How many hourglasses the live WaitCursor guards have put up and not yet taken down.
int waitCursorsShown = 0;

void takeDownWaitCursors() {
    for (; waitCursorsShown > 0; --waitCursorsShown)
        if (qApp) QApplication::restoreOverrideCursor();
}
} // namespace

void setMessageBoxRecorder(std::function<void(const MessageBoxCall&)> recorder) {
    boxRecorder() = std::move(recorder);
}
void setSoundRecorder(std::function<void(Sound)> recorder) {
    soundRecorder() = std::move(recorder);
}

void showMessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) {
    // A box waits for the user: the hourglass of a computation goes, and does not come back.
    takeDownWaitCursors();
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
    if (!qApp) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursorsShown;
}
WaitCursor::~WaitCursor() {
    if (waitCursorsShown == 0) return; // a message box has taken it down already
    if (qApp) QApplication::restoreOverrideCursor();
    --waitCursorsShown;
}

} // namespace platform
