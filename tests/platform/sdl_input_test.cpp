// The SDL input platform over SDL's virtual joysticks and pushed key events: the game
// controller and raw joystick layouts, stable joystick ids across removal, and key presses
// caught between two queries. Needs no display: the joystick and event subsystems run
// without video.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/event_pump.h"
#include "platform/sdl_input.h"
#include "platform/sdl_window.h"

namespace {
namespace kp = kq::platform;

// SDL's joystick subsystem for the test's own calls (SDL counts the references).
class SdlInputTest : public ::testing::Test {
protected:
    // The fixture takes its own reference, so tests can attach virtual joysticks before the
    // platform exists, and the cleanup can still call SDL after the platform has gone.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0)
            << SDL_GetError();
    }
    // The order matters: the platform goes first while its joysticks still exist, then the test's
    // handles are closed, then the devices are detached, and the subsystem reference is given back
    // last.
    void TearDown() override {
        platform.reset();
        for (SDL_Joystick* handle : handles) {
            if (handle)
                SDL_JoystickClose(handle);
        }
        // Indexes move down after a removal, so detaching index 0 repeatedly works through the
        // list. The loop stops at a device that is not virtual, which leaves real hardware alone.
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0))
            SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }

    // Attaches a virtual joystick and opens a handle to drive it; answers its device index.
    int attach(const char* name, Uint16 type, int axes, int buttons, int hats) {
        SDL_VirtualJoystickDesc desc;
        // Zeroing leaves the optional callbacks and masks of the descriptor unset, so SDL uses
        // only the fields filled in below.
        std::memset(&desc, 0, sizeof desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = type;
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.nhats = static_cast<Uint16>(hats);
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        // A fatal assertion cannot be used in a function that returns a value, so a failed attach
        // is recorded and the negative index still goes back to the caller.
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
    // Searches by name because a device index is only good until the next removal. The first
    // joystick with that name is detached, and finding none fails the test.
    static void detach(const char* name) {
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            const char* found = SDL_JoystickNameForIndex(index);
            if (found && std::strcmp(found, name) == 0) {
                ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
                return;
            }
        }
        FAIL() << "no joystick " << name;
    }
    // Every handle is kept for TearDown to close. A failed open is stored as null, which TearDown
    // skips.
    SDL_Joystick* drive(int index) {
        SDL_Joystick* handle = SDL_JoystickOpen(index);
        EXPECT_TRUE(handle) << SDL_GetError();
        handles.push_back(handle);
        return handle;
    }
    // Makes SDL map the virtual pad of that index as a game controller with the standard
    // button and axis order of virtual controllers.
    static void mapAsController(int index, const char* name) {
        // SDL may already have a mapping for this device, and then there is nothing to add.
        if (SDL_IsGameController(index))
            return;
        // A GUID prints as 32 hex digits plus the terminator, so 64 bytes leave room to spare.
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        // An SDL mapping is the GUID, a name and then the bindings, where b10 is raw button 10 and
        // a4 is raw axis 4. The numbers follow SDL's controller enums, which lets the tests pass
        // SDL_CONTROLLER_BUTTON_* and SDL_CONTROLLER_AXIS_* values straight to the raw virtual
        // joystick.
        const std::string mapping =
            std::string(guid) + "," + name +
            ",a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
            "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,"
            "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
        // SDL answers 1 for a new mapping, 0 for an updated one and -1 for an error, so both 0 and
        // 1 are accepted.
        ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index));
    }
    // Tests that need a joystick from the start attach it before this call. On failure the
    // platform is null and the error text says why.
    void createPlatform() {
        std::string error;
        platform = kp::SdlInputPlatform::create(error);
        ASSERT_TRUE(platform) << error;
    }

    std::unique_ptr<kp::SdlInputPlatform> platform;
    // Handles opened by drive(), which TearDown closes before the devices are detached.
    std::vector<SDL_Joystick*> handles;
};

