// The character asset cache's start and end: the default pixel scale from the battle view, the
// shared effect set, the slots' loaders, and the release of all of it.
#include <algorithm>
#include <new>

#include "engine/core/call_log.h"
#include "engine/render/graphics_system.h"
#include "engine/render/vec3_ops.h"
#include "engine/scene/camera_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_trig.h"
#include "game/battle/character_loader.h"
#include "platform/clock.h"

namespace {

constexpr float STANDARD_FIELD_OF_VIEW = 0.30717796f;
constexpr Vec3 STANDARD_EYE{0.0f, 1.0f, 10.49f};
constexpr Vec3 STANDARD_TARGET{0.0f, 1.25f, 0.0f};
constexpr float MIN_PIXEL_FIELD_OF_VIEW = 0.0001f;
constexpr float MAX_PIXEL_FIELD_OF_VIEW = 3.1415927f;
// The logical screen every machine lays out; used before a layout exists.
constexpr std::int32_t STANDARD_LAYOUT_WIDTH = 1280;
constexpr std::int32_t STANDARD_LAYOUT_HEIGHT = 720;
// The shared set is read at start-up on the main thread; a file thread that never answers must
// not hang it (about 30 s).
constexpr int SHARED_SET_POLL_LIMIT = 30000;

std::int32_t firstViewportLayoutWidth() {
    const RGraphicsSystem* graphics = graphicsSystem();
    if (!graphics || graphics->viewportCount() == 0)
        return STANDARD_LAYOUT_WIDTH;
    const std::int32_t width = graphics->viewport(0).layoutWidth;
    return width > 0 ? width : STANDARD_LAYOUT_WIDTH;
}

} // namespace

float computeDefaultPixelScale(RCameraNode& camera, std::int32_t layoutWidth) {
    camera.setFieldOfView(STANDARD_FIELD_OF_VIEW);
    camera.setPosition(STANDARD_EYE);
    if (!camera.targetNode())
        camera.setTargetPoint(STANDARD_TARGET);
    const float d = vec3Length(vec3Sub(camera.targetPoint(), camera.worldPosition()));
    const float f = std::clamp(camera.fieldOfView() * camera.zoom(), MIN_PIXEL_FIELD_OF_VIEW,
                               MAX_PIXEL_FIELD_OF_VIEW);
    const float width = static_cast<float>(layoutWidth > 0 ? layoutWidth : STANDARD_LAYOUT_WIDTH);
    // The battle trigonometry, as everywhere in battle code: no C library's tangent decides it.
    const float halfTangent = battleSin(f / 2.0f) / battleCos(f / 2.0f);
    return camera.aspect() * halfTangent * d * 2.0f / width;
}

void CharacterLoader::loadSharedSet() {
    // Entry 0 stays empty; entry 1 is the picture set of the first effect asset.
    const std::u16string& path = characterAssetRecord(FIRST_EFFECT_ASSET)->animePaths[0];
    RRef<VOXA_RRaniLoader8888> loader(new (std::nothrow) VOXA_RRaniLoader8888);
    if (!loader || !loader->open(path, VOXA_RRaniLoader8888::SHARED_EFFECT_HEAP))
        return;
    std::int32_t error = 0;
    int polls = 0;
    while (!loader->poll(&error)) {
        if (++polls > SHARED_SET_POLL_LIMIT) {
            loader->unload();
            return;
        }
        kq::platform::sleepMilliseconds(1);
    }
    if (error == 0 && loader->isLoaded())
        m_shared[1] = loader;
}

void CharacterLoader::init() {
    recordCall("CharacterLoader::init");
    const BattleAppAccess& access = battleAppAccess();
    RRef<RCameraNode> camera = access.middleWorldCamera ? access.middleWorldCamera() : nullptr;
    const std::int32_t layoutWidth = firstViewportLayoutWidth();
    if (!camera) {
        // Without the middle world the scale is that of the standard view on the logical screen.
        camera = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
        if (camera)
            camera->setViewportSize(STANDARD_LAYOUT_WIDTH, STANDARD_LAYOUT_HEIGHT);
    }
    if (camera)
        raniDefaultPixelScale = computeDefaultPixelScale(*camera, layoutWidth);
    loadSharedSet();
    m_slotOfAsset.fill(-1);
    m_slotOfPlayer.fill(-1);
    m_assetLevel.fill(0);
    m_busy = false;
    m_failed = false;
    for (Slot& slot : m_slots) {
        slot.anime = RRef<VOXA_RRaniLoader8888>(new (std::nothrow) VOXA_RRaniLoader8888);
        slot.box = RRef<VOXA_RRboxLoader>(new (std::nothrow) VOXA_RRboxLoader);
        slot.voiceArchive.reset();
        slot.key = 0;
    }
}

void CharacterLoader::shutdown() {
    recordCall("CharacterLoader::shutdown");
    releaseEverything();
}

void CharacterLoader::releaseEverything() {
    for (RRef<VOXA_RRaniLoader8888>& shared : m_shared) {
        if (shared)
            shared->unload();
        shared.reset();
    }
    m_busy = false;
    m_failed = false;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        freeSlot(i);
        m_slots[i].anime.reset();
        m_slots[i].box.reset();
    }
    m_slotOfAsset.fill(-1);
    m_slotOfPlayer.fill(-1);
}
