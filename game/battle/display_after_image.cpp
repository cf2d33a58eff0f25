// The after-image trail: the snapshots its sampling takes in the logic step, and the image
// nodes that binding makes and each render writes from them.
#include "game/battle/display_after_image.h"

#include <algorithm>
#include <iterator>

#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/scene/node.h"
#include "game/battle/display.h"

namespace {

// The shader the trail images and the rim nodes are drawn with, and its parameter.
constexpr std::int32_t TRAIL_SHADER_SLOT = 9;
constexpr float TRAIL_SHADER_PARAMETER = 6.0f;
// User word of trail images (shared with effect layers and shadows).
constexpr std::uint32_t TRAIL_IMAGE_USER_WORD = 4;
// The flag bits an image carries over from the owner's main node.
constexpr std::uint32_t TRAIL_CARRIED_FLAGS = RNode::FLAG_BILLBOARD_ANY | RNode::FLAG_BIT7;

// Images a display's trail has: its slot count (at most the trail's capacity).
int trailImageCountOf(const LDisplay& display) {
    return std::min<int>(display.frameDataPlayer.slotCount, LDisplayAfterImage::MAX_IMAGES);
}

// The node colour setter's range, so that a stored colour compares equal to its target.
float trailUnit(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

void trailHide(RMeshNode* node) {
    if (node && node->isVisible())
        node->setVisible(false);
}

// Everything an image node shows but its picture and blend preset.
struct TrailImageLook {
    Vec3 position;
    Vec3 rotation;
    Vec3 scale;
    std::uint32_t flags = 0; // of TRAIL_CARRIED_FLAGS
    int depthMode = 0;
    int drawLayer = 0;
    int sortBias = 0;
    int sortBias2 = 0;
    float colour[4] = {};
};

// Writes the look into a node, each property only when it differs; a node with no picture to
// show is hidden rather than left with an older one.
void trailWriteImage(RMeshNode& node, const TrailImageLook& look, int blendPreset,
                     const RRef<RTexture>& texture, const RRef<RMesh>& mesh) {
    if (!texture || !mesh) {
        trailHide(&node);
        return;
    }
    if (node.texture() != texture)
        node.setTexture(texture);
    if (node.mesh() != mesh)
        node.setMesh(mesh);
    node.setPosition(look.position);
    node.setRotation(look.rotation);
    node.setScale(look.scale);
    if ((node.flags() & TRAIL_CARRIED_FLAGS) != look.flags) {
        // The named setters, so that a billboard change marks the transform.
        node.setBillboardX((look.flags & RNode::FLAG_BILLBOARD_X) != 0);
        node.setBillboardY((look.flags & RNode::FLAG_BILLBOARD_Y) != 0);
        node.setBillboardZ((look.flags & RNode::FLAG_BILLBOARD_Z) != 0);
        node.setFlagBit7((look.flags & RNode::FLAG_BIT7) != 0);
    }
    if (node.blendPreset() != blendPreset)
        node.setBlendPreset(blendPreset, RNode::NO_REFERENCE_PRESET);
    if (node.depthMode() != look.depthMode)
        node.setDepthMode(look.depthMode);
    if (node.drawLayer() != look.drawLayer)
        node.setDrawLayer(look.drawLayer);
    if (node.sortBias() != look.sortBias)
        node.setSortBias(look.sortBias);
    if (node.sortBias2() != look.sortBias2)
        node.setSortBias2(look.sortBias2);
    const Vec4 c = node.color();
    if (c.x != look.colour[0] || c.y != look.colour[1] || c.z != look.colour[2] ||
        c.w != look.colour[3])
        node.setColor(look.colour[0], look.colour[1], look.colour[2], look.colour[3]);
    if (!node.isVisible())
        node.setVisible(true);
}

// A hidden image node with the material under parent; null without a parent (there is nowhere
// to show it) or when the node pool is exhausted.
RRef<RMeshNode> trailMakeImageNode(const RRef<RNode>& parent, const RRef<RMaterial>& material) {
    if (!parent)
        return nullptr;
    RRef<RMeshNode> node(new RMeshNode);
    if (!node)
        return nullptr;
    if (material)
        node->setMaterial(material);
    node->setUserWord(TRAIL_IMAGE_USER_WORD);
    node->setVisible(false);
    parent->addChild(node);
    return node;
}

} // namespace

LDisplayAfterImage::~LDisplayAfterImage() {
    empty();
}

RRef<RMaterial> LDisplayAfterImage::makeImageMaterial(float value0, float value1, float value2) {
    RRef<RMaterial> material(new RMaterial(TRAIL_SHADER_SLOT));
    if (!material)
        return material;
    // Slot 9 is the blur program: the three shader values are its x and y texel offsets and
    // its scale; its parameter is the material's rim power.
    makeGaussianBlurParams(*material, value0, value1, value2);
    material->rimPower = TRAIL_SHADER_PARAMETER;
    return material;
}

void LDisplayAfterImage::tick() {
    ++frameCounter;
}

void LDisplayAfterImage::bind(LDisplay& display, bool withEffectLayerImages) {
    if (owner == &display)
        return;
    empty();
    owner = &display;
    for (float& c : colour)
        c = 1.0f;
    const int n = trailImageCountOf(display);
    shownCount = n;
    const RRef<RNode> parent = display.mainNode ? display.mainNode->parent() : nullptr;
    const RRef<RNode> effectParent = withEffectLayerImages && display.effectLayerNode
                                         ? display.effectLayerNode->parent()
                                         : nullptr;
    for (int k = 0; k < n; ++k) {
        const float step = 3.0f * static_cast<float>(k + 1);
        const RRef<RMaterial> material =
            makeImageMaterial(step / (1280.0f * static_cast<float>(n)),
                              step / (720.0f * static_cast<float>(n)), 1.0f);
        imageNodes[k] = trailMakeImageNode(parent, material);
        if (withEffectLayerImages)
            effectLayerImageNodes[k] = trailMakeImageNode(effectParent, material);
    }
}

void LDisplayAfterImage::empty() {
    // A display without a trail empties it on every render: nothing to release then.
    if (!owner && snapshotCount == 0 && shownCount == 0 &&
        std::none_of(std::begin(imageNodes), std::end(imageNodes),
                     [](const RRef<RMeshNode>& n) { return bool(n); }) &&
        std::none_of(std::begin(effectLayerImageNodes), std::end(effectLayerImageNodes),
                     [](const RRef<RMeshNode>& n) { return bool(n); }))
        return;
    for (int i = 0; i < MAX_IMAGES; ++i) {
        releaseNodeTree(imageNodes[i]);
        releaseNodeTree(effectLayerImageNodes[i]);
        snapshots[i] = Snapshot{};
    }
    snapshotCount = 0;
    shownCount = 0;
    owner = nullptr;
}

void LDisplayAfterImage::sample(float alphaFactor) {
    const LDisplay* display = sampledDisplay();
    if (!display)
        return;
    const int n = trailImageCountOf(*display);
    if (n == 0)
        return;
    const int count = std::min(snapshotCount + 1, n);
    for (int i = count - 1; i > 0; --i)
        snapshots[i] = snapshots[i - 1];
    snapshotCount = count;

    const FrameDataPlayer& player = display->frameDataPlayer;
    const RMeshNode* mainNode = display->mainNode.get();
    Snapshot& now = snapshots[0];
    now = Snapshot{};
    now.visible = mainNode && mainNode->isVisible();
    now.mirrorX = player.mirrorX;
    now.mirrorY = player.mirrorY;
    now.nodePosition = display->nodePosition;
    now.nodeRotation = display->nodeRotation;
    now.nodeScale = display->nodeScale;
    for (int layer = 0; layer < 2; ++layer)
        now.layerSlot[layer] = player.slotLayers[layer].currentSlot;
    if (growth != 0.0f && fade != 0.0f) {
        // nextFloatClosed, the same [0, 1] draw as the display's trail-2 sampling factor.
        const float r = firstGlobalRandom().nextFloatClosed();
        now.size = growth * display->pixelScale() * (r * fade + 1.0f);
    }
    now.alphaFactor = mainNode ? mainNode->color().w * alphaFactor : 0.0f;
}

void LDisplayAfterImage::dropImage() {
    const LDisplay* display = sampledDisplay();
    const int n = display ? trailImageCountOf(*display) : 0;
    shownCount = std::clamp(shownCount - 1, 0, n);
}

void LDisplayAfterImage::update() {
    if (!owner)
        return;
    const int n = trailImageCountOf(*owner);
    const int shown = std::clamp(shownCount, 0, n);
    RMeshNode* ownerNode = owner->mainNode.get();
    for (int i = 0; i < MAX_IMAGES; ++i) {
        if (ownerNode && i < n) {
            updateImage(i, n, i >= n - shown, *ownerNode);
        } else {
            trailHide(imageNodes[i].get());
            trailHide(effectLayerImageNodes[i].get());
        }
    }
}

void LDisplayAfterImage::updateImage(int i, int imageCount, bool shown, RMeshNode& ownerNode) {
    RMeshNode* image = imageNodes[i].get();
    RMeshNode* twin = effectLayerImageNodes[i].get();
    if (!image && !twin)
        return;
    const Snapshot& snapshot = snapshots[i];
    if (!shown || !snapshot.visible) {
        trailHide(image);
        trailHide(twin);
        return;
    }

    TrailImageLook look;
    bool mirrorX = snapshot.mirrorX;
    bool mirrorY = snapshot.mirrorY;
    look.position = snapshot.nodePosition;
    look.rotation = snapshot.nodeRotation;
    look.scale = snapshot.nodeScale;
    if (liveLook) {
        mirrorX = owner->displayParams.mirrorX();
        mirrorY = owner->displayParams.mirrorY();
        look.position = owner->nodePosition;
        look.rotation = owner->nodeRotation;
        look.scale = owner->nodeScale;
    }
    if (mirrorX)
        look.scale.x = -look.scale.x;
    if (mirrorY)
        look.scale.y = -look.scale.y;
    if (growth != 0.0f) {
        const float s = snapshot.size * static_cast<float>(i);
        look.position.y -= s / 2.0f;
        look.scale =
            Vec3{look.scale.x * (s + 1.0f), look.scale.y * (s + 1.0f), look.scale.z * (s + 1.0f)};
    }
    look.flags = ownerNode.flags() & TRAIL_CARRIED_FLAGS;
    look.depthMode = ownerNode.depthMode();
    look.drawLayer = std::max(ownerNode.drawLayer() - 1, 0);
    // The owner's bias as its 9-bit sort field (bias + 256): images draw just behind the owner
    // (sortOffset above it), and each older image behind the younger ones.
    const int ownerField = ownerNode.sortBias() + 256;
    look.sortBias = std::clamp(ownerField + sortOffset - 256, -256, 255);
    look.sortBias2 = std::clamp(ownerField - i - 257, -256, 255);
    const float n = static_cast<float>(imageCount);
    look.colour[0] = trailUnit(colour[0]);
    look.colour[1] = trailUnit(colour[1]);
    look.colour[2] = trailUnit(colour[2]);
    look.colour[3] = trailUnit((n - static_cast<float>(i)) * colour[3] / n * snapshot.alphaFactor);

    const FrameDataPlayer& player = owner->frameDataPlayer;
    for (int layer = 0; layer < 2; ++layer) {
        RMeshNode* node = layer == 0 ? image : twin;
        if (!node)
            continue;
        // The twin shows layer 1 beside the owner's effect layer, in that layer's blend.
        const RMeshNode* blendSource = layer == 0 ? &ownerNode : owner->effectLayerNode.get();
        if (!blendSource) {
            trailHide(node);
            continue;
        }
        const int preset = blendSource->blendPreset() != 0 ? blendSource->blendPreset() : 1;
        if (liveLook) {
            trailWriteImage(*node, look, preset, player.currentTexture(layer),
                            player.currentMesh(layer));
        } else if (growth == 0.0f) {
            trailWriteImage(*node, look, preset, player.historyTexture(layer, i),
                            player.historyMesh(layer, i));
        } else {
            const std::uint8_t slot = snapshot.layerSlot[layer];
            trailWriteImage(*node, look, preset, player.slotTextureAt(layer, slot),
                            player.slotMeshAt(layer, slot));
        }
    }
}
