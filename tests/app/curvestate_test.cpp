// What the program holds after a curve through the entry dialogs: curves with far points,
// refused and empty curves, and a saved pair loaded back.
#include "main_fixture.h"

#include "app/entrydialogs.h"
#include "app/filechooser.h"
#include "common/pixels.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/store.h"
#include "view/drawing.h"

#include <QImage>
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
    // The scrollbar draws nothing over the field and "Grabar" refuses with error 21.
    void expectNoCurve(CurveKind kind) {
        const QImage before = AppState.drawDC->image().copy();
        for (int i = 0; i < 3; ++i) {
            main->scroll(kPageDown);
            EXPECT_TRUE(AppState.drawDC->image() == before) << kind << ": a construction drawn";
        }
        main->scroll(kEndScroll);
        boxes.clear();
        int choosers = 0;
        setFileChooserRunner([&](ChooserPurpose) -> std::optional<std::string> {
            ++choosers;
            return std::nullopt;
        });
        main->window().command(ControlId::Main::kSave);
        setFileChooserRunner({});
        EXPECT_EQ(choosers, 0) << kind << ": a chooser opened to save the curve";
        ASSERT_EQ(boxes.size(), 1u) << kind;
        EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(kNoCurveToSave))) << kind;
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

// After a refusal (here error 129: the power overflows at every evaluation) no kind counts as
// drawn: no construction follows the scrollbar and "Grabar" says there is no curve.
TEST_F(CurveStateTest, ARefusedCurveIsNotDrawn) {
    struct Case {
        CurveKind kind;
        const char *f1, *f2, *f3;
    };
    const Case cases[] = {
        {kPlaneParametric, "t+0*t^1000.5", "t", ""},
        {kPlaneCurvature, "1+0*t^1000.5", "", ""},
        {kSpaceParametric, "t", "t", "t+0*t^1000.5"},
        {kSpaceCurvatureTorsion, "1+0*t^1000.5", "0", ""},
    };
    for (const Case& c : cases) {
        enterUnitCircle();
        boxes.clear();
        enter(c.kind, c.f1, c.f2, c.f3, "0", "10");
        ASSERT_EQ(boxes.size(), 1u) << c.kind;
        EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(kTooManyOverflows))) << c.kind;
        EXPECT_FALSE(AppState.curveDrawn) << c.kind;
        expectNoCurve(c.kind);
    }
}

// A space curve from curvature and torsion whose first step fails holds one sample: that is no
// curve, whatever curve was drawn before it.
TEST_F(CurveStateTest, ACurveOfOneSampleIsNotDrawn) {
    enterUnitCircle();
    ASSERT_TRUE(AppState.curveDrawn);
    boxes.clear();
    enter(kSpaceCurvatureTorsion, "1-200*t", "0", "", "0", "10");
    EXPECT_EQ(SampleStore.spaceCount, 0);
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_FALSE(AppState.curveDrawn);
    expectNoCurve(kSpaceCurvatureTorsion);
}

} // namespace
