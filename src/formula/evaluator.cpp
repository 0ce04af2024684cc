// The formula evaluator and its function library: the tree walk, the builder of the programs
// and their out-of-line runner. Every guard gives a fixed substitute value; nothing here
// fails, traps or allocates during an evaluation. Results the guards do not cover (infinities,
// NaN) flow on as values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>

#include "formula/internal.h"
#include "formula/jit.h"
#include "platform/convert.h"
#include "state/state.h"

namespace formula {

namespace {

// Counter 1 counts powers replaced by kBig, counter 2 negative bases with a fractional
// exponent. The counts stop at the largest 32-bit value rather than wrap.
void countOverflow(int counter) {
    auto& c = AppState.overflowCount[counter];
    if (c < std::numeric_limits<std::int32_t>::max()) ++c;
}

// a^b for a > 0: exp(b * ln(a + TINY)), or kBig (counted) from an exponent of 1000 on.
Extended positivePower(Extended a, Extended b) {
    const Extended p = b * lnabs(a);
    if (p >= kExpMax) {
        countOverflow(1);
        return kBig;
    }
    return std::exp(p);
}

// '$' by logarithms: a negative base needs a whole 32-bit exponent; a zero (or NaN) base
// gives 0.
Extended logarithmicConstantPower(Extended a, Extended b) {
    if (a > 0) return positivePower(a, b);
    if (a < 0) {
        const std::int32_t k = platform::truncSaturate<std::int32_t>(b);
        if (b != static_cast<Extended>(k)) {
            countOverflow(2);
            return 0;
        }
        const Extended m = positivePower(-a, b);
        return (k & 1) ? -m : m;
    }
    return 0;
}

} // namespace

Real power(Real a, Real b) {
    return a > 0 ? positivePower(a, b) : 0;
}

// The logarithm decides only in the binade of |a| where the binary exponent does not; a base
// that is not finite follows the logarithmic rule.
Real wholePower(Real a, int k) {
    Extended r;
    if (tryWholePower(a, k, r)) return r;
    const Extended m = std::fabs(a);
    if (!(m <= LDBL_MAX)) return logarithmicConstantPower(a, k);
    if (wholeRegion(m, k) == WholeRegion::Band && k * lnabs(m) < kExpMax)
        return withSign(a, k, wholeProduct(m, k));
    countOverflow(1);
    return withSign(a, k, kBig);
}

// Whether the exponent is whole is asked of std::rint, which keeps the x87 rounding mode, where
// std::trunc and a cast would switch it twice at every evaluation.
Real constantPower(Real a, Real b) {
    if (std::fabs(b) <= kWholeMax && std::rint(b) == b && std::fabs(a) <= LDBL_MAX)
        return wholePower(a, static_cast<int>(platform::wholeToInteger(b)));
    return logarithmicConstantPower(a, b);
}

namespace {

// The binary operators of the tree, one dispatch on the character; any other code gives 0.
Real binary(char op, Real a, Real b) {
    switch (op) {
#define TRAZOLA_OPERATOR_CASE(C, OP, RUNNER, BODY)                                                 \
    case C:                                                                                        \
        return BODY(a, b);
        TRAZOLA_OPERATORS(TRAZOLA_OPERATOR_CASE)
#undef TRAZOLA_OPERATOR_CASE
    default:
        return 0;
    }
}

// ---- Building the programs ----

// The deepest stack the out-of-line runner gives a program; a 253-character text has at most
// 127 leaves.
constexpr int kStackMax = 256;

bool isSlotLeaf(const FormulaNode* n) {
    return n && !n->left && !n->right && n->op >= 'a' && n->op <= 'z';
}

// The variables of a binding, by their index in its value array.
constexpr const char* kBound[kBindingCount] = {"t", "xy", "xyz"};

// The three codes of a step that reads one leaf: as a variable, a slot or a constant.
struct LeafCodes {
    std::uint8_t var, slot, constant;
};

// A leaf that starts an operand: loaded first, or pushed after a pending value.
constexpr LeafCodes kLoadCodes{kLoadVar, kLoadSlot, kLoadConst};
constexpr LeafCodes kPushCodes{kPushVar, kPushSlot, kPushConst};

// The codes of operation `op` with its operand `right` (or left) a leaf.
constexpr LeafCodes leafOperandCodes(Op op, bool right) {
    return right
               ? LeafCodes{binaryCode(kVarR, op), binaryCode(kSlotR, op), binaryCode(kConstR, op)}
               : LeafCodes{binaryCode(kVarL, op), binaryCode(kSlotL, op), binaryCode(kConstL, op)};
}

// The forms with both operands leaves, in the order kVarConst, kConstVar, kVarVar: loaded, or
// pushed after a pending value.
constexpr int kPushedPair = kPushVarConst - kVarConst;

struct Builder {
    const FormulaSlots& slots;
    Binding binding;
    Program& program;
    int depth = 0, maxDepth = 0;
    Runner runner = Runner::Arithmetic; // the least runner that takes every step

