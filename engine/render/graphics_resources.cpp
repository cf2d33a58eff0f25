// The graphics state's default resources and the start of each viewport of a frame.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "engine/core/file_loader.h"
#include "engine/core/heap_table.h"
#include "engine/render/fog.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_buffer.h"
#include "engine/render/index_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/texture_unit_limits.h"
#include "engine/render/vertex_buffer.h"

namespace {

constexpr std::int32_t DEFAULT_SHADER_SLOT = 2;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t BLACK = 0xFF000000u;
constexpr std::uint32_t TRANSPARENT = 0x00000000u;
constexpr std::uint32_t TEXTURE_FORMAT_4444 = 10;

RRef<RMaterial> makePresetMaterial(std::int32_t slot) {
    RRef<RMaterial> material(new RMaterial(slot));
    if (material) {
        material->setDefaults();
    }
    return material;
}

RRef<RMesh> makeUnitQuad() {
    return createQuadMesh(0, 1.0f, 1.0f, 0.0f, 0.0f);
}

} // namespace

// Null while no graphics state exists, so callers must test the result.
RRef<RShader> shaderForSlot(int slot) {
    RGraphicsSystem* graphics = graphicsSystem();
    return graphics ? graphics->shaderRegistry().shaderAt(slot) : nullptr;
}

RRef<RShader> RGraphicsSystem::currentShader() const {
    return m_shaderRegistry.shaderAt(m_defaultShaderSlot);
}

RRef<RMaterial> RGraphicsSystem::defaultMaterial() const {
    return m_defaultMaterial;
}
RRef<RLight> RGraphicsSystem::defaultLight() const {
    return m_nodeResources ? m_nodeResources->defaultLightSource() : nullptr;
}
RRef<RFog> RGraphicsSystem::defaultFog() const {
    return m_defaultFog;
}
RRef<RMesh> RGraphicsSystem::unitQuadMesh() const {
    return m_unitQuad;
}
RRef<RMesh> RGraphicsSystem::unitBoxMesh() const {
    return m_unitBox;
}
RRef<RTexture> RGraphicsSystem::whiteTexture() const {
    return m_white;
}
RRef<RTexture> RGraphicsSystem::blackTexture() const {
    return m_black;
}
RRef<RTexture> RGraphicsSystem::transparentTexture() const {
    return m_transparent;
}
RRef<RTexture> RGraphicsSystem::checkerTexture() const {
    return m_checker;
}
// Slots 2 and 3 map to array entries 0 and 1; other slots give null, which initResources relies on
// for its fallback.
RRef<RMaterial> RGraphicsSystem::presetMaterial(int slot) const {
    return slot == 2 || slot == 3 ? m_presetMaterials[slot - 2] : nullptr;
}

// The old nodes are released before their owner is destroyed. The new object's create is not
// called here but in initResources, so it has to be installed before that runs to get its nodes.
void RGraphicsSystem::setNodeResources(std::unique_ptr<RGraphicsNodeResources> resources) {
    if (m_nodeResources)
        m_nodeResources->release();
    m_nodeResources = std::move(resources);
}

