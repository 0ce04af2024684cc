// A second, plain computation of the two implicit tracers for the tests, written step by step
// from the tracing rules with 1-based arrays as they are stated, beside the tracers' own code
// and without sharing any of it: the visit grids are plain vectors, every value of f and g is
// one counted evaluation, and the samples are collected as the store would hold them. It keeps
// the tracers' own safeguards: a step or denominator that is not a number fails a projection,
// Newton gives up after 100 iterations, a projection that ends on a point that is not finite
// fails, and a point whose cell lies outside the grid ends its branch. No Qt here.
#pragma once

#include "formula/fast.h"
#include "state/basics.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace reference {

using E = long double;

// One stored sample: pen flag and position as singles (z is 0 for the plane).
struct Sample {
    // Pen 0 opens a stroke at a seed and pen 1 draws to the point. An isolated seed is stored as
    // one of each at the same position.
    float pen = 0, x = 0, y = 0, z = 0;
};
// Filled completely by the constructor of Plane or Space. evaluations also counts calls spent on
// projections and seeds that were later rejected, so it depends on the order of the tests and not
// just on the samples kept.
struct Trace {
    std::vector<Sample> samples; // indices 1..count of the store
    std::int64_t evaluations = 0;
};

inline constexpr int kStoreSize = 3000;
inline constexpr int kNewtonLimit = 100;

// floor(q) as the tracers' cell index, trunc(q) - 1 below 0; a NaN or a value beyond +-2^31 is
// returned as a cell no grid holds.
inline std::int64_t cellOf(E q) {
    // Both comparisons are negated so that a NaN takes this return too, because casting a NaN or
    // an oversized value to an integer is undefined. Inside the range, 2.7 gives 2 and -0.3 gives
    // -1, so a point just below the lower border does not fall into cell 0.
    if (!(q > -2147483648.0L) || !(q < 2147483647.0L)) return -1000000000000LL;
    const std::int64_t t = static_cast<std::int64_t>(std::trunc(q));
    return q >= 0 ? t : t - 1;
}

inline float single(E v) {
    return toSingle(v);
}

class Plane {
  public:
    // Construction runs the whole trace, setup before scan, and result is ready when it returns.
    // The grid has 302 cells a side because M can be at most 301 and a point exactly on the upper
    // border has index M, which must still fit.
    Plane(const CompiledFormula& f, E xLower, E xUpper, E yLower, E yUpper, int pixelWidth,
          int pixelHeight)
        : f_(f), grid_(302 * 302, 0) {
        origin[1] = xLower;
        origin[2] = yLower;
        size[1] = xUpper - xLower;
        size[2] = yUpper - yLower;
        setup(pixelWidth, pixelHeight);
        scan();
    }
    Trace result;

  private:
    const CompiledFormula& f_;
    std::vector<std::uint8_t> grid_;
    // Slot 1 is x and slot 2 is y; slot 0 stays unused to keep the indices 1-based.
    // borderDistance, cellsOf and project all read these, so setup has to fill them first.
    E origin[3]{}, size[3]{}, half[3]{}, centre[3]{}, coarseStep[3]{}, cellSize[3]{}, diffStep[3]{};
    int N = 0, M = 0;
    // The grid lines run from index 0 to N with N at most 45, hence 46 slots. The fractions and
    // directions start at index 1.
    E gridLineX[46]{}, gridLineY[46]{}, seedFraction[4]{}, dirCos[17]{}, dirSin[17]{};
    E p = 0, maxStep = 0, eps = 1e-7L;
    bool full = false;

    E F(E x, E y) {
        ++result.evaluations;
        return evaluateXY(f_, x, y);
    }
    // There is no bounds check here. Callers test inGrid or compare with M first, and the cells
    // between two valid ends of a path are valid as well.
    std::uint8_t& cell(std::int64_t i, std::int64_t j) { return grid_[i * 302 + j]; }
    static bool inGrid(std::int64_t i, std::int64_t j) {
        return i >= 0 && i < 302 && j >= 0 && j < 302;
    }
    // Refuses the sample that would exceed kStoreSize. The false result travels up through
    // traceFromSeed and makes scan stop, leaving the samples stored so far.
    bool store(float pen, E x, E y) {
        if (static_cast<int>(result.samples.size()) + 1 > kStoreSize) {
            full = true;
            return false;
        }
        result.samples.push_back({pen, single(x), single(y), 0});
        return true;
    }