    // The index of `letter` in the binding's values, or -1.
    int boundIndex(char letter) const {
        const char* bound = kBound[static_cast<int>(binding)];
        for (int i = 0; bound[i]; ++i)
            if (bound[i] == letter) return i;
        return -1;
    }
    bool isBound(char letter) const { return letter >= 'p' && boundIndex(letter) >= 0; }
    std::uint8_t indexOf(char letter) const {
        return static_cast<std::uint8_t>(boundIndex(letter));
    }

    // A leaf's value when it is fixed and a double holds it exactly: a constant of the
    // formula or a parameter (p, q, r: read from its slot like a constant), or 0 for a
    // variable the binding does not give.
    bool fixedDouble(char letter, double& value) const {
        if (letter > 'r') {
            if (boundIndex(letter) >= 0) return false;
            value = 0;
            return true;
        }
        const Extended v = slots[letter - 'a'];
        if (!std::isfinite(v) || static_cast<Extended>(static_cast<double>(v)) != v) return false;
        value = static_cast<double>(v);
        return true;
    }

    void needs(Runner r) { runner = std::max(runner, r); }
    void push(Step step) { program.steps.push_back(step); }
    // A step that leaves one more value pending.
    void pushOperand(Step step) {
        push(step);
        maxDepth = std::max(maxDepth, ++depth);
    }

    // A step reading leaf `letter` in one of its three forms.
    Step leafStep(LeafCodes codes, char letter) const {
        double c;
        if (isBound(letter)) return {.code = codes.var, .index = indexOf(letter)};
        if (fixedDouble(letter, c)) return {.code = codes.constant, .constant = c};
        return {.code = codes.slot, .index = static_cast<std::uint8_t>(letter - 'a')};
    }

    // The pair form of a binary node whose operands are both leaves, each a bound variable or
    // a fixed double (not both fixed), or -1.
    int pairForm(const FormulaNode* l, const FormulaNode* r) const {
        if (!isSlotLeaf(l) || !isSlotLeaf(r)) return -1;
        double c;
        const bool lv = isBound(l->op), rv = isBound(r->op);
        if (lv && rv) return kVarVar;
        if (lv && fixedDouble(r->op, c)) return kVarConst;
        if (rv && fixedDouble(l->op, c)) return kConstVar;
        return -1;
    }

    // The whole exponent of a '$' node whose exponent is a fixed leaf with |k| <= 64.
    bool wholeExponent(const FormulaNode* n, int& k) const {
        double c;
        if (n->op != '$' || !isSlotLeaf(n->right.get()) || !fixedDouble(n->right->op, c) ||
            std::fabs(c) > kWholeMax || c != std::trunc(c))
            return false;
        k = static_cast<int>(c);
        return true;
    }

    // True for a '$' node that squares a bound variable (x^2).
    bool isVarSquare(const FormulaNode* n) const {
        int k = 0;
        return n && wholeExponent(n, k) && k == 2 && isSlotLeaf(n->left.get()) &&
               isBound(n->left->op);
    }

