// What the program holds after a curve through the entry dialogs: curves with far points,
// refused and empty curves, and a saved pair loaded back.
#include "main_fixture.h"

#include "app/entrydialogs.h"
#include "common/pixels.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/store.h"
#include "view/drawing.h"

#include <cmath>

namespace {

namespace Param = ControlId::Param;

class CurveStateTest : public OpenDialogFixture {
  protected:
    // Types the formulas and the limits into FPARAM3D for `kind` and presses "Aceptar".
    void enter(CurveKind kind, const char* f1, const char* f2, const char* f3, const char* t0,
               const char* t1) {
        AppState.selectedKind = kind;
        openDialog("FParam3D", &proc);
        type(Param::kFormula1, f1);
        type(Param::kFormula2, f2);
        type(Param::kFormula3, f3);
        if (dialog->isControlEnabled(Param::kLowerLimit)) type(Param::kLowerLimit, t0);
        type(Param::kUpperLimit, t1);
        dialog->command(Param::kAccept);
        ASSERT_TRUE(dialog->ended());
    }
    ParamEntryDialog proc;
};

// The pixels of the drawing area, inside its frame, of colour c drawn in copy mode.
int countColour(Colour c) {
    return countPixels(*AppState.drawDC, insideFrame(*AppState.drawDC),
                       platform::toPixel(ColourTable[c].rgb()) & 0xffffffu);
}

// The helix part of cos t, sin t, exp(100t) is drawn although its last samples overflow to
// +inf: the far points stay out of the box and out of the picture.
TEST_F(CurveStateTest, AnInfiniteCoordinateLeavesTheFinitePartDrawn) {
    enter(kSpaceParametric, "cos(t)", "sin(t)", "exp(100*t)", "0", "1");
    ASSERT_TRUE(std::isinf(spaceSampleAt(SampleStore.spaceCount).z));
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_TRUE(std::isfinite(AppState.spaceBounds.zMax));
    EXPECT_GT(countColour(Colour::LightCyan), 50);
    EXPECT_GT(countColour(Colour::LightRed), 50);
}

// The plane twins. x = exp(100t) cos t, y = exp(100t) sin t overflows in both coordinates near
// t = 0.89, and its finite part is about as wide as high: drawn with its axes, not refused.
// x = t, y = exp(100t) keeps
// finite samples up to about 3e38 before it overflows: its finite part is itself 1e38 times
// higher than wide, and that is what error 128 now says (the box stays finite).
TEST_F(CurveStateTest, APlaneCurveIsJudgedByItsFinitePart) {
    enter(kPlaneParametric, "exp(100*t)*cos(t)", "exp(100*t)*sin(t)", "", "0", "1");
    ASSERT_TRUE(std::isinf(planeSampleAt(SampleStore.planeCount).x));
    ASSERT_TRUE(std::isinf(planeSampleAt(SampleStore.planeCount).y));
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_TRUE(std::isfinite(AppState.planeBounds.xMax));
    EXPECT_GT(countColour(Colour::Black), 200); // the curve
    EXPECT_GT(countColour(Colour::Grey), 200);  // the axes

    enter(kPlaneParametric, "t", "exp(100*t)", "", "0", "1");
    ASSERT_TRUE(std::isinf(planeSampleAt(SampleStore.planeCount).y));
    EXPECT_TRUE(std::isfinite(AppState.planeBounds.yMax));
    EXPECT_GT(AppState.planeBounds.yMax, 1e38f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(kDisproportionate)));
    EXPECT_FALSE(AppState.curveDrawn);
}

} // namespace
