// The scroll action as a state machine, without a widget: what each input asks of the dialog,
// and when.
#include "view/scrollaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using In = ScrollAction::Input;

// Writes down every effect the machine asks for, as "scroll C P", "let go" or "move DX DY".
class Recorder : public ScrollEffects {
  public:
    void scrollMessage(int code, int thumbPos) override {
        log.push_back("scroll " + std::to_string(code) + " " + std::to_string(thumbPos));
        if (code != 8 && machine) machine->receive(In::Step, 0); // as the dialog's handler does
    }
    void letGoOfScrollBar() override { log.push_back("let go"); }
    void movePicture(double dx, double dy) override {
        log.push_back("move " + std::to_string(static_cast<int>(dx)) + " " +
                      std::to_string(static_cast<int>(dy)));
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
    ScrollAction* machine = nullptr;
};

using Log = std::vector<std::string>;
const std::string kEnd = "scroll 8 0";

class ScrollActionMachine : public ::testing::Test {
  protected:
    void SetUp() override { fx.machine = &action; }
    // A step of the scrollbar's own (a key, an arrow, the thumb), as the dialog reports it.
    void step() { action.receive(In::Step, 0); }
    Recorder fx;
    ScrollAction action{fx};
};

TEST_F(ScrollActionMachine, AnActionOpensWithItsFirstStepAndEndsOnce) {
    EXPECT_FALSE(action.open());
    action.receive(In::KeyRelease, 0);
    EXPECT_EQ(fx.take(), Log{}); // nothing open: no end
    step();
    step();
    EXPECT_TRUE(action.open());
    action.receive(In::RepeatRelease, 0); // the release half of an auto-repeat pair
    EXPECT_TRUE(action.open());
    action.receive(In::KeyRelease, 0);
    EXPECT_EQ(fx.take(), Log{kEnd});
    action.receive(In::KeyRelease, 0);
    action.receive(In::FocusOut, 0);
    EXPECT_EQ(fx.take(), Log{});
}

TEST_F(ScrollActionMachine, TheThumbLetGoTakesItsLastPositionThenEnds) {
    action.receive(In::Press, 0);
    step();
    EXPECT_TRUE(action.held());
    EXPECT_TRUE(action.receive(In::ThumbRelease, 0, 100));
    EXPECT_EQ(fx.take(), (Log{"scroll 4 100", kEnd}));
    EXPECT_FALSE(action.held());
}

TEST_F(ScrollActionMachine, AReleaseAwayFromTheThumbEndsAtTheNextTurn) {
    action.receive(In::Press, 10);
    step();
    action.receive(In::Release, 10);
    EXPECT_EQ(fx.take(), Log{}); // the scrollbar handles the release first
    EXPECT_EQ(action.wakeTime(), 0);
    action.receive(In::Timer, 11);
    EXPECT_EQ(fx.take(), Log{kEnd});
    EXPECT_EQ(action.wakeTime(), -1);
}

TEST_F(ScrollActionMachine, WheelStepsAddUpAndTheBurstEndsWhenTheWheelRests) {
    action.setWheelRest(250);
    EXPECT_TRUE(action.receive(In::Wheel, 0, 40));
    EXPECT_TRUE(action.receive(In::Wheel, 10, 40));
    EXPECT_EQ(fx.take(), Log{});
    action.receive(In::Wheel, 20, 40); // the third small step completes a notch
    action.receive(In::Wheel, 30, -240);
    EXPECT_EQ(fx.take(), (Log{"scroll 0 0", "scroll 1 0", "scroll 1 0"}));
    EXPECT_EQ(action.wakeTime(), 280);
    action.receive(In::Timer, 279);
    EXPECT_EQ(fx.take(), Log{});
    action.receive(In::Timer, 280);
    EXPECT_EQ(fx.take(), Log{kEnd});
}

// Every way an action is cut short ends it once, and lets go of a button held on the bar only
// when one is held. The play goes on when only the focus or the active window is lost.
TEST_F(ScrollActionMachine, InterruptionsEndTheActionAndLetGoOfAHeldButton) {
    const struct {
        In input;
        bool stopsThePlay;
    } cases[] = {{In::FocusOut, false},
                 {In::Leave, false},
                 {In::Hide, true},
                 {In::ModalOpened, true},
                 {In::Command, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.input));
        action.receive(In::Press, 0);
        step();
        action.receive(c.input, 0);
        EXPECT_EQ(fx.take(), (Log{"let go", kEnd}));
        EXPECT_FALSE(action.held());
        step(); // a key's action: no button to let go
        action.receive(c.input, 0);
        EXPECT_EQ(fx.take(), Log{kEnd});
        action.receive(In::PlayStart, 0, 100);
        fx.take();
        action.receive(c.input, 5);
        EXPECT_EQ(action.playing(), !c.stopsThePlay);
        EXPECT_EQ(fx.take(), c.stopsThePlay ? Log{kEnd} : Log{});
        action.receive(In::Command, 6);
        fx.take();
    }
}

