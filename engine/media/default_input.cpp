/*
 * Turns joystick, keyboard, gamepad and pointer state into an InputFrame each time readFrame is
 * called. In direct mode readDirect polls the platform for the bound joystick, the keyboard and
 * the pointer; otherwise the buttons come from a virtual device that resetDevice attaches to the
 * manager's keyboard and gamepad. Joystick ids and the gamepad cursor are shared claims, so the
 * order in which inputs are set up decides which device each one gets. A configuration can rebind
 * joysticks and masks, and has to be applied after a reset because resetDevice restores the
 * default masks.
 */
#include "engine/media/default_input.h"

#include <algorithm>
#include <new>

#include "engine/core/call_log.h"
#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/media/input_manager.h"
#include "engine/render/graphics_system.h"

namespace {
using kq::platform::inputPlatform;
using kq::platform::JoystickCaps;
using kq::platform::JoystickPosition;
using kq::platform::MAX_JOYSTICKS;

// Joysticks by id, shared by every default input: present when the last probe found them,
// taken once an input has claimed them. The gamepad cursor walks the manager's gamepad list
// so that each input's virtual device gets the next available gamepad.
struct JoystickClaims {
    // Set by the first claim, which probes once; later claims use that result until probeJoysticks
    // is called again or the claims are reset.
    bool probed = false;
    bool present[MAX_JOYSTICKS] = {};
    bool taken[MAX_JOYSTICKS] = {};
    std::size_t nextGamepad = 0;
};

JoystickClaims& joystickClaims() {
    static JoystickClaims claims;
    return claims;
}

// Takes the lowest id that is present and not taken, or gives -1 when none is left. With ids 0 and
// 2 present and 0 taken, the answer is 2.
std::int32_t claimJoystick() {
    JoystickClaims& claims = joystickClaims();
    if (!claims.probed) {
        claims = JoystickClaims{};
        claims.probed = true;
        probeJoysticks();
    }
    for (std::int32_t id = 0; id < MAX_JOYSTICKS; ++id) {
        if (claims.present[id] && !claims.taken[id]) {
            claims.taken[id] = true;
            return id;
        }
    }
    return -1;
}

// Masks over the word from joystickButtonWord, where joystick button n sits at bit n + 1, so 0x2
// is button 0. 0x200000 and 0x400000 are the two Z-axis bits, 21 and 22. The last mask, 0, matches
// nothing. The index is shared with DIRECT_MASK_BITS and DIRECT_MASK_KEYS, so the three tables
// must keep the same order.
constexpr std::uint32_t DEFAULT_MASKS[DIRECT_BUTTON_COUNT] = {
    0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x200000, 0x400000, 0x200, 0x400, 0x100, 0x80, 0};
// The frame bits each direct mask sets when the joystick word matches it.
constexpr std::uint32_t DIRECT_MASK_BITS[DIRECT_BUTTON_COUNT] = {INPUT_DECIDE | INPUT_D,
                                                                 INPUT_CANCEL | INPUT_C,
                                                                 INPUT_A,
                                                                 INPUT_B,
                                                                 INPUT_L,
                                                                 INPUT_R,
                                                                 INPUT_L2,
                                                                 INPUT_R2,
                                                                 INPUT_L3,
                                                                 INPUT_R3,
                                                                 INPUT_START,
                                                                 INPUT_SELECT,
                                                                 0};
constexpr const char16_t* DIRECT_MASK_KEYS[DIRECT_BUTTON_COUNT] = {
    u"KEY_A",  u"KEY_B",  u"KEY_X",  u"KEY_Y",     u"KEY_L",      u"KEY_R",    u"KEY_L2",
    u"KEY_R2", u"KEY_L3", u"KEY_R3", u"KEY_START", u"KEY_SELECT", u"KEY_DEBUG"};

// Folds the hat and the left stick into the plain directions and keeps the source bits. The right
// stick is left out, and opposite directions may both stay set.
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

// The low and high thirds of one axis as two bits.
std::uint32_t thirdBits(std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum,
                        std::uint32_t lowBit, std::uint32_t highBit) {
    // An inverted range would wrap in the unsigned subtraction below, so it gives no bits.
    if (maximum < minimum)
        return 0;
    // For a range of 0 to 65535 a third is 21845: values below 21845 set the low bit, values above
    // 43690 set the high bit, and the middle sets neither.
    const std::uint32_t third = (maximum - minimum) / 3;
    std::uint32_t bits = 0;
    if (value < minimum + third)
        bits |= lowBit;
    if (value > maximum - third)
        bits |= highBit;
    return bits;
}

// The range test comes first, so the platform is asked about ids below MAX_JOYSTICKS alone. The
// position it reads is thrown away; success is the answer.
bool joystickAnswers(std::int32_t id) {
    JoystickPosition position;
    return id >= 0 && id < MAX_JOYSTICKS && inputPlatform().joystickPosition(id, position);
}
} // namespace

