// Analytic space curves written straight into the store, so that the space view and its
// constructions are tested without the formula compiler or the samplers.
#pragma once

#include "common/pixels.h"
#include "platform/surface.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"
#include "view/drawing.h"
#include "view/fit/fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace spacetest {

// The circular helix x = cos t, y = sin t, z = t/4: speed sqrt(17)/4, kappa 16/17, tau 4/17,
// T = (-sin t, cos t, 1/4)/speed, N = (-cos t, -sin t, 0).
inline void fillHelix(int n, double t0 = 0, double t1 = 12.6) {
    const double speed = std::sqrt(17.0) / 4;
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + (t1 - t0) * i / n;
        SpaceSample& s = spaceSampleAt(i);
        s.t = static_cast<float>(t);
        s.kappa = 16.0f / 17.0f;
        s.tau = 4.0f / 17.0f;
        s.speed = static_cast<float>(speed);
        s.x = static_cast<float>(std::cos(t));
        s.y = static_cast<float>(std::sin(t));
        s.z = static_cast<float>(t / 4);
        s.tx = static_cast<float>(-std::sin(t) / speed);
        s.ty = static_cast<float>(std::cos(t) / speed);
        s.tz = static_cast<float>(0.25 / speed);
        s.nx = static_cast<float>(-std::cos(t));
        s.ny = static_cast<float>(-std::sin(t));
        s.nz = 0;
    }
    SampleStore.spaceCount = n;
}

// The unit circle in the plane z = 0.5: kappa 1, tau 0.
inline void fillFlatCircle(int n) {
    for (int i = 0; i <= n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        SpaceSample& s = spaceSampleAt(i);
        s = SpaceSample{};
        s.t = static_cast<float>(t);
        s.kappa = 1;
        s.tau = 0;
        s.speed = 1;
        s.x = static_cast<float>(std::cos(t));
        s.y = static_cast<float>(std::sin(t));
        s.z = 0.5f;
        s.tx = static_cast<float>(-std::sin(t));
        s.ty = static_cast<float>(std::cos(t));
        s.nx = static_cast<float>(-std::cos(t));
        s.ny = static_cast<float>(-std::sin(t));
    }
    SampleStore.spaceCount = n;
}

// The finishing pass over the samples in the store, from fresh bounds: the box widened to
// contain the cube 0..2, then the projection fitted to it; the figure is drawable.
inline void fitToSamples() {
    resetSpaceBounds();
    finishSpaceCurve(true);
}

// A colour of the table as 0xRRGGBB, as drawn in copy mode.
inline std::uint32_t rgbOf(Colour c) {
    return platform::toPixel(ColourTable[c].rgb()) & 0xffffffu;
}
// The colour an XOR pen of colour c shows on white.
inline std::uint32_t xorOnWhite(Colour c) {
    return 0xffffffu ^ rgbOf(c);
}
constexpr std::uint32_t kWhiteRgb = 0xffffffu;

} // namespace spacetest
