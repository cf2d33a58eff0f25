/*
 * Converts layout pixels to front-world units and hangs nodes there. Loading a scene ends in the
 * same placement call, so loaded and existing nodes follow one mapping.
 */
#include "game/app/screen_placement.h"

#include "engine/core/file_system.h"
#include "engine/render/texture.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/world_node.h"
#include "game/app/frame_draw_passes.h"

namespace {

constexpr float PLACEMENT_SCREEN_WIDTH = 1280.0f;
constexpr float PLACEMENT_SCREEN_HEIGHT = 720.0f;
constexpr float FRONT_VIEW_WIDTH = 5.8246f;
constexpr float FRONT_VIEW_HEIGHT = 3.2764f;

} // namespace

RRef<RNode> frontWorldRef(bool detach) {
    if (detach)
        return nullptr;
    return RRef<RNode>(sceneWorld(FrameDrawPasses::FRONT_WORLD));
}

void placeNodeAtScreenPos(RNode* node, bool detach, float x, float y) {
    if (!node)
        return;
    // Holds the node during the parent change, since the old parent may have owned the last
    // reference.
    const RRef<RNode> self(node);
    self->setParent(frontWorldRef(detach));
    if (detach)
        return;
    // Scales pixels to view units, then shifts by half the view so the screen's centre falls on
    // the origin; y is flipped because it grows downwards on screen. (640, 360) gives (0, 0), and
    // (0, 0) gives about (-2.9123, 1.6382).
    self->setPosition(
        Vec3{x * FRONT_VIEW_WIDTH / PLACEMENT_SCREEN_WIDTH - FRONT_VIEW_WIDTH / 2.0f,
             (PLACEMENT_SCREEN_HEIGHT - y) * FRONT_VIEW_HEIGHT / PLACEMENT_SCREEN_HEIGHT -
                 FRONT_VIEW_HEIGHT / 2.0f,
             0.0f});
}

void placeNodeAtScreenPosRef(const RRef<RNode>& node, bool detach, const ScreenPoint& at) {
    placeNodeAtScreenPos(node.get(), detach, at.x, at.y);
}

// Placed is a copy, so the loaded tree itself can go with this call.
RRef<RNode> loadSceneAtScreenPos(RRef<RNode>& out, std::u16string_view path, float x, float y) {
    // Cleared first, so a failed load does not leave the caller with the previous node.
    out.reset();
    const RRef<RNode> loaded =
        loadScene(path, TEXTURE_FORMAT_INDEX_OWN, true, FILE_MODE_READ_DATA, nullptr, 0, 0);
    if (loaded) {
        out = loaded->cloneTree(nullptr);
        placeNodeAtScreenPos(out.get(), false, x, y);
    }
    return out;
}
