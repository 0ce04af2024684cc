// The plane curve from its curvature k(s): circles, a segment, the clothoid against its
// Fresnel integrals, the step-size control, the failed step and the store limit.
#include "curves/curvature.h"
#include "curves/planestep.h"
#include "formula/fast.h"
#include "sampler_fixture.h"
#include "store/store.h"

#include <algorithm>
#include <cmath>

namespace {

class CurvaturePlaneTest : public SamplerTest {
  protected:
    // Every sample's t equals its s, and the arc length grows from 0.
    static void expectArcLengthParameter() {
        EXPECT_EQ(planeSampleAt(0).s, 0.0f);
        for (int i = 0; i <= SampleStore.planeCount; ++i) {
            ASSERT_EQ(planeSampleAt(i).t, planeSampleAt(i).s) << i;
            if (i > 0) {
                ASSERT_GT(planeSampleAt(i).s, planeSampleAt(i - 1).s) << i;
            }
        }
    }
    static void expectUnitTangents() {
        for (int i = 0; i <= SampleStore.planeCount; ++i) {
            const PlaneSample& p = planeSampleAt(i);
            ASSERT_NEAR(std::hypot(p.tx, p.ty), 1, 1e-6) << i;
        }
    }
};

TEST_F(CurvaturePlaneTest, ConstantCurvatureTracesTheCircleThroughTheOrigin) {
    // Cur = 1 turns left about (0, 1), counter-clockwise; Cur = -1 is its mirror image about
    // (0, -1), clockwise. One whole turn closes at the origin.
    for (const Extended c : {1.0L, -1.0L}) {
        const CompiledFormula cur = compiled(c > 0 ? "1" : "-1");
        AppState.planeImplicit = true;
        integratePlaneCurvature(cur, 6.2832L);
        EXPECT_FALSE(AppState.planeImplicit);

        const int last = SampleStore.planeCount;
        ASSERT_GT(last, 20) << c;
        expectArcLengthParameter();
        expectUnitTangents();
        for (int i = 0; i <= last; ++i) {
            const PlaneSample& p = planeSampleAt(i);
            const Extended s = p.s;
            ASSERT_EQ(p.k, static_cast<float>(c)) << c << " sample " << i;
            EXPECT_NEAR(p.theta, c * s, 1e-5) << c << " sample " << i;
            EXPECT_NEAR(p.x, std::sin(s), 2e-4) << c << " sample " << i;
            EXPECT_NEAR(p.y, c * (1 - std::cos(s)), 2e-4) << c << " sample " << i;
            EXPECT_NEAR(p.tx, std::cos(s), 2e-4) << c << " sample " << i;
            EXPECT_NEAR(p.ty, c * std::sin(s), 2e-4) << c << " sample " << i;
        }
        // The last step is cut so that the last sample lies on t1.
        EXPECT_EQ(planeSampleAt(last).t, 6.2832f) << c;
        EXPECT_NEAR(planeSampleAt(last).x, 0, 1e-3) << c;
        EXPECT_NEAR(planeSampleAt(last).y, 0, 1e-3) << c;
        // Finished with widening: the circle's own extent on y, the standard square on x.
        EXPECT_FLOAT_EQ(AppState.planeBounds.xMin, -1.05f);
        EXPECT_FLOAT_EQ(AppState.planeBounds.xMax, 1.05f);
        if (c > 0) {
            EXPECT_NEAR(AppState.planeBounds.yMax, 2, 1e-3);
            EXPECT_FLOAT_EQ(AppState.planeBounds.yMin, -1.05f);
        } else {
            EXPECT_NEAR(AppState.planeBounds.yMin, -2, 1e-3);
            EXPECT_FLOAT_EQ(AppState.planeBounds.yMax, 1.05f);
        }
        EXPECT_TRUE(AppState.figureOk);
    }
}

TEST_F(CurvaturePlaneTest, ZeroCurvatureDoublesTheStepAndEndsOnTheLimit) {
    // Every step is exact, so each accepted step proposes twice itself: steps 0.01, 0.02, ...,
    // one sample each (hUsed |t1| / 100 < 1), samples at s = (2^i - 1) 0.01 for i = 1..9, and
    // the tenth step (5.12 from 5.11) is cut at 10.
    const CompiledFormula cur = compiled("0");
    integratePlaneCurvature(cur, 10);

    ASSERT_EQ(SampleStore.planeCount, 10);
    EXPECT_EQ(AppState.integrationCounts.steps, 10);
    EXPECT_EQ(AppState.integrationCounts.attempts, 10);
    for (int i = 0; i <= 10; ++i) {
        const PlaneSample& p = planeSampleAt(i);
        const double s = i < 10 ? ((1 << i) - 1) * 0.01 : 10.0;
        EXPECT_NEAR(p.s, s, 1e-6) << i;
        EXPECT_FLOAT_EQ(p.x, p.s) << i;
        EXPECT_EQ(p.y, 0.0f) << i;
        EXPECT_EQ(p.tx, 1.0f) << i;
        EXPECT_EQ(p.ty, 0.0f) << i;
        EXPECT_EQ(p.k, 0.0f) << i;
        EXPECT_EQ(p.theta, 0.0f) << i;
    }
    EXPECT_EQ(planeSampleAt(10).x, 10.0f);
    EXPECT_FLOAT_EQ(AppState.planeBounds.xMax, 10);
}

// The Fresnel integrals: the clothoid of curvature s from the origin along +x is
// (int_0^s cos(u^2/2) du, int_0^s sin(u^2/2) du). Simpson's rule on 2000 intervals.
Vec2 clothoidPoint(Extended s) {
    constexpr int n = 2000;
    const Extended h = s / n;
    Vec2 sum{1, 0};
    for (int i = 1; i <= n; ++i) {
        const Extended u = i * h, w = i == n ? 1 : (i % 2 ? 4 : 2);
        sum = sum + w * Vec2{std::cos(u * u / 2), std::sin(u * u / 2)};
    }
    return (h / 3) * sum;
}

TEST_F(CurvaturePlaneTest, ClothoidFollowsTheFresnelIntegrals) {
    const CompiledFormula cur = compiled("t");
    integratePlaneCurvature(cur, 3);

    const int last = SampleStore.planeCount;
    ASSERT_GT(last, 20);
    expectArcLengthParameter();
    expectUnitTangents();
    Extended largest = 0;
    for (int i = 1; i <= last; ++i)
        largest = std::max<Extended>(largest, planeSampleAt(i).s - planeSampleAt(i - 1).s);
    EXPECT_LT(largest, 0.3);
    for (int i = 0; i <= last; ++i) {
        const PlaneSample& p = planeSampleAt(i);
        const Extended s = p.s;
        const Vec2 r = clothoidPoint(s);
        EXPECT_NEAR(p.x, r.x, 1e-3) << i;
        EXPECT_NEAR(p.y, r.y, 1e-3) << i;
        EXPECT_FLOAT_EQ(p.k, p.s) << i;
        // The angle adds each sample's arc length times the curvature at its end, so it runs
        // ahead of s^2/2 by about half the largest spacing times s.
        if (i > 0) {
            const PlaneSample& q = planeSampleAt(i - 1);
            EXPECT_NEAR(p.theta - q.theta, (p.s - q.s) * p.k, 1e-5) << i;
            EXPECT_GE(p.theta, s * s / 2) << i;
            EXPECT_LE(p.theta, s * s / 2 + largest * s / 2) << i;
        }
        EXPECT_NEAR(p.tx, std::cos(s * s / 2), 1e-3) << i;
        EXPECT_NEAR(p.ty, std::sin(s * s / 2), 1e-3) << i;
    }
    EXPECT_EQ(planeSampleAt(last).s, 3.0f);
    EXPECT_NEAR(planeSampleAt(last).x, 0.5765, 1e-3);
    EXPECT_NEAR(planeSampleAt(last).y, 0.9864, 1e-3);
}

TEST_F(CurvaturePlaneTest, StepPointsInterpolateInsideTheStep) {
    // The continuous extension ends on the step's own result and stays on the circle inside.
    const CompiledFormula cur = compiled("1");
    const CurvatureSource source{cur, false};
    const PlaneState start{0, 0, 1, 0};
    PlaneState Y = start;
    PlaneStages k;
    planeStep(source, Y, 0, 0.05L, k);

    const PlanePoint end = planeStepPoint(start, k, 0.05L, 1);
    EXPECT_FLOAT_EQ(end.x, static_cast<float>(Y[0]));
    EXPECT_FLOAT_EQ(end.y, static_cast<float>(Y[1]));
    for (const Extended theta : {0.25L, 0.5L, 0.75L}) {
        const PlanePoint p = planeStepPoint(start, k, 0.05L, theta);
        const Extended s = 0.05L * theta;
        EXPECT_NEAR(p.x, std::sin(s), 1.5e-5) << theta;
        EXPECT_NEAR(p.y, 1 - std::cos(s), 1.5e-5) << theta;
        EXPECT_NEAR(p.tx, std::cos(s), 1.5e-5) << theta;
        EXPECT_NEAR(p.ty, std::sin(s), 1.5e-5) << theta;
        EXPECT_NEAR(std::hypot(p.tx, p.ty), 1, 1e-6) << theta;
    }
}

TEST_F(CurvaturePlaneTest, TooLargeAnErrorRefusesTheStepAndRetriesShorter) {
    // Curvatures whose start step of 0.01 is too coarse: each refused attempt is repeated from
    // the same state with its step times the factor of its error; the first attempt under the
    // tolerance is accepted and proposes the next step from its own error.
    for (const char* text : {"40", "300", "10000", "-10000"}) {
        const CompiledFormula cur = compiled(text);
        const CurvatureSource source{cur, false};
        const PlaneState start{0, 0, 1, 0};
        PlaneStages k;
        auto errorOf = [&](Extended h, PlaneState& Y) {
            Y = start;
            return planeStep(source, Y, 0, h, k);
        };

        PlaneState Y = start;
        Extended s = 0, hUsed = kStartStep, h = kStartStep;
        ASSERT_TRUE(planeAdaptiveStep(source, s, hUsed, h, Y, k)) << text;

        PlaneState expected;
        Extended step = kStartStep, e = errorOf(step, expected);
        ASSERT_GE(e, kStepTolerance) << text << ": the first attempt must be refused";
        int refusals = 0;
        while (e >= kStepTolerance) {
            const Extended factor = stepFactor(e);
            EXPECT_GE(factor, 0.5L) << text;
            EXPECT_LE(factor, 0.8L) << text;
            step *= factor;
            e = errorOf(step, expected);
            ++refusals;
        }
        EXPECT_EQ(hUsed, step) << text << " after " << refusals << " refusals";
        EXPECT_EQ(s, step) << text;
        EXPECT_EQ(Y, expected) << text;
        EXPECT_EQ(h, step * stepFactor(e)) << text;
        EXPECT_GE(h, 0.8L * step) << text;
    }
}

TEST_F(CurvaturePlaneTest, ErrorFactorIsClamped) {
    EXPECT_EQ(stepFactor(0), 2);
    EXPECT_EQ(stepFactor(1e-12L), 2);
    EXPECT_NEAR(stepFactor(1e-4L), 0.8L, 1e-15);
    EXPECT_NEAR(stepFactor(1e-4L / 8), 1.6L, 1e-15);
    EXPECT_EQ(stepFactor(1), 0.5L);
    EXPECT_EQ(stepFactor(INFINITY), 0.5L);
    EXPECT_EQ(stepFactor(NAN), 0.5L);
}

TEST_F(CurvaturePlaneTest, StepThatNeverMeetsTheToleranceEndsTheCurveAtTheLastAcceptedStep) {
    // A curvature of 10^12 misses the tolerance even at 0.01 / 2^19: twenty attempts, each
    // halving, leave the state where it was.
    const CompiledFormula cur = compiled("1000000000000");
    const CurvatureSource source{cur, false};
    PlaneState Y{0, 0, 1, 0};
    PlaneStages k;
    Extended s = 0, hUsed = kStartStep, h = kStartStep;
    AppState.integrationCounts = {};
    EXPECT_FALSE(planeAdaptiveStep(source, s, hUsed, h, Y, k));
    EXPECT_EQ(AppState.integrationCounts.attempts, 20);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(Y, (PlaneState{0, 0, 1, 0}));
    EXPECT_EQ(hUsed, std::ldexp(kStartStep, -19));
    EXPECT_EQ(h, std::ldexp(kStartStep, -20));

    // The whole curve keeps its first sample and is finished as usual.
    integratePlaneCurvature(cur, 1);
    EXPECT_EQ(SampleStore.planeCount, 0);
    EXPECT_EQ(planeSampleAt(0).k, 1e12f);
    EXPECT_FLOAT_EQ(AppState.planeBounds.xMax, 1.05f);
    EXPECT_TRUE(AppState.figureOk);

    // A curvature that grows without bound ends the curve partway, silently.
    const CompiledFormula blowUp = compiled("1/(1-t)^3");
    integratePlaneCurvature(blowUp, 2);
    EXPECT_GT(SampleStore.planeCount, 5);
    EXPECT_LT(planeSampleAt(SampleStore.planeCount).s, 1.0f);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CurvaturePlaneTest, LongCurvesStopAtIndex3000) {
    // A long circle (one or two samples per step) and a long segment (whose doubling steps end
    // with thousands of samples in one step) both stop at the store's last index.
    for (const char* text : {"1", "0"}) {
        const CompiledFormula cur = compiled(text);
        integratePlaneCurvature(cur, 1e5L);
        ASSERT_EQ(SampleStore.planeCount, 3000) << text;
        expectArcLengthParameter();
        const PlaneSample& last = planeSampleAt(3000);
        EXPECT_LT(last.s, 1e5f) << text;
        if (*text == '1') {
            EXPECT_NEAR(std::hypot(last.x, last.y - 1), 1, 1e-2);
        } else {
            EXPECT_FLOAT_EQ(last.x, last.s);
        }
    }
}

TEST_F(CurvaturePlaneTest, AngleGrowsFromThePreviousSamplesStoredAngle) {
    // A curvature this small keeps every step exact, so the steps double from 0.01 as on a
    // segment, one sample each: sample i ends the step 0.01 * 2^(i-1). Each angle is the single
    // angle of the sample before plus that arc length times the curvature.
    for (const char* text : {"0.000000001", "0.0000003", "0.00007"}) {
        const CompiledFormula cur = compiled(text);
        const Extended kappa = evaluateT(cur, 0);
        integratePlaneCurvature(cur, 10);
        ASSERT_EQ(SampleStore.planeCount, 10) << text;
        for (int i = 1; i < 10; ++i) {
            const Extended arc = std::ldexp(0.01L, i - 1);
            ASSERT_EQ(planeSampleAt(i).theta,
                      static_cast<float>(planeSampleAt(i - 1).theta + arc * kappa))
                << text << " sample " << i;
        }
    }
}

TEST_F(CurvaturePlaneTest, AStepOfMoreSamplesThanTheStoreHoldsKeepsItsSpacing) {
    // t1 = 1e8 gives the first step of 0.01 floor(0.01 * 1e8 / 100 + 1) = 10001 samples, spaced
    // 0.01 / 10001 apart; the store is full long before the step's end.
    const CompiledFormula cur = compiled("0");
    integratePlaneCurvature(cur, 1e8L);
    ASSERT_EQ(SampleStore.planeCount, 3000);
    EXPECT_EQ(AppState.integrationCounts.steps, 1);
    for (const int i : {1, 1500, 3000}) {
        EXPECT_FLOAT_EQ(planeSampleAt(i).s, static_cast<float>(0.01L * i / 10001)) << i;
        EXPECT_FLOAT_EQ(planeSampleAt(i).x, planeSampleAt(i).s) << i;
    }
}

} // namespace
