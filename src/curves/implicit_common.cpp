// The visit grid of the implicit tracers and their count of evaluations.
#include "curves/implicit_common.h"

#include "curves/implicit.h"
#include "state/errors.h"

#include <cstdlib>

namespace implicit {

std::int64_t evaluations = 0;

VisitGrid::VisitGrid(std::size_t cells) : cells_(cells) {
    bytes_ = static_cast<std::uint8_t*>(allocateZeroed(cells, 1));
}

VisitGrid::~VisitGrid() {
    releaseZeroed(bytes_);
}

void VisitGrid::outOfRange() {
    showError(kIndexOutOfRange);
    std::exit(0);
}

} // namespace implicit

std::int64_t implicitEvaluationCount() {
    return implicit::evaluations;
}
