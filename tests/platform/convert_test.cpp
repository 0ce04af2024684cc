// The saturating conversions against their definitions: std::trunc, std::floor and std::rint,
// then held to the range of the type, NaN to 0.
#include "platform/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The expected value for a number the caller has already rounded. NaN must be tested first: it
// compares false with both limits and would otherwise reach the cast, which is undefined for it.
// For std::int16_t, 40000 gives 32767 and -40000 gives -32768.
template <typename T> T held(long double r) {
    if (std::isnan(r)) return 0;
    if (r <= static_cast<long double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= static_cast<long double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    // Strictly between the limits and already whole, so the cast neither overflows nor drops a
    // fraction.
    return static_cast<T>(r);
}

std::vector<long double> values() {
    const long double inf = std::numeric_limits<long double>::infinity();
    std::vector<long double> v = {0.0L,
                                  -0.0L,
                                  0.5L,
                                  -0.5L,
                                  1.5L,
                                  -1.5L,
                                  2.5L,
                                  -2.5L,
                                  0.49999L,
                                  -0.50001L,
                                  1e-4000L,
                                  -1e-4000L,
                                  1e30L,
                                  -1e30L,
                                  inf,
                                  -inf,
                                  std::numeric_limits<long double>::quiet_NaN()};
    // Eighths from -25 to 25, which bring in exact halves: k = 20 gives the tie 2.5.
    for (int k = -200; k <= 200; ++k)
        v.push_back(k / 8.0L);
    // Near the limits of each type: the last whole numbers inside and just outside, and the
    // reals between them.
    for (long double m : {32767.0L, 2147483647.0L, 9223372036854775807.0L})
        for (long double d : {-1.5L, -1.0L, -0.75L, -0.25L, 0.0L, 0.25L, 0.5L, 1.0L})
            for (long double s : {1.0L, -1.0L})
                v.push_back(s * (m + d));
    v.push_back(-9223372036854775808.0L - 0.5L);
    // The fixed seed makes each call build the same list, so the three types are tried with the
    // same numbers.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mag(-40, 40);
    for (int i = 0; i < 2000; ++i) {
        // The exponent is what is uniform, so tiny and huge magnitudes come equally often. Those
        // near 2^40 overflow 16 and 32 bits but fit in long long.
        const long double x = std::pow(2.0L, static_cast<long double>(mag(rng)));
        v.push_back(i % 2 ? x : -x);
    }
    return v;
}

template <typename T> void checkAll() {
    for (long double v : values()) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<double>(v) << " in " << sizeof(T) << " bytes");
        // Rounding comes before holding. For std::int16_t, -32767.5 truncates to -32767, while
        // floor and rint both give -32768.
        EXPECT_EQ(platform::truncSaturate<T>(v), held<T>(std::trunc(v)));
        EXPECT_EQ(platform::floorSaturate<T>(v), held<T>(std::floor(v)));
        EXPECT_EQ(platform::roundSaturate<T>(v), held<T>(std::rint(v)));
    }
}

TEST(Convert, TruncFloorAndRoundAreTheirDefinitionsHeldToTheType) {
    checkAll<std::int16_t>();
    checkAll<std::int32_t>();
    checkAll<long long>();
}

} // namespace
