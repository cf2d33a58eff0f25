// The scene roots: the three 3D worlds with their cameras and the three 2D screens that all game
// drawing goes into, the camera presets, the post-process chain and capture bound to them, and
// the five program-wide fonts with the picture glyphs that show button and direction icons in
// text.
#include "game/app/scene_roots.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <mutex>

#include "engine/core/call_log.h"
#include "engine/render/graphics_system.h"
#include "engine/render/post_process_passes.h"
#include "engine/scene/post_process.h"
#include "game/app/game_app.h"
#include "game/ui/behavior_passes.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

constexpr CameraPreset CAMERA_PRESETS[CAMERA_PRESET_COUNT] = {
    {0, 30.0f, 1.0f, 10000.0f, 14.0f, 20.0f, 1.0f}, {0, 15.0f, 0.5f, 200.0f, 12.4f, 0.01f, 1.0f},
    {0, 30.0f, 1.0f, 10000.0f, 14.0f, 20.0f, 1.0f}, {1, 30.0f, 1.0f, 10000.0f, 14.0f, 20.0f, 1.0f},
    {2, 30.0f, 1.0f, 10000.0f, 14.0f, 20.0f, 1.0f},
};
constexpr int WORLD_CREATION_PRESET = 0;
constexpr int FRONT_WORLD_PRESET = 1;
constexpr int PRESET_VIEWPORT = 0;

constexpr SceneScreenRow SCREEN_ROWS[] = {
    {FrameDrawPasses::BACKGROUND_SCREEN,
     FrameDrawPasses::renderGroupOfScreenIndex(FrameDrawPasses::BACKGROUND_SCREEN), 512,
     u"uiWorld0_bg"},
    {FrameDrawPasses::FOREGROUND_SCREEN,
     FrameDrawPasses::renderGroupOfScreenIndex(FrameDrawPasses::FOREGROUND_SCREEN), 1536,
     u"uiWorld0_fg"},
    {FrameDrawPasses::MAIN_SCREEN,
     FrameDrawPasses::renderGroupOfScreenIndex(FrameDrawPasses::MAIN_SCREEN), 1536, u"uiWorld0"},
};

// The capture utility's sprites join the foreground screen of viewport 0.
constexpr int CAPTURE_VIEWPORT = 0;
constexpr int CAPTURE_SCREEN_ID = 2;

// Picture glyphs: cell k of row 0 of a UI anime sheet stands for the k-th code. Font 0 carries
// the Greek letters that the input log writes, font 4 the button and direction icons.
constexpr char16_t FONT0_PICTURE_CODES[] = {
    0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03B9, 0x03BA, 0x03BB,
    0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x3000, 0x3000, 0x3000, 0x3000, 0x0000,
};
constexpr char16_t FONT4_PICTURE_CODES[] = {
    0x32A4, 0x32A6, 0x32A7, 0x32A8, 0x337B, 0x337C, 0x337D, 0x337E, 0x2465, 0x2462, 0x2461,
    0x2460, 0x2463, 0x2466, 0x2467, 0x2468, 0x3232, 0x3231, 0x33C4, 0x33CD, 0x21D2, 0x21D0,
    0x21D5, 0x21D4, 0x21BB, 0x24B6, 0x24B7, 0x24B8, 0x24B9, 0x24BA, 0x0000,
};

