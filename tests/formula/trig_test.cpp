// The language's sine, cosine, tangent and cotangent against MPFR: at most one unit in the last
// place on random arguments in [-30, 30] and [-1e7, 1e7] and at the long doubles nearest to the
// multiples of pi/4, where the argument reduction cancels most. The C library's figures are
// printed beside ours. scripts/test runs a short count; TRAZOLA_TRIG_ARGUMENTS=1000000 runs the
// full one (and a million multiples of pi/4 up to 1e7).
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "formula/fast.h"
#include "formula/internal.h"
#include "formula/trig.h"
#include "formula_helpers.h"
#include "reference.h"

namespace {

using formula::kZeroGuard;

struct Function {
    const char* text; // the formula
    reference::Exact::Function exact;
    long double (*library)(long double); // the same computed with the C library
};

int mpfrCot(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t r) {
    return mpfr_cot(y, x, r);
}

// Before our own functions, tan a was sinl a / (cosl a + TINY) and cot a its reciprocal.
long double libraryTan(long double a) {
    return std::sin(a) / (std::cos(a) + kZeroGuard);
}
long double libraryCot(long double a) {
    return 1 / libraryTan(a);
}

const Function kFunctions[] = {
    {"sin(t)", mpfr_sin, [](long double a) { return std::sin(a); }},
    {"cos(t)", mpfr_cos, [](long double a) { return std::cos(a); }},
    {"tan(t)", mpfr_tan, libraryTan},
    {"cot(t)", mpfrCot, libraryCot},
};

// The count of random arguments per function and range.
long argumentCount() {
    const char* n = std::getenv("TRAZOLA_TRIG_ARGUMENTS");
    return n ? std::max(1L, std::atol(n)) : 20000;
}

struct Figures {
    double maxUlps = 0;
    long notRounded = 0; // results other than the correctly rounded one
    long count = 0;
    void add(const reference::Exact& e, long double v) {
        maxUlps = std::max(maxUlps, e.ulps(v));
        notRounded += !sameValue(v, e.rounded());
        ++count;
    }
};

class Trig : public TrazolaTest {
  protected:
    CompiledFormula f;
    // Our values (through the generators' entry) and the library's on `args`; our largest
    // error must stay within one ulp.
    void check(const Function& fn, const std::vector<long double>& args, const char* range) {
        ASSERT_EQ(compileFormula(fn.text, f).code, 0);
        ASSERT_TRUE(checkVariables(f, "t"));
        Figures ours, library;
        long double worst = 0;
        for (long double a : args) {
            const reference::Exact e(fn.exact, a);
            const long double v = evaluateT(f, a);
            if (e.ulps(v) > ours.maxUlps) worst = a;
            ours.add(e, v);
            library.add(e, fn.library(a));
        }
        std::printf("%-7s %-22s %9ld args: ours max %.3f ulp, %.2e not correctly rounded; "
                    "C library max %.3f ulp, %.2e\n",
                    fn.text, range, ours.count, ours.maxUlps,
                    static_cast<double>(ours.notRounded) / ours.count, library.maxUlps,
                    static_cast<double>(library.notRounded) / library.count);
        EXPECT_LE(ours.maxUlps, 1.0) << fn.text << " at " << static_cast<double>(worst);
    }
};

// Uniform long doubles in [lo, hi] with all 64 bits of the significand random.
std::vector<long double> uniform(long double lo, long double hi, long count, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::vector<long double> v(count);
    for (auto& a : v)
        a = lo + (hi - lo) * std::ldexp(static_cast<long double>(rng()), -64);
    return v;
}

// The long doubles nearest to k pi/4 for 1 <= k <= 1e7/(pi/4), every `stride`-th k, and their
// two neighbours.
std::vector<long double> nearMultiplesOfQuarterPi(long stride) {
    std::vector<long double> v;
    mpfr_t q, x;
    mpfr_init2(q, 256);
    mpfr_init2(x, 256);
    mpfr_const_pi(q, MPFR_RNDN);
    mpfr_div_ui(q, q, 4, MPFR_RNDN);
    const long last = static_cast<long>(1e7L / (kPi / 4));
    for (long k = 1; k <= last; k += k < 1000 ? 1 : stride) {
        mpfr_mul_si(x, q, k, MPFR_RNDN);
        const long double a = mpfr_get_ld(x, MPFR_RNDN);
        for (long double b : {a, std::nextafter(a, 0.0L), std::nextafter(a, 1e8L)})
            if (b <= 1e7L) {
                v.push_back(b);
                v.push_back(-b);
            }
    }
    mpfr_clear(q);
    mpfr_clear(x);
    return v;
}

TEST_F(Trig, WithinOneUlpOnRandomArguments) {
    const long n = argumentCount();
    for (std::size_t i = 0; i < std::size(kFunctions); ++i) {
        check(kFunctions[i], uniform(-30, 30, n, 11 + i), "in [-30, 30]");
        check(kFunctions[i], uniform(-1e7L, 1e7L, n, 23 + i), "in [-1e7, 1e7]");
    }
}

TEST_F(Trig, WithinOneUlpNearMultiplesOfQuarterPi) {
    const long n = argumentCount();
    // The full count takes about a million of the 12.7 million k (with both neighbours and
    // both signs: six million arguments), the short one about 4000.
    const std::vector<long double> args = nearMultiplesOfQuarterPi(n >= 1000000 ? 13 : 3183);
    for (const auto& fn : kFunctions)
        check(fn, args, "near k pi/4");
}

// Small arguments, zeros and the values the reduction leaves alone or rounds to a quadrant
// boundary; the sign of a zero is kept.
TEST_F(Trig, SpecialArguments) {
    using formula::trig::cosine;
    using formula::trig::sine;
    EXPECT_TRUE(sameValue(sine(0.0L), 0.0L));
    EXPECT_TRUE(sameValue(sine(-0.0L), -0.0L));
    EXPECT_EQ(cosine(0.0L), 1.0L);
    EXPECT_EQ(cosine(-0.0L), 1.0L);
    EXPECT_TRUE(std::isnan(sine(std::nanl(""))));
    EXPECT_TRUE(std::isnan(cosine(std::nanl(""))));
    const long double denorm = std::numeric_limits<long double>::denorm_min();
    for (long double a : {denorm, -denorm, 1e-4000L, 1e-20L, -0x1p-33L, 0x1.000002p-33L, 1e-9L,
                          0.785398163397448309615L, 0.785398163397448309616L, -2.356194490192L,
                          1e7L, -1e7L, 9999999.999999999L}) {
        SCOPED_TRACE(static_cast<double>(a));
        const reference::Exact s(mpfr_sin, a), c(mpfr_cos, a);
        EXPECT_LE(s.ulps(sine(a)), 1.0);
        EXPECT_LE(c.ulps(cosine(a)), 1.0);
        const reference::Exact t(mpfr_tan, a), ct(mpfrCot, a);
        EXPECT_LE(t.ulps(formula::trig::tangent(a, kZeroGuard)), 1.0);
        if (std::fabs(a) >= 1e-4000L) { // 1/a within the range
            long double tan, cot;
            formula::trig::tangentCotangent(a, kZeroGuard, tan, cot);
            EXPECT_TRUE(sameValue(tan, formula::trig::tangent(a, kZeroGuard)));
            EXPECT_LE(ct.ulps(cot), 1.0);
        }
    }
}

} // namespace

