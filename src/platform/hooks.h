// The platform layer's own state in one record: the hooks through which the tests stand in for
// the user (the message box and sound recorders, the file chooser's runner) and the counts the
// layer keeps (the captured input loops running, the hourglasses shown).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

struct MessageBoxCall;
enum class Sound;

struct PlatformHooksRecord {
    // Boxes and sounds are handed to these, when set, instead of being shown or played.
    std::function<void(const MessageBoxCall&)> messageBoxRecorder;
    std::function<void(Sound)> soundRecorder;
    // When set, answers in place of the file chooser's modal run: the name chosen for the
    // purpose (the program's ChooserPurpose as a number), or nothing for a cancel.
    std::function<std::optional<std::string>(int purpose)> chooserRunner;
    // The captured input loops running now (nested runs count each).
    int activeLoops = 0;
    // The hourglasses that the live WaitCursor guards have put up and not yet taken down.
    int waitCursorsShown = 0;
};

extern PlatformHooksRecord PlatformHooks;

} // namespace platform
