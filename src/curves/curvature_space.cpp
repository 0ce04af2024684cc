// The space curve from its curvature and torsion as functions of arc length: the position r,
// the tangent T and its derivative T' = Cur N integrated with the plane curve's third-order
// Runge-Kutta scheme and step-size control.
#include "curves/curvature.h"
#include "curves/planestep.h"

#include "formula/fast.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"

#include <cmath>
#include <optional>

namespace {

// Below this curvature the frame has no normal: the curve ends there.
constexpr Extended kSmallestCurvature = 1e-100L;

struct CurvatureTorsion {
    const CompiledFormula& cur;
    const CompiledFormula& tor;
};

// The integration state: position, tangent and the tangent's arc-length derivative.
struct SpaceState {
    Vec3 r, T, Tp;
};
// One stage: the derivatives of the three parts of the state, (T, T', T'').
struct SpaceStage {
    Vec3 dr, dT, dTp;
};
struct SpaceStages {
    SpaceStage k1, k2, k3;
};

// T'' at arc length s from T and T', for the frame N' = -Cur T - Tor B:
// T'' = -Cur^2 T + (Cur'/Cur) T' - Tor T x T', with Cur'/Cur a forward difference over delta.
// Fails where the curvature is below 1e-100 (or is not a number).
bool frameDerivative(const CurvatureTorsion& f, Extended s, Extended delta, const Vec3& T,
                     const Vec3& Tp, Vec3& Tpp) {
    const Extended kappa = evaluateT(f.cur, s);
    if (!(kappa >= kSmallestCurvature)) return false;
    const Extended q = (evaluateT(f.cur, s + delta) - kappa) / (delta * kappa);
    const Extended tau = evaluateT(f.tor, s);
    Tpp = (-kappa * kappa) * T + q * Tp - tau * cross(T, Tp);
    return true;
}

// One step of length h from arc length s; Y becomes the state after it and `stages` its stages.
// Returns the error estimate of the position (relative to |x| + |y| + |z| + 1e-6 of the new
// position), or nothing when a stage has no curvature (Y is then partly advanced or not at all).
std::optional<Extended> spaceStep(const CurvatureTorsion& f, SpaceState& Y, Extended s, Extended h,
                                  SpaceStages& stages) {
    const Extended delta = h / 1000;
    SpaceStage& k1 = stages.k1;
    SpaceStage& k2 = stages.k2;
    SpaceStage& k3 = stages.k3;
    k1.dr = Y.T;
    k1.dT = Y.Tp;
    if (!frameDerivative(f, s, delta, k1.dr, k1.dT, k1.dTp)) return std::nullopt;
    k2.dr = Y.T + h * Y.Tp;
    k2.dT = Y.Tp + h * k1.dTp;
    if (!frameDerivative(f, s + h, delta, k2.dr, k2.dT, k2.dTp)) return std::nullopt;
    const Extended q = h / 4;
    k3.dr = Y.T + q * (Y.Tp + k2.dT);
    k3.dT = Y.Tp + q * (k1.dTp + k2.dTp);
    if (!frameDerivative(f, s + h / 2, delta, k3.dr, k3.dT, k3.dTp)) return std::nullopt;

    auto advance = [h](Vec3& v, const Vec3& a, const Vec3& b, const Vec3& c) {
        v = v + (h * (a + b + 4 * c)) / 6;
    };
    advance(Y.r, k1.dr, k2.dr, k3.dr);
    advance(Y.T, k1.dT, k2.dT, k3.dT);
    advance(Y.Tp, k1.dTp, k2.dTp, k3.dTp);

    const Vec3 e = (kErrorWeight * h) * (2 * k3.dr - k1.dr - k2.dr);
    const Extended error = std::fabs(e.x) + std::fabs(e.y) + std::fabs(e.z);
    return error / (std::fabs(Y.r.x) + std::fabs(Y.r.y) + std::fabs(Y.r.z) + kNormGuard);
}

// One accepted step with the step-size control of the plane integrator; a step whose stage has
// no curvature ends it at once.
bool spaceAdaptiveStep(const CurvatureTorsion& f, Extended& s, Extended& hUsed, Extended& h,
                       SpaceState& Y, SpaceStages& stages) {
    SpaceState trial;
    const bool ok = controlStep(s, hUsed, h, [&](Extended step) {
        trial = Y;
        return spaceStep(f, trial, s, step, stages);
    });
    if (ok) Y = trial;
    return ok;
}

// A vector's length from its single components, and the vector divided by it as singles; a
// zero vector stays zero.
Extended unitSingles(const Vec3f& v, float& x, float& y, float& z) {
    const Extended length = norm(toExtended(v));
    const Vec3f u = length > 0 ? toSingle(toExtended(v) / length) : Vec3f{};
    x = u.x;
    y = u.y;
    z = u.z;
    return length;
}

// The sample at the fraction theta of the accepted step of length hUsed that started at arc
// length sPrev from Y0: position, tangent P and its derivative Q from the continuous extension
// (as singles); speed |P|, kappa |Q|, T = P/|P|, N = Q/|Q|, tau = Tor at the arc length.
void spaceStepPoint(const CurvatureTorsion& f, const SpaceState& Y0, const SpaceStages& stages,
                    Extended hUsed, Extended theta, Extended sPrev, SpaceSample& rec) {
    const StageWeights b = stageWeights(theta);
    auto at = [&](const Vec3& start, Vec3 SpaceStage::*part) {
        return toSingle(start + hUsed * (b.b1 * (stages.k1.*part) + b.b2 * (stages.k2.*part) +
                                         b.b3 * (stages.k3.*part)));
    };
    const Vec3f r = at(Y0.r, &SpaceStage::dr);
    const Vec3f P = at(Y0.T, &SpaceStage::dT);
    const Vec3f Q = at(Y0.Tp, &SpaceStage::dTp);
    const Extended t = sPrev + hUsed * theta;
    rec.t = toSingle(t);
    rec.x = r.x;
    rec.y = r.y;
    rec.z = r.z;
    rec.speed = toSingle(unitSingles(P, rec.tx, rec.ty, rec.tz));
    rec.kappa = toSingle(unitSingles(Q, rec.nx, rec.ny, rec.nz));
    rec.tau = toSingle(evaluateT(f.tor, t));
}

} // namespace

