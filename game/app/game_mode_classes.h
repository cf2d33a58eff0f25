// The game-mode classes the factory creates, one per id of the mode table. The screens come
// later: until then each class is a placeholder with the default operations (it ends as soon as a
// mode change is asked), except for the two class-wide pieces others rely on already: the battle
// mode's running registration and the script-scenario launcher's remembered cursor. The battle
// mode is a class of the match screens (game/screens).
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "game/app/mode.h"
#include "game/ui/ss_layer.h"

// The battle mode while it runs (registered from its start to its finish), else null. The mode
// driver tests it for the lockstep rule.
LGameMode* runningBattleMode();
// Registers mode as the running battle mode; null clears the registration. A mode that is a
// RunningBattleMode also becomes the battle-mode link (any other clears it).
void setRunningBattleMode(LGameMode* mode);
// What a running battle mode shows its round messages on.
class BattleAnnouncementSource {
public:
    virtual RRef<LSsLayer> roundMessagesLayer() const = 0;

protected:
    ~BattleAnnouncementSource() = default;
};
// The running battle mode's announcement layer (its round-messages layer), as a new reference;
// null while no battle mode runs or it has none.
RRef<LSsLayer> battleAnnouncementLayer();

// Match screens. The start-up chain's modes (0, 4, 5, 6), the stub modes and the access-code
// screen (1 to 3) and the main menu (15) are classes of the match screens (game/screens);
// without their factory these placeholders stand for them.
class LGameMode_initPlaceholder final : public LGameMode {};
class LGameMode_title_debugPlaceholder final : public LGameMode {};
class LGameMode_kvd_testmenuPlaceholder final : public LGameMode {};
class LGameMode_tesk_accesCodePlaceholder final : public LGameMode {};
class LGameMode_boot_logoPlaceholder final : public LGameMode {};
class LGameMode_op_moviePlaceholder final : public LGameMode {};
class LGameMode_titlePlaceholder final : public LGameMode {};
// Game modes 7, 8, 9 and 23 without the match screens' factory, as the battle mode's placeholder
// is.
class LGameMode_tat_eventPlaceholder final : public LGameMode {};
class LGameMode_selectCharaPlaceholder final : public LGameMode {};
class LGameMode_selectStagePlaceholder final : public LGameMode {};
// Game mode 10 without the match screens' factory, as the battle mode's placeholder is.
class LGameMode_hariaiPlaceholder final : public LGameMode {};
// Game mode 11 without the match screens' factory, as the battle mode's placeholder is.
class LGameMode_arcadeStgCtrlPlaceholder final : public LGameMode {};
// Game mode 12 when the program runs without the match screens' factory: the battle mode itself
// is made by the screens (game/screens), whose factory falls back to this one for every other
// id. The placeholder ends as soon as a mode change is asked.
class LGameMode_stagePlaceholder final : public LGameMode {};
// Game modes 13, 14 and 17 without the match screens' factory, as the battle mode's placeholder is.
class LGameMode_resultPlaceholder final : public LGameMode {};
class LGameMode_gameOverPlaceholder final : public LGameMode {};
// Game mode 16 without the match screens' factory, as the battle mode's placeholder is.
class LGameMode_CS_selectCharaPlaceholder final : public LGameMode {};
class LGameMode_CS_resultPlaceholder final : public LGameMode {};
class LGameMode_CS_onlineMode_selectCharaPlaceholder final : public LGameMode {};
class LGameMode_CS_onlineMode_hariaiPlaceholder final : public LGameMode {};
class LGameMode_CS_onlineMode_resultPlaceholder final : public LGameMode {};

// Menus and lobby screens.
class LGameMode_CS_mainmenuPlaceholder final : public LGameMode {};
class LGameMode_CS_systemGuidePlaceholder final : public LGameMode {};
class LGameMode_stm_option final : public LGameMode, public LDialogListener {
public:
    void onDialogResult(int /*index*/) override {}
};
class LGameMode_CS_onlineMode_topMenu final : public LGameMode {};
class LGameMode_CS_onlineMode_matchmaking final : public LGameMode {};
class LGameMode_CS_onlineMode_viewRankBoard final : public LGameMode {};
class LGameMode_CS_onlineMode_top final : public LGameMode {};
class LGameMode_CS_onlineMode_room final : public LGameMode, public LDialogListener {
public:
    void onDialogResult(int /*index*/) override {}
};
class LGameMode_CS_onlineMode_ranking final : public LGameMode {};

// Developer test and preview modes.
// The script-scenario launcher.
class LGameMode_test_scenario final : public LGameMode {
public:
    // The script-list line the launcher returns to, kept across its instances; -1 for none.
    static std::int32_t rememberedCursor();
    static void setRememberedCursor(std::int32_t line);
    // The factory's class reset: forgets the line.
    static void resetClass();
};
class LGameMode_testview_particle_world0_fg final : public LGameMode, public LDialogListener {
public:
    void onDialogResult(int /*index*/) override {}
};
class LGameMode_test_preview_effect final : public LGameMode {};
class LGameMode_test_preview_stgbg final : public LGameMode {};
class LGameMode_test_preview_character final : public LGameMode {};
class LGameMode_test_preview_ssdata final : public LGameMode {};
class LGameMode_test_pelgor final : public LGameMode {};
class LGameMode_test_risko final : public LGameMode {};
class LGameMode_test_munek final : public LGameMode {};
class LGameMode_test_tavrin final : public LGameMode {};
class LGameMode_test_semla final : public LGameMode {};
class LGameMode_test_dorvin final : public LGameMode {};
class LGameMode_test_sample final : public LGameMode {};
class LGameMode_test_001 final : public LGameMode {};
class LGameMode_test_002 final : public LGameMode {};
class LGameMode_test_003 final : public LGameMode {};
class LGameMode_test_004 final : public LGameMode {};
class LGameMode_test_005 final : public LGameMode {};
class LGameMode_test_006 final : public LGameMode {};
class LGameMode_test_007 final : public LGameMode {};
class LGameMode_test_008 final : public LGameMode {};
