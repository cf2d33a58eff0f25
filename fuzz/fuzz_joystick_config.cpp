// Fuzzes the joystick configuration: any parsed document is applied to eight default inputs
// over a scripted set of joysticks; every bound id must answer and every mask must be one bit
// or none.
#include <cstdint>
#include <cstdlib>

#include "engine/core/json.h"
#include "engine/media/default_input.h"
#include "engine/media/default_inputs.h"
#include "engine/media/input_manager.h"
#include "fuzz/fuzz_heaps.h"
#include "platform/input_platform.h"

namespace {

// Joysticks 0 and 2 answer; 1 and 3..15 do not.
class FuzzJoysticks final : public kq::platform::InputPlatform {
public:
    bool readKeyboard(kq::platform::KeyboardSnapshot& out) override {
        out = {};
        return true;
    }
    bool keyPressedSinceLastQuery(int) override { return false; }
    int joystickCount() override { return 3; }
    bool joystickCaps(int id, kq::platform::JoystickCaps& out) override {
        out = {};
        out.buttonCount = 10;
        out.axisCount = 2;
        return answers(id);
    }
    bool joystickPosition(int id, kq::platform::JoystickPosition& out) override {
        out = {};
        return answers(id);
    }
    bool cursorPosition(std::int32_t&, std::int32_t&) override { return false; }
    bool pointerButtonDown() override { return false; }
    bool windowFocused() override { return true; }

private:
    static bool answers(int id) { return id == 0 || id == 2; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    static FuzzJoysticks joysticks;
    kq::platform::setInputPlatform(&joysticks);
    RInputManager manager;
    RDefaultInput inputs[4];
    RDefaultInput* slots[] = {&inputs[0], &inputs[1], &inputs[2], &inputs[3]};
    installDefaultInputs(manager, slots, 4);
    const RVariant root = parseJsonBytes(data, size);
    const bool applied = applyJoystickConfig(root);
    if (applied != root.isTable())
        std::abort();
    for (const RDefaultInput& input : inputs) {
        const std::int32_t id = input.boundJoystickId();
        if (id != -1 && id != 0 && id != 2)
            std::abort();
        for (int button = 0; button < DIRECT_BUTTON_COUNT; ++button) {
            const std::uint32_t mask = input.buttonMask(button);
            if (mask & (mask - 1))
                std::abort();
        }
    }
    // A step in direct mode reads through whatever was bound.
    manager.pollDevices();
    manager.latchInputs();
    manager.clear();
    return 0;
}
