// The formula evaluator and its function library. Every guard gives a fixed substitute value;
// nothing here fails, traps or allocates. Results the guards do not cover (infinities, NaN)
// flow on as values.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "formula/internal.h"
#include "platform/convert.h"
#include "state/state.h"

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
// on a small stack. A binary step takes its left operand from the stack or the accumulator
// and its right operand from the accumulator, a slot or a constant held in the step; the order
// in which the operands are computed changes no value, only the order in which overflows are
// counted. Constants that a double holds exactly are kept as doubles: an extended real is
// slow to load from memory, and the widening of a double is exact.

enum Op : std::uint8_t { kAdd, kSub, kMul, kDiv, kNegAdd, kNegSub, kPow };
constexpr int kOpCount = 7;
// Where a binary step finds its operands (a is the left one, b the right one).
enum Form : std::uint8_t {
    kStack,      // a from the stack, b in the accumulator
    kSlotRight,  // a in the accumulator, b a slot
    kSlotLeft,   // a a slot, b in the accumulator
    kConstRight, // a in the accumulator, b the step's constant
    kConstLeft,  // a the step's constant, b in the accumulator
    kSelf,       // a and b both the accumulator (x*x, t+t)
};
constexpr int kFormCount = 6;

constexpr std::uint8_t kLoad = 0;           // push the accumulator, load a slot
constexpr std::uint8_t kLoadFirst = 1;      // load a slot (the first step: nothing to push)
constexpr std::uint8_t kLoadConst = 2;      // push the accumulator, load the step's constant
constexpr std::uint8_t kLoadConstFirst = 3; // load the step's constant
constexpr std::uint8_t kNeg = 4;
constexpr std::uint8_t kFunctionBase = 5;                // + 0..17 for A..R
constexpr std::uint8_t kBinaryBase = kFunctionBase + 18; // + form * kOpCount + op
constexpr std::uint8_t binaryCode(Form f, Op o) {
    return static_cast<std::uint8_t>(kBinaryBase + f * kOpCount + o);
}
static_assert(kBinaryBase + kFormCount * kOpCount <= 255);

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
    const CompiledFormula& formula;
    FormulaProgram& program;
    bool read[26] = {};
    int depth = 0, maxDepth = 0;

    // True when slot `letter` is a constant of the formula that a double holds exactly.
    bool asDouble(char letter) const {
        if (letter < 'a' || letter > 'o') return false;
        const Extended v = formula.slots[letter - 'a'];
        return std::isfinite(v) && static_cast<Extended>(static_cast<double>(v)) == v;
    }

    // A step reading slot `letter`: as the step's constant when a double holds it exactly.
    void operand(std::uint8_t slotCode, std::uint8_t constCode, char letter,
                 const FormulaNode* node = nullptr) {
        const auto s = static_cast<std::uint8_t>(letter - 'a');
        if (asDouble(letter)) {
            program.steps.push_back(
                {constCode, s, node, static_cast<double>(formula.slots[letter - 'a'])});
            program.constantSlots |= 1u << s;
        } else {
            program.steps.push_back({slotCode, s, node, 0});
            read[s] = true;
        }
    }

    // Appends the steps of `n`; false for a shape the compiler never builds.
    bool emit(const FormulaNode* n) {
        if (!n) return false;
        if (isSlotLeaf(n)) {
            operand(kLoad, kLoadConst, n->op);
            maxDepth = std::max(maxDepth, ++depth);
            return true;
        }
        if (n->op == '#' || (n->op >= 'A' && n->op <= 'R')) {
            if (n->right || !emit(n->left.get())) return false;
            program.steps.push_back(
                {n->op == '#' ? kNeg : static_cast<std::uint8_t>(kFunctionBase + n->op - 'A'), 0,
                 nullptr, 0});
            return true;
        }
        const int code = binaryOp(n->op);
        if (code < 0 || !n->left || !n->right) return false;
        const auto op = static_cast<Op>(code);
        const FormulaNode* node = op == kPow ? n : nullptr;
        const FormulaNode* l = n->left.get();
        const FormulaNode* r = n->right.get();
        if (isSlotLeaf(l) && isSlotLeaf(r) && l->op == r->op) {
            emit(l);
            program.steps.push_back({binaryCode(kSelf, op), 0, node, 0});
        } else if (isSlotLeaf(r)) {
            if (!emit(l)) return false;
            operand(binaryCode(kSlotRight, op), binaryCode(kConstRight, op), r->op, node);
        } else if (isSlotLeaf(l)) {
            if (!emit(r)) return false;
            operand(binaryCode(kSlotLeft, op), binaryCode(kConstLeft, op), l->op, node);
        } else {
            if (!emit(l) || !emit(r)) return false;
            program.steps.push_back({binaryCode(kStack, op), 0, node, 0});
            --depth;
        }
        return true;
    }
};

