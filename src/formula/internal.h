// Pieces of the formula language shared by its own source files (not used elsewhere): the
// compiler's tables, the program builder and the tree walk that the evaluator falls back on.
#pragma once

#include <span>
#include <string_view>

#include "formula/formula.h"
#include "formula/program.h"

namespace formula {

// One entry of the keyword table: a function name of at most 7 letters and its code A..R.
struct Keyword {
    char name[8];
    char code;
};

// Classes of the characters of a tokenised text, for the syntax check.
enum class CharClass : unsigned char { Invalid, Open, Close, Operator, Minus, Operand, Function };

// The 42 function names in table order.
std::span<const Keyword> keywordTable();
// The code of the function `name` (upper case, exact whole comparison), or 0.
char lookupFunction(std::string_view name);
// The compiler's own message for one of its error codes (Windows-1252), or empty.
std::string_view compilerMessage(ErrorCode code);
// The class of a character of a tokenised text.
CharClass charClass(char c);

// The formula language's own access to a compiled formula: it writes the slots and the tree
// and keeps the programs built from them.
struct Access {
    // Fills `f` with the slots and the tree of a compilation, and builds the programs.
    static void assign(CompiledFormula& f, const std::array<Extended, 26>& slots,
                       std::unique_ptr<FormulaNode> root) {
        f.slots.v_ = slots;
        f.root.node_ = std::move(root);
        rebuild(f);
    }
    // Empties `f`: no tree, no programs (the slots stay).
    static void clear(CompiledFormula& f) {
        f.root.node_.reset();
        rebuild(f);
    }
    // The tree, for the variables check, which marks the powers in place; the caller
    // rebuilds the programs after it.
    static FormulaNode* tree(CompiledFormula& f) { return f.root.node_.get(); }
    // Writes slot `i` (a parameter's value); the caller rebuilds the programs after it.
    static void setSlot(CompiledFormula& f, std::size_t i, Extended v) { f.slots.v_[i] = v; }
    // Builds the programs of every binding from the slots and the tree.
    static void rebuild(CompiledFormula& f);
};

// compileFormula without its error box: the compiler's code alone (kNoError: `formula` holds
// the compiled tree).
ErrorCode compileWithoutBox(std::string_view text, CompiledFormula& formula);

// Evaluates the tree by walking it, with `table` as the working table of slot values. The
// reference the program must agree with, bit for bit.
Extended evaluateTree(const FormulaNode* node, const Extended* table);

// The letters whose slots the tree reads (bit k for 'a' + k): its numbers, parameters and
// variables (variables.cpp).
unsigned lettersRead(const FormulaNode* node);

} // namespace formula
