// The shot kinds' end callbacks: a quiet end, or the end effect with the ground mark fading.
#include "game/characters/shots/end_callbacks.h"

#include "game/battle/effect.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

void shotEndWithEffectAt(LShot* shot, float angle) {
    if (!shot)
        return;
    LShot::spawnEndEffect(shot, angle);
    LEffect* mark = LObject::asEffect(objectFromHandle(shot->linkedEffect));
    if (mark && !mark->isDead())
        mark->startFadeOut(SHOT_END_MARK_FADE_FRAMES);
    shot->lifeState = LObject::LIFE_ENDING;
}

} // namespace

void shotEndQuiet(LShot* shot) {
    if (shot)
        shot->lifeState = LObject::LIFE_ENDING;
}

void shotEndWithEffect(LShot* shot) {
    if (shot)
        shotEndWithEffectAt(shot, shot->request.angle);
}

void shotEndWithEffectFlat(LShot* shot) {
    shotEndWithEffectAt(shot, 0.0f);
}
