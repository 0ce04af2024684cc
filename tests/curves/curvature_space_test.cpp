// The space curve from curvature and torsion: the circle, one turn of the helix and the way its
// torsion winds, a curvature that grows, the end where the curvature vanishes, error 23, a
// failed step and the store limit.
#include "curves/curvature.h"
#include "curves/planestep.h"
#include "formula/formula.h"
#include "sampler_fixture.h"
#include "store/store.h"

#include <cmath>
#include <cstring>

namespace {

class CurvatureSpaceTest : public SamplerTest {
  protected:
    void integrate(const char* cur, const char* tor, Extended t1) {
        const CompiledFormula c = compiled(cur), t = compiled(tor);
        integrateCurvatureTorsion(c, t, t1);
    }
    // Every sample's T and N have length 1, its speed is close to 1 (the integrated tangent's
    // drift) and its t grows from 0.
    static void expectUnitFrames(double drift = 1e-3) {
        EXPECT_EQ(spaceSampleAt(0).t, 0.0f);
        for (int i = 0; i <= SampleStore.spaceCount; ++i) {
            const SpaceSample& p = spaceSampleAt(i);
            ASSERT_NEAR(std::sqrt(p.tx * p.tx + p.ty * p.ty + p.tz * p.tz), 1, 1e-6) << i;
            ASSERT_NEAR(std::sqrt(p.nx * p.nx + p.ny * p.ny + p.nz * p.nz), 1, 1e-6) << i;
            EXPECT_NEAR(p.speed, 1, drift) << i;
            if (i > 0) {
                ASSERT_GT(p.t, spaceSampleAt(i - 1).t) << i;
            }
        }
    }
    static Vec3 position(const SpaceSample& p) { return {p.x, p.y, p.z}; }
    static Vec3 tangent(const SpaceSample& p) { return {p.tx, p.ty, p.tz}; }
    static Vec3 normal(const SpaceSample& p) { return {p.nx, p.ny, p.nz}; }
};

TEST_F(CurvatureSpaceTest, ConstantCurvatureWithoutTorsionIsTheUnitCircle) {
    AppState.spaceImplicit = true;
    integrate("1", "0", 6.2832L);
    EXPECT_FALSE(AppState.spaceImplicit);

    const int last = SampleStore.spaceCount;
    ASSERT_GT(last, 20);
    expectUnitFrames();
    const Vec3 centre{0, 1, 0};
    for (int i = 0; i <= last; ++i) {
        const SpaceSample& p = spaceSampleAt(i);
        const Extended s = p.t;
        EXPECT_NEAR(p.kappa, 1, 5e-4) << i;
        EXPECT_EQ(p.tau, 0.0f) << i;
        EXPECT_NEAR(p.x, std::sin(s), 2e-4) << i;
        EXPECT_NEAR(p.y, 1 - std::cos(s), 2e-4) << i;
        EXPECT_NEAR(p.z, 0, 1e-6) << i;
        // The normal points to the centre.
        const Vec3 toCentre = centre - position(p);
        EXPECT_NEAR(dot(normal(p), toCentre / norm(toCentre)), 1, 1e-6) << i;
    }
    EXPECT_EQ(spaceSampleAt(last).t, 6.2832f);
    EXPECT_NEAR(norm(position(spaceSampleAt(last))), 0, 1e-3);
    // Finished with widening: the cube 0..2 and the circle's own extent.
    EXPECT_NEAR(AppState.spaceBounds.xMin, -1, 1e-3);
    EXPECT_FLOAT_EQ(AppState.spaceBounds.xMax, 2);
    EXPECT_FLOAT_EQ(AppState.spaceBounds.zMin, 0);
    EXPECT_FLOAT_EQ(AppState.spaceBounds.zMax, 2);
    EXPECT_TRUE(AppState.figureOk);
}

TEST_F(CurvatureSpaceTest, EqualCurvatureAndTorsionWindOneTurnOfALeftHandedHelix) {
    // Cur = Tor = 0.5: radius 1 about the axis through (0, 1, 0) along u = (1, 0, -1)/sqrt 2,
    // advancing s/sqrt 2; one turn is 2 pi sqrt 2 = 8.886 long.
    integrate("0.5", "0.5", 8.886L);
    const int last = SampleStore.spaceCount;
    ASSERT_GT(last, 20);
    expectUnitFrames();
    const Vec3 axisPoint{0, 1, 0};
    const Extended root2 = std::sqrt(2.0L);
    const Vec3 u = Vec3{1, 0, -1} / root2;
    for (int i = 0; i <= last; ++i) {
        const SpaceSample& p = spaceSampleAt(i);
        const Vec3 fromAxis = position(p) - axisPoint;
        const Extended along = dot(fromAxis, u);
        EXPECT_NEAR(along, p.t / root2, 1e-3) << i;
        EXPECT_NEAR(norm(fromAxis - along * u), 1, 1e-3) << i;
        EXPECT_NEAR(p.kappa, 0.5, 5e-4) << i;
        EXPECT_FLOAT_EQ(p.tau, 0.5f) << i;
        // The tangent keeps its angle of 45 degrees to the axis.
        EXPECT_NEAR(dot(tangent(p), u), 1 / root2, 5e-4) << i;
    }
    const SpaceSample& end = spaceSampleAt(last);
    EXPECT_EQ(end.t, 8.886f);
    EXPECT_NEAR(end.x, 4.443, 2e-3);
    EXPECT_NEAR(end.y, 0, 2e-3);
    EXPECT_NEAR(end.z, -4.443, 2e-3);

    // A positive torsion turns the binormal B = T x N toward +N (B' = Tor N): the mirror image
    // of the helix (cos t, sin t, t), whose usual torsion is positive.
    for (int i = 1; i < last; ++i) {
        const SpaceSample &a = spaceSampleAt(i - 1), &p = spaceSampleAt(i),
                          &b = spaceSampleAt(i + 1);
        const Vec3 dB = cross(tangent(b), normal(b)) - cross(tangent(a), normal(a));
        EXPECT_NEAR(dot(dB / (b.t - a.t), normal(p)), 0.5, 0.01) << i;
    }
}

TEST_F(CurvatureSpaceTest, GrowingCurvatureIsFollowed) {
    // The term Cur'/Cur T' keeps |T'| on Cur as the curvature grows to 26; the tangent's
    // length drifts by up to 2 % over the curve, and |T'| with it.
    integrate("1+t^2", "t", 5);
    const int last = SampleStore.spaceCount;
    ASSERT_GT(last, 50);
    expectUnitFrames(0.03);
    for (int i = 0; i <= last; ++i) {
        const SpaceSample& p = spaceSampleAt(i);
        const Extended t = p.t;
        EXPECT_NEAR(p.kappa, 1 + t * t, 0.03 * (1 + t * t)) << i;
        EXPECT_NEAR(p.tau, t, 1e-6) << i;
        // T and N stay nearly perpendicular, though nothing enforces it.
        EXPECT_NEAR(dot(tangent(p), normal(p)), 0, 2e-3) << i;
    }
    EXPECT_EQ(spaceSampleAt(last).t, 5.0f);
}

TEST_F(CurvatureSpaceTest, CurveEndsWhereTheCurvatureVanishes) {
    integrate("1-t", "0", 2);
    const int last = SampleStore.spaceCount;
    // The step into the vanishing curvature ends at its first attempt that meets it, long
    // before twenty attempts of halving could.
    EXPECT_LT(AppState.integrationCounts.attempts, AppState.integrationCounts.steps + 19);
    ASSERT_GT(last, 5);
    EXPECT_LT(spaceSampleAt(last).t, 1.0f);
    EXPECT_GT(spaceSampleAt(last).t, 0.9f);
    for (int i = 0; i <= last; ++i) {
        const SpaceSample& p = spaceSampleAt(i);
        EXPECT_NEAR(p.kappa, 1 - p.t, 1e-3) << i;
        EXPECT_FALSE(std::isnan(p.nx)) << i;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(AppState.figureOk);
}

TEST_F(CurvatureSpaceTest, NoPositiveCurvatureAtTheStartIsError23) {
    // A previous curve in the store, drawn.
    integrate("1", "0", 3);
    const SpaceSample before = spaceSampleAt(0);
    const int previous = SampleStore.spaceCount;
    for (const char* cur : {"0", "-1", "t", "t-1"}) {
        AppState.curveDrawn = true;
        AppState.figureOk = false;
        boxes.clear();
        integrate(cur, "1", 3);
        ASSERT_EQ(boxes.size(), 1u) << cur;
        EXPECT_EQ(lastBoxText(), QString::fromUtf8("No hay una curva de esas características."))
            << cur;
        EXPECT_FALSE(AppState.curveDrawn) << cur;
        // The store was reset and nothing written after: no finishing pass either.
        EXPECT_EQ(SampleStore.spaceCount, 0) << cur;
        EXPECT_EQ(std::memcmp(&spaceSampleAt(0), &before, sizeof before), 0) << cur;
        EXPECT_GT(previous, 0);
        EXPECT_FLOAT_EQ(AppState.spaceBounds.xMin, 1.0e30f) << cur;
        EXPECT_FLOAT_EQ(AppState.spaceBounds.zMax, -1.0e-30f) << cur;
        EXPECT_TRUE(AppState.figureOk) << cur;
    }
}

TEST_F(CurvatureSpaceTest, StepThatNeverMeetsTheToleranceEndsTheCurveSilently) {
    integrate("1000000000000", "0", 1);
    EXPECT_EQ(SampleStore.spaceCount, 0);
    EXPECT_EQ(AppState.integrationCounts.steps, 0);
    EXPECT_EQ(AppState.integrationCounts.attempts, 20);
    EXPECT_EQ(spaceSampleAt(0).kappa, 1e12f);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FLOAT_EQ(AppState.spaceBounds.xMax, 2);
}

TEST_F(CurvatureSpaceTest, LongCurvesStopAtIndex3000) {
    integrate("1", "0.1", 1e5L);
    ASSERT_EQ(SampleStore.spaceCount, 3000);
    expectUnitFrames();
    EXPECT_LT(spaceSampleAt(3000).t, 1e5f);
    // No record past the cap is written: store_cap_test.cpp.
}

TEST_F(CurvatureSpaceTest, AStepOfMoreSamplesThanTheStoreHoldsKeepsItsSpacing) {
    // t1 = 1e8: the first step of 0.01 is accepted and gets floor(0.01 * 1e8 / 200 + 1) = 5001
    // samples, 0.01 / 5001 apart in arc length, of which the store takes 3000.
    integrate("1", "0", 1e8L);
    ASSERT_EQ(SampleStore.spaceCount, 3000);
    EXPECT_EQ(AppState.integrationCounts.steps, 1);
    for (const int i : {1, 1500, 3000})
        EXPECT_FLOAT_EQ(spaceSampleAt(i).t, static_cast<float>(0.01L * i / 5001)) << i;
}

} // namespace