    // Appends the steps of `n`; false for a shape the compiler never builds.
    bool emit(const FormulaNode* n) {
        if (!n) return false;
        if (isSlotLeaf(n)) {
            pushOperand(leafStep(program.steps.empty() ? kLoadCodes : kPushCodes, n->op));
            return true;
        }
        if (n->op == '#' || isFunctionCode(n->op)) return emitUnary(n);
        const int code = opOf(n->op);
        if (code < 0 || !n->left || !n->right) return false;
        int k = 0;
        if (wholeExponent(n, k)) return emitWholePower(n, k);
        const auto op = static_cast<Op>(code);
        needs(opRunner(op));
        if (opRunner(op) == Runner::Arithmetic)
            if (const std::optional<bool> done = emitArithmetic(n, op)) return *done;
        return emitBinary(n->left.get(), n->right.get(), op);
    }

    // A negation or a function of its one operand.
    bool emitUnary(const FormulaNode* n) {
        if (n->right || !emit(n->left.get())) return false;
        if (n->op == '#') {
            push({.code = kNeg});
            return true;
        }
        push({.code = static_cast<std::uint8_t>(kFunctionBase + n->op - kFirstFunction)});
        needs(functionRunner(n->op));
        return true;
    }

    // '$' with a whole exponent k: x^2 of a variable in one step, else the operand's power.
    bool emitWholePower(const FormulaNode* n, int k) {
        if (k == 2 && isVarSquare(n)) {
            pushOperand({.code = program.steps.empty() ? kVarSquare : kPushVarSquare,
                         .index = indexOf(n->left->op)});
            return true;
        }
        if (!emit(n->left.get())) return false;
        const std::uint8_t code = k == 2 ? kSquare : k == 3 ? kCube : kPowWhole;
        push({.code = code, .k = static_cast<std::int8_t>(k)});
        return true;
    }

    // The forms only the arithmetic operations take: both operands leaves in one step, or an
    // operand that is the square of a variable; nothing when none applies (nothing emitted).
    std::optional<bool> emitArithmetic(const FormulaNode* n, Op op) {
        const FormulaNode* l = n->left.get();
        const FormulaNode* r = n->right.get();
        const int pair = pairForm(l, r);
        if (pair >= 0) {
            pushOperand(pairStep(pair, l->op, r->op, op));
            return true;
        }
        if (isVarSquare(r)) {
            if (!emit(l)) return false;
            push({.code = binaryCode(kVarSquareR, op), .index = indexOf(r->left->op)});
            return true;
        }
        if (isVarSquare(l) && !isSlotLeaf(r)) {
            if (!emit(r)) return false;
            push({.code = binaryCode(kVarSquareL, op), .index = indexOf(l->left->op)});
            return true;
        }
        return std::nullopt;
    }

    // Both operands in one step: a variable or a fixed double each.
    Step pairStep(int pair, char left, char right, Op op) const {
        const int form = program.steps.empty() ? pair : pair + kPushedPair;
        Step step{.code = binaryCode(static_cast<Form>(form), op)};
        const char var = pair == kConstVar ? right : left;
        const char fixed = pair == kConstVar ? left : right;
        step.index = indexOf(var);
        if (pair == kVarVar)
            step.second = indexOf(right);
        else
            fixedDouble(fixed, step.constant);
        return step;
    }