    // Derives all resolutions from how strongly f bends over the window. The 11 by 11 test points
    // sit at 1, 21, ..., 201 steps of 1/202 of the window, so the outermost difference stencils
    // end exactly on the border.
    void setup(int pw, int ph) {
        const E W = size[1], H = size[2], hx = W / 202, hy = H / 202;
        E Q = 0;
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const E x = origin[1] + (20 * i + 1) * hx, y = origin[2] + (20 * j + 1) * hy;
                const E f0 = F(x, y), f1 = F(x + hx, y), f2 = F(x - hx, y), f3 = F(x, y + hy),
                        f4 = F(x, y - hy);
                // A second difference divided by the size of the neighbouring values, so scaling f
                // by a constant hardly changes it. The 1e-7 keeps the divisor above zero where all
                // four neighbours are 0.
                const E q = std::fabs(
                    (f1 + f2 + f3 + f4 - 4 * f0) /
                    (std::fabs(f1) + std::fabs(f2) + std::fabs(f3) + std::fabs(f4) + 1e-7L));
                // A NaN fails this comparison, so test points where f is undefined do not
                // influence Q.
                if (q > Q) Q = q;
            }
        }
        // Worked example for a 10 by 10 window with Q = 0.5: hx * hx + hy * hy is about 0.0049, L
        // is 102.01, L / 4 is about 25.5, so N rounds to 26 and is raised to 27, M becomes 201 and
        // K is 50500.
        const E L = Q / (hx * hx + hy * hy);
        const E quarter = L / 4;
        // The limits are tested before the cast, and the negated comparison sends a NaN to 21.
        // Since 21 and 45 are both odd, making N odd below cannot push it past 45.
        N = quarter > 45 ? 45 : !(quarter >= 21) ? 21 : static_cast<int>(std::rint(quarter));
        if (N > 45) N = 45;
        if (N < 21) N = 21;
        if (N % 2 == 0) N = N + 1;
        // With N at most 45 this product is at most 180, so the lower bound of 201 decides the
        // value.
        M = 4 * N;
        if (M > 301) M = 301;
        if (M < 201) M = 201;
        if (M % 2 == 0) M = M + 1;
        // K divides the window size to give the difference step for the derivatives: the more f
        // bends, the shorter the step, from 1/5000 down to 1/200000 of the window. The negated
        // test also replaces a NaN.
        E K = 5000 * std::sqrt(L);
        if (!(K >= 5000)) K = 5000;
        if (K > 200000) K = 200000;
        for (int a = 1; a <= 2; ++a) {
            half[a] = size[a] / 2;
            centre[a] = origin[a] + half[a];
            coarseStep[a] = size[a] / N;
            cellSize[a] = size[a] / M;
            diffStep[a] = size[a] / K;
        }
        // The lines are built by repeated addition. Computing origin + j * step instead would
        // round differently and could shift seeds in their last bits.
        gridLineX[0] = origin[1];
        gridLineY[0] = origin[2];
        for (int j = 1; j <= N; ++j) {
            gridLineX[j] = gridLineX[j - 1] + coarseStep[1];
            gridLineY[j] = gridLineY[j - 1] + coarseStep[2];
        }
        // Centres of the three equal parts of a coarse cell side, giving nine probe points per
        // cell in findSeed.
        seedFraction[1] = 1.0L / 6;
        seedFraction[2] = 1.0L / 2;
        seedFraction[3] = 5.0L / 6;
        const E pi = 3.14159265358979323846264338327950288L;
        for (int s = 1; s <= 16; ++s) {
            dirCos[s] = std::cos((s - 1) * pi / 8);
            dirSin[s] = std::sin((s - 1) * pi / 8);
        }
        // Average width of a pixel in formula units. A 10 by 10 window on 500 by 500 pixels gives
        // p = 20 / 1000 = 0.02 and maxStep = 0.16.
        p = (W + H) / (pw + ph);
        maxStep = 8 * p;
    }

    static E length(E x, E y) { return std::sqrt(x * x + y * y); }
    // Signed distance to the nearest side: positive inside, 0 on the border, negative outside. The
    // clipping in traceFromSeed relies on the sign and on the value changing linearly as a point
    // moves towards a side.
    E borderDistance(E x, E y) const {
        const E dx = half[1] - std::fabs(x - centre[1]), dy = half[2] - std::fabs(y - centre[2]);
        return dx < dy ? dx : dy;
    }

    // ok stays false on every early return, and the other fields then hold nothing usable. In
    // chord mode corr is the signed sideways shift as a fraction of the chord length; in free mode
    // it has no such meaning and findSeed's caller ignores it.
    struct Projected {
        bool ok = false;
        E x = 0, y = 0, corr = 0;
    };
    // mode 0: chord, mode 1: free.
    Projected project(E sx, E sy, E rx, E ry, int mode) {
        // Newton search for a zero of f from (sx, sy). Chord mode moves on the line through the
        // start at right angles to the chord from the reference point, so the result cannot slide
        // back towards the reference. Free mode follows the gradient and ignores the reference.
        Projected r;
        E nx = 0, ny = 0;
        if (mode == 0) {
            // The chord turned by a right angle with its length kept: start (3, 1) and reference
            // (1, 1) give (0, -2). Because the lengths agree, a multiple t of this vector is
            // directly a fraction of the chord.
            nx = sy - ry;
            ny = rx - sx;
            // Start and reference coincide, so there is no direction to search in.
            if (std::fabs(nx) + std::fabs(ny) < 1e-12L) return r;
        }
        E zx = sx, zy = sy, corr = 0;
        E fz = F(zx, zy);
        // The start already lies on the curve. It is accepted without derivative evaluations and
        // with corr 0.
        if (std::fabs(fz) < eps) {
            r.ok = std::isfinite(zx) && std::isfinite(zy);
            r.x = zx;
            r.y = zy;
            return r;
        }
        // Stands in for the step before the first one. The first Newton step must therefore stay
        // within 0.9 * 0.2 = 0.18 of the summed coarse steps, which keeps a start from jumping far
        // away.
        E prevStep = (coarseStep[1] + coarseStep[2]) / 5;
        bool diverging = false;
        int iterations = 0;
        do {
            if (++iterations > kNewtonLimit) return r;
            const E lastStep = prevStep;
            // Forward differences reuse fz, so an iteration costs three evaluations: two here and
            // one at the new point.
            const E fx = (F(zx + diffStep[1], zy) - fz) / diffStep[1];
            const E fy = (F(zx, zy + diffStep[2]) - fz) / diffStep[2];
            // Derivative of f along the search direction. In free mode the direction is the
            // gradient itself, which makes this its squared length.
            const E d = mode == 1 ? fx * fx + fy * fy : fx * nx + fy * ny;
            if (!(std::fabs(d) >= 1e-12L)) return r;
            const E t = -fz / d;
            const E dx = mode == 1 ? t * fx : t * nx, dy = mode == 1 ? t * fy : t * ny;
            zx = zx + dx;
            zy = zy + dy;
            prevStep = std::fabs(dx) + std::fabs(dy);
            fz = F(zx, zy);
            corr = corr + t;
            // Each step has to shrink to at most 0.9 of the one before. Written negated so that a
            // NaN step counts as diverging.
            diverging = !(prevStep <= 0.9L * lastStep);
        } while (!(std::fabs(fz) < eps) && !diverging);
        // Divergence wins over convergence: a final step that was too long fails the projection
        // even if f is already below eps there.
        if (diverging) return r;
        r.ok = std::isfinite(zx) && std::isfinite(zy);
        r.x = zx;
        r.y = zy;
        r.corr = corr;
        return r;
    }

    // Picks the probe with the smallest |f| in coarse cell (I, J) and projects it freely. The
    // result may land outside that cell, or outside the window, so scan checks it.
    Projected findSeed(int I, int J) {
        E best = 1e100L, bx = 0, by = 0;
        bool any = false;
        for (int a = 1; a <= 3; ++a) {
            for (int b = 1; b <= 3; ++b) {
                const E x = gridLineX[I] + seedFraction[a] * coarseStep[1];
                const E y = gridLineY[J] + seedFraction[b] * coarseStep[2];
                const E v = std::fabs(F(x, y));
                // Makes the first probe the fallback, so that a start point exists when every
                // value is NaN or at least 1e100.
                if (!any) bx = x, by = y, any = true;
                if (v < best) best = v, bx = x, by = y;
            }
        }
        return project(bx, by, 0, 0, 1);
    }

    // Finds one curve point on each side of the seed, trying 16 directions at distance p. Returns
    // how many were found; entries beyond that count stay unset and must not be read.
    int firstNeighbours(E px, E py, E nbx[3], E nby[3]) {
        E best = 1e100L;
        int b = 1;
        for (int s = 1; s <= 16; ++s) {
            const E v = std::fabs(F(px + p * dirCos[s], py + p * dirSin[s]));
            if (v < best) best = v, b = s;
        }
        const Projected first = project(px + p * dirCos[b], py + p * dirSin[b], px, py, 0);
        // A neighbour 2 * p or more away probably belongs to another piece of the curve and is
        // refused. The negation refuses a NaN distance too.
        if (!first.ok || !(length(px - first.x, py - first.y) < 2 * p)) return 0;
        nbx[1] = first.x;
        nby[1] = first.y;
        // The second search starts at the mirror image of the first neighbour through the seed, so
        // it looks along the curve in the opposite direction. Its distance limit is wider, 3 * p.
        const Projected second = project(2 * px - nbx[1], 2 * py - nby[1], px, py, 0);
        if (!second.ok || !(length(px - second.x, py - second.y) < 3 * p)) return 1;
        nbx[2] = second.x;
        nby[2] = second.y;
        return 2;
    }

    // Marks the cells on a straight walk between two cells and tells whether one of them was
    // visited before. The start cell is marked but not counted, since the branch is standing in
    // it.
    bool markCellPath(std::int64_t i0, std::int64_t j0, std::int64_t i1, std::int64_t j1) {
        cell(i0, j0) = 1;
        if (i0 == i1 && j0 == j1) return false;
        // Walking along the longer axis moves exactly one cell per step there and at most one on
        // the other axis, so the walk leaves no gaps. The longer difference is nonzero here, which
        // makes the slope division valid.
        const bool alongI = std::llabs(i1 - i0) >= std::llabs(j1 - j0);
        const std::int64_t majorStart = alongI ? i0 : j0, majorEnd = alongI ? i1 : j1;
        const std::int64_t minorStart = alongI ? j0 : i0, minorEnd = alongI ? j1 : i1;
        const std::int64_t step = majorEnd > majorStart ? 1 : -1;
        const E slope = static_cast<E>(minorEnd - minorStart) / (majorEnd - majorStart);
        bool crossed = false;
        for (std::int64_t t = step;; t += step) {
            const std::int64_t major = majorStart + t;
            // From (10, 10) to (14, 12) the slope is 0.5, and the minor index runs 10, 11, 12, 12,
            // since the default rounding takes the halves 10.5 and 11.5 to the even number.
            const auto minor = static_cast<std::int64_t>(std::rint(minorStart + t * slope));
            std::uint8_t& c = alongI ? cell(major, minor) : cell(minor, major);
            if (c == 1) crossed = true; // the end cell too
            c = 1;
            if (major == majorEnd) break;
        }
        return crossed;
    }

    // A, B, C the last three points, C the newest; D the next one.
    bool predictStep(const E A[2], const E B[2], const E C[2], E D[2]) {
        // Fits a parabola through A, B and C in a frame with origin C and axis T, steps ahead on
        // it and projects the prediction. D is written only on success. B and C closer than 1e-8
        // give no usable direction.
        const E h = std::sqrt((C[0] - B[0]) * (C[0] - B[0]) + (C[1] - B[1]) * (C[1] - B[1]));
        if (!(h >= 1e-8L)) return false;
        const E T[2] = {(C[0] - B[0]) / h, (C[1] - B[1]) / h};
        const E AC[2] = {A[0] - C[0], A[1] - C[1]};
        const E a = AC[0] * T[0] + AC[1] * T[1];
        // Squared distance of A from the line through B and C, by Pythagoras.
        const E e2 = (AC[0] * AC[0] + AC[1] * AC[1]) - a * a;
        E c = 0, Nv[2] = {0, 0}, s = 0;
        // The three points are practically in line. c and Nv stay 0, so the prediction runs
        // straight along T.
        if (e2 <= 1e-7L) {
            s = 1.5L * maxStep;
        } else {
            // On the axis T, C is at 0, B at -h and A at a. A has to lie behind B; otherwise the
            // curve has turned back too sharply and the branch ends. This also keeps a * (a + h)
            // positive for the division below.
            if (a + h > -1e-6L) return false;
            const E e = std::sqrt(e2);
            Nv[0] = (AC[0] - a * T[0]) / e;
            Nv[1] = (AC[1] - a * T[1]) / e;
            // The sideways offset is c * s * (s + h), which is 0 at C and at B and meets A at s =
            // a. With h = 1, a = -2 and A at 0.2 from the axis, c = 0.2 / 2 = 0.1.
            c = (AC[0] * Nv[0] + AC[1] * Nv[1]) / (a * (a + h));
            const E g = std::fabs(0.08L * c), m = 2 * (1 - h * g);
            // These tests protect the division below: a tiny g means c is almost 0, and m reaches
            // 0 as h * g approaches 1.
            if (g < 1e-8L || m < 1e-8L) {
                s = 1.5L * maxStep;
            } else {
                s = (h * h + 1 / (c * c)) * g / m;
                if (s > maxStep) s = maxStep;
            }
        }
        // A computed step below a tenth of maxStep is raised to an eighth, so sharp bends cannot
        // stall the branch. With maxStep 0.16, anything under 0.016 becomes 0.02.
        if (s < maxStep / 10) s = maxStep / 8;
        for (int attempt = 1; attempt <= 5; ++attempt) {
            const E w = c * s * (s + h);
            const E Dp[2] = {C[0] + s * T[0] + w * Nv[0], C[1] + s * T[1] + w * Nv[1]};
            const Projected r = project(Dp[0], Dp[1], C[0], C[1], 0);
            // The prediction counts as good when the projection moved it sideways by less than 8%
            // of its distance from C. Otherwise the step is halved, down to a sixteenth of the
            // first.
            if (r.ok && std::fabs(r.corr) < 0.08L) {
                D[0] = r.x;
                D[1] = r.y;
                return true;
            }
            s = s / 2;
        }
        return false;
    }

    void cellsOf(const E X[2], std::int64_t& i, std::int64_t& j) const {
        i = cellOf((X[0] - origin[1]) / cellSize[1]);
        j = cellOf((X[1] - origin[2]) / cellSize[2]);
    }

    // False when the store is full.
    bool traceFromSeed(E px, E py, std::int64_t u, std::int64_t v) {
        // Follows the curve from one seed, first through neighbour 1 and then through neighbour 2.
        // Ends found before the inner loop return true and leave the whole seed; only a break from
        // that loop goes on to the second direction.
        E nbx[3], nby[3];
        const int n = firstNeighbours(px, py, nbx, nby);
        if (n == 0) return store(0, px, py) && store(1, px, py);
        const E bdP = borderDistance(px, py);
        for (int k = 1; k <= n; ++k) {
            bool clipped = false;
            if (!store(0, px, py)) return false;
            int crossings = 0;
            E nb[2] = {nbx[k], nby[k]};
            E bd = borderDistance(nb[0], nb[1]);
            if (bd < 0) {
                // Pulls the point back along its segment to about 1e-8 inside the border. With
                // distances 0.03 inside and -0.01 outside, q is about 0.03 / 0.04 = 0.75.
                const E q = (bdP - 1e-8L) / (bdP - bd);
                nb[0] = px + (nb[0] - px) * q;
                nb[1] = py + (nb[1] - py) * q;
                clipped = true;
            }
            std::int64_t ci, cj;
            cellsOf(nb, ci, cj);
            // Stored before the grid and crossing tests, so the point that ends a branch is still
            // drawn.
            if (!store(1, nb[0], nb[1])) return false;
            if (!inGrid(ci, cj)) return true;
            if (ci != u || cj != v) {
                // Counts successive cell changes that ran into visited cells, and one clean change
                // resets it to 0. Two in a row end the branch, so a single crossing of another
                // branch is passed over.
                crossings = markCellPath(u, v, ci, cj) ? crossings + 1 : 0;
            }
            // A pulled-back first neighbour ends the branch wherever it lies.
            const bool go = crossings < 2 && !clipped;
            if (!go) return true;
            E A[2], B[2] = {px, py}, C[2] = {nb[0], nb[1]}, D[2];
            bool ok;
            if (n == 2) {
                // The neighbour on the other side serves as the oldest point, so A, B, C run in
                // order along the curve through the seed.
                A[0] = nbx[3 - k];
                A[1] = nby[3 - k];
                ok = predictStep(A, B, C, D);
            } else {
                // With one neighbour there is no third point for a parabola. A briefly holds the
                // straight extension of B to C, which is projected to get D with a looser limit of
                // 0.1; the shift in the loop then replaces it by a real curve point.
                A[0] = 2 * C[0] - B[0];
                A[1] = 2 * C[1] - B[1];
                const Projected r = project(A[0], A[1], C[0], C[1], 0);
                ok = r.ok && std::fabs(r.corr) < 0.1L;
                D[0] = r.x;
                D[1] = r.y;
            }
            if (!ok) return true;
            for (;;) {
                clipped = false;
                const E bdPrev = bd;
                bd = borderDistance(D[0], D[1]);
                if (bd < 0) {
                    const E q = (bdPrev - 1e-8L) / (bdPrev - bd);
                    D[0] = C[0] + (D[0] - C[0]) * q;
                    D[1] = C[1] + (D[1] - C[1]) * q;
                    clipped = true;
                }
                const std::int64_t pi = ci, pj = cj;
                cellsOf(D, ci, cj);
                if (!store(1, D[0], D[1])) return false;
                if (!inGrid(ci, cj)) break;
                // Steps that stay within a cell neither mark nor count, because the branch would
                // otherwise meet its own mark.
                if (ci != pi || cj != pj) {
                    crossings = markCellPath(pi, pj, ci, cj) ? crossings + 1 : 0;
                    if (!(crossings < 2 && !clipped)) break;
                }
                // Must come before predictStep, which expects C to be the newest point.
                for (int a = 0; a < 2; ++a) {
                    A[a] = B[a];
                    B[a] = C[a];
                    C[a] = D[a];
                }
                const bool more = predictStep(A, B, C, D);
                // Catches a clipped point that stayed in its cell. The prediction has already run
                // by then, so its evaluations are counted although D is dropped.
                if (!(more && crossings <= 1 && !clipped)) break;
            }
            // Frees the seed's cell between the two directions. The second branch marks it again
            // on leaving it; if that branch ends earlier, the cell stays open to later seeds.
            if (k == 1 && n == 2) cell(u, v) = 0;
        }
        return true;
    }

    void scan() {
        for (int I = 0; I <= N - 1; ++I) {
            for (int J = 0; J <= N - 1; ++J) {
                const Projected s = findSeed(I, J);
                if (!s.ok) continue;
                const std::int64_t u = cellOf((s.x - origin[1]) / cellSize[1]);
                const std::int64_t v = cellOf((s.y - origin[2]) / cellSize[2]);
                // The test is against M, not the grid size: a seed must lie within the window, and
                // one in a visited cell would retrace a known branch.
                if (u < 0 || u >= M || v < 0 || v >= M || cell(u, v) != 0) continue;
                if (!traceFromSeed(s.x, s.y, u, v)) return;
            }
        }
    }
};

