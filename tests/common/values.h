// Comparisons of computed values for the tests and the fuzz checks (no GoogleTest here, so the
// fuzz targets use them too).
#pragma once

#include <cmath>

// Two results are the same value: equal with the same sign (so 0 and -0 differ), or both NaN.
template <typename Real> bool sameValue(Real a, Real b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}
