// The per-screen store of sprite quads: four 36-byte vertices per object id and a 16-bit index
// array that front-group sprites fill from the start and back-group sprites from the end. The
// dirty ranges are mirrored into GL buffer objects once per draw.
#pragma once

#include <cstdint>

class RShader;

// Also the layout in the vertex buffer object ("aPosition", "aColor", "aTexCoord0").
struct Sprite2dVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};
static_assert(sizeof(Sprite2dVertex) == 36);

// What a sprite writes into its quad: the placement in camera units, the UV rectangle as
// fractions of the texture, the colour and depth.
struct SpriteQuad {
    float x = 0.0f, y = 0.0f;          // the position the corners are placed around
    float width = 0.0f, height = 0.0f; // quad size
    float u0 = 0.0f, v0 = 0.0f;        // UV origin
    float du = 0.0f, dv = 0.0f;        // UV extent (negative when mirrored)
    const float* color = nullptr;      // r, g, b, a
    float z = 0.0f;
    float rotation = 0.0f; // radians, counter-clockwise
};

struct SpriteVertexStore {
    static constexpr std::uint32_t MAX_VERTICES = 0x3FFF;
    static constexpr std::uint32_t VERTEX_STRIDE = sizeof(Sprite2dVertex);
    static constexpr std::uint16_t NO_SLOT = 0xFFFF;

    void* block = nullptr;
    Sprite2dVertex* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    std::uint32_t blockSize = 0;
    std::uint32_t vertexBytes = 0;
    std::uint32_t indexBytes = 0;
    std::uint32_t vertexCapacity = 0;
    std::uint32_t indexCapacity = 0;
    std::uint32_t frontVertexEnd = 0;
    std::uint32_t backVertexStart = 0;
    std::uint32_t frontIndexCursor = 0;
    std::uint32_t backIndexCursor = 0;
    std::uint8_t verticesDirty = 0;
    std::uint8_t indicesDirty = 0;
    std::uint32_t vertexBufferName = 0;
    std::uint32_t indexBufferName = 0;
    int heapId = 0;
    // Attribute locations found by the last bindAttributes (-1: absent), and the program they
    // were looked up in (0: none yet, or the fixed-function arrays): a linked program keeps its
    // locations, so the draws of one screen look them up once.
    std::int32_t attributeLocations[3] = {-1, -1, -1};
    std::uint32_t attributeProgram = 0;
    // Nonzero while the two buffers are known to be bound: from the upload until something
    // other than this store may have drawn (forgetBindings).
    std::uint8_t buffersBound = 0;

    SpriteVertexStore() = default;
    ~SpriteVertexStore() { release(); }
    SpriteVertexStore(const SpriteVertexStore&) = delete;
    SpriteVertexStore& operator=(const SpriteVertexStore&) = delete;

    // Releases what was held, then one heap-0 block for both arrays and, with buffer objects,
    // the two GL buffers. False above MAX_VERTICES or when the block cannot be had.
    bool init(std::uint32_t vertexCount, std::uint32_t indexCount);
    void release();
    bool isReady() const { return block != nullptr; }

    // The start of a frame: nothing written, every index free.
    void resetCursors();
    // Widens the front or back vertex range over the quad at the slot.
    void markVertices(std::uint32_t slot, bool backGroup);
    // Reserves six indices at the front or the back cursor; false when fewer than six are left.
    bool takeIndices(bool backGroup);
    // The quad's corners at slot .. slot + 3: centred on the position, or with the anchor
    // fraction (of the size) placed at it.
    void writeCentredQuad(std::uint32_t slot, const SpriteQuad& quad);
    void writeAnchoredQuad(std::uint32_t slot, const SpriteQuad& quad, float anchorX,
                           float anchorY);
    // The two triangles of the quad at vertex a, as six indices at `at`.
    void writeQuadIndices(std::uint32_t at, std::uint32_t vertexSlot);

    // Drawing (GL): the dirty ranges into the buffer objects, the attribute arrays for the
    // shader (or the fixed-function client arrays), and one indexed draw of a range.
    void upload(const RShader* shader);
    void bindAttributes(const RShader* shader);
    void drawRange(const RShader* shader, std::int32_t indexStart, std::int32_t indexCount);
    // Something else is about to draw (or the screen's pass is over): the next draw binds the
    // buffers and looks the attribute locations up again.
    void forgetBindings();

private:
    void writeCorners(std::uint32_t slot, const SpriteQuad& quad, const float (*corners)[2]);
};
