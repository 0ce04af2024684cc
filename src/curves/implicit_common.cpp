// The visit grid of the implicit tracers.
#include "curves/implicit_common.h"

#include "platform/convert.h"
#include "state/errors.h"

#include <cstdlib>

namespace implicit {

VisitGrid::VisitGrid(std::size_t cells) : cells_(cells) {
    bytes_ = static_cast<std::uint8_t*>(allocateZeroed(cells, 1));
}

VisitGrid::~VisitGrid() {
    releaseZeroed(bytes_);
}

namespace {

// n within lo..hi, then the next odd number when it is even.
int oddWithin(int n, int lo, int hi) {
    if (n > hi) n = hi;
    if (n < lo) n = lo;
    return n % 2 == 0 ? n + 1 : n;
}

} // namespace

Lattice sizeLattice(const LatticeRule& rule, Extended bend, Extended diffMeasure) {
    Lattice l;
    l.coarseCount = oddWithin(platform::roundSaturate(rule.coarsePerBend * bend + rule.coarseBase),
                              rule.coarseMin, rule.coarseMax);
    l.cellCount = oddWithin(rule.cellsPerCoarse * l.coarseCount, rule.cellMin, rule.cellMax);
    l.diffScale = rule.diffMin * diffMeasure;
    if (!(l.diffScale >= rule.diffMin)) l.diffScale = rule.diffMin; // NaN too
    if (l.diffScale > 200000) l.diffScale = 200000;
    return l;
}

void VisitGrid::outOfRange() {
    showError(kIndexOutOfRange);
    std::exit(0);
}

} // namespace implicit
