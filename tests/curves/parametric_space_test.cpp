// The space parametric sampler: helices against their analytic curvature, torsion and frame,
// a straight line, a point of zero speed, the sample cap and the placement of the last sample.
#include "curves/parametric.h"
#include "formula/formula.h"
#include "sampler_fixture.h"
#include "store/store.h"

#include <cmath>
#include <string_view>

namespace {

class ParametricSpaceTest : public SamplerTest {};

TEST_F(ParametricSpaceTest, HelixHasItsAnalyticCurvatureTorsionAndFrame) {
    // r = (a cos t, a sin t, b t): kappa = a/(a^2+b^2), tau = b/(a^2+b^2), speed
    // c = sqrt(a^2+b^2), T = (-a sin t, a cos t, b)/c, N = (-cos t, -sin t, 0).
    struct Case {
        const char *x, *y, *z;
        Extended a, b;
    };
    const Case cases[] = {
        {"2*cos(t)", "2*sin(t)", "t", 2, 1},
        {"cos(t)", "sin(t)", "-t", 1, -1}, // left-handed: negative torsion
        {"0.5*cos(t)", "0.5*sin(t)", "2*t", 0.5L, 2},
    };
    for (const Case& c : cases) {
        const CompiledFormula x = compiled(c.x), y = compiled(c.y), z = compiled(c.z);
        AppState.spaceImplicit = true;
        sampleParametricSpace(x, y, z, 0, 12);
        EXPECT_FALSE(AppState.spaceImplicit);

        // h = 0.001, hMax = 0.06; 0.07/(speed * kappa) = 0.07 c/a exceeds hMax in every case,
        // so the samples lie at 0.0015 + 0.06 n, n = 0..199, and the last at 12 - 1.5*0.012.
        ASSERT_EQ(SampleStore.spaceCount, 200) << c.x;
        const Extended c2 = c.a * c.a + c.b * c.b, speed = std::sqrt(c2);
        for (int i = 0; i <= 200; ++i) {
            const SpaceSample& p = spaceSampleAt(i);
            const Extended t = i < 200 ? 0.0015L + 0.06L * i : 11.982L;
            ASSERT_NEAR(p.t, t, 1e-5) << c.x << " sample " << i;
            EXPECT_NEAR(p.kappa, c.a / c2, 2e-4 * c.a / c2) << c.x << " sample " << i;
            EXPECT_NEAR(p.tau, c.b / c2, 2e-4 * std::fabs(c.b) / c2) << c.x << " sample " << i;
            EXPECT_NEAR(p.speed, speed, 1e-4) << c.x << " sample " << i;
            // The position is the mean of two points h apart around t.
            EXPECT_NEAR(p.x, c.a * std::cos(t), 1e-4) << c.x << " sample " << i;
            EXPECT_NEAR(p.y, c.a * std::sin(t), 1e-4) << c.x << " sample " << i;
            EXPECT_NEAR(p.z, c.b * t, 1e-5) << c.x << " sample " << i;
            EXPECT_NEAR(p.tx, -c.a * std::sin(t) / speed, 1e-5) << c.x << " sample " << i;
            EXPECT_NEAR(p.ty, c.a * std::cos(t) / speed, 1e-5) << c.x << " sample " << i;
            EXPECT_NEAR(p.tz, c.b / speed, 1e-5) << c.x << " sample " << i;
            EXPECT_NEAR(p.nx, -std::cos(t), 1e-5) << c.x << " sample " << i;
            EXPECT_NEAR(p.ny, -std::sin(t), 1e-5) << c.x << " sample " << i;
            EXPECT_NEAR(p.nz, 0, 1e-5) << c.x << " sample " << i;
        }
        // Finished with widening: the cube 0..2 and the helix's own extent.
        EXPECT_FLOAT_EQ(AppState.spaceBounds.xMax, std::max(2.0f, static_cast<float>(c.a)));
        EXPECT_LE(AppState.spaceBounds.zMin, std::min(0.0f, spaceSampleAt(200).z));
        EXPECT_GE(AppState.spaceBounds.zMax, std::max(2.0f, spaceSampleAt(200).z));
    }
}

TEST_F(ParametricSpaceTest, StraightLineHasATangentButNoNormal) {
    const CompiledFormula x = compiled("t"), y = compiled("2*t"), z = compiled("3*t");
    sampleParametricSpace(x, y, z, 0, 1);

    const Extended root14 = std::sqrt(14.0L);
    ASSERT_GT(SampleStore.spaceCount, 190);
    for (int i = 0; i <= SampleStore.spaceCount; ++i) {
        const SpaceSample& p = spaceSampleAt(i);
        ASSERT_EQ(p.kappa, 0.0f) << i;
        ASSERT_EQ(p.tau, 0.0f) << i;
        EXPECT_NEAR(p.speed, root14, 1e-5) << i;
        EXPECT_NEAR(p.tx, 1 / root14, 1e-6) << i;
        EXPECT_NEAR(p.ty, 2 / root14, 1e-6) << i;
        EXPECT_NEAR(p.tz, 3 / root14, 1e-6) << i;
        EXPECT_EQ(p.nx, 0.0f) << i;
        EXPECT_EQ(p.ny, 0.0f) << i;
        EXPECT_EQ(p.nz, 0.0f) << i;
    }
    // The first sample's points start at t0 and the last sample's end at t1.
    EXPECT_NEAR(spaceSampleAt(0).t, 1.5L / 12000, 1e-9);
    EXPECT_NEAR(spaceSampleAt(SampleStore.spaceCount).t, 1 - 1.5L * 0.001L, 1e-6);
}

TEST_F(ParametricSpaceTest, ZeroSpeedGivesAnEmptyFrame) {
    // t0 = -1.5 h with h = 0.001: the first sample lies at t = 0, where r' vanishes.
    const CompiledFormula x = compiled("t*t"), y = compiled("t*t*t*t"), z = compiled("0");
    sampleParametricSpace(x, y, z, -1.5L * 0.001L, 12);

    const SpaceSample& p = spaceSampleAt(0);
    EXPECT_EQ(p.t, 0.0f);
    EXPECT_EQ(p.speed, 0.0f);
    EXPECT_EQ(p.kappa, 0.0f);
    EXPECT_EQ(p.tau, 0.0f);
    for (float v : {p.tx, p.ty, p.tz, p.nx, p.ny, p.nz})
        EXPECT_EQ(v, 0.0f);
    // The next sample comes one largest step later, with a unit tangent.
    const SpaceSample& q = spaceSampleAt(1);
    EXPECT_NEAR(q.t, 12.0015 / 200, 1e-6);
    EXPECT_NEAR(std::sqrt(q.tx * q.tx + q.ty * q.ty + q.tz * q.tz), 1, 1e-6);
}

TEST_F(ParametricSpaceTest, SampleCountStopsAtTheCap) {
    // 0 < t < 10000: hMax = 50, but the unit circle keeps each step at 0.07.
    const CompiledFormula x = compiled("cos(t)"), y = compiled("sin(t)"), z = compiled("0");
    sampleParametricSpace(x, y, z, 0, 10000);

    ASSERT_EQ(SampleStore.spaceCount, 3000);
    EXPECT_NEAR(spaceSampleAt(1).t - spaceSampleAt(0).t, 0.07, 1e-4);
    EXPECT_NEAR(spaceSampleAt(3000).t, 0.0015 + 3000 * 0.07, 0.02);
    // No record past the cap is written: store_cap_test.cpp.
}

TEST_F(ParametricSpaceTest, LastSampleMayLieBeforeThePreviousOne) {
    // Unit circle with steps of 0.07 (h = 0.014): samples at 0.0015 + 0.07 n; with
    // t1 = 21.0115 sample 300 lies at 21.0015 and the last at t1 - 1.5 h = 20.9905.
    const CompiledFormula x = compiled("cos(t)"), y = compiled("sin(t)"), z = compiled("0");
    sampleParametricSpace(x, y, z, 0, 21.0115L);

    ASSERT_EQ(SampleStore.spaceCount, 301);
    EXPECT_NEAR(spaceSampleAt(300).t, 21.0015, 1e-3);
    const SpaceSample& last = spaceSampleAt(301);
    EXPECT_NEAR(last.t, 20.9905, 1e-4);
    EXPECT_LT(last.t, spaceSampleAt(300).t);
    EXPECT_NEAR(last.kappa, 1, 1e-3);
}

TEST_F(ParametricSpaceTest, LeavesThePlaneSequenceAlone) {
    for (int i = 0; i <= 40; ++i)
        planeSampleAt(i) = {1, 2, 3, 4, static_cast<float>(i), 6, 7, 8};
    SampleStore.planeCount = 39;
    AppState.planeBounds = {-1, -2, 3, 4};
    const CompiledFormula x = compiled("cos(t)"), y = compiled("sin(t)"), z = compiled("t/3");
    // The formulas are read-only to the sampler (const, without mutable parts): nothing to check.
    sampleParametricSpace(x, y, z, 0, 5);

    EXPECT_EQ(SampleStore.planeCount, 39);
    EXPECT_EQ(AppState.planeBounds.xMin, -1.0f);
    EXPECT_EQ(AppState.planeBounds.yMax, 4.0f);
    for (int i = 0; i <= 40; ++i)
        ASSERT_EQ(planeSampleAt(i).x, static_cast<float>(i)) << i;
}

} // namespace
