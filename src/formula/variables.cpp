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

} // namespace

bool checkVariables(FormulaNode* root, std::string_view allowed) {
    if (!root) return true;
    if (isLeaf(root)) {
        if (root->op >= 'p' && root->op <= 'z')
            return allowed.find(root->op) != std::string_view::npos;
        return true;
    }
    if (root->op == '^' && isConstantLeaf(root->right.get())) root->op = '$';
    return checkVariables(root->left.get(), allowed) && checkVariables(root->right.get(), allowed);
}

bool checkVariables(CompiledFormula& formula, std::string_view allowed) {
    const bool ok = checkVariables(formula::Access::tree(formula), allowed);
    formula::Access::rebuild(formula);
    return ok;
}
