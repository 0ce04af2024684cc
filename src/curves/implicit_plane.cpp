// The implicit plane tracer: f(x, y) = 0 in a rectangle.
#include "curves/implicit.h"

#include "curves/implicit_common.h"
#include "formula/fast.h"
#include "platform/convert.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"

#include <cmath>
#include <numbers>

namespace {

using implicit::cellIndex;
using implicit::isFinite;

// The visit grid is 302 x 302 cells, of which the first M x M are used.
constexpr int kGridSide = 302;
// Newton runs longer than this are taken as failed; a converging run needs a handful.
constexpr int kMaxNewtonSteps = 100;

struct Cell {
    std::int32_t i = 0, j = 0;
    bool operator==(const Cell&) const = default;
};

using implicit::Mode;
using Projection = implicit::Projection<Vec2>;

// The state of one run; every operation of the tracer reads it. The members the shared branch
// follower calls are public.
class PlaneTracer {
  public:
    PlaneTracer(const CompiledFormula& f, Vec2 origin, Vec2 size)
        : f_(f), origin_(origin), size_(size), grid_(kGridSide * kGridSide) {}

    void setup(int pixelWidth, int pixelHeight);
    // The scan of the coarse lattice; false when the store filled up.
    bool scan();

    Extended maxStep = 0;

    Extended value(const Vec2& p) {
        ++AppState.implicitEvaluations;
        return evaluateXY(f_, p.x, p.y);
    }
    std::uint8_t& visit(const Cell& c) {
        return grid_.at(static_cast<std::int64_t>(c.i) * kGridSide + c.j);
    }
    Cell cellOf(const Vec2& p) const {
        return {cellIndex((p.x - origin_.x) / cellSize_.x),
                cellIndex((p.y - origin_.y) / cellSize_.y)};
    }
    bool inGrid(const Cell& c) const {
        return c.i >= 0 && c.i < kGridSide && c.j >= 0 && c.j < kGridSide;
    }
    // Positive inside the rectangle: the distance to the nearest side, in each axis' units.
    Extended borderDistance(const Vec2& p) const {
        const Extended dx = half_.x - std::fabs(p.x - centre_.x);
        const Extended dy = half_.y - std::fabs(p.y - centre_.y);
        return dx < dy ? dx : dy;
    }
    // The next sample of the store with its pen flag; false when the store is full.
    static bool store(float pen, const Vec2& p) {
        if (++SampleStore.planeCount > kMaxSampleIndex) return false;
        PlaneSample& s = planeSampleAt(SampleStore.planeCount);
        s.t = pen;
        s.x = toSingle(p.x);
        s.y = toSingle(p.y);
        return true;
    }

    Projection projectToCurve(const Vec2& start, const Vec2& ref, Mode mode);
    // The index of the point of `count` with the smallest |f|: the first one on ties and when
    // none lies below 1e100.
    template <typename PointOf> int bestOf(int count, PointOf pointOf) {
        Extended best = 1e100L;
        int bestIndex = 0;
        for (int k = 0; k < count; ++k) {
            const Extended v = std::fabs(value(pointOf(k)));
            if (v < best) {
                best = v;
                bestIndex = k;
            }
        }
        return bestIndex;
    }
    Projection findSeed(int I, int J);
    int firstNeighbours(const Vec2& p, Vec2 nb[2]);
    bool markCellPath(const Cell& a, const Cell& b);
    // A branch ends after two consecutive cell paths through marked cells.
    static bool endsBranch(bool crossed, int& crossings) {
        crossings = crossed ? crossings + 1 : 0;
        return crossings >= 2;
    }

