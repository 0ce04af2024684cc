// What a generator benchmark needs outside a dialog: compiler tables, the store and a view
// rectangle (that of a 504 x 591 drawing area) for the finishing pass; and compiled formulas.
#pragma once

#include <cstdlib>
#include <string_view>

#include "formula/formula.h"
#include "state/state.h"
#include "store/store.h"

inline void prepareGenerators() {
    static bool done = false;
    if (done) return;
    done = true;
    initCompilerTables();
    allocateSampleStore();
    resetAppState();
    AppState.viewRect = {4, 3, 499, 587};
}

// The compiled formula of a text that must compile.
inline CompiledFormula compiledOrAbort(std::string_view text) {
    CompiledFormula f;
    if (compileFormula(text, f).code != 0) std::abort();
    return f;
}
