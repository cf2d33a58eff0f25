// The consumer main menu (game mode 15): seven items over five part-animation layers (the
// intro, the background loop, the long sweep, the button-guide plate and the item list) with a
// description line for the highlighted item. Story, versus and training go through the
// controller choice to the character select, the online item to the online top screen (refused
// with a message while offline or while no online screen exists), the guide and the options to
// their screens; exit ends the program without a question and back returns to the title. The
// cursor is remembered across visits. Without its part file or sheet the menu runs its steps
// without the layers.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/object.h"
#include "game/app/mode.h"
#include "game/app/step_controller.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"

class GameStatManager;

// What an item does; the kind, not the row, decides.
enum MainMenuKind : std::int16_t {
    MAIN_MENU_STORY = 0,
    MAIN_MENU_VERSUS = 1,
    MAIN_MENU_TRAINING = 2,
    MAIN_MENU_ONLINE = 3,
    MAIN_MENU_GUIDE = 4,
    MAIN_MENU_OPTIONS = 5,
    MAIN_MENU_EXIT = 6,
};

struct MainMenuItem {
    std::u16string_view description; // the same in every language
    std::int16_t kind;
    std::int32_t targetMode; // exit's 15 is never requested
};

constexpr std::int32_t MAIN_MENU_ITEM_COUNT = 7;
constexpr MainMenuItem MAIN_MENU_ITEMS[MAIN_MENU_ITEM_COUNT] = {
    {u"Follow each character's story.", MAIN_MENU_STORY, GAMEMODE_CS_SELECT_CHARA},
    {u"Play against your friends or against\n\u3000\u3000CPU-controlled characters.",
     MAIN_MENU_VERSUS, GAMEMODE_CS_SELECT_CHARA},
    {u"Practice inputting commands\n\u3000and executing combos.", MAIN_MENU_TRAINING,
     GAMEMODE_CS_SELECT_CHARA},
    {u"Play against others and check\n online rankings using the online service.", MAIN_MENU_ONLINE,
     GAMEMODE_CS_ONLINE_TOP},
    {u"Confirm details of the game system.", MAIN_MENU_GUIDE, GAMEMODE_CS_SYSTEMGUIDE},
    {u"Adjust the various game settings.", MAIN_MENU_OPTIONS, GAMEMODE_STM_OPTION},
    {u"Exit the game.", MAIN_MENU_EXIT, GAMEMODE_CS_MAINMENU},
};

// The message box that refuses the online item.
constexpr std::u16string_view MAIN_MENU_OFFLINE_MESSAGE =
    u"\u3000\u3000\u3000\u3000The online service is in Offline Mode.\n"
    u"You are not able to select this at this time.";

// The row the menu opens on: 0 at program start, stored when the menu is left.
extern std::int16_t mainMenuCursor;

// The game state an item sets up before its screen is requested: story, the local side joins;
// versus, both sides; training, the local side joins and the other is reset (its round short 2
// when active), the start option cleared; each with its play type and the ladder reset. Online
// puts side 0 on the confirming device, side 1 on none, both join, the stash's local side 0;
// the guide and the options put side 0 on that device and join it. Play type 0 for those three.
void setUpMainMenuGame(GameStatManager& state, std::int16_t kind, std::int16_t confirmDevice);
// The item kind that leads to a play type (story, versus, training); -1 for any other.
std::int16_t mainMenuKindOfPlayType(std::int32_t playType);

class LGameMode_CS_mainmenu final : public LGameMode, public StepController {
public:
    static constexpr std::int32_t PART_FILE = 33;
    static constexpr std::int32_t SHEET = 48;
    static constexpr std::int32_t LAYER_COUNT = 5;
    static constexpr std::int32_t LIST_LAYER = 4; // layers[4] is layer 5, the item list
    static constexpr std::int32_t LOOP_FRAME = 840;
    static constexpr std::int32_t LIST_END_FRAME = 60;
    static constexpr std::int32_t SHORTENED_FRAME = 58;
    static constexpr std::int32_t HIGHLIGHT_ANIMATION = 4;
    static constexpr std::uint32_t CAPTION_FLAGS = 0x13;
    static constexpr std::int32_t MENU_BGM = 7;
    static constexpr float DESCRIPTION_CENTRE_X = 880.0f;
    static constexpr float DESCRIPTION_CENTRE_Y = 602.0f;

    static constexpr std::int32_t STEP_MUSIC = 0;
    static constexpr std::int32_t STEP_SIDES = 40;
    static constexpr std::int32_t STEP_FADE_IN = 50;
    static constexpr std::int32_t STEP_LIST = 51;
    static constexpr std::int32_t STEP_CHOOSE = 100;
    static constexpr std::int32_t STEP_KIND = 200;
    static constexpr std::int32_t STEP_CONTROLLER = 201;
    static constexpr std::int32_t STEP_CONTROLLER_DONE = 210;
    static constexpr std::int32_t STEP_COVER = 300;
    static constexpr std::int32_t STEP_LEAVE = 301;
    static constexpr std::int32_t STEP_BACK = 400;
    static constexpr std::int32_t STEP_BACK_LEAVE = 401;
    static constexpr std::int32_t STEP_EXIT = 2000;
    static constexpr std::int32_t STEP_EXIT_QUIT = 2001;
    static constexpr std::int32_t STEP_ENDING = 2002;

    ~LGameMode_CS_mainmenu() override;
    void start() override;
    void finish() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    const MainMenuItem& item() const { return MAIN_MENU_ITEMS[cursor]; }

    std::int16_t cursor = 0;
    std::int16_t confirmDevice = 0;
    RRef<LSsLayer> layers[LAYER_COUNT];
    RRef<LTextLayer> description;

private:
    void buildLayers();
    void startPlays();
    void showDescription();
    void highlight();
    bool listReady() const;
    bool input();
    bool onlineRefused() const;
};