class Space {
  public:
    // Bounds arrive 0-based and are kept 1-based. M is at most 5 * 17 = 85, so 86 cells a side
    // also hold index M of a point on the upper border.
    Space(const CompiledFormula& f, const CompiledFormula& g, const E lower[3], const E upper[3],
          int pixelWidth, int pixelHeight)
        : f_(f), g_(g), grid_(86 * 86 * 86, 0) {
        for (int a = 1; a <= 3; ++a) {
            origin[a] = lower[a - 1];
            size[a] = upper[a - 1] - lower[a - 1];
        }
        setup(pixelWidth, pixelHeight);
        scan();
    }
    Trace result;

  private:
    struct V3 {
        E x = 0, y = 0, z = 0;
    };
    static V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static V3 mul(E k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
    static E dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static E length(V3 a) { return std::sqrt(dot(a, a)); }
    static V3 crossOf(V3 a, V3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    const CompiledFormula& f_;
    const CompiledFormula& g_;
    std::vector<std::uint8_t> grid_;
    E origin[4]{}, size[4]{}, half[4]{}, centre[4]{}, cellSize[4]{}, coarseStep[4]{}, diffStep[4]{};
    int N = 0, M = 0;
    E gridLine[4][18]{};
    E meanAbsF = 0, meanAbsG = 0, p = 0, maxStep = 0, eps = 0;
    // Both tables are used from index 1: 16 seed probes and 26 neighbour directions, as bestOf
    // expects.
    V3 seedOffset[17], neighbourOffset[27];
    // Shared between traceFromSeed and predictStep: A, B, C go in as the last three points, C
    // newest, and D comes back as the next.
    V3 A, B, C, D;

    E Fv(V3 X) {
        ++result.evaluations;
        return evaluateXYZ(f_, X.x, X.y, X.z);
    }
    E Gv(V3 X) {
        ++result.evaluations;
        return evaluateXYZ(g_, X.x, X.y, X.z);
    }
    // The y index varies slowest, then x, then z. All access goes through here, so the order
    // matters nowhere else.
    std::uint8_t& cell(std::int64_t u, std::int64_t v, std::int64_t w) {
        return grid_[v * 86 * 86 + u * 86 + w];
    }
    static bool inGrid(std::int64_t u, std::int64_t v, std::int64_t w) {
        return u >= 0 && u < 86 && v >= 0 && v < 86 && w >= 0 && w < 86;
    }
    bool store(float pen, V3 X) {
        if (static_cast<int>(result.samples.size()) + 1 > kStoreSize) return false;
        result.samples.push_back({pen, single(X.x), single(X.y), single(X.z)});
        return true;
    }

    // Samples both functions at the centres of an 8 by 8 by 8 division of the box, then derives
    // resolutions and magnitudes from these values.
    void setup(int pw, int ph) {
        const E sx = size[1] / 16, sy = size[2] / 16, sz = size[3] / 16;
        static float Fs[9][9][9], Gs[9][9][9];
        E sumAbsF = 0, sumAbsG = 0;
        for (int i = 1; i <= 8; ++i) {
            for (int j = 1; j <= 8; ++j) {
                for (int k = 1; k <= 8; ++k) {
                    const V3 X{origin[1] + (2 * i - 1) * sx, origin[2] + (2 * j - 1) * sy,
                               origin[3] + (2 * k - 1) * sz};
                    const E f = Fv(X), g = Gv(X);
                    // The differences below work on values rounded to single, while the sums of
                    // magnitudes use the full precision.
                    Fs[i][j][k] = single(f);
                    Gs[i][j][k] = single(g);
                    sumAbsF += std::fabs(f);
                    sumAbsG += std::fabs(g);
                }
            }
        }
        // Sums the relative second differences over the 6 * 6 * 6 = 216 inner samples that have
        // neighbours on all sides. Space thus works from an average, where Plane takes the largest
        // value.
        const auto relative = [](float(&H)[9][9][9]) {
            E sum = 0;
            for (int i = 2; i <= 7; ++i) {
                for (int j = 2; j <= 7; ++j) {
                    for (int k = 2; k <= 7; ++k) {
                        const E c = H[i][j][k], c2 = 2 * c;
                        const E S = std::fabs(c) + std::fabs(E(H[i - 1][j][k])) +
                                    std::fabs(E(H[i + 1][j][k])) + std::fabs(E(H[i][j - 1][k])) +
                                    std::fabs(E(H[i][j + 1][k])) + std::fabs(E(H[i][j][k - 1])) +
                                    std::fabs(E(H[i][j][k + 1]));
                        const E Dd = std::fabs(E(H[i + 1][j][k]) + H[i - 1][j][k] - c2) +
                                     std::fabs(E(H[i][j + 1][k]) + H[i][j - 1][k] - c2) +
                                     std::fabs(E(H[i][j][k + 1]) + H[i][j][k - 1] - c2);
                        sum += Dd / (S + 1e-15L);
                    }
                }
            }
            return sum;
        };
        const E sumF = relative(Fs), sumG = relative(Gs);
        E L = ((sumF + sumG) / 216) / (sx * sx + sy * sy + sz * sz);
        // One undefined sample can make the sum a NaN. Falling back to 0 selects the coarsest
        // resolution and keeps the cast below valid.
        if (std::isnan(L)) L = 0;
        meanAbsF = sumAbsF / 512;
        meanAbsG = sumAbsG / 512;
        // score divides by these means, so a function that is 0 at all samples must not leave a 0
        // here.
        if (meanAbsF == 0) meanAbsF = 1;
        if (meanAbsG == 0) meanAbsG = 1;
        // L = 2 gives r = 10, N = 10 raised to 11, M = 55 and K = 30000. N runs from 7 to 17, and
        // as 17 is odd the raise cannot exceed it.
        const E r = 1.5L * L + 7;
        N = r > 17 ? 17 : static_cast<int>(std::rint(r));
        if (N % 2 == 0) N = N + 1;
        M = 5 * N;
        if (M < 51) M = 51;
        E K = 15000 * L;
        if (K < 15000) K = 15000;
        if (K > 200000) K = 200000;
        for (int a = 1; a <= 3; ++a) {
            half[a] = size[a] / 2;
            centre[a] = origin[a] + half[a];
            cellSize[a] = size[a] / M;
            coarseStep[a] = size[a] / N;
            diffStep[a] = coarseStep[a] / K;
            gridLine[a][0] = origin[a];
            for (int j = 1; j <= N; ++j)
                gridLine[a][j] = gridLine[a][j - 1] + coarseStep[a];
        }
        p = (size[1] + size[2] + size[3]) / (pw + ph);
        maxStep = 19 * p;
        // Here eps limits the length of the last Newton step, a twentieth of a pixel, whereas in
        // Plane it limits the value of f.
        eps = p / 20;
        int s = 1;
        for (int i = 0; i <= 1; ++i) {
            for (int j = 0; j <= 1; ++j) {
                for (int k = 0; k <= 1; ++k, ++s) {
                    // The first eight probes lie at 1/8 and 5/8 of the coarse cell along each axis
                    // and the other eight at 3/8 and 7/8, so the two sets interleave.
                    seedOffset[s] = {(i / 2.0L + 0.125L) * coarseStep[1],
                                     (j / 2.0L + 0.125L) * coarseStep[2],
                                     (k / 2.0L + 0.125L) * coarseStep[3]};
                    seedOffset[s + 8] = {(i / 2.0L + 0.375L) * coarseStep[1],
                                         (j / 2.0L + 0.375L) * coarseStep[2],
                                         (k / 2.0L + 0.375L) * coarseStep[3]};
                }
            }
        }
        s = 1;
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                for (int k = -1; k <= 1; ++k) {
                    if (i == 0 && j == 0 && k == 0) continue;
                    // The sum equals the squared length of (i, j, k), so dividing by its root
                    // gives all 26 offsets the length p.
                    const E root = std::sqrt(E(std::abs(i) + std::abs(j) + std::abs(k)));
                    neighbourOffset[s++] = {i * p / root, j * p / root, k * p / root};
                }
            }
        }
    }

