// The process's single graphics state: viewports with their layout and window mappings, the
// current viewport and camera, scene-draw parameters, the draw counter and renderer switches.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_node_resources.h"
#include "engine/render/light.h"
#include "engine/render/matrix44.h"
#include "engine/render/render_state.h"
#include "engine/render/shader_registry.h"
#include "engine/render/texture_combiner.h"
#include "engine/render/texture_stage.h"
#include "engine/render/vec4.h"

// A rectangle by its corners, in layout pixels (x0, y0 the top left once normalised).
struct LayoutRect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;

    std::int32_t width() const { return x1 - x0; }
    std::int32_t height() const { return y1 - y0; }
    bool operator==(const LayoutRect&) const = default;
};

// A rectangle by origin and size, in window pixels with the origin at the top left.
struct WindowRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const WindowRect&) const = default;
};

// How the window mapping places one viewport; read by the application's resize handling.
struct ViewportOptions {
    // Flag bits: 1 fill the whole window, 2 fit inside it, 4 cover it, 8 keep the viewport out of
    // the base layout rectangle.
    static constexpr std::uint32_t WHOLE_WINDOW = 0x1;
    static constexpr std::uint32_t FIT = 0x2;
    static constexpr std::uint32_t COVER = 0x4;
    static constexpr std::uint32_t NOT_IN_BASE_LAYOUT = 0x8;

    std::int32_t reserved = 0; // carried along; nothing reads it
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::uint32_t flags = 0;
};

// Read by the scene graph's world passes. The extra pass is the planar-shadow repetition: while
// it runs, flagged mesh nodes are flattened onto the plane y = planeHeight + planeOffset.
struct SceneDrawParameters {
    std::uint32_t drawPassMask = 1;
    bool extraPassEnabled = false;
    bool extraPassActive = false;
    float planeHeight = 0.0f;
    float planeOffset = 0.25f;
    // What a flattened mesh is multiplied by in the planar-shadow pass.
    Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
};

// The bounding rectangle of a and b (minimum x0, y0; maximum x1, y1) into result; true when it
// is at least 1 wide and 1 high. result may be a or b.
bool unionRect(LayoutRect& result, const LayoutRect& a, const LayoutRect& b);

class RFileLoader;
class RFog;
class RMaterial;
class RMesh;
class RShader;
class RTexture;

class RGraphicsSystem {
public:
    static constexpr int MAX_VIEWPORTS = 4;
    static constexpr std::uint32_t DRAW_COUNTER_LIMIT = 0xFFFFFFFFu;

    struct Viewport {
        float aspectRatio = 0.0f; // layout width / height
        std::int32_t layoutWidth = 0;
        std::int32_t layoutHeight = 0;
        // Normalised device coordinates to layout pixels (y down), and back.
        Matrix44 layoutTransform;
        Matrix44 inverseLayoutTransform;
        WindowRect windowRect;
        // Normalised device coordinates to window pixels, and back.
        Matrix44 windowTransform;
        Matrix44 inverseWindowTransform;
        LayoutRect layoutRect;
        ViewportOptions options;
    };

    // Publishes this object as the graphics state.
    RGraphicsSystem();
    // Withdraws the published pointer (when it is this object), releases the node resources
    // (with the post-process chain) and the current camera.
    ~RGraphicsSystem();
    RGraphicsSystem(const RGraphicsSystem&) = delete;
    RGraphicsSystem& operator=(const RGraphicsSystem&) = delete;

    // One rectangle per viewport, corners in either order; each viewport's options are reset,
    // its window rectangle starts equal to its layout rectangle, and the base layout rectangle
    // is recomputed. False, changing nothing, for no rectangles or more than MAX_VIEWPORTS.
    bool setScreenLayout(std::span<const LayoutRect> rectangles);
    bool isLayoutSet() const { return m_layoutSet; }
    int viewportCount() const { return m_viewportCount; }

    // Viewport i, 0 <= i < MAX_VIEWPORTS; viewports past the count hold their defaults. Any
    // other index is a programmer error and aborts.
    const Viewport& viewport(int i) const;
    // The viewport index drawn at that position of the frame (positions as for viewport).
    int viewportOrder(int position) const;

    // Rebuild the transforms of viewport i from its layout size and its window rectangle.
    // Out-of-range indices are ignored.
    void updateLayoutTransform(int i);
    void updateViewportTransform(int i);
    // Stores viewport i's window rectangle and rebuilds its window transform.
    void setWindowRect(int i, const WindowRect& rect);
    // Stores viewport i's options and recomputes the base layout rectangle, which the
    // NOT_IN_BASE_LAYOUT flag affects.
    void setViewportOptions(int i, const ViewportOptions& options);

