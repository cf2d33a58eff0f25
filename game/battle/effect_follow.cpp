// The effects' per-step behaviours and sync callbacks: the fade-out, the end with the owner's
// action, the following of another object (its position, its first locator point or a per-motion
// offset of a fighter) and the sprite effects' animation.
#include <cstdint>

#include "engine/scene/scene_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect.h"
#include "game/battle/hit.h"
#include "game/battle/object_table.h"

namespace {

constexpr std::int32_t EFFECT_ACTION_FADE_FRAMES = 10;
// The locator point is authored this far above the point the effect should sit at.
constexpr float EFFECT_LOCATOR_DROP = 1.14f;

// How far from a fighter's position an effect that follows it sits in the motions where the
// body is drawn away from it (turned over, knocked down, spun): g forward for a right-facing
// fighter, e as a share of the body height.
struct EffectMotionOffset {
    std::uint16_t motionId;
    float heightShare;  // e = heightShare * body height
    float rightFacingX; // g when facing right; negated when facing left
};

constexpr EffectMotionOffset EFFECT_MOTION_OFFSETS[] = {
    {5610, -0.25f, 0.2f}, {5650, -0.25f, 0.2f}, {5880, -0.25f, 0.2f}, {5850, -0.25f, -0.2f},
    {5830, -0.5f, -0.3f}, {5840, -0.5f, -0.3f}, {5870, -0.5f, 0.3f},
};

bool effectSamePosition(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void effectMoveSceneToPosition(LEffect& effect) {
    if (effect.attachedScene &&
        !effectSamePosition(effect.attachedScene->position(), effect.position))
        effect.attachedScene->setPosition(effect.position);
}

// The fade of endMode 250: the scene's effect nodes lose alpha down to fadeCount / fadeLength;
// the effect finishes once the count has run out.
void effectStepFade(LEffect& effect) {
    if (effect.fadeLength <= 0) {
        effect.lifeState = LObject::LIFE_FINISHED;
        return;
    }
    if (RSceneNode* scene = effect.attachedScene.get())
        lowerSceneAlpha(*scene,
                        static_cast<float>(effect.fadeCount) / static_cast<float>(effect.fadeLength));
    if (effect.fadeCount > 0)
        --effect.fadeCount;
    else
        effect.lifeState = LObject::LIFE_FINISHED;
}

// The follow offset (g, e, f) of the followed object.
Vec3 effectFollowOffset(const LEffect& effect, LMove& target, bool motionOffsets) {
    if (effect.followLocator) {
        if (const LHit* hit = LObject::asHit(&target)) {
            const FrameBoxGroup& group = hit->frameBoxes.groups[BOX_GROUP_LOCATOR_A];
            if (group.count > 0) {
                const FrameBox& box = group.boxes[0];
                return {box.centre[0], box.centre[1] - EFFECT_LOCATOR_DROP, box.centre[2]};
            }
        }
    }
    const LCharacter* fighter = motionOffsets ? LObject::asCharacter(&target) : nullptr;
    if (!fighter)
        return {};
    const float height = fighter->assetRecord ? fighter->assetRecord->height : 0.0f;
    const bool facingLeft = (fighter->facingFlags & LCharacter::FACING_LEFT) != 0;
    for (const EffectMotionOffset& row : EFFECT_MOTION_OFFSETS) {
        if (row.motionId == fighter->motionId)
            return {facingLeft ? -row.rightFacingX : row.rightFacingX, row.heightShare * height,
                    0.0f};
    }
    return {};
}

void effectFollowTarget(LEffect& effect, bool motionOffsets) {
    LMove* target = LObject::asMove(objectFromHandle(effect.attachHandle));
    // A vanished target leaves the effect where it was.
    if (!target)
        return;
    const Vec3 offset = effectFollowOffset(effect, *target, motionOffsets);
    switch (effect.followMode) {
    case LEffect::FOLLOW_X:
        effect.position.x = effect.attachOffset.x + target->position.x + offset.x;
        break;
    case LEffect::FOLLOW_Y:
        effect.position.y = effect.attachOffset.y + target->position.y + offset.y;
        break;
    default:
        effect.position.x = effect.attachOffset.x + target->position.x + offset.x;
        effect.position.y = effect.attachOffset.y + target->position.y + offset.y;
        effect.position.z = effect.attachOffset.z + target->position.z + offset.z;
        break;
    }
    effectMoveSceneToPosition(effect);
}

} // namespace

void LEffect::followOwnerA(LEffect* effect) {
    if (!effect)
        return;
    if (effect->lifeState != LIFE_FINISHED) {
        if (effect->endMode == END_MODE_FADING) {
            effectStepFade(*effect);
        } else if (effect->fadeLength < 1 && effect->followAction) {
            const LCharacter* owner = LObject::asCharacter(objectFromHandle(effect->ownerHandle));
            if (owner && owner->actionId != effect->recordedAction)
                effect->startFadeOut(EFFECT_ACTION_FADE_FRAMES);
        }
    }
    effectFollowTarget(*effect, true);
}

void LEffect::followOwnerB(LEffect* effect) {
    if (!effect)
        return;
    if (effect->frameEvents.endPassed) {
        effect->lifeState = LIFE_FINISHED;
        return;
    }
    followOwnerA(effect);
}

void LEffect::fadeStep(LEffect* effect) {
    if (effect && effect->endMode == END_MODE_FADING)
        effectStepFade(*effect);
}

void LEffect::followStep(LEffect* effect) {
    if (effect)
        effectFollowTarget(*effect, false);
}

void lowerSceneAlpha(RSceneNode& scene, float alpha) {
    scene.setEffectNodesUserWord();
    Vec4 colour = scene.color();
    if (alpha < colour.w)
        colour.w = alpha;
    scene.setEffectNodesColor(colour.x, colour.y, colour.z, colour.w);
}

void LEffect::syncNodePosition(LDisplay* display) {
    if (LEffect* effect = LObject::asEffect(display))
        effectMoveSceneToPosition(*effect);
}

void LEffect::drawAnimated(LDisplay* display) {
    LEffect* effect = LObject::asEffect(display);
    if (!effect)
        return;
    if (RMeshNode* node = effect->mainNode.get()) {
        node->setUserWord(static_cast<std::uint32_t>(effect->userWord));
        node->setColor(effect->colour[0], effect->colour[1], effect->colour[2], effect->colour[3]);
    }
    if (!effect->frameDataPlayer.animationData())
        return;
    const bool held = battleLockWord() == BATTLE_LOCK_PHASES || effect->isHitStopped();
    const float speed = held ? 0.0f : effect->animationSpeed;
    effect->nodePosition = {effect->position.x + effect->drawOffsetX2 + effect->drawOffsetX,
                            effect->position.y + effect->drawOffsetY, effect->position.z};
    effect->nodeScale = effect->scale;
    effect->nodeRotation = effect->rotation;
    effect->frameDataPlayer.update(effect->motionId, effect->displayParams, effect->scale, speed,
                                   effect->frameEvents);
}
