// The implicit space tracer: the intersection of f(x, y, z) = 0 and g(x, y, z) = 0 in a box.
#include "curves/implicit.h"

#include "curves/implicit_common.h"
#include "formula/fast.h"
#include "platform/convert.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"

#include <cmath>

namespace {

using implicit::cellIndex;
using implicit::isFinite;

// The visit grid is 86 x 86 x 86 cells, of which the first M x M x M are used.
constexpr int kGridSide = 86;
// Newton runs longer than this are taken as failed; a converging run needs a handful.
constexpr int kMaxNewtonSteps = 100;

struct Cell {
    std::int32_t u = 0, v = 0, w = 0;
    bool operator==(const Cell&) const = default;
};

using implicit::Mode;
using Projection = implicit::Projection<Vec3>;

// f and g at a point with their forward-difference gradients, and the curve's direction there.
struct BothValues {
    Extended f = 0, g = 0;
    Vec3 gradF, gradG, tau;
};

// The state of one run; the members the shared branch follower calls are public.
class SpaceTracer {
  public:
    SpaceTracer(const CompiledFormula& f, const CompiledFormula& g, Vec3 origin, Vec3 size)
        : f_(f), g_(g), origin_(origin), size_(size),
          grid_(static_cast<std::size_t>(kGridSide) * kGridSide * kGridSide) {}

    void setup(int pixelWidth, int pixelHeight);
    void setOffsets();
    // The scan of the coarse lattice; false when the store filled up.
    bool scan();

    Extended maxStep = 0;

    Extended valueF(const Vec3& p) {
        ++AppState.implicitEvaluations;
        return evaluateXYZ(f_, p.x, p.y, p.z);
    }
    Extended valueG(const Vec3& p) {
        ++AppState.implicitEvaluations;
        return evaluateXYZ(g_, p.x, p.y, p.z);
    }
    // The score |f|/meanAbsF + |g|/meanAbsG of a point: how far it is from both surfaces, in
    // their own scales.
    Extended scoreAt(const Vec3& p) {
        const Extended f = valueF(p), g = valueG(p);
        return std::fabs(f) / meanAbsF_ + std::fabs(g) / meanAbsG_;
    }
    // The index of the best-scoring of `count` points: the first one on ties and when none
    // scores below 1e100.
    template <typename PointOf> int bestOf(int count, PointOf pointOf) {
        Extended best = 1e100L;
        int bestIndex = 0;
        for (int s = 0; s < count; ++s) {
            const Extended score = scoreAt(pointOf(s));
            if (score < best) {
                best = score;
                bestIndex = s;
            }
        }
        return bestIndex;
    }
    // f and g at X with their gradients and the direction there: eight evaluations.
    BothValues evaluateBoth(const Vec3& x);
    std::uint8_t& visit(const Cell& c) {
        return grid_.at((static_cast<std::int64_t>(c.v) * kGridSide + c.u) * kGridSide + c.w);
    }
    Cell cellOf(const Vec3& p) const {
        return {cellIndex((p.x - origin_.x) / cellSize_.x),
                cellIndex((p.y - origin_.y) / cellSize_.y),
                cellIndex((p.z - origin_.z) / cellSize_.z)};
    }
    bool inGrid(const Cell& c) const {
        return c.u >= 0 && c.u < kGridSide && c.v >= 0 && c.v < kGridSide && c.w >= 0 &&
               c.w < kGridSide;
    }
    Extended borderDistance(const Vec3& p) const {
        Extended d = half_.x - std::fabs(p.x - centre_.x);
        const Extended dy = half_.y - std::fabs(p.y - centre_.y);
        const Extended dz = half_.z - std::fabs(p.z - centre_.z);
        if (dy < d) d = dy;
        if (dz < d) d = dz;
        return d;
    }
    static bool store(float pen, const Vec3& p) {
        if (++SampleStore.spaceCount > kMaxSampleIndex) return false;
        SpaceSample& s = spaceSampleAt(SampleStore.spaceCount);
        s.t = pen;
        s.x = toSingle(p.x);
        s.y = toSingle(p.y);
        s.z = toSingle(p.z);
        return true;
    }

    Projection projectToCurve(const Vec3& start, const Vec3& ref, Mode mode);
    Projection findSeed(int I, int J, int K);
    int firstNeighbours(const Vec3& p, Vec3 nb[2]);
    bool markCellPath(const Cell& a, const Cell& b);
    // A branch ends at the first cell path through a marked cell.
    static bool endsBranch(bool crossed, int&) { return crossed; }