void integrateCurvatureTorsion(const CompiledFormula& cur, const CompiledFormula& tor,
                               Extended t1) {
    AppState.spaceImplicit = false;
    resetSpaceStore();
    const CurvatureTorsion f{cur, tor};
    const Extended kappa0 = evaluateT(cur, 0);
    if (!(kappa0 > 0)) {
        showError(kNoSuchCurve);
        AppState.curveDrawn = false;
        // The empty figure is drawable: the view that follows must not add a second message
        // (error 128) for a flag a refused plane figure, or the start of the program, left.
        AppState.figureOk = true;
        return;
    }

    SpaceState Y{{0, 0, 0}, {1, 0, 0}, {0, kappa0, 0}};
    SpaceSample& first = spaceSampleAt(0);
    first = SpaceSample{};
    first.kappa = toSingle(kappa0);
    first.tau = toSingle(evaluateT(tor, 0));
    first.speed = 1;
    first.tx = 1;
    first.ny = 1;

    SpaceState Y0;
    SpaceStages stages;
    auto step = [&](Extended& s, Extended& hUsed, Extended& h) {
        Y0 = Y;
        return spaceAdaptiveStep(f, s, hUsed, h, Y, stages);
    };
    auto place = [&](Extended sPrev, Extended hUsed, Extended fraction, Extended) {
        spaceStepPoint(f, Y0, stages, hUsed, fraction, sPrev,
                       spaceSampleAt(SampleStore.spaceCount + 1));
    };
    traceSteps(t1, 200, SampleStore.spaceCount, step, place);
    finishSpaceCurve(true);
}
