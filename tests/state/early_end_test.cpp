// The test main turns an end of the process in the middle of a test into a failure, however
// the process ends: the program's own end on errors 30 and 31 is exit(0).
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(EarlyEndDeathTest, ExitZeroDuringATestFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(1), "ended during EarlyEndDeathTest");
    EXPECT_EXIT(std::quick_exit(0), ::testing::ExitedWithCode(1), "before the tests finished");
}

} // namespace