  private:
    const CompiledFormula& f_;
    const CompiledFormula& g_;
    Vec3 origin_, size_, half_, centre_, coarseStep_, cellSize_, diffStep_;
    int coarseCount_ = 7; // coarse seed cells per side
    int cellCount_ = 51;  // visit cells per side
    Extended gridLine_[3][18] = {};
    Extended meanAbsF_ = 1, meanAbsG_ = 1;
    Extended pixelSize_ = 0, eps_ = 0;
    Vec3 seedOffset_[16];
    Vec3 neighbourOffset_[26];
    implicit::VisitGrid grid_;
};

static_assert(implicit::Tracer<SpaceTracer, Vec3, Cell>);

// The sum of the relative second differences of one function over the inner 6 x 6 x 6 probe
// points: at each, the three second differences against the sum of the seven values' sizes.
Extended relativeCurvature(const float (&F)[8][8][8]) {
    Extended sum = 0;
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 6; ++j) {
            for (int k = 1; k <= 6; ++k) {
                const Extended centre = F[i][j][k], twiceCentre = 2 * centre;
                const Extended xm = F[i - 1][j][k], xp = F[i + 1][j][k];
                const Extended ym = F[i][j - 1][k], yp = F[i][j + 1][k];
                const Extended zm = F[i][j][k - 1], zp = F[i][j][k + 1];
                const Extended sizes = std::fabs(centre) + std::fabs(xm) + std::fabs(xp) +
                                       std::fabs(ym) + std::fabs(yp) + std::fabs(zm) +
                                       std::fabs(zp);
                const Extended secondDifferences = std::fabs(xp + xm - twiceCentre) +
                                                   std::fabs(yp + ym - twiceCentre) +
                                                   std::fabs(zp + zm - twiceCentre);
                sum += secondDifferences / (sizes + 1e-15L);
            }
        }
    }
    return sum;
}

void SpaceTracer::setup(int pixelWidth, int pixelHeight) {
    const Vec3 probeStep{size_.x / 16, size_.y / 16, size_.z / 16};
    float F[8][8][8], G[8][8][8];
    Extended sumAbsF = 0, sumAbsG = 0;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 8; ++k) {
                const Vec3 p{origin_.x + (2 * i + 1) * probeStep.x,
                             origin_.y + (2 * j + 1) * probeStep.y,
                             origin_.z + (2 * k + 1) * probeStep.z};
                const Extended f = valueF(p), g = valueG(p);
                F[i][j][k] = toSingle(f);
                G[i][j][k] = toSingle(g);
                sumAbsF += std::fabs(f);
                sumAbsG += std::fabs(g);
            }
        }
    }
    // The mean relative bend per squared probe step: it sets the lattices and the difference
    // step.
    Extended curvatureProbe =
        ((relativeCurvature(F) + relativeCurvature(G)) / 216) /
        (probeStep.x * probeStep.x + probeStep.y * probeStep.y + probeStep.z * probeStep.z);
    if (std::isnan(curvatureProbe)) curvatureProbe = 0;
    meanAbsF_ = sumAbsF / 512;
    meanAbsG_ = sumAbsG / 512;
    // A function that is 0 at every probe point gets the unit scale in the score.
    if (meanAbsF_ == 0) meanAbsF_ = 1;
    if (meanAbsG_ == 0) meanAbsG_ = 1;

    // 7..17 coarse cells per side (the bend is not negative), 51..85 visit cells (five times
    // an odd number: odd), a difference scale of 15000 at least.
    static constexpr implicit::LatticeRule kRule{1.5L, 7, 7, 17, 5, 51, kGridSide - 1, 15000};
    const implicit::Lattice lattice = implicit::sizeLattice(kRule, curvatureProbe, curvatureProbe);
    const int coarseCount = lattice.coarseCount, cellCount = lattice.cellCount;
    const Extended diffScale = lattice.diffScale;
    coarseCount_ = coarseCount;
    cellCount_ = cellCount;

    half_ = size_ / 2;
    centre_ = origin_ + half_;
    cellSize_ = size_ / cellCount;
    coarseStep_ = size_ / coarseCount;
    diffStep_ = coarseStep_ / diffScale;
    const Extended origins[3] = {origin_.x, origin_.y, origin_.z};
    const Extended steps[3] = {coarseStep_.x, coarseStep_.y, coarseStep_.z};
    for (int a = 0; a < 3; ++a) {
        gridLine_[a][0] = origins[a];
        for (int j = 1; j <= coarseCount; ++j)
            gridLine_[a][j] = gridLine_[a][j - 1] + steps[a];
    }
    pixelSize_ = (size_.x + size_.y + size_.z) / (pixelWidth + pixelHeight);
    maxStep = 19 * pixelSize_;
    eps_ = pixelSize_ / 20;
    setOffsets();
}

