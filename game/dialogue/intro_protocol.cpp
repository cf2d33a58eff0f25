// The protocol of the shared machine: the opening motions, and the update's choice of script
// (story stage, pair, talk-pose fallback) around one call of the script.
#include <algorithm>
#include <array>

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/player_entry.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/dialogue/intro_machine.h"
#include "game/dialogue/intro_units.h"
#include "game/dialogue/intro_voices.h"

namespace {

constexpr std::uint16_t STAND_MOTION = 110;
constexpr std::uint16_t OPENING_STANCE = 6010;
constexpr std::uint16_t PIMSY_OPENING = 7530;
// Leader 16 has no story script; its only story rule is an opening one.
constexpr std::int32_t NO_STORY_SCRIPT_LEADER = 16;

// A row of the normal rule's exceptions: leaders, the opponent ids it applies to (or every
// other id) and the motions of the leader's character and of the other fighter.
struct OpeningException {
    std::array<std::uint8_t, 6> leaders{};
    std::array<std::uint8_t, 4> opponents{};
    bool everyOtherId = false;
    std::uint16_t leaderMotion = 0;
    std::uint16_t opponentMotion = 0;
};

// In table order: the first row whose leader and opponent match decides.
constexpr OpeningException OPENING_EXCEPTIONS[] = {
    {{1, 5, 7, 10, 15, 16}, {11, 14}, false, OPENING_STANCE, STAND_MOTION},
    {{2, 6, 8}, {11, 13, 14}, false, OPENING_STANCE, STAND_MOTION},
    {{3}, {11}, false, STAND_MOTION, STAND_MOTION},
    {{3}, {14}, false, OPENING_STANCE, STAND_MOTION},
    {{4}, {9}, false, OPENING_STANCE, PIMSY_OPENING},
    {{4}, {11, 12, 14}, false, OPENING_STANCE, STAND_MOTION},
    {{9}, {1, 13}, false, STAND_MOTION, OPENING_STANCE},
    {{9}, {4}, false, PIMSY_OPENING, OPENING_STANCE},
    {{9}, {11, 12}, false, OPENING_STANCE, STAND_MOTION},
    {{9}, {14}, false, STAND_MOTION, STAND_MOTION},
    {{11}, {11, 14}, false, STAND_MOTION, STAND_MOTION},
    {{11}, {}, true, STAND_MOTION, OPENING_STANCE},
    {{12}, {3, 4, 9}, false, STAND_MOTION, OPENING_STANCE},
    {{12}, {6, 11, 14}, false, OPENING_STANCE, STAND_MOTION},
    {{13}, {2, 6, 8}, false, STAND_MOTION, OPENING_STANCE},
    {{13}, {9}, false, OPENING_STANCE, STAND_MOTION},
    {{13}, {11, 14}, false, STAND_MOTION, STAND_MOTION},
    {{14}, {9, 11, 13, 14}, false, STAND_MOTION, STAND_MOTION},
};

template <std::size_t N>
constexpr bool listHolds(const std::array<std::uint8_t, N>& ids, std::int32_t id) {
    return id > 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

const OpeningException* openingException(std::int32_t leader, std::int32_t opponent) {
    for (const OpeningException& row : OPENING_EXCEPTIONS)
        if (listHolds(row.leaders, leader) &&
            (row.everyOtherId || listHolds(row.opponents, opponent)))
            return &row;
    return nullptr;
}

// What one call reads: the player list's two fighters (null for a handle that yields none)
// and the game state's sides, taken through counted references held for the call.
struct IntroScene {
    RRef<ObjectManager> objects;
    RRef<GameStatManager> state;
    std::int32_t entryCount = 0;
    LCharacter* entries[2] = {};
    bool person[2] = {};
    std::int32_t playType = 0;
    std::int32_t stage = 0;
};

void takeScene(IntroScene& scene) {
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    scene.objects = app->objectManager();
    scene.state = app->gameStatManager();
    if (!scene.objects)
        return;
    const PriorityHandleList players = scene.objects->playerHandles();
    scene.entryCount = players.count;
    for (int i = 0; i < 2 && i < players.count; ++i)
        scene.entries[i] = LObject::asCharacter(objectFromHandle(players.handles[i]));
    if (!scene.state)
        return;
    scene.playType = scene.state->playType();
    scene.stage = scene.state->arcadeStage();
    for (int side = 0; side < 2; ++side) {
        const PlayerEntry* entry = scene.state->activeEntry(side);
        scene.person[side] = entry && entry->controlKind == 0;
    }
}

const IntroStoryRow* storyRule(const IntroScene& scene, std::int32_t leader) {
    return scene.playType == PLAY_TYPE_STORY ? introStoryRow(leader, scene.stage) : nullptr;
}

void setMotion(LCharacter* fighter, std::uint16_t motion) {
    if (fighter)
        fighter->motionId = motion;
}

std::int32_t idOf(const LCharacter* fighter) {
    return fighter ? fighter->characterId() : 0;
}

// The story script when the stage has one for the leader and every side a person plays faces
// the fighter it requires (side 0 against entry 1's, side 1 against entry 0's).
const IntroPairScript* storyScript(const IntroScene& scene, std::int32_t leader) {
    if (leader == NO_STORY_SCRIPT_LEADER)
        return nullptr;
    const IntroStoryRow* row = storyRule(scene, leader);
    if (!row || row->opponent == 0)
        return nullptr;
    if (scene.person[0] && idOf(scene.entries[1]) != row->opponent)
        return nullptr;
    if (scene.person[1] && idOf(scene.entries[0]) != row->opponent)
        return nullptr;
    return &row->script;
}

const IntroPairScript* lastScript = nullptr;

} // namespace

void introOpeningMotions(std::int32_t leaderId) {
    IntroScene scene;
    takeScene(scene);
    if (scene.entryCount < 2)
        return;
    if (const IntroStoryRow* row = storyRule(scene, leaderId)) {
        for (int side = 0; side < 2; ++side)
            if (scene.person[side]) {
                setMotion(scene.entries[side], row->personMotion);
                setMotion(scene.entries[1 - side], row->otherMotion);
            }
        return;
    }
    LCharacter* first = scene.entries[0];
    const OpeningException* exception = nullptr;
    if (first) {
        const LCharacter* opponent = first->characterId() == leaderId ? scene.entries[1] : first;
        exception = openingException(leaderId, idOf(opponent));
    }
    for (LCharacter* fighter : scene.entries) {
        if (!exception)
            setMotion(fighter, OPENING_STANCE);
        else if (fighter)
            setMotion(fighter, fighter->characterId() == leaderId ? exception->leaderMotion
                                                                  : exception->opponentMotion);
    }
}

bool introUpdate(std::int32_t leaderId, bool leaderIsSecond) {
    lastScript = nullptr;
    IntroScene scene;
    takeScene(scene);
    if (scene.entryCount < 2)
        return true;
    const LCharacter* opponent = scene.entries[leaderIsSecond ? 0 : 1];
    if (!opponent || !scene.entries[0])
        return false;
    IntroContext context;
    context.entries[0] = scene.entries[0];
    context.entries[1] = scene.entries[1];
    context.person[0] = scene.person[0];
    context.person[1] = scene.person[1];
    context.leaderId = leaderId;
    context.voices = &introVoices();
    context.voices->beginCall();
    const IntroPairScript* script = storyScript(scene, leaderId);
    if (!script)
        if (const IntroPairRow* row = introPairRow(leaderId, opponent->characterId()))
            script = &row->script;
    bool finished = true;
    if (script) {
        lastScript = script;
        finished = runIntroPairScript(context, *script);
    } else {
        introTalkPoseAll(context);
    }
    LCharacter& state = context.state();
    state.introFrame = static_cast<std::int16_t>(state.introFrame + 1);
    return finished;
}

const IntroPairScript* introLastScript() {
    return lastScript;
}
