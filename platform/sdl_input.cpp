/*
 * Turns SDL's keyboard, joystick, mouse and window state into the engine's input snapshots. Events
 * arrive through forwardSdlInputEvent, which finds the single live platform and lets handleEvent
 * update the key arrays or rescan the devices. The read methods then answer from those arrays or
 * ask SDL directly. Joysticks sit in a fixed array whose index is the engine's id; joystickCaps
 * and joystickPosition both go through State::attached, which notices a lost device before it is
 * read. The State owns the open devices and gives the SDL subsystems back when it is destroyed.
 */
#include "platform/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kq::platform {

namespace {

// The engine's key codes 1..140 onto SDL scancodes; the "either" codes (1, 4, 7, 10) and the
// toggles are derived above this layer, and a few keys of other layouts have no scancode.
struct KeyScancode {
    int code;
    SDL_Scancode scancode;
};
// Lookup runs from scancode to code, so several scancodes may share a code, as Return and keypad
// Enter share 18. A scancode listed twice would keep only its last row. Function keys, digits,
// letters and keypad digits are filled in by ScancodeTable.
constexpr KeyScancode KEY_SCANCODES[] = {
    {2, SDL_SCANCODE_LSHIFT},
    {3, SDL_SCANCODE_RSHIFT},
    {5, SDL_SCANCODE_LCTRL},
    {6, SDL_SCANCODE_RCTRL},
    {8, SDL_SCANCODE_LALT},
    {9, SDL_SCANCODE_RALT},
    {11, SDL_SCANCODE_LGUI},
    {12, SDL_SCANCODE_RGUI},
    {13, SDL_SCANCODE_APPLICATION},
    {14, SDL_SCANCODE_UP},
    {15, SDL_SCANCODE_DOWN},
    {16, SDL_SCANCODE_LEFT},
    {17, SDL_SCANCODE_RIGHT},
    {18, SDL_SCANCODE_RETURN},
    {18, SDL_SCANCODE_KP_ENTER},
    {19, SDL_SCANCODE_SPACE},
    {20, SDL_SCANCODE_ESCAPE},
    {21, SDL_SCANCODE_TAB},
    {22, SDL_SCANCODE_BACKSPACE},
    {23, SDL_SCANCODE_DELETE},
    {24, SDL_SCANCODE_INSERT},
    {25, SDL_SCANCODE_HOME},
    {26, SDL_SCANCODE_END},
    {27, SDL_SCANCODE_PAGEUP},
    {28, SDL_SCANCODE_PAGEDOWN},
    {29, SDL_SCANCODE_PRINTSCREEN},
    {30, SDL_SCANCODE_PAUSE},
    {31, SDL_SCANCODE_CAPSLOCK},
    {32, SDL_SCANCODE_NUMLOCKCLEAR},
    {33, SDL_SCANCODE_SCROLLLOCK},
    {34, SDL_SCANCODE_CLEAR},
    {37, SDL_SCANCODE_INTERNATIONAL4}, // convert
    {38, SDL_SCANCODE_INTERNATIONAL5}, // nonconvert
    {42, SDL_SCANCODE_INTERNATIONAL2}, // kana
    {43, SDL_SCANCODE_LANG2},          // kanji
    {47, SDL_SCANCODE_AC_BACK},
    {48, SDL_SCANCODE_AC_FORWARD},
    {49, SDL_SCANCODE_AC_REFRESH},
    {50, SDL_SCANCODE_AC_STOP},
    {51, SDL_SCANCODE_AC_SEARCH},
    {52, SDL_SCANCODE_AC_BOOKMARKS},
    {53, SDL_SCANCODE_AC_HOME},
    {54, SDL_SCANCODE_AUDIOMUTE},
    {55, SDL_SCANCODE_VOLUMEUP},
    {56, SDL_SCANCODE_VOLUMEDOWN},
    {57, SDL_SCANCODE_AUDIOPLAY},
    {58, SDL_SCANCODE_AUDIOSTOP},
    {59, SDL_SCANCODE_AUDIOPREV},
    {60, SDL_SCANCODE_AUDIONEXT},
    {61, SDL_SCANCODE_MAIL},
    {62, SDL_SCANCODE_MEDIASELECT},
    {63, SDL_SCANCODE_COMPUTER},
    {64, SDL_SCANCODE_CALCULATOR},
    {113, SDL_SCANCODE_COMMA},
    {114, SDL_SCANCODE_PERIOD},
    {115, SDL_SCANCODE_MINUS},
    {116, SDL_SCANCODE_EQUALS},
    {117, SDL_SCANCODE_SEMICOLON},
    {118, SDL_SCANCODE_SLASH},
    {119, SDL_SCANCODE_GRAVE},
    {120, SDL_SCANCODE_LEFTBRACKET},
    {121, SDL_SCANCODE_BACKSLASH},
    {122, SDL_SCANCODE_RIGHTBRACKET},
    {123, SDL_SCANCODE_APOSTROPHE},
    {124, SDL_SCANCODE_NONUSBACKSLASH},
    {135, SDL_SCANCODE_KP_PLUS},
    {136, SDL_SCANCODE_KP_MINUS},
    {137, SDL_SCANCODE_KP_MULTIPLY},
    {138, SDL_SCANCODE_KP_DIVIDE},
    {139, SDL_SCANCODE_KP_PERIOD},
    {140, SDL_SCANCODE_KP_COMMA},
};

// Inverts the rows into an array indexed by scancode, so a lookup is one read. Entries nobody
// fills stay 0, which means no engine key.
struct ScancodeTable {
    int codeOf[SDL_NUM_SCANCODES] = {};
    ScancodeTable() {
        for (const KeyScancode& row : KEY_SCANCODES)
            codeOf[row.scancode] = row.code;
        for (int i = 0; i < 12; ++i)
            codeOf[SDL_SCANCODE_F1 + i] = KEY_F1 + i;
        // SDL puts 0 after 9 in both the digit row and the keypad, while the engine's codes start
        // at 0, so zero is set apart and the loops cover 1 to 9. For i = 3, SDL_SCANCODE_1 + 2 is
        // the 3 key and gets KEY_DIGIT_0 + 3.
        codeOf[SDL_SCANCODE_0] = KEY_DIGIT_0;
        for (int i = 1; i <= 9; ++i)
            codeOf[SDL_SCANCODE_1 + i - 1] = KEY_DIGIT_0 + i;
        for (int i = 0; i < 26; ++i)
            codeOf[SDL_SCANCODE_A + i] = KEY_LETTER_A + i;
        codeOf[SDL_SCANCODE_KP_0] = KEY_NUMPAD_0;
        for (int i = 1; i <= 9; ++i)
            codeOf[SDL_SCANCODE_KP_1 + i - 1] = KEY_NUMPAD_0 + i;
    }
};

// Built on first use and read-only afterwards; C++ guarantees that the initialization of a local
// static runs once even with several threads.
const ScancodeTable& scancodeTable() {
    static const ScancodeTable table;
    return table;
}

// Decodes SDL's UTF-8 device names into UTF-16. A null name gives an empty string, which matters
// because SDL returns null for a device without a name.
std::u16string sdlInputUtf16(const char* text) {
    std::u16string out;
    if (!text)
        return out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        char32_t c = *bytes++;
        // The lead byte tells how many continuation bytes follow, and the mask strips its length
        // bits. For E3 81 82, more is 2 and the mask 0x0F leaves 3; adding six bits per byte gives
        // 0xC1 and then 0x3042.
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more)
            c &= 0x3Fu >> more;
        // Stops at the first byte that is not a continuation, the terminating zero included, so a
        // cut-off sequence can't run past the end of the text.
        for (; more > 0 && (*bytes & 0xC0) == 0x80; --more)
            c = (c << 6) | (*bytes++ & 0x3Fu);
        // Bytes still missing or a value beyond Unicode's range become the replacement character;
        // decoding goes on with the next unread byte.
        if (more > 0 || c > 0x10FFFF)
            c = 0xFFFD;
        if (c >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give
            // 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// SDL axes (-32768..32767) as the unsigned 0..65535 the device layer reads.
std::uint32_t unsignedAxis(int value) {
    // Shifts the range by half: -32768 becomes 0, 0 becomes 32768 and 32767 becomes 65535.
    return static_cast<std::uint32_t>(std::clamp(value + 32768, 0, 65535));
}

// Gives the direction in hundredths of a degree, clockwise from up: up with right is 4500, left
// alone 27000. Opposite directions cancel out, so up, down and right together give 9000, and all
// four together count as centred.
std::uint32_t hatAngle(bool up, bool right, bool down, bool left) {
    if (up && !down)
        return right && !left ? 4500 : left && !right ? 31500 : 0;
    if (down && !up)
        return right && !left ? 13500 : left && !right ? 22500 : 18000;
    if (right && !left)
        return 9000;
    if (left && !right)
        return 27000;
    return JOYSTICK_HAT_CENTRED;
}

// The game controller's buttons in the order of the engine's pad buttons 1..10.
constexpr SDL_GameControllerButton PAD_BUTTON_ORDER[] = {SDL_CONTROLLER_BUTTON_A,
                                                         SDL_CONTROLLER_BUTTON_B,
                                                         SDL_CONTROLLER_BUTTON_X,
                                                         SDL_CONTROLLER_BUTTON_Y,
                                                         SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                         SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                         SDL_CONTROLLER_BUTTON_BACK,
                                                         SDL_CONTROLLER_BUTTON_START,
                                                         SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                         SDL_CONTROLLER_BUTTON_RIGHTSTICK};

// The one platform that receives forwarded events: create sets it, the destructor clears it, and
// the atomic exchange lets only one of two competing creations win.
std::atomic<SdlInputPlatform*> liveSdlInputPlatform{nullptr};
} // namespace

int keyCodeOfScancode(int scancode) {
    // Guards the array index; an out-of-range scancode counts as a key without a code.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return scancodeTable().codeOf[scancode];
}

struct SdlInputPlatform::State {
    // One joystick id: the device that holds it now (none while unplugged) and the GUID that
    // brings a replugged device back to the same id.
    struct Pad {
        bool used = false;
        SDL_JoystickGUID guid{};
        SDL_JoystickID instance = -1;
        SDL_Joystick* joystick = nullptr;
        SDL_GameController* controller = nullptr;
    };

