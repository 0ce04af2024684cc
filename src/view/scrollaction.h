// The scroll action: from the first step of the parameter scrollbar to its one "end of scroll",
// as a state machine fed with the dialog's input and a clock, so that it runs without a widget.
// The dialog translates its events into inputs and carries out what the machine asks of it
// through ScrollEffects; the machine decides when an action opens and ends, what the wheel and
// the play step, and whether a drag over the picture may move it. No Qt here.
//
// ScrollAction::receive routes each input through a table, one line per Input, to the handler
// of its group: the action's own steps and releases, the wheel, the interruptions (with or
// without the play), the clock, the play and the drag over the picture. Adding a new way to
// end a scroll action: one Input, and its line in that table (onInterruption to interrupt
// it, onInterruptionUnlessPlaying to interrupt it but leave the play alone, or onActionInput
// with a case that ends it); the dialog sends it.
#pragma once

#include <cstdint>

// What the machine asks of the dialog, in the order it asks.
class ScrollEffects {
  public:
    virtual ~ScrollEffects() = default;
    // The scroll message with code 0..8 (8: end of scroll) and, for codes 4 and 5, the thumb
    // position.
    virtual void scrollMessage(int code, int thumbPos) = 0;
    // Lets go of a mouse button held on the scrollbar, so that neither its drag nor the repeat
    // of an arrow goes on after the action has ended.
    virtual void letGoOfScrollBar() = 0;
    // Moves the picture by a drag of (dx, dy) logical pixels: pans a plane curve, turns a space
    // curve.
    virtual void movePicture(double dx, double dy) = 0;
};

class ScrollAction {
  public:
    enum class Input {
        Step,           // the scrollbar made a step (a key, an arrow, a page area, the thumb)
        Press,          // a mouse button pressed on the scrollbar
        Release,        // that button let go, away from the thumb
        ThumbRelease,   // the held thumb let go at `value`
        KeyRelease,     // a key let go; auto-repeat pairs arrive as RepeatRelease
        RepeatRelease,  // the release half of an auto-repeat pair
        Wheel,          // the wheel over the scrollbar, `value` eighths of a degree
        FocusOut,       // the scrollbar lost the keyboard focus
        Hide,           // the scrollbar was hidden
        Leave,          // the window stopped being the active one
        ModalOpened,    // a modal window opened over the dialog
        Command,        // a command of the dialog runs
        Timer,          // the clock reached wakeTime()
        PlayStart,      // "Animar" or the space bar: play from the position `value`
        PlayInput,      // a key (`value` 0), a click (1) or the wheel (2) while the play runs
        PicturePress,   // the left button pressed on the picture at (x, y)
        PictureMove,    // the pointer moved to (x, y) with the left button held
        PictureRelease, // the left button let go over the picture
    };

    explicit ScrollAction(ScrollEffects& effects) : fx_(effects) {}

    // One input at time `now` (milliseconds). `value` is the thumb position, the wheel delta or
    // the position the play starts from; (x, y) the pointer on the picture. Returns true when
    // the input is used up (a key, click or wheel that stopped the play, a wheel step, a drag
    // over the picture), false when the widget should see it as well.
    bool receive(Input in, std::int64_t now, int value = 0, double x = 0, double y = 0);

    // When the machine wants Timer next, or -1 when it waits for nothing.
    std::int64_t wakeTime() const;
    // Whether steps have run whose end has not come yet.
    bool open() const { return open_; }
    // Whether a mouse button is held on the scrollbar.
    bool held() const { return buttonHeld_; }
    bool playing() const { return playing_; }
    bool dragging() const { return dragging_; }
    // Whether the picture must stay as it is: a scroll action or the play runs, or a button is
    // held on the scrollbar.
    bool busy() const { return open_ || buttonHeld_ || playing_; }

    // How long the wheel rests before a burst counts as let go, and how long the play takes for
    // the whole bar (tests shorten both).
    void setWheelRest(int ms) { wheelRest_ = ms; }
    void setPlayLength(int ms) { playLength_ = ms > 0 ? ms : 1; }
    // The play steps about this often.
    static constexpr int kPlayTick = 15;

  private:
    // What comes with an input besides its kind.
    struct Event {
        std::int64_t now;
        int value;
        double x, y;
    };
    using Handler = bool (ScrollAction::*)(Input, const Event&);
    bool onActionInput(Input in, const Event& e);
    bool onWheel(Input in, const Event& e);
    bool onInterruption(Input in, const Event& e);
    bool onInterruptionUnlessPlaying(Input in, const Event& e);
    bool onTimer(Input in, const Event& e);
    bool onPlayInput(Input in, const Event& e);
    bool onDragInput(Input in, const Event& e);

    void end();
    void interrupt();
    void stopPlay();
    void playStep(std::int64_t now);

    ScrollEffects& fx_;
    bool open_ = false;
    bool playing_ = false;
    bool dragging_ = false;
    bool buttonHeld_ = false; // a mouse button is down on the scrollbar
    bool endQueued_ = false;  // a release away from the thumb ends the action at the next turn
    std::int64_t wheelDeadline_ = -1;
    int wheelCarry_ = 0; // wheel delta not yet taken as a line, in eighths of a degree
    int wheelRest_ = 250;
    int playLength_ = 8000;
    int playFrom_ = 0, playAt_ = 0;
    std::int64_t playStart_ = 0, playNext_ = -1;
    double dragX_ = 0, dragY_ = 0;
};
