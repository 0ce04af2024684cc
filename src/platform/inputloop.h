// A nested event loop that takes every mouse and key event of the application for itself.
// While it runs, nothing else in the program sees user input: buttons do not click, keys do
// not reach the focus widget, hovering highlights nothing, and closing a window from its frame
// does nothing. Paint, timer and every other event are delivered as usual, so the windows keep
// repainting. Waits are timers in the loop, never busy loops.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QEvent;
class QEventLoop;
class QTimer;

namespace platform {

// One input message as the loop hands it on.
enum class InputKind {
    LeftPress,   // left button pressed (a double click's second press counts as a press)
    LeftRelease, // left button released
    Move,        // the pointer moved
    Other        // any other button, the wheel, a key pressed or released
};

struct InputMessage {
    InputKind kind = InputKind::Other;
    QPoint global; // pointer position on the screen, in logical pixels
};

class CapturedInputLoop : public QObject {
  public:
    // `onInput` receives every input message while run() runs.
    explicit CapturedInputLoop(std::function<void(const InputMessage&)> onInput);
    ~CapturedInputLoop() override;
    CapturedInputLoop(const CapturedInputLoop&) = delete;
    CapturedInputLoop& operator=(const CapturedInputLoop&) = delete;

    // Runs the loop until quit() is called (from onInput or from a wake-up). Returns at once
    // when quit() came first.
    void run();
    void quit();
    // Calls `fn` once, after `msec` milliseconds (0 or less: at the next turn of the loop).
    // A later call replaces a pending one.
    void wakeAfter(int msec, std::function<void()> fn);
    // Whether a captured loop is running anywhere in the program.
    static bool active();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    std::function<void(const InputMessage&)> onInput_;
    std::function<void()> wake_;
    QTimer* timer_ = nullptr;
    QEventLoop* loop_ = nullptr;
    bool quit_ = false;
};

} // namespace platform
