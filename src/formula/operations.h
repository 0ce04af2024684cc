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

// The binary operations: '+', '-', '*', '/', '>', '<', '^', '$'.
enum Op : std::uint8_t { kAdd, kSub, kMul, kDiv, kNegAdd, kNegSub, kPow, kPowConst, kOpCount };

// The operator characters of the tree and their operations.
#define TRAZOLA_OPERATORS(X)                                                                       \
    X('+', kAdd)                                                                                   \
    X('-', kSub) X('*', kMul) X('/', kDiv) X('>', kNegAdd) X('<', kNegSub) X('^', kPow)            \
        X('$', kPowConst)

// The operation of a tree node's operator character, or -1.
constexpr int opOf(char op) {
    switch (op) {
#define TRAZOLA_OPERATOR_CASE(C, OP)                                                               \
    case C:                                                                                        \
        return OP;
        TRAZOLA_OPERATORS(TRAZOLA_OPERATOR_CASE)
#undef TRAZOLA_OPERATOR_CASE
    default:
        return -1;
    }
}

// The powers, which count their overflows in AppState.overflowCount (evaluator.cpp).
// '^': exp(b ln(a + TINY)) for a > 0, BIG (counted) from an exponent of 1000 on; 0 for a <= 0.
Real power(Real a, Real b);
// '$': a power with a constant exponent; a whole one of at most 64 is wholePower.
Real constantPower(Real a, Real b);
// '$' with a whole exponent k, |k| <= 64: the exact product, BIG (counted) where
// k ln|a| >= 1000.
Real wholePower(Real a, int k);

// a op b.
[[gnu::always_inline]] inline Real applyOp(Op op, Real a, Real b) {
    switch (op) {
    case kAdd:
        return a + b;
    case kSub:
        return a - b;
    case kMul:
        return a * b;
    case kDiv:
        return divide(a, b);
    case kNegAdd:
        return -a + b;
    case kNegSub:
        return -a - b;
    case kPow:
        return power(a, b);
    case kPowConst:
        return constantPower(a, b);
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

// The functions A..R (kFunctionCodes); any other code gives 0.
[[gnu::always_inline]] inline Real function(char code, Real a) {
    switch (code) {
    case 'A':
        return std::fabs(a) > kTrigMax ? 0 : trig::cosine(a);
    case 'B':
        return std::fabs(a) > kTrigMax ? 0 : trig::sine(a);
    case 'C':
        return a >= kExpMax ? kBig : std::exp(a);
    case 'D':
        return a * a;
    case 'E':
        return a < 0 ? 0 : squareRoot(a);
    case 'F':
        return a <= 0 ? kLowLn : std::log(a);
    case 'G':
        return std::fabs(a) > kTrigMax ? 0 : tangent(a);
    case 'H':
        return a >= kExpMax ? kBig : (std::exp(a) - std::exp(-a)) / 2;
    case 'I':
        return a >= kExpMax ? kBig : (std::exp(a) + std::exp(-a)) / 2;
    case 'J': {
        // (e - 1)/(e + 1) is inf/inf once e overflows (a above about 5678): the value is 1.
        const Real e = std::exp(2 * a);
        if (e == std::numeric_limits<Real>::infinity()) return 1;
        return (e - 1) / (e + 1);
    }
    case 'K':
        if (std::fabs(a) >= 1) return a > 0 ? kPi / 2 : -kPi / 2;
        return std::atan(a / (std::sqrt(std::fabs(1 - a * a)) + kZeroGuard));
    case 'L': {
        if (std::fabs(a) >= 1) return a > 0 ? 0 : kPi;
        // theta lies in (-pi/2, pi/2]; pi is added where a + TINY is negative, so that a tiny
        // negative a (whose a + TINY is positive) gives pi/2 and not 3 pi/2.
        const Real theta = std::atan(std::sqrt(1 - a * a) / (a + kZeroGuard));
        return a + kZeroGuard < 0 ? theta + kPi : theta;
    }
    case 'M':
        return std::atan(a);
    case 'N':
        return std::fabs(a);
    case 'O': // no argument guard: the tangent is computed directly
        return cotangent(a);
    case 'P':
        return a < 1 ? 0 : std::log(std::fabs(a + std::sqrt(std::fabs(a * a - 1))));
    case 'Q':
        if (std::fabs(a) > 1) return a > 0 ? kBig : -kBig;
        return 0.5L * lnabs((a + 1) / (1 - a + kZeroGuard));
    case 'R':
        return std::log(a + std::sqrt(a * a + 1));
    default:
        return 0;
    }
}

// Which runner takes a function inline: none (the out-of-line runner calls it), the
// arithmetic runner (square, root and absolute value: one instruction each), or the runner
// that also takes sine and cosine.
enum class FunctionRunner : std::uint8_t { OutOfLine, Arithmetic, Trig };

// Every function code, in order: a program's step code is kFunctionBase + the code's place
// here, and the inline runner has a case for each.
#define TRAZOLA_FUNCTION_CODES(X)                                                                  \
    X('A')                                                                                         \
    X('B')                                                                                         \
    X('C')                                                                                         \
    X('D')                                                                                         \
    X('E') X('F') X('G') X('H') X('I') X('J') X('K') X('L') X('M') X('N') X('O') X('P') X('Q')     \
        X('R')
#define TRAZOLA_LISTED_CODE(C) C,
inline constexpr char kFunctionCodes[] = {TRAZOLA_FUNCTION_CODES(TRAZOLA_LISTED_CODE)};
#undef TRAZOLA_LISTED_CODE
inline constexpr char kFirstFunction = kFunctionCodes[0];
inline constexpr int kFunctionCount = static_cast<int>(std::size(kFunctionCodes));
inline constexpr char kLastFunction = kFunctionCodes[kFunctionCount - 1];
constexpr bool isFunctionCode(char c) {
    return c >= kFirstFunction && c <= kLastFunction;
}
static_assert(kLastFunction - kFirstFunction + 1 == kFunctionCount, "the codes are consecutive");

// The runner that takes each function.
constexpr FunctionRunner functionRunner(char code) {
    switch (code) {
    case 'D':
    case 'E':
    case 'N':
        return FunctionRunner::Arithmetic;
    case 'A':
    case 'B':
        return FunctionRunner::Trig;
    default:
        return FunctionRunner::OutOfLine;
    }
}

} // namespace formula
