// Derives the coefficients of the sine and cosine polynomials of src/formula/trig.h: minimax
// approximations, by the Remez exchange in 320-bit arithmetic (MPFR), of
//   sin x = x + x^3 S(x^2)            (relative error of sin x)
//   cos x = 1 - x^2/2 + x^4 C(x^2)    (relative error of cos x)
// on |x| <= pi/4 (a little beyond, for arguments whose quadrant was rounded the other way).
// Prints the coefficients rounded to long double as hexadecimal literals, and the largest
// relative error of the rounded polynomials, in units of 2^-64.
//   trazola_trig_coefficients [sine-terms cosine-terms]
#include <mpfr.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <vector>

namespace {

constexpr mpfr_prec_t kBits = 320;

// An MPFR number with value semantics and the arithmetic the exchange needs.
struct M {
    mpfr_t v;
    M() { mpfr_init2(v, kBits), mpfr_set_ui(v, 0, MPFR_RNDN); }
    M(double d) { mpfr_init2(v, kBits), mpfr_set_d(v, d, MPFR_RNDN); }
    M(const M& o) { mpfr_init2(v, kBits), mpfr_set(v, o.v, MPFR_RNDN); }
    M& operator=(const M& o) {
        mpfr_set(v, o.v, MPFR_RNDN);
        return *this;
    }
    ~M() { mpfr_clear(v); }
    double d() const { return mpfr_get_d(v, MPFR_RNDN); }
};
M operator+(const M& a, const M& b) {
    M r;
    mpfr_add(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
M operator-(const M& a, const M& b) {
    M r;
    mpfr_sub(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
M operator*(const M& a, const M& b) {
    M r;
    mpfr_mul(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
M operator/(const M& a, const M& b) {
    M r;
    mpfr_div(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
bool operator<(const M& a, const M& b) {
    return mpfr_less_p(a.v, b.v);
}
M absM(const M& a) {
    M r;
    mpfr_abs(r.v, a.v, MPFR_RNDN);
    return r;
}
M apply(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const M& a) {
    M r;
    f(r.v, a.v, MPFR_RNDN);
    return r;
}
M piOver4() {
    M r;
    mpfr_const_pi(r.v, MPFR_RNDN);
    return r / M(4);
}
M roundedToLongDouble(const M& a) {
    M r;
    mpfr_set_ld(r.v, mpfr_get_ld(a.v, MPFR_RNDN), MPFR_RNDN);
    return r;
}

using Fn = std::function<M(const M&)>;

M polynomial(const std::vector<M>& c, const M& z) {
    M r;
    for (std::size_t i = c.size(); i-- > 0;)
        r = r * z + c[i];
    return r;
}

// Solves A x = b by Gaussian elimination with partial pivoting.
std::vector<M> solve(std::vector<std::vector<M>> a, std::vector<M> b) {
    const std::size_t n = b.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t p = col;
        for (std::size_t r = col + 1; r < n; ++r)
            if (absM(a[p][col]) < absM(a[r][col])) p = r;
        std::swap(a[p], a[col]);
        std::swap(b[p], b[col]);
        for (std::size_t r = col + 1; r < n; ++r) {
            const M f = a[r][col] / a[col][col];
            for (std::size_t c = col; c < n; ++c)
                a[r][c] = a[r][c] - f * a[col][c];
            b[r] = b[r] - f * b[col];
        }
    }
    std::vector<M> x(n);
    for (std::size_t r = n; r-- > 0;) {
        M s = b[r];
        for (std::size_t c = r + 1; c < n; ++c)
            s = s - a[r][c] * x[c];
        x[r] = s / a[r][r];
    }
    return x;
}

// The minimax polynomial of `terms` coefficients for g with weight w on [lo, hi]: the Remez
// exchange with a reference of terms + 1 points, the extrema sought on a fine grid.
std::vector<M> remez(const Fn& g, const Fn& w, const M& lo, const M& hi, int terms) {
    const int n = terms + 1;
    std::vector<M> ref(n);
    for (int i = 0; i < n; ++i) {
        M c;
        mpfr_const_pi(c.v, MPFR_RNDN);
        c = apply(mpfr_cos, c * M(static_cast<double>(n - 1 - i)) / M(static_cast<double>(n - 1)));
        ref[i] = lo + (hi - lo) * (M(1) + c) / M(2);
    }
    std::vector<M> coeff;
    constexpr int kGrid = 6000;
    for (int iteration = 0; iteration < 30; ++iteration) {
        std::vector<std::vector<M>> a(n, std::vector<M>(n));
        std::vector<M> b(n);
        for (int i = 0; i < n; ++i) {
            M p(1);
            for (int j = 0; j < terms; ++j) {
                a[i][j] = p;
                p = p * ref[i];
            }
            a[i][terms] = M(i % 2 ? -1.0 : 1.0) / w(ref[i]);
            b[i] = g(ref[i]);
        }
        std::vector<M> x = solve(a, b);
        coeff.assign(x.begin(), x.begin() + terms);
        // The weighted error on the grid, and one extremum per run of one sign.
        std::vector<M> zs, es;
        for (int k = 0; k <= kGrid; ++k) {
            M c;
            mpfr_const_pi(c.v, MPFR_RNDN);
            c = apply(mpfr_cos, c * M(static_cast<double>(kGrid - k)) / M(kGrid));
            const M z = lo + (hi - lo) * (M(1) + c) / M(2);
            zs.push_back(z);
            es.push_back(w(z) * (polynomial(coeff, z) - g(z)));
        }
        std::vector<M> ext;
        std::size_t k = 0;
        while (k < zs.size()) {
            const bool positive = !(es[k] < M(0));
            std::size_t best = k;
            while (k < zs.size() && !(es[k] < M(0)) == positive) {
                if (absM(es[best]) < absM(es[k])) best = k;
                ++k;
            }
            ext.push_back(zs[best]);
        }
        if (static_cast<int>(ext.size()) < n) break;
        // Keep n alternating extrema: drop the smaller ends while too many.
        while (static_cast<int>(ext.size()) > n) {
            const M first =
                absM(w(ext.front()) * (polynomial(coeff, ext.front()) - g(ext.front())));
            const M last = absM(w(ext.back()) * (polynomial(coeff, ext.back()) - g(ext.back())));
            if (first < last)
                ext.erase(ext.begin());
            else
                ext.pop_back();
        }
        ref = ext;
    }
    return coeff;
}

// The largest weighted error of `c` on a grid of [lo, hi].
double maxError(const std::vector<M>& c, const Fn& g, const Fn& w, const M& lo, const M& hi) {
    M worst;
    for (int k = 0; k <= 20000; ++k) {
        const M z = lo + (hi - lo) * M(k) / M(20000);
        const M e = absM(w(z) * (polynomial(c, z) - g(z)));
        if (worst < e) worst = e;
    }
    return worst.d();
}

// The coefficients rounded to long double one at a time, from the first: each later one is
// fitted again to what the rounded ones before it leave.
std::vector<M> rounded(const Fn& g, const Fn& w, const M& lo, const M& hi, int terms) {
    std::vector<M> fixed;
    for (int i = 0; i < terms; ++i) {
        const std::vector<M> done = fixed;
        // What the coefficients from i on must give: (g - sum of the fixed terms) / z^i.
        const Fn rest = [&, done](const M& z) {
            M p(1), sum;
            for (const M& c : done) {
                sum = sum + c * p;
                p = p * z;
            }
            return (g(z) - sum) / p;
        };
        const Fn restWeight = [&, i](const M& z) {
            M p(1);
            for (int k = 0; k < i; ++k)
                p = p * z;
            return w(z) * p;
        };
        fixed.push_back(roundedToLongDouble(remez(rest, restWeight, lo, hi, terms - i)[0]));
    }
    return fixed;
}

void print(const char* name, const std::vector<M>& c, double error) {
    std::printf("// %s: largest relative error %.3g (%.4f units of 2^-64)\n", name, error,
                error * 18446744073709551616.0);
    for (std::size_t i = 0; i < c.size(); ++i)
        std::printf("    %La, // %s%zu = %.21Lg\n", mpfr_get_ld(c[i].v, MPFR_RNDN), name, i + 1,
                    mpfr_get_ld(c[i].v, MPFR_RNDN));
}

} // namespace

// pi/2 in four parts: three of 40 bits (k times each is exact for k < 2^24) and the rest
// rounded to 64 bits; and 2/pi rounded to 64 bits.
void printReduction() {
    M rest;
    mpfr_const_pi(rest.v, MPFR_RNDN);
    rest = rest / M(2);
    for (int part = 1; part <= 4; ++part) {
        mpfr_t p;
        mpfr_init2(p, part < 4 ? 40 : 64);
        mpfr_set(p, rest.v, MPFR_RNDN);
        std::printf("inline constexpr Real kHalfPi%d = %La;\n", part, mpfr_get_ld(p, MPFR_RNDN));
        M q;
        mpfr_set(q.v, p, MPFR_RNDN);
        rest = rest - q;
        mpfr_clear(p);
    }
    M twoOverPi;
    mpfr_const_pi(twoOverPi.v, MPFR_RNDN);
    twoOverPi = M(2) / twoOverPi;
    std::printf("inline constexpr Real kTwoOverPi = %La;\n", mpfr_get_ld(twoOverPi.v, MPFR_RNDN));
}

int main(int argc, char** argv) {
    printReduction();
    const int sineTerms = argc > 2 ? std::atoi(argv[1]) : 8;
    const int cosineTerms = argc > 2 ? std::atoi(argv[2]) : 7;
    // z = x^2 on (0, (pi/4 + 1e-9)^2]; the left end is kept off 0, where the weight vanishes.
    const M x1 = piOver4() + M(1e-9);
    const M hi = x1 * x1;
    const M lo = hi * M(1e-12);
    const Fn sineG = [](const M& z) {
        const M x = apply(mpfr_sqrt, z);
        return (apply(mpfr_sin, x) - x) / (z * x);
    };
    const Fn sineW = [](const M& z) {
        const M x = apply(mpfr_sqrt, z);
        return z * x / apply(mpfr_sin, x);
    };
    const Fn cosineG = [](const M& z) {
        const M x = apply(mpfr_sqrt, z);
        return (apply(mpfr_cos, x) - M(1) + z / M(2)) / (z * z);
    };
    const Fn cosineW = [](const M& z) { return z * z / apply(mpfr_cos, apply(mpfr_sqrt, z)); };

    for (auto [name, g, w, terms] : {std::tuple{"S", sineG, sineW, sineTerms},
                                     std::tuple{"C", cosineG, cosineW, cosineTerms}}) {
        const std::vector<M> exact = remez(g, w, lo, hi, terms);
        std::printf("// %s unrounded: largest relative error %.3g\n", name,
                    maxError(exact, g, w, lo, hi));
        print(name, rounded(g, w, lo, hi, terms),
              maxError(rounded(g, w, lo, hi, terms), g, w, lo, hi));
    }
    return 0;
}
