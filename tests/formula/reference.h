// Exact references for the formula tests: the elementary functions in MPFR, correctly rounded
// to long double, and errors measured in units in the last place of the exact value.
#pragma once

#include <mpfr.h>

#include <cmath>

namespace reference {

// f(a) in 256-bit arithmetic, held by the caller's MPFR number.
class Exact {
  public:
    using Function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    Exact(Function f, long double a) {
        mpfr_init2(x_, 64);
        mpfr_init2(y_, 256);
        mpfr_set_ld(x_, a, MPFR_RNDN);
        f(y_, x_, MPFR_RNDN);
    }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
    ~Exact() {
        mpfr_clear(x_);
        mpfr_clear(y_);
    }
    // The exact value rounded to the nearest long double.
    long double rounded() const { return mpfr_get_ld(y_, MPFR_RNDN); }
    // |v - exact| in units of the last place of a long double of the exact value's binade.
    double ulps(long double v) const {
        if (std::isnan(v) || std::isinf(v)) return INFINITY;
        mpfr_t d;
        mpfr_init2(d, 256);
        mpfr_set_ld(d, v, MPFR_RNDN);
        mpfr_sub(d, d, y_, MPFR_RNDN);
        mpfr_abs(d, d, MPFR_RNDN);
        // An MPFR exponent e means 2^(e-1) <= |y| < 2^e: the long double ulp is 2^(e-64).
        if (!mpfr_zero_p(y_)) mpfr_mul_2si(d, d, 64 - mpfr_get_exp(y_), MPFR_RNDN);
        const double r = mpfr_get_d(d, MPFR_RNDN);
        mpfr_clear(d);
        return r;
    }

  private:
    mpfr_t x_, y_;
};

inline long double sin(long double a) {
    return Exact(mpfr_sin, a).rounded();
}
inline long double cos(long double a) {
    return Exact(mpfr_cos, a).rounded();
}

} // namespace reference
