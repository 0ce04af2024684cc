// "Aceptar" of FPARAM3D for the curve from Cur(t) and the space curve from Cur(t) and Tor(t):
// the length must be positive, the formulas may use only t, the curve is generated and drawn
// and the construction rules follow; for the space curve, the curve is marked drawn only when
// the store holds more than its first sample, and error 23 clears the mark.
#include "main_fixture.h"

#include "app/accept.h"
#include "app/entrydialogs.h"
#include "common/pixels.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/store.h"

#include <QImage>
#include <cmath>

namespace {

namespace Param = ControlId::Param;

class CurvatureEntryTest : public OpenDialogFixture {
  protected:
    // Opens FPARAM3D for `kind`, types the formulas and the upper limit and presses "Aceptar".
    void accept(CurveKind kind, const char* cur, const char* tor, const char* t1) {
        AppState.selectedKind = kind;
        openDialog("FParam3D", &proc);
        dialog->setControlText(Param::kFormula1, cur);
        dialog->setControlText(Param::kFormula2, tor);
        dialog->setControlText(Param::kUpperLimit, t1);
        boxes.clear();
        dialog->command(Param::kAccept);
    }
    QString onlyBox() const { return boxes.size() == 1 ? boxes[0].text : QString("?"); }
    static QString textOf(ErrorCode code) { return platform::fromWin1252(errorText(code)); }
    // Pixels of the drawing area that are neither white nor black (the curve's colours).
    static int colouredPixels() {
        return countPixels(AppState.drawDC->image(), wholeImage(*AppState.drawDC),
                           [](unsigned c) { return c != 0xffffff && c != 0; });
    }

    ParamEntryDialog proc;
};

TEST_F(CurvatureEntryTest, LengthMustBePositiveAndFormulasUseOnlyT) {
    struct Case {
        CurveKind kind;
        const char *cur, *tor, *t1;
        ErrorCode error;
    };
    const Case cases[] = {
        {kPlaneCurvature, "1", "", "0", kLimitsNotOrdered},
        {kPlaneCurvature, "1", "", "-2", kLimitsNotOrdered},
        {kPlaneCurvature, "x", "", "2", kInvalidVariable},
        {kSpaceCurvatureTorsion, "1", "1", "0", kLimitsNotOrdered},
        {kSpaceCurvatureTorsion, "1", "y", "2", kInvalidVariable},
    };
    for (const Case& c : cases) {
        accept(c.kind, c.cur, c.tor, c.t1);
        EXPECT_FALSE(dialog->ended()) << c.kind << " " << c.cur << " " << c.tor << " " << c.t1;
        EXPECT_EQ(onlyBox(), textOf(c.error)) << c.kind << " " << c.cur << " " << c.t1;
        EXPECT_FALSE(dialog->isControlEnabled(Param::kLowerLimit));
        EXPECT_EQ(dialog->controlText(Param::kLowerLimit), "0");
        EXPECT_EQ(AppState.formulaText[1], ""); // not the curve's, but shown again
        EXPECT_EQ(formulasToShow()[1], c.cur);
        EXPECT_FALSE(AppState.curveDrawn);
    }
}

TEST_F(CurvatureEntryTest, CurveIsGeneratedDrawnAndTheRulesApplied) {
    // The unit circle closing at the origin; one turn of the helix ending at (4.443, 0, -4.443).
    struct Case {
        CurveKind kind;
        const char *cur, *tor, *t1;
        float endX, endY;
    };
    const Case cases[] = {
        {kPlaneCurvature, "1", "", "6.2832", 0, 0},
        {kSpaceCurvatureTorsion, "0.5", "0.5", "8.886", 4.443f, 0},
    };
    for (const Case& c : cases) {
        AppState.curveDrawn = false;
        AppState.construction = kEvolute;
        accept(c.kind, c.cur, c.tor, c.t1);
        EXPECT_TRUE(dialog->ended()) << c.kind;
        EXPECT_TRUE(boxes.empty()) << c.kind;
        const bool plane = isPlaneKind(c.kind);
        const int last = plane ? SampleStore.planeCount : SampleStore.spaceCount;
        ASSERT_GT(last, 20) << c.kind;
        const float x = plane ? planeSampleAt(last).x : spaceSampleAt(last).x;
        const float y = plane ? planeSampleAt(last).y : spaceSampleAt(last).y;
        EXPECT_NEAR(x, c.endX, 2e-3) << c.kind;
        EXPECT_NEAR(y, c.endY, 2e-3) << c.kind;
        EXPECT_TRUE(AppState.curveDrawn) << c.kind;
        EXPECT_EQ(AppState.shownKind, c.kind);
        EXPECT_EQ(AppState.construction, kFrenetFrame) << c.kind;
        EXPECT_GT(colouredPixels(), 100) << c.kind;
    }
}

TEST_F(CurvatureEntryTest, NoCurvatureAtTheStartShowsError23AndClearsTheCurveDrawn) {
    // Error 23 is the only message, even where no figure has been fitted yet (as at the start
    // of the program, or after a refused plane figure).
    AppState.curveDrawn = true;
    AppState.figureOk = false;
    accept(kSpaceCurvatureTorsion, "t", "1", "3");
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(onlyBox(), textOf(kNoSuchCurve));
    EXPECT_EQ(SampleStore.spaceCount, 0);
    EXPECT_FALSE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kSpaceCurvatureTorsion);
}

TEST_F(CurvatureEntryTest, SpaceCurveOfOneSampleIsNotDrawn) {
    // A curvature too large for any step: the store keeps only the first sample, silently, and
    // a single point is no curve, whatever was drawn before.
    for (const bool drawnBefore : {false, true}) {
        AppState.curveDrawn = drawnBefore;
        accept(kSpaceCurvatureTorsion, "1000000000000", "0", "1");
        EXPECT_TRUE(dialog->ended());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(SampleStore.spaceCount, 0);
        EXPECT_FALSE(AppState.curveDrawn) << drawnBefore;
    }
}

} // namespace
