// The implicit plane tracer on curves whose traces can be told by hand: the unit circle, a
// line leaving the rectangle, a function with a single zero or none, a curve longer than the
// store, and curves that reach values which are not numbers.
#include "curves/implicit.h"
#include "implicit_fixture.h"
#include "store/store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

class ImplicitPlaneTest : public ImplicitTest {
  protected:
    CompiledFormula f;
    Extended xLower = 0, xUpper = 0, yLower = 0, yUpper = 0;

    void trace(const char* text, Extended x0, Extended x1, Extended y0, Extended y1) {
        f = checked(text, "xy");
        xLower = x0, xUpper = x1, yLower = y0, yUpper = y1;
        traceImplicitPlane(f, x0, x1, y0, y1);
    }
    std::vector<Piece> pieces() const {
        return piecesOf(SampleStore.planeCount, [](int i) { return planeSampleAt(i).t; });
    }
    // The drawing area of the sample counts that an independent computation of the tracing
    // rules gave: 588 x 591 pixels, the main dialog's drawing area in its template font.
    void useFigureArea() { makeSurfaces(588, 591); }
    // The longest segment a step draws: 1.5 times the largest step of 8 pixel sizes.
    Extended longestStep() const {
        return 12 * ((xUpper - xLower) + (yUpper - yLower)) / kPixelSum;
    }
    Extended borderDistance(const PlaneSample& s) const {
        return std::min(std::min(s.x - xLower, xUpper - s.x), std::min(s.y - yLower, yUpper - s.y));
    }
    // |f| at the stored point, and what the rounding of its coordinates to single may add.
    Extended residual(const PlaneSample& s) const { return std::fabs(evaluateXY(f, s.x, s.y)); }
    Extended roundingSlack(const PlaneSample& s) const {
        const Extended h = 1e-6L;
        const Extended fx = (evaluateXY(f, s.x + h, s.y) - evaluateXY(f, s.x - h, s.y)) / (2 * h);
        const Extended fy = (evaluateXY(f, s.x, s.y + h) - evaluateXY(f, s.x, s.y - h)) / (2 * h);
        return (std::fabs(fx) * std::fabs(s.x) + std::fabs(fy) * std::fabs(s.y)) * 0x1p-24L;
    }
    // Every sample lies on the curve within the tracer's tolerance 1e-7 on |f|, except the
    // last sample of a branch that left the rectangle: that one lies 1e-8 inside the border.
    // Every branch starts with pen 0, and no drawn segment is longer than one step. Every
    // sample lies inside the rectangle or on its border.
    void expectSoundPolylines() const {
        ASSERT_GE(SampleStore.planeCount, 2);
        EXPECT_EQ(planeSampleAt(1).t, 0.0f);
        const std::vector<Piece> all = pieces();
        for (const Piece& p : all) {
            // The piece the full store cut short may hold only its seed.
            if (p.last < 3000) {
                EXPECT_GE(p.size(), 2) << p.first;
            }
            for (int i = p.first; i <= p.last; ++i) {
                const PlaneSample& s = planeSampleAt(i);
                ASSERT_TRUE(s.t == 0.0f || s.t == 1.0f) << i;
                if (i > p.first) {
                    const PlaneSample& r = planeSampleAt(i - 1);
                    ASSERT_LE(std::hypot(s.x - r.x, s.y - r.y), 1.1L * longestStep()) << i;
                }
                if (i == p.last && borderDistance(s) < 1e-6L) {
                    // A single resolves about 2^-24 of the coordinate's size.
                    const Extended slack =
                        0x1p-23L * std::max(std::fabs(s.x), std::fabs(s.y)) + roundingSlack(s);
                    EXPECT_NEAR(borderDistance(s), 1e-8L, 1e-8L * 1e-4 + slack) << i;
                } else {
                    ASSERT_LT(residual(s), 1e-7L + roundingSlack(s)) << i;
                    ASSERT_GT(borderDistance(s), 0) << i;
                }
                ASSERT_TRUE(s.x >= toSingle(xLower) && s.x <= toSingle(xUpper) &&
                            s.y >= toSingle(yLower) && s.y <= toSingle(yUpper))
                    << i << " at " << s.x << ", " << s.y;
            }
        }
    }
};

