// The callbacks of the summoned-double shots that the shot factory builds itself (30, 31 and
// 42 to 45): Snerravel's unit fills them into the factory's table at start-up, so that the
// factory never includes a character header.
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_spawners.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/snerravel/snerravel_records.h"
#include "game/characters/unit_support.h"

namespace {

bool snerravelShotMotionEnded(const LShot& shot) {
    return shot.frameEvents.endPassed != 0;
}

} // namespace

void snerravelFillShotSpawners(ShotSpawnerTable& table) {
    table.snerravelShotUpdate = &snerravelShotUpdate;
    table.snerravelShotDraw = &snerravelShotDraw;
}

// The sprite draw of a shot owned by a fighter, leaving the mirror bit the factory set. It
// advances the animation, which the update reads for the double's end, so it runs in every
// logic step whether or not anything is rendered.
void snerravelShotDraw(LDisplay* display) {
    LShot::drawKeepingMirror(display);
}

// The double: every contact shakes the camera; the ice spike on its 37th running frame while it
// plays its first motion; then motion after motion until motion 4 ends it. A double whose
// animation was not loaded would never reach a motion end, so it ends at once.
void snerravelShotUpdate(LShot* shot) {
    if (!shot)
        return;
    if (shot->boundAssetKind < 0) {
        shot->lifeState = LObject::LIFE_FINISHED;
        return;
    }
    if (shot->damagedTarget != 0 || shot->guardedTarget != 0) {
        unitCameraShake(SNERRAVEL_SHAKE_AMPLITUDE, SNERRAVEL_SHAKE_DECAY);
        shot->damagedTarget = 0;
        shot->guardedTarget = 0;
    }
    if (shot->motionId < SNERRAVEL_DOUBLE_LAST_MOTION) {
        if (shot->activeFrames == SNERRAVEL_DOUBLE_SPIKE_FRAME)
            spawnEffectAt(SNERRAVEL_EFFECT_ICE_SPIKE, shot->handle, shot->handle,
                          Vec3{shot->position.x, shot->position.y, 0.0f}, shot->facingLeft, 0,
                          0.0f);
        if (snerravelShotMotionEnded(*shot))
            ++shot->motionId;
        return;
    }
    if (snerravelShotMotionEnded(*shot))
        shot->lifeState = LObject::LIFE_FINISHED;
}