// Pairs the virtual device's logical ids with frame bits. deviceModeButtons walks the whole table,
// so a logical input without a row here does not reach the frame in device mode.
const LogicalInputBit LOGICAL_INPUT_BITS[30] = {
    {1, INPUT_UP},           {2, INPUT_DOWN},
    {3, INPUT_LEFT},         {4, INPUT_RIGHT},
    {5, INPUT_DECIDE},       {6, INPUT_CANCEL},
    {20, INPUT_D},           {21, INPUT_C},
    {22, INPUT_A},           {23, INPUT_B},
    {24, INPUT_L},           {25, INPUT_R},
    {26, INPUT_SELECT},      {27, INPUT_START},
    {28, INPUT_L3},          {29, INPUT_R3},
    {50, INPUT_POV_UP},      {51, INPUT_POV_DOWN},
    {52, INPUT_POV_LEFT},    {53, INPUT_POV_RIGHT},
    {54, INPUT_LSTICK_UP},   {55, INPUT_LSTICK_DOWN},
    {56, INPUT_LSTICK_LEFT}, {57, INPUT_LSTICK_RIGHT},
    {58, INPUT_RSTICK_UP},   {59, INPUT_RSTICK_DOWN},
    {60, INPUT_RSTICK_LEFT}, {61, INPUT_RSTICK_RIGHT},
    {62, INPUT_L2},          {63, INPUT_R2},
};

// Refreshes presence and leaves the taken flags alone, so probing again does not free an id that
// an input holds. Ids at or past the reported count end up absent.
void probeJoysticks() {
    JoystickClaims& claims = joystickClaims();
    std::fill(std::begin(claims.present), std::end(claims.present), false);
    const int count = std::min(inputPlatform().joystickCount(), MAX_JOYSTICKS);
    for (int id = 0; id < count; ++id)
        claims.present[id] = joystickAnswers(id);
}

// Also rewinds the gamepad cursor. Inputs are not told: one that holds an id keeps it, and the
// next claim may hand out the same id, so the inputs should be set up again afterwards.
void resetJoystickClaims() {
    joystickClaims() = JoystickClaims{};
}

std::uint32_t joystickButtonWord(const JoystickCaps& caps, const JoystickPosition& position) {
    // The low 16 buttons move up one bit and fill bits 1 to 16, clear of the Z bits below. Buttons
    // 0 and 3 held (0x9) become 0x12.
    std::uint32_t word = (position.buttons & 0xFFFFu) << 1;
    // The Z axis acts as two buttons: with a range of 0 to 65535, values above 43690 set bit 21
    // and values below 21845 set bit 22, so at rest in the middle it sets neither.
    if (caps.hasZ && caps.zMax >= caps.zMin) {
        const std::uint32_t third = (caps.zMax - caps.zMin) / 3;
        if (position.z > caps.zMax - third)
            word |= 1u << 21;
        if (position.z < caps.zMin + third)
            word |= 1u << 22;
    }
    return word;
}

