// The parametric generators: a plane curve x(t), y(t) or a space curve x(t), y(t), z(t) given
// by compiled formulas, sampled with a step that adapts to the curvature, every sample with
// its Frenet data from finite differences of the formulas. No Qt here.
#pragma once

#include "state/compiled.h"
#include "state/basics.h"

// Fills the plane sequence from x(t), y(t) on t0 < t1 (formulas evaluated with t = the
// parameter, y = z = 0). The first sample lies at t0 + h with h = min((t1 - t0)/3000, 0.001);
// each next step is 0.05 / |speed * k|, at most (t1 - t0)/200; the last sample lies at t1 - h
// for the last offset h (step / 5), unless the store filled up at index 3000 first. Six
// evaluations per sample. Sets AppState.planeImplicit false, resets the plane store and ends
// with finishPlaneCurve(true). The formulas are only read.
void sampleParametricPlane(const CompiledFormula& x, const CompiledFormula& y, Extended t0,
                           Extended t1);

// Fills the space sequence from x(t), y(t), z(t) on t0 < t1: offsets h from
// min((t1 - t0)/12000, 0.001), first sample at t0 + 1.5 h, steps 0.07 / |speed * kappa| up to
// (t1 - t0)/200, last sample at t1 - 1.5 h unless the store filled up at index 3000. Twelve
// evaluations per sample (four points). Sets AppState.spaceImplicit false, resets the space
// store and ends with finishSpaceCurve(true). The formulas are only read.
void sampleParametricSpace(const CompiledFormula& x, const CompiledFormula& y,
                           const CompiledFormula& z, Extended t0, Extended t1);
