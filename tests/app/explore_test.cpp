// Looking at the picture through real input on the main dialog: Ctrl + wheel, drags, the zoom
// keys, the drawing area's context menu, the coordinates in the title and the play of a
// construction along the curve.
#include "area_input.h"
#include "main_fixture.h"
#include "picture_menu.h"
#include "scrollbar_input.h"

#include "app/entrydialogs.h"
#include "platform/dialog.h"
#include "state/state.h"
#include "view/fit/navigate.h"
#include "view/planeview.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace Main = ControlId::Main;
namespace Param = ControlId::Param;

namespace {

// Lets the event loop run until `done` holds or `ms` milliseconds have passed; whether it holds.
bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(2);
    return done();
}

class ExploreTest : public MainDialogFixture {
  protected:
    // Shown and active, so that the window's shortcuts (Ctrl++, Ctrl+0) reach it.
    void SetUp() override {
        MainDialogFixture::SetUp();
        ASSERT_TRUE(showActive());
    }
    // The pointer moved over the drawing area with no button held.
    void hover(QPoint at) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(area()->mapToGlobal(at)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area(), &e);
    }
    QWidget* area() { return AppState.drawArea; }
    QScrollBar* bar() { return main->window().controlAs<QScrollBar>(Main::kScrollBar); }
    QImage picture() { return AppState.drawDC->image().copy(); }
    QString title() { return main->window().windowTitle(); }

    void enterCircle() {
        enterUnitCircle();
        AppState.activeDialog = &main->window();
    }

    void wheel(QPointF at, int delta, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        sendAreaWheel(area(), at, delta, mods);
    }
    void drag(QPoint from, QPoint to) { dragArea(area(), from, to); }
    // Opens the drawing area's context menu and triggers its entry `text`; false when the
    // entry is missing or disabled.
    bool menuEntry(const QString& text) {
        return choosePictureMenuEntry(area(), QPoint(50, 50), text);
    }
    bool readoutsEmpty() {
        for (int id : {Main::kHValue, Main::kTValue, Main::kCurValue, Main::kTorValue})
            if (!main->window().controlText(id).empty()) return false;
        return true;
    }
};

TEST_F(ExploreTest, CtrlWheelZoomsAboutThePointerAndSmallDeltasAddUp) {
    enterCircle();
    ASSERT_TRUE(AppState.curveDrawn);
    const QImage fitted = picture();
    const Extended s = AppState.planeScale;
    const QPointF at(130, 170);
    const Vec2 w = planeWorldPoint(at.x(), at.y());
    wheel(at, 120);
    EXPECT_EQ(AppState.planeScale, s * 1.25L);
    wheel(at, 40);
    wheel(at, 40);
    EXPECT_EQ(AppState.planeScale, s * 1.25L);
    wheel(at, 40); // the third of three small deltas completes a notch
    EXPECT_EQ(AppState.planeScale, s * 1.25L * 1.25L);
    const Vec2 still = planeWorldPoint(at.x(), at.y());
    EXPECT_NEAR(static_cast<double>((still.x - w.x) * AppState.planeScale), 0, 0.5);
    EXPECT_NEAR(static_cast<double>((still.y - w.y) * AppState.planeScale), 0, 0.5);
    EXPECT_NE(picture(), fitted); // drawn again in the new transform
    wheel(at, -240);
    EXPECT_NEAR(static_cast<double>(AppState.planeScale / s), 1, 1e-15);
    // The plain wheel over the picture zooms nothing.
    wheel(at, 120, Qt::NoModifier);
    EXPECT_NEAR(static_cast<double>(AppState.planeScale / s), 1, 1e-15);
}