// altReturnHeld carries the Alt+Return state from one call to the next. The caller must pass the
// same variable each time, or a held combination would count as a new press at every step.
DirectKeyboard readDirectKeyboard(bool& altReturnHeld) {
    using namespace kq::platform;
    DirectKeyboard result;
    KeyboardSnapshot keys;
    // A failed read may have filled part of the snapshot, so it is replaced by one with default
    // values.
    if (!inputPlatform().readKeyboard(keys))
        keys = KeyboardSnapshot{};
    const auto down = [&keys](int code) { return keys.down[code]; };
    // Arrows and the numeric pad also count a tap that came and went between two steps.
    const auto downOrTapped = [&keys](int code) {
        // Asked before the || below so that the query is made for a held key too; short-circuiting
        // it would leave that press to be reported by a later query.
        const bool tapped = inputPlatform().keyPressedSinceLastQuery(code);
        return keys.down[code] || tapped;
    };
    const bool ctrl = down(KEY_LEFT_CTRL) || down(KEY_RIGHT_CTRL);
    const bool shift = down(KEY_LEFT_SHIFT) || down(KEY_RIGHT_SHIFT);
    const bool alt = down(KEY_LEFT_ALT) || down(KEY_RIGHT_ALT);
    bool returnCounts = down(KEY_RETURN);
    bool altReturn = false;
    // Return alone decides. Alt+Return becomes the fullscreen switch, while Shift+Return and
    // D+Return are dropped, the latter leaving just the INPUT_L that D sets below. With Ctrl held
    // none of these exceptions apply and Return still decides.
    if (returnCounts && !ctrl) {
        if (alt && !shift) {
            altReturn = true;
            returnCounts = false;
        } else if (shift && !alt) {
            returnCounts = false;
        } else if (down(keyLetter('D')) && !alt && !shift) {
            returnCounts = false;
        }
    }
    // True at the step where the combination goes down: holding it for three steps gives true,
    // false, false. It must be computed before altReturnHeld is overwritten.
    result.fullscreenEdge = altReturn && !altReturnHeld;
    altReturnHeld = altReturn;

    std::uint32_t& bits = result.buttons;
    if (returnCounts || down(keyLetter('X')))
        bits |= INPUT_DECIDE | INPUT_D;
    if (down(KEY_ESCAPE) || down(keyLetter('Z')))
        bits |= INPUT_CANCEL | INPUT_C;
    if (down(keyLetter('S')))
        bits |= INPUT_A;
    if (down(keyLetter('A')))
        bits |= INPUT_B;
    if (down(keyLetter('D')))
        bits |= INPUT_L;
    if (down(keyLetter('C')))
        bits |= INPUT_R;
    if (down(keyDigit(1)) || down(KEY_SPACE))
        bits |= INPUT_START;
    if (down(keyDigit(2)))
        bits |= INPUT_SELECT;
    if (downOrTapped(KEY_LEFT))
        bits |= INPUT_POV_LEFT;
    if (downOrTapped(KEY_RIGHT))
        bits |= INPUT_POV_RIGHT;
    if (downOrTapped(KEY_UP))
        bits |= INPUT_POV_UP;
    if (downOrTapped(KEY_DOWN))
        bits |= INPUT_POV_DOWN;
    // Numeric pad 4, 6, 8 and 2 imitate the left stick at full deflection, with up as negative y.
    // If 4 and 6 are both down, both bits are set and x ends at 1.
    if (downOrTapped(KEY_NUMPAD_0 + 4)) {
        bits |= INPUT_LSTICK_LEFT;
        result.x = -1.0f;
    }
    if (downOrTapped(KEY_NUMPAD_0 + 6)) {
        bits |= INPUT_LSTICK_RIGHT;
        result.x = 1.0f;
    }
    if (downOrTapped(KEY_NUMPAD_0 + 8)) {
        bits |= INPUT_LSTICK_UP;
        result.y = -1.0f;
    }
    if (downOrTapped(KEY_NUMPAD_0 + 2)) {
        bits |= INPUT_LSTICK_DOWN;
        result.y = 1.0f;
    }
    return result;
}

