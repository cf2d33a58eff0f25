// The render state of a 2D batch: shader, textures, blend mode, colour transform, depth test,
// effect parameters and the index range. A screen keeps a pending and a current one; compare
// tells what differs, so only that is sent and compatible neighbours share one draw call.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/matrix44.h"
#include "engine/render/texture.h"

class RShader;
class RTexture;
struct SpriteVertexStore;

// A screen-space rectangle in layout pixels; empty while minX > maxX.
struct SpriteBounds {
    float minX = 1.0f, minY = 1.0f, maxX = 0.0f, maxY = 0.0f;

    bool empty() const { return minX > maxX; }
    // A shared area, not a shared edge.
    bool overlaps(const SpriteBounds& other) const {
        return !empty() && !other.empty() && minX < other.maxX && other.minX < maxX &&
               minY < other.maxY && other.minY < maxY;
    }
    void add(const SpriteBounds& other);
};

// The screen area of a batch's quads as a few boxes (one per line of text, typically), each
// covering the quads added to it: a quad that overlaps no box overlaps no quad of the batch.
struct SpriteBatchBounds {
    static constexpr int BOX_COUNT = 8;
    SpriteBounds boxes[BOX_COUNT];
    int count = 0;

    void clear() { count = 0; }
    bool overlaps(const SpriteBounds& quad) const;
    void add(const SpriteBounds& quad);
};

struct SpriteDrawState {
    static constexpr std::uint32_t CHANGE_BREAK = 0x00000004;
    static constexpr std::uint32_t CHANGE_BLEND = 0x00000008;
    static constexpr std::uint32_t CHANGE_COLOR = 0x00000010;
    static constexpr std::uint32_t CHANGE_TEXTURE = 0x00000020;
    static constexpr std::uint32_t CHANGE_TEXTURE_PRESENCE = 0x00000040;
    static constexpr std::uint32_t CHANGE_SHADER = 0x00000080;
    // The effect parameters differ: two sprites of one effect program with other parameters
    // cannot share a draw.
    static constexpr std::uint32_t CHANGE_PARAMS = 0x00000100;
    static constexpr std::uint32_t CHANGE_DEPTH_TEST = 0x00000200;
    static constexpr std::uint32_t CHANGE_ANGLE = 0x00000400;
    static constexpr std::uint32_t CHANGE_FIRST_USE = 0x80000000;
    // Everything applies, no break: the first sprite after a reset.
    static constexpr std::uint32_t CHANGE_ALL = 0x7F8;
    // What prevents merging two ranges.
    static constexpr std::uint32_t CHANGE_INCOMPATIBLE = 0x7F8;
    static constexpr std::uint32_t RESET_MASK = 0x800007FC;

    ShaderParamExSet params;
    std::uint32_t changeMask = RESET_MASK;
    float angle = 0.0f;
    SpriteVertexStore* store = nullptr;
    std::int32_t vertexStart = 0;
    std::int32_t vertexCount = 0;
    std::int32_t indexStart = 0;
    std::int32_t indexCount = 0;
    RShader* shader = nullptr; // not counted: the registry keeps shaders alive
    std::int32_t blendMode = 0;
    float extendedColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint8_t depthTest = 1;
    RRef<RTexture> textures[3];
    std::int32_t fixedColorOperation = -1;
    std::int32_t fixedOperationFlag = -1;
    // Where the batch's quads lie on screen; back-group ranges merge only where they do not
    // overlap, since a merged back-group batch rasterises in reverse draw order.
    SpriteBounds quadBounds;
    SpriteBatchBounds batchBounds;
    bool backGroup = false;

    // Drops the textures and returns every field to its reset value.
    void reset();

    // Sets this state's change mask against current, merging the index ranges of compatible
    // neighbours into this state.
    void compare(SpriteDrawState& current);
    // Stores the shader (the parameter kind follows its slot) when it differs.
    void setShader(RShader* newShader);

    // GL side. begin starts a 2D pass with the shader and the current camera's matrices; end
    // returns the cached state to its resting values.
    void begin(RShader* passShader);
    void end();
    void resetRenderState();
    void applyMatrices(const Matrix44& projection, const Matrix44& view);
    // applyMatrices with the graphics state's current camera (nothing without one).
    void applyCameraMatrices();
    void applyProgram();
    void applyTexturesAndColor();
};

// The colour transform of an extended colour: multiply, then add (or subtract) on r, g, b.
struct SpriteColorTransform {
    float multiply[4];
    float add[3];
    float subtract[3];
    // add - subtract, each within -1..1: the "addColor" uniform.
    float addColor(int i) const;
};
SpriteColorTransform spriteColorTransform(const float* extendedColor);

// The process-wide 2D depth-test switch; off unless something turns it on.
bool spriteDepthTestEnabled();
void setSpriteDepthTestEnabled(bool on);
