// The display object: its main node, the per-step trail sampling, the sync phase, the render
// and the anime binding.
#include "game/battle/display.h"

#include <string>

#include "engine/core/call_log.h"
#include "engine/core/random.h"
#include "engine/scene/node.h"
#include "engine/scene/post_process.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect.h"
#include "game/battle/rani_loader.h"
#include "game/battle/shot.h"

// Draws from the first global generator inside the logic step follow one rule, shared by the
// trails: a factor scaled by a random number (the trail-2 sampling factor, the growing trail's
// size) takes nextFloatClosed, [0, 1], so both ends of its range are reached; the frame sound's
// chance test takes nextFloat, [0, 1). Every draw happens on both peers whether or not a frame
// is drawn.

namespace {

// The node's draw layer, written only when it differs.
void displaySetDrawLayer(RNode& node, int layer) {
    if (node.drawLayer() != layer)
        node.setDrawLayer(layer);
}

// The node's stage-0 texture and mesh, written only when they differ (a null mesh is kept).
void displaySetPicture(RMeshNode& node, const RRef<RTexture>& texture, const RRef<RMesh>& mesh) {
    if (node.texture() != texture)
        node.setTexture(texture);
    if (mesh && node.mesh() != mesh)
        node.setMesh(mesh);
}

} // namespace

void noDrawCallback(LDisplay*) {}

LDisplay::~LDisplay() {
    auraRim.release();
    trail1.empty();
    trail2.empty();
    releaseNodeTree(effectLayerNode);
    releaseNodeTree(shadowNode);
    releaseNodeTree(mainNode);
}

std::int32_t LDisplay::typeId() const {
    return OBJTYPE_DISPLAY;
}

bool LDisplay::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_DISPLAY || LMove::isKindOf(id);
}

void LDisplay::attach() {
    mainNode = RRef<RMeshNode>(new RMeshNode);
    if (!mainNode)
        return;
    mainNode->setSortBias(0);
    mainNode->setDrawLayer(drawLayer);
    if (const RRef<RNode> root = battleSceneRoot())
        root->addChild(mainNode);
}

void LDisplay::kill() {
    LObject::kill();
    // The rim's nodes are children of the main node and leave with its tree.
    auraRim.release();
    releaseNodeTree(mainNode);
    releaseNodeTree(effectLayerNode);
    releaseNodeTree(shadowNode);
    trail1.empty();
    trail2.empty();
    trail1On = 0;
    trail1WasOn = 0;
    trail2On = 0;
    trail2WasOn = 0;
}

void LDisplay::phase9() {
    LObject::phase9();
    trail1.tick();
    // Trail 1 and the slot history advance with animation time: one pass per 2 frames shown.
    trailAccumulator += animationSpeed;
    while (trailAccumulator >= 2.0f) {
        trailAccumulator -= 2.0f;
        trail1.sample(1.0f);
        if (!trail1On)
            trail1.dropImage();
        frameDataPlayer.pushSlotHistory();
    }
    trail2.tick();
    // Drawn in every step, whatever the slot count, so that the generator's position does not
    // depend on which objects carry trails.
    const float r = firstGlobalRandom().nextFloatClosed();
    trail2.sample(r * 0.5f + 0.5f);
    if (!trail2On)
        trail2.dropImage();
    auraRim.tick();
}

void LDisplay::syncPhase() {
    RSceneNode* scene = nullptr;
    std::uint8_t* flags = nullptr;
    if (LShot* shot = asShot(this); shot && shot->attachedScene) {
        scene = shot->attachedScene.get();
        flags = &shot->sceneFlags;
    } else if (LEffect* effect = asEffect(this); effect && effect->attachedScene) {
        scene = effect->attachedScene.get();
        flags = &effect->sceneFlags;
    }
    if (scene) {
        // Bit 0: first sync since the scene was made; bit 1: hit-stopped in the last sync. The
        // scene pauses in the step hit-stop begins and in the one after it ends.
        const bool firstSync = (*flags & 0x01) != 0;
        const bool stopped = isHitStopped();
        scene->setPaused(!firstSync && ((*flags & 0x02) != 0 || stopped));
        std::uint8_t next = static_cast<std::uint8_t>(*flags & ~0x03);
        if (!firstSync && stopped)
            next |= 0x02;
        *flags = next;
    }
    drawCallback(this);
    previousPosition = position;
    previousMotionId = motionId;
}

