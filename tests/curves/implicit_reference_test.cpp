// The implicit tracers against a second, plain computation of the same tracing rules: on
// classical and hostile curves the store holds byte for byte the same samples, and the tracers
// evaluate f (and g) exactly as often as the rules do, which the overflow counters and so
// error 129 rely on.
#include "curves/implicit.h"
#include "implicit_fixture.h"
#include "implicit_reference.h"
#include "store/store.h"

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>

namespace {

// Each case compiles its formulas, runs the tracer, which leaves its samples in SampleStore and
// its evaluation count in AppState, then has the reference trace the same box at the same pixel
// size. The sample counts are compared first, then the samples, then the evaluations. Floats are
// compared as bit patterns because == would accept 0.0 for -0.0 and reject a NaN that both sides
// hold.
std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

class ImplicitReferenceTest : public ImplicitTest {
  protected:
    static int pixelWidth() { return AppState.drawRect.width(); }
    static int pixelHeight() { return AppState.drawRect.height(); }
    // The first sample that differs from the reference's (1-based), or 0.
    template <typename Stored>
    static int firstDifference(const reference::Trace& want, int count, Stored stored) {
        // The store is read from index 1 and the reference vector from 0, so stored(1) meets
        // samples[0]. The count must not exceed the vector's size, which the callers assert
        // beforehand.
        for (int i = 1; i <= count; ++i) {
            const reference::Sample got = stored(i), r = want.samples[i - 1];
            if (bits(got.pen) != bits(r.pen) || bits(got.x) != bits(r.x) ||
                bits(got.y) != bits(r.y) || bits(got.z) != bits(r.z))
                return i;
        }
        return 0;
    }
};

struct PlaneCase {
    const char* f;
    Extended x0, x1, y0, y1;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlaneCase; otherwise a failing case is not shown as its formula and box.
void PrintTo(const PlaneCase& c, std::ostream* os) {
    *os << c.f << " in " << static_cast<double>(c.x0) << ".." << static_cast<double>(c.x1) << " x "
        << static_cast<double>(c.y0) << ".." << static_cast<double>(c.y1);
}
class ImplicitPlaneReference : public ImplicitReferenceTest,
                               public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(ImplicitPlaneReference, SamplesAndEvaluationsMatch) {
    const PlaneCase& c = GetParam();
    // Tracer and reference share one compiled formula, so a difference between them cannot come
    // from compiling the text twice.
    const CompiledFormula f = checked(c.f, "xy");
    traceImplicitPlane(f, c.x0, c.x1, c.y0, c.y1);
    const reference::Plane want(f, c.x0, c.x1, c.y0, c.y1, pixelWidth(), pixelHeight());
    const int count = SampleStore.planeCount;
    // A mismatch must end the test here: with more stored samples than reference ones, the
    // comparison below would read past the vector's end.
    ASSERT_EQ(count, static_cast<int>(want.result.samples.size()));
    EXPECT_EQ(firstDifference(want.result, count,
                              [](int i) {
                                  // A plane sample has no z, so a constant 0 stands in; the
                                  // reference must hold +0 there too, since -0 has other bits.
                                  const PlaneSample& s = planeSampleAt(i);
                                  return reference::Sample{s.t, s.x, s.y, 0};
                              }),
              0);
    // Equal samples do not imply equal work: a value computed twice leaves the curve unchanged but
    // raises this count.
    EXPECT_EQ(AppState.implicitEvaluations, want.result.evaluations);
}

// Scaling the circle by 1e12 keeps its zeros but enlarges every value near them. x^2+y^2 reaches
// zero without changing sign, while 1/(x^2+y^2-1) changes sign without reaching zero. The cosh
// difference becomes inf - inf, not a number, once 20000*|x| passes about 11356, so beyond |x| of
// about 0.57.
INSTANTIATE_TEST_SUITE_P(
    Curves, ImplicitPlaneReference,
    ::testing::Values(
        PlaneCase{"x^2+y^2-1", -2, 2, -2, 2}, PlaneCase{"1000000000000*(x^2+y^2-1)", -2, 2, -2, 2},
        PlaneCase{"x^2+y^2-0.09", -2, 2, -2, 2}, PlaneCase{"x^2+y^2-1", -50, 50, -50, 50},
        PlaneCase{"((x-1)^2+y^2-0.09)*((x+1)^2+y^2-0.09)", -2, 2, -2, 2},
        PlaneCase{"(x^2+y^2)^2-2*(x^2-y^2)", -2, 2, -2, 2},
        PlaneCase{"sin(3*x)*sin(3*y)-0.1", -3, 3, -3, 3}, PlaneCase{"y^2-x^3+x", -2, 2, -2, 2},
        PlaneCase{"x^3+y^3-3*x*y", -3, 3, -3, 3}, PlaneCase{"y-x-0.7", -1, 0, 0, 1},
        PlaneCase{"asin(x**pi)", -4.682L, 6.944L, -1.076L, 0.243L},
        PlaneCase{"x^2+y^2", -1, 1, -1, 1}, PlaneCase{"1", -1, 1, -1, 1},
        PlaneCase{"sin(30*sqrt(x^2+y^2))", -3, 3, -3, 3},
        PlaneCase{"cosh(-20000*x)-cosh(-20000*x)+x-y", -1, 1, -1, 1},
        PlaneCase{"x*y", -1, 1, -1, 1}, PlaneCase{"1/(x^2+y^2-1)", -2, 2, -2, 2},
        PlaneCase{"tan(x*y)", -4, 4, -4, 4}, PlaneCase{"x-0.5", 0, 1, 0, 1e-30L},
        PlaneCase{"x^2-y", 1.5, 4, 1.5, 4}));

struct SpaceCase {
    const char* f;
    const char* g;
    // Indexed in the order x, y, z: {-1, 0, -1} with {0, 1, 0} means x in -1..0, y in 0..1 and z
    // in -1..0.
    Extended lower[3], upper[3];
};
void PrintTo(const SpaceCase& c, std::ostream* os) {
    *os << c.f << " and " << c.g;
}
class ImplicitSpaceReference : public ImplicitReferenceTest,
                               public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(ImplicitSpaceReference, SamplesAndEvaluationsMatch) {
    const SpaceCase& c = GetParam();
    const CompiledFormula f = checked(c.f, "xyz"), g = checked(c.g, "xyz");
    // The tracer takes its bounds as a low and high pair per axis, the reference as two whole
    // corners; mixing the orders would trace different boxes.
    traceImplicitSpace(f, g, c.lower[0], c.upper[0], c.lower[1], c.upper[1], c.lower[2],
                       c.upper[2]);
    const reference::Space want(f, g, c.lower, c.upper, pixelWidth(), pixelHeight());
    const int count = SampleStore.spaceCount;
    ASSERT_EQ(count, static_cast<int>(want.result.samples.size()));
    EXPECT_EQ(firstDifference(want.result, count,
                              [](int i) {
                                  const SpaceSample& s = spaceSampleAt(i);
                                  return reference::Sample{s.t, s.x, s.y, s.z};
                              }),
              0);
    EXPECT_EQ(AppState.implicitEvaluations, want.result.evaluations);
}

// The pair 1 and 1 yields no samples, so the evaluation count alone tests it: 8*8*8*2 +
// 7*7*7*(16*2 + 8) = 14744. The helix fills the store to its cap of 3000, so where the trace is
// cut off is compared as well.
INSTANTIATE_TEST_SUITE_P(
    Curves, ImplicitSpaceReference,
    ::testing::Values(SpaceCase{"x^2+y^2+z^2-1", "z", {-2, -2, -2}, {2, 2, 2}},
                      SpaceCase{"x^2+y^2-1", "x^2+z^2-1", {-2, -2, -2}, {2, 2, 2}},
                      SpaceCase{"x-y+0.7", "z+0.5", {-1, 0, -1}, {0, 1, 0}},
                      SpaceCase{"x^2+y^2+z^2-1", "x-1", {-2, -2, -2}, {2, 2, 2}},
                      SpaceCase{"x-cos(60*z)", "y-sin(60*z)", {-2, -2, -2}, {2, 2, 2}},
                      SpaceCase{"x", "z", {-1000, 0, -1000}, {1000, 1, 1000}},
                      SpaceCase{"x^2+y^2+z^2-4", "x^2+y^2-2*x", {-3, -3, -3}, {3, 3, 3}},
                      SpaceCase{"1", "1", {-1, -1, -1}, {1, 1, 1}},
                      SpaceCase{"x-y", "cosh(-20000*x)-cosh(-20000*x)+z", {-1, -1, -1}, {1, 1, 1}},
                      SpaceCase{"x-0.5", "y-0.5", {0, 0, 0}, {1, 1, 1e-30L}},
                      SpaceCase{"x*y-z", "x^2+y^2-1", {-1.5, -1.5, -1.5}, {1.5, 1.5, 1.5}}));

} // namespace
