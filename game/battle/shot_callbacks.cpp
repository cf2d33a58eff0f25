// The shot's default callbacks: its phase 8 update and life states, the hit callback and the
// default contact and end, the scene's sync, and the sprite shots' frame step and draw.
#include "engine/render/stage_tint.h"
#include "engine/scene/node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_trig.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

// The scene is stopped first, while the reference still holds it, and only then released.
void shotStopAndReleaseScene(RRef<RSceneNode>& scene) {
    if (scene)
        scene->stop();
    releaseNodeTree(scene);
}

// The comparison is exact, with no tolerance, so even the smallest change reaches the scene.
bool shotSameVec3(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// draw and drawKeepingMirror: the mirror bit follows the owner's facing only when asked.
void shotDrawSprite(LDisplay* display, bool mirrorByOwner) {
    LShot* shot = LObject::asShot(display);
    if (!shot || shot->motionId == FrameDataPlayer::NO_ANIME)
        return;
    const LCharacter* owner = LObject::asCharacter(objectFromHandle(shot->ownerHandle));
    // Without a fighter as owner the whole step is skipped, the player's advance included, so the
    // sprite stays on its last frame.
    if (!owner)
        return;
    const bool ownerFacesLeft = (owner->facingFlags & LCharacter::FACING_LEFT) != 0;
    // The two facings cancel out: an owner facing left mirrors a shot with base facing 0 and
    // leaves one with a nonzero base facing unmirrored.
    if (mirrorByOwner)
        shot->displayParams.setMirrorX(ownerFacesLeft != (shot->baseFacing != 0));
    // The slot keeps every shot at a depth of its own.
    const auto slot = static_cast<std::int32_t>(shot->handle & OBJECT_SLOT_BITS) - 1;
    // Slot bits of 13 give slot 12 and a depth offset of 0.0012. Only the node's position receives
    // it; the logic position stays as it was.
    shot->nodePosition = Vec3{shot->position.x + shot->drawOffsetX2, shot->position.y,
                              shot->position.z + static_cast<float>(slot) * 0.0001f};
    shot->nodeScale = shot->scale;
    shot->nodeRotation = shot->rotation;
    shot->frameDataPlayer.advanceWithHitStop(*shot);
    if (battleLockWord() != BATTLE_LOCK_PHASES)
        LDisplay::playFrameSound(*shot);
    // The shadow is placed from the logic position, without the draw offset, and takes the owner's
    // facing even when the sprite keeps its own mirror state.
    if (shot->shadowValue != 0.0f && shot->shadowNode)
        updateShadowNode(*shot->shadowNode, shot->position, ownerFacesLeft);
    // Tested this late so that a shot without a main node still advances its animation and plays
    // its sounds.
    if (!shot->mainNode)
        return;
    // A nonzero user word brings the shot's own colour with it; 0 hands both blend mode and colour
    // to the stage tint.
    if (shot->userWord != 0) {
        shot->mainNode->setUserWord(static_cast<std::uint32_t>(shot->userWord));
        shot->mainNode->setColor(shot->colour[0], shot->colour[1], shot->colour[2],
                                 shot->colour[3]);
    } else {
        const Vec4& tint = stageTint();
        shot->mainNode->setUserWord(static_cast<std::uint32_t>(stageBlendMode()));
        shot->mainNode->setColor(tint.x, tint.y, tint.z, tint.w);
    }
}

} // namespace

void LShot::update(LObject* object) {
    LShot* shot = asShot(object);
    if (!shot)
        return;
    // Cleared on entry, so that after the switch the bit speaks only for a move made in this
    // update.
    shot->sceneFlags = static_cast<std::uint8_t>(shot->sceneFlags & ~SCENE_MOVED);
    switch (shot->lifeState) {
    case LIFE_NEW:
        shot->lifeState = LIFE_RUNNING;
        [[fallthrough]];
    case LIFE_RUNNING:
        // The pause after a hit counts down like every hit object's, held by hit-stop.
        if (!shot->isHitStopped()) {
            // A pause of 3 holds the shot for three updates (3, 2, 1); at 0 it moves again and the
            // count drops to -1, where it rests. During hit-stop the count stands still as well.
            if (shot->pendingHitStop <= 0.0f) {
                if (shot->onMove)
                    shot->onMove(shot);
                // Set even when there is no mover, so a shot that stands still goes on registering
                // its boxes.
                shot->sceneFlags = static_cast<std::uint8_t>(shot->sceneFlags | SCENE_MOVED);
            }
            if (shot->pendingHitStop > -1.0f)
                shot->pendingHitStop -= 1.0f;
        }
        break;
    case LIFE_ENDING:
        shot->lifeState = LIFE_FINISHED;
        break;
    case LIFE_FINISHED:
        shotStopAndReleaseScene(shot->attachedScene);
        killObject(shot);
        break;
    default:
        break;
    }
    // Runs in every life state, paused or not, and before the registration, so the boxes that go
    // in reflect what the frame step has just set.
    if (shot->onFrame)
        shot->onFrame(shot);
    // The life state is read afresh because the mover or frame step may have ended the shot, which
    // must then register nothing.
    if (shot->lifeState < LIFE_ENDING && (shot->sceneFlags & SCENE_MOVED) != 0 &&
        shot->onRegisterBoxes)
        shot->onRegisterBoxes(shot);
}

