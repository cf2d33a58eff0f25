// What the input devices read from the operating system: the keyboard state by the engine's
// key codes, keys pressed since the last query, the joysticks' capabilities and positions, the
// cursor and the window focus. The default backend is headless (no key down, no joystick,
// focused); the SDL backend and the tests' scripted platform install themselves.
#pragma once

#include <cstdint>
#include <string>

namespace kq::platform {

// Key codes 1..140 of the engine's keyboard table; the "either" codes (1 Shift, 4 Ctrl, 7 Alt,
// 10 Windows key) and the lock toggles (44..46) are derived by the device layer, so a backend
// reports only single keys.
constexpr int KEY_CODE_COUNT = 141;
constexpr int KEY_LEFT_SHIFT = 2;
constexpr int KEY_RIGHT_SHIFT = 3;
constexpr int KEY_LEFT_CTRL = 5;
constexpr int KEY_RIGHT_CTRL = 6;
constexpr int KEY_LEFT_ALT = 8;
constexpr int KEY_RIGHT_ALT = 9;
constexpr int KEY_LEFT_WIN = 11;
constexpr int KEY_RIGHT_WIN = 12;
constexpr int KEY_UP = 14;
constexpr int KEY_DOWN = 15;
constexpr int KEY_LEFT = 16;
constexpr int KEY_RIGHT = 17;
constexpr int KEY_RETURN = 18;
constexpr int KEY_SPACE = 19;
constexpr int KEY_ESCAPE = 20;
constexpr int KEY_CAPS_LOCK = 31;
constexpr int KEY_NUM_LOCK = 32;
constexpr int KEY_SCROLL_LOCK = 33;
constexpr int KEY_F1 = 65;
constexpr int KEY_DIGIT_0 = 77;   // digits 0..9 at 77..86
constexpr int KEY_LETTER_A = 87;  // letters A..Z at 87..112
constexpr int KEY_NUMPAD_0 = 125; // numeric pad 0..9 at 125..134

constexpr int keyLetter(char letter) {
    return KEY_LETTER_A + (letter - 'A');
}
constexpr int keyDigit(int digit) {
    return KEY_DIGIT_0 + digit;
}

// One reading of the whole keyboard.
struct KeyboardSnapshot {
    bool down[KEY_CODE_COUNT] = {};
    bool capsLockOn = false;
    bool numLockOn = false;
    bool scrollLockOn = false;
};

constexpr int MAX_JOYSTICKS = 16;
constexpr std::uint32_t JOYSTICK_HAT_CENTRED = 0xFFFF;

// A joystick's capabilities: axis ranges as unsigned raw values, which axes beyond X and Y it
// has, whether it has a four-direction hat.
struct JoystickCaps {
    std::u16string productName;
    std::int32_t buttonCount = 0;
    std::int32_t axisCount = 0;
    bool hasZ = false;
    bool hasR = false;
    bool hasU = false;
    bool hasV = false;
    bool hasHat = false;
    std::uint32_t xMin = 0, xMax = 65535;
    std::uint32_t yMin = 0, yMax = 65535;
    std::uint32_t zMin = 0, zMax = 65535;
    std::uint32_t rMin = 0, rMax = 65535;
    std::uint32_t uMin = 0, uMax = 65535;
    std::uint32_t vMin = 0, vMax = 65535;
};

// One position reading: raw axes, button bits (bit i for button i + 1), the hat angle in
// hundredths of a degree clockwise from up, JOYSTICK_HAT_CENTRED when centred.
struct JoystickPosition {
    std::uint32_t x = 32767, y = 32767, z = 32767, r = 32767, u = 32767, v = 32767;
    std::uint32_t buttons = 0;
    std::uint32_t hat = JOYSTICK_HAT_CENTRED;
};

class InputPlatform {
public:
    virtual ~InputPlatform() = default;

    // The keyboard's type and subtype as the keyboard-kind rule reads them (4 and 0 for a
    // standard 101-key keyboard).
    virtual std::int32_t keyboardType() { return 4; }
    virtual std::int32_t keyboardSubtype() { return 0; }
    // False when the state cannot be read (every key then reads as released).
    virtual bool readKeyboard(KeyboardSnapshot& out) = 0;
    // True when the key went down since the previous query of that key (and clears the mark).
    virtual bool keyPressedSinceLastQuery(int code) = 0;

    // Joystick ids 0 .. count - 1 (at most MAX_JOYSTICKS), plugged or not; an id keeps its
    // joystick for the run.
    virtual int joystickCount() = 0;
    // False when the joystick with that id is not plugged.
    virtual bool joystickCaps(int id, JoystickCaps& out) = 0;
    virtual bool joystickPosition(int id, JoystickPosition& out) = 0;

    // The cursor in the window's client pixels; false when it cannot be read.
    virtual bool cursorPosition(std::int32_t& x, std::int32_t& y) = 0;
    // Any of the left, right and middle buttons is down.
    virtual bool pointerButtonDown() = 0;
    // The program's window has the input focus (true while there is no window yet).
    virtual bool windowFocused() = 0;
};

// The installed backend (the headless one when none is installed).
InputPlatform& inputPlatform();
// Installs a backend (null restores the headless one); answers the previous one.
InputPlatform* setInputPlatform(InputPlatform* platform);

} // namespace kq::platform