    // down follows the key's present state, while tapped remembers a press until it is queried, so
    // a key pressed and released between two queries is still noticed.
    bool down[KEY_CODE_COUNT] = {};
    bool tapped[KEY_CODE_COUNT] = {};
    Pad pads[MAX_JOYSTICKS];
    bool assumeFocused = false;

    ~State() {
        // Devices have to be closed before the subsystem they belong to is shut down.
        for (Pad& pad : pads)
            close(pad);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    }

    // A controller owns the joystick taken from it, so only one of the two is closed. used and
    // guid are kept on purpose: they reserve the id for the same device's return.
    static void close(Pad& pad) {
        if (pad.controller)
            SDL_GameControllerClose(pad.controller);
        else if (pad.joystick)
            SDL_JoystickClose(pad.joystick);
        pad.controller = nullptr;
        pad.joystick = nullptr;
        pad.instance = -1;
    }

    // Closes the devices that went away and gives every new one an id: its old id when a device
    // with its GUID held one, else the first id never used.
    void rescan() {
        // Lost devices are closed first, so that one already plugged in again can match its old
        // GUID and regain its id in this same pass.
        for (Pad& pad : pads) {
            if (pad.joystick && !SDL_JoystickGetAttached(pad.joystick))
                close(pad);
        }
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index) {
            const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
            // SDL's device index shifts as devices come and go, so an open device is recognized by
            // its instance id; without this check each rescan would open it again in another slot.
            if (instance < 0 || std::any_of(std::begin(pads), std::end(pads), [&](const Pad& p) {
                    return p.joystick && p.instance == instance;
                }))
                continue;
            const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(index);
            Pad* slot = nullptr;
            for (Pad& pad : pads) {
                // Identical devices can share a GUID, so a slot whose device is still open is
                // passed over and the lowest free match wins.
                if (pad.used && !pad.joystick && std::memcmp(&pad.guid, &guid, sizeof guid) == 0) {
                    slot = &pad;
                    break;
                }
            }
            for (Pad& pad : pads) {
                // Taken only without a GUID match. A slot used before is not given to a different
                // device, so once every slot has been used an unknown device is skipped.
                if (!slot && !pad.used)
                    slot = &pad;
            }
            if (!slot)
                continue;
            if (SDL_IsGameController(index)) {
                slot->controller = SDL_GameControllerOpen(index);
                slot->joystick =
                    slot->controller ? SDL_GameControllerGetJoystick(slot->controller) : nullptr;
            } else {
                slot->joystick = SDL_JoystickOpen(index);
            }
            if (!slot->joystick) {
                // used and guid are not written yet, so a failed open claims no new id and a later
                // rescan can try again.
                close(*slot);
                continue;
            }
            slot->used = true;
            slot->guid = guid;
            slot->instance = SDL_JoystickInstanceID(slot->joystick);
        }
    }

