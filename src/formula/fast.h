// The generators' fast entries: a formula evaluated at t, at (x, y) or at (x, y, z), with the
// program machinery they inline. Only the generators (and their tests and benchmarks) need
// this header; everything else evaluates through evaluateFormula (formula/formula.h).
#pragma once

#include "formula/formula.h"
#include "formula/program.h"

// The formula at t (kinds of one parameter; every other variable is 0), at (x, y) and at
// (x, y, z). Each returns exactly what evaluateFormula returns for the same values (letters
// t, y, z with y = z = 0; x, y, z with z = 0; x, y, z), without its set-up: a short formula of
// arithmetic, sines and cosines is computed inline, any other by its program.
[[gnu::always_inline]] inline Extended evaluateT(const CompiledFormula& formula, Extended t) {
    return formula::evaluateBound(formula, formula::Binding::T, formula::Values<1>{{t}});
}
[[gnu::always_inline]] inline Extended evaluateXY(const CompiledFormula& formula, Extended x,
                                                  Extended y) {
    return formula::evaluateBound(formula, formula::Binding::XY, formula::Values<2>{{x, y}});
}
[[gnu::always_inline]] inline Extended evaluateXYZ(const CompiledFormula& formula, Extended x,
                                                   Extended y, Extended z) {
    return formula::evaluateBound(formula, formula::Binding::XYZ, formula::Values<3>{{x, y, z}});
}
