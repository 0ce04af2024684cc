// The implicit space tracer on intersections whose traces can be told by hand: a sphere and a
// plane meeting in a circle, two planes meeting in a line that leaves the box, surfaces that
// touch at a point or do not meet, and a helix longer than the store.
#include "curves/implicit.h"
#include "implicit_fixture.h"
#include "store/store.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace {

class ImplicitSpaceTest : public ImplicitTest {
  protected:
    CompiledFormula f, g;
    Vec3 lower, upper;

    void trace(const char* fText, const char* gText, Vec3 low, Vec3 high) {
        f = checked(fText, "xyz");
        g = checked(gText, "xyz");
        lower = low, upper = high;
        traceImplicitSpace(f, g, low.x, high.x, low.y, high.y, low.z, high.z);
    }
    void traceInCube(const char* fText, const char* gText, Extended a, Extended b) {
        trace(fText, gText, {a, a, a}, {b, b, b});
    }
    std::vector<Piece> pieces() const {
        return piecesOf(SampleStore.spaceCount, [](int i) { return spaceSampleAt(i).t; });
    }
    Extended pixelSize() const {
        const Vec3 size = upper - lower;
        return (size.x + size.y + size.z) / kPixelSum;
    }
    static Vec3 positionOf(int i) {
        const SpaceSample& s = spaceSampleAt(i);
        return {s.x, s.y, s.z};
    }
    Extended borderDistance(const Vec3& p) const {
        return std::min({p.x - lower.x, upper.x - p.x, p.y - lower.y, upper.y - p.y, p.z - lower.z,
                         upper.z - p.z});
    }
    // |h| at p, and what the rounding of p's coordinates to single may add to it.
    static Extended residual(const CompiledFormula& h, const Vec3& p) {
        return std::fabs(evaluateXYZ(h, p.x, p.y, p.z));
    }
    static Extended roundingSlack(const CompiledFormula& h, const Vec3& p) {
        const Extended d = 1e-6L;
        const Extended hx = evaluateXYZ(h, p.x + d, p.y, p.z) - evaluateXYZ(h, p.x - d, p.y, p.z);
        const Extended hy = evaluateXYZ(h, p.x, p.y + d, p.z) - evaluateXYZ(h, p.x, p.y - d, p.z);
        const Extended hz = evaluateXYZ(h, p.x, p.y, p.z + d) - evaluateXYZ(h, p.x, p.y, p.z - d);
        return (std::fabs(hx * p.x) + std::fabs(hy * p.y) + std::fabs(hz * p.z)) / (2 * d) *
               0x1p-24L;
    }
    // True when the stored sample lies in the box or on its border, as singles.
    bool insideOrOnBorder(const SpaceSample& s) const {
        return s.x >= toSingle(lower.x) && s.x <= toSingle(upper.x) && s.y >= toSingle(lower.y) &&
               s.y <= toSingle(upper.y) && s.z >= toSingle(lower.z) && s.z <= toSingle(upper.z);
    }
    // Every branch starts with pen 0; every sample lies in the box or on its border; no drawn
    // segment is longer than one straight step of 28.5
    // pixel sizes; every sample but the last of a branch that left the box satisfies
    // `onCurve`, and that one lies 1e-8 inside the box.
    template <typename OnCurve> void expectSoundPolylines(OnCurve onCurve) const {
        ASSERT_GE(SampleStore.spaceCount, 2);
        EXPECT_EQ(spaceSampleAt(1).t, 0.0f);
        for (const Piece& piece : pieces()) {
            EXPECT_GE(piece.size(), 2) << piece.first;
            for (int i = piece.first; i <= piece.last; ++i) {
                const Vec3 p = positionOf(i);
                ASSERT_TRUE(spaceSampleAt(i).t == 0.0f || spaceSampleAt(i).t == 1.0f) << i;
                if (i > piece.first) {
                    ASSERT_LE(norm(p - positionOf(i - 1)), 1.1L * 28.5L * pixelSize()) << i;
                }
                const Extended bd = borderDistance(p);
                if (i == piece.last && bd < 1e-6L) {
                    const Extended slack =
                        0x1p-23L * std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
                    EXPECT_NEAR(bd, 1e-8L, 1e-12L + slack) << i;
                } else {
                    ASSERT_GT(bd, 0) << i;
                    ASSERT_TRUE(onCurve(p)) << i << " at " << p.x << ", " << p.y << ", " << p.z;
                }
                ASSERT_TRUE(insideOrOnBorder(spaceSampleAt(i)))
                    << i << " at " << p.x << ", " << p.y << ", " << p.z;
            }
        }
    }
    // |f| and |g| below 1e-6, the tracer's tolerance on the values, and the rounding.
    void expectSamplesOnTheCurve() const {
        expectSoundPolylines([this](const Vec3& p) {
            return residual(f, p) < 1e-6L + roundingSlack(f, p) &&
                   residual(g, p) < 1e-6L + roundingSlack(g, p);
        });
    }
};

