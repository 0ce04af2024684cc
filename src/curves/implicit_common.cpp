// The visit grid of the implicit tracers.
#include "curves/implicit_common.h"

#include "state/errors.h"

#include <cstdlib>

namespace implicit {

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
