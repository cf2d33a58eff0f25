// The aura rim: eight children of the owner's main node that redraw its sprite a couple of
// pixels away in each direction, in the rim colour, behind it.
#include "game/battle/display_aura_rim.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "game/battle/display.h"
#include "game/battle/display_after_image.h"

namespace {

// Node i sits two pixels away along (dx, dy).
constexpr float RIM_DIRECTIONS[LDisplayAuraRim::NODE_COUNT][2] = {
    {0.0f, 1.0f}, {1.0f, 0.0f},  {0.0f, -1.0f},  {-1.0f, 0.0f},
    {1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
constexpr int RIM_DEPTH_MODE = 2;
constexpr std::uint32_t RIM_USER_WORD = 4; // colour multiply

// The rim's own preset, else the owner node's, else 1.
int rimBlendPreset(const LDisplayAuraRim& rim, const RMeshNode& ownerNode) {
    if (rim.blendPreset != 0)
        return rim.blendPreset;
    return ownerNode.blendPreset() != 0 ? ownerNode.blendPreset() : 1;
}

// The owner's bias as its 9-bit sort field (bias + 256): the rim draws just behind the owner.
int rimSortBias(const RMeshNode& ownerNode) {
    return std::clamp(ownerNode.sortBias() + 256 - 257, -256, 255);
}

int rimSortBias2(const RMeshNode& ownerNode, int i) {
    return std::clamp(ownerNode.sortBias() + 256 - i - 256, -256, 255);
}

float rimUnit(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

} // namespace

LDisplayAuraRim::~LDisplayAuraRim() {
    release();
}

void LDisplayAuraRim::tick() {
    ++frameCounter;
}

bool LDisplayAuraRim::attach(LDisplay& display) {
    release();
    if (!display.mainNode)
        return false;
    RMeshNode& ownerNode = *display.mainNode;
    materials[0] = LDisplayAfterImage::makeImageMaterial(0.0f, 1.0f / 288.0f, 1.0f);
    materials[1] = LDisplayAfterImage::makeImageMaterial(1.0f / 512.0f, 0.0f, 1.0f);
    const float s = display.pixelScale();
    const int preset = rimBlendPreset(*this, ownerNode);
    for (int i = 0; i < NODE_COUNT; ++i) {
        RRef<RMeshNode> node(new RMeshNode);
        if (!node)
            continue;
        node->setVisible(false);
        node->setFlagBit7(ownerNode.hasFlags(RNode::FLAG_BIT7));
        node->setPosition(
            Vec3{2.0f * s * RIM_DIRECTIONS[i][0], 2.0f * s * RIM_DIRECTIONS[i][1], 0.0f});
        if (materials[i & 1])
            node->setMaterial(materials[i & 1]);
        node->setSortBias(rimSortBias(ownerNode));
        node->setSortBias2(rimSortBias2(ownerNode, i));
        node->setBlendPreset(preset, RNode::NO_REFERENCE_PRESET);
        node->setDepthMode(RIM_DEPTH_MODE);
        node->setColor(0.0f, 0.0f, 0.0f, 0.0f);
        // The rim colour multiplies the picture, as on the trail images; without it the rim
        // would show the sprite's own colours.
        node->setUserWord(RIM_USER_WORD);
        ownerNode.addChild(node);
        nodes[i] = node;
    }
    owner = &display;
    return true;
}

void LDisplayAuraRim::release() {
    for (RRef<RMeshNode>& node : nodes)
        releaseNodeTree(node);
    materials[0].reset();
    materials[1].reset();
    owner = nullptr;
}

void LDisplayAuraRim::update() {
    if (!owner)
        return;
    const RMeshNode* ownerNode = owner->mainNode.get();
    // A NaN alpha hides the rim too.
    if (!ownerNode || !(colour[3] > 0.0f)) {
        for (RRef<RMeshNode>& node : nodes) {
            if (node && node->isVisible())
                node->setVisible(false);
        }
        return;
    }
    const RRef<RTexture> texture = owner->frameDataPlayer.currentTexture(0);
    const RRef<RMesh> mesh = owner->frameDataPlayer.currentMesh(0);
    const std::uint32_t billboards = ownerNode->flags() & RNode::FLAG_BILLBOARD_ANY;
    const int preset = rimBlendPreset(*this, *ownerNode);
    const float r = rimUnit(colour[0]), g = rimUnit(colour[1]), b = rimUnit(colour[2]),
                a = rimUnit(colour[3]);
    const int layer = ownerNode->drawLayer();
    const int bias = rimSortBias(*ownerNode);
    for (int i = 0; i < NODE_COUNT; ++i) {
        RMeshNode* node = nodes[i].get();
        if (!node)
            continue;
        if ((node->flags() & RNode::FLAG_BILLBOARD_ANY) != billboards) {
            node->setBillboardX((billboards & RNode::FLAG_BILLBOARD_X) != 0);
            node->setBillboardY((billboards & RNode::FLAG_BILLBOARD_Y) != 0);
            node->setBillboardZ((billboards & RNode::FLAG_BILLBOARD_Z) != 0);
        }
        if (node->blendPreset() != preset)
            node->setBlendPreset(preset, RNode::NO_REFERENCE_PRESET);
        const Vec4 c = node->color();
        if (c.x != r || c.y != g || c.z != b || c.w != a)
            node->setColor(r, g, b, a);
        // As the owner's main node: the texture follows, a missing mesh keeps the last one.
        if (node->texture() != texture)
            node->setTexture(texture);
        if (mesh && node->mesh() != mesh)
            node->setMesh(mesh);
        if (node->drawLayer() != layer)
            node->setDrawLayer(layer);
        if (node->sortBias() != bias)
            node->setSortBias(bias);
        const int bias2 = rimSortBias2(*ownerNode, i);
        if (node->sortBias2() != bias2)
            node->setSortBias2(bias2);
        if (!node->isVisible())
            node->setVisible(true);
    }
}
