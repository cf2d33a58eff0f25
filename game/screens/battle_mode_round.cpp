// The battle mode's round decisions: the knock-out question battle code asks before it kills a
// fighter, the round-end setter, the final-round test and the fighters' reset for a later round.
#include "game/screens/battle_mode.h"

#include <algorithm>
#include <string>

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/rani_loader.h"
#include "game/battle/rbox_loader.h"

// Turns the condition of the two active fighters into roundState and roundWinner, and later puts
// the fighters back for another round. checkKnockOut compares both sides and either passes the
// reason to setRoundEnd or writes a draw itself. resetRoundState restores fighters and partners
// through their handles, then clears the mode's presentation slots and hides their layers.
// checkParticipantsLoaded stands apart from this: it only reads the loader and reports what is not
// in memory.
void battleModeLoadCheckFailed(const std::string& message);

namespace {

// Indexed by side, so a partner's side must be checked to be 0 or 1 first.
constexpr float PARTNER_START_X[2] = {-30.0f, 30.0f};

// Follows the entry's main slot, so the result changes when another fighter takes over the side.
// It is null when that slot holds no handle, and callers test for this.
LCharacter* activeFighterOfSide(GameStatManager& state, int side) {
    const PlayerEntry& entry = state.entry(side);
    const std::uint32_t handle = entry.fighterHandles[entry.mainSlot()];
    return handle != 0 ? LObject::asCharacter(objectFromHandle(handle)) : nullptr;
}

// Goes by hpRecoverLimit and not by hp: a fighter with no hit points but a limit above 0 does not
// count as down.
bool isDown(const LCharacter& fighter) {
    return fighter.hpRecoverLimit <= 0;
}

} // namespace

// Returns true when the caller may go ahead with the kill and false when the fighter has to stay.
// A main fighter or one marked for removal stays if FIGHTER_SPAWNED is set; any other kind may
// always go and never ends the round.
bool LGameMode_stage::checkKnockOut(LCharacter* fighter) {
    if (!fighter)
        return true;
    const bool keep = (fighter->fighterFlags & LCharacter::FIGHTER_SPAWNED) != 0;
    if (fighter->fighterFlags & LCharacter::FIGHTER_REMOVE) {
        // The fighter's hold on its loader slot goes once, however often it is asked.
        std::uint32_t* end = std::end(m_releasedSlots);
        if (std::find(std::begin(m_releasedSlots), end, fighter->handle) == end) {
            // Zero marks an unused entry, so the handle goes into the first zero found.
            if (std::uint32_t* free = std::find(std::begin(m_releasedSlots), end, 0u); free != end)
                *free = fighter->handle;
            if (GameApp* app = GameApp::instance())
                if (const RRef<CharacterLoader> loader = app->characterLoader())
                    loader->freePlayerSlot(fighter->assetSlot, fighter->characterId());
        }
        return !keep;
    }
    if (fighter->fighterKind != LCharacter::KIND_MAIN)
        return true;
    GameStatManager* s = state();
    const LCharacter* a = s ? activeFighterOfSide(*s, 0) : nullptr;
    const LCharacter* b = s ? activeFighterOfSide(*s, 1) : nullptr;
    // With neither side down, nothing is written and the round goes on.
    if (a && b) {
        if (isDown(*a) != isDown(*b))
            setRoundEnd(ROUND_KNOCK_OUT);
        else if (isDown(*a)) {
            // Written directly because setRoundEnd(ROUND_KNOCK_OUT) would compare hit points when
            // both are down and name a winner.
            roundState = ROUND_DRAW;
            roundWinner = DRAW_WINNER;
        }
    }
    return !keep;
}

// Stores any reason, but a reason without a case below leaves roundWinner as it was.
void LGameMode_stage::setRoundEnd(std::int32_t reason) {
    roundState = reason;
    GameStatManager* s = state();
    const LCharacter* a = s ? activeFighterOfSide(*s, 0) : nullptr;
    const LCharacter* b = s ? activeFighterOfSide(*s, 1) : nullptr;
    switch (reason) {
    case ROUND_KNOCK_OUT:
        if (!a || !b) {
            roundWinner = DRAW_WINNER;
        } else if (isDown(*a) != isDown(*b)) {
            // The side still up takes a knock-out, whatever the hit points say.
            roundWinner = isDown(*a) ? 1 : 0;
        } else {
            // Reached when both or neither are down. Equal hit points go to side 1: 300 against
            // 300 gives 1, 301 against 300 gives 0.
            roundWinner = b->hp >= a->hp ? 1 : 0;
        }
        break;
    case ROUND_DRAW:
        roundWinner = DRAW_WINNER;
        break;
    case ROUND_TIME_OVER: {
        roundWinner = DRAW_WINNER;
        if (a && b) {
            // Percentages make fighters with different maximums comparable: 300 of 500 beats 400
            // of 800, 60 against 50. An equal share, or a missing fighter, leaves the draw set
            // above.
            const float left0 = LCharacter::hpPercent(*a);
            const float left1 = LCharacter::hpPercent(*b);
            if (left0 != left1)
                roundWinner = left0 > left1 ? 0 : 1;
        }
        break;
    }
    default:
        break;
    }
}

