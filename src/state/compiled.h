// The compiled form of one formula, as data: 26 slot values a..z, an expression tree and the
// programs flattened from it. The operations on it (compiling, evaluating, the variables
// check) are the formula language's (src/formula/); the state record holds three of these.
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

struct CompiledFormula;

namespace formula {

struct Access;

// The variables a program is given, in the order of its value array: t alone (a formula of
// one parameter), x and y (a formula of a plane point), or x, y and z. Every other variable
// is 0.
enum class Binding : std::uint8_t { T, XY, XYZ };
inline constexpr int kBindingCount = 3;

// One step of a postfix program (formula/program.h holds the codes).
struct Step {
    std::uint8_t code = 0;   // what the step computes
    std::uint8_t index = 0;  // the value read by the step: a variable 0..2 or a slot 0..25
    std::uint8_t second = 0; // steps that read two variables: the second one
    std::int8_t k = 0;       // whole powers: the exponent
    double constant = 0;     // a constant of the formula that a double holds exactly
};

// The tree flattened for one binding. Self-contained: it holds its constants (or reads the
// slots, which do not change after compilation) and no reference into the tree.
struct Program {
    std::vector<Step> steps; // postfix order; empty: the tree is walked
    // The runner the generators inline: none, or the one of arithmetic only, or the one that
    // also takes sine and cosine (inlined apart, so that the arithmetic runner stays small).
    enum class Inline : std::uint8_t { None, Arithmetic, Trig } inlineRun = Inline::None;
    // A program that is one variable alone (x(t) = t, the commonest of all): its place in the
    // value array, which the generators' entry returns without running anything; -1 otherwise.
    std::int8_t variable = -1;
    // The machine code of an arithmetic program of one or two variables (formula/jit.h), or
    // none; its page is held by jitMemory.
    const void* jit = nullptr;
    std::shared_ptr<void> jitMemory;
};

} // namespace formula

// The 26 slot values. Read-only: they are written by the compiler only, so that the
// programs, which hold the constants of the formula, always agree with them.
class FormulaSlots {
  public:
    FormulaSlots() = default;
    FormulaSlots(const FormulaSlots&) = default;
    const long double& operator[](std::size_t i) const { return v_[i]; }
    auto begin() const { return v_.begin(); }
    auto end() const { return v_.end(); }
    static constexpr std::size_t size() { return 26; }
    const long double* data() const { return v_.data(); }
    friend bool operator==(const FormulaSlots&, const FormulaSlots&) = default;

  private:
    friend struct formula::Access;
    friend struct CompiledFormula; // moves a whole formula
    FormulaSlots& operator=(const FormulaSlots&) = default;
    std::array<long double, 26> v_{};
};

// The expression tree of a compiled formula, read-only: the tree changes only together with
// its programs (compilation, CompiledFormula::setTree, the variables check).
class FormulaTree {
  public:
    FormulaTree() = default;
    const FormulaNode* get() const { return node_.get(); }
    const FormulaNode* operator->() const { return node_.get(); }
    const FormulaNode& operator*() const { return *node_; }
    explicit operator bool() const { return node_ != nullptr; }
    friend bool operator==(const FormulaTree& t, std::nullptr_t) { return !t.node_; }

  private:
    friend struct formula::Access;
    friend struct CompiledFormula; // moves a whole formula
    FormulaTree(FormulaTree&&) = default;
    FormulaTree& operator=(FormulaTree&&) = default;
    std::unique_ptr<FormulaNode> node_;
};

struct CompiledFormula {
    // Slot a holds pi, b..o the numbers of the formula in text order, p..r the values of the
    // parameters (0 after a compilation; setFormulaParameters writes them), s..z the variables
    // (always 0 here; the evaluator sets them).
    FormulaSlots slots;
    // The tree; none after a failed compilation (the formula then evaluates to 0).
    FormulaTree root;

    // Replaces the tree (none empties the formula) and rebuilds the programs from it. A tree
    // of a shape the compiler never builds is walked.
    void setTree(std::unique_ptr<FormulaNode> tree);

    // The program of one binding.
    const formula::Program& program(formula::Binding b) const {
        return programs_[static_cast<int>(b)];
    }

  private:
    friend struct formula::Access;
    std::array<formula::Program, formula::kBindingCount> programs_;
};
