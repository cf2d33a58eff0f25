// Test helper: an input platform whose keyboard, joysticks, cursor and focus a test sets
// directly. Constructing one installs it; destroying it restores the previous platform.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/input_platform.h"

class ScriptedInputPlatform : public kq::platform::InputPlatform {
public:
    struct Joystick {
        // An unplugged pad keeps its place in the list, so the ids of the pads after it do not
        // shift.
        bool plugged = true;
        kq::platform::JoystickCaps caps;
        kq::platform::JoystickPosition position;
    };

    // setInputPlatform returns the platform it replaces, which is kept for the destructor. Nested
    // instances must therefore be destroyed in reverse order of construction.
    ScriptedInputPlatform() : m_previous(kq::platform::setInputPlatform(this)) {}
    ~ScriptedInputPlatform() override { kq::platform::setInputPlatform(m_previous); }
    // A copy would not be the installed platform, yet its destructor would still restore the
    // previous one.
    ScriptedInputPlatform(const ScriptedInputPlatform&) = delete;
    ScriptedInputPlatform& operator=(const ScriptedInputPlatform&) = delete;

    // A pad as the game-controller path reports it: ten buttons, six axes 0..65535, a hat.
    static Joystick standardPad(const std::u16string& name = u"Test Pad") {
        Joystick pad;
        pad.caps.productName = name;
        pad.caps.buttonCount = 10;
        pad.caps.axisCount = 6;
        pad.caps.hasZ = pad.caps.hasR = pad.caps.hasU = pad.caps.hasV = true;
        pad.caps.hasHat = true;
        return pad;
    }
    // The pad's id is its index in the list. The returned reference is good only until the next
    // addPad, which may move the vector's elements.
    Joystick& addPad(const Joystick& pad = standardPad()) {
        joysticks.push_back(pad);
        return joysticks.back();
    }

    // Adds to the keys already held; they stay down until releaseAllKeys.
    void holdKeys(std::initializer_list<int> codes) {
        for (int code : codes)
            keys.down[code] = true;
    }
    // Pending taps are kept in their own set and survive this.
    void releaseAllKeys() { keys = kq::platform::KeyboardSnapshot{}; }
    // A key that went down and up between two queries.
    void tap(int code) { taps.insert(code); }

    std::int32_t keyboardType() override { return type; }
    std::int32_t keyboardSubtype() override { return subtype; }
    // out is filled in even when the result reports the keyboard as unreadable.
    bool readKeyboard(kq::platform::KeyboardSnapshot& out) override {
        out = keys;
        return keyboardReadable;
    }
    // Asking uses the tap up: the first query after tap answers true, the next false. Two taps of
    // one key before a query count as one, and held keys do not count at all.
    bool keyPressedSinceLastQuery(int code) override { return taps.erase(code) > 0; }
    // Unplugged pads are counted too, so a caller must expect an id below this count to give no
    // answer.
    int joystickCount() override { return static_cast<int>(joysticks.size()); }
    bool joystickCaps(int id, kq::platform::JoystickCaps& out) override {
        // For an id that does not answer, out is left untouched.
        if (!answers(id))
            return false;
        out = joysticks[static_cast<std::size_t>(id)].caps;
        return true;
    }
    bool joystickPosition(int id, kq::platform::JoystickPosition& out) override {
        if (!answers(id))
            return false;
        out = joysticks[static_cast<std::size_t>(id)].position;
        return true;
    }
    bool cursorPosition(std::int32_t& x, std::int32_t& y) override {
        x = cursorX;
        y = cursorY;
        return cursorReadable;
    }
    bool pointerButtonDown() override { return pointerDown; }
    bool windowFocused() override { return focused; }

    kq::platform::KeyboardSnapshot keys;
    bool keyboardReadable = true;
    std::int32_t type = 4;
    std::int32_t subtype = 0;
    std::set<int> taps;
    std::vector<Joystick> joysticks;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    bool cursorReadable = true;
    bool pointerDown = false;
    bool focused = true;

private:
    // The shared check before a list access: the id must be in range and the pad plugged. With two
    // pads, ids -1 and 2 are refused before the list is indexed.
    bool answers(int id) const {
        return id >= 0 && id < static_cast<int>(joysticks.size()) &&
               joysticks[static_cast<std::size_t>(id)].plugged;
    }

    kq::platform::InputPlatform* m_previous;
};