TEST_F(SdlInputTest, AGameControllerArrivesInThePadLayout) {
    // Six axes, fifteen buttons and no hat: the d-pad consists of four of the buttons, yet the
    // platform has to report it as a hat.
    const int index = attach("Virtual Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    mapAsController(index, "Virtual Pad");
    SDL_Joystick* pad = drive(index);
    createPlatform();
    EXPECT_EQ(platform->joystickCount(), kp::MAX_JOYSTICKS) << "every id, plugged or not";
    kp::JoystickCaps caps;
    // Id 1 is counted but has no joystick, so asking for its capabilities must answer false.
    EXPECT_FALSE(platform->joystickCaps(1, caps));
    ASSERT_TRUE(platform->joystickCaps(0, caps));
    EXPECT_EQ(caps.buttonCount, 10);
    EXPECT_TRUE(caps.hasHat);
    EXPECT_TRUE(caps.hasZ && caps.hasR && caps.hasU);

    // The state is set on the raw device, and joystickPosition() below has to pick it up with no
    // event loop run by the test.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSTICK, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    kp::JoystickPosition position;
    ASSERT_TRUE(platform->joystickPosition(0, position));
    // A is bit 0, RB bit 5 and RS bit 9, which makes 1 + 32 + 512 = 545. The two d-pad buttons
    // must not show up among the bits.
    EXPECT_EQ(position.buttons, (1u << 0) | (1u << 5) | (1u << 9)) << "A, RB and RS";
    // Hat angles are hundredths of a degree clockwise from up, so up and right together give 45
    // degrees, or 4500.
    EXPECT_EQ(position.hat, 4500u);
    // Signed SDL values move up by 32768 into an unsigned range: -32768 gives 0, 0 gives 32768 and
    // 32767 gives 65535.
    EXPECT_EQ(position.x, 0u);
    EXPECT_EQ(position.r, 65535u) << "R is the right stick's Y";
    EXPECT_GT(position.z, 60000u) << "the left trigger pulls Z above its centre";
    EXPECT_EQ(position.u, 32768u) << "U is the right stick's X, at rest";

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768); // at rest
    // Both triggers act on Z in opposite directions: the left one pulled gives more than 60000,
    // the right one less than 1000. The left is released first so that only the right one counts.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
    ASSERT_TRUE(platform->joystickPosition(0, position));
    EXPECT_LT(position.z, 1000u);
    EXPECT_EQ(position.hat, kp::JOYSTICK_HAT_CENTRED);
}

TEST_F(SdlInputTest, AJoystickWithoutAMappingReadsItsRawAxesAndHat) {
    const int index = attach("Virtual Stick", SDL_JOYSTICK_TYPE_ARCADE_STICK, 3, 12, 1);
    // With a mapping the platform would use the pad layout, and the raw numbers below would not
    // apply.
    if (SDL_IsGameController(index))
        GTEST_SKIP() << "this SDL maps every virtual joystick";
    SDL_Joystick* stick = drive(index);
    createPlatform();
    kp::JoystickCaps caps;
    ASSERT_TRUE(platform->joystickCaps(0, caps));
    EXPECT_EQ(caps.buttonCount, 12);
    // The three axes become X, Y and Z in order, so Z exists and R does not. Raw axis 2 is
    // therefore read back as Z.
    EXPECT_EQ(caps.axisCount, 3);
    EXPECT_TRUE(caps.hasZ);
    EXPECT_FALSE(caps.hasR);
    EXPECT_EQ(caps.productName, u"Virtual Stick");
    // Button 11 is the last of the twelve, so bit 11 being set shows that the whole range is
    // carried over.
    SDL_JoystickSetVirtualButton(stick, 11, 1);
    SDL_JoystickSetVirtualAxis(stick, 2, 32767);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFTDOWN);
    kp::JoystickPosition position;
    ASSERT_TRUE(platform->joystickPosition(0, position));
    EXPECT_EQ(position.buttons, 1u << 11);
    EXPECT_EQ(position.z, 65535u);
    // Down-left is 225 degrees clockwise from up, hence 22500.
    EXPECT_EQ(position.hat, 22500u);
}

TEST_F(SdlInputTest, IdsStayWithTheirJoysticksAcrossRemoval) {
    attach("First", SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 4, 0);
    attach("Second", SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 6, 0);
    createPlatform();
    kp::JoystickCaps caps;
    ASSERT_TRUE(platform->joystickCaps(1, caps));
    EXPECT_EQ(caps.productName, u"Second");

    detach("First");
    kp::JoystickPosition position;
    // Id 0 stays reserved but answers false while its joystick is away. "Second" keeps id 1,
    // although removing "First" moved its SDL device index.
    EXPECT_FALSE(platform->joystickPosition(0, position));
    EXPECT_TRUE(platform->joystickPosition(1, position));

    attach("First", SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 4, 0);
    platform->joystickCount(); // the enumeration's rescan (device events do the same)
    // A joystick that comes back with the same name, type and shape gets its old id again.
    ASSERT_TRUE(platform->joystickCaps(0, caps));
    EXPECT_EQ(caps.productName, u"First");
    ASSERT_TRUE(platform->joystickCaps(1, caps));
    EXPECT_EQ(caps.productName, u"Second");

    // A new joystick takes the first id never used, not the removed one's.
    detach("First");
    attach("Third", SDL_JOYSTICK_TYPE_WHEEL, 2, 4, 0);
    platform->joystickCount();
    EXPECT_FALSE(platform->joystickCaps(0, caps)) << "kept for the removed first joystick";
    // Ids 0 and 1 have both been handed out, so "Third" gets 2 even though nothing is plugged in
    // under 0.
    ASSERT_TRUE(platform->joystickCaps(2, caps));
    EXPECT_EQ(caps.productName, u"Third");
}

