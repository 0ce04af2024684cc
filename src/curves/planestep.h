// The adaptive third-order Runge-Kutta integrator of the plane Frenet equations
// x' = Tx, y' = Ty, Tx' = -k Ty, Ty' = k Tx, shared by the curve from its curvature k(s) and
// the curve in a curvature field k(x, y): one step, one accepted step with step-size control,
// a point inside the last accepted step, and the sampling loop of a whole curve. The step-size
// control, the weights inside a step and the sampling loop serve the space integrator from
// curvature and torsion too. No Qt here.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "state/compiled.h"
#include "formula/fast.h"
#include "platform/convert.h"
#include "state/basics.h"
#include "state/state.h"
#include "store/store.h"

// Where the curvature comes from: the formula at the arc length (parameter mode, letter t)
// or at the position (field mode, letters x and y).
struct CurvatureSource {
    const CompiledFormula& cur;
    bool field = false;
    // The curvature at arc length s and position (x, y); each mode reads only its own values.
    Extended at(Extended s, Extended x, Extended y) const {
        return field ? evaluateXY(cur, x, y) : evaluateT(cur, s);
    }
};

// The integration state (x, y, Tx, Ty). The tangent is not renormalised while integrating.
using PlaneState = std::array<Extended, 4>;

// The derivatives of the state at the three stages of the last attempted step; the points
// inside an accepted step are computed from them.
struct PlaneStages {
    PlaneState k1{}, k2{}, k3{};
};

// The step-size control: the tolerance on the relative error of a step, the most attempts a
// step may take (the last is never accepted) and the start step of every curve.
constexpr Extended kStepTolerance = 1e-4L;
constexpr int kMaxStepAttempts = 20;
constexpr Extended kStartStep = 0.01L;
// The weight of the difference between a step's third- and second-order results in its error
// estimate: the decimal 0.3333, not 1/3.
constexpr Extended kErrorWeight = 0.3333L;
// Added to the size of the state that divides an error estimate, so that a state near zero
// does not make every step look inexact.
constexpr Extended kNormGuard = 1e-6L;

// The work of the last curve traced is counted in AppState.integrationCounts.

// The factor that turns a step with the error estimate e into the next step to try:
// 0.8 (1e-4/e)^(1/3) as 0.8 exp(ln(1e-4/e)/3) in extended precision, clamped to [0.5, 2]. An
// error of 0 gives 2; an error that is not a number gives 0.5, as a step too large.
inline Extended stepFactor(Extended e) {
    Extended factor = 0.8L * std::exp(std::log(kStepTolerance / e) / 3);
    if (!(factor >= 0.5L)) factor = 0.5L;
    if (factor > 2) factor = 2;
    return factor;
}

// The step-size control of both integrators. `attempt(h)` tries one step of length h from the
// unchanged start state and returns its error estimate, or nothing when the step cannot be
// taken at all (which ends the control at once). After each attempt hUsed := h and h := the
// factor of its error times h. Succeeds, with s advanced by hUsed, when an attempt's error is
// below 1e-4 within the first 19 attempts; the twentieth attempt is never accepted.
template <class Attempt>
bool controlStep(Extended& s, Extended& hUsed, Extended& h, Attempt&& attempt) {
    for (int attempts = 1;; ++attempts) {
        ++AppState.integrationCounts.attempts;
        const std::optional<Extended> e = attempt(h);
        if (!e) return false;
        hUsed = h;
        h = stepFactor(*e) * h;
        if (attempts >= kMaxStepAttempts) return false;
        if (*e < kStepTolerance) {
            s += hUsed;
            return true;
        }
    }
}

// The weights of the three stages at the fraction theta of a step, for the continuous
// extension of the method; at theta = 1 they are 1/6, 1/6 and 2/3, the weights of the step.
struct StageWeights {
    Extended b1, b2, b3;
};
inline StageWeights stageWeights(Extended theta) {
    const Extended t2 = theta * theta;
    return {theta + (2.0L / 3 * theta - 1.5L) * t2, (2.0L / 3 * theta - 0.5L) * t2,
            (2 - 4.0L / 3 * theta) * t2};
}