TEST_F(ImplicitSpaceTest, SphereAndPlaneGiveTheCircleInTheFirstBranch) {
    traceInCube("x^2+y^2+z^2-1", "z", -2, 2);
    expectSamplesOnTheCurve();
    EXPECT_TRUE(AppState.spaceImplicit);
    EXPECT_TRUE(AppState.figureOk);
    const SpaceBounds& b = AppState.spaceBounds;
    EXPECT_EQ(b.xMin, -2.0f);
    EXPECT_EQ(b.yMin, -2.0f);
    EXPECT_EQ(b.zMin, -2.0f);
    EXPECT_EQ(b.xMax, 2.0f);
    EXPECT_EQ(b.yMax, 2.0f);
    EXPECT_EQ(b.zMax, 2.0f);

    // The first branch goes all the way round and stops at the first step whose cell path
    // meets a marked cell: within two steps of its start, after at most one turn and a bit.
    const std::vector<Piece> all = pieces();
    const Piece first = all.front();
    const Extended step = 28.5L * pixelSize();
    std::vector<Extended> angles;
    Extended length = 0;
    for (int i = first.first; i <= first.last; ++i) {
        angles.push_back(std::atan2(spaceSampleAt(i).y, spaceSampleAt(i).x));
        if (i > first.first) length += norm(positionOf(i) - positionOf(i - 1));
    }
    std::sort(angles.begin(), angles.end());
    Extended widest = angles.front() + 2 * M_PI - angles.back();
    for (std::size_t i = 1; i < angles.size(); ++i)
        widest = std::max(widest, angles[i] - angles[i - 1]);
    EXPECT_LT(widest, 2 * step);
    EXPECT_LT(norm(positionOf(first.last) - positionOf(first.first)), 2 * step);
    EXPECT_LT(length, 2 * M_PI + 2 * step);
    for (std::size_t k = 1; k < all.size(); ++k)
        EXPECT_LE(all[k].size(), 6) << k;
}

TEST_F(ImplicitSpaceTest, LineLeavingTheBoxEndsJustInsideIt) {
    // x = y - 0.7 at z = -0.5 in the box [-1, 0] x [0, 1] x [-1, 0] leaves through x = 0 and
    // through y = 0, where a single resolves 1e-8.
    trace("x-y+0.7", "z+0.5", {-1, 0, -1}, {0, 1, 0});
    expectSamplesOnTheCurve();
    bool right = false, bottom = false;
    for (const Piece& piece : pieces()) {
        const Vec3 p = positionOf(piece.last);
        if (std::fabs(p.x + 1e-8L) < 1e-14L) right = true;
        if (std::fabs(p.y - 1e-8L) < 1e-14L) bottom = true;
        if (borderDistance(p) < 1e-6L) {
            EXPECT_NEAR(p.y - p.x, 0.7, 1e-7); // on the chord, which lies on the line
            EXPECT_NEAR(p.z, -0.5, 1e-7);
        }
    }
    EXPECT_TRUE(right);
    EXPECT_TRUE(bottom);
}

TEST_F(ImplicitSpaceTest, SurfacesTouchingAtAPointGiveDots) {
    // The unit sphere and its tangent plane x = 1.
    traceInCube("x^2+y^2+z^2-1", "x-1", -2, 2);
    ASSERT_GE(SampleStore.spaceCount, 2);
    ASSERT_EQ(SampleStore.spaceCount % 2, 0);
    for (int i = 1; i <= SampleStore.spaceCount; i += 2) {
        EXPECT_EQ(spaceSampleAt(i).t, 0.0f) << i;
        EXPECT_EQ(spaceSampleAt(i + 1).t, 1.0f) << i;
        EXPECT_EQ(norm(positionOf(i) - positionOf(i + 1)), 0) << i;
        EXPECT_LT(norm(positionOf(i) - Vec3{1, 0, 0}), 1e-3) << i;
    }
}

TEST_F(ImplicitSpaceTest, SurfacesThatDoNotMeetGiveNoSamplesAndTheBoxsBounds) {
    // A box wholly at negative x: the maximum of x keeps its start value -1e-30.
    SampleStore.spaceCount = 40;
    trace("x^2+y^2+z^2-1", "z-5", {-3, -2, -1}, {-1, 2, 3});
    EXPECT_EQ(SampleStore.spaceCount, 0);
    const SpaceBounds& b = AppState.spaceBounds;
    EXPECT_EQ(b.xMin, -3.0f);
    EXPECT_EQ(b.xMax, -1.0e-30f);
    EXPECT_EQ(b.yMin, -2.0f);
    EXPECT_EQ(b.yMax, 2.0f);
    EXPECT_EQ(b.zMin, -1.0f);
    EXPECT_EQ(b.zMax, 3.0f);
    EXPECT_TRUE(AppState.spaceImplicit);
}

