// Phase 5, the first of the step: stale handles dropped, a new fighter's first-step set-up,
// the per-step notices, the status colour's count, the contact bits and the facing.
#include <algorithm>

#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/object_table.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/fighter_phase_callbacks.h"
#include "game/fighter/fighter_phase_support.h"

namespace {

constexpr float START_GRAVITY_LIMIT = 0.1f;
constexpr float START_GRAVITY_WEIGHT = 450.0f;
constexpr float START_GRAVITY_FACTOR = 0.0072f;
constexpr float START_GRAVITY_DIVISOR = 500.0f;
constexpr float START_KNOCK_SCALE = 100.0f;
constexpr float START_KNOCK_WEIGHT = 50.0f;
constexpr std::uint8_t START_PER_ACTION_HIT_STATE_BITS = 0x0f;
constexpr std::uint8_t START_CONTACT = 0x01;
constexpr std::uint8_t START_DAMAGED = 0x02;
constexpr std::uint8_t STATUS_KIND_NONE = 255;

// Zeroes the handle in its owner's own slot when the lookup no longer yields an object of the
// expected kind. Checking the kind as well as the existence keeps later code from treating some
// other object as a shot or an effect. Zero means an empty slot and is not looked up.
template <class Kind> void dropStaleHandle(std::uint32_t& handle, Kind* (*asKind)(LObject*)) {
    if (handle != 0 && !asKind(objectFromHandle(handle)))
        handle = 0;
}

void dropStaleHandles(LCharacter& fighter) {
    for (std::uint32_t& handle : fighter.ownedShots)
        dropStaleHandle(handle, &LObject::asShot);
    for (std::uint32_t& handle : fighter.ownedEffectList)
        dropStaleHandle(handle, &LObject::asEffect);
    dropStaleHandle(fighter.auraHandle, &LObject::asEffect);
}

void setBillboardFlags(RNode* node) {
    if (!node)
        return;
    node->setBillboardX(true);
    node->setBillboardY(true);
    node->setBillboardZ(true);
}

// The fighter's first step: its physical values from the asset record, its body area, its
// materials, rim and billboards, its facing; the training input logs start hidden.
void firstStepSetUp(LCharacter& fighter) {
    const CharacterAssetRecord* record = fighter.assetRecord;
    const float weight = record ? record->weight : 0.0f;
    // Without a record the weight counts as 0, which gives a gravity of 450 * 0.0072 / 500 =
    // 0.00648 and a knock scale of 100 / 50 = 2. A weight of 50 gives 0.0072 and 1, so heavier
    // fighters fall faster and have a smaller knock scale.
    fighter.gravity =
        std::min(START_GRAVITY_LIMIT,
                 (weight + START_GRAVITY_WEIGHT) * START_GRAVITY_FACTOR / START_GRAVITY_DIVISOR);
    fighter.knockScale = START_KNOCK_SCALE / (weight + START_KNOCK_WEIGHT);
    fighter.hitStateFlags =
        static_cast<std::uint8_t>(fighter.hitStateFlags & ~START_PER_ACTION_HIT_STATE_BITS);
    // Both positions start equal, so the first step shows no movement from an unset earlier
    // position.
    fighter.previousPosition = fighter.position;
    fighter.resultKind = 0;
    if (record) {
        // The record's size is added to the bounds already there, so running this twice would
        // widen the body twice. A width of 1 moves the two sides out by 0.5 each.
        float* bounds = fighter.frameDataPlayer.bodyBounds;
        bounds[0] -= record->width * 0.5f;
        bounds[1] += record->width * 0.5f;
        bounds[3] += record->height;
    }
    fighter.setUpMaterials();
    fighter.setUpBladeMaterial();
    fighter.auraRim.attach(fighter);
    setBillboardFlags(fighter.mainNode.get());
    setBillboardFlags(fighter.effectLayerNode.get());
    fighter.updateFacing();
    fighter.applyFacing();
    fighterShowInputLogs(false);
    // Leaving the new state is what keeps the set-up from running again, and it lets phase 9 run
    // its full step for this fighter.
    fighter.lifeState = LObject::LIFE_RUNNING;
}

// Action 271 lies between the two groups and does not count; 274 and 276 are left out of the
// second.
bool startsInHitState(std::uint16_t action) {
    return action == 269 || action == 270 ||
           (action >= 272 && action <= 300 && action != 274 && action != 276);
}

// The status colour's count: white again when it runs out.
void countStatusColour(LCharacter& fighter) {
    // -1 means no status colour is counting, which updateDisplayState reads as leave to write
    // white. A count of 2 goes to 1, then 0, and the third call restores white and clears the
    // status.
    if (fighter.colorResetCount == 0) {
        std::fill(std::begin(fighter.colour), std::end(fighter.colour), 1.0f);
        fighter.colorResetCount = -1;
        fighter.statusColorStart = -1;
        fighter.statusKind = STATUS_KIND_NONE;
    } else if (fighter.colorResetCount > 0) {
        --fighter.colorResetCount;
    }
}

} // namespace

void fighterPhase5(LObject* object) {
    LCharacter* fighter = fighterInPhase(object);
    if (!fighter)
        return;
    dropStaleHandles(*fighter);
    fighter->fighterFlags =
        static_cast<std::uint8_t>(fighter->fighterFlags & ~LCharacter::FIGHTER_MOTION_REBOUND);
    // Done before the per-step work below, which then treats a new fighter like any running one.
    if (fighter->lifeState == LObject::LIFE_NEW)
        firstStepSetUp(*fighter);

    fighter->reversalMark = 0;
    std::fill(std::begin(fighter->noticeBytes), std::end(fighter->noticeBytes), 0);
    // Taken before the later phases can change the action, so it records the state the step began
    // in.
    fighter->startedInHitState = startsInHitState(fighter->actionId) ? 1 : 0;
    countStatusColour(*fighter);
    // Reset on every step, so any other speed has to be set again each step to last.
    fighter->animationSpeed = 1.0f;
    if (fighter->pendingHitStop > 0.0f)
        fighter->guardStance = 0;
    // A damaged target sets both bits, a guarded one only the contact bit. Nothing is cleared
    // here, so bits set earlier remain.
    if (fighter->guardedTarget != 0 || fighter->damagedTarget != 0)
        fighter->hitStateFlags |= START_CONTACT;
    if (fighter->damagedTarget != 0)
        fighter->hitStateFlags |= START_DAMAGED;
    fighter->guardFlags = static_cast<std::uint8_t>(
        (fighter->guardFlags & ~LCharacter::GUARD_DECIDED) | LCharacter::GUARD_READS_PREVIOUS);
    fighter->hitSparkMark = 0;
    // The result of updateFacing is not needed: the new side is simply marked as checked, without
    // the repeated matching that phase 9 does after a turn.
    if (facesThisStep(*fighter)) {
        fighter->updateFacing();
        markInputSideChecked(*fighter);
    }
}
