// The formula language: compiling a typed text into a CompiledFormula, evaluating it, reading
// numbers from text fields and checking the variables a formula uses. No Qt here.
#pragma once

#include <string>
#include <string_view>

#include "formula/compiled.h"
#include "formula/program.h"
#include "state/basics.h"

struct CompileResult {
    int code = 0;        // 0 on success, else the error code shown through showError
    std::string message; // the compiler's message of the failed check; empty on success
};

struct NumberResult {
    Extended value = 0;
    bool ok = false;
};

// Fills the keyword, message and character-class tables; called once at start-up.
void initCompilerTables();

// Compiles `text` (Windows-1252, at most 255 characters) into `formula`. Shows the error box
// for a non-zero code before returning; on failure `formula` holds no tree.
CompileResult compileFormula(std::string_view text, CompiledFormula& formula);

// Evaluates the formula with the variables l1, l2, l3 set to v1, v2, v3 (a letter of 0 sets
// nothing). Never fails: guarded functions give substitute values, a formula without a tree
// gives 0, overflows are counted in AppState.overflowCount.
Extended evaluateFormula(const CompiledFormula& formula, Extended v1, Extended v2, Extended v3,
                         char l1, char l2, char l3);

// The generators' entries: the formula at t (kinds of one parameter; every other variable is
// 0), at (x, y) and at (x, y, z). Each returns exactly what evaluateFormula returns for the
// same values (letters t, y, z with y = z = 0; x, y, z with z = 0; x, y, z), without its
// set-up: a short arithmetic formula is computed inline, any other by its program.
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

// Reads a number typed in a field; shows error 20 when the text holds no digit.
NumberResult readNumber(std::string_view text);

// True when the tree uses only the variables in `allowed` (lower-case letters); marks the
// powers with a constant exponent as '$'. The walk stops at the first variable not allowed.
bool checkVariables(FormulaNode* root, std::string_view allowed);
// The same check on a compiled formula, whose programs follow the marked tree.
bool checkVariables(CompiledFormula& formula, std::string_view allowed);