void RGraphicsSystem::initResources(RRef<RFileLoader> builtinArchive) {
    m_currentViewport = -1;
    m_currentCamera.reset();
    m_sceneDraw = SceneDrawParameters{};
    m_drawCounter = 0;
    glDrawBuffer(GL_BACK);

    queryTextureUnitLimits();
    // Takes the smaller of what the context reports and the fixed maximum, so a driver offering
    // more units than MAX_UNITS is held to MAX_UNITS.
    m_textureCombiner.setAppliedStageCount(
        std::min(textureUnitLimits().unitCount, TextureUnitLimits::MAX_UNITS));

    // The loader and the definition go in before build, which works from them. Without an archive
    // the definition is null and build still runs.
    m_shaderRegistry.setSourceLoader(builtinArchive);
    m_shaderRegistry.setDefinition(
        builtinArchive ? builtinArchive->read(u"/shader_def.json", MAIN_HEAP_ID, 4) : nullptr);
    m_shaderRegistry.build();
    m_defaultShaderSlot = DEFAULT_SHADER_SLOT;

    m_defaultFog = RRef<RFog>(new RFog);
    m_presetMaterials[0] = makePresetMaterial(2);
    m_presetMaterials[1] = makePresetMaterial(3);
    // With the default slot at 2 this shares the first preset, so a change to one shows in the
    // other. The fallback makes a separate material if the default slot is ever neither 2 nor 3.
    m_defaultMaterial = presetMaterial(m_defaultShaderSlot);
    if (!m_defaultMaterial)
        m_defaultMaterial = makePresetMaterial(m_defaultShaderSlot);
    m_unitQuad = makeUnitQuad();
    m_unitBox = createBoxMesh(1.0f, 1.0f, 1.0f);
    if (m_nodeResources)
        m_nodeResources->create(*this);
    // Comes after the nodes are created so that their quads take the opaque black as well as the
    // viewport records.
    setScreenQuadColor(0.0f, 0.0f, 0.0f, 1.0f);

    m_white = createSolidColorTexture(8, 8, WHITE);
    m_black = createSolidColorTexture(8, 8, BLACK);
    m_transparent = createSolidColorTexture(8, 8, TRANSPARENT);
    // 128 / 8 gives 16 cells a side, with white in the cell at 0, 0 because white is passed as the
    // even colour.
    m_checker = createCheckerTexture(128, 128, 8, BLACK, WHITE);

    m_renderState.resetForFrame();
    m_textureStage.reset();
    // Needs m_white, so the stage is set up only after the solid textures are made.
    m_textureStage.setFallbackTexture(m_white);
    m_textureCombiner.reset();
    // A new context or new targets: nothing drawn before is known to be there.
    forgetTargetContents();
    m_hasResources = true;
}

void RGraphicsSystem::releaseDefaults() {
    m_textureStage.releaseAll();
    m_white.reset();
    m_black.reset();
    m_transparent.reset();
    m_checker.reset();
    m_unitQuad.reset();
    m_unitBox.reset();
    m_presetMaterials[0].reset();
    m_presetMaterials[1].reset();
    m_defaultFog.reset();
    m_defaultMaterial.reset();
    m_defaultShaderSlot = 0;
}

void RGraphicsSystem::releaseResources() {
    // The chain's targets are GL objects and its sprites show the defaults: both go first, and
    // the nodes (from the node pools) go before the application releases the pools.
    if (m_nodeResources)
        m_nodeResources->release();
    releaseDefaults();
    m_hasResources = false;
    dropRenderTargets();
    forgetTargetContents();
    m_shaderRegistry.releaseAll();
    // The purges run last: the releases above give up references that could otherwise keep
    // textures and buffers counted as in use.
    releaseAllUnusedTextures();
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
}

// Writes the same colour to the clear and the quad values of each viewport, so a target looks the
// same whichever way it is filled.
void RGraphicsSystem::setScreenQuadColor(float r, float g, float b, float a) {
    const float colour[4] = {r, g, b, a};
    for (ViewportResources& resources : m_resources) {
        std::copy(colour, colour + 4, resources.clearColor);
        std::copy(colour, colour + 4, resources.quadColor);
    }
    if (m_nodeResources)
        m_nodeResources->setScreenQuadColor(r, g, b, a);
}

