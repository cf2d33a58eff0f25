// The input slot type for local hardware: the program creates four and puts them in slots 0
// to 3. In device mode (the running game) the button word comes from the input's virtual
// device and its bindings; in direct mode (before the application clears it) from one
// joystick through the button masks of "joystick.ini", the keyboard's fixed table and the
// pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/variant.h"
#include "engine/media/input.h"
#include "engine/media/input_device.h"
#include "platform/input_platform.h"

// The thirteen direct-mode button masks, in the order of their keys in "joystick.ini".
enum DirectButton {
    DIRECT_A,
    DIRECT_B,
    DIRECT_X,
    DIRECT_Y,
    DIRECT_L,
    DIRECT_R,
    DIRECT_L2,
    DIRECT_R2,
    DIRECT_L3,
    DIRECT_R3,
    DIRECT_START,
    DIRECT_SELECT,
    DIRECT_DEBUG,
    DIRECT_BUTTON_COUNT
};

class RDefaultInput : public RInput {
public:
    RDefaultInput();
    ~RDefaultInput() override;

    // Stores the keyboard-and-mouse flag, claims the lowest present joystick no other default
    // input has taken and resets the input.
    void init(bool keyboardAndMouse);

    bool isDefaultDevice() const override { return true; }
    RDefaultInput* asDefaultInput() override { return this; }
    // A new virtual device with the keyboard (for the input that reads it) and the next
    // available gamepad; in direct mode the bound joystick is read again; default masks.
    void resetDevice() override;
    // Device mode: the logical ids the virtual device reports down; direct mode: joystick,
    // keyboard and pointer. Then the frame hook, then the random bits while `randomInput` is
    // set, then the hat and stick directions merged into the four direction bits.
    void readFrame(InputFrame& frame, const InputFrame& previous) override;
    void getVirtualDevice(RRef<kq::input::VirtualDevice>& device) const override;

    // Bits ORed into every frame the input builds (held until changed), for tools and tests
    // that stand in for a device.
    void setDeviceButtons(std::uint32_t buttons) { m_deviceButtons = buttons; }
    std::uint32_t deviceButtons() const { return m_deviceButtons; }
    // While set the input reads no joystick, keyboard, pointer or virtual device: its frames
    // hold only the device buttons above (a scripted run drives the slot alone).
    void setHardwareIgnored(bool ignored) { m_hardwareIgnored = ignored; }
    bool hardwareIgnored() const { return m_hardwareIgnored; }

    bool keyboardAndMouse() const { return m_keyboardAndMouse; }
    // The claimed joystick id, -1 for none (direct mode).
    std::int32_t boundJoystickId() const { return m_boundJoystickId; }
    // Binds another joystick; its capabilities are read on its first answer.
    void setBoundJoystickId(std::int32_t id) {
        m_boundJoystickId = id;
        m_joystickPlugged = false;
    }
    bool joystickPlugged() const { return m_joystickPlugged; }
    std::uint32_t buttonMask(int button) const;
    void setButtonMask(int button, std::uint32_t mask);

    // Direct mode: queries the bound joystick; on its return the capabilities are read again.
    bool readJoystick(kq::platform::JoystickPosition& position);

private:
    std::uint32_t deviceModeButtons() const;
    void readDirect(InputFrame& frame, const InputFrame& previous);

    RRef<kq::input::VirtualDevice> m_virtualDevice;
    bool m_keyboardAndMouse = false;
    std::int32_t m_boundJoystickId = -1;
    bool m_joystickPlugged = false;
    kq::platform::JoystickCaps m_caps;
    std::uint32_t m_masks[DIRECT_BUTTON_COUNT] = {};
    std::uint32_t m_deviceButtons = 0;
    bool m_hardwareIgnored = false;
    bool m_altReturnHeld = false; // direct keyboard: Alt+Return was swallowed last step
};

// The logical input ids a default input asks its virtual device for, with their frame bits.
struct LogicalInputBit {
    int id;
    std::uint32_t bit;
};
extern const LogicalInputBit LOGICAL_INPUT_BITS[30];

// Marks the joysticks that answer a position query (ids below min(count, 16)).
void probeJoysticks();
// Forgets which joysticks the default inputs have claimed; the next init probes again.
void resetJoystickClaims();

// Direct mode's joystick word: bit n for button n (1..16), and with a Z axis bit 21 for its
// upper third and bit 22 for its lower third.
std::uint32_t joystickButtonWord(const kq::platform::JoystickCaps& caps,
                                 const kq::platform::JoystickPosition& position);

// The direct-mode keyboard: the button word and the numeric pad's stick.
struct DirectKeyboard {
    std::uint32_t buttons = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool fullscreenEdge = false; // Alt+Return went down this step
};
// altReturnHeld carries the swallowed Alt+Return from one step to the next.
DirectKeyboard readDirectKeyboard(bool& altReturnHeld);

// The cursor on viewport v's layout; none without a graphics system or a cursor reading.
struct PointerPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
std::optional<PointerPosition> pointerPosition(int viewport);

// A mask text: exactly nine characters whose last two are a bit number 0..31 gives 1 << n;
// otherwise the fallback is read the same way when it is not empty; otherwise 0.
std::uint32_t parseButtonMask(std::u16string_view text, std::u16string_view fallback = {});

// "joystick.ini" in the file system's working directory: true when the document's root is a
// table. A missing or malformed file changes nothing.
bool loadJoystickConfig(std::u16string_view fileName);
// Binds the default inputs of query slots 0..7 to the sections "INPUT_00".."INPUT_07".
bool applyJoystickConfig(const RVariant& root);
