// What ties a fighter to its character's assets and pictures: the asset record, the shadow and
// the effect layer, the hit-flash trail and the facing of the bound motion.
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"

namespace {

constexpr float SETUP_SHADOW_VALUE = 4.0f;
// The main node's sort field holds bias + 256; the layer sorts that less 255, just behind it.
constexpr int SETUP_SORT_FIELD_OFFSET = 256;
constexpr int SETUP_LAYER_SORT_SHIFT = 255;
constexpr int SETUP_LAYER_BLEND_VALUE = 255;
constexpr int SETUP_COMMON_DASH_STATES = 5; // common match states 0 to 4: dashes, high jump

} // namespace

void LCharacter::applyAssetRecord(std::int32_t id, const CharacterAssetRecord* record) {
    setCharacterId(id);
    assetRecord = record;
    for (int i = 0; i < SETUP_COMMON_DASH_STATES; ++i)
        commonMatchState(i) = MotionMatchState{};
    for (int i = 0; i < CHARACTER_MATCH_STATE_COUNT; ++i)
        characterMatchState(i) = MotionMatchState{};
}

void LCharacter::setUpMaterials() {
    if (shadowNode)
        return;
    shadowValue = SETUP_SHADOW_VALUE;
    shadowWidth = assetRecord ? assetRecord->width : 0.0f;
    shadowNode = RRef<RMeshNode>(new RMeshNode);
    if (!shadowNode)
        return;
    setUpShadowNode(*shadowNode, shadowFlags, shadowWidth);
    if (const RRef<RNode> root = battleSceneRoot())
        root->addChild(shadowNode);
    if (mainNode)
        shadowNode->setVisible(mainNode->isVisible());
}

void LCharacter::setUpBladeMaterial() {
    if (!mainNode || !createEffectLayer())
        return;
    const int sortField = mainNode->sortBias() + SETUP_SORT_FIELD_OFFSET;
    effectLayerNode->setSortBias(sortField - SETUP_LAYER_SORT_SHIFT);
    effectLayerNode->setBlendPreset(effectLayerBlendPreset, SETUP_LAYER_BLEND_VALUE);
    effectLayerNode->setColor(1.0f, 1.0f, 1.0f, 0.5f);
    effectLayerNode->setVisible(mainNode->isVisible());
}

void LCharacter::setHitFlashMode(std::int32_t mode) {
    trail1On = 1;
    if (mode == 2) {
        const float colour[4] = {1.0f, 0.0f, 55.0f / 255.0f, 1.0f};
        for (int i = 0; i < 4; ++i)
            trail1.colour[i] = colour[i];
    } else {
        const float colour[4] = {55.0f / 255.0f, 0.0f, 1.0f, 0.4f};
        for (int i = 0; i < 4; ++i)
            trail1.colour[i] = colour[i];
    }
    tintKind = mode == 2 ? 2 : mode == 3 ? 3 : 1;
}

bool LCharacter::motionFacing() const {
    const bool facing = baseFacing != 0;
    return displayParams.mirrorX() ? !facing : facing;
}
