#include "main_fixture.h"
#include "scrollbar_input.h"

#include "app/entrydialogs.h"
#include "app/maindialog.h"
#include "state/state.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

namespace Main = ControlId::Main;
namespace Param = ControlId::Param;

namespace {

class ScrollTest : public MainDialogFixture {
  protected:
    QScrollBar* bar() { return main->window().controlAs<QScrollBar>(Main::kScrollBar); }
};

struct ScrollCase {
    int start;
    int code;
    int thumb;
    int expected;
};

TEST_F(ScrollTest, ArithmeticOfEveryCode) {
    const ScrollCase cases[] = {
        {255, kLineUp, 0, 255}, // clamped at the top of the range
        {255, kLineDown, 0, 254},
        {100, kLineUp, 0, 101},
        {250, kPageUp, 0, 255},
        {3, kPageDown, 0, 0},
        {100, kPageUp, 0, 125},
        {100, kPageDown, 0, 75},
        {0, kThumbTrack, 100, 155},
        {0, kThumbPosition, 100, 155},
        {0, kThumbTrack, 256 + 100, 155}, // only the low byte of the thumb position counts
        {100, kTop, 0, 105},
        {100, kBottom, 0, 95},
        {2, kBottom, 0, 0},
        {100, kEndScroll, 0, 100},
        {100, 9, 0, 100},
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

namespace {

// A whole scroll action through the scrollbar itself, over a curve computed from typed
// formulas: the marks follow the keys, and when the key is let go the drawing area and the
// dial are what they were before, pixel for pixel, and the readouts are empty.
class ScrollActionTest : public ScrollTest,
                         public ::testing::WithParamInterface<std::pair<CurveKind, int>> {};

TEST_P(ScrollActionTest, MarksVanishWhenTheKeyIsLetGo) {
    const auto [kind, construction] = GetParam();
    const bool space = !isPlaneKind(kind);
    AppState.formulaText[1] = "cos(t)";
    AppState.formulaText[2] = "sin(t)";
    AppState.formulaText[3] = "t/4";
    AppState.selectedKind = kind;
    main->window().checkRadioButton(Main::kKindGroupFirst, Main::kKindGroupLast, kind);
    platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
    ParamEntryDialog proc;
    entry.start(&proc);
    entry.setControlText(Param::kLowerLimit, space ? "0" : "-2");
    entry.setControlText(Param::kUpperLimit, space ? "12.6" : "2");
    if (!space)
        entry.setControlText(Param::kFormula1, "t"), entry.setControlText(Param::kFormula2, "t^2");
    entry.command(Param::kAccept);
    ASSERT_TRUE(entry.ended());
    ASSERT_TRUE(AppState.curveDrawn);
    main->window().command(construction);
    ASSERT_EQ(AppState.construction, construction);

    const QImage drawBefore = AppState.drawDC->image().copy();
    const QImage dialBefore = AppState.dialDC->image().copy();
    QScrollBar* sb = bar();
    sb->setFocus();
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Down, Qt::Key_PageUp}) {
        QTest::keyPress(sb, key);
        if (key != Qt::Key_PageUp)
            QTest::keyPress(sb, key, Qt::NoModifier, -1); // held: a second step
    }
    EXPECT_NE(AppState.drawDC->image(), drawBefore);
    EXPECT_FALSE(main->window().controlText(Main::kTValue).empty());
    QTest::keyRelease(sb, Qt::Key_PageUp);
    EXPECT_EQ(AppState.drawDC->image(), drawBefore);
    EXPECT_EQ(AppState.dialDC->image(), dialBefore);
    for (int id : {Main::kHValue, Main::kTValue, Main::kCurValue, Main::kTorValue})
        EXPECT_EQ(main->window().controlText(id), "") << id;
    EXPECT_TRUE(AppState.freshStart);
    EXPECT_FALSE(AppState.movingMarksShown);
}

INSTANTIATE_TEST_SUITE_P(
    EveryConstruction, ScrollActionTest,
    ::testing::Values(std::pair<CurveKind, int>{kPlaneParametric, kFrenetFrame},
                      std::pair<CurveKind, int>{kPlaneParametric, kInvolute},
                      std::pair<CurveKind, int>{kPlaneParametric, kEvolute},
                      std::pair<CurveKind, int>{kSpaceParametric, kFrenetFrame},
                      std::pair<CurveKind, int>{kSpaceParametric, kSphereCentres}));

// A key held on the scrollbar under X11 arrives as a press, then a release and a press for
// each repeat, both marked as auto-repeated. The release of such a pair is not the key let
// go: the involute's string and its trace stay as they are, and only the real release ends
// the action.
TEST_F(ScrollTest, AutoRepeatReleasesOfAHeldKeyKeepTheAction) {
    enterUnitCircle();
    ASSERT_TRUE(AppState.curveDrawn);
    main->window().command(kInvolute);
    const QImage drawBefore = AppState.drawDC->image().copy();
    QScrollBar* sb = bar();
    sb->setFocus();
    QTest::keyPress(sb, Qt::Key_PageDown);
    for (int i = 0; i < 4; ++i) {
        const QImage drawn = AppState.drawDC->image().copy();
        const std::string t = main->window().controlText(Main::kTValue);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(sb, &release);
        QApplication::processEvents();
        SCOPED_TRACE(i);
        EXPECT_TRUE(AppState.movingMarksShown);
        EXPECT_FALSE(AppState.freshStart);
        EXPECT_EQ(main->window().controlText(Main::kTValue), t);
        EXPECT_TRUE(AppState.drawDC->image() == drawn) << "the string or the trace was erased";
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(sb, &press);
    }
    QTest::keyRelease(sb, Qt::Key_PageDown);
    EXPECT_TRUE(AppState.drawDC->image() == drawBefore);
    EXPECT_TRUE(AppState.freshStart);
    EXPECT_EQ(main->window().controlText(Main::kTValue), "");
}

// With a plane curve shown and a space kind checked, the scrollbar runs the space
// constructions on the space samples, and a plane construction with a space kind draws
// nothing.
TEST_F(ScrollTest, DispatchFollowsTheCheckedKindNotTheShownOne) {
    AppState.curveDrawn = true;
    AppState.shownKind = kPlaneParametric;
    AppState.selectedKind = kSpaceParametric;
    AppState.construction = kEvolute;
    const QImage before = AppState.drawDC->image().copy();
    main->scroll(kLineDown);
    EXPECT_EQ(AppState.drawDC->image(), before);
    EXPECT_EQ(main->window().controlText(Main::kTValue), "");
}

} // namespace

namespace {

// The readouts repaint themselves while the marks are on screen; that must not redraw the
// view under the marks (the saved points would then erase marks that are gone).
TEST_F(ScrollTest, ReadoutRepaintsLeaveTheMarksInPlace) {
    AppState.formulaText[1] = "cos(t)";
    AppState.formulaText[2] = "sin(t)";
    main->window().show();
    QApplication::processEvents();
    platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
    ParamEntryDialog proc;
    entry.start(&proc);
    entry.setControlText(Param::kUpperLimit, "6.3");
    QTest::keyClick(&entry, Qt::Key_Return); // Enter is "Aceptar"
    ASSERT_TRUE(entry.ended());
    ASSERT_TRUE(AppState.curveDrawn);
    const QImage before = AppState.drawDC->image().copy();
    main->scroll(kLineDown);
    const QImage marked = AppState.drawDC->image().copy();
    EXPECT_NE(marked, before);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(AppState.drawDC->image(), marked);
    main->scroll(kEndScroll);
    EXPECT_EQ(AppState.drawDC->image(), before);
}

TEST_F(ScrollTest, EnterDoesNotEndTheProgram) {
    main->window().show();
    QTest::keyClick(&main->window(), Qt::Key_Return);
    EXPECT_FALSE(main->window().ended());
}

} // namespace

namespace {

// A curve with the dihedron, so that each action leaves marks to watch.
class ScrollInputTest : public ScrollTest {
  protected:
    QRect part(QStyle::SubControl sc) { return scrollBarPart(bar(), sc); }
    void wheel(int delta) { sendWheel(bar(), delta); }
    void SetUp() override {
        ScrollTest::SetUp();
        enterUnitCircle();
        ASSERT_TRUE(AppState.curveDrawn);
        main->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main->window()));
        QApplication::sendPostedEvents(); // the repaint that follows the show
        before = AppState.drawDC->image().copy();
    }
    QImage before;
};

