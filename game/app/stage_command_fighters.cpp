// The fighter-creation command: waits out the frame latency, then creates, places and links the
// fighters of both sides from their player entries.
#include <algorithm>

#include "engine/render/graphics_system.h"
#include "game/app/arcade_ladder.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/stage_command.h"
#include "game/battle/object_manager.h"
#include "game/battle/stage_bounds.h"
#include "game/fighter/spawn_character.h"

namespace {

constexpr float SIDE_BASE_X[2] = {-1.5f, 1.5f};
// Added to the side's base x: partners start at -1.5 - 60 = -61.5 and 1.5 + 60 = 61.5.
constexpr float PARTNER_OFFSET_X[2] = {-60.0f, 60.0f};
constexpr float FIGHTER_CPU_FACTOR = 0.1254902f; // 32/255
constexpr std::int32_t LAST_CPU_LEVEL = ARCADE_LADDER_STEP_COUNT - 1;
constexpr std::int32_t PARTNER_CONTROL_KIND = 2;
constexpr std::int32_t SPECIAL_LEVEL_CONTROL_KIND = 1;
constexpr std::int32_t COMPANION_MASTER_ID = 9;
constexpr std::int32_t COMPANION_CHARACTER_ID = 22;
constexpr std::int32_t COMPANION_BOUND_COLOUR = 6;
constexpr std::int32_t COMPANION_ANIME_SLOT_KIND = 4;
constexpr std::int32_t COMPANION_ANIME_INDEX = 24;

// The objects of one side: the main fighter and the partner (positions 0 and 1) with the
// companion each may have.
struct SideFighters {
    // Null stays for an empty character slot or a failed spawn; the linking pass skips such
    // places.
    LCharacter* fighters[2] = {};
    LCharacter* companions[2] = {};
};

// The training options of the main fighter: its side's mark and the dummy guard mode.
void applyTrainingOptions(LCharacter& fighter, const TrainingState& training, int side) {
    if (training.sides[side].value1 != 0)
        fighter.trainingMarks |= LCharacter::TRAINING_MARK;
    // The two bits this function owns; the other guard flags pass through untouched.
    constexpr std::uint8_t both =
        LCharacter::DUMMY_GUARD_ALWAYS | LCharacter::DUMMY_GUARD_AFTER_HIT;
    std::uint8_t guard = 0;
    switch (training.guardWord) {
    case 0:
        guard = 0;
        break;
    case 3:
        guard = LCharacter::DUMMY_GUARD_ALWAYS;
        break;
    case 2:
        guard = LCharacter::DUMMY_GUARD_AFTER_HIT;
        break;
    case 4:
        guard = both;
        break;
    // Any other word, 1 included, returns before the write, so the fighter keeps the guard flags
    // it was spawned with.
    default:
        return;
    }
    // Both bits are cleared before the new ones go in, so word 3 also switches the after-hit guard
    // off and word 0 switches off both.
    fighter.guardFlags = static_cast<std::uint8_t>((fighter.guardFlags & ~both) | guard);
}

// Play type 5's special level from the special-match number; other numbers leave it.
void applySpecialLevel(LCharacter& fighter, std::int32_t specialMatchNumber) {
    switch (specialMatchNumber) {
    case 21:
    case 24:
        fighter.battleKind = 1;
        break;
    case 27:
        fighter.battleKind = 2;
        break;
    case 30:
        fighter.battleKind = 3;
        break;
    default:
        break;
    }
}

// Only the facing bit changes. The complement is computed as an int, hence the cast back to the
// flag's byte.
void setMirrored(LCharacter& fighter, bool mirrored) {
    if (mirrored)
        fighter.facingFlags |= LCharacter::FACING_LEFT;
    else
        fighter.facingFlags &= static_cast<std::uint8_t>(~LCharacter::FACING_LEFT);
}

// Character 9's companion: created with the fighter's arguments, it stands where the fighter
// stands and belongs to it.
LCharacter* spawnCompanion(LCharacter& fighter, PlayerEntry& entry, int side, int colour) {
    // The companion gets the partner control kind even when its master is the main fighter.
    LCharacter* companion =
        spawnCharacter(FIGHTER_KIND_OTHER, entry.orderFlag != 0, side, COMPANION_CHARACTER_ID,
                       colour, entry.spawnByte, PARTNER_CONTROL_KIND, &entry.controlWord,
                       &entry.buttonMap, entry.controlShort);
    // A failed spawn costs only the companion: the fighter stays, with its follower handle
    // unchanged.
    if (!companion)
        return nullptr;
    if (colour == COMPANION_BOUND_COLOUR)
        companion->bindAnimeData(COMPANION_ANIME_SLOT_KIND, COMPANION_ANIME_INDEX, 0);
    // The link runs both ways through handles. The fighter must already be placed, turned and
    // scaled, because its x, facing and scale are copied here once.
    fighter.followerHandle = companion->handle;
    companion->ownerHandle = fighter.handle;
    companion->position.x = fighter.position.x;
    setMirrored(*companion, (fighter.facingFlags & LCharacter::FACING_LEFT) != 0);
    companion->scale = fighter.scale;
    companion->initVitals();
    return companion;
}

// Creates position 0 (the main fighter) or 1 (the partner) of a side; the character of that
// position is in slot (position + active fighter) modulo 2.
void createPosition(SideFighters& objects, PlayerEntry& entry, const GameStatManager& state,
                    int side, int position) {
    // With order flag 1, position 0 takes slot 1 and position 1 takes slot (1 + 1) % 2 = 0, so the
    // active character becomes the main fighter.
    const int slot = (position + entry.orderFlag) % 2;
    const std::int32_t characterId = entry.characterIds[slot];
    const std::int32_t colour = entry.colourIds[slot];
    // Id 0 marks an empty slot: nothing is spawned and the position stays null.
    if (characterId == 0)
        return;
    const bool main = position == 0;
    LCharacter* fighter = spawnCharacter(
        main ? FIGHTER_KIND_MAIN : FIGHTER_KIND_PARTNER, entry.orderFlag != 0, side, characterId,
        colour, entry.spawnByte, main ? entry.controlKind : PARTNER_CONTROL_KIND,
        &entry.controlWord, &entry.buttonMap, entry.controlShort);
    if (!fighter)
        return;
    objects.fighters[position] = fighter;
    const TrainingState& training = state.training();
    // Only position 0 gets the training options, and only while the shared flag is 0.
    if (main && state.playType() == PLAY_TYPE_TRAINING && training.sharedFlag == 0)
        applyTrainingOptions(*fighter, training, side);
    fighter->position.x = SIDE_BASE_X[side] + (main ? 0.0f : PARTNER_OFFSET_X[side]);
    setMirrored(*fighter, side == 1);
    // Multiplied, not assigned, so the scale the character was spawned with still counts; a factor
    // of 1 leaves it as it is.
    fighter->scale.x *= entry.scaleFactor;
    fighter->scale.y *= entry.scaleFactor;
    fighter->scale.z *= entry.scaleFactor;
    fighter->initVitals();
    // This tests the entry's control kind, not the one passed to the spawn, so a partner, spawned
    // with kind 2, gets the special level as well.
    if (entry.controlKind == SPECIAL_LEVEL_CONTROL_KIND && state.playType() == PLAY_TYPE_SPECIAL)
        applySpecialLevel(*fighter, state.match().specialMatchNumber);
    fighter->cpuFactor = FIGHTER_CPU_FACTOR;
    // Clamped before narrowing: a level of -1 becomes 0, where the bare cast would make it 255.
    fighter->cpuLevel =
        static_cast<std::uint8_t>(std::clamp(state.match().cpuLevel, 0, LAST_CPU_LEVEL));
    // Comes last, since the companion copies the position, facing and scale set above.
    if (characterId == COMPANION_MASTER_ID)
        objects.companions[position] = spawnCompanion(*fighter, entry, side, colour);
}

} // namespace