    // The union of (0, 0, 0, 0) and every layout rectangle not kept out of it; its size is the
    // base layout size (1280 x 720) that the adapter and the window mapping use.
    const LayoutRect& baseLayoutRect() const { return m_baseLayoutRect; }
    std::int32_t baseLayoutWidth() const { return m_baseLayoutRect.width(); }
    std::int32_t baseLayoutHeight() const { return m_baseLayoutRect.height(); }

    // Frames a texture or a vertex or index buffer waits, once only its own list holds it,
    // before it is released; copied into each one's countdown when it is created.
    std::int32_t textureReleaseDelay() const { return m_textureReleaseDelay; }
    void setTextureReleaseDelay(std::int32_t frames) { m_textureReleaseDelay = frames; }

    // -1 outside a viewport pass; between frames it keeps the last value.
    int currentViewport() const { return m_currentViewport; }
    void setCurrentViewport(int i) { m_currentViewport = i; }

    // The camera that 3D drawing uses, or null.
    RRef<RCamera> currentCamera() const { return m_currentCamera; }
    void setCurrentCamera(RRef<RCamera> camera) { m_currentCamera = std::move(camera); }

    SceneDrawParameters& sceneDrawParameters() { return m_sceneDraw; }
    const SceneDrawParameters& sceneDrawParameters() const { return m_sceneDraw; }

    // Every draw and every target clear counts one; the count stops at DRAW_COUNTER_LIMIT.
    std::uint32_t drawCounter() const { return m_drawCounter; }
    void incrementDrawCounter();
    // Restarts the count (the renderer's resource set-up starts it at 0).
    void setDrawCounter(std::uint32_t count) { m_drawCounter = count; }

    // The window's client size as the application's resize handling last recorded it; GL's
    // viewport origin is its bottom left, so window rectangles are flipped against the height.
    std::int32_t windowClientWidth() const { return m_windowClientWidth; }
    std::int32_t windowClientHeight() const { return m_windowClientHeight; }
    void setWindowClientSize(std::int32_t width, std::int32_t height) {
        m_windowClientWidth = width;
        m_windowClientHeight = height;
    }

    // Set while the window and its context exist; the program entry clears it with the window.
    bool isReady() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

    // On only when the context offers GLSL 1.3 or later and the shader slots have been built.
    bool shaderProgramsEnabled() const { return m_shaderProgramsEnabled; }
    void setShaderProgramsEnabled(bool enabled) { m_shaderProgramsEnabled = enabled; }

    // The built-in shader slots; released with the graphics state.
    RShaderRegistry& shaderRegistry() { return m_shaderRegistry; }
    // The cached GL render state that draws send their changes through.
    RenderState& renderState() { return m_renderState; }

    // The default resources, made once the GL context exists: the shader slots built from the
    // built-in archive's "/shader_def.json" and sources (read through the loader; none builds
    // an empty definition), the default fog and materials, the unit quad and box, then the node
    // resources when they are installed (the screen cameras, the default light and the screen
    // quads), and the solid and checker textures. A resource that cannot be made stays null.
    void initResources(RRef<RFileLoader> builtinArchive);
    // Releases them again, the node resources (with the post-process chain) first, while the
    // context still exists, then flushes the deferred releases of textures and buffers.
    void releaseResources();
    // Between initResources and releaseResources.
    bool hasResources() const { return m_hasResources; }

    // The resources made of scene nodes, which the scene graph installs (default_nodes.h) and
    // this state owns from then on: made by initResources, released by releaseResources and at
    // the latest with this object. Installing replaces (and releases) any earlier set.
    void setNodeResources(std::unique_ptr<RGraphicsNodeResources> resources);
    RGraphicsNodeResources* nodeResources() const { return m_nodeResources.get(); }

    // Starts viewport i of a frame: the cached state reset to the 3D defaults, the viewport
    // filled with its screen-quad colour, GL fog from the default fog.
    void beginViewport(int i);
    // Fills viewport i with its screen quad (through the node resources; nothing without
    // them), leaving the camera and the cached state as they were (and marked for sending
    // again).
    void drawScreenQuad(int i);
    // Every viewport's clear colour and screen-quad colour.
    void setScreenQuadColor(float r, float g, float b, float a);
    // The unit box scaled to the corners, with the default material, under the current camera.
    void drawBoundingBox(const Vec3& a, const Vec3& b);