    struct Both {
        E f = 0, g = 0;
        V3 df, dg, tau;
    };
    // Costs eight evaluations, four per function. tau is at right angles to both gradients and so
    // points along the curve where the two surfaces meet; it vanishes where the gradients are
    // parallel.
    Both evaluateBoth(V3 X) {
        Both r;
        r.f = Fv(X);
        r.g = Gv(X);
        const V3 ex{X.x + diffStep[1], X.y, X.z}, ey{X.x, X.y + diffStep[2], X.z},
            ez{X.x, X.y, X.z + diffStep[3]};
        r.df = {(Fv(ex) - r.f) / diffStep[1], (Fv(ey) - r.f) / diffStep[2],
                (Fv(ez) - r.f) / diffStep[3]};
        r.dg = {(Gv(ex) - r.g) / diffStep[1], (Gv(ey) - r.g) / diffStep[2],
                (Gv(ez) - r.g) / diffStep[3]};
        r.tau = crossOf(r.df, r.dg);
        return r;
    }
    E borderDistance(V3 X) const {
        E d = half[1] - std::fabs(X.x - centre[1]);
        const E dy = half[2] - std::fabs(X.y - centre[2]),
                dz = half[3] - std::fabs(X.z - centre[3]);
        if (dy < d) d = dy;
        if (dz < d) d = dz;
        return d;
    }
    // Each value is divided by its mean magnitude, so a function with large values does not drown
    // the other one.
    E score(V3 X) {
        const E f = Fv(X), g = Gv(X);
        return std::fabs(f) / meanAbsF + std::fabs(g) / meanAbsG;
    }

