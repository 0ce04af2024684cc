// Helpers shared by the formula tests.
#pragma once

#include <cmath>
#include <cstring>
#include <string>

#include "formula/compiled.h"

// The tree in prefix form: a leaf is its letter, any other node op(left[,right]).
inline std::string treeText(const FormulaNode* n) {
    if (!n) return "";
    std::string s(1, n->op);
    if (!n->left && !n->right) return s;
    s += '(';
    s += treeText(n->left.get());
    if (n->right) {
        s += ',';
        s += treeText(n->right.get());
    }
    s += ')';
    return s;
}

// Two results are the same value: equal bits, or both NaN.
inline bool sameValue(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}