TEST_F(ScrollInputTest, AWheelBurstStepsByLinesAndEndsOnce) {
    AppState.scrollPos = 100;
    wheel(-120);
    wheel(-240);
    EXPECT_EQ(AppState.scrollPos, 97); // three lines down
    wheel(120);
    EXPECT_EQ(AppState.scrollPos, 98);
    EXPECT_NE(AppState.drawDC->image(), before);
    // When the burst is over, the action ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return AppState.drawDC->image() == before; }));
    EXPECT_EQ(main->window().controlText(Main::kTValue), "");
}

TEST_F(ScrollInputTest, DraggingTheThumbTracksAndTheReleaseEndsTheAction) {
    const QRect thumb = part(QStyle::SC_ScrollBarSlider);
    ASSERT_TRUE(thumb.isValid());
    const QPoint grab = thumb.center();
    QTest::mousePress(bar(), Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(bar(), grab - QPoint(0, 60));
    ASSERT_TRUE(bar()->isSliderDown());
    const int position = bar()->sliderPosition();
    EXPECT_LT(position, 255);
    EXPECT_EQ(AppState.scrollPos, 255 - position);
    EXPECT_NE(AppState.drawDC->image(), before);
    QTest::mouseRelease(bar(), Qt::LeftButton, Qt::NoModifier, grab - QPoint(0, 60));
    EXPECT_FALSE(bar()->isSliderDown());
    EXPECT_EQ(AppState.scrollPos, 255 - position);
    EXPECT_EQ(AppState.drawDC->image(), before);
    EXPECT_TRUE(AppState.freshStart);
}

} // namespace