void LShot::onHit(LHit* object) {
    LShot* shot = asShot(object);
    if (!shot || shot->lifeState != LIFE_RUNNING)
        return;
    if (shot->onContact)
        shot->onContact(shot);
    // Evaluated after onContact, so a contact that finishes the shot or starts a pause keeps this
    // step out of the count.
    if (shot->lifeState != LIFE_FINISHED && shot->pendingHitStop <= 0.0f && !shot->isHitStopped()) {
        // The sum is made in 32 bits and wraps before a 16-bit value could overflow: 32762 + 1
        // reaches the limit and becomes 16383, so the count never turns negative.
        const std::int32_t frames = shot->activeFrames + 1;
        shot->activeFrames =
            frames >= ACTIVE_FRAMES_LIMIT ? ACTIVE_FRAMES_WRAP : static_cast<std::int16_t>(frames);
    }
}

void LShot::onClash(LShot* shot) {
    if (!shot)
        return;
    const LShot* partner = asShot(objectFromHandle(shot->clashPartner));
    // A clash counts only while the other shot is alive; a partner already dead uses up no hit by
    // itself.
    const bool clashedWithShot = partner && !partner->isDead();
    if (!clashedWithShot && shot->guardedTarget == 0 && shot->damagedTarget == 0)
        return;
    // All three results are cleared together, so a clash, a guard and a hit in the same step cost
    // one contact and are not counted again.
    shot->clashPartner = 0;
    shot->guardedTarget = 0;
    shot->damagedTarget = 0;
    if (shot->hitsLeft <= 1) {
        if (shot->onEnd)
            shot->onEnd(shot);
        // Replaces whatever life state the end callback left, LIFE_ENDING from defaultOnEnd
        // included, so the next update goes straight to the removal.
        shot->lifeState = LIFE_FINISHED;
    } else {
        --shot->hitsLeft;
    }
}

void LShot::defaultOnEnd(LShot* shot) {
    if (!shot)
        return;
    // The angle is the request's unmirrored one; the effect request receives the facing
    // separately.
    spawnEndEffect(shot, shot->request.angle);
    shot->lifeState = LIFE_ENDING;
}

std::uint32_t LShot::spawnEndEffect(const LShot* shot, float angle) {
    if (!shot || shot->endEffectId == 0)
        return 0;
    EffectSpawnRequest request;
    request.effectId = shot->endEffectId;
    request.position = shot->position;
    request.scaleX = shot->request.scaleX;
    request.scaleY = shot->request.scaleY;
    request.facingLeft = shot->facingLeft;
    request.angle = angle;
    return spawnEffect(request);
}

void LShot::updateNode(LDisplay* display) {
    LShot* shot = asShot(display);
    if (!shot || !shot->attachedScene)
        return;
    RSceneNode& scene = *shot->attachedScene;
    if (!shotSameVec3(scene.position(), shot->position))
        scene.setPosition(shot->position);
    // knockDirection was already mirrored by init for a left-facing shot, so the angle needs no
    // facing here; a direction of (0, 1) gives a quarter turn.
    const Vec3 rotation{0.0f, 0.0f, battleAtan2(shot->knockDirection.y, shot->knockDirection.x)};
    if (!shotSameVec3(scene.rotation(), rotation))
        scene.setRotation(rotation);
}

void LShot::applyFrame(LShot* shot) {
    if (shot)
        shot->frameDataPlayer.applyFrameFor(*shot);
}

void LShot::draw(LDisplay* display) {
    shotDrawSprite(display, true);
}

void LShot::drawKeepingMirror(LDisplay* display) {
    shotDrawSprite(display, false);
}