  private:
    const CompiledFormula& f_;
    Vec2 origin_, size_, half_, centre_, coarseStep_, cellSize_, diffStep_;
    int coarseCount_ = 21; // coarse seed cells per side
    int cellCount_ = 201;  // visit cells per side
    Extended gridLineX_[46] = {}, gridLineY_[46] = {};
    // The seed candidates' offsets in a coarse cell: 1/6, 1/2 and 5/6 of its sides.
    Extended seedOffsetX_[3] = {}, seedOffsetY_[3] = {};
    // p (cos, sin) of the sixteen directions (s - 1) pi/8.
    Extended neighbourX_[16] = {}, neighbourY_[16] = {};
    Extended pixelSize_ = 0;
    static constexpr Extended kEps = 1e-7L; // the tolerance on |f|
    implicit::VisitGrid grid_;
};

static_assert(implicit::Tracer<PlaneTracer, Vec2, Cell>);

void PlaneTracer::setup(int pixelWidth, int pixelHeight) {
    const Extended probeStepX = size_.x / 202, probeStepY = size_.y / 202;
    // The largest relative second difference of f over an 11 x 11 probe lattice measures how
    // sharply the curve may bend.
    Extended sharpestBend = 0;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const Vec2 p{origin_.x + (20 * i + 1) * probeStepX,
                         origin_.y + (20 * j + 1) * probeStepY};
            const Extended f0 = value(p);
            const Extended f1 = value({p.x + probeStepX, p.y});
            const Extended f2 = value({p.x - probeStepX, p.y});
            const Extended f3 = value({p.x, p.y + probeStepY});
            const Extended f4 = value({p.x, p.y - probeStepY});
            const Extended bend =
                std::fabs((f1 + f2 + f3 + f4 - 4 * f0) /
                          (std::fabs(f1) + std::fabs(f2) + std::fabs(f3) + std::fabs(f4) + 1e-7L));
            if (bend > sharpestBend) sharpestBend = bend;
        }
    }
    // The bend per squared probe step: it sets the lattices and the difference step.
    const Extended curvatureProbe =
        sharpestBend / (probeStepX * probeStepX + probeStepY * probeStepY);

    // 21..45 coarse cells per side, 201..301 visit cells, a difference scale of 5000 at least.
    static constexpr implicit::LatticeRule kRule{0.25L, 0, 21, 45, 4, 201, 301, 5000};
    const implicit::Lattice lattice =
        implicit::sizeLattice(kRule, curvatureProbe, std::sqrt(curvatureProbe));
    const int coarseCount = lattice.coarseCount, cellCount = lattice.cellCount;
    const Extended diffScale = lattice.diffScale;
    coarseCount_ = coarseCount;
    cellCount_ = cellCount;

    half_ = {size_.x / 2, size_.y / 2};
    centre_ = origin_ + half_;
    coarseStep_ = {size_.x / coarseCount, size_.y / coarseCount};
    cellSize_ = {size_.x / cellCount, size_.y / cellCount};
    diffStep_ = {size_.x / diffScale, size_.y / diffScale};
    gridLineX_[0] = origin_.x;
    gridLineY_[0] = origin_.y;
    for (int j = 1; j <= coarseCount; ++j) {
        gridLineX_[j] = gridLineX_[j - 1] + coarseStep_.x;
        gridLineY_[j] = gridLineY_[j - 1] + coarseStep_.y;
    }
    static constexpr Extended kFraction[3] = {1.0L / 6, 1.0L / 2, 5.0L / 6};
    for (int a = 0; a < 3; ++a) {
        seedOffsetX_[a] = kFraction[a] * coarseStep_.x;
        seedOffsetY_[a] = kFraction[a] * coarseStep_.y;
    }
    pixelSize_ = (size_.x + size_.y) / (pixelWidth + pixelHeight);
    maxStep = 8 * pixelSize_;
    for (int s = 0; s < 16; ++s) {
        const Extended angle = s * std::numbers::pi_v<Extended> / 8;
        neighbourX_[s] = pixelSize_ * std::cos(angle);
        neighbourY_[s] = pixelSize_ * std::sin(angle);
    }
}

// Newton's iteration for f = 0 from `start`: along the gradient (free mode), or along the
// fixed direction n = start - ref turned by -90 degrees (chord mode), where |corr| is then the
// distance moved over |start - ref|. Fails when a step is not shorter than 0.9 times the one
// before (or is not a number), on a vanishing denominator, or on a point that is not finite.
// f is evaluated at start, even where the caller has just done so.
Projection PlaneTracer::projectToCurve(const Vec2& start, const Vec2& ref, Mode mode) {
    Projection r;
    Vec2 n;
    if (mode == Mode::Chord) {
        n = {start.y - ref.y, ref.x - start.x};
        if (std::fabs(n.x) + std::fabs(n.y) < 1e-12L) return r;
    }
    Vec2 z = start;
    Extended fz = value(z);
    if (std::fabs(fz) < kEps) {
        r.ok = isFinite(z);
        r.point = z;
        return r;
    }
    Extended prevStep = (coarseStep_.x + coarseStep_.y) / 5;
    for (int k = 0; k < kMaxNewtonSteps; ++k) {
        const Extended lastStep = prevStep;
        const Extended fx = (value({z.x + diffStep_.x, z.y}) - fz) / diffStep_.x;
        const Extended fy = (value({z.x, z.y + diffStep_.y}) - fz) / diffStep_.y;
        const Extended d = mode == Mode::Free ? fx * fx + fy * fy : fx * n.x + fy * n.y;
        if (!(std::fabs(d) >= 1e-12L)) return r;
        const Extended t = -fz / d;
        const Vec2 step = mode == Mode::Free ? t * Vec2{fx, fy} : t * n;
        z = z + step;
        prevStep = std::fabs(step.x) + std::fabs(step.y);
        fz = value(z);
        r.corr += t;
        if (!(prevStep <= 0.9L * lastStep)) return r; // diverging
        if (std::fabs(fz) < kEps) {
            r.ok = isFinite(z);
            r.point = z;
            return r;
        }
    }
    return r;
}