    struct Projected {
        bool ok = false;
        V3 point;
        E corr = 0;
    };
    Projected project(V3 start, V3 ref, int mode) {
        // Newton search for a common zero of f and g. Mode 0 keeps the point in the plane through
        // start at right angles to the chord from ref; mode 1 takes the shortest step and makes no
        // use of ref.
        Projected r;
        V3 Z = start;
        const V3 v = sub(start, ref);
        Both e = evaluateBoth(Z);
        if (std::fabs(e.f) + std::fabs(e.g) < 1e-6L) {
            r.ok = std::isfinite(Z.x) && std::isfinite(Z.y) && std::isfinite(Z.z);
            r.point = Z;
            return r;
        }
        E prevStep = (coarseStep[1] + coarseStep[2] + coarseStep[3]) / 4;
        bool diverging = false;
        int iterations = 0;
        do {
            if (++iterations > kNewtonLimit) return r;
            const E lastStep = prevStep;
            // a, b and c are the coefficients of the 2 by 2 system for the step. Its determinant a
            // * c - b * b equals the squared length of tau, so a tiny value means the gradients
            // are nearly parallel and there is no solution to trust.
            const E a = dot(e.df, e.df), b = dot(e.df, e.dg), c = dot(e.dg, e.dg),
                    det = dot(e.tau, e.tau);
            if (!(std::fabs(det) >= 1e-7L)) return r;
            // Solves for the step lambda * df + mu * dg that brings both linearised functions to
            // 0.
            const E lambda = (b * e.g - c * e.f) / det, mu = (b * e.f - a * e.g) / det;
            V3 delta = add(mul(lambda, e.df), mul(mu, e.dg));
            if (mode == 0) {
                // A q near 0 means the curve runs parallel to the search plane, so following tau
                // cannot bring the step back into it.
                const E q = dot(e.tau, v);
                if (!(std::fabs(q) >= 1e-7L)) return r;
                // Removes the part of the step along the chord. Moving along tau leaves both
                // linearised values unchanged, so the step still aims at the common zero.
                delta = sub(delta, mul(dot(delta, v) / q, e.tau));
            }
            Z = add(Z, delta);
            prevStep = std::fabs(delta.x) + std::fabs(delta.y) + std::fabs(delta.z);
            e = evaluateBoth(Z);
            diverging = !(prevStep <= 0.9L * lastStep);
        } while (!(prevStep < eps) && !diverging);
        if (diverging) return r;
        r.ok = std::isfinite(Z.x) && std::isfinite(Z.y) && std::isfinite(Z.z);
        r.point = Z;
        // Distance moved as a fraction of the chord, without a sign. The chord cannot be zero
        // here, because q would then have been 0 and failed.
        if (mode == 0) r.corr = length(sub(Z, start)) / length(v);
        return r;
    }

