// Message boxes, system sounds and the wait cursor. Every message box of the program goes
// through showMessageBox; tests install a recorder so that no test blocks on a modal box.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class MessageIcon { Stop, Information };
enum class Sound { Stop, Beep };

struct MessageBoxCall {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::Stop;
};

// Shows a modal box with one OK button, owned by `owner`; returns when it is dismissed. The
// hourglass of every live WaitCursor is taken down first and stays down.
void showMessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon);
// Plays a system sound (both kinds are QApplication::beep() here).
void playSound(Sound s);

// With a recorder installed, boxes and sounds are handed to it instead of being shown.
// An empty function removes it.
void setMessageBoxRecorder(std::function<void(const MessageBoxCall&)> recorder);
void setSoundRecorder(std::function<void(Sound)> recorder);

// Shows the hourglass cursor until the guard goes out of scope or a message box shows.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace platform