// Gives the cursor in the viewport's layout units, or nothing without graphics, with a bad
// viewport index or when the cursor can't be read. The result is not clamped, so a cursor outside
// the window gives coordinates outside the layout and callers must check.
std::optional<PointerPosition> pointerPosition(int viewport) {
    const RGraphicsSystem* graphics = graphicsSystem();
    if (!graphics || viewport < 0 || viewport >= RGraphicsSystem::MAX_VIEWPORTS)
        return std::nullopt;
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!inputPlatform().cursorPosition(x, y))
        return std::nullopt;
    const RGraphicsSystem::Viewport& view = graphics->viewport(viewport);
    x -= view.windowRect.x;
    y -= view.windowRect.y;
    // In a window 1920 wide with a layout 1280 wide, x 960 becomes 640. The product is formed in
    // 64 bits so that it can't overflow, and a width of 0 skips the division.
    if (view.windowRect.width != 0)
        x = static_cast<std::int32_t>(static_cast<std::int64_t>(x) * view.layoutWidth /
                                      view.windowRect.width);
    if (view.windowRect.height != 0)
        y = static_cast<std::int32_t>(static_cast<std::int64_t>(y) * view.layoutHeight /
                                      view.windowRect.height);
    return PointerPosition{x, y};
}

// Accepts nine characters ending in two digits and reads these as a bit number; the first seven
// are not checked. An ending of 05 gives 0x20.
std::uint32_t parseButtonMask(std::u16string_view text, std::u16string_view fallback) {
    if (text.size() == 9 && text[7] >= u'0' && text[7] <= u'9' && text[8] >= u'0' &&
        text[8] <= u'9') {
        const int bit = (text[7] - u'0') * 10 + (text[8] - u'0');
        // Shifting a 32-bit value by 32 or more is undefined, so numbers from 32 to 99 go on to
        // the fallback.
        if (bit <= 31)
            return 1u << bit;
    }
    // The fallback is parsed with an empty fallback of its own, so the recursion ends after one
    // step.
    if (!fallback.empty())
        return parseButtonMask(fallback, {});
    return 0;
}

// Looks for the file in the working directory. False means that there is no file system, the file
// did not load or its root is not a table; in these cases no input has been changed.
bool loadJoystickConfig(std::u16string_view fileName) {
    recordCall("loadJoystickConfig");
    const RFileSystem* files = fileSystem();
    if (!files)
        return false;
    const std::u16string path = files->workingDirectory() + u"/" + std::u16string(fileName);
    const RRef<RMemBlock> block =
        loadFileToMemBlock(path, 0, 0, FILE_MODE_READ_NATIVE, nullptr, nullptr);
    if (!block)
        return false;
    const RVariant root = parseJsonDocument(block);
    return applyJoystickConfig(root);
}

bool applyJoystickConfig(const RVariant& root) {
    if (!root.isTable())
        return false;
    RInputManager* manager = inputManager();
    if (!manager)
        return true;
    for (int slot = 0; slot < RInputManager::SLOT_COUNT; ++slot) {
        RInput* input = manager->querySlot(slot);
        if (!input || !input->isDefaultDevice())
            continue;
        RDefaultInput* defaultInput = input->asDefaultInput();
        if (!defaultInput)
            continue;
        const RVariant section = root.get(formatString(u"INPUT_%02d", slot));
        // A missing section or one set to false leaves that input's joystick and masks as they
        // are.
        if (section.isNull() || (section.isBool() && !section.toBool()))
            continue;
        const std::int32_t id = section.get(u"JOYSTICK_ID").toInt();
        // A joystick that does not answer now unbinds the input. The id is set directly without
        // passing through the claims, so a configuration can give two inputs the same joystick.
        defaultInput->setBoundJoystickId(joystickAnswers(id) ? id : -1);
        for (int button = 0; button < DIRECT_BUTTON_COUNT; ++button) {
            const RVariant text = section.get(DIRECT_MASK_KEYS[button]);
            // A key that is missing or not a string gets mask 0, which turns that button off; the
            // default mask is not kept. A section therefore has to name each button it wants to
            // use.
            defaultInput->setButtonMask(button,
                                        text.isString() ? parseButtonMask(text.stringView()) : 0);
        }
    }
    return true;
}

RDefaultInput::RDefaultInput() {
    recordCall("RDefaultInput::RDefaultInput");
}

RDefaultInput::~RDefaultInput() {
    recordCall("RDefaultInput::~RDefaultInput");
    m_virtualDevice.reset();
}

// Clearing the plugged flag makes the next successful joystick read fetch the capabilities again.
// A further call claims another joystick, because the id held before is not given back.
void RDefaultInput::init(bool keyboardAndMouse) {
    recordCall("RDefaultInput::init", keyboardAndMouse ? 1 : 0);
    m_keyboardAndMouse = keyboardAndMouse;
    m_joystickPlugged = false;
    m_boundJoystickId = -1;
    m_boundJoystickId = claimJoystick();
    reset();
}

