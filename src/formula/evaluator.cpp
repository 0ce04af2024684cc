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

#include "formula/internal.h"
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

Real constantPower(Real a, Real b) {
    if (std::fabs(b) <= kWholeMax && b == std::trunc(b) && std::fabs(a) <= LDBL_MAX)
        return wholePower(a, static_cast<int>(b));
    return logarithmicConstantPower(a, b);
}

namespace {

// The binary operators of the tree, one dispatch on the character; any other code gives 0.
Real binary(char op, Real a, Real b) {
    switch (op) {
#define TRAZOLA_OPERATOR_CASE(C, OP)                                                               \
    case C:                                                                                        \
        return applyOp(OP, a, b);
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

struct Builder {
    const FormulaSlots& slots;
    Binding binding;
    Program& program;
    int depth = 0, maxDepth = 0;
    bool inlineOnly = true;
    bool usesTrig = false;

    // The index of `letter` in the binding's values, or -1.
    int boundIndex(char letter) const {
        const char* bound = kBound[static_cast<int>(binding)];
        for (int i = 0; bound[i]; ++i)
            if (bound[i] == letter) return i;
        return -1;
    }

    // A leaf's value when it is fixed and a double holds it exactly: a constant of the
    // formula, or 0 for a variable the binding does not give.
    bool fixedDouble(char letter, double& value) const {
        if (letter >= 'p') {
            if (boundIndex(letter) >= 0) return false;
            value = 0;
            return true;
        }
        const Extended v = slots[letter - 'a'];
        if (!std::isfinite(v) || static_cast<Extended>(static_cast<double>(v)) != v) return false;
        value = static_cast<double>(v);
        return true;
    }

    // A step reading leaf `letter` in one of its three forms.
    void operand(std::uint8_t varCode, std::uint8_t slotCode, std::uint8_t constCode, char letter) {
        double c;
        if (letter >= 'p' && boundIndex(letter) >= 0)
            program.steps.push_back(
                {.code = varCode, .index = static_cast<std::uint8_t>(boundIndex(letter))});
        else if (fixedDouble(letter, c))
            program.steps.push_back({.code = constCode, .constant = c});
        else
            program.steps.push_back(
                {.code = slotCode, .index = static_cast<std::uint8_t>(letter - 'a')});
    }

    // The pair form of a binary node whose operands are both leaves, each a bound variable or
    // a fixed double (not both fixed), or -1.
    int pairForm(const FormulaNode* l, const FormulaNode* r) const {
        if (!isSlotLeaf(l) || !isSlotLeaf(r)) return -1;
        double c;
        const bool lv = l->op >= 'p' && boundIndex(l->op) >= 0;
        const bool rv = r->op >= 'p' && boundIndex(r->op) >= 0;
        if (lv && rv) return kVarVar;
        if (lv && fixedDouble(r->op, c)) return kVarConst;
        if (rv && fixedDouble(l->op, c)) return kConstVar;
        return -1;
    }

    // True for a '$' node that squares a bound variable (x^2).
    bool isVarSquare(const FormulaNode* n) const {
        int k = 0;
        return n && wholeExponent(n, k) && k == 2 && isSlotLeaf(n->left.get()) &&
               n->left->op >= 'p' && boundIndex(n->left->op) >= 0;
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

    // Appends the steps of `n`; false for a shape the compiler never builds.
    bool emit(const FormulaNode* n) {
        if (!n) return false;
        if (isSlotLeaf(n)) {
            const bool first = program.steps.empty();
            operand(first ? kLoadVar : kPushVar, first ? kLoadSlot : kPushSlot,
                    first ? kLoadConst : kPushConst, n->op);
            maxDepth = std::max(maxDepth, ++depth);
            return true;
        }
        if (n->op == '#' || isFunctionCode(n->op)) {
            if (n->right || !emit(n->left.get())) return false;
            if (n->op == '#') {
                program.steps.push_back({.code = kNeg});
            } else {
                program.steps.push_back(
                    {.code = static_cast<std::uint8_t>(kFunctionBase + n->op - kFirstFunction)});
                if (functionRunner(n->op) == FunctionRunner::Trig)
                    usesTrig = true;
                else if (functionRunner(n->op) == FunctionRunner::OutOfLine)
                    inlineOnly = false;
            }
            return true;
        }
        const int code = opOf(n->op);
        if (code < 0 || !n->left || !n->right) return false;
        const auto op = static_cast<Op>(code);
        const FormulaNode* l = n->left.get();
        const FormulaNode* r = n->right.get();
        int k = 0;
        const bool whole = wholeExponent(n, k);
        if (!whole && (op == kPow || op == kPowConst)) inlineOnly = false;
        int pair = -1;
        if (!whole && op != kPow && op != kPowConst) pair = pairForm(l, r);
        if (pair >= 0) {
            // Both operands in one step: a variable or a fixed double each.
            const bool push = !program.steps.empty();
            const Form form = static_cast<Form>(push ? pair + (kPushVarConst - kVarConst) : pair);
            Step step{.code = binaryCode(form, op)};
            double c = 0;
            if (pair == kVarConst) {
                step.index = static_cast<std::uint8_t>(boundIndex(l->op));
                fixedDouble(r->op, c);
            } else if (pair == kConstVar) {
                fixedDouble(l->op, c);
                step.index = static_cast<std::uint8_t>(boundIndex(r->op));
            } else {
                step.index = static_cast<std::uint8_t>(boundIndex(l->op));
                step.second = static_cast<std::uint8_t>(boundIndex(r->op));
            }
            step.constant = c;
            program.steps.push_back(step);
            maxDepth = std::max(maxDepth, ++depth);
        } else if (whole && k == 2 && isVarSquare(n)) {
            // x^2 in one step
            const bool push = !program.steps.empty();
            program.steps.push_back({.code = push ? kPushVarSquare : kVarSquare,
                                     .index = static_cast<std::uint8_t>(boundIndex(l->op))});
            maxDepth = std::max(maxDepth, ++depth);
        } else if (whole) {
            if (!emit(l)) return false;
            const std::uint8_t code = k == 2 ? kSquare : k == 3 ? kCube : kPowWhole;
            program.steps.push_back({.code = code, .k = static_cast<std::int8_t>(k)});
        } else if (op != kPow && op != kPowConst && isVarSquare(r)) {
            if (!emit(l)) return false;
            program.steps.push_back({.code = binaryCode(kVarSquareR, op),
                                     .index = static_cast<std::uint8_t>(boundIndex(r->left->op))});
        } else if (op != kPow && op != kPowConst && isVarSquare(l) && !isSlotLeaf(r)) {
            if (!emit(r)) return false;
            program.steps.push_back({.code = binaryCode(kVarSquareL, op),
                                     .index = static_cast<std::uint8_t>(boundIndex(l->left->op))});
        } else if (isSlotLeaf(l) && isSlotLeaf(r) && l->op == r->op) {
            emit(l);
            program.steps.push_back({.code = binaryCode(kSelf, op)});
        } else if (isSlotLeaf(r)) {
            if (!emit(l)) return false;
            operand(binaryCode(kVarR, op), binaryCode(kSlotR, op), binaryCode(kConstR, op), r->op);
        } else if (isSlotLeaf(l)) {
            if (!emit(r)) return false;
            operand(binaryCode(kVarL, op), binaryCode(kSlotL, op), binaryCode(kConstL, op), l->op);
        } else {
            if (!emit(l) || !emit(r)) return false;
            program.steps.push_back({.code = binaryCode(kStack, op)});
            --depth;
        }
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
    if (b.inlineOnly && b.maxDepth - 1 <= kInlineStack)
        program.inlineRun = b.usesTrig ? Program::Inline::Trig : Program::Inline::Arithmetic;
}

// The out-of-line runner: every step.
Extended runFull(const Step* s, const Step* end, const Extended* v, const Extended* slots) {
    Extended stack[kStackMax];
    int sp = 0;
    Extended acc = 0;
    for (; s != end; ++s) {
        if (arithmeticStep<false>(*s, v, slots, stack, sp, acc) == StepResult::Done) continue;
        if (s->code == kPowWhole || s->code == kSquare || s->code == kCube) {
            acc = wholePower(acc, s->k);
            continue;
        }
        if (s->code == kVarSquare || s->code == kPushVarSquare) {
            if (s->code == kPushVarSquare) stack[sp++] = acc;
            acc = wholePower(v[s->index], 2);
            continue;
        }
        if (s->code >= kFunctionBase && s->code < kBinaryBase) {
            acc = function(static_cast<char>(kFirstFunction + (s->code - kFunctionBase)), acc);
            continue;
        }
        const int rel = s->code - kBinaryBase;
        const auto form = static_cast<Form>(rel / kOpCount);
        if (form == kVarSquareR || form == kVarSquareL) {
            // An operand x^2 beyond the limit of the square: the whole power's rule.
            const Extended x2 = wholePower(v[s->index], 2);
            acc = form == kVarSquareR ? applyOp(static_cast<Op>(rel % kOpCount), acc, x2)
                                      : applyOp(static_cast<Op>(rel % kOpCount), x2, acc);
            continue;
        }
        // A power by logarithms, '^' or '$', in one of the operand forms.
        Extended a = acc, b = acc;
        switch (form) {
        case kStack:
            a = stack[--sp];
            break;
        case kVarR:
            b = v[s->index];
            break;
        case kVarL:
            a = v[s->index];
            break;
        case kSlotR:
            b = slots[s->index];
            break;
        case kSlotL:
            a = slots[s->index];
            break;
        case kConstR:
            b = s->constant;
            break;
        case kConstL:
            a = s->constant;
            break;
        default:
            break;
        }
        acc = applyOp(static_cast<Op>(rel % kOpCount), a, b);
    }
    return acc;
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
