// The variables check: a compiled formula may use only the variables its curve kind supplies
// and the parameters p, q, r; and the parameters' values, which live in the formula's slots.
#include "formula/internal.h"

#include <cstring>

namespace {

bool isLeaf(const FormulaNode* n) {
    return !n->left && !n->right;
}
bool isParameter(char letter) {
    return letter >= kFirstParameter && letter < kFirstParameter + kParameterSlots;
}

// A leaf holding pi (a), a number of the formula (b..o) or a parameter (p, q, r): a value that
// is fixed while a curve is computed, so a power by it is a power by a constant.
bool isConstantLeaf(const FormulaNode* n) {
    return n && isLeaf(n) && n->op >= 'a' && (n->op <= 'o' || isParameter(n->op));
}

// The letters of the parameters a formula's tree uses (bit 0 p, bit 1 q, bit 2 r).
unsigned parameterLetters(const FormulaNode* n) {
    return (formula::lettersRead(n) >> (kFirstParameter - 'a')) & ((1u << kParameterSlots) - 1);
}

// The walk of the tree: true when it uses only `allowed` and the parameters; marks '^' with a
// constant exponent as '$'. Kept inside: a caller with the bare tree would bypass the rebuild of
// the programs.
bool markAndCheck(FormulaNode* root, std::string_view allowed) {
    if (!root) return true;
    if (isLeaf(root)) {
        if (root->op >= 'p' && root->op <= 'z' && !isParameter(root->op))
            return allowed.find(root->op) != std::string_view::npos;
        return true;
    }
    if (root->op == '^' && isConstantLeaf(root->right.get())) root->op = '$';
    return markAndCheck(root->left.get(), allowed) && markAndCheck(root->right.get(), allowed);
}

} // namespace

unsigned formula::lettersRead(const FormulaNode* n) {
    if (!n) return 0;
    if (isLeaf(n)) return n->op >= 'a' && n->op <= 'z' ? 1u << (n->op - 'a') : 0u;
    return lettersRead(n->left.get()) | lettersRead(n->right.get());
}

bool checkVariables(CompiledFormula& formula, std::string_view allowed) {
    const bool ok = markAndCheck(formula::Access::tree(formula), allowed);
    formula::Access::rebuild(formula);
    return ok;
}

unsigned formulaParameters(const CompiledFormula& formula) {
    return parameterLetters(formula.root.get());
}

void setFormulaParameters(CompiledFormula& formula,
                          const std::array<Extended, kParameterSlots>& values) {
    bool changed = false;
    for (int i = 0; i < kParameterSlots; ++i) {
        const std::size_t slot = static_cast<std::size_t>(kFirstParameter - 'a' + i);
        // Compared by their bytes: a NaN or a zero of the other sign is a change too.
        if (std::memcmp(&formula.slots[slot], &values[i], 10) != 0) {
            formula::Access::setSlot(formula, slot, values[i]);
            changed = true;
        }
    }
    if (changed) formula::Access::rebuild(formula);
}