    // Returns the 1-based index of the offset with the lowest score, or 1 when no score is below
    // 1e100, as with NaN throughout.
    int bestOf(V3 base, const V3* offsets, int count) {
        E best = 1e100L;
        int b = 1;
        for (int s = 1; s <= count; ++s) {
            const E v = score(add(base, offsets[s]));
            if (v < best) best = v, b = s;
        }
        return b;
    }

    // Like the plane version, but the second search starts at the opposite offset, not at the
    // mirror image of the first result. A shift as long as the chord or longer refuses the
    // neighbour.
    int firstNeighbours(V3 P, V3 nb[3]) {
        const int b = bestOf(P, neighbourOffset, 26);
        const Projected first = project(add(P, neighbourOffset[b]), P, 0);
        if (!first.ok || !(first.corr < 1.0L)) return 0;
        nb[1] = first.point;
        const Projected second = project(sub(P, neighbourOffset[b]), P, 0);
        if (!second.ok || !(second.corr < 1.0L)) return 1;
        nb[2] = second.point;
        return 2;
    }

    // Cell indices in the order x, y, z, here counted from 0 unlike the coordinate arrays.
    struct Cell {
        std::int64_t c[3];
        bool operator==(const Cell& o) const {
            return c[0] == o.c[0] && c[1] == o.c[1] && c[2] == o.c[2];
        }
    };
    Cell cellsOf(V3 X) const {
        return {{cellOf((X.x - origin[1]) / cellSize[1]), cellOf((X.y - origin[2]) / cellSize[2]),
                 cellOf((X.z - origin[3]) / cellSize[3])}};
    }
    // Walks along the axis with the largest difference, ties going to x and then y, and rounds the
    // other two. That difference is nonzero because equal cells have already returned.
    bool markCellPath(Cell a, Cell b) {
        cell(a.c[0], a.c[1], a.c[2]) = 1;
        if (a == b) return false;
        const std::int64_t d[3] = {b.c[0] - a.c[0], b.c[1] - a.c[1], b.c[2] - a.c[2]};
        int major;
        if (std::llabs(d[0]) >= std::llabs(d[1]) && std::llabs(d[0]) >= std::llabs(d[2]))
            major = 0;
        else if (std::llabs(d[1]) >= std::llabs(d[2]))
            major = 1;
        else
            major = 2;
        const std::int64_t step = d[major] > 0 ? 1 : -1;
        bool crossed = false;
        for (std::int64_t t = step;; t += step) {
            std::int64_t at[3];
            for (int axis = 0; axis < 3; ++axis) {
                at[axis] = axis == major ? a.c[axis] + t
                                         : static_cast<std::int64_t>(
                                               std::rint(a.c[axis] + t * (E(d[axis]) / d[major])));
            }
            std::uint8_t& byte = cell(at[0], at[1], at[2]);
            if (byte == 1) crossed = true;
            byte = 1;
            if (t == d[major]) break;
        }
        return crossed;
    }

