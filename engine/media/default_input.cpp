#include "engine/media/default_input.h"

#include "engine/core/call_log.h"

namespace {
constexpr int MAX_JOYSTICKS = 16;

// Joysticks by id, shared by every default input: present when the last probe found them,
// taken once an input has claimed them.
struct JoystickClaims {
    bool probed = false;
    bool present[MAX_JOYSTICKS] = {};
    bool taken[MAX_JOYSTICKS] = {};
};

JoystickClaims& joystickClaims() {
    static JoystickClaims claims;
    return claims;
}

// Marks the joysticks that answer a position query. Without a joystick service none does.
void probeJoysticks(JoystickClaims& claims) {
    for (bool& present : claims.present)
        present = false;
}

std::int32_t claimJoystick() {
    JoystickClaims& claims = joystickClaims();
    if (!claims.probed) {
        claims = JoystickClaims{};
        claims.probed = true;
        probeJoysticks(claims);
    }
    for (std::int32_t id = 0; id < MAX_JOYSTICKS; ++id) {
        if (claims.present[id] && !claims.taken[id]) {
            claims.taken[id] = true;
            return id;
        }
    }
    return -1;
}

std::uint32_t mergedDirections(std::uint32_t buttons) {
    if (buttons & (INPUT_POV_UP | INPUT_LSTICK_UP))
        buttons |= INPUT_UP;
    if (buttons & (INPUT_POV_DOWN | INPUT_LSTICK_DOWN))
        buttons |= INPUT_DOWN;
    if (buttons & (INPUT_POV_LEFT | INPUT_LSTICK_LEFT))
        buttons |= INPUT_LEFT;
    if (buttons & (INPUT_POV_RIGHT | INPUT_LSTICK_RIGHT))
        buttons |= INPUT_RIGHT;
    return buttons;
}
} // namespace

RDefaultInput::RDefaultInput() {
    recordCall("RDefaultInput::RDefaultInput");
}

RDefaultInput::~RDefaultInput() {
    recordCall("RDefaultInput::~RDefaultInput");
}

void RDefaultInput::init(bool keyboardAndMouse) {
    recordCall("RDefaultInput::init", keyboardAndMouse ? 1 : 0);
    m_keyboardAndMouse = keyboardAndMouse;
    m_boundJoystickId = claimJoystick();
    reset();
}

// A rebind starts from devices that report nothing held. The virtual device that pairs the
// keyboard (for the input that reads it) and the next available gamepad is rebuilt here.
void RDefaultInput::resetDevice() {
    m_deviceButtons = 0;
}

void RDefaultInput::readFrame(InputFrame& frame, const InputFrame& /*previous*/) {
    frame.buttons |= m_deviceButtons;
    if (frameHook)
        frameHook(frame);
    if (randomInput)
        randomInputBits(*this, frame);
    frame.buttons = mergedDirections(frame.buttons);
}
