// The input platform over SDL2: the keyboard by the engine's key codes (US positions for the
// sign keys), the lock toggles, keys pressed since the last query, up to sixteen joysticks with
// ids kept for the run, the cursor and the window focus. The key and device events reach it
// through the window's event pump.
#pragma once

#include <memory>
#include <string>

#include "platform/input_platform.h"

union SDL_Event;

namespace kq::platform {

class SdlInputPlatform final : public InputPlatform {
public:
    // Starts SDL's joystick and game-controller subsystems and opens every joystick present.
    // Null with the reason in error when SDL cannot start them. At most one exists at a time.
    static std::unique_ptr<SdlInputPlatform> create(std::string& error);
    ~SdlInputPlatform() override;
    SdlInputPlatform(const SdlInputPlatform&) = delete;
    SdlInputPlatform& operator=(const SdlInputPlatform&) = delete;

    // The window counts as focused whatever SDL says (a display without a window manager may
    // never give it the focus).
    void setAssumeFocused(bool on);
    // Takes the key and joystick events of one event.
    void handleEvent(const SDL_Event& event);

    bool readKeyboard(KeyboardSnapshot& out) override;
    bool keyPressedSinceLastQuery(int code) override;
    int joystickCount() override;
    bool joystickCaps(int id, JoystickCaps& out) override;
    bool joystickPosition(int id, JoystickPosition& out) override;
    bool cursorPosition(std::int32_t& x, std::int32_t& y) override;
    bool pointerButtonDown() override;
    bool windowFocused() override;

private:
    struct State;
    explicit SdlInputPlatform(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// Hands an event to the SDL input platform that exists (none: nothing happens). The window's
// event pump calls it for every event it takes.
void forwardSdlInputEvent(const SDL_Event& event);

// The engine key code SDL's scancode stands for, 0 for none.
int keyCodeOfScancode(int scancode);

} // namespace kq::platform