// The number of samples an accepted step of length hUsed on a curve of length scale
// lengthScale is divided into: floor(hUsed lengthScale / arcPerSample + 1), at least 1,
// saturated to 32 bits. The spacing of the samples follows from it even when the store fills
// before the step's end.
inline int samplesPerStep(Extended hUsed, Extended lengthScale, Extended arcPerSample) {
    const std::int32_t n =
        platform::floorSaturate<std::int32_t>(hUsed * lengthScale / arcPerSample + 1);
    return n < 1 ? 1 : n;
}

// The sampling loop of both integrators, from arc length 0 (sample 0 already written) up to
// t1. `step(s, hUsed, h)` takes one accepted step (false ends the curve); `place(sPrev, hUsed,
// theta, arcStep)` writes the sample at the fraction theta of the step just accepted from
// sPrev, arcStep being the arc length from the previous sample, into index `count` + 1. Each
// step gets floor(hUsed |t1| / arcPerSample + 1) samples evenly spread; a step that passes t1
// has them spread up to t1 only, and ends the curve. The store's last index 3000 ends it too.
template <class Step, class Place>
void traceSteps(Extended t1, Extended arcPerSample, std::int32_t& count, Step&& step,
                Place&& place) {
    const Extended lengthScale = std::fabs(t1);
    Extended s = 0, hUsed = kStartStep, h = kStartStep, remaining = 0;
    AppState.integrationCounts = {};
    do {
        const Extended sPrev = s, remainingBefore = t1 - s;
        if (!step(s, hUsed, h)) return;
        ++AppState.integrationCounts.steps;
        const int n = samplesPerStep(hUsed, lengthScale, arcPerSample);
        remaining = t1 - s;
        Extended dTheta = 1.0L / n;
        if (remaining < 0) dTheta = dTheta * remainingBefore / (remainingBefore - remaining);
        for (int j = 1; j <= n && count < kMaxSampleIndex; ++j) {
            place(sPrev, hUsed, j * dTheta, hUsed * dTheta);
            ++count;
        }
    } while (remaining >= 0 && count < kMaxSampleIndex);
}

// One Runge-Kutta step of length h from arc length s: Y becomes the state after the step and
// `stages` holds the three stages. Returns the error estimate (the difference to the second-order
// result, summed over the four components, relative to |x| + |y| + |Tx| + |Ty| + 1e-6 of the
// new state). Three curvature evaluations.
Extended planeStep(const CurvatureSource& source, PlaneState& Y, Extended s, Extended h,
                   PlaneStages& stages);

// One accepted step: attempts from Y with the proposed step h, each attempt proposing the next
// h as 0.8 (1e-4/e)^(1/3) times its own, the factor clamped to [0.5, 2] (an error of 0 gives
// 2), until an attempt's error is below 1e-4. On success (within the first 19 attempts) Y and
// s advance by the accepted step, whose length is left in hUsed, h holds the step proposed
// next, and `stages` the stages of the accepted step. On failure Y and s are unchanged; hUsed and h
// are those of the last refused attempt.
bool planeAdaptiveStep(const CurvatureSource& source, Extended& s, Extended& hUsed, Extended& h,
                       PlaneState& Y, PlaneStages& stages);

// The position and unit tangent at the fraction theta (0 < theta <= 1) of the accepted step of
// length hUsed that started from Y0, from the continuous extension of the step (theta = 1
// gives the step's own result). The four values are rounded to singles first; the tangent is
// then divided by its length computed from those singles (a zero tangent stays zero).
struct PlanePoint {
    float x = 0, y = 0, tx = 0, ty = 0;
};
PlanePoint planeStepPoint(const PlaneState& Y0, const PlaneStages& stages, Extended hUsed,
                          Extended theta);

// Integrates from Y (sample 0 already written at index 0 with s = 0) up to arc length t1 and
// writes the samples 1.. into the plane store, floor(hUsed |t1| / 100 + 1) per step as in
// traceSteps. Each sample's t and s hold its arc length, k the curvature there (at the stored
// single arc length or position), theta the previous theta plus the arc length from the previous
// sample times that k. Ends silently when a step fails or the store reaches index 3000; does not
// run the finishing pass.
void tracePlaneCurve(const CurvatureSource& source, PlaneState Y, Extended t1);
