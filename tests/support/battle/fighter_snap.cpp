// The step record of a fighter, read from its live object.
#include "tests/support/battle/fighter_snap.h"

#include <algorithm>

#include "game/battle/effect.h"

namespace character_tests {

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
        s.ownedEffects[k] = f->ownedEffectList[k];
        if (const LEffect* effect = f->ownedEffect(k))
            s.effectFading[k] = effect->endMode == LEffect::END_MODE_FADING;
    }
    return s;
}

} // namespace character_tests