// The seed candidates' offsets in a coarse cell (two interleaved 2 x 2 x 2 lattices) and the
// 26 neighbour directions at one pixel, from the coarse step and the pixel size.
void SpaceTracer::setOffsets() {
    int s = 0;
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 1; ++j) {
            for (int k = 0; k <= 1; ++k, ++s) {
                seedOffset_[s] = {(i / 2.0L + 0.125L) * coarseStep_.x,
                                  (j / 2.0L + 0.125L) * coarseStep_.y,
                                  (k / 2.0L + 0.125L) * coarseStep_.z};
                seedOffset_[s + 8] = {(i / 2.0L + 0.375L) * coarseStep_.x,
                                      (j / 2.0L + 0.375L) * coarseStep_.y,
                                      (k / 2.0L + 0.375L) * coarseStep_.z};
            }
        }
    }
    s = 0;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            for (int k = -1; k <= 1; ++k) {
                if (i == 0 && j == 0 && k == 0) continue;
                const Extended scale =
                    pixelSize_ /
                    std::sqrt(static_cast<Extended>(std::abs(i) + std::abs(j) + std::abs(k)));
                neighbourOffset_[s++] =
                    scale * Vec3{static_cast<Extended>(i), static_cast<Extended>(j),
                                 static_cast<Extended>(k)};
            }
        }
    }
}

BothValues SpaceTracer::evaluateBoth(const Vec3& x) {
    BothValues r;
    r.f = valueF(x);
    r.g = valueG(x);
    const Vec3 ex{x.x + diffStep_.x, x.y, x.z};
    const Vec3 ey{x.x, x.y + diffStep_.y, x.z};
    const Vec3 ez{x.x, x.y, x.z + diffStep_.z};
    r.gradF = {(valueF(ex) - r.f) / diffStep_.x, (valueF(ey) - r.f) / diffStep_.y,
               (valueF(ez) - r.f) / diffStep_.z};
    r.gradG = {(valueG(ex) - r.g) / diffStep_.x, (valueG(ey) - r.g) / diffStep_.y,
               (valueG(ez) - r.g) / diffStep_.z};
    r.tau = cross(r.gradF, r.gradG);
    return r;
}

// Newton's iteration for f = g = 0 from `start`: the shortest step that solves both linearised
// equations (free mode), kept perpendicular to v = start - ref in chord mode, where corr is
// then |Z - start| / |v|. Ends when a step is shorter than eps; fails when a step is not
// shorter than 0.9 times the one before (or is not a number), when the gradients are nearly
// parallel or the curve nearly perpendicular to v, or on a point that is not finite. f and g
// and their gradients are evaluated at start and after every step, the last one included.
Projection SpaceTracer::projectToCurve(const Vec3& start, const Vec3& ref, Mode mode) {
    Projection r;
    const Vec3 v = start - ref;
    Vec3 z = start;
    BothValues e = evaluateBoth(z);
    if (std::fabs(e.f) + std::fabs(e.g) < 1e-6L) {
        r.ok = isFinite(z);
        r.point = z;
        return r;
    }
    Extended prevStep = (coarseStep_.x + coarseStep_.y + coarseStep_.z) / 4;
    for (int k = 0; k < kMaxNewtonSteps; ++k) {
        const Extended lastStep = prevStep;
        const Extended a = dot(e.gradF, e.gradF), b = dot(e.gradF, e.gradG),
                       c = dot(e.gradG, e.gradG), det = dot(e.tau, e.tau);
        if (!(std::fabs(det) >= 1e-7L)) return r;
        const Extended lambda = (b * e.g - c * e.f) / det;
        const Extended mu = (b * e.f - a * e.g) / det;
        Vec3 delta = lambda * e.gradF + mu * e.gradG;
        if (mode == Mode::Chord) {
            const Extended q = dot(e.tau, v);
            if (!(std::fabs(q) >= 1e-7L)) return r;
            delta = delta - (dot(delta, v) / q) * e.tau;
        }
        z = z + delta;
        prevStep = std::fabs(delta.x) + std::fabs(delta.y) + std::fabs(delta.z);
        e = evaluateBoth(z);
        if (!(prevStep <= 0.9L * lastStep)) return r; // diverging
        if (prevStep < eps_) {
            r.ok = isFinite(z);
            r.point = z;
            if (mode == Mode::Chord) r.corr = norm(z - start) / norm(v);
            return r;
        }
    }
    return r;
}