    // The same parabola step as in the plane, with Nv in the plane of A, B and C and at right
    // angles to T. It reads and writes the members instead of parameters.
    bool predictStep() {
        const E h = length(sub(C, B));
        if (!(h >= 1e-8L)) return false;
        const V3 T{(C.x - B.x) / h, (C.y - B.y) / h, (C.z - B.z) / h};
        const V3 AC = sub(A, C);
        const E a = dot(AC, T);
        const E e2 = dot(AC, AC) - a * a;
        E c = 0, s = 0;
        V3 Nv;
        if (e2 <= 1e-7L) {
            s = 1.5L * maxStep;
        } else {
            if (a + h > -1e-6L) return false;
            const E e = std::sqrt(e2);
            const V3 w = sub(AC, mul(a, T));
            Nv = {w.x / e, w.y / e, w.z / e};
            c = dot(AC, Nv) / (a * (a + h));
            const E g = std::fabs(0.08L * c), m = 2 * (1 - h * g);
            if (g < 1e-8L || m < 1e-8L) {
                s = 1.5L * maxStep;
            } else {
                s = (h * h + 1 / (c * c)) * g / m;
                if (s > maxStep) s = maxStep;
            }
        }
        if (s < maxStep / 10) s = maxStep / 8;
        for (int attempt = 1; attempt <= 5; ++attempt) {
            const V3 Dp = add(add(C, mul(s, T)), mul(c * s * (s + h), Nv));
            const Projected r = project(Dp, C, 0);
            // D is overwritten by failed attempts too, so callers may use it only after a true
            // result.
            D = r.point;
            if (r.ok && r.corr < 0.08L) return true;
            s = s / 2;
        }
        return false;
    }

