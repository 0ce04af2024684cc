// The postfix programs of the evaluator and the arithmetic they share with the tree walk.
// The runner here is inlined into the generators' entries (evaluateT, evaluateXY,
// evaluateXYZ), so that a short arithmetic formula is computed with its variables where the
// caller holds them; every other program runs out of line (evaluator.cpp), with the same code.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "formula/compiled.h"
#include "formula/trig.h"

namespace formula {

using Real = long double;

inline constexpr Real kBig = 1e15L;       // substitute for results that are too large
inline constexpr Real kTiny = 1e-1000L;   // keeps divisors and logarithms away from zero
inline constexpr Real kLowLn = -11356.0L; // the logarithm of a non-positive number
inline constexpr Real kTrigMax = 1e7L;    // sin, cos and tan of a larger argument are 0
inline constexpr Real kExpMax = 1000.0L;  // exponentials from this argument on give kBig
inline constexpr Real kCotMin = 1e-500L;  // a tangent this small makes the cotangent kBig

// a / b, or a * BIG when b is exactly zero.
inline Real divide(Real a, Real b) {
    return b == 0 ? a * kBig : a / b;
}

// ---- Powers with a whole exponent k, |k| <= 64 ----
//
// |a|^k is an exact binary powering. It is replaced by BIG when k ln|a| >= 1000; the binary
// exponent of a decides that test except in one binade of |a| per k, where the logarithm
// does (see wholePower in evaluator.cpp).

inline constexpr int kWholeMax = 64;

// Per k: |a| < below[k] (k > 0) or |a| >= below[k] (k < 0) is certainly no overflow;
// |a| >= above[k] (k > 0) or |a| <= above[k] (k < 0) certainly is.
struct WholeLimits {
    Real below[2 * kWholeMax + 1]{};
    Real above[2 * kWholeMax + 1]{};
};

constexpr Real powerOfTwo(int e) {
    Real r = 1;
    for (; e > 0; --e)
        r *= 2;
    for (; e < 0; ++e)
        r /= 2;
    return r;
}

// For k > 0, k ln|a| >= 1000 means |a| >= 2^y with y = 1000 / (k ln 2); y is never a whole
// number for k <= 64, so 2^floor(y) and 2^(floor(y) + 1) enclose the threshold.
constexpr WholeLimits makeWholeLimits() {
    WholeLimits w;
    for (int n = 1; n <= kWholeMax; ++n) {
        const int e = static_cast<int>(1000.0L / (n * std::numbers::ln2_v<Real>));
        w.below[kWholeMax + n] = powerOfTwo(e);
        w.above[kWholeMax + n] = powerOfTwo(e + 1);
        w.below[kWholeMax - n] = powerOfTwo(-e);
        w.above[kWholeMax - n] = powerOfTwo(-e - 1);
    }
    return w;
}
inline constexpr WholeLimits kWholeLimits = makeWholeLimits();

// The limits of the squares and cubes, as doubles (they are powers of two).
inline constexpr double kSquareBelow = static_cast<double>(kWholeLimits.below[kWholeMax + 2]);
inline constexpr double kCubeBelow = static_cast<double>(kWholeLimits.below[kWholeMax + 3]);

enum class WholeRegion : std::uint8_t { Product, Big, Band };

// Where m = |a| (finite, not 0) lies for the exponent k.
inline WholeRegion wholeRegion(Real m, int k) {
    if (k == 0) return WholeRegion::Product;
    const Real below = kWholeLimits.below[kWholeMax + k];
    const Real above = kWholeLimits.above[kWholeMax + k];
    if (k > 0)
        return m < below ? WholeRegion::Product : m >= above ? WholeRegion::Big : WholeRegion::Band;
    return m >= below ? WholeRegion::Product : m <= above ? WholeRegion::Big : WholeRegion::Band;
}

// m^k for a finite m > 0 by binary powering; for k < 0 the reciprocal of m^-k (or the power
// of 1/m when m^-k leaves the range).
inline Real wholeProduct(Real m, int k) {
    unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
    Real r = 1, base = m;
    for (;;) {
        if (n & 1u) r *= base;
        n >>= 1;
        if (!n) break;
        base *= base;
    }
    if (k >= 0) return r;
    if (r <= LDBL_MAX) return 1 / r;
    return wholeProduct(1 / m, -k);
}

// The sign of a^k: negative for a negative base and an odd exponent.
inline Real withSign(Real a, int k, Real magnitude) {
    return a < 0 && (k & 1) ? -magnitude : magnitude;
}

// a^k where neither a logarithm nor a count is needed: a = 0 gives 0, a finite base whose
// power certainly stays below the limit gives the product. False otherwise.
inline bool tryWholePower(Real a, int k, Real& result) {
    if (a == 0) {
        result = 0;
        return true;
    }
    const Real m = std::fabs(a);
    if (!(m <= LDBL_MAX) || wholeRegion(m, k) != WholeRegion::Product) return false;
    result = withSign(a, k, wholeProduct(m, k));
    return true;
}

// The correctly rounded square root, the value of sqrtl, without its call for the error
// number of a negative argument (the callers pass none).
inline Real squareRoot(Real a) {
    asm("fsqrt" : "+t"(a));
    return a;
}

// ---- Step codes ----
//
// A program keeps the value being computed in an accumulator and the pending left operands on
// a small stack. A binary step takes its left operand a from the stack or the accumulator and
// its right operand b from the accumulator, a variable, a slot or the step's constant. The
// order in which the operands are computed changes no value, only the order in which overflows
// are counted.

// Where a binary step finds its operands.
enum Form : std::uint8_t {
    kStack,  // a from the stack, b in the accumulator
    kVarR,   // a in the accumulator, b a variable
    kVarL,   // a a variable, b in the accumulator
    kSlotR,  // a in the accumulator, b a slot
    kSlotL,  // a a slot, b in the accumulator
    kConstR, // a in the accumulator, b the step's constant
    kConstL, // a the step's constant, b in the accumulator
    kSelf,   // a and b both the accumulator
    // Both operands leaves, the result loaded into the accumulator (first pushed when it holds
    // a pending value): 2*t, t+1, x*y.
    kVarConst,
    kConstVar,
    kVarVar,
    kPushVarConst,
    kPushConstVar,
    kPushVarVar,
    kVarSquareR, // a in the accumulator, b the square of a variable
    kVarSquareL, // a the square of a variable, b in the accumulator
    kFormCount
};
// The binary operations: '+', '-', '*', '/', '>', '<', '^', '$'.
enum Op : std::uint8_t { kAdd, kSub, kMul, kDiv, kNegAdd, kNegSub, kPow, kPowConst, kOpCount };

inline constexpr std::uint8_t kUnused = 0;  // no step has code 0
inline constexpr std::uint8_t kLoadVar = 1; // the first step: load into the accumulator
inline constexpr std::uint8_t kLoadSlot = 2;
inline constexpr std::uint8_t kLoadConst = 3;
inline constexpr std::uint8_t kPushVar = 4; // push the accumulator, then load
inline constexpr std::uint8_t kPushSlot = 5;
inline constexpr std::uint8_t kPushConst = 6;
inline constexpr std::uint8_t kNeg = 7;
inline constexpr std::uint8_t kPowWhole = 8;       // accumulator ^ k, '$' with a whole exponent
inline constexpr std::uint8_t kSquare = 9;         // the same for k = 2
inline constexpr std::uint8_t kCube = 10;          // the same for k = 3
inline constexpr std::uint8_t kVarSquare = 11;     // load a variable's square (x^2)
inline constexpr std::uint8_t kPushVarSquare = 12; // push the accumulator, then the same
inline constexpr std::uint8_t kFunctionBase = 13;  // + 0..17 for A..R
inline constexpr std::uint8_t kBinaryBase = kFunctionBase + 18;
constexpr std::uint8_t binaryCode(Form f, Op o) {
    return static_cast<std::uint8_t>(kBinaryBase + static_cast<int>(f) * kOpCount +
                                     static_cast<int>(o));
}
static_assert(kBinaryBase + static_cast<int>(kFormCount) * static_cast<int>(kOpCount) <= 255);

// The stack depth of a program the generators' runner takes inline.
inline constexpr int kInlineStack = 8;

// The values of the variables of one binding, held by value so that they stay where the
// caller computed them.
template <int N> struct Values {
    Real x[N];
    Real operator[](unsigned i) const {
        if constexpr (N == 1)
            return x[0];
        else if constexpr (N == 2)
            return i ? x[1] : x[0];
        else
            return i == 0 ? x[0] : i == 1 ? x[1] : x[2];
    }
};

// What one step of the arithmetic did.
enum class StepResult : std::uint8_t { Done, Other };

// One arithmetic step: a load, a push, a negation, one of + - * / > < or a whole power that
// needs no count, and with Trig also a sine or a cosine. Other steps are left to the caller
// (StepResult::Other), untouched.
template <bool Trig, class V>
[[gnu::always_inline]] inline StepResult
arithmeticStep(const Step& s, const V& v, const Real* slots, Real* stack, int& sp, Real& acc) {
    switch (s.code) {
#define TRAZOLA_FORM(FORM, OP, A, B, EXPR)                                                         \
    case binaryCode(FORM, OP): {                                                                   \
        const Real a = A, b = B;                                                                   \
        acc = EXPR;                                                                                \
        return StepResult::Done;                                                                   \
    }
#define TRAZOLA_PUSHED(FORM, OP, A, B, EXPR)                                                       \
    case binaryCode(FORM, OP): {                                                                   \
        const Real a = A, b = B;                                                                   \
        stack[sp++] = acc;                                                                         \
        acc = EXPR;                                                                                \
        return StepResult::Done;                                                                   \
    }
#define TRAZOLA_SQUARED(FORM, OP, A, B, EXPR)                                                      \
    case binaryCode(FORM, OP): {                                                                   \
        const Real x = v[s.index];                                                                 \
        if (!(std::fabs(x) < kSquareBelow)) return StepResult::Other;                              \
        const Real a = A, b = B;                                                                   \
        acc = EXPR;                                                                                \
        return StepResult::Done;                                                                   \
    }
#define TRAZOLA_BINARY(OP, EXPR)                                                                   \
    TRAZOLA_FORM(kStack, OP, stack[--sp], acc, EXPR)                                               \
    TRAZOLA_FORM(kVarR, OP, acc, v[s.index], EXPR)                                                 \
    TRAZOLA_FORM(kVarL, OP, v[s.index], acc, EXPR)                                                 \
    TRAZOLA_FORM(kSlotR, OP, acc, slots[s.index], EXPR)                                            \
    TRAZOLA_FORM(kSlotL, OP, slots[s.index], acc, EXPR)                                            \
    TRAZOLA_FORM(kConstR, OP, acc, static_cast<Real>(s.constant), EXPR)                            \
    TRAZOLA_FORM(kConstL, OP, static_cast<Real>(s.constant), acc, EXPR)                            \
    TRAZOLA_FORM(kSelf, OP, acc, acc, EXPR)                                                        \
    TRAZOLA_FORM(kVarConst, OP, v[s.index], static_cast<Real>(s.constant), EXPR)                   \
    TRAZOLA_FORM(kConstVar, OP, static_cast<Real>(s.constant), v[s.index], EXPR)                   \
    TRAZOLA_FORM(kVarVar, OP, v[s.index], v[s.second], EXPR)                                       \
    TRAZOLA_PUSHED(kPushVarConst, OP, v[s.index], static_cast<Real>(s.constant), EXPR)             \
    TRAZOLA_PUSHED(kPushConstVar, OP, static_cast<Real>(s.constant), v[s.index], EXPR)             \
    TRAZOLA_PUSHED(kPushVarVar, OP, v[s.index], v[s.second], EXPR)                                 \
    TRAZOLA_SQUARED(kVarSquareR, OP, acc, x* x, EXPR)                                              \
    TRAZOLA_SQUARED(kVarSquareL, OP, x* x, acc, EXPR)
        TRAZOLA_BINARY(kAdd, a + b)
        TRAZOLA_BINARY(kSub, a - b)
        TRAZOLA_BINARY(kMul, a * b)
        TRAZOLA_BINARY(kDiv, divide(a, b))
        TRAZOLA_BINARY(kNegAdd, -a + b)
        TRAZOLA_BINARY(kNegSub, -a - b)
#undef TRAZOLA_BINARY
#undef TRAZOLA_PUSHED
#undef TRAZOLA_SQUARED
#undef TRAZOLA_FORM
    case kLoadVar:
        acc = v[s.index];
        return StepResult::Done;
    case kLoadSlot:
        acc = slots[s.index];
        return StepResult::Done;
    case kLoadConst:
        acc = s.constant;
        return StepResult::Done;
    case kPushVar:
        stack[sp++] = acc;
        acc = v[s.index];
        return StepResult::Done;
    case kPushSlot:
        stack[sp++] = acc;
        acc = slots[s.index];
        return StepResult::Done;
    case kPushConst:
        stack[sp++] = acc;
        acc = s.constant;
        return StepResult::Done;
    case kNeg:
        acc = -acc;
        return StepResult::Done;
    case kPowWhole:
        return tryWholePower(acc, s.k, acc) ? StepResult::Done : StepResult::Other;
    // a * a and a * (a * a) are the binary powerings of |a| with the sign of the power.
    case kSquare:
        if (!(std::fabs(acc) < kSquareBelow)) return StepResult::Other;
        acc = acc * acc;
        return StepResult::Done;
    case kVarSquare:
    case kPushVarSquare: {
        const Real a = v[s.index];
        if (!(std::fabs(a) < kSquareBelow)) return StepResult::Other;
        if (s.code == kPushVarSquare) stack[sp++] = acc;
        acc = a * a;
        return StepResult::Done;
    }
    // The functions that are one instruction: the square, the root and the absolute value.
    case kFunctionBase + ('D' - 'A'):
        acc = acc * acc;
        return StepResult::Done;
    case kFunctionBase + ('E' - 'A'):
        acc = acc < 0 ? 0 : squareRoot(acc);
        return StepResult::Done;
    case kFunctionBase + ('N' - 'A'):
        acc = std::fabs(acc);
        return StepResult::Done;
    // Cosine and sine, 0 beyond TRIGMAX.
    case kFunctionBase + ('A' - 'A'):
        if constexpr (!Trig) return StepResult::Other;
        acc = std::fabs(acc) > kTrigMax ? 0 : trig::cosine(acc);
        return StepResult::Done;
    case kFunctionBase + ('B' - 'A'):
        if constexpr (!Trig) return StepResult::Other;
        acc = std::fabs(acc) > kTrigMax ? 0 : trig::sine(acc);
        return StepResult::Done;
    case kCube:
        if (!(std::fabs(acc) < kCubeBelow)) return StepResult::Other;
        acc = acc == 0 ? 0 : acc * (acc * acc); // a zero base gives +0
        return StepResult::Done;
    // Every other code a program holds: the steps the out-of-line runner takes.
    case kUnused:
#define TRAZOLA_OTHER_FUNCTION(C) case kFunctionBase + (C - 'A'):
        TRAZOLA_OTHER_FUNCTION('C')
        TRAZOLA_OTHER_FUNCTION('F')
        TRAZOLA_OTHER_FUNCTION('G')
        TRAZOLA_OTHER_FUNCTION('H')
        TRAZOLA_OTHER_FUNCTION('I')
        TRAZOLA_OTHER_FUNCTION('J')
        TRAZOLA_OTHER_FUNCTION('K')
        TRAZOLA_OTHER_FUNCTION('L')
        TRAZOLA_OTHER_FUNCTION('M')
        TRAZOLA_OTHER_FUNCTION('O')
        TRAZOLA_OTHER_FUNCTION('P')
        TRAZOLA_OTHER_FUNCTION('Q')
        TRAZOLA_OTHER_FUNCTION('R')
#undef TRAZOLA_OTHER_FUNCTION
#define TRAZOLA_POWER_FORMS(OP)                                                                    \
    case binaryCode(kStack, OP):                                                                   \
    case binaryCode(kVarR, OP):                                                                    \
    case binaryCode(kVarL, OP):                                                                    \
    case binaryCode(kSlotR, OP):                                                                   \
    case binaryCode(kSlotL, OP):                                                                   \
    case binaryCode(kConstR, OP):                                                                  \
    case binaryCode(kConstL, OP):                                                                  \
    case binaryCode(kSelf, OP):                                                                    \
    case binaryCode(kVarConst, OP):                                                                \
    case binaryCode(kConstVar, OP):                                                                \
    case binaryCode(kVarVar, OP):                                                                  \
    case binaryCode(kPushVarConst, OP):                                                            \
    case binaryCode(kPushConstVar, OP):                                                            \
    case binaryCode(kPushVarVar, OP):                                                              \
    case binaryCode(kVarSquareR, OP):                                                              \
    case binaryCode(kVarSquareL, OP):
        TRAZOLA_POWER_FORMS(kPow)
        TRAZOLA_POWER_FORMS(kPowConst)
#undef TRAZOLA_POWER_FORMS
        return StepResult::Other;
    default: // no program holds another code
        __builtin_unreachable();
    }
}

// The inline runner: the arithmetic steps. Returns false at the first step it does not take
// (the program then runs out of line); it has counted nothing by then, so the program can be
// run again from its start.
template <bool Trig, int N>
[[gnu::always_inline]] inline bool runInline(const Step* s, const Step* end, const Values<N>& v,
                                             const Real* slots, Real& result) {
    Real stack[kInlineStack];
    int sp = 0;
    Real acc = 0;
    for (; s != end; ++s)
        if (arithmeticStep<Trig>(*s, v, slots, stack, sp, acc) == StepResult::Other) return false;
    result = acc;
    return true;
}

// Runs the program of `formula` for binding `b` on the values `v` (the out-of-line runner of
// evaluator.cpp, the tree walk when the formula has no program).
Real runProgram(const CompiledFormula& formula, Binding b, const Real* v);

// The generators' entry: an inline runner for a program of arithmetic, sines and cosines, the
// out-of-line runner for any other (or when a step needs it). A formula without a tree gives 0.
template <int N>
[[gnu::always_inline]] inline Real evaluateBound(const CompiledFormula& formula, Binding b,
                                                 const Values<N>& v) {
    const Program& p = formula.program(b);
    Real r;
    if (p.inlineRun == Program::Inline::Arithmetic &&
        runInline<false>(p.steps.data(), p.steps.data() + p.steps.size(), v, formula.slots.data(),
                         r))
        return r;
    if (p.inlineRun == Program::Inline::Trig &&
        runInline<true>(p.steps.data(), p.steps.data() + p.steps.size(), v, formula.slots.data(),
                        r))
        return r;
    const Values<N> copy = v; // only this path needs the values in memory
    return runProgram(formula, b, copy.x);
}

} // namespace formula
