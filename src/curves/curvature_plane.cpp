// The plane integrator shared by the curve from its curvature and the curve in a curvature
// field, and the generator of the curve from its curvature k(s).
#include "curves/curvature.h"
#include "curves/planestep.h"

#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"

#include <cmath>

// Advances Y, the position and the tangent, by one Runge-Kutta step of length h and returns the
// estimated relative error. Y is overwritten whether or not the error is acceptable, so the caller
// passes a copy; the stages stay behind for planeStepPoint.
Extended planeStep(const CurvatureSource& source, PlaneState& Y, Extended s, Extended h,
                   PlaneStages& stages) {
    const Extended x = Y[0], y = Y[1], tx = Y[2], ty = Y[3];
    PlaneState& k1 = stages.k1;
    PlaneState& k2 = stages.k2;
    PlaneState& k3 = stages.k3;

    const Extended c1 = source.at(s, x, y);
    // The tangent turns toward its left normal (-ty, tx): with tangent (1, 0) and curvature 1 its
    // derivative is (0, 1).
    k1 = {tx, ty, -c1 * ty, c1 * tx};

    const Extended c2 = source.at(s + h, x + h * k1[0], y + h * k1[1]);
    // The stage's tangent comes first, because the two lines after it build the derivative from
    // it.
    k2[0] = tx + h * k1[2];
    k2[1] = ty + h * k1[3];
    k2[2] = -c2 * k2[1];
    k2[3] = c2 * k2[0];

    // The third stage sits at h / 2 and uses the mean of the first two slopes, hence h / 4 times
    // their sum.
    const Extended q = h / 4;
    const Extended c3 = source.at(s + h / 2, x + q * (k1[0] + k2[0]), y + q * (k1[1] + k2[1]));
    k3[0] = tx + q * (k1[2] + k2[2]);
    k3[1] = ty + q * (k1[3] + k2[3]);
    k3[2] = -c3 * k3[1];
    k3[3] = c3 * k3[0];

    Extended error = 0, size = 0;
    for (int j = 0; j < 4; ++j) {
        Y[j] += h * (k1[j] + k2[j] + 4 * k3[j]) / 6;
        // The difference between this third-order result and the second-order one.
        error += std::fabs(kErrorWeight * h * (2 * k3[j] - k1[j] - k2[j]));
        size += std::fabs(Y[j]);
    }
    return error / (size + kNormGuard);
}

// Each attempt starts from a fresh copy of Y, so a refused one leaves no trace, and Y changes only
// on success.
bool planeAdaptiveStep(const CurvatureSource& source, Extended& s, Extended& hUsed, Extended& h,
                       PlaneState& Y, PlaneStages& stages) {
    PlaneState trial;
    const bool ok = controlStep(s, hUsed, h, [&](Extended step) -> std::optional<Extended> {
        trial = Y;
        return planeStep(source, trial, s, step, stages);
    });
    if (ok) Y = trial;
    return ok;
}

PlanePoint planeStepPoint(const PlaneState& Y0, const PlaneStages& stages, Extended hUsed,
                          Extended theta) {
    const StageWeights b = stageWeights(theta);
    float v[4];
    for (int j = 0; j < 4; ++j)
        v[j] = toSingle(Y0[j] +
                        hUsed * (b.b1 * stages.k1[j] + b.b2 * stages.k2[j] + b.b3 * stages.k3[j]));
    PlanePoint p{v[0], v[1], v[2], v[3]};
    // The interpolated tangent is not exactly of length 1, so it is normalised, unless it is zero
    // and cannot be divided.
    const Extended length = norm(Vec2{v[2], v[3]});
    if (length > 0) {
        p.tx = toSingle(v[2] / length);
        p.ty = toSingle(v[3] / length);
    }
    return p;
}

void tracePlaneCurve(const CurvatureSource& source, PlaneState Y, Extended t1) {
    PlaneState Y0;
    PlaneStages stages;
    auto step = [&](Extended& s, Extended& hUsed, Extended& h) {
        // The step overwrites Y, but place interpolates from the state at the step's start.
        Y0 = Y;
        return planeAdaptiveStep(source, s, hUsed, h, Y, stages);
    };
    auto place = [&](Extended sPrev, Extended hUsed, Extended fraction, Extended arcStep) {
        const PlanePoint p = planeStepPoint(Y0, stages, hUsed, fraction);
        // Curvature is taken at the rounded arc and position, so the stored k belongs to the
        // stored point.
        const float arc = toSingle(sPrev + hUsed * fraction);
        const Extended kappa = source.at(arc, p.x, p.y);
        // The angle grows from the angle stored in the sample before, a single.
        const Extended theta = planeSampleAt(SampleStore.planeCount).theta + arcStep * kappa;
        PlaneSample& rec = planeSampleAt(SampleStore.planeCount + 1);
        rec.t = arc;
        rec.s = arc;
        rec.k = toSingle(kappa);
        rec.theta = toSingle(theta);
        rec.x = p.x;
        rec.y = p.y;
        rec.tx = p.tx;
        rec.ty = p.ty;
    };
    traceSteps(t1, 100, SampleStore.planeCount, step, place);
}

void integratePlaneCurvature(const CompiledFormula& cur, Extended t1) {
    AppState.planeImplicit = false;
    resetPlaneStore();
    const CurvatureSource source{cur, false};
    // Sample 0 must be filled before the tracing, since place adds each angle to that of the
    // sample before.
    PlaneSample& first = planeSampleAt(0);
    first = PlaneSample{};
    first.k = toSingle(source.at(0, 0, 0));
    first.tx = 1;
    tracePlaneCurve(source, {0, 0, 1, 0}, t1);
    finishPlaneCurve(true);
}
