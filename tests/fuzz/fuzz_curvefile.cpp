// libFuzzer target: arbitrary bytes as a pair of curve files (see curvefile_check.h), loaded,
// drawn and followed by every construction. Any crash, sanitizer report or failed check is a
// finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

#include "curvefile_check.h"
#include "platform/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        // The drawing set-up makes cursors, which need an application object.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_curvefile";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
        platform::setMessageBoxRecorder([](const platform::MessageBoxCall&) {});
        platform::setSoundRecorder([](platform::Sound) {});
        return true;
    }();
    (void)ready;
    const std::string why = fuzzcheck::checkCurvePair({reinterpret_cast<const char*>(data), size});
    if (!why.empty()) {
        std::fprintf(stderr, "check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