    // Follows both directions from a seed as in the plane, with one stricter rule: a single step
    // into a visited cell ends the branch, so no count is kept.
    bool traceFromSeed(V3 P, Cell seed) {
        V3 nb[3];
        const int n = firstNeighbours(P, nb);
        if (n == 0) return store(0, P) && store(1, P);
        const E bdP = borderDistance(P);
        for (int k = 1; k <= n; ++k) {
            bool clipped = false;
            if (!store(0, P)) return false;
            bool crossed = false;
            E bd = borderDistance(nb[k]);
            if (bd < 0) {
                // The same pull-back to about 1e-8 inside the box. bdP belongs to the seed, the
                // inner end of this segment.
                nb[k] = add(P, mul((bdP - 1e-8L) / (bdP - bd), sub(nb[k], P)));
                clipped = true;
            }
            Cell c = cellsOf(nb[k]);
            if (!store(1, nb[k])) return false;
            if (!inGrid(c.c[0], c.c[1], c.c[2])) return true;
            if (!(c == seed)) crossed = markCellPath(seed, c);
            if (crossed || clipped) return true;
            bool go;
            if (n == 2) {
                A = nb[3 - k];
                B = P;
                C = nb[k];
                go = predictStep();
            } else {
                B = P;
                C = nb[1];
                // With one neighbour A holds the straight extension 2 * C - B as the start for the
                // projection, and the shift in the loop later drops it.
                A = sub(mul(2, C), B);
                const Projected r = project(A, C, 0);
                D = r.point;
                go = r.ok && r.corr < 0.1L;
            }
            if (!go) return true;
            for (;;) {
                clipped = false;
                const E bdPrev = bd;
                bd = borderDistance(D);
                if (bd < 0) {
                    D = add(C, mul((bdPrev - 1e-8L) / (bdPrev - bd), sub(D, C)));
                    clipped = true;
                }
                const Cell prev = c;
                c = cellsOf(D);
                if (!store(1, D)) return false;
                if (!inGrid(c.c[0], c.c[1], c.c[2])) break;
                if (!(c == prev)) {
                    crossed = markCellPath(prev, c);
                    // Leaves before the shift and the next prediction, so no further evaluations
                    // are spent once the branch has ended.
                    if (crossed || clipped) break;
                }
                A = B;
                B = C;
                C = D;
                go = predictStep();
                if (!(go && !crossed && !clipped)) break;
            }
            if (k == 1 && n == 2) cell(seed.c[0], seed.c[1], seed.c[2]) = 0;
        }
        return true;
    }

    // Visits the coarse cells with z running fastest. The order decides which seed claims a curve
    // first, and so the order of the stored samples.
    void scan() {
        for (int I = 0; I <= N - 1; ++I) {
            for (int J = 0; J <= N - 1; ++J) {
                for (int K = 0; K <= N - 1; ++K) {
                    const V3 corner{gridLine[1][I], gridLine[2][J], gridLine[3][K]};
                    const int s = bestOf(corner, seedOffset, 16);
                    // The empty reference is harmless because mode 1 does not use the chord.
                    const Projected r = project(add(corner, seedOffset[s]), {}, 1);
                    if (!r.ok) continue;
                    const Cell c = cellsOf(r.point);
                    bool inside = true;
                    for (int a = 0; a < 3; ++a)
                        inside = inside && c.c[a] >= 0 && c.c[a] < M;
                    if (!inside || cell(c.c[0], c.c[1], c.c[2]) != 0) continue;
                    if (!traceFromSeed(r.point, c)) return;
                }
            }
        }
    }
};

} // namespace reference
