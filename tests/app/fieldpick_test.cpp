// "Aceptar" of FPARAM3D for a curve in a curvature field: the dialog closes, the start point
// and direction are picked on the drawing area with the mouse, the curve is traced and drawn.
#include "main_fixture.h"

#include "app/entrydialogs.h"
#include "common/pixels.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/store.h"
#include "view/drawing.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

namespace {

namespace Param = ControlId::Param;

class FieldPickTest : public OpenDialogFixture {
  protected:
    platform::Dialog& open() {
        AppState.selectedKind = kPlaneField;
        return openDialog("FParam3D", &proc);
    }

    // A left-button event at p on the drawing area, as the window system delivers it.
    static void mouse(QEvent::Type type, ScreenPoint p) {
        QWidget* area = AppState.drawArea;
        const QPointF local(p.x, p.y);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, local, area->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(area, &e);
    }

    // Once the pick has begun: ends the settling, grabs the border and lets it go where it is,
    // then drags from world (sx, sy) along the world vector (dx, dy), in whole units.
    static void pickLater(int sx, int sy, int dx, int dy) {
        QTimer::singleShot(0, [=] {
            const ScreenPoint c = AppState.pickerCentre;
            const int u = static_cast<int>(AppState.pickerUnit);
            const ScreenPoint border{c.x + u, c.y};
            const ScreenPoint start{c.x + sx * u, c.y - sy * u};
            const ScreenPoint end{start.x + dx * u, start.y - dy * u};
            mouse(QEvent::MouseMove, {5, 5});
            mouse(QEvent::MouseButtonPress, border);
            mouse(QEvent::MouseButtonRelease, border);
            mouse(QEvent::MouseButtonPress, start);
            mouse(QEvent::MouseMove, end);
            mouse(QEvent::MouseButtonRelease, end);
        });
    }

    ParamEntryDialog proc;
};

TEST_F(FieldPickTest, LengthMustBePositive) {
    for (const char* t1 : {"0", "-2"}) {
        open();
        EXPECT_FALSE(dialog->isControlEnabled(Param::kLowerLimit));
        EXPECT_EQ(dialog->controlText(Param::kLowerLimit), "0");
        dialog->setControlText(Param::kFormula1, "1");
        dialog->setControlText(Param::kUpperLimit, t1);
        boxes.clear();
        dialog->command(Param::kAccept);
        EXPECT_FALSE(dialog->ended()) << t1;
        ASSERT_EQ(boxes.size(), 1u) << t1;
        EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(kLimitsNotOrdered)));
    }
}

TEST_F(FieldPickTest, FormulaMayUseOnlyXAndY) {
    open();
    dialog->setControlText(Param::kFormula1, "x+t");
    dialog->setControlText(Param::kUpperLimit, "3");
    dialog->command(Param::kAccept);
    EXPECT_FALSE(dialog->ended());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(kInvalidVariable)));
}

// Cur(x,y) = 1 from the picked (1, 1) along (1, 0): the unit circle about (1, 2), drawn in place
// of the picker's frame; the construction rules follow, as after every plane curve.
TEST_F(FieldPickTest, AcceptPicksThenTracesAndDraws) {
    AppState.construction = kEvolute;
    AppState.curveDrawn = false;
    open();
    dialog->setControlText(Param::kFormula1, "1");
    dialog->setControlText(Param::kUpperLimit, "6");
    pickLater(1, 1, 1, 0);
    dialog->command(Param::kAccept);

    EXPECT_TRUE(dialog->ended());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FLOAT_EQ(AppState.startPoint.x, 1);
    EXPECT_FLOAT_EQ(AppState.startPoint.y, 1);
    EXPECT_FLOAT_EQ(AppState.startDirection.x, 1);
    EXPECT_FLOAT_EQ(AppState.startDirection.y, 0);
    ASSERT_GT(SampleStore.planeCount, 10);
    EXPECT_FLOAT_EQ(planeSampleAt(0).x, 1);
    EXPECT_FLOAT_EQ(planeSampleAt(0).y, 1);
    EXPECT_FLOAT_EQ(planeSampleAt(0).tx, 1);
    for (int i = 0; i <= SampleStore.planeCount; ++i) {
        const PlaneSample& p = planeSampleAt(i);
        EXPECT_NEAR(std::hypot(p.x - 1.0, p.y - 2.0), 1, 1e-3) << i;
    }
    EXPECT_NEAR(planeSampleAt(SampleStore.planeCount).s, 6, 1e-3);
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kPlaneField);
    EXPECT_EQ(AppState.construction, kFrenetFrame);
    // The view has replaced the frame (dark grey, the picker's XOR grey on white).
    EXPECT_EQ(countPixels(*AppState.drawDC, wholeImage(*AppState.drawDC), 0x373737), 0);
}

// A space helix, then Cur(x,y) = 1 picked; then the space "Implícitas" checked without "Ver
// Funciones", and "Centros de Esferas" asked for. The plane curve shown keeps the plane
// constructions: the buttons follow it, a scroll action draws over it and its end leaves the
// circle, never the old helix.
TEST_F(FieldPickTest, TheConstructionsFollowTheCurveShownNotTheKindChecked) {
    namespace Main = ControlId::Main;
    AppState.selectedKind = kSpaceParametric;
    openDialog("FParam3D", &proc);
    type(Param::kFormula1, "cos(t)");
    type(Param::kFormula2, "sin(t)");
    type(Param::kFormula3, "t");
    type(Param::kLowerLimit, "0");
    type(Param::kUpperLimit, "12.57");
    dialog->command(Param::kAccept);
    ASSERT_TRUE(AppState.curveDrawn);
    ASSERT_EQ(AppState.shownKind, kSpaceParametric);

    open();
    type(Param::kFormula1, "1");
    type(Param::kUpperLimit, "5");
    pickLater(1, 1, 1, 0);
    dialog->command(Param::kAccept);
    ASSERT_TRUE(AppState.curveDrawn);
    ASSERT_EQ(AppState.shownKind, kPlaneField);
    platform::Dialog& m = main->window();
    EXPECT_TRUE(m.isControlEnabled(Main::kInvolute));
    EXPECT_TRUE(m.isControlEnabled(Main::kEvolute));
    EXPECT_FALSE(m.isControlEnabled(Main::kSphereCentres));
    EXPECT_EQ(m.controlText(Main::kFrenetFrame), "Diedro de Frenet");

    const QImage circle = AppState.drawDC->image().copy();
    auto stereoPixels = [] {
        int n = 0;
        for (Colour c : {Colour::LightCyan, Colour::LightRed})
            n += countPixels(*AppState.drawDC, wholeImage(*AppState.drawDC),
                             platform::toPixel(ColourTable[c].rgb()) & 0xffffffu);
        return n;
    };
    m.command(Main::kSpaceImplicit);
    ASSERT_EQ(AppState.selectedKind, kSpaceImplicit);
    // Each construction, the sphere centres too (as when its button was still enabled).
    for (ConstructionKind c : {kFrenetFrame, kInvolute, kEvolute, kSphereCentres}) {
        AppState.construction = c;
        for (int i = 0; i < 3; ++i) {
            main->scroll(kPageDown);
            EXPECT_EQ(stereoPixels(), 0) << c << ": the space picture over the plane curve";
        }
        main->scroll(kEndScroll);
        EXPECT_TRUE(AppState.drawDC->image() == circle) << c << ": not the circle after the end";
        for (int i = 0; i < 3; ++i)
            main->scroll(kPageUp);
        main->scroll(kEndScroll);
    }
    EXPECT_EQ(AppState.shownKind, kPlaneField);
}

} // namespace
