// Helpers shared by the formula tests.
#pragma once

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "common/values.h"
#include "state/compiled.h"

inline constexpr long double kPi = std::numbers::pi_v<long double>;
inline constexpr long double kBig = 1e15L;

// Hides a value from the compiler, so that library calls on it are made at run time (the
// compiler folds calls on constants with its own, differently rounded, arithmetic).
inline long double opaque(long double x) {
    volatile long double v = x;
    return v;
}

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
