// The plane parametric sampler on curves whose samples can be worked out by hand: a straight
// line, the unit circle, a curve that reaches the sample cap and a point of zero speed.
#include "curves/parametric.h"
#include "formula/formula.h"
#include "sampler_fixture.h"
#include "store/store.h"

#include <cmath>
#include <string_view>

namespace {

class ParametricPlaneTest : public SamplerTest {};

TEST_F(ParametricPlaneTest, StraightLineTakesTheLargestStep) {
    // x = t, y = 2t on 0 < t < 1: h = 1/3000, hMax = 0.005; the curvature is 0, so every
    // step is hMax: samples at 1/3000 + 0.005 n for n = 0..199, then one at 1 - 0.005/5.
    const CompiledFormula x = compiled("t"), y = compiled("2*t");
    sampleParametricPlane(x, y, 0, 1);

    ASSERT_EQ(SampleStore.planeCount, 200);
    const Extended root5 = std::sqrt(5.0L);
    EXPECT_FLOAT_EQ(planeSampleAt(0).t, 1.0f / 3000);
    EXPECT_NEAR(planeSampleAt(0).s, root5 / 3000, 1e-9);
    for (int i = 0; i <= 200; ++i) {
        const PlaneSample& p = planeSampleAt(i);
        const Extended t = i < 200 ? 1.0L / 3000 + 0.005L * i : 0.999L;
        ASSERT_NEAR(p.t, t, 1e-6) << i;
        EXPECT_NEAR(p.x, t, 1e-6) << i;
        EXPECT_NEAR(p.y, 2 * t, 1e-6) << i;
        EXPECT_NEAR(p.k, 0, 1e-6) << i;
        EXPECT_NEAR(p.theta, 0, 1e-6) << i;
        EXPECT_NEAR(p.tx, 1 / root5, 1e-6) << i;
        EXPECT_NEAR(p.ty, 2 / root5, 1e-6) << i;
        if (i > 0) { // the last sample, too, adds one whole step
            EXPECT_NEAR(p.s - planeSampleAt(i - 1).s, 0.005L * root5, 2e-6) << i;
        }
    }
    // Finished with widening: the box reaches the last sample and the standard square.
    EXPECT_FLOAT_EQ(AppState.planeBounds.xMin, -1.05f);
    EXPECT_FLOAT_EQ(AppState.planeBounds.xMax, 1.05f);
    EXPECT_FLOAT_EQ(AppState.planeBounds.yMax, planeSampleAt(200).y);
    EXPECT_TRUE(AppState.figureOk);
}

TEST_F(ParametricPlaneTest, UnitCircleCarriesItsFrenetData) {
    // x = cos t, y = sin t on 0 < t < 6.3: 0.05/(1 * 1) exceeds hMax = 0.0315, so the samples
    // lie at 0.001 + 0.0315 n for n = 0..199 (h = 0.001) and the last at 6.3 - 0.0315/5.
    const CompiledFormula x = compiled("cos(t)"), y = compiled("sin(t)");
    AppState.planeImplicit = true;
    sampleParametricPlane(x, y, 0, 6.3L);

    EXPECT_FALSE(AppState.planeImplicit);
    ASSERT_EQ(SampleStore.planeCount, 200);
    for (int i = 0; i <= 200; ++i) {
        const PlaneSample& p = planeSampleAt(i);
        const Extended t = i < 200 ? 0.001L + 0.0315L * i : 6.3L - 0.0063L;
        ASSERT_NEAR(p.t, t, 1e-5) << i;
        EXPECT_NEAR(p.x, std::cos(t), 1e-6) << i;
        EXPECT_NEAR(p.y, std::sin(t), 1e-6) << i;
        EXPECT_NEAR(p.tx, -std::sin(t), 1e-5) << i;
        EXPECT_NEAR(p.ty, std::cos(t), 1e-5) << i;
        EXPECT_NEAR(p.k, 1, 1e-4) << i;
        // Unit speed and curvature: the arc length and the angle advance by the step.
        EXPECT_NEAR(p.s, 0.001 + 0.0315 * i, 1e-4) << i;
        EXPECT_NEAR(p.theta, p.s, 1e-4) << i;
    }
    EXPECT_NEAR(planeSampleAt(200).theta, 6.3, 0.01);
}

TEST_F(ParametricPlaneTest, SampleCountStopsAtTheCap) {
    // 0 < t < 10000: h = 0.001, hMax = 50, but the unit circle's curvature keeps each step
    // at 0.05, so the store fills up at t = 0.001 + 3000 * 0.05, far before t1.
    const CompiledFormula x = compiled("cos(t)"), y = compiled("sin(t)");
    sampleParametricPlane(x, y, 0, 10000);

    ASSERT_EQ(SampleStore.planeCount, 3000);
    EXPECT_NEAR(planeSampleAt(1).t - planeSampleAt(0).t, 0.05, 1e-4);
    EXPECT_NEAR(planeSampleAt(3000).t, 150.001, 0.01);
    // No record past the cap is written: store_cap_test.cpp.
}

TEST_F(ParametricPlaneTest, ZeroSpeedGivesNoCurvatureAndNoTangent) {
    // x = t^2, y = t^4 starting at t0 = -0.001, so the first sample is exactly at t = 0,
    // where both derivatives vanish.
    const CompiledFormula x = compiled("t*t"), y = compiled("t*t*t*t");
    sampleParametricPlane(x, y, -0.001L, 3);

    const PlaneSample& p = planeSampleAt(0);
    EXPECT_EQ(p.t, 0.0f);
    EXPECT_EQ(p.k, 0.0f);
    EXPECT_EQ(p.tx, 0.0f);
    EXPECT_EQ(p.ty, 0.0f);
    EXPECT_EQ(p.s, 0.0f);
    // The curve goes on with the largest step, 3.001/200.
    const PlaneSample& q = planeSampleAt(1);
    EXPECT_NEAR(q.t, 3.001 / 200, 1e-6);
    EXPECT_NEAR(std::hypot(q.tx, q.ty), 1, 1e-6);
    EXPECT_GT(SampleStore.planeCount, 190);
}

TEST_F(ParametricPlaneTest, LastSampleMayLieBeforeThePreviousOne) {
    // Unit circle with steps of 0.05 (h = 0.01): samples at 0.001 + 0.05 n; with
    // t1 = 15.006 sample 300 lies at 15.001, within h of t1, and the last one is still
    // placed at t1 - h = 14.996.
    const CompiledFormula x = compiled("cos(t)"), y = compiled("sin(t)");
    sampleParametricPlane(x, y, 0, 15.006L);

    ASSERT_EQ(SampleStore.planeCount, 301);
    EXPECT_NEAR(planeSampleAt(300).t, 15.001, 1e-3);
    const PlaneSample& last = planeSampleAt(301);
    EXPECT_NEAR(last.t, 14.996, 1e-4);
    EXPECT_LT(last.t, planeSampleAt(300).t);
    EXPECT_NEAR(last.x, std::cos(14.996), 1e-4);
    EXPECT_NEAR(last.y, std::sin(14.996), 1e-4);
}

TEST_F(ParametricPlaneTest, LeavesTheSpaceSequenceAlone) {
    for (int i = 0; i <= 40; ++i) {
        SpaceSample& s = spaceSampleAt(i);
        s.x = static_cast<float>(i);
        s.tau = -1;
    }
    SampleStore.spaceCount = 39;
    AppState.spaceBounds = {-1, -2, -3, 4, 5, 6};
    const CompiledFormula x = compiled("3*cos(t)+1"), y = compiled("sin(2*t)");
    // The formulas are read-only to the sampler (const, without mutable parts): nothing to check.
    sampleParametricPlane(x, y, 0, 5);

    EXPECT_EQ(SampleStore.spaceCount, 39);
    EXPECT_EQ(AppState.spaceBounds.zMin, -3.0f);
    EXPECT_EQ(AppState.spaceBounds.zMax, 6.0f);
    for (int i = 0; i <= 40; ++i) {
        ASSERT_EQ(spaceSampleAt(i).x, static_cast<float>(i)) << i;
        ASSERT_EQ(spaceSampleAt(i).tau, -1.0f) << i;
    }
}

TEST_F(ParametricPlaneTest, HugeValuesReachTheStoreAsInfinities) {
    // exp(900) is finite in extended precision but beyond the single range.
    const CompiledFormula x = compiled("exp(100*t)"), y = compiled("t");
    sampleParametricPlane(x, y, 0, 10);

    ASSERT_GE(SampleStore.planeCount, 0);
    ASSERT_LE(SampleStore.planeCount, 3000);
    const PlaneSample& last = planeSampleAt(SampleStore.planeCount);
    EXPECT_TRUE(std::isinf(last.x) && last.x > 0);
    EXPECT_NEAR(last.y, last.t, 1e-5);
}

} // namespace
