// The input slot type for local hardware: the program creates four and puts them in slots 0
// to 3. Each claims the lowest joystick no other default input has taken; the first also
// reads the keyboard and mouse.
#pragma once

#include <cstdint>

#include "engine/media/input.h"

class RDefaultInput : public RInput {
public:
    RDefaultInput();
    ~RDefaultInput() override;

    // Claims a joystick, stores the keyboard-and-mouse flag and resets the input.
    void init(bool keyboardAndMouse);

    bool isDefaultDevice() const override { return true; }
    RDefaultInput* asDefaultInput() override { return this; }
    void resetDevice() override;
    // The device buttons, then the frame hook, then the random bits while `randomInput` is set,
    // then the hat and stick directions merged into the four direction bits (so random hat and
    // stick bits move the merged directions too).
    void readFrame(InputFrame& frame, const InputFrame& previous) override;

    // The raw button word the devices report for the coming steps (held until changed). The
    // keyboard and joystick readings write it; tests write it directly.
    void setDeviceButtons(std::uint32_t buttons) { m_deviceButtons = buttons; }
    std::uint32_t deviceButtons() const { return m_deviceButtons; }

    bool keyboardAndMouse() const { return m_keyboardAndMouse; }
    // The claimed joystick id, -1 for none.
    std::int32_t boundJoystickId() const { return m_boundJoystickId; }

private:
    bool m_keyboardAndMouse = false;
    std::int32_t m_boundJoystickId = -1;
    std::uint32_t m_deviceButtons = 0;
};
