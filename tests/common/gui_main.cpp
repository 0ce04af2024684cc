// The main of every test executable: a QApplication on the offscreen platform, so that
// widgets and dialogs can be built and driven without a display.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// The sanitizers' options, built into the tests so that they hold however the tests are run
// (scripts/test, ctest in the build folder, a test binary alone); the environment's
// ASAN_OPTIONS and UBSAN_OPTIONS still come on top. Unused in a build without sanitizers.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
