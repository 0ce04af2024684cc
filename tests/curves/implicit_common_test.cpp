// The cell index of the implicit tracers: trunc(q) from 0 up, trunc(q) - 1 below 0, saturated,
// and no cell for a value that is not a number.
#include "curves/implicit_common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ImplicitCellIndex, TruncatesFromZeroUpAndStepsDownBelowZero) {
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    const struct {
        Extended q;
        std::int32_t cell;
    } cases[] = {
        {0, 0},
        {0.999999L, 0},
        {1, 1},
        {2.5L, 2},
        {200.99L, 200},
        {-0.0L, 0},
        {-1e-9L, -1},
        {-0.5L, -1},
        {-1, -2},
        {-1.5L, -2},
        {-2, -3},
        {1e12L, kHighest},
        {-1e12L, kLowest},
        {std::numeric_limits<Extended>::infinity(), kHighest},
        {-std::numeric_limits<Extended>::infinity(), kLowest},
        {std::numeric_limits<Extended>::quiet_NaN(), kLowest},
    };
    for (const auto& c : cases)
        EXPECT_EQ(implicit::cellIndex(c.q), c.cell) << static_cast<double>(c.q);
}

TEST(ImplicitCellIndex, NearestRoundsHalvesToEven) {
    EXPECT_EQ(implicit::nearestInt(0.5L), 0);
    EXPECT_EQ(implicit::nearestInt(1.5L), 2);
    EXPECT_EQ(implicit::nearestInt(-2.5L), -2);
    EXPECT_EQ(implicit::nearestInt(-2.6L), -3);
    EXPECT_EQ(implicit::nearestInt(300.49L), 300);
}

TEST(ImplicitCellIndex, PathCoordinateRoundsTheWholeCoordinate) {
    // A cell path runs along its major axis; a minor coordinate is its start plus t times the
    // path's slope, rounded as a whole: on a half the parity of the start decides.
    const struct {
        std::int32_t from, t;
        Extended ratio;
        std::int32_t cell;
    } cases[] = {
        {1, 1, 0.5L, 2},    {0, 1, 0.5L, 0},     {3, -1, 0.5L, 2},     {-1, 1, 0.5L, 0},
        {7, -2, -0.75L, 8}, {5, 3, 1.0L / 3, 6}, {200, 4, 0.25L, 201}, {10, -3, -1.0L / 3, 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(implicit::pathCoordinate(c.from, c.t, c.ratio), c.cell)
            << c.from << " + " << c.t << " * " << static_cast<double>(c.ratio);
}

} // namespace