struct FontRow {
    std::int32_t id;
    const char16_t* dataPath;
    const char16_t* texturePath;
    std::int32_t glyphBlendMode; // 8 alpha mask, 1 alpha
    std::uint16_t pictureRoom;   // extra glyphs reserved; 0 for none
    std::int32_t pictureAnimeId; // the UI anime whose cells become the picture glyphs
    std::span<const char16_t> pictureCodes;
};
// Font 2 is never loaded. Fonts 1 and 4 are two objects over the same files.
const FontRow FONT_ROWS[] = {
    {0, u"/spec_win/font/higago_b.fnt", u"/spec_win/font/higago_b.rtex", 8, 128, 1,
     FONT0_PICTURE_CODES},
    {1, u"/spec_win/font/message.fnt", u"/spec_win/font/message.rtex", 1, 0, 0, {}},
    {3, u"/spec_win/font/edged_ascii.fnt", u"/spec_win/font/edged_ascii.rtex", 1, 0, 0, {}},
    {4, u"/spec_win/font/message.fnt", u"/spec_win/font/message.rtex", 1, 32, 2,
     FONT4_PICTURE_CODES},
};

// A sheet cell as an extra glyph; false when its rectangle does not fit the glyph's fields.
bool pictureGlyphOf(const LAnimeData& data, const LAnimeFrame& frame, ExtraGlyph& out) {
    const auto fits = [](std::int32_t v, std::int32_t limit) { return v >= 0 && v <= limit; };
    constexpr std::int32_t POSITION_LIMIT = std::numeric_limits<std::uint16_t>::max();
    constexpr std::int32_t SIZE_LIMIT = std::numeric_limits<std::int16_t>::max();
    if (!fits(frame.x, POSITION_LIMIT) || !fits(frame.y, POSITION_LIMIT) ||
        !fits(frame.width, SIZE_LIMIT) || !fits(frame.height, SIZE_LIMIT))
        return false;
    out.texture = data.texture(frame.textureIndex);
    out.x = static_cast<std::uint16_t>(frame.x);
    out.y = static_cast<std::uint16_t>(frame.y);
    out.width = static_cast<std::int16_t>(frame.width);
    out.height = static_cast<std::int16_t>(frame.height);
    return true;
}

} // namespace

std::span<const char16_t> fontPictureCodes(std::int32_t fontId) {
    for (const FontRow& row : FONT_ROWS)
        if (row.id == fontId)
            return row.pictureCodes;
    return {};
}

std::int32_t fontPictureSheet(std::int32_t fontId) {
    for (const FontRow& row : FONT_ROWS)
        if (row.id == fontId && row.pictureRoom != 0)
            return row.pictureAnimeId;
    return -1;
}

const CameraPreset* cameraPreset(int index) {
    return index >= 0 && index < CAMERA_PRESET_COUNT ? &CAMERA_PRESETS[index] : nullptr;
}

bool applyCameraPreset(int viewportIndex, RWorldNode& world, const RRef<RCameraNode>& camera,
                       int presetIndex) {
    const CameraPreset* preset = cameraPreset(presetIndex);
    return preset && applyCameraPreset(viewportIndex, world, camera, *preset);
}

bool applyCameraPreset(int viewportIndex, RWorldNode& world, const RRef<RCameraNode>& camera,
                       const CameraPreset& preset) {
    if (!camera)
        return false;
    removeNodeBehaviorsOf(camera.get());
    camera->setTargetNode(nullptr);
    camera->setTargetPoint(Vec3{0.0f, 0.0f, 0.0f});
    camera->setPosition(Vec3{0.0f, 0.0f, preset.distance});
    camera->setScale(Vec3{1.0f, 1.0f, 1.0f});
    camera->setRotation(Vec3{0.0f, 0.0f, 0.0f});
    camera->setUp(Vec3{0.0f, 1.0f, 0.0f});
    if (const RGraphicsSystem* gs = graphicsSystem()) {
        const RGraphicsSystem::Viewport& viewport = gs->viewport(viewportIndex);
        if (camera->viewportWidth() != viewport.layoutWidth ||
            camera->viewportHeight() != viewport.layoutHeight)
            camera->setViewportSize(viewport.layoutWidth, viewport.layoutHeight);
    }
    camera->setNearDistance(preset.nearDistance);
    camera->setFarDistance(preset.farDistance);
    camera->setFieldOfView(std::clamp(preset.fieldOfView * DEGREES_TO_RADIANS,
                                      PRESET_MIN_FIELD_OF_VIEW, PRESET_MAX_FIELD_OF_VIEW));
    camera->setZoom(1.0f);
    camera->setDepthOffset(preset.depthOffset);
    camera->setDepthScale(std::clamp(preset.depthScale, 0.0f, 1.0f));
    world.addChild(camera);
    world.setCamera(camera);
    return true;
}