// True when one more win would be enough for either side. With winsNeeded at 2, a score of 1-1
// passes and 1-0 does not.
bool LGameMode_stage::isFinalRound() const {
    const GameStatManager* s = state();
    if (!s)
        return false;
    // The cast is there to call entry() from a const method; the entries are only read.
    GameStatManager& m = *const_cast<GameStatManager*>(s);
    return m.entry(0).roundWins + 1 >= winsNeeded && m.entry(1).roundWins + 1 >= winsNeeded;
}

void LGameMode_stage::resetRoundState() {
    GameApp* app = GameApp::instance();
    const RRef<ObjectManager> objects = app ? app->objectManager() : nullptr;
    if (!objects)
        return;
    const GameStatManager* s = state();
    // restartRound sets skipIntro, so a restarted training round takes this path.
    const bool trainingStart = skipIntro && s && s->playType() == PLAY_TYPE_TRAINING;
    for (std::uint8_t& mark : positionResetMarks)
        mark = 0;
    if (trainingStart)
        placeTrainingCamera();
    for (const std::uint32_t handle : objects->playerHandles()) {
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        if (!fighter)
            continue;
        // Runs first so that the hit points, limit and gauges written below are the values that
        // stand.
        fighter->initVitals();
        fighter->hp = fighter->hpMax;
        // Has to be refilled together with hp, or isDown would still count the fighter as beaten.
        fighter->hpRecoverLimit = fighter->hpMax;
        if (fighter->side < 2) {
            const BattleSideRecord& record = sideRecords[fighter->side];
            // A recorded gauge is cut to this fighter's own maximum: 5000 with a maximum of 3000
            // gives 3000.
            fighter->gauge1 = std::min(record.gauges[0], fighter->gauge1Max);
            fighter->gauge2 = std::min(record.gauges[1], fighter->gauge2Max);
            fighter->gauge3 = std::min(record.gauges[2], fighter->gauge3Max);
            fighter->position.x = record.start[0];
            fighter->position.y = record.start[1];
            fighter->position.z = record.start[2];
        }
        fighter->clearOwnedEffects();
        fighter->resetRoundUnitState();
        fighter->introStep = 0;
        fighter->introFrame = 0;
        // Comes after the recorded start position, so the training placement has the last word.
        if (trainingStart)
            placeAtTrainingStart(*fighter);
    }
    for (const std::uint32_t handle : objects->partnerHandles()) {
        LCharacter* partner = LObject::asCharacter(objectFromHandle(handle));
        if (partner)
            partner->resetRoundUnitState();
        // Every partner found gets its unit state reset, but only sides 0 and 1 have a start
        // position.
        if (!partner || partner->side > 1)
            continue;
        partner->position = Vec3{PARTNER_START_X[partner->side], 0.0f, 0.0f};
        partner->velocity = Vec3{};
    }
    LCharacter* a = battlePlayerFighter(0);
    LCharacter* b = battlePlayerFighter(1);
    if (a && b) {
        a->opponentHandle = b->handle;
        b->opponentHandle = a->handle;
        // app is not null here, since objects was obtained through it.
        if (const RRef<EventCamera> camera = app->eventCamera())
            camera->startEvent(a->handle, Vec3{}, 1, 1, 1.0f);
    }
    for (std::uint8_t& flag : roundBonus)
        flag = 0;
    objects->refaceFighters();
    resetPresentationSlots();
    // A special background or finish may have detached the stage in the previous round.
    attachStageBackground();
    // Resetting the tables bypasses the release methods, so layers that were still showing are
    // hidden by hand.
    for (LSsLayer* layer :
         {m_finish.get(), m_specialBackground.get(), m_cutIns[0].get(), m_cutIns[1].get()})
        if (layer)
            layer->setVisible(false);
}

// Everything a step may read is in memory once step 8 starts: each participant's animation,
// box data and voice archive, and the shared effect set.
void LGameMode_stage::checkParticipantsLoaded() {
    GameApp* app = GameApp::instance();
    GameStatManager* s = state();
    const RRef<CharacterLoader> loader = app ? app->characterLoader() : nullptr;
    if (!s || !loader)
        return;
    bool loaded = true;
    forEachParticipant(*s, [&](std::int32_t side, std::int32_t j, const PlayerEntry& entry) {
        const std::int32_t character = entry.characterIds[j];
        // Numbers the participants across both sides: side 1 with j = 1 gives 3.
        const std::int32_t kind = 2 * side + j;
        const int slot = loader->slotOfPlayer(kind);
        const RRef<VOXA_RRaniLoader8888> anime = loader->animeDataOf(kind, character);
        const RRef<VOXA_RRboxLoader> box = loader->boxDataOf(kind, character);
        const CharacterAssetRecord* record = characterAssetRecord(character);
        // A character without a record or a voice path needs no archive; otherwise the slot must
        // be valid before its archive is asked for.
        const bool voices =
            !record || record->voicePath.empty() || (slot >= 0 && loader->slotVoiceArchive(slot));
        if (slot >= 0 && anime && anime->isLoaded() && box && box->hasData() && voices)
            return true;
        battleModeLoadCheckFailed("side " + std::to_string(side) + "'s character " +
                                  std::to_string(character) +
                                  " is not loaded when the round starts");
        loaded = false;
        return false;
    });
    // After a missing participant the shared set is not examined, so the report stays about that
    // participant.
    if (!loaded)
        return;
    const RRef<VOXA_RRaniLoader8888> shared = loader->sharedAnimeData();
    if (!shared || !shared->isLoaded())
        battleModeLoadCheckFailed("the shared effect set is not loaded when the round starts");
}