    Pad* attached(int id) {
        if (id < 0 || id >= MAX_JOYSTICKS)
            return nullptr;
        Pad& pad = pads[id];
        // The rescan may put the same device back into this very slot, so the joystick is tested
        // again afterwards. Null means the id is out of range or has no device now.
        if (pad.joystick && !SDL_JoystickGetAttached(pad.joystick))
            rescan();
        return pad.joystick ? &pad : nullptr;
    }
};

SdlInputPlatform::SdlInputPlatform(std::unique_ptr<State> state) : m_state(std::move(state)) {}

std::unique_ptr<SdlInputPlatform> SdlInputPlatform::create(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL is started before the State exists, because the State's destructor gives back exactly
    // these two subsystems, also on the failing path below.
    std::unique_ptr<SdlInputPlatform> platform(new SdlInputPlatform(std::make_unique<State>()));
    SdlInputPlatform* none = nullptr;
    // On failure the new object is destroyed on return. Its destructor leaves the live pointer
    // alone, and since SDL counts subsystem starts, the existing platform keeps working.
    if (!liveSdlInputPlatform.compare_exchange_strong(none, platform.get())) {
        error = "an SDL input platform exists already";
        return nullptr;
    }
    platform->m_state->rescan();
    return platform;
}

SdlInputPlatform::~SdlInputPlatform() {
    SdlInputPlatform* self = this;
    // Clears the pointer only if it still names this object, so a rejected second platform can't
    // unregister the first.
    liveSdlInputPlatform.compare_exchange_strong(self, nullptr);
    // Keeps the global input platform from pointing at a destroyed object.
    if (&inputPlatform() == this)
        setInputPlatform(nullptr);
}