TEST_F(ImplicitPlaneTest, CircleClosesOnItselfInTheFirstBranch) {
    trace("x^2+y^2-1", -2, 2, -2, 2);
    expectSoundPolylines();
    EXPECT_TRUE(AppState.planeImplicit);
    EXPECT_TRUE(AppState.figureOk);
    // Not widened and not taken from the samples: the rectangle.
    EXPECT_EQ(AppState.planeBounds.xMin, -2.0f);
    EXPECT_EQ(AppState.planeBounds.xMax, 2.0f);
    EXPECT_EQ(AppState.planeBounds.yMin, -2.0f);
    EXPECT_EQ(AppState.planeBounds.yMax, 2.0f);

    // The first branch goes all the way round: no gap in its angles wider than two steps,
    // and it stops within a few steps of its start.
    const std::vector<Piece> all = pieces();
    const Piece first = all.front();
    std::vector<Extended> angles;
    for (int i = first.first; i <= first.last; ++i)
        angles.push_back(std::atan2(planeSampleAt(i).y, planeSampleAt(i).x));
    std::sort(angles.begin(), angles.end());
    Extended widest = angles.front() + 2 * M_PI - angles.back();
    for (std::size_t i = 1; i < angles.size(); ++i)
        widest = std::max(widest, angles[i] - angles[i - 1]);
    EXPECT_LT(widest, 2 * longestStep());
    const PlaneSample& a = planeSampleAt(first.first);
    const PlaneSample& b = planeSampleAt(first.last);
    EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 4 * longestStep());
    Extended length = 0;
    for (int i = first.first + 1; i <= first.last; ++i) {
        length += std::hypot(planeSampleAt(i).x - planeSampleAt(i - 1).x,
                             planeSampleAt(i).y - planeSampleAt(i - 1).y);
    }
    EXPECT_LT(length, 2 * M_PI + 4 * longestStep());
    // Later seeds either land in marked cells or start short pieces that stop at the
    // traced circle: none goes round again.
    for (std::size_t k = 1; k < all.size(); ++k)
        EXPECT_LE(all[k].size(), 10) << k;
}

TEST_F(ImplicitPlaneTest, LineLeavingTheRectangleEndsJustInsideTheBorder) {
    // y = x + 0.7 in -1 < x < 0, 0 < y < 1 leaves through x = 0 and through y = 0, where a
    // single resolves 1e-8.
    trace("y-x-0.7", -1, 0, 0, 1);
    expectSoundPolylines();
    bool right = false, bottom = false;
    for (const Piece& p : pieces()) {
        const PlaneSample& s = planeSampleAt(p.last);
        if (std::fabs(s.x + 1e-8L) < 1e-14L) right = true;
        if (std::fabs(s.y - 1e-8L) < 1e-14L) bottom = true;
        // On the chord from the previous point, which lies on the line.
        if (borderDistance(s) < 1e-6L) {
            EXPECT_NEAR(s.y - s.x, 0.7, 1e-7);
        }
    }
    EXPECT_TRUE(right);
    EXPECT_TRUE(bottom);
}

TEST_F(ImplicitPlaneTest, SingleZeroGivesDotsOfTwoSamples) {
    trace("x^2+y^2", -1, 1, -1, 1);
    ASSERT_GE(SampleStore.planeCount, 2);
    ASSERT_EQ(SampleStore.planeCount % 2, 0);
    for (int i = 1; i <= SampleStore.planeCount; i += 2) {
        const PlaneSample& a = planeSampleAt(i);
        const PlaneSample& b = planeSampleAt(i + 1);
        EXPECT_EQ(a.t, 0.0f) << i;
        EXPECT_EQ(b.t, 1.0f) << i;
        EXPECT_EQ(a.x, b.x) << i;
        EXPECT_EQ(a.y, b.y) << i;
        EXPECT_LT(std::hypot(a.x, a.y), 1e-3) << i;
    }
}

TEST_F(ImplicitPlaneTest, NoZeroGivesNoSamplesAndTheRectanglesBounds) {
    // A rectangle wholly at negative x: the maximum of x keeps its start value -1e-30.
    SampleStore.planeCount = 50;
    planeSampleAt(1).t = 7;
    trace("x^2+y^2+1", -3, -1, -2, 2);
    EXPECT_EQ(SampleStore.planeCount, 0);
    EXPECT_EQ(planeSampleAt(1).t, 7.0f);
    EXPECT_EQ(AppState.planeBounds.xMin, -3.0f);
    EXPECT_EQ(AppState.planeBounds.xMax, -1.0e-30f);
    EXPECT_EQ(AppState.planeBounds.yMin, -2.0f);
    EXPECT_EQ(AppState.planeBounds.yMax, 2.0f);
    EXPECT_TRUE(AppState.planeImplicit);
}

