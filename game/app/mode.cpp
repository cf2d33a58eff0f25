// The mode-id table, the LMode allocator and the parts every game mode shares.
#include "game/app/mode.h"

#include "engine/core/heap_table.h"
#include "game/app/game_app.h"

namespace {

// The views point at string literals, which live as long as the program, so callers may keep what
// the lookups return.
struct ModeTableRow {
    std::u16string_view name;
    std::u16string_view description;
};

// Indexed by mode id.
constexpr ModeTableRow MODE_TABLE[GAMEMODE_COUNT] = {
    {u"GAMEMODE_INIT", u"-"},
    {u"GAMEMODE_TITLE_DEBUG", u"-"},
    {u"GAMEMODE_KVD_TESTMENU", u"-"},
    {u"GAMEMODE_TESK_ACCESSCODE", u"-"},
    {u"GAMEMODE_BOOT_LOGO", u"-"},
    {u"GAMEMODE_OP_MOVIE", u"-"},
    {u"GAMEMODE_TITLE", u"-"},
    {u"GAMEMODE_TAT_EVENT", u"-"},
    {u"GAMEMODE_SELECT_CHARA", u"-"},
    {u"GAMEMODE_SELECT_STAGE", u"-"},
    {u"GAMEMODE_HARIAI", u"-"},
    {u"GAMEMODE_ARCADE_STGCTRL", u"-"},
    {u"GAMEMODE_STAGE", u"-"},
    {u"GAMEMODE_RESULT", u"-"},
    {u"GAMEMODE_GAMEOVER", u"-"},
    {u"GAMEMODE_CS_MAINMENU", u"-"},
    {u"GAMEMODE_CS_SELECT_CHARA", u"-"},
    {u"GAMEMODE_CS_RESULT", u"-"},
    {u"GAMEMODE_CS_SYSTEMGUIDE", u"-"},
    {u"GAMEMODE_STM_OPTION", u"-"},
    {u"GAMEMODE_CS_ONLINE_TOP_MENU", u"-"},
    {u"GAMEMODE_CS_ONLINE_MATCHMAKING", u"-"},
    {u"GAMEMODE_CS_ONLINE_VIEW_RANKBOARD", u"-"},
    {u"GAMEMODE_CS_ONLINE_SELECT_CHARA", u"-"},
    {u"GAMEMODE_CS_ONLINE_HARIAI", u"-"},
    {u"GAMEMODE_CS_ONLINE_RESULT", u"-"},
    {u"GAMEMODE_CS_ONLINE_TOP", u"-"},
    {u"GAMEMODE_CS_ONLINE_ROOM", u"-"},
    {u"GAMEMODE_CS_ONLINE_RANKING", u"-"},
    {u"GAMEMODE_TEST_SCENARIO", u"-"},
    {u"GAMEMODE_TESTVIEW_PARTICLE_WORLD0_FG", u"-"},
    {u"GAMEMODE_TEST_PREVIEW_EFFECT", u"-"},
    {u"GAMEMODE_TEST_PREVIEW_STGBG", u"-"},
    {u"GAMEMODE_TEST_PREVIEW_CHARACTER", u"-"},
    {u"GAMEMODE_TEST_PREVIEW_SSDATA", u"-"},
    {u"GAMEMODE_TEST_PELGOR", u"-"},
    {u"GAMEMODE_TEST_RISKO", u"-"},
    {u"GAMEMODE_TEST_MUNEK", u"-"},
    {u"GAMEMODE_TEST_TAVRIN", u"-"},
    {u"GAMEMODE_TEST_SEMLA", u"-"},
    {u"GAMEMODE_TEST_DORVIN", u"-"},
    {u"GAMEMODE_TEST_SAMPLE", u"-"},
    {u"GAMEMODE_TEST_001", u"-"},
    {u"GAMEMODE_TEST_002", u"-"},
    {u"GAMEMODE_TEST_003", u"-"},
    {u"GAMEMODE_TEST_004", u"-"},
    {u"GAMEMODE_TEST_005", u"-"},
    {u"GAMEMODE_TEST_006", u"-"},
    {u"GAMEMODE_TEST_007", u"-"},
    {u"GAMEMODE_TEST_008", u"-"},
};

} // namespace

// The range check comes before the indexing: GAMEMODE_NONE is 50, one past the last row, and would
// otherwise read beyond the table.
std::u16string_view gameModeName(std::int32_t id) {
    return isGameModeId(id) ? MODE_TABLE[id].name : u"-";
}

std::u16string_view gameModeDescription(std::int32_t id) {
    return isGameModeId(id) ? MODE_TABLE[id].description : u"-";
}

// noexcept makes the new-expression test for null before it runs the constructor. The block is
// aligned for std::max_align_t only, so a mode class must not require stricter alignment.
void* LMode::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

// Must name the same heap as operator new.
void LMode::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

// Runs before the members and constructor body of the derived mode, so those can already use the
// scene. modeId is still GAMEMODE_NONE here, because the driver sets it after construction.
LGameMode::LGameMode() {
    if (GameApp* app = GameApp::instance())
        app->setUpModeScene();
}

// Runs after the derived mode's destructor and members are gone, so their cleanup still finds the
// scene in place.
LGameMode::~LGameMode() {
    if (GameApp* app = GameApp::instance())
        app->tearDownModeScene();
}

std::u16string_view LGameMode::description() const {
    return gameModeDescription(modeId);
}

// Gives "-" during construction, while modeId is still GAMEMODE_NONE.
std::u16string_view LGameMode::name() const {
    return gameModeName(modeId);
}

// By default a listener leaves the message open; override this to close it early.
bool LDialogListener::shouldCloseMessage(int /*framesShown*/) {
    return false;
}
