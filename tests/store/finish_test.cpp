// The finishing pass: the bounding box of the samples, the widening to the standard square or
// cube, the implicit curves that keep their own box, and the hand-over to the view fit.
#include "common/fixture.h"
#include "store/finish.h"
#include "store/store.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

class FinishTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces(); // the view fit needs AppState.viewRect
    }
    // Writes the plane positions as samples 0..n-1 after a reset, as a generator would.
    static void planeCurve(const std::vector<std::pair<float, float>>& points) {
        resetPlaneStore();
        for (std::size_t i = 0; i < points.size(); ++i) {
            planeSampleAt(static_cast<int>(i)).x = points[i].first;
            planeSampleAt(static_cast<int>(i)).y = points[i].second;
        }
        SampleStore.planeCount = static_cast<int>(points.size()) - 1;
    }
    static void spaceCurve(const std::vector<std::array<float, 3>>& points) {
        resetSpaceStore();
        for (std::size_t i = 0; i < points.size(); ++i) {
            SpaceSample& s = spaceSampleAt(static_cast<int>(i));
            s.x = points[i][0];
            s.y = points[i][1];
            s.z = points[i][2];
        }
        SampleStore.spaceCount = static_cast<int>(points.size()) - 1;
    }
};

// A circle of n samples centred on (cx, cy) with radii rx, ry.
std::vector<std::pair<float, float>> ellipse(float cx, float cy, float rx, float ry, int n) {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / (n - 1);
        out.emplace_back(cx + rx * static_cast<float>(std::cos(a)),
                         cy + ry * static_cast<float>(std::sin(a)));
    }
    return out;
}

TEST_F(FinishTest, PlaneBoxIsWidenedToTheStandardSquare) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> points;
        bool widen;
        PlaneBounds expected; // xMin, yMin, xMax, yMax
    };
    const Case cases[] = {
        {"circle of radius 0.5",
         ellipse(0, 0, 0.5f, 0.5f, 400),
         true,
         {-1.05f, -1.05f, 1.05f, 1.05f}},
        // x from 10 to 12, y from 3 to 4: the origin stays in view.
        {"far from the origin", {{10, 3}, {12, 3.5f}, {11, 4}}, true, {-1.05f, -1.05f, 12, 4}},
        {"wholly negative", {{-5, -2}, {-3, -1}}, true, {-5, -2, 1.05f, 1.05f}},
        {"containing the square", {{-7, 2}, {8, -9}}, true, {-7, -9, 8, 2}},
        {"not widened", {{10, 3}, {12, 3.5f}, {11, 4}}, false, {10, 3, 12, 4}},
        // One sample (count 0) enters the box like any other.
        {"one sample", {{3, -4}}, true, {-1.05f, -4, 3, 1.05f}},
        // The maxima start at -1e-30, so a negative coordinate never lowers them.
        {"one sample, not widened", {{3, -4}}, false, {3, -4, 3, -1.0e-30f}},
    };
    for (const Case& c : cases) {
        planeCurve(c.points);
        AppState.planeImplicit = false;
        finishPlaneCurve(c.widen);
        const PlaneBounds& b = AppState.planeBounds;
        EXPECT_FLOAT_EQ(b.xMin, c.expected.xMin) << c.name;
        EXPECT_FLOAT_EQ(b.yMin, c.expected.yMin) << c.name;
        EXPECT_FLOAT_EQ(b.xMax, c.expected.xMax) << c.name;
        EXPECT_FLOAT_EQ(b.yMax, c.expected.yMax) << c.name;
    }
}

TEST_F(FinishTest, PlaneBoxStopsAtTheCountAndSkipsNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    planeCurve({{2, 3}, {nan, nan}, {4, 5}, {100, -100}});
    SampleStore.planeCount = 2; // the last record is beyond the curve
    finishPlaneCurve(false);
    EXPECT_EQ(AppState.planeBounds.xMin, 2.0f);
    EXPECT_EQ(AppState.planeBounds.xMax, 4.0f);
    EXPECT_EQ(AppState.planeBounds.yMin, 3.0f);
    EXPECT_EQ(AppState.planeBounds.yMax, 5.0f);
}

// A sample with one coordinate that is not finite is a far point: neither of its coordinates
// enters the box, so the finite part of the curve keeps a finite, proportionate view.
TEST_F(FinishTest, FarPointsStayOutOfTheBox) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    planeCurve({{0.5f, 0.25f}, {7, inf}, {-inf, -9}, {nan, -8}, {0.75f, 0.5f}, {inf, inf}});
    AppState.planeImplicit = false;
    finishPlaneCurve(false);
    EXPECT_EQ(AppState.planeBounds.xMin, 0.5f);
    EXPECT_EQ(AppState.planeBounds.xMax, 0.75f);
    EXPECT_EQ(AppState.planeBounds.yMin, 0.25f);
    EXPECT_EQ(AppState.planeBounds.yMax, 0.5f);
    finishPlaneCurve(true);
    EXPECT_TRUE(AppState.figureOk);
    EXPECT_TRUE(std::isfinite(static_cast<double>(AppState.planeScale)));

    spaceCurve({{1, 2, 3}, {4, 5, inf}, {-inf, 0, 0}, {0, nan, -7}, {3, 1, 0.5f}});
    AppState.spaceImplicit = false;
    finishSpaceCurve(false);
    const SpaceBounds& b = AppState.spaceBounds;
    EXPECT_EQ(b.xMin, 1.0f);
    EXPECT_EQ(b.xMax, 3.0f);
    EXPECT_EQ(b.yMin, 1.0f);
    EXPECT_EQ(b.yMax, 2.0f);
    EXPECT_EQ(b.zMin, 0.5f);
    EXPECT_EQ(b.zMax, 3.0f);

    // A curve of far points only keeps the reset box, widened to the standard cube.
    spaceCurve({{inf, 0, 0}, {0, -inf, 0}});
    finishSpaceCurve(true);
    EXPECT_EQ(AppState.spaceBounds.xMin, 0.0f);
    EXPECT_EQ(AppState.spaceBounds.zMax, 2.0f);
}