TEST_F(ImplicitPlaneTest, CurveLongerThanTheStoreStopsAt3000) {
    // About twenty concentric circles 0.1 apart: more curve than 3000 steps cover.
    planeSampleAt(3001).t = 5;
    trace("sin(30*sqrt(x^2+y^2))", -3, 3, -3, 3);
    EXPECT_EQ(SampleStore.planeCount, 3000);
    EXPECT_EQ(planeSampleAt(3001).t, 5.0f);
    expectSoundPolylines();
}

// The curves of the benchmark: every sample on the curve, every branch from pen 0.
struct BenchCurve {
    const char* text;
    Extended lower, upper; // of both axes
};
void PrintTo(const BenchCurve& c, std::ostream* os) {
    *os << c.text;
}
class ImplicitPlaneCurves : public ImplicitPlaneTest,
                            public ::testing::WithParamInterface<BenchCurve> {};

TEST_P(ImplicitPlaneCurves, EverySampleLiesOnTheCurve) {
    const BenchCurve& c = GetParam();
    trace(c.text, c.lower, c.upper, c.lower, c.upper);
    expectSoundPolylines();
    EXPECT_LT(SampleStore.planeCount, 3000);
}

INSTANTIATE_TEST_SUITE_P(Bench, ImplicitPlaneCurves,
                         ::testing::Values(BenchCurve{"x^2+y^2-1", -2, 2},
                                           BenchCurve{"(x^2+y^2)^2-2*(x^2-y^2)", -2, 2},
                                           BenchCurve{"sin(3*x)*sin(3*y)-0.1", -3, 3}));

TEST_F(ImplicitPlaneTest, ValuesThatAreNotNumbersEndTheTraceCleanly) {
    // cosh below -11356 overflows the extended range: inf - inf is not a number. Everywhere
    // in the first formula; in the second only for x beyond about 0.57, where the line y = x
    // runs into it.
    trace("cosh(-20000-x)-cosh(-20000-y)", -1, 1, -1, 1);
    EXPECT_EQ(SampleStore.planeCount, 0);

    trace("cosh(-20000*x)-cosh(-20000*x)+x-y", -1, 1, -1, 1);
    ASSERT_GE(SampleStore.planeCount, 2);
    for (int i = 1; i <= SampleStore.planeCount; ++i) {
        const PlaneSample& s = planeSampleAt(i);
        ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << i;
        EXPECT_NEAR(s.x, s.y, 1e-6) << i;
    }
}

