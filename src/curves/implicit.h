// The implicit tracers: the zero set of f(x, y) in a rectangle, and the intersection of
// f(x, y, z) = 0 and g(x, y, z) = 0 in a box, followed from seeds on a coarse lattice with a
// parabola predictor and a Newton corrector. Each writes polylines into its store sequence,
// every sample carrying a pen flag in its field t (0 starts a piece, 1 joins the previous
// sample). Each counts its formula evaluations in AppState.implicitEvaluations. No Qt here.
#pragma once

#include "state/compiled.h"
#include "state/basics.h"

// Traces f(x, y) = 0 for xLower < x < xUpper, yLower < y < yUpper (lower < upper on both
// axes). Samples go to indices 1..3000 of the plane store (index 0 is not written; the count
// is 0 when nothing was found); a curve longer than the store stops silently at 3000 with
// what was traced kept. Only t (pen flag), x and y of a sample are written. Every sample but
// the last of a branch that leaves the rectangle has |f| < 1e-7 (before the rounding to
// single); that one lies on the chord, 1e-8 inside the border. Sets AppState.planeImplicit,
// merges the rectangle into the freshly reset plane bounds and ends with
// finishPlaneCurve(false). The visit grid is allocated and released within the call; when it
// cannot be had, error 30 is shown and the program ends.
void traceImplicitPlane(const CompiledFormula& f, Extended xLower, Extended xUpper, Extended yLower,
                        Extended yUpper);

// Traces f = g = 0 in the box [xLower, xUpper] x [yLower, yUpper] x [zLower, zUpper] (lower
// < upper on each axis) into indices 1..3000 of the space store, likewise: t (pen flag),
// x, y and z written; the last Newton step of every sample is shorter than a twentieth of a
// pixel size (the box's size sum over the drawing area's width plus height). Sets
// AppState.spaceImplicit, merges the box into the freshly reset space bounds and ends with
// finishSpaceCurve(false).
void traceImplicitSpace(const CompiledFormula& f, const CompiledFormula& g, Extended xLower,
                        Extended xUpper, Extended yLower, Extended yUpper, Extended zLower,
                        Extended zUpper);