    int defaultShaderSlot() const { return m_defaultShaderSlot; }
    RRef<RShader> currentShader() const;
    RRef<RMaterial> defaultMaterial() const;
    // The node resources' default light; null without them.
    RRef<RLight> defaultLight() const;
    RRef<RFog> defaultFog() const;
    RRef<RMesh> unitQuadMesh() const;
    RRef<RMesh> unitBoxMesh() const;
    RRef<RTexture> whiteTexture() const;
    RRef<RTexture> blackTexture() const;
    RRef<RTexture> transparentTexture() const;
    RRef<RTexture> checkerTexture() const;
    // The preset material of slot 2 or 3; null for any other slot.
    RRef<RMaterial> presetMaterial(int slot) const;
    const float* viewportClearColor(int i) const { return m_resources[index(i)].clearColor; }
    const float* screenQuadColor(int i) const { return m_resources[index(i)].quadColor; }

    // The stage textures bound to the GL units, and the fixed-function texture environment.
    ShTextureStage& textureStage() { return m_textureStage; }
    ShTextureCombiner& textureCombiner() { return m_textureCombiner; }

    // The point in layout pixels from the top left of viewport 0, with z the clip-space depth
    // (not divided by w); (0, 0, -1) when the point projects with w exactly 0.
    Vec3 worldToScreen(RCamera& camera, const Vec3& point) const;
    // The world points under layout pixel (x, y) of viewport 0 at normalised depth 0 and 1 (a
    // picking ray). False, with both points (0, 0, 0), when the camera's view-projection has no
    // inverse; a point whose w comes out exactly 0 is (0, 0, 0).
    bool screenToWorld(RCamera& camera, float x, float y, Vec3& nearPoint, Vec3& farPoint) const;

private:
    struct ViewportResources {
        float clearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float quadColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    };

    void recomputeBaseLayoutRect();
    static int index(int i) { return i >= 0 && i < MAX_VIEWPORTS ? i : 0; }
    void releaseDefaults();

    bool m_layoutSet = false;
    int m_viewportCount = 0;
    std::array<Viewport, MAX_VIEWPORTS> m_viewports;
    LayoutRect m_baseLayoutRect;
    std::array<int, MAX_VIEWPORTS> m_viewportOrder = {0, 1, 2, 3};
    std::int32_t m_textureReleaseDelay = 0;
    int m_currentViewport = -1;
    RRef<RCamera> m_currentCamera;
    SceneDrawParameters m_sceneDraw;
    std::uint32_t m_drawCounter = 0;
    bool m_shaderProgramsEnabled = false;
    bool m_ready = false;
    std::int32_t m_windowClientWidth = 0;
    std::int32_t m_windowClientHeight = 0;
    RShaderRegistry m_shaderRegistry;
    RenderState m_renderState;
    ShTextureStage m_textureStage;
    ShTextureCombiner m_textureCombiner;
    std::array<ViewportResources, MAX_VIEWPORTS> m_resources;
    std::int32_t m_defaultShaderSlot = 0;
    RRef<RMaterial> m_defaultMaterial;
    RRef<RFog> m_defaultFog;
    RRef<RMesh> m_unitQuad;
    RRef<RMesh> m_unitBox;
    RRef<RTexture> m_white;
    RRef<RTexture> m_black;
    RRef<RTexture> m_transparent;
    RRef<RTexture> m_checker;
    RRef<RMaterial> m_presetMaterials[2];
    bool m_hasResources = false;
    // Last, so it goes first: its nodes, sprites and targets refer to the defaults above.
    std::unique_ptr<RGraphicsNodeResources> m_nodeResources;
};

// The published graphics state, null while there is none.
RGraphicsSystem* graphicsSystem();
// True while a graphics state is published with its shader programs switched on.
bool shaderProgramsSwitchedOn();

// GL viewport and scissor over a window rectangle (origin top left) in a client area of that
// height.
void setWindowViewport(const WindowRect& rect, std::int32_t clientHeight);
// Clears the window's colour (opaque black) and depth (1.0): once per frame, before the
// viewports.
void clearScreen();
// Clears the depth buffer to 1.0 with depth writes on, between the layers of a frame; the
// cached state keeps depth writes on and sends its depth part again before the next draw.
void clearDepthBuffer();

// The RShader of a slot through the graphics state's registry; null without one.
RRef<RShader> shaderForSlot(int slot);
// A texture of format 10 at width x height (texture and picture alike) filled with the colour
// (alpha in the top byte); null when it cannot be made.
RRef<RTexture> createSolidColorTexture(std::uint16_t width, std::uint16_t height,
                                       std::uint32_t colour);
// A texture of cell x floor(width / cell) by cell x floor(height / cell) in cells of the even
// colour where column + row is even and the odd colour elsewhere (the top-left cell is even).
RRef<RTexture> createCheckerTexture(std::uint16_t width, std::uint16_t height, std::uint16_t cell,
                                    std::uint32_t odd, std::uint32_t even);
