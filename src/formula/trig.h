// Sine and cosine of long double arguments up to the language's TRIGMAX (1e7), within one unit
// in the last place of the exact value: one argument reduction shared by sine, cosine and the
// tangent, and minimax polynomials on [-pi/4, pi/4]. Plain arithmetic, no library call.
//
// Reduction (Cody and Waite): a = k pi/2 + r with k the nearest whole number to a 2/pi and
// pi/2 = P1 + P2 + P3 + P4, where P1..P3 hold 40 bits each, so that k Pi is exact for every
// k < 2^24 (|a| <= 1e7 gives k < 6.4e6), and P4 the next 64 bits. a - k P1 is exact (the two
// are within a factor of two of each other); the two later subtractions keep their rounding
// errors, so r comes out as a high and a low part, accurate to about 2^-125 of |a| even where
// a lies close to a multiple of pi/2.
//
// The coefficients come from bench/tools/trig_coefficients.cpp (Remez exchange in MPFR, the
// coefficients rounded to long double one at a time); rerun it to check or change them.
#pragma once

#include <cstdint>
#include <cstring>

namespace formula::trig {

using Real = long double;

inline constexpr Real kHalfPi1 = 0xc.90fdaa221p-3L;
inline constexpr Real kHalfPi2 = 0xd.18469898dp-44L;
inline constexpr Real kHalfPi3 = -0xe.ba3f91f19p-86L;
inline constexpr Real kHalfPi4 = -0xe.d6fdb1f77598339p-127L;
inline constexpr Real kTwoOverPi = 0xa.2f9836e4e44152ap-4L;
inline constexpr Real kQuarterPi = 0xc.90fdaa22168c235p-4L; // pi/4 rounded up
// Adding and subtracting 1.5 * 2^63 rounds a long double of magnitude below 2^62 to a whole
// number.
inline constexpr Real kRounder = 0xc.0p+60L;
// Below this magnitude sin a rounds to a and cos a to 1.
inline constexpr Real kTinyArgument = 0x1p-33L;

// sin x = x + x^3 S(x^2) on |x| <= pi/4: relative error below 2^-74.
inline constexpr Real kSine[] = {
    -0xa.aaaaaaaaaaaaaabp-6L,  0x8.88888888888896p-10L,   -0xd.00d00d00d03afdep-16L,
    0xb.8ef1d2abadd2984p-22L,  -0xd.7322b479c088555p-29L, 0xb.09237f42d778051p-36L,
    -0xd.74648ddc8019684p-44L, 0xc.c6e5d17d5e25dfdp-52L,
};
// cos x = 1 - x^2/2 + x^4 C(x^2) on |x| <= pi/4: relative error below 2^-75.
inline constexpr Real kCosine[] = {
    0xa.aaaaaaaaaaaaa9ap-8L,   -0xb.60b60b60b607c2ep-13L, 0xd.00d00d00c67b93p-19L,
    -0x9.3f27dbaf709e39ep-25L, 0x8.f76c649a0d1b41cp-32L,  -0xc.9c9934ab70317f7p-40L,
    0xd.55f0b8c270120f1p-48L,
};

// A reduced argument: a = quadrant pi/2 + hi + lo (quadrant modulo 4), |hi + lo| <= pi/4 (a
// hair more where a 2/pi rounds to the other whole number).
struct Reduced {
    Real hi, lo;
    unsigned quadrant;
};

// s + e = a + b exactly, for |a| >= |b| or a sum that is exact anyway (then e is 0).
[[gnu::always_inline]] inline void fastTwoSum(Real a, Real b, Real& s, Real& e) {
    s = a + b;
    e = b - (s - a);
}

// Reduces a, |a| <= 1e7 (a NaN gives a NaN hi). An argument within pi/4 is its own reduced
// argument, with a low part of 0 times a, so that hi + lo keeps the sign of a zero.
[[gnu::always_inline]] inline Reduced reduce(Real a) {
    if (!(a > kQuarterPi || a < -kQuarterPi)) return {a, a * 0, 0};
    const Real k = (a * kTwoOverPi + kRounder) - kRounder;
    // k + 1.5 * 2^52 is a whole number below 2^53: a double holds it exactly, and the low bits
    // of its significand are k modulo 2^32.
    const double shifted = static_cast<double>(k + 0x1.8p52L);
    std::uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    const Real t1 = a - k * kHalfPi1; // exact
    // The two subtractions keep their errors. Either |t1| >= |k P2| (and |s2| >= |k P3|), or
    // the subtraction is exact: t1 is a multiple of 2^-64 and k P2 of 2^-79, and below 2^-15
    // their difference fits in 64 bits (likewise s2 and k P3 below 2^-58, multiples of
    // 2^-122). k P2 and k P3 are exact.
    Real s2, e2, s3, e3;
    fastTwoSum(t1, -(k * kHalfPi2), s2, e2);
    fastTwoSum(s2, -(k * kHalfPi3), s3, e3);
    // s3 is the high part as it is: the low part lies below its ulp except where s3 itself
    // came from a cancellation, and then s3 is so small that the kernels' use of lo is exact
    // enough (their terms in lo times z vanish).
    return {s3, (e2 + e3) - k * kHalfPi4, static_cast<unsigned>(bits)};
}

// A value as an unevaluated sum hi + lo, |lo| far below |hi|.
struct Pair {
    Real hi, lo;
};

// sin(hi + lo) for |hi + lo| <= pi/4, |lo| within an ulp of hi, before its last rounding.
[[gnu::always_inline]] inline Pair sinePair(Real hi, Real lo) {
    if (hi < kTinyArgument && hi > -kTinyArgument) return {hi, lo};
    const Real z = hi * hi;
    // Horner's scheme for the two leading terms, whose roundings count; Estrin's for the
    // others, computed side by side with z^2 and z^4.
    const Real z2 = z * z;
    const Real rest = (kSine[2] + z * kSine[3]) +
                      z2 * ((kSine[4] + z * kSine[5]) + z2 * (kSine[6] + z * kSine[7]));
    const Real p = kSine[0] + z * (kSine[1] + z * rest);
    // sin(hi + lo) = sin hi + lo cos hi, with cos hi = 1 - z/2 to the precision lo needs.
    return {hi, hi * z * p + (lo - 0.5L * z * lo)};
}

// cos(hi + lo) for |hi + lo| <= pi/4, |lo| within an ulp of hi, before its last rounding.
[[gnu::always_inline]] inline Pair cosinePair(Real hi, Real lo) {
    const Real z = hi * hi;
    const Real z2 = z * z;
    const Real rest =
        (kCosine[2] + z * kCosine[3]) + z2 * ((kCosine[4] + z * kCosine[5]) + z2 * kCosine[6]);
    const Real q = kCosine[0] + z * (kCosine[1] + z * rest);
    // hi^2 = z + zl exactly (Dekker's square, hi split into halves of 32 bits).
    const Real c = hi * (0x1p32L + 1);
    const Real h1 = c - (c - hi), h2 = hi - h1;
    const Real zl = ((h1 * h1 - z) + 2 * h1 * h2) + h2 * h2;
    const Real hz = 0.5L * z;
    const Real w = 1 - hz;
    // (1 - w) - hz is the rounding error of w, exactly; cos(hi + lo) = cos hi - lo sin hi.
    return {w, (((1 - w) - hz) - 0.5L * zl) + (z2 * q - hi * lo)};
}

// sin a for |a| <= 1e7, within one ulp. sin(-0) is -0; a NaN gives a NaN.
inline Real sine(Real a) {
    const Reduced r = reduce(a);
    const Pair p = (r.quadrant & 1) ? cosinePair(r.hi, r.lo) : sinePair(r.hi, r.lo);
    const Real v = p.hi + p.lo;
    return (r.quadrant & 2) ? -v : v;
}

// cos a for |a| <= 1e7, within one ulp. A NaN gives a NaN.
inline Real cosine(Real a) {
    const Reduced r = reduce(a);
    const Pair p = (r.quadrant & 1) ? sinePair(r.hi, r.lo) : cosinePair(r.hi, r.lo);
    const Real v = p.hi + p.lo;
    return ((r.quadrant + 1) & 2) ? -v : v;
}

// hi + lo = a * b exactly (Dekker's product, the significands split into halves of 32 bits).
[[gnu::always_inline]] inline void twoProduct(Real a, Real b, Real& hi, Real& lo) {
    constexpr Real kSplit = 0x1p32L + 1;
    const Real ca = a * kSplit, cb = b * kSplit;
    const Real ah = ca - (ca - a), al = a - ah;
    const Real bh = cb - (cb - b), bl = b - bh;
    hi = a * b;
    lo = ((ah * bh - hi) + ah * bl + al * bh) + al * bl;
}

// (n.hi + n.lo) / (d.hi + tiny + d.lo) rounded once more than the exact quotient: the
// quotient of the leading parts corrected by its exact remainder. A zero quotient comes out
// as +0 (its correction is +0).
[[gnu::always_inline]] inline Real quotient(Pair n, Pair d, Real tiny) {
    const Real nh = n.hi + n.lo, nl = n.lo - (nh - n.hi);
    const Real dh0 = d.hi + d.lo, dl = d.lo - (dh0 - d.hi);
    const Real dh = dh0 + tiny;
    const Real q = nh / dh;
    Real ph, pl;
    twoProduct(q, dh, ph, pl);
    return q + (((nh - ph) - pl) + (nl - q * dl)) / dh;
}

// The sine and cosine of a, |a| <= 1e7, in their quadrant, before their last rounding.
[[gnu::always_inline]] inline void sineCosinePairs(Real a, Pair& s, Pair& c) {
    const Reduced r = reduce(a);
    const Pair sr = sinePair(r.hi, r.lo), cr = cosinePair(r.hi, r.lo);
    s = (r.quadrant & 1) ? cr : sr;
    c = (r.quadrant & 1) ? sr : cr;
    if (r.quadrant & 2) s = {-s.hi, -s.lo};
    if ((r.quadrant + 1) & 2) c = {-c.hi, -c.lo};
}

// sin a / (cos a + tiny) for |a| <= 1e7, within one ulp: sine and cosine from one reduction,
// divided before either is rounded.
inline Real tangent(Real a, Real tiny) {
    // A zero is its own tangent (sin(-0) / (cos(-0) + tiny) is -0); the quotient's correction
    // would make it +0.
    if (a == 0) return a;
    Pair s, c;
    sineCosinePairs(a, s, c);
    return quotient(s, c, tiny);
}

// The tangent as above and, from the same reduction, cos a / sin a (within one ulp): the
// language's cotangent takes the tangent for its guard and the quotient for its value.
inline void tangentCotangent(Real a, Real tiny, Real& tan, Real& cot) {
    if (a == 0) { // as in tangent(); the cotangent of a zero is the infinity 1 / a
        tan = a;
        cot = 1 / a;
        return;
    }
    Pair s, c;
    sineCosinePairs(a, s, c);
    tan = quotient(s, c, tiny);
    cot = quotient(c, s, 0);
}

} // namespace formula::trig
