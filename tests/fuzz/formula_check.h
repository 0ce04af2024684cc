// The checks that the formula fuzzer and the corpus replay run on one input: compile it,
// check its variables as every curve kind does and evaluate it at a few points, the program
// against a walk of the tree.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "common/values.h"
#include "formula/fast.h"
#include "formula/internal.h"
#include "state/state.h"

namespace fuzzcheck {

// The points a formula is evaluated at, as every variable.
inline constexpr long double kPoints[] = {0.0L,     1.0L, -1.0L,   0.5L,    -2.5L,
                                          1e-3L,    1e6L, -7e11L,  1e4000L, -1e-4000L,
                                          3.14159L, 1e7L, -1000.5L};

// Compiles and evaluates `text`; returns an empty text when every check holds, else what
// failed.
inline std::string checkFormulaText(std::string_view text) {
    CompiledFormula f;
    const CompileResult r = compileFormula(text, f);
    if (r.code == 0) {
        if (!f.root) return "accepted without a tree";
        if (!r.message.empty()) return "accepted with a message";
        for (auto b : {formula::Binding::T, formula::Binding::XY, formula::Binding::XYZ})
            if (f.program(b).steps.empty()) return "accepted without a program";
    } else {
        // A text that passes the syntax check always makes a tree.
        if (r.code == 28) return "the syntax check passed a text that makes no tree";
        if (f.root) return "rejected but a tree is left";
        if (r.message != formula::compilerMessage(r.code) || r.message.empty())
            return "rejected without the compiler's message";
        if (evaluateFormula(f, 1, 2, 3, 't', 'y', 'z') != 0)
            return "a formula without a tree gave a value";
        return {};
    }
    const char* kinds[] = {"t", "xy", "xyz"};
    for (int k = 0; k < 3; ++k) {
        // A rejected formula is evaluated too: its other variables read their slots.
        checkVariables(f, kinds[k]);
        for (long double a : kPoints)
            for (long double b : {0.0L, -0.75L, 2e5L}) {
                // The kind's own entry, then evaluateFormula with its letters.
                long double table[26];
                for (int s = 0; s < 26; ++s)
                    table[s] = f.slots[s];
                table[(k == 0 ? 't' : 'x') - 'a'] = a;
                if (k > 0) table['y' - 'a'] = b;
                if (k > 1) table['z' - 'a'] = -b;
                resetOverflowCounters();
                const long double walked = formula::evaluateTree(f.root.get(), table);
                const auto counts = AppState.overflowCount;
                for (int entry = 0; entry < 2; ++entry) {
                    resetOverflowCounters();
                    long double run;
                    if (k == 0)
                        run = entry ? evaluateFormula(f, a, 0, 0, 't', 'y', 'z') : evaluateT(f, a);
                    else if (k == 1)
                        run = entry ? evaluateFormula(f, a, b, 0, 'x', 'y', 'z')
                                    : evaluateXY(f, a, b);
                    else
                        run = entry ? evaluateFormula(f, a, b, -b, 'x', 'y', 'z')
                                    : evaluateXYZ(f, a, b, -b);
                    if (!sameValue(run, walked)) return "the program and the tree walk disagree";
                    if (AppState.overflowCount != counts)
                        return "the program and the tree walk count differently";
                }
            }
    }
    resetOverflowCounters();
    return {};
}

} // namespace fuzzcheck
