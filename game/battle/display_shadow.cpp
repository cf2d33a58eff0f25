// The ground shadow of a display object: a flat black copy of its sprite laid just above the
// ground under it.
#include "game/battle/display.h"

#include "engine/render/graphics_system.h"

namespace {

constexpr float SHADOW_HALF_PI = 1.5707964f;
constexpr float SHADOW_PI = 3.1415927f;
// Just above the ground, so the shadow never fights the floor for depth.
constexpr float SHADOW_HEIGHT = 0.001f;
// The user word of effect-layer, shadow and trail nodes.
constexpr std::uint32_t SHADOW_USER_WORD = 4;

} // namespace

void setUpShadowNode(RMeshNode& node, std::uint8_t flags, float width) {
    node.setBlendPreset(1, 255);
    if (const RGraphicsSystem* graphics = graphicsSystem())
        node.setMesh(graphics->unitQuadMesh());
    if ((flags & LDisplay::SHADOW_KEEP_TRANSFORM) == 0) {
        node.setScale(Vec3{4.2f * width, 3.0f * width, 1.0f});
        node.setRotation(Vec3{SHADOW_HALF_PI, 0.0f, 0.0f});
        node.setColor(0.0f, 0.0f, 0.0f, 0.5f);
        node.setUserWord(SHADOW_USER_WORD);
    }
    node.setSortBias2(-1);
    node.setVisible(false);
}

void updateShadowNode(RMeshNode& node, const Vec3& position, bool facingLeft) {
    // setRotation and setPosition change the node (and mark its transform) only when the value
    // differs.
    node.setRotation(facingLeft ? Vec3{-SHADOW_HALF_PI, SHADOW_PI, 0.0f}
                                : Vec3{SHADOW_HALF_PI, 0.0f, 0.0f});
    node.setPosition(Vec3{position.x, SHADOW_HEIGHT, position.z});
    if (!node.isVisible())
        node.setVisible(true);
}