TEST_F(ImplicitPlaneTest, RectangleThinnerThanThePullBackEndsItsBranchesQuietly) {
    // 0 < y < 1e-30: a point pulled back 1e-8 inside the border lies outside the rectangle,
    // beyond the visit grid. Its branch ends there; nothing is marked out of the grid.
    trace("x-0.5", 0, 1, 0, 1e-30L);
    ASSERT_GE(SampleStore.planeCount, 2);
    for (int i = 1; i <= SampleStore.planeCount; ++i) {
        EXPECT_EQ(planeSampleAt(i).x, 0.5f) << i;
        EXPECT_LE(std::fabs(planeSampleAt(i).y), 1.1e-8f) << i;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImplicitPlaneTest, ScaledCircleFollowsTheWrittenTangentAndNormal) {
    // With f a trillion times the unit circle's, one ulp of the tangent or the normal decides
    // a corrector attempt: the unit tangent and normal are quotients by h and e, not products
    // with their reciprocals.
    useFigureArea();
    trace("1000000000000*(x^2+y^2-1)", -2, 2, -2, 2);
    expectSoundPolylines();
    EXPECT_EQ(SampleStore.planeCount, 206);
}

// Circles and the samples that trace them, as an independent computation of the rules gives.
struct Circle {
    Extended cx, r; // centre (cx, 0) and radius
};
struct LoopCase {
    const char* text;
    Extended lower, upper; // of both axes
    int samples;
    std::vector<Circle> circles;
};
void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.text << " in " << static_cast<double>(c.lower) << ".." << static_cast<double>(c.upper);
}
class ImplicitPlaneLoops : public ImplicitPlaneTest,
                           public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ImplicitPlaneLoops, LoopsCloseOnTheirMarkedStartCell) {
    // A loop drawn in steps shorter than the diagonal of a visit cell reaches its marked start
    // cell without passing another marked cell first: reaching it ends the branch, so no circle
    // is traced round twice and the store keeps room for every other component.
    const LoopCase& c = GetParam();
    useFigureArea();
    trace(c.text, c.lower, c.upper, c.lower, c.upper);
    expectSoundPolylines();
    EXPECT_EQ(SampleStore.planeCount, c.samples);
    // Each circle is drawn all round, and less than twice: the segments on it, together.
    const std::vector<Piece> all = pieces();
    for (const Circle& circle : c.circles) {
        const auto onIt = [&](const PlaneSample& s) {
            return std::fabs(std::hypot(s.x - circle.cx, s.y) - circle.r) < 1e-3L;
        };
        Extended length = 0;
        for (const Piece& p : all) {
            for (int i = p.first + 1; i <= p.last; ++i) {
                const PlaneSample& a = planeSampleAt(i - 1);
                const PlaneSample& b = planeSampleAt(i);
                if (onIt(a) && onIt(b)) length += std::hypot(b.x - a.x, b.y - a.y);
            }
        }
        const Extended round = 2 * M_PI * circle.r;
        EXPECT_GT(length, round - 2 * longestStep()) << static_cast<double>(circle.cx);
        EXPECT_LT(length, 2 * round) << static_cast<double>(circle.cx);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Small, ImplicitPlaneLoops,
    ::testing::Values(
        LoopCase{"x^2+y^2-0.09", -2, 2, 111, {{0, 0.3L}}},
        LoopCase{"x^2+y^2-1", -50, 50, 45, {{0, 1}}},
        LoopCase{"((x-1)^2+y^2-0.09)*((x+1)^2+y^2-0.09)", -2, 2, 178, {{-1, 0.3L}, {1, 0.3L}}},
        LoopCase{"x^2+y^2-1", -2, 2, 191, {{0, 1}}}));

TEST_F(ImplicitPlaneTest, FirstNeighbourPulledBackEndsItsBranch) {
    // A seed near the bottom border whose first neighbour lies below it: pulled back onto the
    // border, the neighbour stays in the seed's cell. Its branch ends there; followed on, the
    // next pull-back would start from the neighbour's border distance before its pull-back and
    // throw the next point about a pixel size outside.
    trace("asin(x**pi)", -4.682L, 6.944L, -1.076L, 0.243L);
    expectSoundPolylines();
}

TEST_F(ImplicitPlaneTest, ThinRectanglesKeepTheirPulledBackNeighboursInside) {
    // x = 0 crosses -1000 < x < 1000 over 1 in y, less than a pixel size: the first neighbour
    // of every seed lies outside and is pulled back onto its chord, where the branch ends.
    // Every sample lies inside; a neighbour pulled back toward y = 0 lies 1e-8 inside it, which
    // a single resolves there.
    int atZero = 0;
    for (const Extended y0 : {0.0L, -1.0L}) {
        trace("x", -1000, 1000, y0, y0 + 1);
        expectSoundPolylines();
        for (const Piece& p : pieces()) {
            EXPECT_EQ(p.size(), 2) << p.first;
            const float y = planeSampleAt(p.last).y;
            if (std::fabs(y) < 1e-6f) {
                EXPECT_NEAR(y, y0 == 0 ? 1e-8 : -1e-8, 1e-12) << p.last;
                ++atZero;
            }
        }
    }
    EXPECT_GT(atZero, 0);
}

TEST_F(ImplicitPlaneTest, ProjectionEvaluatesItsStartPoint) {
    // f = 1 has no zero and no gradient: the setup probe evaluates 11 x 11 x 5 values, and each
    // of the 21 x 21 coarse cells (the probe sees no bending) 9 seed candidates, then its
    // projection f at the start point, even though the candidate search had just evaluated
    // it, and the two differences whose zero gradient fails it.
    trace("1", -1, 1, -1, 1);
    EXPECT_EQ(SampleStore.planeCount, 0);
    EXPECT_EQ(AppState.implicitEvaluations, 11 * 11 * 5 + 21 * 21 * (9 + 1 + 2));
}

} // namespace