void SdlInputPlatform::setAssumeFocused(bool on) {
    m_state->assumeFocused = on;
}

void SdlInputPlatform::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int code = keyCodeOfScancode(event.key.keysym.scancode);
        if (code == 0)
            break;
        const bool isDown = event.type == SDL_KEYDOWN;
        // Held keys send repeated key-down events; counting them would report new presses for as
        // long as the key stays down.
        if (isDown && !event.key.repeat)
            m_state->tapped[code] = true;
        m_state->down[code] = isDown;
        break;
    }
    case SDL_WINDOWEVENT:
        // The window system keeps the keys a window that lost the focus never sees released.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            std::fill(std::begin(m_state->down), std::end(m_state->down), false);
        break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
        m_state->rescan();
        break;
    default:
        break;
    }
}

bool SdlInputPlatform::readKeyboard(KeyboardSnapshot& out) {
    out = KeyboardSnapshot{};
    std::copy(std::begin(m_state->down), std::end(m_state->down), out.down);
    // The lock states are toggles, which the down array can't tell, so they come from SDL's
    // modifier state.
    const SDL_Keymod mods = SDL_GetModState();
    out.capsLockOn = (mods & KMOD_CAPS) != 0;
    out.numLockOn = (mods & KMOD_NUM) != 0;
    out.scrollLockOn = (mods & KMOD_SCROLL) != 0;
    return true;
}

bool SdlInputPlatform::keyPressedSinceLastQuery(int code) {
    if (code < 0 || code >= KEY_CODE_COUNT)
        return false;
    // Reads and clears in one step, so each press is reported once, however many came since the
    // last query.
    return std::exchange(m_state->tapped[code], false);
}

// Every id is offered, plugged or not, so that a joystick plugged in later finds its device
// already registered.
int SdlInputPlatform::joystickCount() {
    m_state->rescan();
    return MAX_JOYSTICKS;
}

