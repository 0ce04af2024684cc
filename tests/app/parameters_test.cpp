// The parameters of the curve shown: every kind computes with p = 2 exactly the samples of the
// formula with 2 typed in; a refused value is shown without a box and the next good one draws;
// a step with a construction leaves the picture exact once the change is over.
#include "common/fixture.h"
#include "common/store_reset.h"
#include "common/typed_in.h"

#include "app/parameters.h"
#include "formula/formula.h"
#include "store/store.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct KindCase {
    CurveKind kind;
    std::array<std::string, 3> formulas; // with p, q, r
    std::array<std::string, 3> values;   // the values, as typed
    Extended limits[6];                  // t0, t1 or the box xFrom..zTo
};

const std::vector<KindCase> kKinds = {
    {kPlaneParametric, {"p*cos(t)", "q*sin(t)+t^r", ""}, {"2", "0.7", "2"}, {0, 6.3L}},
    {kPlaneImplicit, {"x^2/p^2+y^2-q", "", ""}, {"2", "1.3", "1"}, {-3, 3, -2, 2}},
    {kPlaneCurvature, {"p*t+q", "", ""}, {"0.3", "0.1", "1"}, {0, 12}},
    {kPlaneField, {"p/(1+x^2+y^2)", "", ""}, {"2.5", "1", "1"}, {0, 9}},
    {kSpaceParametric, {"p*cos(t)", "p*sin(t)", "q*t"}, {"1.5", "0.2", "1"}, {0, 12}},
    {kSpaceImplicit,
     {"x^2+y^2+z^2-p^2", "x^2+y^2-p*x", ""},
     {"1", "1", "1"},
     {-2, 2, -2, 2, -2, 2}},
    {kSpaceCurvatureTorsion, {"p", "q+0*t", ""}, {"1", "0.5", "1"}, {0, 20}},
};

class ParameterSteps : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        initCompilerTables();
        makeSurfaces();
    }
    // Puts the curve of `c` in AppState as the curve shown, with `texts` as its formulas.
    void showCurve(const KindCase& c, const std::array<std::string, 3>& texts) {
        AppState.shownKind = AppState.selectedKind = c.kind;
        for (int i = 0; i < 3; ++i)
            AppState.formulaText[static_cast<std::size_t>(i + 1)] =
                texts[static_cast<std::size_t>(i)];
        if (c.kind == kPlaneImplicit || c.kind == kSpaceImplicit) {
            AppState.xFrom = c.limits[0];
            AppState.xTo = c.limits[1];
            AppState.yFrom = c.limits[2];
            AppState.yTo = c.limits[3];
            AppState.zFrom = c.limits[4];
            AppState.zTo = c.limits[5];
        } else {
            AppState.t0 = c.limits[0];
            AppState.t1 = c.limits[1];
        }
        AppState.startPoint = {0.5f, -0.25f};
        AppState.startDirection = {0.6f, 0.8f};
    }
    // The bytes of the samples of the curve shown.
    std::string samples(CurveKind kind) const {
        std::string bytes;
        if (isPlaneKind(kind)) {
            for (int i = 0; i <= SampleStore.planeCount; ++i)
                bytes.append(reinterpret_cast<const char*>(&planeSampleAt(i)), sizeof(PlaneSample));
        } else {
            for (int i = 0; i <= SampleStore.spaceCount; ++i)
                bytes.append(reinterpret_cast<const char*>(&spaceSampleAt(i)), sizeof(SpaceSample));
        }
        return bytes;
    }
};

