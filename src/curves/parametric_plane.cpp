// The plane parametric generator.
#include "curves/parametric.h"

#include "formula/fast.h"
#include "state/basics.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"

#include <cmath>

namespace {

// The driver's working values, kept across the samples of one run.
struct PlaneRun {
    const CompiledFormula& x;
    const CompiledFormula& y;
    Extended h = 0;     // difference offset of the next sample
    Extended step = 0;  // the step that led to the current t
    Extended s = 0;     // accumulated arc length
    Extended theta = 0; // accumulated tangent angle
    Extended speed = 0; // |r'| of the sample just computed
};

// A formula of the parameter: t bound to the value, y and z to 0.
inline Extended valueAt(const CompiledFormula& f, Extended t) {
    return evaluateT(f, t);
}

// First and second derivative of one coordinate from its values at t - h, t, t + h: the mean
// of the backward and forward differences, and their difference over h.
struct Derivatives {
    Extended first, second;
};
inline Derivatives differences(Extended before, Extended at, Extended after, Extended h) {
    const Extended forward = (after - at) / h;
    const Extended backward = (at - before) / h;
    return {(backward + forward) / 2, (forward - backward) / h};
}

// Computes the sample at t into `rec` with the run's current h and step, and advances the
// arc length and the tangent angle by the step.
void samplePlaneAt(PlaneRun& run, Extended t, PlaneSample& rec) {
    const Extended h = run.h;
    rec.t = toSingle(t);
    const Extended x0 = valueAt(run.x, t);
    const Extended y0 = valueAt(run.y, t);
    const Extended xBefore = valueAt(run.x, t - h);
    const Extended yBefore = valueAt(run.y, t - h);
    const Extended xAfter = valueAt(run.x, t + h);
    const Extended yAfter = valueAt(run.y, t + h);
    rec.x = toSingle(x0);
    rec.y = toSingle(y0);

    const Derivatives dx = differences(xBefore, x0, xAfter, h);
    const Derivatives dy = differences(yBefore, y0, yAfter, h);
    const Extended q = dx.first * dx.first + dy.first * dy.first;
    const Extended speed = std::sqrt(q);
    run.speed = speed;

    run.s += run.step * speed;
    rec.s = toSingle(run.s);
    if (speed < 1e-7L) {
        rec.k = 0;
        rec.tx = 0;
        rec.ty = 0;
    } else {
        rec.k = toSingle((dx.first * dy.second - dy.first * dx.second) / (speed * q));
        rec.tx = toSingle(dx.first / speed);
        rec.ty = toSingle(dy.first / speed);
    }
    // The angle accumulates the curvature as stored, in single precision.
    run.theta += run.step * speed * static_cast<Extended>(rec.k);
    rec.theta = toSingle(run.theta);
}

} // namespace

void sampleParametricPlane(const CompiledFormula& x, const CompiledFormula& y, Extended t0,
                           Extended t1) {
    AppState.planeImplicit = false;
    resetPlaneStore();

    PlaneRun run{x, y};
    run.h = (t1 - t0) / 3000;
    if (run.h > 0.001L) run.h = 0.001L;
    const Extended hMax = (t1 - t0) / 200;
    Extended t = t0 + run.h;
    run.step = run.h;

    do {
        PlaneSample& rec = planeSampleAt(SampleStore.planeCount);
        samplePlaneAt(run, t, rec);
        // Keep the tangent's turn per step at about 0.05 rad, within hMax.
        const Extended a = std::fabs(run.speed * static_cast<Extended>(rec.k));
        run.step = a < 1e-7L ? hMax : 0.05L / a;
        if (run.step > hMax) run.step = hMax;
        ++SampleStore.planeCount;
        t += run.step;
        run.h = run.step / 5;
    } while (t <= t1 && SampleStore.planeCount <= kMaxSampleIndex);

    if (SampleStore.planeCount > kMaxSampleIndex) {
        SampleStore.planeCount = kMaxSampleIndex;
    } else {
        // The last sample is placed so that its highest evaluation point is t1.
        t = t1 - run.h;
        samplePlaneAt(run, t, planeSampleAt(SampleStore.planeCount));
    }
    finishPlaneCurve(true);
}
