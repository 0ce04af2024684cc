// Real-to-integer conversions. Every real that becomes a screen coordinate, a count or an
// index goes through these: a static_cast of a NaN or of an out-of-range real is undefined
// behaviour, and the formula evaluator can produce both.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

// Rounds to nearest, halves to even, and saturates to the range of T. NaN becomes 0.
// std::rint gives what std::nearbyint gives in the default rounding mode, without saving and
// restoring the floating-point environment (the inexact flag it may raise traps nothing here).
template <typename T = std::int32_t> T roundSaturate(long double v) {
    if (std::isnan(v)) return 0;
    long double r = std::rint(v);
    if (r <= static_cast<long double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= static_cast<long double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// Truncates toward zero and saturates to the range of T. NaN becomes 0.
template <typename T = std::int32_t> T truncSaturate(long double v) {
    if (std::isnan(v)) return 0;
    long double r = std::trunc(v);
    if (r <= static_cast<long double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= static_cast<long double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// Rounds toward minus infinity and saturates to the range of T. NaN becomes 0.
template <typename T = std::int32_t> T floorSaturate(long double v) {
    return truncSaturate<T>(std::floor(v));
}

} // namespace platform