TEST_F(ParameterSteps, EveryKindGivesTheSamplesOfTheNumbersTypedIn) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // The curve with the numbers typed in.
        std::array<std::string, 3> typed;
        for (int i = 0; i < 3; ++i)
            typed[static_cast<std::size_t>(i)] =
                typedIn(c.formulas[static_cast<std::size_t>(i)], c.values);
        showCurve(c, typed);
        ASSERT_EQ(recomputeCurveShown(), kNoError);
        const std::string expected = samples(c.kind);
        const int count = isPlaneKind(c.kind) ? SampleStore.planeCount : SampleStore.spaceCount;
        ASSERT_GT(count, 10);
        const std::int64_t evaluations = AppState.implicitEvaluations;
        const IntegrationCounts counts = AppState.integrationCounts;
        clearSampleStore();

        // The same curve with p, q, r at those values.
        showCurve(c, c.formulas);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(
                setParameterValue(i, readNumber(c.values[static_cast<std::size_t>(i)]).value));
        ASSERT_EQ(recomputeCurveShown(), kNoError);
        EXPECT_TRUE(AppState.curveDrawn);
        EXPECT_EQ(samples(c.kind), expected);
        EXPECT_EQ(AppState.implicitEvaluations, evaluations);
        EXPECT_EQ(AppState.integrationCounts.steps, counts.steps);
        EXPECT_EQ(AppState.integrationCounts.attempts, counts.attempts);

        // Another value gives another curve.
        ASSERT_TRUE(setParameterValue(0, AppState.parameters[0].value * 1.25L));
        recomputeCurveShown();
        EXPECT_NE(samples(c.kind), expected);
        clearSampleStore();
    }
    EXPECT_TRUE(boxes.empty());
}

// The compiled formulas replaced behind the window's back (a reset, a new curve compiled
// elsewhere) with the same texts: the next step compiles the texts again.
TEST_F(ParameterSteps, ReplacedFormulasAreCompiledAgain) {
    const KindCase& c = kKinds[0];
    showCurve(c, c.formulas);
    ASSERT_EQ(recomputeCurveShown(), kNoError);
    const std::string expected = samples(c.kind);
    for (int i = 1; i <= 3; ++i)
        AppState.compiledFormula[static_cast<std::size_t>(i)] = CompiledFormula{};
    clearSampleStore();
    ASSERT_EQ(recomputeCurveShown(), kNoError);
    EXPECT_EQ(samples(c.kind), expected);
}

// Values for which no curve is drawn are refused quietly, each with its own reason, and the
// next good value draws again.
TEST_F(ParameterSteps, RefusedValuesGiveTheirReasonWithoutABox) {
    struct Case {
        KindCase curve;
        Extended refused;
        ErrorCode code;
    };
    const Case cases[] = {
        // No point of x^2 + y^2 = p in the domain for p < 0.
        {{kPlaneImplicit, {"x^2+y^2-p", "", ""}, {"1", "1", "1"}, {-2, 2, -2, 2}},
         -1,
         kNoSuchCurve},
        // Cur(0) = p is no curvature to start from when it is not positive.
        {{kSpaceCurvatureTorsion, {"p", "0.5", ""}, {"1", "1", "1"}, {0, 20}}, 0, kNoSuchCurve},
        // A hundred times higher than wide.
        {{kPlaneParametric, {"cos(t)", "p*sin(t)", ""}, {"1", "1", "1"}, {0, 6.3L}},
         100,
         kDisproportionate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.curve.kind));
        showCurve(c.curve, c.curve.formulas);
        AppState.parameters[0] = {true, 1, -2, 200};
        ASSERT_EQ(recomputeCurveShown(), kNoError);
        EXPECT_TRUE(AppState.curveDrawn);
        const std::string good = samples(c.curve.kind);
        setParameterValue(0, c.refused);
        EXPECT_EQ(stepParameters(), c.code);
        EXPECT_FALSE(parameterErrorText(c.code).empty());
        setParameterValue(0, 1);
        EXPECT_EQ(stepParameters(), kNoError);
        endParameterSteps();
        EXPECT_TRUE(AppState.curveDrawn);
        EXPECT_EQ(samples(c.curve.kind), good);
    }
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_TRUE(sounds.empty());
}

} // namespace
