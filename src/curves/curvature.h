// The intrinsic generators: a plane curve from its curvature as a function of arc length, a
// plane curve in a curvature field, and a space curve from its curvature and torsion as
// functions of arc length. Each integrates the Frenet equations with an adaptive third-order
// Runge-Kutta method and places the samples inside each step. No Qt here.
#pragma once

#include "state/compiled.h"
#include "state/basics.h"

// Fills the plane sequence with the curve whose signed curvature at arc length t is Cur(t)
// (letter t, y = z = 0), for 0 <= t <= t1, from the origin with the tangent along +x; a
// positive curvature turns to the left. Ends at t1, at index 3000 of the store or at a step
// that cannot meet the tolerance, whichever comes first. Sets AppState.planeImplicit false,
// resets the plane store and ends with finishPlaneCurve(true).
void integratePlaneCurvature(const CompiledFormula& cur, Extended t1);

// Fills the plane sequence with the curve whose signed curvature at every point (x, y) it
// passes is Cur(x, y), from (startX, startY) along the direction (directionX, directionY)
// (any non-zero length; the samples hold it as a single-precision unit vector), for an arc
// length t1. Otherwise as integratePlaneCurvature.
void integrateCurvatureField(const CompiledFormula& cur, Extended startX, Extended startY,
                             Extended directionX, Extended directionY, Extended t1);

// Fills the space sequence with the curve of curvature Cur(t) and torsion Tor(t) (t the arc
// length, 0 <= t <= t1), from the origin with the tangent along +x and the principal normal
// along +y. The frame obeys N' = -Cur T - Tor B with B = T x N, so Cur = Tor = 0.5 winds a
// left-handed helix that advances toward -z. When Cur(0) is not positive, shows error 23,
// clears AppState.curveDrawn, sets AppState.figureOk (the empty figure may be drawn without
// a further message) and leaves the space store just reset (no finishing pass). Ends
// silently where the curvature of a stage drops below 1e-100, at a step that cannot meet the
// tolerance, or at index 3000. Sets AppState.spaceImplicit false and ends with
// finishSpaceCurve(true).
void integrateCurvatureTorsion(const CompiledFormula& cur, const CompiledFormula& tor, Extended t1);