// Two answers come from the same events: the snapshot tells which keys are held now, while
// keyPressedSinceLastQuery() remembers a press that was already released. Without the second, a
// tap shorter than one poll would be lost.
TEST_F(SdlInputTest, KeyEventsGiveHeldKeysAndPressesBetweenQueries) {
    createPlatform();
    // Queues a synthetic key event with only the type, state and scancode filled in. SDL_PushEvent
    // answers 1 when the event was queued, and 0 when a filter dropped it.
    auto key = [this](Uint32 type, SDL_Scancode scancode) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    // Stands in for the window's event pump: the events queued by key() reach the input platform
    // when they are polled and forwarded here.
    auto drain = [] {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            kp::forwardSdlInputEvent(event);
    };
    // Z is left held, while Return goes down and up before the queue is drained.
    key(SDL_KEYDOWN, SDL_SCANCODE_Z);
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    drain();
    kp::KeyboardSnapshot keys;
    ASSERT_TRUE(platform->readKeyboard(keys));
    EXPECT_TRUE(keys.down[kp::keyLetter('Z')]);
    EXPECT_FALSE(keys.down[kp::KEY_RETURN]);
    // The query clears the remembered press, so the second call must answer false. Swapping it
    // with a snapshot read would not matter, but calling it twice does.
    EXPECT_TRUE(platform->keyPressedSinceLastQuery(kp::KEY_RETURN)) << "down and up between polls";
    EXPECT_FALSE(platform->keyPressedSinceLastQuery(kp::KEY_RETURN)) << "reported once";
    key(SDL_KEYUP, SDL_SCANCODE_Z);
    drain();
    ASSERT_TRUE(platform->readKeyboard(keys));
    EXPECT_FALSE(keys.down[kp::keyLetter('Z')]);
}

// With a display: key events reach the input platform through the window's event pump.
TEST_F(SdlInputTest, TheWindowsEventPumpForwardsKeyEvents) {
    // SDL_getenv may answer null, which std::string must not be built from, so an empty string
    // takes its place. The dummy video driver counts as no display.
    if (!kp::hasDisplay() ||
        std::string(SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "") == "dummy")
        GTEST_SKIP() << "needs a display";
    std::string error;
    const std::unique_ptr<kp::SdlWindow> window = kp::SdlWindow::create("input", 64, 64, error);
    ASSERT_TRUE(window) << error;
    createPlatform();
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_KP_4;
    // SDL copies the event into its queue, so the same variable can be changed into the key-up and
    // pushed again.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    // The test does not forward the events itself, so the press can only arrive if the pump passes
    // it on.
    kp::pumpPlatformEvents();
    EXPECT_TRUE(platform->keyPressedSinceLastQuery(kp::KEY_NUMPAD_0 + 4));
    kp::KeyboardSnapshot keys;
    ASSERT_TRUE(platform->readKeyboard(keys));
    EXPECT_FALSE(keys.down[kp::KEY_NUMPAD_0 + 4]);
}

// The cases pin both ends of each run of codes: F1 to F12 are 65 to 76, the digits 77 to 86 and
// the letters 87 to 112. SDL places 0 after 9 while the engine codes place it before 1, so one
// plain offset cannot cover the digits.
TEST(SdlInputKeys, ScancodesGiveTheEngineKeyCodes) {
    struct Case {
        SDL_Scancode scancode;
        int code;
    };
    // Return and keypad Enter share code 18, and F13 gives 0 because it has no engine code.
    const Case cases[] = {
        {SDL_SCANCODE_LSHIFT, 2},       {SDL_SCANCODE_RALT, 9},     {SDL_SCANCODE_RETURN, 18},
        {SDL_SCANCODE_KP_ENTER, 18},    {SDL_SCANCODE_ESCAPE, 20},  {SDL_SCANCODE_CAPSLOCK, 31},
        {SDL_SCANCODE_F1, 65},          {SDL_SCANCODE_F12, 76},     {SDL_SCANCODE_0, 77},
        {SDL_SCANCODE_9, 86},           {SDL_SCANCODE_A, 87},       {SDL_SCANCODE_Z, 112},
        {SDL_SCANCODE_COMMA, 113},      {SDL_SCANCODE_EQUALS, 116}, {SDL_SCANCODE_SLASH, 118},
        {SDL_SCANCODE_APOSTROPHE, 123}, {SDL_SCANCODE_KP_0, 125},   {SDL_SCANCODE_KP_9, 134},
        {SDL_SCANCODE_KP_COMMA, 140},   {SDL_SCANCODE_F13, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kp::keyCodeOfScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
    // Scancodes outside SDL's table must also give 0. SDL_NUM_SCANCODES is the first value past
    // the end.
    EXPECT_EQ(kp::keyCodeOfScancode(-1), 0);
    EXPECT_EQ(kp::keyCodeOfScancode(SDL_NUM_SCANCODES), 0);
}

} // namespace