std::uint32_t RDefaultInput::buttonMask(int button) const {
    return button >= 0 && button < DIRECT_BUTTON_COUNT ? m_masks[button] : 0;
}

void RDefaultInput::setButtonMask(int button, std::uint32_t mask) {
    if (button >= 0 && button < DIRECT_BUTTON_COUNT)
        m_masks[button] = mask;
}

void RDefaultInput::resetDevice() {
    using namespace kq::input;
    m_deviceButtons = 0;
    m_altReturnHeld = false;
    // If the allocation fails the pointer is null; attaching is then skipped and deviceModeButtons
    // returns 0.
    m_virtualDevice = RRef<VirtualDevice>(new (std::nothrow) VirtualDevice);
    RInputManager* manager = inputManager();
    if (m_virtualDevice && manager) {
        if (m_keyboardAndMouse) {
            const auto keyboards = manager->devicesOfType(DEVICE_TYPE_KEYBOARD);
            if (!keyboards.empty())
                m_virtualDevice->attach(keyboards.front(), createKeyboardFilter());
        }
        const auto gamepads = manager->devicesOfType(DEVICE_TYPE_GAMEPAD);
        // A reference to the shared cursor, so the advance made here is seen by the next input
        // that resets. With gamepads 0 and 1 available, the first input attaches 0 and the second
        // 1; an unavailable gamepad is passed over.
        std::size_t& cursor = joystickClaims().nextGamepad;
        for (; cursor < gamepads.size(); ++cursor) {
            if (gamepads[cursor]->device()->available) {
                m_virtualDevice->attach(gamepads[cursor], createGamepadFilter());
                ++cursor;
                break;
            }
        }
    }
    // The position is not used: this read is made for its side effect of updating the plugged
    // state and loading the capabilities before the first frame.
    if (manager && manager->directMode && m_boundJoystickId >= 0) {
        JoystickPosition position;
        readJoystick(position);
    }
    std::copy(std::begin(DEFAULT_MASKS), std::end(DEFAULT_MASKS), m_masks);
}

void RDefaultInput::getVirtualDevice(RRef<kq::input::VirtualDevice>& device) const {
    device = m_virtualDevice;
}

// Fetches the capabilities when the joystick goes from unplugged to plugged, not at each read. If
// they can't be read, default ones take their place, so those of an earlier joystick are not used.
bool RDefaultInput::readJoystick(JoystickPosition& position) {
    const bool wasPlugged = m_joystickPlugged;
    m_joystickPlugged = m_boundJoystickId >= 0 && m_boundJoystickId < MAX_JOYSTICKS &&
                        inputPlatform().joystickPosition(m_boundJoystickId, position);
    if (m_joystickPlugged && !wasPlugged) {
        JoystickCaps caps;
        m_caps = inputPlatform().joystickCaps(m_boundJoystickId, caps) ? caps : JoystickCaps{};
    }
    return m_joystickPlugged;
}

std::uint32_t RDefaultInput::deviceModeButtons() const {
    std::uint32_t buttons = 0;
    if (!m_virtualDevice)
        return buttons;
    for (const LogicalInputBit& row : LOGICAL_INPUT_BITS) {
        if (m_virtualDevice->isLogicalDown(row.id))
            buttons |= row.bit;
    }
    return buttons;
}