// Starts a viewport in a fixed order: the camera is dropped and cached state reset, the background
// quad is drawn, then fog and the 3D state are set. No camera is current on return, so the caller
// must set one before drawing that needs it.
void RGraphicsSystem::beginViewport(int i) {
    m_currentViewport = i;
    m_currentCamera.reset();
    applyDefault3dRenderState();
    m_renderState.resetForFrame();
    m_textureCombiner.reset();
    m_textureStage.reset();

    drawScreenQuad(i);

    if (m_defaultFog && m_defaultFog->fixedFunctionFogEnabled()) {
        // Linear fog runs from none at the start distance to full at the end distance; GL reads
        // the density only in its exponential modes.
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogfv(GL_FOG_COLOR, m_defaultFog->depthFogColor);
        glFogf(GL_FOG_DENSITY, 0.35f);
        glHint(GL_FOG_HINT, GL_DONT_CARE);
        glFogf(GL_FOG_START, m_defaultFog->lengthFogStart);
        glFogf(GL_FOG_END, m_defaultFog->lengthFogEnd);
        glEnable(GL_FOG);
    } else {
        // Fog is GL state that outlives a viewport, so it is switched off here rather than left
        // from an earlier one.
        glDisable(GL_FOG);
    }

    // Left for 3D drawing: alpha test off, blend 0, depth test and writes on, GL_LEQUAL.
    m_renderState.setAlphaTest(0, RenderState::DEFAULT_ALPHA_REFERENCE);
    m_renderState.setBlendWord(0);
    m_renderState.setDepthTest(1);
    m_renderState.setDepthWriteOff(0);
    m_renderState.setDepthFunctionIndex(5);
}

void RGraphicsSystem::drawScreenQuad(int i) {
    if (i < 0 || i >= MAX_VIEWPORTS)
        return;
    // The quad draw changes both the render state and the current camera, so both are kept here
    // and put back below.
    const RenderState saved = m_renderState;
    RRef<RCamera> camera = m_currentCamera;
    m_renderState.setAlphaTest(0, m_renderState.alphaReference);
    m_renderState.setBlendWord(0);
    // With the depth test off GL writes no depth either, so the fill leaves the depth buffer as it
    // was even with writes left on.
    m_renderState.setDepthTest(0);
    m_renderState.setDepthWriteOff(0);
    m_renderState.setDepthFunctionIndex(1);
    if (m_nodeResources)
        m_nodeResources->drawScreenQuad(*this, i);

    m_currentCamera = std::move(camera);
    m_renderState = saved;
    // Putting the saved copy back changes only the cached values, while GL may still have the
    // quad's settings. Marking everything dirty makes the next apply send them again.
    m_renderState.markDirty(RenderState::DIRTY_ALL);
}

// Does nothing without a current camera, which is the case right after beginViewport.
void RGraphicsSystem::drawBoundingBox(const Vec3& a, const Vec3& b) {
    if (!m_unitBox || !m_defaultMaterial || !m_currentCamera || !m_nodeResources)
        return;
    m_nodeResources->drawBoundingBox(a, b);
}

RRef<RTexture> createSolidColorTexture(std::uint16_t width, std::uint16_t height,
                                       std::uint32_t colour) {
    // A cell of 0 selects the single fill, which uses only the even colour; both are passed alike.
    return createCheckerTexture(width, height, 0, colour, colour);
}

// Sizes are rounded down to whole cells: a width of 100 with cells of 8 gives 8 * 12 = 96, so the
// texture can be smaller than asked, and a side shorter than one cell becomes 0. Returns null when
// the texture or its pixel buffer can't be had.
RRef<RTexture> createCheckerTexture(std::uint16_t width, std::uint16_t height, std::uint16_t cell,
                                    std::uint32_t odd, std::uint32_t even) {
    // A cell of 0 fills the whole picture with one colour.
    const std::uint16_t w = cell ? static_cast<std::uint16_t>(cell * (width / cell)) : width;
    const std::uint16_t h = cell ? static_cast<std::uint16_t>(cell * (height / cell)) : height;
    RRef<RTexture> texture(new RTexture);
    if (!texture || !texture->create(w, h, w, h, TEXTURE_FORMAT_4444, true))
        return nullptr;
    ImageBuffer pixels;
    if (!texture->describePixels(pixels))
        return nullptr;
    if (!cell) {
        pixels.fillRect(0, 0, w, h, even);
    } else {
        for (int row = 0; row * cell < h; ++row)
            for (int column = 0; column * cell < w; ++column)
                pixels.fillRect(column * cell, row * cell, cell, cell,
                                (column + row) % 2 == 0 ? even : odd);
    }
    // The fill touched only the CPU pixels; this mark is what gets them sent to GL later.
    texture->setUploadPending(true);
    return texture;
}
