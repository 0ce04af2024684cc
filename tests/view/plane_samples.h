// Analytic plane curves written straight into the sample store, and small pixel helpers, for
// the plane view and plane construction tests.
#pragma once

#include "common/pixels.h"
#include "platform/convert.h"
#include "platform/surface.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"
#include "view/fit/fit.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace planetest {

constexpr unsigned kWhite = 0xffffff, kBlack = 0x000000, kGrey = 0xc8c8c8;
constexpr unsigned kGreen = 0x00ff00, kRed = 0xff0000, kDarkGreen = 0x008000, kMagenta = 0xff00ff;

// One sample from the position, the first and second derivatives, the arc length and the
// accumulated tangent angle.
inline PlaneSample sampleFrom(Extended t, Extended x, Extended y, Extended dx, Extended dy,
                              Extended ddx, Extended ddy, Extended s, Extended theta) {
    const Extended speed = std::sqrt(dx * dx + dy * dy);
    PlaneSample p{};
    p.t = static_cast<float>(t);
    p.s = static_cast<float>(s);
    p.k = static_cast<float>((dx * ddy - dy * ddx) / (speed * speed * speed));
    p.theta = static_cast<float>(theta);
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    p.tx = static_cast<float>(dx / speed);
    p.ty = static_cast<float>(dy / speed);
    return p;
}

// Samples 0..last of t in [t0, t1], equally spaced, from `make`.
inline void fillStore(int last, Extended t0, Extended t1,
                      const std::function<PlaneSample(Extended)>& make) {
    SampleStore.planeCount = last;
    for (int i = 0; i <= last; ++i)
        planeSampleAt(i) = make(last > 0 ? t0 + (t1 - t0) * i / last : t0);
}

// The circle of radius r about (cx, cy), once round counter-clockwise from angle 0.
inline void fillCircle(int last, Extended r = 1, Extended cx = 0, Extended cy = 0) {
    fillStore(last, 0, 2 * std::numbers::pi_v<Extended>, [=](Extended t) {
        return sampleFrom(t, cx + r * std::cos(t), cy + r * std::sin(t), -r * std::sin(t),
                          r * std::cos(t), -r * std::cos(t), -r * std::sin(t), r * t,
                          t + std::numbers::pi_v<Extended> / 2);
    });
}

// Arc length of the parabola y = x^2 from 0 to t.
inline Extended parabolaArc(Extended t) {
    const Extended w = std::sqrt(1 + 4 * t * t);
    return t * w / 2 + std::asinh(2 * t) / 4;
}

// The parabola x = t, y = t^2 for t in [t0, t1].
inline void fillParabola(int last, Extended t0, Extended t1) {
    fillStore(last, t0, t1, [=](Extended t) {
        return sampleFrom(t, t, t * t, 1, 2 * t, 0, 2, parabolaArc(t) - parabolaArc(t0),
                          std::atan(2 * t));
    });
}

// The finishing pass over the samples in the store, from fresh bounds: the box widened to
// contain the square -1.05..1.05, then the fit.
inline void fitStore() {
    resetPlaneBounds();
    finishPlaneCurve(true);
}

} // namespace planetest