// `source[s]` points at the value of slot s, for every slot the program reads from memory.
Extended runProgram(const FormulaProgram& p, const Extended* const* source) {
    Extended stack[kStackMax];
    int sp = 0;
    Extended acc = 0;
    for (const FormulaStep& s : p.steps) {
        switch (s.code) {
#define TRAZOLA_FORM(FORM, OP, A, B, EXPR)                                                         \
    case binaryCode(FORM, OP): {                                                                   \
        const Extended a = A, b = B;                                                               \
        acc = EXPR;                                                                                \
        break;                                                                                     \
    }
#define TRAZOLA_BINARY(OP, EXPR)                                                                   \
    TRAZOLA_FORM(kStack, OP, stack[--sp], acc, EXPR)                                               \
    TRAZOLA_FORM(kSlotRight, OP, acc, *source[s.slot], EXPR)                                       \
    TRAZOLA_FORM(kSlotLeft, OP, *source[s.slot], acc, EXPR)                                        \
    TRAZOLA_FORM(kConstRight, OP, acc, static_cast<Extended>(s.constant), EXPR)                    \
    TRAZOLA_FORM(kConstLeft, OP, static_cast<Extended>(s.constant), acc, EXPR)                     \
    TRAZOLA_FORM(kSelf, OP, acc, acc, EXPR)
            TRAZOLA_BINARY(kAdd, a + b)
            TRAZOLA_BINARY(kSub, a - b)
            TRAZOLA_BINARY(kMul, a * b)
            TRAZOLA_BINARY(kDiv, divide(a, b))
            TRAZOLA_BINARY(kNegAdd, -a + b)
            TRAZOLA_BINARY(kNegSub, -a - b)
            TRAZOLA_BINARY(kPow, powerNode(s.node, a, b))
#undef TRAZOLA_BINARY
#undef TRAZOLA_FORM
        case kLoad:
            stack[sp++] = acc;
            acc = *source[s.slot];
            break;
        case kLoadFirst:
            acc = *source[s.slot];
            break;
        case kLoadConst:
            stack[sp++] = acc;
            acc = s.constant;
            break;
        case kLoadConstFirst:
            acc = s.constant;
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

// True when `letter` replaces a constant the program holds as a double.
inline bool replacesConstant(const FormulaProgram& p, char letter) {
    return letter >= 'a' && letter <= 'o' && (p.constantSlots >> (letter - 'a') & 1u);
}

} // namespace

void buildProgram(CompiledFormula& formula) {
    formula.program = {};
    if (!formula.root) return;
    Builder b{formula, formula.program};
    if (!b.emit(formula.root.get()) || b.maxDepth > kStackMax) {
        formula.program = {};
        return;
    }
    // The first step loads into the empty accumulator.
    auto& first = formula.program.steps.front().code;
    first = first == kLoad ? kLoadFirst : kLoadConstFirst;
    for (std::uint8_t s = 0; s < 26; ++s)
        if (b.read[s]) formula.program.slotsRead.push_back(s);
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
    const FormulaProgram& p = formula.program;
    if (p.root == root && !p.steps.empty() && !replacesConstant(p, l1) &&
        !replacesConstant(p, l2) && !replacesConstant(p, l3)) {
        // The program reads the slot values where they are, or the given values for the
        // three letters (the last of equal letters wins), instead of a copied table.
        const Extended* source[26];
        for (std::uint8_t s : p.slotsRead) {
            const char letter = static_cast<char>('a' + s);
            source[s] = letter == l3   ? &v3
                        : letter == l2 ? &v2
                        : letter == l1 ? &v1
                                       : &formula.slots[s];
        }
        return runProgram(p, source);
    }
    Extended table[26];
    for (int s = 0; s < 26; ++s)
        table[s] = formula.slots[s];
    setVariable(table, l1, v1);
    setVariable(table, l2, v2);
    setVariable(table, l3, v3);
    return evaluateTree(root, table);
}
