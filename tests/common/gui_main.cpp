// The main of every test executable: a QApplication on the offscreen platform, so that
// widgets and dialogs can be built and driven without a display.
#include "platform/translations.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

// The sanitizers' options, built into the tests so that they hold however the tests are run
// (scripts/test, ctest in the build folder, a test binary alone); the environment's
// ASAN_OPTIONS and UBSAN_OPTIONS still come on top. Unused in a build without sanitizers.
extern "C" const char* __asan_default_options() {
    // A request that cannot be met returns null, as without the sanitizer, so that the
    // program's own answer to it (error 30) can be tested.
    return "detect_leaks=1:allocator_may_return_null=1";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

namespace {

bool testsFinished = false;

// The program ends itself with exit code 0 on errors 30 and 31, which a test runner would
// take for a pass: an end of the process before the tests have finished fails instead, with
// exit code 1, naming the test that was running.
void failAnEarlyEnd() {
    if (testsFinished) return;
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "FAILED: the process ended during %s%s%s, before the tests finished\n",
                 t ? t->test_suite_name() : "the set-up", t ? "." : "", t ? t->name() : "");
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::atexit(failAnEarlyEnd);
    std::at_quick_exit(failAnEarlyEnd);
    QApplication app(argc, argv);
    // As the program does: numbers written with a point under every locale.
    platform::writeNumbersWithAPoint();
    // What the program remembers between runs goes to a folder of this run, never to the
    // user's own settings.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    testsFinished = true;
    return result;
}