TEST_F(ExploreTest, DragPansByTheDragAndCtrlZeroGivesTheFittedPictureBack) {
    enterCircle();
    const QImage fitted = picture();
    const Extended x0 = AppState.planeOffsetX, y0 = AppState.planeOffsetY;
    drag({100, 120}, {137, 101});
    EXPECT_EQ(AppState.planeOffsetX, x0 + 37);
    EXPECT_EQ(AppState.planeOffsetY, y0 - 19);
    // The curve moved with the pointer: its pixel under the start is now under the end. (The
    // axes may move a pixel less: a coordinate that is exactly half a pixel rounds to the even
    // neighbour, so an axis at 293.5 lands on 294, and at 330.5 on 330.)
    const QImage panned = picture();
    int differ = 0, black = 0;
    for (int y = 30; y < 300; ++y)
        for (int x = 30; x < 300; ++x) {
            const bool was = (fitted.pixel(x, y) & 0xffffff) == 0;
            const bool is = (panned.pixel(x + 37, y - 19) & 0xffffff) == 0;
            black += was;
            differ += was != is;
        }
    EXPECT_GT(black, 200);
    EXPECT_EQ(differ, 0);
    QTest::keyClick(&main->window(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&main->window(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&main->window(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NE(picture(), fitted);
    QTest::keyClick(&main->window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(picture(), fitted);
}

TEST_F(ExploreTest, ZoomKeysZoomAboutTheCentreOfTheArea) {
    enterCircle();
    const Rect32& v = AppState.viewRect;
    const Vec2 centre = planeWorldPoint((v.left + v.right) / 2.0L, (v.top + v.bottom) / 2.0L);
    const Extended s = AppState.planeScale;
    drag({100, 100}, {160, 130}); // off the fitted view first
    const Vec2 moved = planeWorldPoint((v.left + v.right) / 2.0L, (v.top + v.bottom) / 2.0L);
    QTest::keyClick(&main->window(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(AppState.planeScale, s * 1.25L);
    const Vec2 after = planeWorldPoint((v.left + v.right) / 2.0L, (v.top + v.bottom) / 2.0L);
    EXPECT_NEAR(static_cast<double>(after.x - moved.x), 0, 1e-12);
    EXPECT_NEAR(static_cast<double>(after.y - moved.y), 0, 1e-12);
    EXPECT_GT(std::fabs(static_cast<double>(moved.x - centre.x)), 0.1);
}

TEST_F(ExploreTest, VistaInicialInTheMenuGivesTheFittedPictureBackAndAceptarFitsAgain) {
    enterCircle();
    const QImage fitted = picture();
    wheel({60, 60}, 360);
    drag({200, 200}, {180, 260});
    ASSERT_NE(picture(), fitted);
    EXPECT_TRUE(menuEntry("Vista inicial"));
    EXPECT_EQ(picture(), fitted);
    wheel({60, 60}, 360);
    enterCircle(); // "Aceptar" brings the fitted view back, as it always has
    EXPECT_EQ(picture(), fitted);
}

TEST_F(ExploreTest, RescaleMultipliesAboutTheCentreOfAZoomedView) {
    enterCircle();
    const Rect32& v = AppState.viewRect;
    const Extended xc = (v.left + v.right) / 2.0L, yc = (v.top + v.bottom) / 2.0L;
    wheel({70, 90}, 240);
    const Vec2 w = planeWorldPoint(xc, yc);
    const Extended s = AppState.planeScale;
    rescalePlaneView(2);
    EXPECT_EQ(AppState.planeScale, 2 * s);
    const Vec2 still = planeWorldPoint(xc, yc);
    EXPECT_NEAR(static_cast<double>((still.x - w.x) * AppState.planeScale), 0, 1e-6);
    EXPECT_NEAR(static_cast<double>((still.y - w.y) * AppState.planeScale), 0, 1e-6);
}

TEST_F(ExploreTest, NothingZoomsOrPansDuringAScrollActionOrWithADialogOpen) {
    enterCircle();
    const QImage fitted = picture();
    const Extended s = AppState.planeScale, x0 = AppState.planeOffsetX;
    bar()->setFocus();
    QTest::keyPress(bar(), Qt::Key_Down); // a scroll action, the key still held
    wheel({100, 100}, 120);
    drag({100, 100}, {150, 150});
    QTest::keyClick(&main->window(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(AppState.planeScale, s);
    EXPECT_EQ(AppState.planeOffsetX, x0);
    QTest::keyRelease(bar(), Qt::Key_Down);
    EXPECT_EQ(picture(), fitted); // the marks gone, the picture as it was

    platform::Dialog rescale(platform::dialogTemplate("Reescala"), &main->window());
    AppState.activeDialog = &rescale; // an open dialog over the main one
    wheel({100, 100}, 120);
    drag({100, 100}, {150, 150});
    EXPECT_EQ(AppState.planeScale, s);
    EXPECT_EQ(AppState.planeOffsetX, x0);
}

TEST_F(ExploreTest, TheTitleShowsTheCoordinatesUnderThePointer) {
    EXPECT_EQ(title(), "TRAZOLA");
    enterCircle();
    // A known pixel: world x = (X - X0) / S, y = (Y0 - Y) / S.
    const Extended s = AppState.planeScale;
    const int px = static_cast<int>(std::lround(static_cast<double>(AppState.planeOffsetX + s)));
    const int py =
        static_cast<int>(std::lround(static_cast<double>(AppState.planeOffsetY + s / 2)));
    hover(QPoint(px, py));
    char x[64], y[64];
    std::snprintf(x, sizeof x, "%.3Lf", (px - AppState.planeOffsetX) / s);
    std::snprintf(y, sizeof y, "%.3Lf", (AppState.planeOffsetY - py) / s);
    const QString expected =
        QString("TRAZOLA — x = %1  y = %2").arg(x, QString(y).replace('-', QChar(0x2212)));
    EXPECT_EQ(title(), expected);
    EXPECT_TRUE(title().contains(QChar(0x2212))); // the lower half: y below zero
    // Zoomed in a thousand times, more decimals tell the neighbouring pixels apart.
    for (int i = 0; i < 31; ++i)
        wheel(QPointF(px, py), 120);
    hover(QPoint(px + 1, py));
    const QString near = title();
    hover(QPoint(px + 2, py));
    EXPECT_NE(title(), near);
    EXPECT_GE(near.section(' ', 4, 4).section('.', 1).size(), 6);
    // Away from the area the title is the program's name again, and during a scroll action.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(area(), &leave);
    EXPECT_EQ(title(), "TRAZOLA");
    hover(QPoint(px, py));
    EXPECT_NE(title(), "TRAZOLA");
    bar()->setFocus();
    QTest::keyPress(bar(), Qt::Key_Up);
    EXPECT_EQ(title(), "TRAZOLA");
    hover(QPoint(px + 3, py));
    EXPECT_EQ(title(), "TRAZOLA");
    QTest::keyRelease(bar(), Qt::Key_Up);
}

TEST_F(ExploreTest, SpaceCurvesShowNoCoordinates) {
    enterHelix();
    ASSERT_TRUE(AppState.curveDrawn);
    hover(QPoint(200, 200));
    EXPECT_EQ(title(), "TRAZOLA");
}

TEST_F(ExploreTest, DragTurnsASpaceCurveAndVistaInicialRestoresItPixelForPixel) {
    enterHelix();
    const QImage fitted = picture();
    const SpaceProjectionRecord before = AppState.spaceProjection;
    drag({200, 200}, {260, 180});
    EXPECT_NE(picture(), fitted);
    // Sixty pixels across and twenty up: the turn of the projection, not its scale.
    EXPECT_NEAR(static_cast<double>(norm(AppState.spaceProjection.rightAxis)),
                static_cast<double>(norm(before.rightAxis)), 1e-9);
    EXPECT_LT(static_cast<double>(dot(AppState.spaceProjection.depthAxis, before.depthAxis)),
              std::cos(0.5 * 60 * std::numbers::pi / 180) + 1e-9);
    // The trihedron drawn on the turned picture is erased when the action ends.
    const QImage turned = picture();
    bar()->setFocus();
    QTest::keyClick(bar(), Qt::Key_Down);
    QTest::keyClick(bar(), Qt::Key_PageDown);
    EXPECT_EQ(picture(), turned);
    EXPECT_TRUE(menuEntry("Vista inicial"));
    EXPECT_EQ(picture(), fitted);
    drag({200, 200}, {150, 240});
    QTest::keyClick(&main->window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(picture(), fitted);
}

class AnimationTest : public ExploreTest {
  protected:
    void SetUp() override {
        ExploreTest::SetUp();
        main->setAnimationLength(600);
    }
};

TEST_F(AnimationTest, SpaceBarPlaysToTheEndAndLeavesPictureAndReadoutsAsBefore) {
    enterCircle();
    main->window().command(Main::kEvolute);
    AppState.scrollPos = 100; // the point somewhere along the curve
    const QImage before = picture();
    const QImage dial = AppState.dialDC->image().copy();
    bar()->setFocus();
    QTest::keyClick(bar(), Qt::Key_Space);
    ASSERT_TRUE(main->animating());
    ASSERT_TRUE(waitUntil([] { return AppState.scrollPos > 110; }));
    EXPECT_FALSE(readoutsEmpty()); // the readouts move with the point
    EXPECT_EQ(bar()->value(), 255 - AppState.scrollPos);
    ASSERT_TRUE(waitUntil([&] { return !main->animating(); }));
    EXPECT_EQ(AppState.scrollPos, 255);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(AppState.dialDC->image(), dial);
    EXPECT_TRUE(readoutsEmpty());
}

TEST_F(AnimationTest, AnyKeyClickWheelOrCommandStopsIt) {
    enterCircle();
    const QImage before = picture();
    struct Stop {
        const char* what;
        std::function<void()> act;
    } stops[] = {
        {"a key", [&] { QTest::keyClick(bar(), Qt::Key_A); }},
        {"the space bar", [&] { QTest::keyClick(bar(), Qt::Key_Space); }},
        {"a click", [&] { QTest::mouseClick(area(), Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"the wheel", [&] { sendWheel(bar(), 120); }},
        {"a kind", [&] { main->window().command(Main::kPlaneParametric); }},
        {"a construction", [&] { main->window().command(Main::kInvolute); }},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.what);
        AppState.scrollPos = 0;
        bar()->setFocus();
        EXPECT_TRUE(menuEntry("Animar"));
        ASSERT_TRUE(main->animating());
        ASSERT_TRUE(waitUntil([] { return AppState.scrollPos > 5; }));
        s.act();
        EXPECT_FALSE(main->animating());
        const int at = AppState.scrollPos;
        EXPECT_LT(at, 255);
        EXPECT_EQ(picture(), before);
        EXPECT_TRUE(readoutsEmpty());
        QTest::qWait(50); // no step comes after the stop
        EXPECT_EQ(AppState.scrollPos, at);
        main->window().command(Main::kFrenetFrame);
    }
}

TEST_F(AnimationTest, FromTheEndItPlaysFromTheStart) {
    enterCircle();
    ASSERT_EQ(AppState.scrollPos, 255);
    bar()->setFocus();
    QTest::keyClick(bar(), Qt::Key_Space);
    ASSERT_TRUE(main->animating());
    EXPECT_EQ(AppState.scrollPos, 0);
    ASSERT_TRUE(waitUntil([&] { return !main->animating(); }));
}

TEST_F(AnimationTest, DisabledWithoutConstructions) {
    EXPECT_FALSE(main->canAnimate()); // no curve yet
    EXPECT_FALSE(menuEntry("Animar"));
    bar()->setFocus();
    QTest::keyClick(bar(), Qt::Key_Space);
    EXPECT_FALSE(main->animating());
    AppState.formulaText[1] = "x^2+y^2-1";
    main->window().command(Main::kPlaneImplicit);
    platform::Dialog entry(platform::dialogTemplate("FImpl2D"), &main->window());
    ImplicitEntryDialog proc(false);
    entry.start(&proc);
    entry.setControlText(ControlId::Impl2D::kFormula, "x^2+y^2-1");
    for (int id : {ControlId::Impl2D::kXFrom, ControlId::Impl2D::kYFrom})
        entry.setControlText(id, "-1.5");
    for (int id : {ControlId::Impl2D::kXTo, ControlId::Impl2D::kYTo})
        entry.setControlText(id, "1.5");
    entry.command(1);
    AppState.activeDialog = &main->window();
    ASSERT_TRUE(AppState.curveDrawn);
    EXPECT_FALSE(main->canAnimate());
    EXPECT_FALSE(menuEntry("Animar"));
    main->startAnimation();
    EXPECT_FALSE(main->animating());
}

} // namespace
