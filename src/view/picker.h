// The start-point picker of curves in a curvature field. On DrawArea it shows a grey unit
// square with the two axes; the user first sets the scale by dragging the square's border,
// then presses at the start point and drags out the start direction. The results are in
// world units, in which the unit square runs from -1 to 1 on both axes and y grows upward.
#pragma once

#include "state/state.h"

#include <cstdint>
#include <deque>

class QCursor;
class QImage;

// Runs a whole pick on AppState.drawRect and returns when a drag of non-zero length has been
// made; writes AppState.startPoint and AppState.startDirection (the drag vector, not
// normalised). While it runs every mouse and key event of the program goes to the picker, the
// windows keep repainting, and closing the main window from its frame does nothing. The grey
// frame stays on DrawArea until the view is redrawn. There is no way to cancel it.
void pickStartPoint();

// The unit square about AppState.pickerCentre with half-side AppState.pickerUnit, and with
// `axes` the two axes through the centre across the whole of DrawArea, in XOR with the Grey
// pen (drawn with XOR code 1, erased with code 2: the same figure, so the second call removes
// the first). Copy mode is in force afterwards.
void drawPickerFrame(bool axes, bool erase);

// The X marks 4 pixels outside the four corners of the unit square, each the two diagonals of
// a 5 x 5 box, in XOR with the current pen (drawn twice they vanish).
void drawCornerMarks();

// CURSOR_1 .. CURSOR_7 as loaded from the resources: 32 x 32, white where transparent, black
// on the line from (9, 9) to the edge of the top-left 10 x 10 square. A null image for n
// outside 1..7.
QImage pickerCursorImage(int n);
// The same as a monochrome pointer shape with its hot spot at (0, 0), for a screen with
// `ratio` device pixels per logical pixel: each pixel of the shape covers ratio x ratio device
// pixels (the ratio rounded to a whole number, at least 1), so the shape keeps its size on a
// scaled screen as the system's own pointers do.
QCursor pickerCursor(int n, double ratio = 1);

// The picker's logic, fed with input messages and the clock so that it runs without a mouse.
// Its waits (the blink of the corners, the pointer animation, the pause while the border
// follows the pointer) hold up the messages received meanwhile, which are handled in order
// once the wait is over; like the window system's own queue, a pointer move that arrives
// while the last held message is also a move replaces it.
// While it waits for the scale drag (settling or Scale) the corners also blink on a timer,
// kIdleBlinkPause after the last blink ended or the waiting began, so that a still pointer
// still sees the picker at work; that timer holds up no message.
class StartPointPicker {
  public:
    enum class Input { LeftPress, LeftRelease, Move, Other };
    enum class Step {
        Settling,  // presses left from the click that closed the dialog blink the corners
        Scale,     // waiting for a press on the border; anything else blinks the corners
        Following, // the border follows the pointer until the button is released
        Animating, // the pointer sweeps through the seven shapes until a press
        Dragging,  // the rubber band follows the pointer until the release
        Done
    };
    // Pointer shapes: 1..7 are CURSOR_1..CURSOR_7.
    static constexpr int kArrowCursor = 0;
    static constexpr int kNoCursor = -1;
    // Milliseconds without a blink, while the scale drag is awaited, before the next blink.
    static constexpr int kIdleBlinkPause = 200;

    // Clears DrawArea, puts the origin at the middle of AppState.drawRect with one eighth of
    // the smaller side as the unit, and draws the frame with its axes. `now` in milliseconds.
    void start(std::int64_t now);
    // One input message with the pointer at p (DrawArea coordinates) at time `now`.
    void receive(Input kind, ScreenPoint p, std::int64_t now);
    // Lets the clock run to `now`: ends every wait due by then and handles the messages they
    // held up.
    void advance(std::int64_t now);
    // When the current wait ends, or -1 when nothing waits.
    std::int64_t wakeTime() const { return waiting_ != Wait::None ? wakeAt_ : -1; }
    // When the corners blink next on the timer, or -1 when no timer runs (a wait runs, or the
    // scale drag is no longer awaited).
    std::int64_t blinkTime() const {
        return awaitingScale() && waiting_ == Wait::None ? idleBlinkAt_ : -1;
    }
    // The first of wakeTime() and blinkTime() that is set, or -1: when advance() has work.
    std::int64_t nextTime() const;
    Step step() const { return step_; }
    bool done() const { return step_ == Step::Done; }
    int cursor() const { return cursor_; }
    // Whether the corner marks are on the area now (between the two halves of a blink).
    bool marksShown() const { return marksShown_; }

  private:
    enum class Wait { None, BlinkShow, BlinkHide, Follow, Animate };
    struct Message {
        Input kind;
        ScreenPoint p;
    };
    void handle(const Message& m);
    void finishWait();
    void beginWait(Wait w, int msec);
    void beginBlink();
    void beginAnimation();
    void follow(const Message& m);
    void endDrag(ScreenPoint end);
    std::int32_t distanceFromCentre(ScreenPoint p) const;
    bool awaitingScale() const { return step_ == Step::Settling || step_ == Step::Scale; }

    Step step_ = Step::Settling;
    Step blinkReturn_ = Step::Settling;
    Wait waiting_ = Wait::None;
    std::int64_t wakeAt_ = 0;
    std::int64_t clock_ = 0;
    std::int64_t idleBlinkAt_ = 0;   // the timer's next blink, while the scale drag is awaited
    Message held_{Input::Other, {}}; // the message a Follow wait holds up
    std::deque<Message> queue_;      // messages received during a wait
    int cursor_ = kArrowCursor;
    int animationCount_ = 0;
    bool marksShown_ = false;
    ScreenPoint bandEnd_; // where the rubber band ends now
};

// The main window's title while the pick is at `step` (UTF-8): what to do next, in Spanish;
// "TRAZOLA" once it is done.
const char* pickerTitle(StartPointPicker::Step step);
