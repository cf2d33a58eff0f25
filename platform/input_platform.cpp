/*
 * Keeps the process's input backend in one atomic pointer. inputPlatform() loads it on each call
 * and falls back to a static headless backend when it is null. setInputPlatform() swaps the
 * pointer and hands back the old one.
 */
#include "platform/input_platform.h"

#include <atomic>

namespace kq::platform {

namespace {
// No keyboard reading, no joystick, no cursor; the missing window counts as focused.
class HeadlessInputPlatform final : public InputPlatform {
public:
    bool readKeyboard(KeyboardSnapshot& out) override {
        // Resetting the snapshot clears keys left in it by an earlier reading.
        out = KeyboardSnapshot{};
        return true;
    }
    bool keyPressedSinceLastQuery(int) override { return false; }
    int joystickCount() override { return 0; }
    bool joystickCaps(int, JoystickCaps&) override { return false; }
    bool joystickPosition(int, JoystickPosition&) override { return false; }
    bool cursorPosition(std::int32_t&, std::int32_t&) override { return false; }
    bool pointerButtonDown() override { return false; }
    bool windowFocused() override { return true; }
};

HeadlessInputPlatform& headlessInputPlatform() {
    static HeadlessInputPlatform platform;
    return platform;
}

std::atomic<InputPlatform*> installedInputPlatform{nullptr};
} // namespace

InputPlatform& inputPlatform() {
    InputPlatform* platform = installedInputPlatform.load();
    return platform ? *platform : headlessInputPlatform();
}

InputPlatform* setInputPlatform(InputPlatform* platform) {
    // Ownership stays with the caller: the old backend is returned, not deleted.
    return installedInputPlatform.exchange(platform);
}

} // namespace kq::platform
