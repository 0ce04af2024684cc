// The formula language: compiling a typed text into a CompiledFormula, evaluating it, reading
// numbers from text fields and checking the variables a formula uses. No Qt here. The
// generators' fast entries are in formula/fast.h.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "state/basics.h"
#include "state/compiled.h"
#include "state/errors.h"

struct CompileResult {
    ErrorCode code = kNoError; // else the error shown through showError
    std::string message;       // the compiler's message of the failed check; empty on success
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

// Reads a number typed in a field; shows error 20 when the text holds no digit.
NumberResult readNumber(std::string_view text);

// Reads a number field of a window: what readNumber takes as a number, with its value, or else
// any formula without variables ("2pi", "pi/2", "-pi", "sqrt(2)", "1/3"), compiled and evaluated
// once, whose value is finite. A text still refused always gets a box: error 20 when it holds
// only blanks, otherwise message 130 naming `field` (UTF-8, the name the user knows the field
// by) and the text. The one reader of every number field; numbers inside formulas keep
// readNumber's rules.
NumberResult readFieldNumber(std::string_view text, std::string_view field);

// The parameters: the letters p, q, r, which every formula may use whatever its kind. Their
// values live in the formula's slots p, q, r (0 after a compilation) and are fixed while a
// curve is computed, so they are read as the numbers of the formula are: a formula with p = 2
// computes exactly what it computes with 2 typed in place of p.
inline constexpr char kFirstParameter = 'p';
inline constexpr int kParameterSlots = 3;

// The parameters `formula` uses: bit 0 for p, bit 1 for q, bit 2 for r.
unsigned formulaParameters(const CompiledFormula& formula);

// Puts the values of p, q, r (in that order) into the slots of `formula` and, when one of them
// changed, rebuilds its programs from them (a formula without a tree stays empty).
void setFormulaParameters(CompiledFormula& formula,
                          const std::array<Extended, kParameterSlots>& values);

// True when the formula uses only the variables in `allowed` (lower-case letters) and the
// parameters p, q, r; marks the powers with a constant exponent (a number or a parameter) as
// '$' and rebuilds the programs from the marked tree. The walk stops at the first variable not
// allowed.
bool checkVariables(CompiledFormula& formula, std::string_view allowed);
