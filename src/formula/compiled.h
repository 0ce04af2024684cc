// The compiled form of one formula: 26 slot values a..z and an expression tree.
// Header-only so that the state record can hold three of them.
#pragma once

#include <array>
#include <memory>

// One node of the expression tree. `op` is a slot letter a..z (leaf), an operator
// + - * / ^ $ > <, '#' (unary minus) or a function code A..R.
struct FormulaNode {
    char op = 0;
    std::unique_ptr<FormulaNode> left;
    std::unique_ptr<FormulaNode> right;
};

struct CompiledFormula {
    // Slot a holds pi, b..o the numbers of the formula in text order, p..z the variables.
    std::array<long double, 26> slots{};
    // The tree; none after a failed compilation (the formula then evaluates to 0).
    std::unique_ptr<FormulaNode> root;
};
