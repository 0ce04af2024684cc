// The picture's input in the units the user gives it: the table of the zoom keys, the wheel's
// notch of 120, a drag's half degree per pixel, and the space bar held down during a play.
#include "area_input.h"
#include "main_fixture.h"
#include "scrollbar_input.h"

#include "app/entrydialogs.h"
#include "platform/dialog.h"
#include "state/state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace Main = ControlId::Main;
namespace Param = ControlId::Param;

namespace {

class ExploreInputTest : public MainDialogFixture {
  protected:
    void SetUp() override {
        MainDialogFixture::SetUp();
        ASSERT_TRUE(showActive());
    }
    QWidget* area() { return AppState.drawArea; }
    QScrollBar* bar() { return main->window().controlAs<QScrollBar>(Main::kScrollBar); }
    void wheel(QPointF at, int delta) { sendAreaWheel(area(), at, delta); }
    void drag(QPoint from, QPoint to) { dragArea(area(), from, to); }
};

// Every zoom key, in the direction it names; Ctrl+0 goes back to the fitted view between them.
TEST_F(ExploreInputTest, TheZoomKeysZoomInAndOutByANotch) {
    enterUnitCircle();
    AppState.activeDialog = &main->window();
    ASSERT_TRUE(AppState.curveDrawn);
    const Extended fitted = AppState.planeScale;
    struct Key {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Extended factor;
    };
    const Key keys[] = {
        {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, 1.25L},
        {"Ctrl+Shift++", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1.25L},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, 1.25L},
        {"Ctrl and the keypad's +", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1.25L},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, 1 / 1.25L},
        {"Ctrl and the keypad's -", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier,
         1 / 1.25L},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.what);
        QTest::keyClick(&main->window(), k.key, k.mods);
        EXPECT_NEAR(static_cast<double>(AppState.planeScale / fitted),
                    static_cast<double>(k.factor), 1e-15);
        QTest::keyClick(&main->window(), Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(AppState.planeScale, fitted);
    }
}

// A notch is 120: less zooms nothing until the deltas add up to it, either way.
TEST_F(ExploreInputTest, TheWheelZoomsOnlyOnce120HaveAddedUp) {
    enterUnitCircle();
    AppState.activeDialog = &main->window();
    const Extended s = AppState.planeScale;
    const QPointF at(150, 160);
    wheel(at, 100);
    EXPECT_EQ(AppState.planeScale, s);
    wheel(at, 19);
    EXPECT_EQ(AppState.planeScale, s);
    wheel(at, 1);
    EXPECT_NEAR(static_cast<double>(AppState.planeScale / s), 1.25, 1e-15);
    wheel(at, -100);
    EXPECT_NEAR(static_cast<double>(AppState.planeScale / s), 1.25, 1e-15);
    wheel(at, -20);
    EXPECT_NEAR(static_cast<double>(AppState.planeScale / s), 1, 1e-15);
    wheel(at, 230); // one notch and 110 over
    EXPECT_NEAR(static_cast<double>(AppState.planeScale / s), 1.25, 1e-15);
}

// A real drag turns the helix by half a degree per pixel: the direction toward the eye turns
// by exactly the angle of the drag, across and then up or down.
TEST_F(ExploreInputTest, ADragTurnsHalfADegreePerPixel) {
    enterHelix();
    ASSERT_TRUE(AppState.curveDrawn);
    struct Drag {
        QPoint from, to;
        double degrees;
    };
    const Drag drags[] = {
        {{200, 200}, {260, 200}, 30}, // sixty pixels to the right
        {{250, 150}, {250, 110}, 20}, // forty up
        {{100, 300}, {10, 300}, 45},  // ninety to the left
    };
    for (const Drag& d : drags) {
        const Vec3 before = AppState.spaceProjection.depthAxis;
        drag(d.from, d.to);
        const Vec3 after = AppState.spaceProjection.depthAxis;
        const double angle =
            std::acos(std::clamp(
                static_cast<double>(dot(after, before) / norm(after) / norm(before)), -1.0, 1.0)) *
            180 / std::numbers::pi;
        EXPECT_NEAR(angle, d.degrees, 1e-6)
            << d.to.x() - d.from.x() << ", " << d.to.y() - d.from.y();
    }
}

// A held space bar sends repeated presses and releases: they neither stop the play nor start
// it again.
TEST_F(ExploreInputTest, AHeldSpaceBarsRepeatsDoNotStopThePlay) {
    main->setAnimationLength(3000);
    enterUnitCircle();
    AppState.activeDialog = &main->window();
    main->window().command(Main::kEvolute);
    AppState.scrollPos = 0;
    bar()->setFocus();
    QTest::keyPress(bar(), Qt::Key_Space);
    ASSERT_TRUE(main->animating());
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(bar(), &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(bar(), &press);
        EXPECT_TRUE(main->animating()) << "repeat " << i;
    }
    const int at = AppState.scrollPos;
    QTest::qWait(50);
    EXPECT_GT(AppState.scrollPos, at) << "the play went on";
    QTest::keyRelease(bar(), Qt::Key_Space);
    EXPECT_TRUE(main->animating());
    QTest::keyClick(bar(), Qt::Key_Space); // a new press stops it
    EXPECT_FALSE(main->animating());
}

} // namespace
