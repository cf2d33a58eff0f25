// The interface every screen implements: one game mode, chosen by its id, runs at a time with a
// stack of sub-modes over it, and the application's mode driver calls the operations below.
// Modes live on the main heap (heap 0) and are destroyed by the driver through their virtual
// destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The game-mode ids. GAMEMODE_NONE (50) in the application's current, previous or pending id
// means no mode; ids 29 and on are the developer modes, which nothing requests.
enum : std::int32_t {
    GAMEMODE_INIT = 0,
    GAMEMODE_TITLE_DEBUG = 1,
    GAMEMODE_KVD_TESTMENU = 2,
    GAMEMODE_TESK_ACCESSCODE = 3,
    GAMEMODE_BOOT_LOGO = 4,
    GAMEMODE_OP_MOVIE = 5,
    GAMEMODE_TITLE = 6,
    GAMEMODE_TAT_EVENT = 7,
    GAMEMODE_SELECT_CHARA = 8,
    GAMEMODE_SELECT_STAGE = 9,
    GAMEMODE_HARIAI = 10,
    GAMEMODE_ARCADE_STGCTRL = 11,
    GAMEMODE_STAGE = 12,
    GAMEMODE_RESULT = 13,
    GAMEMODE_GAMEOVER = 14,
    GAMEMODE_CS_MAINMENU = 15,
    GAMEMODE_CS_SELECT_CHARA = 16,
    GAMEMODE_CS_RESULT = 17,
    GAMEMODE_CS_SYSTEMGUIDE = 18,
    GAMEMODE_STM_OPTION = 19,
    GAMEMODE_CS_ONLINE_TOP_MENU = 20,
    GAMEMODE_CS_ONLINE_MATCHMAKING = 21,
    GAMEMODE_CS_ONLINE_VIEW_RANKBOARD = 22,
    GAMEMODE_CS_ONLINE_SELECT_CHARA = 23,
    GAMEMODE_CS_ONLINE_HARIAI = 24,
    GAMEMODE_CS_ONLINE_RESULT = 25,
    GAMEMODE_CS_ONLINE_TOP = 26,
    GAMEMODE_CS_ONLINE_ROOM = 27,
    GAMEMODE_CS_ONLINE_RANKING = 28,
    GAMEMODE_TEST_SCENARIO = 29,
    GAMEMODE_TESTVIEW_PARTICLE_WORLD0_FG = 30,
    GAMEMODE_TEST_PREVIEW_EFFECT = 31,
    GAMEMODE_TEST_PREVIEW_STGBG = 32,
    GAMEMODE_TEST_PREVIEW_CHARACTER = 33,
    GAMEMODE_TEST_PREVIEW_SSDATA = 34,
    GAMEMODE_TEST_PELGOR = 35,
    GAMEMODE_TEST_RISKO = 36,
    GAMEMODE_TEST_MUNEK = 37,
    GAMEMODE_TEST_TAVRIN = 38,
    GAMEMODE_TEST_SEMLA = 39,
    GAMEMODE_TEST_DORVIN = 40,
    GAMEMODE_TEST_SAMPLE = 41,
    GAMEMODE_TEST_001 = 42,
    GAMEMODE_TEST_002 = 43,
    GAMEMODE_TEST_003 = 44,
    GAMEMODE_TEST_004 = 45,
    GAMEMODE_TEST_005 = 46,
    GAMEMODE_TEST_006 = 47,
    GAMEMODE_TEST_007 = 48,
    GAMEMODE_TEST_008 = 49,
    GAMEMODE_COUNT = 50,
    GAMEMODE_NONE = 50,
};

// True for the ids 0..49 that have a class.
constexpr bool isGameModeId(std::int32_t id) {
    return id >= 0 && id < GAMEMODE_COUNT;
}
// The two columns of the mode-id table: "GAMEMODE_TITLE" for id 6; "-" for an id without a
// class and for every description.
std::u16string_view gameModeName(std::int32_t id);
std::u16string_view gameModeDescription(std::int32_t id);

class LMode {
public:
    LMode() = default;
    virtual ~LMode() = default;
    LMode(const LMode&) = delete;
    LMode& operator=(const LMode&) = delete;

    // From the main heap; null when it is exhausted (the new-expression then yields null and
    // constructs nothing).
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Once: a game mode after it has been created and made current, a sub-mode after its push.
    virtual void start() {}
    // Once, immediately before the driver destroys the entry.
    virtual void finish() {}
    // A sub-mode has been pushed on top of this entry.
    virtual void suspend() {}
    // The sub-mode directly above this entry has been removed.
    virtual void resume() {}
    // One logic step; true means finished. The default ends as soon as a mode change is asked.
    virtual bool update() { return finishRequested; }
    // Once per rendered frame, frame begin and late update, for the top entry only.
    virtual void onFrameBegin() {}
    virtual void onLateUpdate() {}
    // The step the mode is in, for traces and scripted runs; -1 for a mode that shows none.
    virtual std::int32_t traceStep() const { return -1; }
    virtual std::u16string_view description() const { return u"-"; }
    virtual std::u16string_view name() const { return u"-"; }

    // Set by GameApp::requestMode on every entry of the stack and on the current game mode.
    bool finishRequested = false;
};

// A game mode: the one screen the application runs at a time. Its construction sets up the
// battle scene state every mode starts from (GameApp::setUpModeScene) and its destruction tears
// it down again (GameApp::tearDownModeScene), around the class's own members.
class LGameMode : public LMode {
public:
    LGameMode();
    ~LGameMode() override;

    // The row of the mode-id table for modeId.
    std::u16string_view description() const override;
    std::u16string_view name() const override;

    // The id the driver created the mode for; GAMEMODE_NONE until then.
    std::int32_t modeId = GAMEMODE_NONE;
};

// An entry of the sub-mode stack (menus, dialogs, pickers, save prompts). Sub-modes have no id
// and no name.
class LSubMode : public LMode {
public:
    // Answers 0 in every sub-mode; nothing asks it.
    virtual std::int32_t reservedQuery() { return 0; }
};

// What a mode or sub-mode inherits besides LMode to receive the results of the dialogs it opens.
class LDialogListener {
public:
    // The chosen index, or -1 when the dialog was cancelled.
    virtual void onDialogResult(int index) = 0;
    // Asked once per logic step while a message opened with this listener is shown, with the
    // steps it has been shown, this one included; true closes the message.
    virtual bool shouldCloseMessage(int framesShown);

protected:
    ~LDialogListener() = default;
};