TEST_F(ScrollActionMachine, ThePlayFollowsTheClockToTheEndOfTheCurveAndEndsThere) {
    action.setPlayLength(255); // one position per millisecond
    EXPECT_TRUE(action.receive(In::PlayStart, 1000, 200));
    EXPECT_TRUE(action.playing());
    EXPECT_EQ(fx.take(), Log{"scroll 5 55"}); // the point where the play starts
    EXPECT_EQ(action.wakeTime(), 1000 + ScrollAction::kPlayTick);
    action.receive(In::Timer, 1015);
    EXPECT_EQ(fx.take(), Log{"scroll 5 40"}); // 215: fifteen positions on
    action.receive(In::KeyRelease, 1016);     // the space bar let go: the play goes on
    action.receive(In::Timer, 1100);          // late: it catches up, and stops at the end
    EXPECT_EQ(fx.take(), Log{"scroll 5 0"});
    EXPECT_TRUE(action.playing());
    action.receive(In::Timer, 1115); // the end of the curve was shown: the end of the action
    EXPECT_EQ(fx.take(), Log{kEnd});
    EXPECT_FALSE(action.playing());
    EXPECT_EQ(action.wakeTime(), -1);
}

TEST_F(ScrollActionMachine, FromTheEndThePlayStartsAtTheBeginning) {
    action.receive(In::PlayStart, 0, 255);
    EXPECT_EQ(fx.take(), Log{"scroll 5 255"});
}

TEST_F(ScrollActionMachine, AKeyClickOrWheelStopsThePlayAndOnlyTheClickGoesOn) {
    for (int kind : {0, 1, 2}) {
        action.receive(In::PlayStart, 0, 10);
        fx.take();
        EXPECT_EQ(action.receive(In::PlayInput, 5, kind), kind != 1);
        EXPECT_FALSE(action.playing());
        EXPECT_EQ(fx.take(), Log{kEnd});
        EXPECT_FALSE(action.receive(In::PlayInput, 6, kind)); // nothing plays: nothing to stop
    }
}

TEST_F(ScrollActionMachine, NoPlayStartsWhileAnActionIsOpenOrAButtonHeld) {
    step();
    EXPECT_FALSE(action.receive(In::PlayStart, 0, 10));
    action.receive(In::KeyRelease, 0);
    action.receive(In::Press, 0);
    EXPECT_FALSE(action.receive(In::PlayStart, 0, 10));
    EXPECT_FALSE(action.playing());
}

TEST_F(ScrollActionMachine, ADragMovesThePictureOnlyOutsideAScrollAction) {
    EXPECT_TRUE(action.receive(In::PicturePress, 0, 0, 100, 100));
    EXPECT_TRUE(action.receive(In::PictureMove, 0, 0, 110, 95));
    EXPECT_TRUE(action.receive(In::PictureMove, 0, 0, 110, 95)); // no motion, no move
    EXPECT_EQ(fx.take(), Log{"move 10 -5"});
    step(); // a key scrolls meanwhile: the picture waits
    action.receive(In::PictureMove, 0, 0, 130, 95);
    EXPECT_EQ(fx.take(), Log{});
    action.receive(In::KeyRelease, 0);
    fx.take();
    action.receive(In::PictureMove, 0, 0, 131, 96); // the motion held back comes with it
    EXPECT_EQ(fx.take(), Log{"move 21 1"});
    EXPECT_TRUE(action.receive(In::PictureRelease, 0));
    EXPECT_FALSE(action.receive(In::PictureMove, 0, 0, 140, 96));
    EXPECT_EQ(fx.take(), Log{});
    // No drag starts while an action or the play runs.
    step();
    EXPECT_FALSE(action.receive(In::PicturePress, 0, 0, 1, 1));
    action.receive(In::KeyRelease, 0);
    action.receive(In::PlayStart, 0, 10);
    EXPECT_FALSE(action.receive(In::PicturePress, 0, 0, 1, 1));
}

} // namespace
