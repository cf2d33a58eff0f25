// The step record of a fighter, read from its live object.
#include "tests/support/battle/fighter_snap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/effect.h"

namespace character_tests {

// Copies plain values and handles, no pointers, so a record taken after one step stays as it was
// when the fighter moves on or is destroyed.
FighterSnap snapOf(const LCharacter* f) {
    FighterSnap s;
    if (!f)
        return s;
    s.exists = true;
    s.actionId = f->actionId;
    s.motionId = f->motionId;
    s.frame = f->frameEvents.frame;
    s.actionFrame = f->actionFrame;
    s.actionStep = f->actionStep;
    s.variant = f->strengthVariant;
    s.facingFlags = f->facingFlags;
    s.fighterFlags = f->fighterFlags;
    s.hitStateFlags = f->hitStateFlags;
    s.counterFlags = f->counterFlags;
    s.eventFlags = f->eventFlags;
    s.throwEscapeButton = f->throwEscapeButton;
    s.moveTimer = f->moveTimer;
    s.gauge1 = f->gauge1;
    s.hp = f->hp;
    s.landingRecovery = f->landingRecovery;
    // Counters of 3 and 8 are recorded as 8.
    s.stopCount = std::max(f->hitStopCount, f->hitStopCount2);
    for (int k = 0; k < 4; ++k)
        s.words[k] = f->unitScratch(k);
    s.handle = f->handle;
    s.throwTarget = f->throwTarget;
    s.grabTarget = f->grabTarget;
    s.animationSpeed = f->animationSpeed;
    s.x = f->position.x;
    s.y = f->position.y;
    s.vx = f->velocity.x;
    s.vy = f->velocity.y;
    s.trailOn = f->trail1On;
    for (int k = 0; k < 4; ++k)
        s.trailColour[k] = f->trail1.colour[k];
    s.tintKind = f->tintKind;
    for (int k = 0; k < LCharacter::OWNED_SHOT_COUNT; ++k)
        s.ownedShots[k] = f->ownedShots[k];
    for (int k = 0; k < 2; ++k) {
        // The list entry is recorded even when ownedEffect finds no effect for it; effectFading
        // then stays false.
        s.ownedEffects[k] = f->ownedEffectList[k];
        if (const LEffect* effect = f->ownedEffect(k))
            s.effectFading[k] = effect->endMode == LEffect::END_MODE_FADING;
    }
    return s;
}

namespace {

// Both sides are widened to 64 bits so that a failure prints std::uint8_t fields as numbers, not
// as characters. T is deduced from both arguments, so the optional in SnapExpect and the field in
// FighterSnap must have the same type.
template <typename T>
void expectField(const std::optional<T>& wanted, const T& actual, const char* field,
                 const std::string& where) {
    if (wanted) {
        EXPECT_EQ(static_cast<std::int64_t>(*wanted), static_cast<std::int64_t>(actual))
            << where << " " << field;
    }
}

void expectFloat(const std::optional<float>& wanted, float actual, const char* field,
                 const std::string& where) {
    if (wanted) {
        // A wanted 1.5 accepts 1.50005 and rejects 1.5002.
        EXPECT_NEAR(*wanted, actual, 1e-4f) << where << " " << field;
    }
}

} // namespace

// Rows are checked independently, so they may come in any order and name a step more than once.
// The checks are non-fatal: one run reports the mismatches of the whole table.
void expectSnapRows(const std::function<const FighterSnap&(int step)>& snapAt, int stepCount,
                    std::span<const SnapExpect> rows, const std::string& who) {
    for (const SnapExpect& row : rows) {
        const std::string where = who + " at step " + std::to_string(row.step);
        // Tested before snapAt is called, so snapAt is asked just for steps inside the run. With
        // stepCount 10, a row for step 9 is checked, and one for step 10 fails here and is
        // skipped.
        if (row.step < 0 || row.step >= stepCount) {
            ADD_FAILURE() << where << ": the run has " << stepCount << " steps";
            continue;
        }
        // The reference is used until the end of this pass, so snapAt must refer to a stored
        // record; a callable that builds one and returns it by value would leave it dangling.
        const FighterSnap& s = snapAt(row.step);
        // A row that leaves exists empty still compares its other fields when there is no fighter,
        // against the defaults: action(80) fails against 0, while action(0) passes.
        if (row.exists) {
            EXPECT_EQ(*row.exists, s.exists) << where << " exists";
        }
        expectField(row.actionId, s.actionId, "actionId", where);
        expectField(row.motionId, s.motionId, "motionId", where);
        expectField(row.frame, s.frame, "frame", where);
        expectField(row.actionFrame, s.actionFrame, "actionFrame", where);
        expectField(row.actionStep, s.actionStep, "actionStep", where);
        expectField(row.variant, s.variant, "variant", where);
        expectField(row.counterFlags, s.counterFlags, "counterFlags", where);
        expectField(row.hitStateFlags, s.hitStateFlags, "hitStateFlags", where);
        expectField(row.gauge1, s.gauge1, "gauge1", where);
        expectField(row.moveTimer, s.moveTimer, "moveTimer", where);
        expectFloat(row.animationSpeed, s.animationSpeed, "animationSpeed", where);
        expectFloat(row.x, s.x, "x", where);
        expectFloat(row.y, s.y, "y", where);
        expectFloat(row.vx, s.vx, "vx", where);
        expectFloat(row.vy, s.vy, "vy", where);
    }
}

} // namespace character_tests
