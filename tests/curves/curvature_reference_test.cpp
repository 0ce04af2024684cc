// The curve from its curvature and the space curve from its curvature and torsion against a
// second, plain computation of the same rules: on a seeded set of curves every sample comes out
// byte for byte the same, so the step factor, the update of the state and the points inside a
// step follow the written arithmetic to the last bit.
#include "curvature_reference.h"
#include "curves/curvature.h"
#include "sampler_fixture.h"
#include "store/store.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The bits of a single, so that -0 and 0 differ and a NaN equals itself.
std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

// The first field whose bits differ, or -1.
template <std::size_t n> int firstDifference(const float (&a)[n], const float (&b)[n]) {
    for (std::size_t f = 0; f < n; ++f)
        if (bits(a[f]) != bits(b[f])) return static_cast<int>(f);
    return -1;
}

// A small seeded generator of coefficients, the same sequence on every run.
class Coefficients {
  public:
    explicit Coefficients(std::uint32_t seed) : state_(seed) {}
    // A number in [low, high) with three decimals, as text.
    std::string number(double low, double high) {
        state_ = state_ * 1664525u + 1013904223u;
        const double v = low + (high - low) * (state_ >> 8) / double(1u << 24);
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", v);
        return text;
    }

  private:
    std::uint32_t state_;
};

// Curvatures of a few shapes with seeded coefficients, all positive at t = 0 when `positive`.
std::string curvature(Coefficients& c, int shape, bool positive) {
    const std::string a = c.number(positive ? 0.2 : -2, 3);
    switch (shape % 6) {
    case 0:
        return a + "+" + c.number(0, 2) + "*t";
    case 1:
        return a + "+" + c.number(0, 1) + "*sin(" + c.number(0.5, 4) + "*t)";
    case 2:
        return a + "*exp(-" + c.number(0, 1) + "*t)";
    case 3:
        return a + "/(1+" + c.number(0, 2) + "*t^2)";
    case 4:
        return a + "+" + c.number(0, 0.5) + "*t^2";
    default:
        return a + "+" + c.number(0, 1) + "*cos(t)^2";
    }
}

class CurvatureReferenceTest : public SamplerTest {};

TEST_F(CurvatureReferenceTest, PlaneCurvesMatchTheSecondComputationByteForByte) {
    // A curve whose 2509th sample's tangent the step factor in double precision moves by an
    // ulp, then seeded ones.
    const std::vector<std::pair<std::string, Extended>> named = {{"-1.424+0.191*t^2", 30.207L}};
    Coefficients c(25);
    for (int i = -static_cast<int>(named.size()); i < 60; ++i) {
        std::string text;
        Extended t1;
        if (i < 0) {
            text = named[i + named.size()].first;
            t1 = named[i + named.size()].second;
        } else {
            text = curvature(c, i, false);
            t1 = std::stold(c.number(0.5, 40));
        }
        const CompiledFormula cur = compiled(text);
        integratePlaneCurvature(cur, t1);
        const auto want = reference::planeFromCurvature(cur, t1);
        const std::string name = text + " to " + std::to_string(double(t1));
        if (SampleStore.planeCount + 1 != static_cast<int>(want.size())) {
            ADD_FAILURE() << name << ": " << SampleStore.planeCount + 1 << " samples against "
                          << want.size();
            continue;
        }
        for (int j = 0; j <= SampleStore.planeCount; ++j) {
            const PlaneSample& s = planeSampleAt(j);
            const reference::PlaneRecord& r = want[j];
            const float got[8] = {s.t, s.s, s.k, s.theta, s.x, s.y, s.tx, s.ty};
            const float expected[8] = {r.t, r.s, r.k, r.theta, r.x, r.y, r.tx, r.ty};
            const int f = firstDifference(got, expected);
            if (f >= 0) {
                ADD_FAILURE() << name << ": sample " << j << " field " << f << ": " << got[f]
                              << " against " << expected[f];
                break;
            }
        }
    }
}

TEST_F(CurvatureReferenceTest, SpaceCurvesMatchTheSecondComputationByteForByte) {
    Coefficients c(24);
    for (int i = 0; i < 90; ++i) {
        const std::string curText = curvature(c, i, true);
        const std::string torText = curvature(c, i / 6, false);
        const Extended t1 = std::stold(c.number(0.5, 40));
        const CompiledFormula cur = compiled(curText), tor = compiled(torText);
        integrateCurvatureTorsion(cur, tor, t1);
        const auto want = reference::spaceFromCurvatureTorsion(cur, tor, t1);
        const std::string name = curText + ", " + torText + " to " + std::to_string(double(t1));
        if (SampleStore.spaceCount + 1 != static_cast<int>(want.size())) {
            ADD_FAILURE() << name << ": " << SampleStore.spaceCount + 1 << " samples against "
                          << want.size();
            continue;
        }
        for (int j = 0; j <= SampleStore.spaceCount; ++j) {
            const SpaceSample& s = spaceSampleAt(j);
            const reference::SpaceRecord& r = want[j];
            const float got[13] = {s.t,  s.x,  s.y,  s.z,     s.tx,  s.ty,   s.tz,
                                   s.nx, s.ny, s.nz, s.kappa, s.tau, s.speed};
            const float expected[13] = {r.t,  r.x,  r.y,  r.z,     r.tx,  r.ty,   r.tz,
                                        r.nx, r.ny, r.nz, r.kappa, r.tau, r.speed};
            const int f = firstDifference(got, expected);
            if (f >= 0) {
                ADD_FAILURE() << name << ": sample " << j << " field " << f << ": " << got[f]
                              << " against " << expected[f];
                break;
            }
        }
    }
}

} // namespace
