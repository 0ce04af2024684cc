// The variables check: a compiled formula may use only the variables its curve kind supplies.
#include "formula/internal.h"

namespace {

bool isLeaf(const FormulaNode* n) {
    return !n->left && !n->right;
}
// A leaf holding pi (a) or a number of the formula (b..o).
bool isConstantLeaf(const FormulaNode* n) {
    return n && isLeaf(n) && n->op >= 'a' && n->op <= 'o';
}

// The walk of the tree: true when it uses only `allowed`; marks '^' with a constant exponent
// as '$'. Kept inside: a caller with the bare tree would bypass the rebuild of the programs.
bool markAndCheck(FormulaNode* root, std::string_view allowed) {
    if (!root) return true;
    if (isLeaf(root)) {
        if (root->op >= 'p' && root->op <= 'z')
            return allowed.find(root->op) != std::string_view::npos;
        return true;
    }
    if (root->op == '^' && isConstantLeaf(root->right.get())) root->op = '$';
    return markAndCheck(root->left.get(), allowed) && markAndCheck(root->right.get(), allowed);
}

} // namespace

bool checkVariables(CompiledFormula& formula, std::string_view allowed) {
    const bool ok = markAndCheck(formula::Access::tree(formula), allowed);
    formula::Access::rebuild(formula);
    return ok;
}