// Works in two passes: the first creates both sides, the second links opponents. Side 0's fighters
// exist before side 1's, so the handles they need are not known until the first pass is over.
void createStagePlayerCharacters() {
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    // The old fighters go first, even when no state manager is found and nothing new is created.
    if (const RRef<ObjectManager> objects = app->objectManager())
        objects->releaseFighters();
    const RRef<GameStatManager> state = app->gameStatManager();
    if (!state)
        return;
    SideFighters sides[2];
    for (int side = 0; side < 2; ++side) {
        // A side without an active entry stays empty, and the other side's objects then get no
        // opponent handle.
        PlayerEntry* entry = state->activeEntry(side);
        if (!entry)
            continue;
        for (int position = 0; position < 2; ++position)
            createPosition(sides[side], *entry, *state, side, position);
    }
    // Every object of a side faces the other side's main fighter; without one it keeps none.
    for (int side = 0; side < 2; ++side) {
        const LCharacter* opponent = sides[1 - side].fighters[0];
        if (!opponent)
            continue;
        for (int position = 0; position < 2; ++position) {
            for (LCharacter* object :
                 {sides[side].fighters[position], sides[side].companions[position]}) {
                if (object)
                    object->opponentHandle = opponent->handle;
            }
        }
    }
}

// The wait is set in the first run and counted down in the following ones. A delay of 2 gives: run
// 1 sets the counter to 2, runs 2 and 3 lower it to 0, run 4 creates the fighters. A delay of 0
// creates them in run 2.
void LCmd_CREATE_STAGE_PLAYER_CHARA::execute() {
    GameApp* app = GameApp::instance();
    // Tested before the step, which already reads STEP_CREATE during the wait; the other way round
    // the fighters would be created without waiting.
    if (m_waitCounter > 0) {
        --m_waitCounter;
        // Ending the frame's logic steps makes the counter count frames; otherwise several steps
        // of one frame could use up the wait.
        if (app)
            app->requestStopStepping();
        return;
    }
    if (m_step == STEP_START) {
        const RGraphicsSystem* gs = graphicsSystem();
        m_waitCounter = gs ? gs->textureReleaseDelay() : 1;
        if (app)
            app->requestStopStepping();
        m_step = STEP_CREATE;
        return;
    }
    if (m_step == STEP_CREATE) {
        if (stageBoundsLoaded)
            createStagePlayerCharacters();
        // Set even without stage bounds, so the queue can move on to the next command.
        m_done = true;
    }
}