TEST_F(FinishTest, ImplicitPlaneCurveKeepsTheTracersBox) {
    // A tracer's rectangle wholly at negative x: the merge only raised xMax from its start
    // value, so xMax stays at -1e-30 and the view reaches to x = 0.
    planeCurve({{-40, 50}, {-60, -70}});
    AppState.planeBounds = {-5, 1, -1.0e-30f, 2};
    AppState.planeImplicit = true;
    finishPlaneCurve(false);
    const PlaneBounds& b = AppState.planeBounds;
    EXPECT_EQ(b.xMin, -5.0f);
    EXPECT_EQ(b.yMin, 1.0f);
    EXPECT_EQ(b.xMax, -1.0e-30f);
    EXPECT_EQ(b.yMax, 2.0f);
}

TEST_F(FinishTest, PlaneViewIsFittedToTheWidenedBox) {
    // 1 wide and 0.01 high is disproportionate, but widened it is the square -1.05..1.05.
    planeCurve({{0, 0}, {1, 0.01f}});
    AppState.figureOk = false;
    finishPlaneCurve(true);
    EXPECT_TRUE(AppState.figureOk);
    const Extended centreX = (AppState.viewRect.left + AppState.viewRect.right) / 2.0L;
    EXPECT_NEAR(AppState.planeOffsetX, centreX, 1.0); // the box centre is the origin
    EXPECT_GT(AppState.planeScale, 0);

    // 101 wide and 2.1 high after widening: the fit refuses it.
    planeCurve({{0, 0}, {100, 0}});
    finishPlaneCurve(true);
    EXPECT_FALSE(AppState.figureOk);
}

TEST_F(FinishTest, SpaceBoxIsWidenedToTheStandardCube) {
    struct Case {
        const char* name;
        std::vector<std::array<float, 3>> points;
        bool widen;
        SpaceBounds expected; // xMin, yMin, zMin, xMax, yMax, zMax
    };
    const Case cases[] = {
        {"inside 0.5..1",
         {{0.5f, 0.7f, 1}, {1, 0.5f, 0.5f}, {0.8f, 1, 0.6f}},
         true,
         {0, 0, 0, 2, 2, 2}},
        {"beyond the cube", {{-3, 1, 5}, {4, -2, 1}}, true, {-3, -2, 0, 4, 2, 5}},
        {"not widened", {{0.5f, 0.7f, 1}, {1, 0.5f, 0.5f}}, false, {0.5f, 0.5f, 0.5f, 1, 0.7f, 1}},
        {"one sample", {{-1, 3, 1}}, true, {-1, 0, 0, 2, 3, 2}},
    };
    for (const Case& c : cases) {
        spaceCurve(c.points);
        AppState.spaceImplicit = false;
        AppState.figureOk = false;
        finishSpaceCurve(c.widen);
        const SpaceBounds& b = AppState.spaceBounds;
        EXPECT_FLOAT_EQ(b.xMin, c.expected.xMin) << c.name;
        EXPECT_FLOAT_EQ(b.yMin, c.expected.yMin) << c.name;
        EXPECT_FLOAT_EQ(b.zMin, c.expected.zMin) << c.name;
        EXPECT_FLOAT_EQ(b.xMax, c.expected.xMax) << c.name;
        EXPECT_FLOAT_EQ(b.yMax, c.expected.yMax) << c.name;
        EXPECT_FLOAT_EQ(b.zMax, c.expected.zMax) << c.name;
        EXPECT_TRUE(AppState.figureOk) << c.name; // no proportion test for space curves
    }
}

TEST_F(FinishTest, ImplicitSpaceCurveKeepsTheTracersBox) {
    spaceCurve({{10, 10, 10}, {-10, -10, -10}});
    AppState.spaceBounds = {-1, -2, -3, 0.5f, -1.0e-30f, 0.25f};
    AppState.spaceImplicit = true;
    finishSpaceCurve(false);
    const SpaceBounds& b = AppState.spaceBounds;
    EXPECT_EQ(b.xMin, -1.0f);
    EXPECT_EQ(b.yMin, -2.0f);
    EXPECT_EQ(b.zMin, -3.0f);
    EXPECT_EQ(b.xMax, 0.5f);
    EXPECT_EQ(b.yMax, -1.0e-30f);
    EXPECT_EQ(b.zMax, 0.25f);
    EXPECT_TRUE(AppState.figureOk);
}

TEST_F(FinishTest, PlaneAndSpacePassesTouchOnlyTheirOwnBox) {
    planeCurve({{5, 6}});
    spaceCurve({{7, 8, 9}});
    const PlaneBounds plane = AppState.planeBounds;
    finishSpaceCurve(true);
    EXPECT_EQ(AppState.planeBounds.xMin, plane.xMin);
    EXPECT_EQ(AppState.planeBounds.xMax, plane.xMax);
    const SpaceBounds space = AppState.spaceBounds;
    finishPlaneCurve(true);
    EXPECT_EQ(AppState.spaceBounds.zMax, space.zMax);
    EXPECT_EQ(AppState.spaceBounds.xMin, space.xMin);
}

} // namespace