    // Any binary operation: on the accumulator itself, with a leaf operand, or with the left
    // operand from the stack.
    bool emitBinary(const FormulaNode* l, const FormulaNode* r, Op op) {
        if (isSlotLeaf(l) && isSlotLeaf(r) && l->op == r->op) {
            emit(l);
            push({.code = binaryCode(kSelf, op)});
            return true;
        }
        if (isSlotLeaf(r) || isSlotLeaf(l)) {
            const bool right = isSlotLeaf(r);
            if (!emit(right ? l : r)) return false;
            push(leafStep(leafOperandCodes(op, right), right ? r->op : l->op));
            return true;
        }
        if (!emit(l) || !emit(r)) return false;
        push({.code = binaryCode(kStack, op)});
        --depth;
        return true;
    }
};

// Fills `program` from `root` for one binding; leaves it empty (the tree is walked) for a
// shape the compiler never builds or a stack deeper than the runner's.
void buildProgram(const FormulaNode* root, const FormulaSlots& slots, Binding binding,
                  Program& program) {
    program = {};
    if (!root) return;
    Builder b{slots, binding, program};
    if (!b.emit(root) || b.maxDepth > kStackMax) {
        program = {};
        return;
    }
    if (b.runner != Runner::OutOfLine && b.maxDepth - 1 <= kInlineStack)
        program.inlineRun =
            b.runner == Runner::Trig ? Program::Inline::Trig : Program::Inline::Arithmetic;
    if (program.steps.size() == 1 && program.steps[0].code == kLoadVar) {
        program.variable = static_cast<std::int8_t>(program.steps[0].index);
        return; // no code: the entry returns the variable
    }
    // Machine code only for a program that reads a variable of its binding: a formula's
    // programs of the other bindings (x(t) at a plane point) are seldom run, and every code
    // costs a page and its system calls at each compilation and parameter step.
    unsigned bound = 0;
    for (const char* v = kBound[static_cast<int>(binding)]; *v; ++v)
        bound |= 1u << (*v - 'a');
    if (lettersRead(root) & bound) jit::compile(program, binding, slots);
}

// The out-of-line runner: every step.
Extended runFull(const Step* s, const Step* end, const Extended* v, const Extended* slots) {
    Extended stack[kStackMax];
    Machine m{stack};
    for (; s != end; ++s)
        runStep<Runner::OutOfLine>(*s, v, slots, m);
    return m.acc;
}

} // namespace

void Access::rebuild(CompiledFormula& f) {
    for (int b = 0; b < kBindingCount; ++b)
        buildProgram(f.root.get(), f.slots, static_cast<Binding>(b), f.programs_[b]);
}

Extended evaluateTree(const FormulaNode* node, const Extended* table) {
    if (!node) return 0;
    const Extended a = evaluateTree(node->left.get(), table);
    const Extended b = evaluateTree(node->right.get(), table);
    const char op = node->op;
    if (op >= 'a' && op <= 'z') return table[op - 'a'];
    if (op == '#') return -a;
    if (isFunctionCode(op)) return function(op, a);
    return binary(op, a, b);
}

Real runProgram(const CompiledFormula& formula, Binding b, const Real* v) {
    if (!formula.root) return 0;
    const Program& p = formula.program(b);
    if (!p.steps.empty())
        return runFull(p.steps.data(), p.steps.data() + p.steps.size(), v, formula.slots.data());
    Extended table[26];
    std::copy(formula.slots.begin(), formula.slots.end(), table);
    const char* bound = kBound[static_cast<int>(b)];
    for (int i = 0; bound[i]; ++i)
        table[bound[i] - 'a'] = v[i];
    return evaluateTree(formula.root.get(), table);
}

} // namespace formula

void CompiledFormula::setTree(std::unique_ptr<FormulaNode> tree) {
    root.node_ = std::move(tree);
    formula::Access::rebuild(*this);
}

namespace {

// A zero with its sign bit clear, read from the bytes (signbit on an 80-bit real is slow).
inline bool isPlusZero(const Extended& v) {
    if (v != 0) return false;
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &v, sizeof bytes);
    return (bytes[9] & 0x80u) == 0;
}

} // namespace

Extended evaluateFormula(const CompiledFormula& formula, Extended v1, Extended v2, Extended v3,
                         char l1, char l2, char l3) {
    using namespace formula;
    if (!formula.root) return 0;
    // The letters of the generators' entries run the same programs as those entries.
    if (l1 == 't' && l2 == 'y' && l3 == 'z' && isPlusZero(v2) && isPlusZero(v3))
        return evaluateBound(formula, Binding::T, Values<1>{{v1}});
    if (l1 == 'x' && l2 == 'y' && l3 == 'z') {
        if (isPlusZero(v3)) return evaluateBound(formula, Binding::XY, Values<2>{{v1, v2}});
        return evaluateBound(formula, Binding::XYZ, Values<3>{{v1, v2, v3}});
    }
    // Any other letters: the working table, the later of equal letters winning.
    Extended table[26];
    std::copy(formula.slots.begin(), formula.slots.end(), table);
    for (auto [letter, value] : {std::pair{l1, v1}, std::pair{l2, v2}, std::pair{l3, v3}})
        if (letter >= 'a' && letter <= 'z') table[letter - 'a'] = value;
    return evaluateTree(formula.root.get(), table);
}