void GameApp::applyBackWorldCameraPreset(int preset) {
    if (RWorldNode* back = m_worlds[FrameDrawPasses::BACK_WORLD].get())
        applyCameraPreset(PRESET_VIEWPORT, *back, m_worldCameras[FrameDrawPasses::BACK_WORLD],
                          preset);
}

void GameApp::applyMiddleWorldCameraPreset(int preset) {
    if (RWorldNode* middle = m_worlds[FrameDrawPasses::MIDDLE_WORLD].get())
        applyCameraPreset(PRESET_VIEWPORT, *middle, m_worldCameras[FrameDrawPasses::MIDDLE_WORLD],
                          preset);
}

RRef<RWorldNode> GameApp::world(int index) const {
    return index >= 0 && index < FrameDrawPasses::WORLD_COUNT ? m_worlds[index] : nullptr;
}

RRef<RCameraNode> GameApp::worldCamera(int index) const {
    return index >= 0 && index < FrameDrawPasses::WORLD_COUNT ? m_worldCameras[index] : nullptr;
}

RRef<R2dScreen> GameApp::screen(int index) const {
    return index >= 0 && index < FrameDrawPasses::SCREEN_COUNT ? m_screens[index] : nullptr;
}

RRef<RFont> GameApp::font(int index) const {
    return index >= 0 && index < FONT_COUNT ? m_fonts[index] : nullptr;
}

// A world or camera that cannot be allocated stays null; the passes then skip that world.
void GameApp::createWorlds() {
    constexpr int BACK = FrameDrawPasses::BACK_WORLD;
    constexpr int MIDDLE = FrameDrawPasses::MIDDLE_WORLD;
    constexpr int FRONT = FrameDrawPasses::FRONT_WORLD;
    m_worlds[BACK] = RRef<RWorldNode>(new RWorldNode);
    m_worldCameras[BACK] = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
    applyBackWorldCameraPreset(WORLD_CREATION_PRESET);
    m_worlds[MIDDLE] = RRef<RWorldNode>(new RWorldNode);
    m_worldCameras[MIDDLE] =
        RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
    applyMiddleWorldCameraPreset(WORLD_CREATION_PRESET);
    for (const int w : {BACK, MIDDLE})
        if (m_worlds[w])
            m_worlds[w]->setSortMode(RNode::SORT_DISTANCE_YZ);
    m_worlds[FRONT] = RRef<RWorldNode>(new RWorldNode);
    m_worldCameras[FRONT] =
        RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_ORTHO_BY_DISTANCE));
    if (m_worlds[FRONT])
        applyCameraPreset(PRESET_VIEWPORT, *m_worlds[FRONT], m_worldCameras[FRONT],
                          FRONT_WORLD_PRESET);
    for (int w = 0; w < FrameDrawPasses::WORLD_COUNT; ++w)
        setSceneWorld(w, m_worlds[w].get());

    for (const SceneScreenRow& row : SCREEN_ROWS) {
        m_screens[row.index] = RRef<R2dScreen>(new R2dScreen(row.screenId, row.capacity, row.name));
        setSceneScreen(row.index, m_screens[row.index].get());
    }
}

void GameApp::setUpScreenEffects() {
    PostProcessSettings& settings = postProcessSettings();
    settings.distortionDivisor = 1;
    settings.overlayDivisor = 1;
    setUpPostProcessChain(m_worlds[FrameDrawPasses::MIDDLE_WORLD], nullptr,
                          m_screens[FrameDrawPasses::MAIN_SCREEN],
                          m_screens[FrameDrawPasses::FOREGROUND_SCREEN]);
    m_capture.init(CAPTURE_VIEWPORT, CAPTURE_SCREEN_ID);
    m_capture.setContinuousCapture(true);
}