bool SdlInputPlatform::joystickCaps(int id, JoystickCaps& out) {
    State::Pad* pad = m_state->attached(id);
    if (!pad)
        return false;
    out = JoystickCaps{};
    if (pad->controller) {
        out.productName = sdlInputUtf16(SDL_GameControllerName(pad->controller));
        out.buttonCount = static_cast<std::int32_t>(std::size(PAD_BUTTON_ORDER));
        // The five are X, Y, Z, R and U, matching joystickPosition: two sticks plus one axis
        // shared by the triggers.
        out.axisCount = 5;
        out.hasZ = out.hasR = out.hasU = true;
        out.hasHat = true;
        return true;
    }
    out.productName = sdlInputUtf16(SDL_JoystickName(pad->joystick));
    // The limits match joystickPosition, which has a 32-bit button mask and six axis fields. A
    // device with 4 axes gets Z and R but neither U nor V.
    out.buttonCount = std::clamp(SDL_JoystickNumButtons(pad->joystick), 0, 32);
    out.axisCount = std::clamp(SDL_JoystickNumAxes(pad->joystick), 0, 6);
    out.hasZ = out.axisCount > 2;
    out.hasR = out.axisCount > 3;
    out.hasU = out.axisCount > 4;
    out.hasV = out.axisCount > 5;
    out.hasHat = SDL_JoystickNumHats(pad->joystick) > 0;
    return true;
}

bool SdlInputPlatform::joystickPosition(int id, JoystickPosition& out) {
    State::Pad* pad = m_state->attached(id);
    if (!pad)
        return false;
    // Refreshes SDL's device state here, so the values are current even if no events were pumped
    // since the last read.
    SDL_JoystickUpdate();
    out = JoystickPosition{};
    if (SDL_GameController* c = pad->controller) {
        for (std::size_t i = 0; i < std::size(PAD_BUTTON_ORDER); ++i) {
            if (SDL_GameControllerGetButton(c, PAD_BUTTON_ORDER[i]))
                out.buttons |= 1u << i;
        }
        out.x = unsignedAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        out.y = unsignedAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        // One Z axis for both triggers: the left one pulls it above the centre.
        const int left = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        const int right = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        // Triggers run from 0 to 32767: at rest the result is 32767, the left one fully pulled
        // gives 65534, the right one 0, and both together cancel out to 32767.
        out.z = static_cast<std::uint32_t>(std::clamp(32767 + left - right, 0, 65535));
        out.r = unsignedAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
        out.u = unsignedAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
        out.hat = hatAngle(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP),
                           SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                           SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                           SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
        return true;
    }
    SDL_Joystick* j = pad->joystick;
    const int buttons = std::clamp(SDL_JoystickNumButtons(j), 0, 32);
    for (int i = 0; i < buttons; ++i) {
        if (SDL_JoystickGetButton(j, i))
            out.buttons |= 1u << i;
    }
    // SDL's axis numbers fill the fields in this order; fields beyond the device's axis count keep
    // their defaults.
    std::uint32_t* axes[6] = {&out.x, &out.y, &out.z, &out.r, &out.u, &out.v};
    const int axisCount = std::clamp(SDL_JoystickNumAxes(j), 0, 6);
    for (int a = 0; a < axisCount; ++a)
        *axes[a] = unsignedAxis(SDL_JoystickGetAxis(j, a));
    if (SDL_JoystickNumHats(j) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(j, 0);
        // SDL sets two bits for a diagonal, so right and up together give 4500. Only the first hat
        // is read.
        out.hat =
            hatAngle(hat & SDL_HAT_UP, hat & SDL_HAT_RIGHT, hat & SDL_HAT_DOWN, hat & SDL_HAT_LEFT);
    }
    return true;
}

bool SdlInputPlatform::cursorPosition(std::int32_t& x, std::int32_t& y) {
    int cx = 0;
    int cy = 0;
    SDL_GetMouseState(&cx, &cy);
    x = cx;
    y = cy;
    return true;
}

bool SdlInputPlatform::pointerButtonDown() {
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    // Any one of the left, right and middle buttons is enough; extra buttons are ignored.
    return (buttons & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) != 0;
}

bool SdlInputPlatform::windowFocused() {
    if (m_state->assumeFocused)
        return true;
    // This is the window whose GL context is current, so the answer depends on that context and
    // not on a stored window.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window)
        return true; // no window yet
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void forwardSdlInputEvent(const SDL_Event& event) {
    // The pointer is only borrowed for the call, so the platform must not be destroyed while an
    // event is being handled.
    if (SdlInputPlatform* platform = liveSdlInputPlatform.load())
        platform->handleEvent(event);
}

} // namespace kq::platform
