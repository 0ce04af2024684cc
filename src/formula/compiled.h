// The compiled form of one formula: 26 slot values a..z and an expression tree.
// Header-only so that the state record can hold three of them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One node of the expression tree. `op` is a slot letter a..z (leaf), an operator
// + - * / ^ $ > <, '#' (unary minus) or a function code A..R.
struct FormulaNode {
    char op = 0;
    std::unique_ptr<FormulaNode> left;
    std::unique_ptr<FormulaNode> right;
};

// One step of the postfix program that mirrors a tree (see FormulaProgram).
struct FormulaStep {
    std::uint8_t code = 0; // what the step computes (the evaluator's own numbering)
    std::uint8_t slot = 0; // the slot index 0..25 read by the step, if it reads one
    // Power steps only: the tree's power node, whose op ('^' or '$') is read at every
    // evaluation, so marking a power as '$' after compilation needs no rebuild.
    const FormulaNode* node = nullptr;
    // Steps that read a constant of the formula which a double holds exactly: its value.
    double constant = 0;
};

// The tree flattened into a postfix program, built by the compiler for fast evaluation. It is
// used only while `root` is the tree it was built from; a tree put in by other means (or
// changed other than by marking powers as '$') is evaluated by walking it. The program holds
// its own copy of the constants: the slots a..o are not to be changed after compilation.
struct FormulaProgram {
    const FormulaNode* root = nullptr;   // the tree this program was built from
    std::vector<FormulaStep> steps;      // postfix order; empty when the tree is walked
    std::vector<std::uint8_t> slotsRead; // the slots the program reads from memory, each once
    std::uint32_t constantSlots = 0;     // bit s: slot s is held in the steps (as a double)
};

struct CompiledFormula {
    // Slot a holds pi, b..o the numbers of the formula in text order, p..z the variables.
    std::array<long double, 26> slots{};
    // The tree; none after a failed compilation (the formula then evaluates to 0).
    std::unique_ptr<FormulaNode> root;
    // The flattened tree; cleared together with the tree.
    FormulaProgram program;
};