// The tangent of a zero is that zero, as sin a / (cos a + TINY) gives it: -0 for -0, through
// the kernel, the formula's every entry and the tree walk. The cotangent of either zero is
// BIG (its tangent is not below 0).
TEST_F(Trig, TangentOfAZeroKeepsItsSign) {
    using formula::trig::tangent;
    for (long double zero : {0.0L, -0.0L}) {
        SCOPED_TRACE(std::signbit(zero) ? "-0" : "+0");
        const long double written = std::sin(opaque(zero)) / (std::cos(opaque(zero)) + kZeroGuard);
        ASSERT_TRUE(sameValue(written, zero));
        EXPECT_TRUE(sameValue(tangent(zero, kZeroGuard), written));
        long double tan, cot;
        formula::trig::tangentCotangent(zero, kZeroGuard, tan, cot);
        EXPECT_TRUE(sameValue(tan, written));
        ASSERT_EQ(compileFormula("tan(t)", f).code, 0);
        ASSERT_TRUE(checkVariables(f, "t"));
        EXPECT_TRUE(sameValue(evaluateT(f, zero), written));
        EXPECT_TRUE(sameValue(evaluateFormula(f, zero, 0, 0, 't', 'y', 'z'), written));
        long double table[26];
        std::copy(f.slots.begin(), f.slots.end(), table);
        table['t' - 'a'] = zero;
        EXPECT_TRUE(sameValue(formula::evaluateTree(f.root.get(), table), written));
        ASSERT_EQ(compileFormula("cot(t)", f).code, 0);
        ASSERT_TRUE(checkVariables(f, "t"));
        EXPECT_EQ(evaluateT(f, zero), kBig);
    }
}
