// libFuzzer target: arbitrary bytes as a formula text, compiled, checked against the three
// sets of variables and evaluated. Any crash, sanitizer report or failed check is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formula_check.h"
#include "platform/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        platform::setMessageBoxRecorder([](const platform::MessageBoxCall&) {});
        platform::setSoundRecorder([](platform::Sound) {});
        initCompilerTables();
        return true;
    }();
    (void)ready;
    const std::string why =
        fuzzcheck::checkFormulaText({reinterpret_cast<const char*>(data), size});
    if (!why.empty()) {
        std::fprintf(stderr, "check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