// The seed of coarse cell (I, J): the best of nine points of the cell (|f| smallest, the first
// on ties), projected onto the curve.
Projection PlaneTracer::findSeed(int I, int J) {
    // Candidate k is (a, b) = (k div 3, k mod 3): the fraction of x in the outer loop.
    const auto pointOf = [&](int k) {
        return Vec2{gridLineX_[I] + seedOffsetX_[k / 3], gridLineY_[J] + seedOffsetY_[k % 3]};
    };
    return projectToCurve(pointOf(bestOf(9, pointOf)), {}, Mode::Free);
}

// The curve's points one pixel size from P on either side: nb[0] near the best of sixteen
// directions, nb[1] opposite it through P. Returns how many count (0, 1 or 2).
int PlaneTracer::firstNeighbours(const Vec2& p, Vec2 nb[2]) {
    const auto pointOf = [&](int s) { return Vec2{p.x + neighbourX_[s], p.y + neighbourY_[s]}; };
    const Projection first = projectToCurve(pointOf(bestOf(16, pointOf)), p, Mode::Chord);
    if (!first.ok || !(norm(p - first.point) < 2 * pixelSize_)) return 0;
    nb[0] = first.point;
    const Projection second = projectToCurve(2 * p - first.point, p, Mode::Chord);
    if (!second.ok || !(norm(p - second.point) < 3 * pixelSize_)) return 1;
    nb[1] = second.point;
    return 2;
}

// Marks the cells on the digital line from a to b (both included). True when any cell after
// a, b included, was already marked: a loop drawn in steps shorter than the cells' diagonal
// closes on the marked end cell.
bool PlaneTracer::markCellPath(const Cell& a, const Cell& b) {
    visit(a) = 1;
    if (a == b) return false;
    const std::int32_t di = b.i - a.i, dj = b.j - a.j;
    const bool alongI = std::abs(di) >= std::abs(dj);
    const std::int32_t major = alongI ? di : dj;
    const std::int32_t step = major > 0 ? 1 : -1;
    const Extended slope = static_cast<Extended>(alongI ? dj : di) / major;
    bool crossed = false;
    for (std::int32_t t = step;; t += step) {
        const std::int32_t minor = implicit::pathCoordinate(alongI ? a.j : a.i, t, slope);
        const Cell c = alongI ? Cell{a.i + t, minor} : Cell{minor, a.j + t};
        std::uint8_t& byte = visit(c);
        if (byte == 1) crossed = true;
        byte = 1;
        if (t == major) break;
    }
    return crossed;
}

bool PlaneTracer::scan() {
    for (int I = 0; I < coarseCount_; ++I) {
        for (int J = 0; J < coarseCount_; ++J) {
            const Projection s = findSeed(I, J);
            if (!s.ok) continue;
            const Cell c = cellOf(s.point);
            if (c.i < 0 || c.i >= cellCount_ || c.j < 0 || c.j >= cellCount_) continue;
            if (visit(c) != 0) continue;
            if (!implicit::traceFromSeed(*this, s.point, c)) return false;
        }
    }
    return true;
}

} // namespace

void traceImplicitPlane(const CompiledFormula& f, Extended xLower, Extended xUpper, Extended yLower,
                        Extended yUpper) {
    AppState.planeImplicit = true;
    AppState.implicitEvaluations = 0;
    PlaneTracer tracer(f, {xLower, yLower}, {xUpper - xLower, yUpper - yLower});

    resetPlaneStore();
    PlaneBounds& b = AppState.planeBounds;
    if (xLower < b.xMin) b.xMin = toSingle(xLower);
    if (yLower < b.yMin) b.yMin = toSingle(yLower);
    if (xUpper > b.xMax) b.xMax = toSingle(xUpper);
    if (yUpper > b.yMax) b.yMax = toSingle(yUpper);

    const Rect16& area = AppState.drawRect;
    tracer.setup(area.width(), area.height());
    // A full store ends the scan; the count then points one past the last written sample.
    if (!tracer.scan()) --SampleStore.planeCount;
    finishPlaneCurve(false);
}
