// What the two implicit tracers share: the visit grid of one byte per cell, the conversion of
// a real cell coordinate to a cell index, the predictor, the following of a branch from a
// seed, and the concept a tracer meets for them. The tracers count their formula evaluations
// in AppState.implicitEvaluations. No Qt here.
#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "state/basics.h"

namespace implicit {

// A zero-filled byte per cell for one trace. When the memory cannot be had, error 30 is shown
// and the program ends; an index outside the grid shows error 31 and ends the program (cells
// of points inside the domain never reach it).
class VisitGrid {
  public:
    explicit VisitGrid(std::size_t cells);
    ~VisitGrid();
    VisitGrid(const VisitGrid&) = delete;
    VisitGrid& operator=(const VisitGrid&) = delete;

    std::uint8_t& at(std::int64_t n) {
        if (n < 0 || static_cast<std::size_t>(n) >= cells_) outOfRange();
        return bytes_[n];
    }

  private:
    [[noreturn]] static void outOfRange();
    std::uint8_t* bytes_ = nullptr;
    std::size_t cells_ = 0;
};

// A whole number r of at most 31 bits as an integer. The detour through double is exact and
// avoids the slow change of the x87 rounding mode that a direct conversion costs.
inline std::int32_t wholeToInt(Extended r) {
    return static_cast<std::int32_t>(static_cast<double>(r));
}

// The cell of a real cell coordinate q: trunc(q) for q >= 0, trunc(q) - 1 below 0, saturated
// to the 32-bit range. A NaN gives the lowest index, which no grid holds.
inline std::int32_t cellIndex(Extended q) {
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(q) || q <= kLowest) return kLowest;
    if (q >= kHighest) return kHighest;
    // floor(q), which is trunc(q) above 0 and trunc(q) - 1 below it, except at whole q < 0.
    Extended r = std::rint(q);
    if (r > q) r -= 1;
    if (q < 0 && r == q) r -= 1;
    return wholeToInt(r);
}

// The nearest whole number to v (halves to even), for |v| below 2^31.
inline std::int32_t nearestInt(Extended v) {
    return wholeToInt(std::rint(v));
}

// A coordinate of the cell t steps along the major axis of a cell path: from + t * ratio
// rounded as a whole to the nearest cell (halves to even), where ratio is the path's difference
// on this axis over its difference on the major one. Rounding t * ratio alone would differ on
// a half: from 1 a half step on goes to 2, not to 1.
inline std::int32_t pathCoordinate(std::int32_t from, std::int32_t t, Extended ratio) {
    return nearestInt(from + t * ratio);
}

