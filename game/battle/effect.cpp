#include "game/battle/effect.h"

#include <cstdint>

#include "engine/media/game_sound.h"
#include "engine/scene/node.h"
#include "game/battle/object_manager.h"

namespace {

// Stops the scene's playback and takes it out of the battle scene with its reference.
void effectStopAndReleaseScene(RRef<RSceneNode>& scene) {
    if (scene)
        scene->stop();
    releaseNodeTree(scene);
}

} // namespace

LEffect::~LEffect() {
    releaseNodeTree(attachedScene);
    layer.reset();
}

std::int32_t LEffect::typeId() const {
    return OBJTYPE_EFFECT;
}

bool LEffect::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_EFFECT || LDisplay::isKindOf(id);
}

void LEffect::attach() {
    LDisplay::attach();
    drawCallback = &noDrawCallback;
}

void LEffect::kill() {
    LDisplay::kill();
    // A scene left under the battle root would go on drawing with nobody to remove it.
    releaseNodeTree(attachedScene);
    layer.reset();
}

void LEffect::startFadeOut(std::int32_t frames) {
    if (lifeState == LIFE_FINISHED)
        return;
    endMode = END_MODE_FADING;
    fadeCount = frames;
    fadeLength = frames;
}

void LEffect::update(LObject* object) {
    LEffect* effect = LObject::asEffect(object);
    if (!effect)
        return;
    switch (effect->lifeState) {
    case LIFE_NEW:
        if (effect->soundId != 0)
            playSe(effect->soundId, false);
        effect->lifeState = LIFE_RUNNING;
        [[fallthrough]];
    case LIFE_RUNNING:
        // Its own stop counters hold it; the owner's do not.
        if (effect->isHitStopped())
            return;
        if (effect->onMove)
            effect->onMove(effect);
        if (effect->lifetime != -1 && effect->lifetime != 0) {
            const std::int32_t left = effect->lifetime - 1;
            effect->lifetime = static_cast<std::int16_t>(left < INT16_MIN ? INT16_MIN : left);
            if (left <= 0)
                effect->lifeState = LIFE_FINISHED;
        }
        return;
    case LIFE_ENDING:
        return;
    case LIFE_FINISHED:
        if (effect->onEnd)
            effect->onEnd(effect);
        if (effect->soundId != 0)
            stopSe(effect->soundId);
        effectStopAndReleaseScene(effect->attachedScene);
        killObject(effect);
        return;
    default:
        return;
    }
}
