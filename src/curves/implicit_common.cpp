// The visit grid and the cell index of the implicit tracers.
#include "curves/implicit_common.h"

#include "curves/implicit.h"
#include "platform/convert.h"
#include "state/errors.h"

#include <cstdlib>

namespace implicit {

std::int64_t evaluations = 0;

VisitGrid::VisitGrid(std::size_t cells) : cells_(cells) {
    bytes_ = static_cast<std::uint8_t*>(std::calloc(cells, 1));
    if (!bytes_) {
        showError(kOutOfMemory);
        std::exit(0);
    }
}

VisitGrid::~VisitGrid() {
    std::free(bytes_);
}

void VisitGrid::outOfRange() {
    showError(kIndexOutOfRange);
    std::exit(0);
}

std::int32_t cellIndex(Extended q) {
    if (std::isnan(q)) return std::numeric_limits<std::int32_t>::min();
    const std::int32_t i = platform::truncSaturate(q);
    if (q < 0 && i > std::numeric_limits<std::int32_t>::min()) return i - 1;
    return i;
}

} // namespace implicit

std::int64_t implicitEvaluationCount() {
    return implicit::evaluations;
}
