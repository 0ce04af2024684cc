#include "common/fixture.h"

#include "app/maindialog.h"
#include "app/state.h"

#include <QScrollBar>
#include <QTest>

namespace {

class ScrollTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        main = std::make_unique<MainDialog>();
        main->start();
    }
    void TearDown() override {
        main.reset();
        TrazolaTest::TearDown();
    }
    QScrollBar* bar() { return main->window().controlAs<QScrollBar>(101); }
    std::unique_ptr<MainDialog> main;
};

struct ScrollCase {
    int start;
    int code;
    int thumb;
    int expected;
};

TEST_F(ScrollTest, ArithmeticOfEveryCode) {
    const ScrollCase cases[] = {
        {255, kLineUp, 0, 255},   // clamped at the top of the range
        {255, kLineDown, 0, 254}, {100, kLineUp, 0, 101},  {250, kPageUp, 0, 255},
        {3, kPageDown, 0, 0},     {100, kPageUp, 0, 125},  {100, kPageDown, 0, 75},
        {0, kThumbTrack, 100, 155}, {0, kThumbPosition, 100, 155},
        {0, kThumbTrack, 256 + 100, 155}, // only the low byte of the thumb position counts
        {100, kTop, 0, 105},      {100, kBottom, 0, 95},   {2, kBottom, 0, 0},
        {100, kEndScroll, 0, 100}, {100, 9, 0, 100},
    };
    for (const ScrollCase& c : cases) {
        AppState.scrollPos = static_cast<std::int16_t>(c.start);
        main->scroll(c.code, c.thumb);
        EXPECT_EQ(AppState.scrollPos, c.expected) << "start " << c.start << " code " << c.code;
        EXPECT_EQ(AppState.prevScrollPos, c.start);
        EXPECT_EQ(bar()->value(), 255 - c.expected);
    }
}

TEST_F(ScrollTest, FirstLineUpMovesTheThumbToTheTop) {
    EXPECT_EQ(bar()->value(), 255);
    main->scroll(kLineUp);
    EXPECT_EQ(AppState.scrollPos, 255);
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(ScrollTest, KeysOfTheScrollbarArriveAsScrollCodes) {
    AppState.scrollPos = 100;
    bar()->setValue(155);
    QTest::keyClick(bar(), Qt::Key_Up);
    EXPECT_EQ(AppState.scrollPos, 101);
    QTest::keyClick(bar(), Qt::Key_PageDown);
    EXPECT_EQ(AppState.scrollPos, 76);
    QTest::keyClick(bar(), Qt::Key_Home);
    EXPECT_EQ(AppState.scrollPos, 81);
    QTest::keyClick(bar(), Qt::Key_End);
    EXPECT_EQ(AppState.scrollPos, 76);
    EXPECT_EQ(bar()->value(), 255 - 76);
}

} // namespace