// A font whose files do not load stays null and is skipped afterwards.
void GameApp::loadFonts() {
    for (const FontRow& row : FONT_ROWS) {
        m_fonts[row.id] = loadFont(row.id, row.dataPath, row.texturePath);
        RFont* font = m_fonts[row.id].get();
        if (!font)
            continue;
        font->setGlyphBlendMode(row.glyphBlendMode);
        if (const RRef<RTexture> page = font->pageTexture()) {
            std::lock_guard<kq::platform::RecursiveMutex> guard(textureLock());
            page->setFilter(RTexture::FILTER_NEAREST);
        }
    }
    for (const FontRow& row : FONT_ROWS) {
        RFont* font = m_fonts[row.id].get();
        if (!font || row.pictureRoom == 0)
            continue;
        if (font->reserveExtraGlyphs(row.pictureRoom))
            addPictureGlyphs(*font, row.pictureAnimeId, row.pictureCodes);
    }
    // The text layers measure with these fonts, unless a test measures with its own.
    if (!textFontSource())
        setTextFontSource(&m_fontSource);
}

// Up to one glyph per code; a sheet that cannot be read registers nothing, and a code that
// occurs twice keeps the cell registered last.
void GameApp::addPictureGlyphs(RFont& font, std::int32_t animeId, std::span<const char16_t> codes) {
    const RRef<LAnimeData> data = uiAnimeData(animeId);
    if (!data)
        return;
    const std::int32_t cells =
        std::clamp<std::int32_t>(data->frameCount(0), 0, static_cast<std::int32_t>(codes.size()));
    for (std::int32_t k = 0; k < cells; ++k) {
        LAnimeFrame frame;
        ExtraGlyph glyph;
        if (data->getFrame(0, k, frame) && pictureGlyphOf(*data, frame, glyph))
            font.setExtraGlyph(codes[static_cast<std::size_t>(k)], glyph);
    }
}

void GameApp::releaseFonts() {
    if (textFontSource() == &m_fontSource)
        setTextFontSource(nullptr);
    for (RRef<RFont>& font : m_fonts)
        font.reset();
}

// Back camera and world, middle, front, then the screens; each published pointer goes with its
// object. Each release is recorded for the tests of the order.
void GameApp::releaseWorlds() {
    static const char* const WORLD_NAMES[FrameDrawPasses::WORLD_COUNT][2] = {
        {"GameApp::release back camera", "GameApp::release back world"},
        {"GameApp::release middle camera", "GameApp::release middle world"},
        {"GameApp::release front camera", "GameApp::release front world"},
    };
    for (int w = 0; w < FrameDrawPasses::WORLD_COUNT; ++w) {
        recordCall(WORLD_NAMES[w][0]);
        m_worldCameras[w].reset();
        recordCall(WORLD_NAMES[w][1]);
        setSceneWorld(w, nullptr);
        m_worlds[w].reset();
    }
    static const struct {
        int index;
        const char* name;
    } SCREEN_RELEASES[] = {
        {FrameDrawPasses::BACKGROUND_SCREEN, "GameApp::release uiWorld0_bg"},
        {FrameDrawPasses::MAIN_SCREEN, "GameApp::release uiWorld0"},
        {FrameDrawPasses::FOREGROUND_SCREEN, "GameApp::release uiWorld0_fg"},
    };
    for (const auto& release : SCREEN_RELEASES) {
        recordCall(release.name);
        setSceneScreen(release.index, nullptr);
        m_screens[release.index].reset();
    }
}

std::span<const SceneScreenRow> sceneScreenRows() {
    return SCREEN_ROWS;
}
