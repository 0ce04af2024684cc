// The formula evaluator and its function library. Every guard gives a fixed substitute value;
// nothing here fails, traps or allocates. Results the guards do not cover (infinities, NaN)
// flow on as values.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "app/state.h"
#include "formula/internal.h"
#include "platform/convert.h"

namespace formula {

namespace {

constexpr Extended kBig = 1e15L;       // substitute for results that are too large
constexpr Extended kTiny = 1e-1000L;   // keeps divisors and logarithms away from zero
constexpr Extended kLowLn = -11356.0L; // the logarithm of a non-positive number
constexpr Extended kTrigMax = 1e7L;    // sin, cos and tan of a larger argument are 0
constexpr Extended kExpMax = 1000.0L;  // exponentials from this argument on give kBig
constexpr Extended kCotMin = 1e-500L;  // a tangent this small makes the cotangent kBig
constexpr Extended kPi = std::numbers::pi_v<Extended>;

// Counter 1 counts powers replaced by kBig, counter 2 negative bases with a fractional
// exponent. The counts stop at the largest 32-bit value rather than wrap.
inline void countOverflow(int counter) {
    auto& c = AppState.overflowCount[counter];
    if (c < std::numeric_limits<std::int32_t>::max()) ++c;
}

inline Extended lnabs(Extended y) {
    return std::log(std::fabs(y) + kTiny);
}

// sin a / (cos a + TINY); sincosl gives the very same two values as sinl and cosl.
inline Extended tangent(Extended a) {
    Extended s, c;
    ::sincosl(a, &s, &c);
    return s / (c + kTiny);
}

inline Extended divide(Extended a, Extended b) {
    return b == 0 ? a * kBig : a / b;
}

// a^b for a > 0: exp(b * ln(a + TINY)), or kBig (counted) from an exponent of 1000 on.
inline Extended positivePower(Extended a, Extended b) {
    const Extended p = b * lnabs(a);
    if (p >= kExpMax) {
        countOverflow(1);
        return kBig;
    }
    return std::exp(p);
}

// '^': a power only for a positive base; 0 otherwise.
inline Extended power(Extended a, Extended b) {
    return a > 0 ? positivePower(a, b) : 0;
}

// '$': a power with a constant exponent; a negative base needs a whole 32-bit exponent.
inline Extended constantPower(Extended a, Extended b) {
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

inline Extended powerNode(const FormulaNode* node, Extended a, Extended b) {
    return node->op == '$' ? constantPower(a, b) : power(a, b);
}

// The functions A..R; any other code gives 0.
inline Extended function(char code, Extended a) {
    switch (code) {
    case 'A':
        return std::fabs(a) > kTrigMax ? 0 : std::cos(a);
    case 'B':
        return std::fabs(a) > kTrigMax ? 0 : std::sin(a);
    case 'C':
        return a >= kExpMax ? kBig : std::exp(a);
    case 'D':
        return a * a;
    case 'E':
        return a < 0 ? 0 : std::sqrt(a);
    case 'F':
        return a <= 0 ? kLowLn : std::log(a);
    case 'G':
        return std::fabs(a) > kTrigMax ? 0 : tangent(a);
    case 'H':
        return a >= kExpMax ? kBig : (std::exp(a) - std::exp(-a)) / 2;
    case 'I':
        return a >= kExpMax ? kBig : (std::exp(a) + std::exp(-a)) / 2;
    case 'J': {
        const Extended e = std::exp(2 * a);
        return (e - 1) / (e + 1);
    }
    case 'K':
        if (std::fabs(a) >= 1) return a > 0 ? kPi / 2 : -kPi / 2;
        return std::atan(a / (std::sqrt(std::fabs(1 - a * a)) + kTiny));
    case 'L': {
        if (std::fabs(a) >= 1) return a > 0 ? 0 : kPi;
        const Extended theta = std::atan(std::sqrt(1 - a * a) / (a + kTiny));
        return a < 0 ? theta + kPi : theta;
    }
    case 'M':
        return std::atan(a);
    case 'N':
        return std::fabs(a);
    case 'O': { // no argument guard: the tangent is computed directly
        const Extended tau = tangent(a);
        if (std::fabs(tau) <= kCotMin) return tau >= 0 ? kBig : -kBig;
        return 1 / tau;
    }
    case 'P':
        return a < 1 ? 0 : std::log(std::fabs(a + std::sqrt(std::fabs(a * a - 1))));
    case 'Q':
        if (std::fabs(a) > 1) return a > 0 ? kBig : -kBig;
        return 0.5L * lnabs((a + 1) / (1 - a + kTiny));
    case 'R':
        return std::log(a + std::sqrt(a * a + 1));
    default:
        return 0;
    }
}

// The binary operators; any other code gives 0.
inline Extended binary(const FormulaNode* node, Extended a, Extended b) {
    switch (node->op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        return divide(a, b);
    case '<':
        return -a - b;
    case '>':
        return -a + b;
    case '^':
    case '$':
        return powerNode(node, a, b);
    default:
        return 0;
    }
}

// ---- The postfix program ----
//
// The program keeps the value being computed in an accumulator and the pending left operands
// on a small stack. A binary step takes its left operand from the stack, from the accumulator
// (when its right operand is a slot) or from a slot (when its left operand is a slot and the
// right one is not); the order in which the operands are computed changes no value, only the
// order in which overflows are counted.

enum Op : std::uint8_t { kAdd, kSub, kMul, kDiv, kNegAdd, kNegSub, kPow };
constexpr int kOpCount = 7;
enum Form : std::uint8_t { kStack, kSlotRight, kSlotLeft };

constexpr std::uint8_t kLoad = 0;
constexpr std::uint8_t kNeg = 1;
constexpr std::uint8_t kFunctionBase = 2;                // + 0..17 for A..R
constexpr std::uint8_t kBinaryBase = kFunctionBase + 18; // + form * kOpCount + op
constexpr std::uint8_t binaryCode(Form f, Op o) {
    return static_cast<std::uint8_t>(kBinaryBase + f * kOpCount + o);
}
static_assert(binaryCode(kSlotLeft, kPow) < 255);

// The deepest stack a program may use; a 255-character text has at most 128 leaves.
constexpr int kStackMax = 256;

int binaryOp(char op) {
    switch (op) {
    case '+':
        return kAdd;
    case '-':
        return kSub;
    case '*':
        return kMul;
    case '/':
        return kDiv;
    case '>':
        return kNegAdd;
    case '<':
        return kNegSub;
    case '^':
    case '$':
        return kPow;
    default:
        return -1;
    }
}

bool isSlotLeaf(const FormulaNode* n) {
    return n && !n->left && !n->right && n->op >= 'a' && n->op <= 'z';
}

struct Builder {
    FormulaProgram& program;
    bool used[26] = {};
    int depth = 0, maxDepth = 0;

    void step(std::uint8_t code, char slot = 'a', const FormulaNode* node = nullptr) {
        const auto s = static_cast<std::uint8_t>(slot - 'a');
        program.steps.push_back({code, s, node});
        if (code == kLoad || code >= kBinaryBase + kSlotRight * kOpCount) used[s] = true;
    }

    // Appends the steps of `n`; false for a shape the compiler never builds.
    bool emit(const FormulaNode* n) {
        if (!n) return false;
        if (isSlotLeaf(n)) {
            step(kLoad, n->op);
            maxDepth = std::max(maxDepth, ++depth);
            return true;
        }
        if (n->op == '#' || (n->op >= 'A' && n->op <= 'R')) {
            if (n->right || !emit(n->left.get())) return false;
            step(n->op == '#' ? kNeg : static_cast<std::uint8_t>(kFunctionBase + n->op - 'A'));
            return true;
        }
        const int op = binaryOp(n->op);
        if (op < 0 || !n->left || !n->right) return false;
        const FormulaNode* node = op == kPow ? n : nullptr;
        if (isSlotLeaf(n->right.get())) {
            if (!emit(n->left.get())) return false;
            step(binaryCode(kSlotRight, static_cast<Op>(op)), n->right->op, node);
        } else if (isSlotLeaf(n->left.get())) {
            if (!emit(n->right.get())) return false;
            step(binaryCode(kSlotLeft, static_cast<Op>(op)), n->left->op, node);
        } else {
            if (!emit(n->left.get()) || !emit(n->right.get())) return false;
            step(binaryCode(kStack, static_cast<Op>(op)), 'a', node);
            --depth;
        }
        return true;
    }
};

Extended runProgram(const FormulaProgram& p, const Extended* table) {
    Extended stack[kStackMax];
    int sp = 0;
    Extended acc = 0;
    for (const FormulaStep& s : p.steps) {
        switch (s.code) {
#define TRAZOLA_BINARY(OP, EXPR)                                                                   \
    case binaryCode(kStack, OP): {                                                                 \
        const Extended a = stack[--sp], b = acc;                                                   \
        acc = EXPR;                                                                                \
        break;                                                                                     \
    }                                                                                              \
    case binaryCode(kSlotRight, OP): {                                                             \
        const Extended a = acc, b = table[s.slot];                                                 \
        acc = EXPR;                                                                                \
        break;                                                                                     \
    }                                                                                              \
    case binaryCode(kSlotLeft, OP): {                                                              \
        const Extended a = table[s.slot], b = acc;                                                 \
        acc = EXPR;                                                                                \
        break;                                                                                     \
    }
            TRAZOLA_BINARY(kAdd, a + b)
            TRAZOLA_BINARY(kSub, a - b)
            TRAZOLA_BINARY(kMul, a * b)
            TRAZOLA_BINARY(kDiv, divide(a, b))
            TRAZOLA_BINARY(kNegAdd, -a + b)
            TRAZOLA_BINARY(kNegSub, -a - b)
            TRAZOLA_BINARY(kPow, powerNode(s.node, a, b))
#undef TRAZOLA_BINARY
        case kLoad:
            stack[sp++] = acc;
            acc = table[s.slot];
            break;
        case kNeg:
            acc = -acc;
            break;
        default:
            acc = function(static_cast<char>('A' + (s.code - kFunctionBase)), acc);
            break;
        }
    }
    return acc;
}

inline void setVariable(Extended* table, char letter, Extended value) {
    if (letter >= 'a' && letter <= 'z') table[letter - 'a'] = value;
}

} // namespace

void buildProgram(CompiledFormula& formula) {
    formula.program = {};
    if (!formula.root) return;
    Builder b{formula.program};
    if (!b.emit(formula.root.get()) || b.maxDepth > kStackMax) {
        formula.program = {};
        return;
    }
    for (std::uint8_t s = 0; s < 26; ++s)
        if (b.used[s]) formula.program.slotsRead.push_back(s);
    formula.program.root = formula.root.get();
}

Extended evaluateTree(const FormulaNode* node, const Extended* table) {
    if (!node) return 0;
    const Extended a = evaluateTree(node->left.get(), table);
    const Extended b = evaluateTree(node->right.get(), table);
    const char op = node->op;
    if (op >= 'a' && op <= 'z') return table[op - 'a'];
    if (op == '#') return -a;
    if (op >= 'A' && op <= 'R') return function(op, a);
    return binary(node, a, b);
}

} // namespace formula

Extended evaluateFormula(const CompiledFormula& formula, Extended v1, Extended v2, Extended v3,
                         char l1, char l2, char l3) {
    using namespace formula;
    const FormulaNode* root = formula.root.get();
    if (!root) return 0;
    Extended table[26];
    const FormulaProgram& p = formula.program;
    const bool useProgram = p.root == root && !p.steps.empty();
    if (useProgram)
        for (std::uint8_t s : p.slotsRead)
            table[s] = formula.slots[s];
    else
        for (int s = 0; s < 26; ++s)
            table[s] = formula.slots[s];
    setVariable(table, l1, v1);
    setVariable(table, l2, v2);
    setVariable(table, l3, v3);
    return useProgram ? runProgram(p, table) : evaluateTree(root, table);
}
