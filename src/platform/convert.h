// Real-to-integer conversions. Every real that becomes a screen coordinate, a count or an
// index goes through these: a static_cast of a NaN or of an out-of-range real is undefined
// behaviour, and the formula evaluator can produce both.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

// Whether v lies strictly between the least and the greatest value of T (false for NaN).
template <typename T> bool insideRange(long double v) {
    static_assert(sizeof(T) <= sizeof(long long));
    return v > static_cast<long double>(std::numeric_limits<T>::min()) &&
           v < static_cast<long double>(std::numeric_limits<T>::max());
}

// What a real outside that range saturates to: the nearer limit, and 0 for NaN.
template <typename T> T saturated(long double v) {
    if (std::isnan(v)) return 0;
    return v <= static_cast<long double>(std::numeric_limits<T>::min())
               ? std::numeric_limits<T>::min()
               : std::numeric_limits<T>::max();
}

// Rounds to nearest, halves to even, and saturates to the range of T. NaN becomes 0.
// std::rint gives what std::nearbyint gives in the default rounding mode, without saving and
// restoring the floating-point environment (the inexact flag it may raise traps nothing here).
// The value is clamped first and then rounded with llrint, which is the same (the limits are
// whole numbers) and keeps the x87 rounding mode as it is: a cast of a long double would switch
// it to truncation and back for every point drawn, the most costly step of a redraw.
template <typename T = std::int32_t> T roundSaturate(long double v) {
    if (!insideRange<T>(v)) return saturated<T>(v);
    return static_cast<T>(std::llrint(v));
}

// A whole number held in a long double as an integer. Below 2^53 it goes through double,
// exactly, and with SSE: a cast of a long double switches the x87 rounding mode to truncation
// and back, and that switch is slow, slower still in some processes than in others, as the
// program and its libraries happen to lie in memory.
inline long long wholeToInteger(long double r) {
    if (std::fabs(r) < 0x1p53L) return static_cast<long long>(static_cast<double>(r));
    return static_cast<long long>(r);
}

// Truncates toward zero and saturates to the range of T. NaN becomes 0. It rounds in the mode
// in force (std::rint, one instruction) and steps back toward zero where that rounded away
// from it, which gives std::trunc exactly without switching the rounding mode.
template <typename T = std::int32_t> T truncSaturate(long double v) {
    if (!insideRange<T>(v)) return saturated<T>(v);
    long double r = std::rint(v);
    if (v >= 0 && r > v) r -= 1;
    if (v < 0 && r < v) r += 1;
    return static_cast<T>(wholeToInteger(r));
}

// Rounds toward minus infinity and saturates to the range of T. NaN becomes 0. Without a
// switch of the rounding mode, as truncSaturate.
template <typename T = std::int32_t> T floorSaturate(long double v) {
    if (!insideRange<T>(v)) return saturated<T>(v);
    long double r = std::rint(v);
    if (r > v) r -= 1;
    return static_cast<T>(wholeToInteger(r));
}

} // namespace platform