// The seed of coarse cell (I, J, K): the best-scoring of sixteen points of the cell (the first
// on ties), projected onto the curve.
Projection SpaceTracer::findSeed(int I, int J, int K) {
    const Vec3 corner{gridLine_[0][I], gridLine_[1][J], gridLine_[2][K]};
    const int s = bestOf(16, [&](int k) { return corner + seedOffset_[k]; });
    return projectToCurve(corner + seedOffset_[s], {}, Mode::Free);
}

// The curve's points about one pixel size from P on either side: nb[0] from the best-scoring
// of the 26 lattice directions, nb[1] from the opposite one. Returns how many count.
int SpaceTracer::firstNeighbours(const Vec3& p, Vec3 nb[2]) {
    const int b = bestOf(26, [&](int k) { return p + neighbourOffset_[k]; });
    const Projection first = projectToCurve(p + neighbourOffset_[b], p, Mode::Chord);
    if (!first.ok || !(first.corr < 1)) return 0;
    nb[0] = first.point;
    const Projection second = projectToCurve(p - neighbourOffset_[b], p, Mode::Chord);
    if (!second.ok || !(second.corr < 1)) return 1;
    nb[1] = second.point;
    return 2;
}

// Marks the cells on the digital line from a to b (both included). True when any cell after
// a, b included, was already marked.
bool SpaceTracer::markCellPath(const Cell& a, const Cell& b) {
    visit(a) = 1;
    if (a == b) return false;
    const std::int32_t d[3] = {b.u - a.u, b.v - a.v, b.w - a.w};
    const std::int32_t from[3] = {a.u, a.v, a.w};
    int major = 2;
    if (std::abs(d[0]) >= std::abs(d[1]) && std::abs(d[0]) >= std::abs(d[2]))
        major = 0;
    else if (std::abs(d[1]) >= std::abs(d[2]))
        major = 1;
    const std::int32_t step = d[major] > 0 ? 1 : -1;
    bool crossed = false;
    for (std::int32_t t = step;; t += step) {
        std::int32_t c[3];
        for (int axis = 0; axis < 3; ++axis) {
            c[axis] = axis == major ? from[axis] + t
                                    : implicit::pathCoordinate(
                                          from[axis], t, static_cast<Extended>(d[axis]) / d[major]);
        }
        std::uint8_t& byte = visit({c[0], c[1], c[2]});
        if (byte == 1) crossed = true;
        byte = 1;
        if (t == d[major]) break;
    }
    return crossed;
}

bool SpaceTracer::scan() {
    const auto inCells = [&](std::int32_t c) { return c >= 0 && c < cellCount_; };
    for (int I = 0; I < coarseCount_; ++I) {
        for (int J = 0; J < coarseCount_; ++J) {
            for (int K = 0; K < coarseCount_; ++K) {
                const Projection s = findSeed(I, J, K);
                if (!s.ok) continue;
                const Cell c = cellOf(s.point);
                if (!inCells(c.u) || !inCells(c.v) || !inCells(c.w)) continue;
                if (visit(c) != 0) continue;
                if (!implicit::traceFromSeed(*this, s.point, c)) return false;
            }
        }
    }
    return true;
}

} // namespace

void traceImplicitSpace(const CompiledFormula& f, const CompiledFormula& g, Extended xLower,
                        Extended xUpper, Extended yLower, Extended yUpper, Extended zLower,
                        Extended zUpper) {
    AppState.spaceImplicit = true;
    AppState.implicitEvaluations = 0;
    resetSpaceStore();
    SpaceBounds& b = AppState.spaceBounds;
    if (xLower < b.xMin) b.xMin = toSingle(xLower);
    if (yLower < b.yMin) b.yMin = toSingle(yLower);
    if (zLower < b.zMin) b.zMin = toSingle(zLower);
    if (xUpper > b.xMax) b.xMax = toSingle(xUpper);
    if (yUpper > b.yMax) b.yMax = toSingle(yUpper);
    if (zUpper > b.zMax) b.zMax = toSingle(zUpper);

    SpaceTracer tracer(f, g, {xLower, yLower, zLower},
                       {xUpper - xLower, yUpper - yLower, zUpper - zLower});
    const Rect16& area = AppState.drawRect;
    tracer.setup(area.width(), area.height());
    SampleStore.spaceCount = 0;
    // A full store ends the scan; the count then points one past the last written sample.
    if (!tracer.scan()) --SampleStore.spaceCount;
    finishSpaceCurve(false);
}