// True when every coordinate is a finite number.
inline bool isFinite(const Vec2& a) {
    return std::isfinite(a.x) && std::isfinite(a.y);
}
inline bool isFinite(const Vec3& a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// How a tracer sizes its lattices from the bend its probe measured: the coarse seed cells per
// side, round(coarsePerBend * bend + coarseBase) within coarseMin..coarseMax and made odd; the
// visit cells per side, cellsPerCoarse times that within cellMin..cellMax and made odd; and
// the scale of the difference step, diffMin * diffMeasure within diffMin..200000 (diffMin for
// a NaN).
struct LatticeRule {
    Extended coarsePerBend, coarseBase;
    int coarseMin, coarseMax;
    int cellsPerCoarse, cellMin, cellMax;
    Extended diffMin;
};
struct Lattice {
    int coarseCount, cellCount;
    Extended diffScale;
};
Lattice sizeLattice(const LatticeRule& rule, Extended bend, Extended diffMeasure);

// How far inside the border, in border-distance terms, a point that left the domain is pulled
// back onto its chord.
constexpr Extended kPullBack = 1e-8L;

// A Newton projection onto the curve: its point and, in chord mode, the distance moved
// relative to the chord.
template <typename V> struct Projection {
    bool ok = false;
    V point;
    Extended corr = 0;
};

// Chord mode moves the point across the chord from a reference point; free mode along the
// gradients.
enum class Mode { Chord = 0, Free = 1 };

// What the predictor needs of a tracer: the longest step, and the Newton projection of a
// point onto the curve (chord mode across the chord from ref, or free mode).
template <typename T, typename V>
concept Corrector = requires(T& t, const V& point) {
    { t.maxStep } -> std::convertible_to<Extended>;
    { t.projectToCurve(point, point, Mode::Chord) } -> std::same_as<Projection<V>>;
};

// What the following of a branch needs of a tracer, besides the corrector: the curve's first
// points beside a seed (their number, 0 to 2, into nb), the distance to the domain's border
// (positive inside), the visit cell of a point, whether a cell lies in the grid, its byte,
// the marking of the cells from one cell to another (true when it crossed a marked one), the
// store of a sample with its pen flag (false when the store is full), and the rule that ends
// a branch after a cell path, given whether it crossed and a counter kept per branch.
template <typename T, typename V, typename Cell>
concept Tracer = Corrector<T, V> && requires(T& t, const V& point, V* nb, const Cell& cell,
                                             float pen, bool crossed, int& crossings) {
    { t.firstNeighbours(point, nb) } -> std::same_as<int>;
    { t.borderDistance(point) } -> std::same_as<Extended>;
    { t.cellOf(point) } -> std::same_as<Cell>;
    { t.inGrid(cell) } -> std::same_as<bool>;
    { t.visit(cell) } -> std::same_as<std::uint8_t&>;
    { t.markCellPath(cell, cell) } -> std::same_as<bool>;
    { T::store(pen, point) } -> std::same_as<bool>;
    { T::endsBranch(crossed, crossings) } -> std::same_as<bool>;
};

// The predictor's curve through the last three points A, B, C of a branch (C newest): unit
// tangent T = (C - B)/h, and the parabola w = c sigma (sigma + h) along the unit normal Nv in
// the plane of the three points, with the first step length s. ok is false when B and C
// coincide or A does not lie behind B along T.
template <typename V> struct Parabola {
    bool ok = false;
    V tangent, normal;
    Extended c = 0, h = 0, s = 0;

    // The predicted point at step length s from C.
    V pointAt(const V& C) const { return C + s * tangent + (c * s * (s + h)) * normal; }
};

template <typename V>
Parabola<V> fitParabola(const V& A, const V& B, const V& C, Extended maxStep) {
    Parabola<V> r;
    r.h = norm(C - B);
    if (!(r.h >= 1e-8L)) return r;
    r.tangent = (C - B) / r.h;
    const V ac = A - C;
    const Extended a = dot(ac, r.tangent);
    const Extended e2 = dot(ac, ac) - a * a;
    if (e2 <= 1e-7L) {
        r.s = 1.5L * maxStep; // straight: no normal
    } else {
        if (a + r.h > -1e-6L) return r;
        r.normal = (ac - a * r.tangent) / std::sqrt(e2);
        r.c = dot(ac, r.normal) / (a * (a + r.h));
        const Extended g = std::fabs(0.08L * r.c);
        const Extended m = 2 * (1 - r.h * g);
        if (g < 1e-8L || m < 1e-8L) {
            r.s = 1.5L * maxStep;
        } else {
            // The step whose sagitta stays within the corrector's reach.
            r.s = (r.h * r.h + 1 / (r.c * r.c)) * g / m;
            if (r.s > maxStep) r.s = maxStep;
        }
    }
    if (r.s < maxStep / 10) r.s = maxStep / 8;
    r.ok = true;
    return r;
}

// The next point after C: along the parabola through A, B, C, corrected onto the curve in
// chord mode from C; the step is halved up to four times until the correction stays below
// 0.08 of the chord.
template <typename V, Corrector<V> T>
Projection<V> predictStep(T& t, const V& A, const V& B, const V& C) {
    Parabola<V> curve = fitParabola(A, B, C, t.maxStep);
    if (!curve.ok) return {};
    for (int attempt = 0; attempt < 5; ++attempt) {
        const Projection<V> d = t.projectToCurve(curve.pointAt(C), C, Mode::Chord);
        if (d.ok && std::fabs(d.corr) < 0.08L) return d;
        curve.s /= 2;
    }
    return {};
}

// What one step of a branch came to: the store is full, the branch ends, the point was
// pulled back onto its chord (the branch ends after the point's prediction), or it goes on.
enum class Stepped { Full, Ends, Clipped, Goes };

// The step of a branch to `point` from `from`, whose border distance is bdFrom: the point is
// pulled back 1e-8 inside the border along the chord when it left the domain, stored with pen
// 1, and the cells from `cell` to its cell marked. bd becomes the point's border distance
// before its pull-back, cell its cell. A point whose cell lies outside the grid ends the branch
// unmarked; so does the tracer's crossing rule, and a pulled-back point in another cell.
template <typename V, typename Cell, Tracer<V, Cell> T>
Stepped stepTo(T& t, const V& from, Extended bdFrom, V& point, Extended& bd, Cell& cell,
               int& crossings) {
    bd = t.borderDistance(point);
    const bool clipped = bd < 0;
    if (clipped) point = from + ((bdFrom - kPullBack) / (bdFrom - bd)) * (point - from);
    const Cell prevCell = cell;
    cell = t.cellOf(point);
    if (!t.store(1, point)) return Stepped::Full;
    if (!t.inGrid(cell)) return Stepped::Ends;
    if (!(cell == prevCell) &&
        (T::endsBranch(t.markCellPath(prevCell, cell), crossings) || clipped))
        return Stepped::Ends;
    return clipped ? Stepped::Clipped : Stepped::Goes;
}

// The point after a seed's first neighbour C on branch k: predicted through the other
// neighbour when there are two, else the straight continuation corrected onto the curve in
// chord mode (failed when it moves 0.1 of the chord or more).
template <typename V, Corrector<V> T>
Projection<V> secondPoint(T& t, const V& p, const V (&nb)[2], int n, int k) {
    if (n == 2) return predictStep(t, nb[1 - k], p, nb[k]);
    Projection<V> d = t.projectToCurve(2 * nb[k] - p, nb[k], Mode::Chord);
    d.ok = d.ok && std::fabs(d.corr) < 0.1L;
    return d;
}

// Follows the curve from the seed P (in cell seedCell) both ways; false when the store filled
// up. A branch starts with pen 0 at the seed and ends where it leaves the domain (its last
// point pulled back onto the chord, 1e-8 inside the border; a first neighbour pulled back ends
// the seed's tracing), where the tracer's crossing rule says it ran into a traced part, or when
// the predictor fails. A seed without neighbours gives a dot of two samples and leaves its cell
// unmarked. A point whose cell lies outside the grid ends its branch unmarked: in a domain
// thinner than the pull-back of 1e-8 the pulled-back point lies outside it. Where the first
// neighbour's step or the point after it ends the branch, the seed's tracing ends.
template <typename V, typename Cell, Tracer<V, Cell> T>
bool traceFromSeed(T& t, const V& p, const Cell& seedCell) {
    V nb[2];
    const int n = t.firstNeighbours(p, nb);
    if (n == 0) return t.store(0, p) && t.store(1, p);
    const Extended bdP = t.borderDistance(p);
    for (int k = 0; k < n; ++k) {
        if (!t.store(0, p)) return false;
        int crossings = 0;
        Extended bd = 0;
        Cell cell = seedCell;
        // A pulled-back first neighbour ends the tracing even in the seed's cell: the border
        // distance the next pull-back would start from is that of the point before its
        // pull-back, and would throw the next point outside the domain.
        const Stepped first = stepTo(t, p, bdP, nb[k], bd, cell, crossings);
        if (first != Stepped::Goes) return first != Stepped::Full;
        Projection<V> d = secondPoint(t, p, nb, n, k);
        if (!d.ok) return true;

        V B = p, C = nb[k], D = d.point;
        for (;;) {
            const Stepped step = stepTo(t, C, bd, D, bd, cell, crossings);
            if (step == Stepped::Full) return false;
            if (step == Stepped::Ends) break;
            const V A = B;
            B = C;
            C = D;
            // A clipped point in the cell of the point before it still gets its prediction,
            // whose evaluations count, and then ends the branch.
            d = predictStep(t, A, B, C);
            if (!d.ok || step == Stepped::Clipped) break;
            D = d.point;
        }
        // The second branch starts from the seed cell again.
        if (k == 0 && n == 2) t.visit(seedCell) = 0;
    }
    return true;
}

} // namespace implicit