void RDefaultInput::readDirect(InputFrame& frame, const InputFrame& previous) {
    JoystickPosition position;
    // Runs before the focus test so that plugging in or out is noticed while the window is in the
    // background. Without focus the frame then gets nothing from the hardware.
    readJoystick(position);
    const bool focused = inputPlatform().windowFocused();
    if (!focused)
        return;
    if (m_boundJoystickId >= 0 && m_joystickPlugged) {
        const std::uint32_t word = joystickButtonWord(m_caps, position);
        for (int button = 0; button < DIRECT_BUTTON_COUNT; ++button) {
            // One shared bit is enough for a match, so a mask with several bits acts as a choice
            // of buttons. One match may set two frame bits, such as INPUT_DECIDE and INPUT_D.
            if (word & m_masks[button])
                frame.buttons |= DIRECT_MASK_BITS[button];
        }
        const JoystickCaps& c = m_caps;
        // One reported axis is enough for both X and Y to be read; U and R have their own flags.
        if (c.axisCount >= 1) {
            frame.buttons |=
                thirdBits(position.x, c.xMin, c.xMax, INPUT_LSTICK_LEFT, INPUT_LSTICK_RIGHT);
            frame.buttons |=
                thirdBits(position.y, c.yMin, c.yMax, INPUT_LSTICK_UP, INPUT_LSTICK_DOWN);
            if (c.hasU)
                frame.buttons |=
                    thirdBits(position.u, c.uMin, c.uMax, INPUT_RSTICK_LEFT, INPUT_RSTICK_RIGHT);
            if (c.hasR)
                frame.buttons |=
                    thirdBits(position.r, c.rMin, c.rMax, INPUT_RSTICK_UP, INPUT_RSTICK_DOWN);
            frame.stickX = kq::input::normalisedAxis(position.x, c.xMin, c.xMax);
            frame.stickY = kq::input::normalisedAxis(position.y, c.yMin, c.yMax);
            if (c.hasU)
                frame.stickRX = kq::input::normalisedAxis(position.u, c.uMin, c.uMax);
            if (c.hasR)
                frame.stickRY = kq::input::normalisedAxis(position.r, c.rMin, c.rMax);
        }
        if (c.hasHat && position.hat != kq::platform::JOYSTICK_HAT_CENTRED) {
            const kq::input::HatDirections hat = kq::input::hatDirections(position.hat);
            frame.buttons |= (hat.left ? INPUT_POV_LEFT : 0) | (hat.right ? INPUT_POV_RIGHT : 0) |
                             (hat.up ? INPUT_POV_UP : 0) | (hat.down ? INPUT_POV_DOWN : 0);
        }
    }
    if (m_keyboardAndMouse) {
        const DirectKeyboard keys = readDirectKeyboard(m_altReturnHeld);
        frame.buttons |= keys.buttons;
        frame.stickX = keys.x;
        frame.stickY = keys.y;
        if (keys.fullscreenEdge) {
            if (RInputManager* manager = inputManager())
                manager->toggleFullscreenPressed = true;
        }
    }
    if (const RGraphicsSystem* graphics = graphicsSystem()) {
        const int viewport = graphics->viewportCount() >= 2 ? 1 : 0;
        const std::optional<PointerPosition> at = pointerPosition(viewport);
        // The coordinates are tested first, so a press is ignored when the pointer position is
        // unknown.
        bool button = at && inputPlatform().pointerButtonDown();
        // The bounds apply when a press begins. One that starts outside the layout is refused,
        // while one that started inside stays down when dragged out, with coordinates that may
        // then be negative or past the edge.
        if (button && previous.pointerDown == 0) {
            const RGraphicsSystem::Viewport& view = graphics->viewport(viewport);
            if (at->x < 0 || at->x >= view.layoutWidth || at->y < 0 || at->y >= view.layoutHeight)
                button = false;
        }
        frame.pointerDown = button ? 1 : 0;
        if (button) {
            frame.pointerX = at->x;
            frame.pointerY = at->y;
        }
    }
}

// Builds the frame in a fixed order: hardware, buttons set on the device by code, the hook, then
// random input. The hook therefore sees the earlier buttons, but not the random ones or the merged
// directions.
void RDefaultInput::readFrame(InputFrame& frame, const InputFrame& previous) {
    const RInputManager* manager = inputManager();
    // Ignoring the hardware skips both reading modes, while m_deviceButtons, the hook and random
    // input still take effect.
    if (!m_hardwareIgnored) {
        if (manager && manager->directMode)
            readDirect(frame, previous);
        else
            frame.buttons |= deviceModeButtons();
    }
    frame.buttons |= m_deviceButtons;
    if (frameHook)
        frameHook(frame);
    if (randomInput)
        randomInputBits(*this, frame);
    // Comes last so that hat and stick bits added by the hook or by random input also set the
    // plain directions.
    frame.buttons = mergedDirections(frame.buttons);
}
