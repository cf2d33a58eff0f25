// Pimsy's specials and supers, frame by frame. The icicle corn drops its corn (or the EX's
// three) ahead of her; the reflector, the capture special and the two supers play the motion
// their start bound and stand at its end.
#include "game/battle/character.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/pimsy/pimsy_moves.h"
#include "game/characters/pimsy/pimsy_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"

namespace {

// The corn (the EX's three aimed at her opponent, from the second records) above the point
// the strength names; the falling sweet's data comes from the corn's own spawner.
void pimsyDropIcicleCorn(LCharacter& fighter) {
    fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
    const bool ex = fighter.strengthVariant == UNIT_EX_VARIANT;
    const float ahead = PIMSY_ICICLE_DISTANCES[fighter.strengthVariant < PIMSY_VARIANT_COUNT
                                                   ? fighter.strengthVariant
                                                   : UNIT_EX_VARIANT];
    ShotSpawnRequest request;
    request.shotId = ex ? PIMSY_SHOT_ICICLE_CORN_EX : PIMSY_SHOT_ICICLE_CORN;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facingLeft(fighter) ? 1 : 0;
    request.position = unitPointAhead(fighter, Vec3{ahead, PIMSY_ICICLE_HEIGHT, 0.0f});
    if (ex) {
        request.shotParam = static_cast<std::int32_t>(fighter.opponentHandle);
        request.altTable = 1;
    }
    spawnShot(&request);
}

} // namespace

void pimsyMoveIcicleCorn(LCharacter& fighter) {
    if (pimsyOnStartStep(fighter))
        return;
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    if (static_cast<std::int32_t>(fighter.frameEvents.frame) == PIMSY_ICICLE_FIRE_FRAME)
        pimsyDropIcicleCorn(fighter);
    pimsyStandAtMotionEnd(fighter);
}

void pimsyMoveReflector(LCharacter& fighter) {
    if (!pimsyOnStartStep(fighter))
        pimsyStandAtMotionEnd(fighter);
}

void pimsyMoveCapture(LCharacter& fighter) {
    if (!pimsyOnStartStep(fighter))
        pimsyStandAtMotionEnd(fighter);
}

void pimsyMoveSuper197(LCharacter& fighter) {
    if (!pimsyOnStartStep(fighter))
        pimsyStandAtMotionEnd(fighter);
}

void pimsyMoveSuper208(LCharacter& fighter) {
    if (!pimsyOnStartStep(fighter))
        pimsyStandAtMotionEnd(fighter);
}