void LDisplay::render() {
    // 1. Trail 1, with effect-layer images.
    if (trail1On) {
        if (!trail1WasOn)
            trail1.empty();
        trail1.bind(*this, true);
    } else if (trail1.shownCount == 0) {
        trail1.empty();
    }
    trail1WasOn = trail1On;
    trail1.update();

    // 2. Trail 2, without effect-layer images; the rim follows the live look while it is on.
    if (trail2On) {
        if (!trail2WasOn)
            trail2.empty();
        trail2.bind(*this, false);
    } else if (trail2.shownCount == 0) {
        trail2.empty();
    }
    trail2WasOn = trail2On;
    auraRim.liveLook = trail2On != 0;
    trail2.update();

    Vec3 mirroredScale = nodeScale;
    if (displayParams.mirrorX())
        mirroredScale.x = -mirroredScale.x;
    if (displayParams.mirrorY())
        mirroredScale.y = -mirroredScale.y;

    // 3. The main node.
    if (mainNode) {
        displaySetDrawLayer(*mainNode, drawLayer);
        if (frameDataPlayer.updateCells()) {
            const RRef<RTexture> texture = frameDataPlayer.currentTexture(0);
            if (texture && texture->filter() != textureFilter)
                texture->setFilter(static_cast<std::uint8_t>(textureFilter));
            displaySetPicture(*mainNode, texture, frameDataPlayer.currentMesh(0));
            if (mainNode->blendPreset() == 0)
                mainNode->setBlendPreset(1, 255);
        }
        auraRim.update();
        mainNode->setPosition(nodePosition);
        mainNode->setRotation(nodeRotation);
        mainNode->setScale(mirroredScale);
    }

    // 4. The effect layer: layer 1's picture; it stays on its own layer in the distortion pass.
    if (effectLayerNode) {
        const RRef<RMaterial>& distortion = postProcessChain().distortionMaterial;
        if (!distortion || effectLayerNode->material() != distortion)
            displaySetDrawLayer(*effectLayerNode, drawLayer);
        displaySetPicture(*effectLayerNode, frameDataPlayer.currentTexture(1),
                          frameDataPlayer.currentMesh(1));
        effectLayerNode->setPosition(nodePosition);
        effectLayerNode->setRotation(nodeRotation);
        effectLayerNode->setScale(mirroredScale);
    }

    // 5. The shadow: a flattened black copy of the sprite.
    if (shadowNode && mainNode && (shadowFlags & SHADOW_KEEP_TRANSFORM) == 0) {
        displaySetDrawLayer(*shadowNode, drawLayer);
        displaySetPicture(*shadowNode, mainNode->texture(), mainNode->mesh());
        const Vec3& laid = shadowNode->rotation();
        shadowNode->setRotation(Vec3{laid.x, laid.y, nodeRotation.z});
        shadowNode->setScale(nodeScale);
    }

    // 6. The pictures drawn now keep their slots until the next render.
    if (frameDataPlayer.slotCount != 0)
        frameDataPlayer.snapshotSlotHistory();
}

bool LDisplay::createEffectLayer() {
    if (effectLayerNode)
        return true;
    effectLayerNode = RRef<RMeshNode>(new RMeshNode);
    if (!effectLayerNode)
        return false;
    if (const RRef<RNode> root = battleSceneRoot())
        root->addChild(effectLayerNode);
    return true;
}

void LDisplay::setMainNodeDistortDraw() {
    if (mainNode)
        drawLayer = setMeshNodeDistortDraw(*mainNode, false);
}

void LDisplay::setEffectLayerDistortDraw() {
    if (effectLayerNode)
        setMeshNodeDistortDraw(*effectLayerNode, false);
}

void LDisplay::setMainNodeDistortOver() {
    if (mainNode)
        drawLayer = setNodeDistortOver(*mainNode);
}

bool LDisplay::bindAnimeData(std::int32_t slotKind, std::int32_t index, std::int32_t slotCount) {
    const std::string call = "LDisplay::bindAnimeData(" + std::to_string(slotKind) + "," +
                             std::to_string(index) + "," + std::to_string(slotCount) + ")";
    recordCall(call.c_str());
    const RRef<CharacterLoader> loader = battleCharacterLoader();
    if (!loader)
        return false;
    RRef<VOXA_RRaniLoader8888> animation = loader->animeDataOf(slotKind, index);
    if (!animation || !animation->isLoaded())
        return false;
    frameDataPlayer.bind(animation, loader->boxDataOf(slotKind, index), slotCount);
    boundAssetKind = slotKind;
    boundAssetIndex = index;
    return true;
}

void LDisplay::bindSharedAnimeData() {
    const RRef<CharacterLoader> loader = battleCharacterLoader();
    if (!loader)
        return;
    frameDataPlayer.bind(loader->sharedAnimeData(), nullptr, 0);
    boundAssetKind = BOUND_SHARED;
    boundAssetIndex = 0;
}

void LDisplay::startColorTrail(const float trailColour[4]) {
    trail2On = 1;
    trail2.mode = LDisplayAfterImage::MODE_COLOUR;
    for (int i = 0; i < 4; ++i)
        trail2.colour[i] = trailColour[i];
    trail2.growth = 9.0f;
    trail2.fade = 0.75f;
    trail2.sortOffset = 1;
}

float LDisplay::pixelScale() const {
    const auto* loader =
        dynamic_cast<const VOXA_RRaniLoader8888*>(frameDataPlayer.animationData().get());
    return loader ? loader->pixelScale() : DEFAULT_PIXEL_SCALE;
}