namespace {

// A touchpad sends many small deltas: they add up, one line per notch of 120, the rest
// carried to the next event.
TEST_F(ScrollInputTest, SmallWheelDeltasAddUpToLines) {
    main->scroll(kThumbPosition, 155);
    main->scroll(kEndScroll);
    ASSERT_EQ(AppState.scrollPos, 100);
    const struct {
        int delta, scrollPos;
    } steps[] = {{-15, 100}, {-15, 100}, {-15, 100}, {-15, 100}, {-15, 100}, {-15, 100},
                 {-15, 100}, {-15, 99},  {-60, 99},  {-90, 98},  {-90, 97},  {30, 97},
                 {30, 97},   {250, 99},  {-1, 99},   {-365, 97}, {-24, 97},  {-40, 96}};
    for (const auto& st : steps) {
        wheel(st.delta);
        EXPECT_EQ(AppState.scrollPos, st.scrollPos) << st.delta;
        EXPECT_EQ(bar()->value(), 255 - AppState.scrollPos);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return AppState.drawDC->image() == before; }));
}

} // namespace

namespace {

// Whatever the input, the thumb stands at 255 - AppState.scrollPos, and once an action has
// ended the drawing area, the dial and the readouts are as before it. The context menu of the
// scrollbar is one of the inputs: it must not exist, and if it did its commands would bypass
// the scroll handling ("Scroll here", "Page down").
TEST_F(ScrollInputTest, EveryInputKeepsTheThumbAndEndsItsAction) {
    const QImage dialBefore = AppState.dialDC->image().copy();
    int menusOpened = 0;
    QTimer menuPicker;
    const char* const picks[] = {"Page down", "Scroll here", "Bottom"};
    QObject::connect(&menuPicker, &QTimer::timeout, [&] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            const QString pick = picks[menusOpened++ % 3];
            for (QAction* a : m->actions())
                if (a->text() == pick) m->setActiveAction(a);
            QTest::keyClick(m, Qt::Key_Return);
        }
    });
    menuPicker.start(20);
    auto click = [&](QStyle::SubControl sc, Qt::MouseButton button = Qt::LeftButton,
                     int holdMs = 0) {
        const QPoint at = part(sc).center();
        QTest::mousePress(bar(), button, Qt::NoModifier, at);
        if (holdMs) QTest::qWait(holdMs);
        QTest::mouseRelease(bar(), button, Qt::NoModifier, at);
    };
    auto contextMenu = [&](QContextMenuEvent::Reason reason) {
        const QPoint at = part(QStyle::SC_ScrollBarAddPage).center();
        QContextMenuEvent e(reason, at, bar()->mapToGlobal(at));
        QApplication::sendEvent(bar(), &e);
    };
    auto key = [&](Qt::Key k, int repeats = 0) {
        QTest::keyPress(bar(), k);
        for (int i = 0; i < repeats; ++i)
            QTest::keyPress(bar(), k, Qt::NoModifier, -1);
        QTest::keyRelease(bar(), k);
    };
    auto drag = [&](int dy) {
        const QPoint grab = part(QStyle::SC_ScrollBarSlider).center();
        QTest::mousePress(bar(), Qt::LeftButton, Qt::NoModifier, grab);
        QTest::mouseMove(bar(), grab + QPoint(0, dy / 2));
        QTest::mouseMove(bar(), grab + QPoint(0, dy));
        QTest::mouseRelease(bar(), Qt::LeftButton, Qt::NoModifier, grab + QPoint(0, dy));
    };
    const std::function<void()> actions[] = {
        [&] { key(Qt::Key_PageDown, 2); },
        [&] { contextMenu(QContextMenuEvent::Mouse); },
        [&] { click(QStyle::SC_ScrollBarSubLine); },
        [&] { contextMenu(QContextMenuEvent::Keyboard); },
        [&] { click(QStyle::SC_ScrollBarAddPage); },
        [&] { click(QStyle::SC_ScrollBarAddPage, Qt::RightButton); },
        [&] { wheel(-240); },
        [&] { contextMenu(QContextMenuEvent::Mouse); },
        [&] { drag(40); },
        [&] { click(QStyle::SC_ScrollBarAddLine, Qt::LeftButton, 700); }, // held: repeats
        [&] { key(Qt::Key_Home); },
        [&] { click(QStyle::SC_ScrollBarSubPage, Qt::MiddleButton); },
        [&] { wheel(50), wheel(50), wheel(50); },
        [&] { key(Qt::Key_Up, 3); },
        [&] { drag(-30); },
        [&] { key(Qt::Key_End); },
    };
    int step = 0;
    for (const auto& act : actions) {
        SCOPED_TRACE(step++);
        act();
        EXPECT_EQ(bar()->value(), 255 - AppState.scrollPos);
        // A wheel burst ends on a timer, every other action at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return AppState.drawDC->image() == before; }));
        EXPECT_EQ(bar()->value(), 255 - AppState.scrollPos);
        EXPECT_EQ(bar()->sliderPosition(), bar()->value());
        EXPECT_TRUE(AppState.drawDC->image() == before);
        EXPECT_TRUE(AppState.dialDC->image() == dialBefore);
        for (int id : {Main::kHValue, Main::kTValue, Main::kCurValue, Main::kTorValue})
            EXPECT_EQ(main->window().controlText(id), "") << id;
    }
    EXPECT_EQ(menusOpened, 0);
    EXPECT_LT(AppState.scrollPos, 255); // the thumb did move
}

} // namespace
