// The plane curve in a curvature field: a constant field against the curve from the same
// constant curvature, a straight segment from any start and direction, a field that changes
// sign across the y axis, and the direction's length.
#include "curves/curvature.h"
#include "formula/formula.h"
#include "sampler_fixture.h"
#include "store/store.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

class CurvatureFieldTest : public SamplerTest {
  protected:
    static std::vector<PlaneSample> planeSamples() {
        std::vector<PlaneSample> v;
        for (int i = 0; i <= SampleStore.planeCount; ++i)
            v.push_back(planeSampleAt(i));
        return v;
    }
    static bool sameSamples(const std::vector<PlaneSample>& a, const std::vector<PlaneSample>& b) {
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(PlaneSample)) == 0;
    }
};

TEST_F(CurvatureFieldTest, ConstantFieldIsTheCurveOfThatCurvature) {
    // Cur(x,y) = 1 from (0, 0) along (1, 0): the unit circle about (0, 1), sample for sample
    // the curve from Cur(t) = 1.
    const CompiledFormula field = compiled("1"), cur = compiled("1");
    integratePlaneCurvature(cur, 6.2832L);
    const std::vector<PlaneSample> expected = planeSamples();
    AppState.planeImplicit = true;
    integrateCurvatureField(field, 0, 0, 1, 0, 6.2832L);
    EXPECT_FALSE(AppState.planeImplicit);
    ASSERT_GT(SampleStore.planeCount, 20);
    EXPECT_TRUE(sameSamples(planeSamples(), expected));
    for (int i = 0; i <= SampleStore.planeCount; ++i) {
        const PlaneSample& p = planeSampleAt(i);
        ASSERT_NEAR(std::hypot(p.x, p.y - 1), 1, 2e-4) << i;
    }
    EXPECT_NEAR(AppState.planeBounds.yMax, 2, 1e-3);
}

TEST_F(CurvatureFieldTest, ZeroFieldIsASegmentOfLengthT1AlongTheDirection) {
    // From (1, 2) along (3, 4): the first tangent is (0.6, 0.8), the end (1, 2) + 5 (0.6, 0.8).
    const CompiledFormula field = compiled("0");
    integrateCurvatureField(field, 1, 2, 3, 4, 5);

    const int last = SampleStore.planeCount;
    ASSERT_GT(last, 0);
    EXPECT_EQ(planeSampleAt(0).x, 1.0f);
    EXPECT_EQ(planeSampleAt(0).y, 2.0f);
    for (int i = 0; i <= last; ++i) {
        const PlaneSample& p = planeSampleAt(i);
        EXPECT_FLOAT_EQ(p.tx, 0.6f) << i;
        EXPECT_FLOAT_EQ(p.ty, 0.8f) << i;
        EXPECT_NEAR(p.x, 1 + 0.6 * p.s, 1e-5) << i;
        EXPECT_NEAR(p.y, 2 + 0.8 * p.s, 1e-5) << i;
        EXPECT_EQ(p.k, 0.0f) << i;
        EXPECT_EQ(p.theta, 0.0f) << i;
    }
    EXPECT_EQ(planeSampleAt(last).s, 5.0f);
    EXPECT_NEAR(planeSampleAt(last).x, 4, 1e-5);
    EXPECT_NEAR(planeSampleAt(last).y, 6, 1e-5);
    EXPECT_FLOAT_EQ(AppState.planeBounds.xMax, planeSampleAt(last).x);
    EXPECT_FLOAT_EQ(AppState.planeBounds.xMin, -1.05f);
}

TEST_F(CurvatureFieldTest, DirectionLengthDoesNotMatter) {
    const CompiledFormula field = compiled("x*y+1");
    integrateCurvatureField(field, 0.5L, -0.25L, 3, 4, 4);
    const std::vector<PlaneSample> shortDirection = planeSamples();
    integrateCurvatureField(field, 0.5L, -0.25L, 300, 400, 4);
    EXPECT_TRUE(sameSamples(planeSamples(), shortDirection));
    EXPECT_FLOAT_EQ(planeSampleAt(0).tx, 0.6f);
    EXPECT_FLOAT_EQ(planeSampleAt(0).ty, 0.8f);
}

TEST_F(CurvatureFieldTest, CurvatureIsTakenAtEachSamplesPosition) {
    // Cur(x,y) = x from (1, 0) along (0, 1): the curve turns left while x > 0 and right where
    // x < 0; every sample's k is the field at its stored position.
    const CompiledFormula field = compiled("x");
    integrateCurvatureField(field, 1, 0, 0, 1, 12);
    const int last = SampleStore.planeCount;
    ASSERT_GT(last, 20);
    bool crossed = false;
    for (int i = 0; i <= last; ++i) {
        const PlaneSample& p = planeSampleAt(i);
        ASSERT_EQ(p.k, p.x) << i;
        crossed = crossed || p.x < -0.1f;
        if (i == 0) continue;
        const PlaneSample& q = planeSampleAt(i - 1);
        const float turn = q.tx * p.ty - q.ty * p.tx; // sine of the tangent's turn
        if (q.x > 0.05f && p.x > 0.05f) {
            EXPECT_GT(turn, 0) << i;
        }
        if (q.x < -0.05f && p.x < -0.05f) {
            EXPECT_LT(turn, 0) << i;
        }
        EXPECT_NEAR(p.theta - q.theta, (p.s - q.s) * p.k, 1e-5) << i;
    }
    EXPECT_TRUE(crossed);
}

TEST_F(CurvatureFieldTest, ZeroDirectionRunsAlongX) {
    const CompiledFormula field = compiled("0");
    integrateCurvatureField(field, 0, 0, 0, 0, 2);
    EXPECT_EQ(planeSampleAt(SampleStore.planeCount).x, 2.0f);
    EXPECT_EQ(planeSampleAt(SampleStore.planeCount).y, 0.0f);
}

} // namespace
