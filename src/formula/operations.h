// The arithmetic of the formula language, each operation and function written once: the
// substitute values, the operators, the powers and the functions A..R with their guards. The
// tree walk, the out-of-line runner and the runner the generators inline all compute through
// these (with a constant operation or function code, a call folds to its one case).
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>

#include "formula/trig.h"

namespace formula {

using Real = long double;

inline constexpr Real kBig = 1e15L;          // substitute for results that are too large
inline constexpr Real kZeroGuard = 1e-1000L; // TINY: keeps divisors and logarithms off zero
inline constexpr Real kLowLn = -11356.0L;    // the logarithm of a non-positive number
inline constexpr Real kTrigMax = 1e7L;       // sin, cos and tan of a larger argument are 0
inline constexpr Real kExpMax = 1000.0L;     // exponentials from this argument on give kBig
inline constexpr Real kCotMin = 1e-500L;     // a tangent this small makes the cotangent kBig

inline constexpr Real kPi = std::numbers::pi_v<Real>;

// a / b, or a * BIG when b is exactly zero.
inline Real divide(Real a, Real b) {
    return b == 0 ? a * kBig : a / b;
}

// ---- Powers with a whole exponent k, |k| <= 64 ----
//
// |a|^k is an exact binary powering. It is replaced by BIG when k ln|a| >= 1000; the binary
// exponent of a decides that test except in one binade of |a| per k, where the logarithm
// does (see wholePower).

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

enum class WholeRegion : std::uint8_t { Product, Big, Band };

// Where m = |a| (finite, not 0) lies for the exponent k.
[[gnu::always_inline]] inline WholeRegion wholeRegion(Real m, int k) {
    if (k == 0) return WholeRegion::Product;
    const Real below = kWholeLimits.below[kWholeMax + k];
    const Real above = kWholeLimits.above[kWholeMax + k];
    if (k > 0)
        return m < below ? WholeRegion::Product : m >= above ? WholeRegion::Big : WholeRegion::Band;
    return m >= below ? WholeRegion::Product : m <= above ? WholeRegion::Big : WholeRegion::Band;
}

// m^n for a finite m > 0 by binary powering.
[[gnu::always_inline]] inline Real binaryPowering(Real m, unsigned n) {
    Real r = 1, base = m;
    for (;;) {
        if (n & 1u) r *= base;
        n >>= 1;
        if (!n) break;
        base *= base;
    }
    return r;
}

// m^k for a finite m > 0 by binary powering; for k < 0 the reciprocal of m^-k (or the power
// of 1/m when m^-k leaves the range).
[[gnu::always_inline]] inline Real wholeProduct(Real m, int k) {
    if (k >= 0) return binaryPowering(m, static_cast<unsigned>(k));
    const Real r = binaryPowering(m, static_cast<unsigned>(-k));
    if (r <= LDBL_MAX) return 1 / r;
    return binaryPowering(1 / m, static_cast<unsigned>(-k));
}

// The sign of a^k: negative for a negative base and an odd exponent.
inline Real withSign(Real a, int k, Real magnitude) {
    return a < 0 && (k & 1) ? -magnitude : magnitude;
}

// a^k where neither a logarithm nor a count is needed: a = 0 gives 0, a finite base whose
// power certainly stays below the limit gives the product. False otherwise. Inlined with a
// constant k (the squares and cubes of the programs) it is one comparison and the product.
[[gnu::always_inline]] inline bool tryWholePower(Real a, int k, Real& result) {
    const Real m = std::fabs(a);
    if (k > 0) {
        // m < below[k] is no overflow, and fails for NaN and infinities; a zero base gives +0.
        if (!(m < kWholeLimits.below[kWholeMax + k])) return false;
    } else if (a == 0) {
        result = 0;
        return true;
    } else if (!(m <= LDBL_MAX) || wholeRegion(m, k) != WholeRegion::Product) {
        return false;
    }
    result = withSign(a, k, wholeProduct(m, k));
    return true;
}

// The correctly rounded square root, the value of sqrtl, without its call for the error
// number of a negative argument (the callers pass none).
inline Real squareRoot(Real a) {
    asm("fsqrt" : "+t"(a));
    return a;
}

// ---- The operators ----

// Which runner takes a step inline, in the order of what they take: the arithmetic runner
// (the operators + - * / and the square, root and absolute value: one instruction each), the
// runner that also takes sine and cosine, or only the out-of-line runner, which takes every
// step (the powers by logarithms, which count their overflows, and every other function).
enum class Runner : std::uint8_t { Arithmetic, Trig, OutOfLine };

// The powers, which count their overflows in AppState.overflowCount (evaluator.cpp).
// '^': exp(b ln(a + TINY)) for a > 0, BIG (counted) from an exponent of 1000 on; 0 for a <= 0.
Real power(Real a, Real b);
// '$': a power with a constant exponent; a whole one of at most 64 is wholePower.
Real constantPower(Real a, Real b);
// '$' with a whole exponent k, |k| <= 64: the exact product, BIG (counted) where
// k ln|a| >= 1000.
Real wholePower(Real a, int k);

// The bodies of the binary operations.
[[gnu::always_inline]] inline Real sum(Real a, Real b) {
    return a + b;
}
[[gnu::always_inline]] inline Real difference(Real a, Real b) {
    return a - b;
}
[[gnu::always_inline]] inline Real product(Real a, Real b) {
    return a * b;
}
[[gnu::always_inline]] inline Real negatedSum(Real a, Real b) {
    return -a + b;
}
[[gnu::always_inline]] inline Real negatedDifference(Real a, Real b) {
    return -a - b;
}

// The table of the binary operations: the tree's operator character, the operation, its
// runner and its body. '>' and '<' are the sum and the difference with a negated first
// operand (a leading minus), '$' the power with a constant exponent.
#define TRAZOLA_OPERATORS(X)                                                                       \
    X('+', kAdd, Arithmetic, sum)                                                                  \
    X('-', kSub, Arithmetic, difference)                                                           \
    X('*', kMul, Arithmetic, product)                                                              \
    X('/', kDiv, Arithmetic, divide)                                                               \
    X('>', kNegAdd, Arithmetic, negatedSum)                                                        \
    X('<', kNegSub, Arithmetic, negatedDifference)                                                 \
    X('^', kPow, OutOfLine, power)                                                                 \
    X('$', kPowConst, OutOfLine, constantPower)

#define TRAZOLA_OPERATOR_NAME(C, OP, RUNNER, BODY) OP,
enum Op : std::uint8_t { TRAZOLA_OPERATORS(TRAZOLA_OPERATOR_NAME) kOpCount };
#undef TRAZOLA_OPERATOR_NAME

struct OperatorEntry {
    char character;
    Runner runner;
};
#define TRAZOLA_OPERATOR_ENTRY(C, OP, RUNNER, BODY) OperatorEntry{C, Runner::RUNNER},
inline constexpr OperatorEntry kOperators[] = {TRAZOLA_OPERATORS(TRAZOLA_OPERATOR_ENTRY)};
#undef TRAZOLA_OPERATOR_ENTRY

// The operation of each character, or -1.
struct OperatorIndex {
    std::int8_t op[256];
};
constexpr OperatorIndex makeOperatorIndex() {
    OperatorIndex index{};
    for (auto& o : index.op)
        o = -1;
    for (int i = 0; i < kOpCount; ++i)
        index.op[static_cast<unsigned char>(kOperators[i].character)] = static_cast<std::int8_t>(i);
    return index;
}
inline constexpr OperatorIndex kOperatorIndex = makeOperatorIndex();

// The operation of a tree node's operator character, or -1.
constexpr int opOf(char op) {
    return kOperatorIndex.op[static_cast<unsigned char>(op)];
}

// The runner that takes an operation.
constexpr Runner opRunner(Op op) {
    return kOperators[op].runner;
}

// a op b.
[[gnu::always_inline]] inline Real applyOp(Op op, Real a, Real b) {
    switch (op) {
#define TRAZOLA_OPERATOR_CASE(C, OP, RUNNER, BODY)                                                 \
    case OP:                                                                                       \
        return BODY(a, b);
        TRAZOLA_OPERATORS(TRAZOLA_OPERATOR_CASE)
#undef TRAZOLA_OPERATOR_CASE
    default:
        return 0;
    }
}

// ---- The functions ----

inline Real lnabs(Real y) {
    return std::log(std::fabs(y) + kZeroGuard);
}

// sin a / (cos a + TINY), sine and cosine from one reduction. The cotangent has no argument
// guard: beyond TRIGMAX its sine and cosine are the C library's.
inline Real tangent(Real a) {
    if (std::fabs(a) <= kTrigMax) return trig::tangent(a, kZeroGuard);
    Real s, c;
    ::sincosl(a, &s, &c);
    return s / (c + kZeroGuard);
}

// 1 / tan a, or BIG with the sign of tan a when |tan a| <= COTMIN. Within TRIGMAX the
// reciprocal is cos a / sin a from the tangent's reduction, divided before either is rounded.
inline Real cotangent(Real a) {
    Real tau, cot;
    if (std::fabs(a) <= kTrigMax) {
        trig::tangentCotangent(a, kZeroGuard, tau, cot);
    } else {
        tau = tangent(a);
        cot = 1 / tau;
    }
    if (std::fabs(tau) <= kCotMin) return tau >= 0 ? kBig : -kBig;
    return cot;
}

// The bodies of the functions A..R, one each, in code order.
[[gnu::always_inline]] inline Real cosineOf(Real a) {
    return std::fabs(a) > kTrigMax ? 0 : trig::cosine(a);
}
[[gnu::always_inline]] inline Real sineOf(Real a) {
    return std::fabs(a) > kTrigMax ? 0 : trig::sine(a);
}
[[gnu::always_inline]] inline Real exponential(Real a) {
    return a >= kExpMax ? kBig : std::exp(a);
}
[[gnu::always_inline]] inline Real squareOf(Real a) {
    return a * a;
}
[[gnu::always_inline]] inline Real rootOf(Real a) {
    return a < 0 ? 0 : squareRoot(a);
}
[[gnu::always_inline]] inline Real logarithm(Real a) {
    return a <= 0 ? kLowLn : std::log(a);
}
[[gnu::always_inline]] inline Real tangentOf(Real a) {
    return std::fabs(a) > kTrigMax ? 0 : tangent(a);
}
[[gnu::always_inline]] inline Real hyperbolicSine(Real a) {
    return a >= kExpMax ? kBig : (std::exp(a) - std::exp(-a)) / 2;
}
[[gnu::always_inline]] inline Real hyperbolicCosine(Real a) {
    return a >= kExpMax ? kBig : (std::exp(a) + std::exp(-a)) / 2;
}
[[gnu::always_inline]] inline Real hyperbolicTangent(Real a) {
    // (e - 1)/(e + 1) is inf/inf once e overflows (a above about 5678): the value is 1.
    const Real e = std::exp(2 * a);
    if (e == std::numeric_limits<Real>::infinity()) return 1;
    return (e - 1) / (e + 1);
}
[[gnu::always_inline]] inline Real arcsine(Real a) {
    if (std::fabs(a) >= 1) return a > 0 ? kPi / 2 : -kPi / 2;
    return std::atan(a / (std::sqrt(std::fabs(1 - a * a)) + kZeroGuard));
}
[[gnu::always_inline]] inline Real arccosine(Real a) {
    if (std::fabs(a) >= 1) return a > 0 ? 0 : kPi;
    // theta lies in (-pi/2, pi/2]; pi is added where a + TINY is negative, so that a tiny
    // negative a (whose a + TINY is positive) gives pi/2 and not 3 pi/2.
    const Real theta = std::atan(std::sqrt(1 - a * a) / (a + kZeroGuard));
    return a + kZeroGuard < 0 ? theta + kPi : theta;
}
[[gnu::always_inline]] inline Real arctangent(Real a) {
    return std::atan(a);
}
[[gnu::always_inline]] inline Real absoluteValue(Real a) {
    return std::fabs(a);
}
[[gnu::always_inline]] inline Real cotangentOf(Real a) { // no argument guard (see cotangent)
    return cotangent(a);
}
[[gnu::always_inline]] inline Real areaCosine(Real a) {
    return a < 1 ? 0 : std::log(std::fabs(a + std::sqrt(std::fabs(a * a - 1))));
}
[[gnu::always_inline]] inline Real areaTangent(Real a) {
    if (std::fabs(a) > 1) return a > 0 ? kBig : -kBig;
    return 0.5L * lnabs((a + 1) / (1 - a + kZeroGuard));
}
[[gnu::always_inline]] inline Real areaSine(Real a) {
    return std::log(a + std::sqrt(a * a + 1));
}

// The table of the functions: code, runner, body. A program's step code is kFunctionBase +
// the code's place here, and every runner dispatches on this table. The codes are
// consecutive letters from 'A'.
#define TRAZOLA_FUNCTIONS(X)                                                                       \
    X('A', Trig, cosineOf)                                                                         \
    X('B', Trig, sineOf)                                                                           \
    X('C', OutOfLine, exponential)                                                                 \
    X('D', Arithmetic, squareOf)                                                                   \
    X('E', Arithmetic, rootOf)                                                                     \
    X('F', OutOfLine, logarithm)                                                                   \
    X('G', OutOfLine, tangentOf)                                                                   \
    X('H', OutOfLine, hyperbolicSine)                                                              \
    X('I', OutOfLine, hyperbolicCosine)                                                            \
    X('J', OutOfLine, hyperbolicTangent)                                                           \
    X('K', OutOfLine, arcsine)                                                                     \
    X('L', OutOfLine, arccosine)                                                                   \
    X('M', OutOfLine, arctangent)                                                                  \
    X('N', Arithmetic, absoluteValue)                                                              \
    X('O', OutOfLine, cotangentOf)                                                                 \
    X('P', OutOfLine, areaCosine)                                                                  \
    X('Q', OutOfLine, areaTangent)                                                                 \
    X('R', OutOfLine, areaSine)

struct FunctionEntry {
    char code;
    Runner runner;
};
#define TRAZOLA_FUNCTION_ENTRY(C, RUNNER, BODY) FunctionEntry{C, Runner::RUNNER},
inline constexpr FunctionEntry kFunctions[] = {TRAZOLA_FUNCTIONS(TRAZOLA_FUNCTION_ENTRY)};
#undef TRAZOLA_FUNCTION_ENTRY
inline constexpr int kFunctionCount = static_cast<int>(std::size(kFunctions));
inline constexpr char kFirstFunction = kFunctions[0].code;
inline constexpr char kLastFunction = kFunctions[kFunctionCount - 1].code;
constexpr bool codesAreConsecutive() {
    for (int i = 0; i < kFunctionCount; ++i)
        if (kFunctions[i].code != kFirstFunction + i) return false;
    return true;
}
static_assert(codesAreConsecutive(), "the codes are consecutive");
constexpr bool isFunctionCode(char c) {
    return c >= kFirstFunction && c <= kLastFunction;
}

// The runner that takes each function.
constexpr Runner functionRunner(char code) {
    return kFunctions[code - kFirstFunction].runner;
}

// The function `code` of a (a code of kFunctions); any other code gives 0. Inlined with a
// constant code, a call folds to its one body.
[[gnu::always_inline]] inline Real function(char code, Real a) {
    switch (code) {
#define TRAZOLA_FUNCTION_CASE(C, RUNNER, BODY)                                                     \
    case C:                                                                                        \
        return BODY(a);
        TRAZOLA_FUNCTIONS(TRAZOLA_FUNCTION_CASE)
#undef TRAZOLA_FUNCTION_CASE
    default:
        return 0;
    }
}

} // namespace formula