TEST_F(ImplicitSpaceTest, CurveLongerThanTheStoreStopsAt3000) {
    // A helix of radius 1 and 19 turns in the box: about 120 long, in steps of at most 0.3.
    spaceSampleAt(3001).t = 5;
    traceInCube("x-cos(60*z)", "y-sin(60*z)", -2, 2);
    EXPECT_EQ(SampleStore.spaceCount, 3000);
    EXPECT_EQ(spaceSampleAt(3001).t, 5.0f);
    // The surfaces bend sharply, so the values are checked as distances: the last Newton
    // step is shorter than a twentieth of a pixel size.
    const Extended eps = pixelSize() / 20;
    expectSoundPolylines([&](const Vec3& p) {
        const Extended r = std::hypot(p.x, p.y);
        const Extended along = std::atan2(p.y, p.x) - 60 * p.z;
        return std::fabs(r - 1) < eps &&
               std::fabs(std::remainder(along, 2 * M_PI)) < 60 * eps + 1e-5L;
    });
}

struct BenchPair {
    const char* f;
    const char* g;
};
void PrintTo(const BenchPair& c, std::ostream* os) {
    *os << c.f << " and " << c.g;
}
class ImplicitSpaceCurves : public ImplicitSpaceTest,
                            public ::testing::WithParamInterface<BenchPair> {};

TEST_P(ImplicitSpaceCurves, EverySampleLiesOnTheCurve) {
    traceInCube(GetParam().f, GetParam().g, -2, 2);
    expectSamplesOnTheCurve();
    EXPECT_LT(SampleStore.spaceCount, 3000);
}

INSTANTIATE_TEST_SUITE_P(Bench, ImplicitSpaceCurves,
                         ::testing::Values(BenchPair{"x^2+y^2+z^2-1", "z"},
                                           BenchPair{"x^2+y^2-1", "x^2+z^2-1"}));

TEST_F(ImplicitSpaceTest, ValuesThatAreNotNumbersEndTheTraceCleanly) {
    // cosh below -11356 overflows the extended range, and inf - inf is not a number: in f
    // everywhere; in g beyond x of about 0.57, where the line x = y, z = 0 runs into it.
    traceInCube("cosh(-20000-x)-cosh(-20000-y)", "z", -1, 1);
    EXPECT_EQ(SampleStore.spaceCount, 0);

    traceInCube("x-y", "cosh(-20000*x)-cosh(-20000*x)+z", -1, 1);
    ASSERT_GE(SampleStore.spaceCount, 2);
    for (int i = 1; i <= SampleStore.spaceCount; ++i) {
        const Vec3 p = positionOf(i);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        EXPECT_NEAR(p.x, p.y, 1e-6) << i;
        EXPECT_NEAR(p.z, 0, 1e-6) << i;
    }
}

TEST_F(ImplicitSpaceTest, BoxThinnerThanThePullBackEndsItsBranchesQuietly) {
    // The line x = y = 0.5 crosses 0 < z < 1e-30: a point pulled back 1e-8 inside the box lies
    // outside it, beyond the visit grid. Its branch ends there.
    trace("x-0.5", "y-0.5", {0, 0, 0}, {1, 1, 1e-30L});
    ASSERT_GE(SampleStore.spaceCount, 2);
    for (int i = 1; i <= SampleStore.spaceCount; ++i) {
        EXPECT_NEAR(spaceSampleAt(i).x, 0.5f, 1e-7) << i;
        EXPECT_NEAR(spaceSampleAt(i).y, 0.5f, 1e-7) << i;
        EXPECT_LE(std::fabs(spaceSampleAt(i).z), 1.1e-8f) << i;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImplicitSpaceTest, ThinBoxesKeepTheirPulledBackNeighboursInside) {
    // The line x = z = 0 crosses a box that is 1 deep in y and 2000 wide: the first neighbour of
    // every seed lies outside and is pulled back onto its chord, where its branch ends. Were
    // the branch followed on, the next pull-back would start from the neighbour's border
    // distance before its pull-back and throw the next point to y = 3.5 or so. A neighbour
    // pulled back toward y = 0 lies 1e-8 inside it, which a single resolves there.
    int atZero = 0;
    for (const Extended y0 : {0.0L, -1.0L}) {
        trace("x", "z", {-1000, y0, -1000}, {1000, y0 + 1, 1000});
        expectSamplesOnTheCurve();
        for (const Piece& piece : pieces()) {
            EXPECT_EQ(piece.size(), 2) << piece.first;
            const float y = spaceSampleAt(piece.last).y;
            if (std::fabs(y) < 1e-6f) {
                EXPECT_NEAR(y, y0 == 0 ? 1e-8 : -1e-8, 1e-12) << piece.last;
                ++atZero;
            }
        }
    }
    EXPECT_GT(atZero, 0);
}

TEST_F(ImplicitSpaceTest, ProjectionEvaluatesBothFunctionsAndGradientsAtItsStart) {
    // f = g = 1 meet nowhere and have no gradients: the setup probe evaluates both at 8 x 8 x 8
    // points, and each of the 7 x 7 x 7 coarse cells (the probe sees no bending) scores its 16
    // candidates with both functions, then its projection evaluates f, g and their gradients at
    // the start point (8 values, the two the score had just found included) before the
    // vanishing determinant fails it.
    traceInCube("1", "1", -1, 1);
    EXPECT_EQ(SampleStore.spaceCount, 0);
    EXPECT_EQ(AppState.implicitEvaluations, 8 * 8 * 8 * 2 + 7 * 7 * 7 * (16 * 2 + 8));
}

} // namespace
