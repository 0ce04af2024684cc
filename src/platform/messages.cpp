/*
 * Shows modal boxes, sounds the beep and puts up the hourglass, handing boxes and sounds to a
 * recorder in PlatformHooks when one is set. The wait cursor guards and the message box share the
 * count waitCursorsShown. Whichever side restores a cursor also lowers the count, so each
 * hourglass is restored once.
 */
#include "platform/messages.h"

#include "platform/hooks.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

PlatformHooksRecord PlatformHooks;

namespace {
void takeDownWaitCursors() {
    // Qt stacks override cursors, so two nested guards leave a count of 2 and need two restores.
    for (; PlatformHooks.waitCursorsShown > 0; --PlatformHooks.waitCursorsShown)
        if (qApp) QApplication::restoreOverrideCursor();
}
} // namespace

void setMessageBoxRecorder(std::function<void(const MessageBoxCall&)> recorder) {
    PlatformHooks.messageBoxRecorder = std::move(recorder);
}
void setSoundRecorder(std::function<void(Sound)> recorder) {
    PlatformHooks.soundRecorder = std::move(recorder);
}

void showMessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) {
    // A box waits for the user: the hourglass of a computation goes, and does not come back.
    takeDownWaitCursors();
    if (PlatformHooks.messageBoxRecorder) {
        PlatformHooks.messageBoxRecorder(MessageBoxCall{owner, text, caption, icon});
        return;
    }
    QMessageBox box(icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::Information,
                    caption, text, QMessageBox::Ok, owner);
    box.exec();
}

void playSound(Sound s) {
    if (PlatformHooks.soundRecorder) {
        PlatformHooks.soundRecorder(s);
        return;
    }
    QApplication::beep();
}

WaitCursor::WaitCursor() {
    // Without an application object the count stays as it was, so the destructor has nothing to
    // undo for this guard.
    if (!qApp) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++PlatformHooks.waitCursorsShown;
}
WaitCursor::~WaitCursor() {
    if (PlatformHooks.waitCursorsShown == 0) return; // a message box has taken it down already
    if (qApp) QApplication::restoreOverrideCursor();
    --PlatformHooks.waitCursorsShown;
}

} // namespace platform
