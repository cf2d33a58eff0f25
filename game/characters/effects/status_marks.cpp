// The status marks: the mark object, its children and its behaviour.
#include "game/characters/effects/status_marks.h"

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/characters/effects/common_effects.h"
#include "game/fighter/movement_support.h"

namespace {

// Builds a status mark as a parent effect whose parts are effects of their own, chosen by a table
// row found from the effect id. The spawner makes the parent, plays the row's sound and spawns the
// parts, keeping only the scene's handle. The behaviour then passes a fade on to the kept children
// and finishes the parent once none is live, where dead or finished children count as gone.
LEffect* liveChild(std::uint32_t handle) {
    LEffect* child = LObject::asEffect(objectFromHandle(handle));
    return child && !child->isDead() && child->lifeState != LObject::LIFE_FINISHED ? child
                                                                                   : nullptr;
}

// The scene, the lettering and, on the ground, the ring; only the scene is kept.
void spawnStatusMarkChildren(LEffect& mark, const StatusMarkRow& row,
                             const EffectSpawnRequest& request, LCharacter& fighter) {
    if (row.mark != 0) {
        // Each part changes its own copy of the request, so the settings of one do not reach the
        // next or the caller. A 0 in the row leaves that part out.
        EffectSpawnRequest scene = request;
        scene.effectId = row.mark;
        scene.lifetime = request.lifetime + STATUS_MARK_EXTRA_LIFETIME;
        scene.followLocator = 1;
        mark.children[0] = spawnEffect(scene);
    }
    if (row.lettering != 0) {
        EffectSpawnRequest lettering = request;
        lettering.effectId = row.lettering;
        lettering.lifetime = 0;
        lettering.attachHandle = 0;
        lettering.ownerHandle = 0;
        spawnEffect(lettering);
    }
    // Must come before isGrounded, so that the ground test sees the fighter after the stage
    // collision.
    LCharacter::applyStageCollision(&fighter);
    if (row.groundRing == 0 || !isGrounded(fighter))
        return;
    EffectSpawnRequest ring = request;
    ring.effectId = row.groundRing;
    // On height 0 and following x alone, the ring stays on the ground if the fighter leaves it.
    ring.position.y = 0.0f;
    ring.followMode = LEffect::FOLLOW_X;
    ring.followLocator = 1;
    spawnEffect(ring);
}

} // namespace

const StatusMarkRow* statusMarkRow(std::int32_t effectId) {
    // Signed, so an id below the first mark gives a negative index and is refused before the cast
    // to size_t.
    const std::int32_t index = effectId - FIRST_STATUS_MARK;
    if (index < 0 || index >= static_cast<std::int32_t>(STATUS_MARK_ROWS.size()))
        return nullptr;
    return &STATUS_MARK_ROWS[static_cast<std::size_t>(index)];
}

LEffect* effect_kinds::spawnStatusMarkEffect(std::uint32_t* handleOut, EffectSpawnRequest& request,
                                             const char* name) {
    const StatusMarkRow* row = statusMarkRow(request.effectId);
    if (!row)
        return nullptr;
    LEffect* mark = createEffectObject(handleOut, name, request);
    if (!mark)
        return nullptr;
    playSe(row->soundId, false);
    mark->lifetime = -1;
    mark->followLocator = 1;
    mark->onMove = &statusMarkBehaviour;
    mark->onEnd = nullptr;
    if (LCharacter* fighter = LObject::asCharacter(objectFromHandle(request.ownerHandle)))
        spawnStatusMarkChildren(*mark, *row, request, *fighter);
    return mark;
}

void statusMarkBehaviour(LEffect* effect) {
    if (!effect)
        return;
    if (effect->endMode == LEffect::END_MODE_FADING) {
        for (const std::uint32_t handle : effect->children) {
            if (LEffect* child = liveChild(handle)) {
                child->endMode = LEffect::END_MODE_FADING;
                child->fadeCount = effect->fadeLength;
                child->fadeLength = effect->fadeLength;
            }
        }
        // Leaves the fading mode so the fade is handed over once; otherwise each step would set
        // the children's fadeCount back to the full length.
        effect->endMode = STATUS_MARK_FADE_PASSED;
    }
    LEffect::followStep(effect);
    for (const std::uint32_t handle : effect->children)
        if (liveChild(handle))
            return;
    effect->lifeState = LObject::LIFE_FINISHED;
}
