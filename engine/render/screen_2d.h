// 2D screens: named drawing surfaces for sprites and other 2D objects. A screen owns the
// registration chain of its objects, a per-frame sorted draw list, the object ids that fix each
// sprite's quad in its vertex store, its perspective camera and the two draw states. Every
// screen is linked in one global list, through which objects find a screen by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/render/chain_2d.h"
#include "engine/render/render_object_2d.h"
#include "engine/render/shader_uniform_server.h"
#include "engine/render/sprite_draw_state.h"
#include "engine/render/sprite_vertex_store.h"

class R2dScreenCamera;

class R2dScreen : public RRenderObject, public RShaderUniformServer {
public:
    static constexpr std::size_t NAME_CAPACITY = 16; // 15 characters and the terminator
    static constexpr std::uint16_t NO_ID = 0xFFFF;

    // Empty, initialised for the capacity (objects drawn, ids and quads), and linked at the head
    // of the global screen list even when initialisation failed.
    R2dScreen(std::uint16_t screenId, std::uint16_t capacity, std::u16string_view name = {});
    ~R2dScreen() override;
    R2dScreen(const R2dScreen&) = delete;
    R2dScreen& operator=(const R2dScreen&) = delete;

    // Screens come from heap 0; null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Draw list, vertex store, id bitmap, guardians and camera; false (nothing held) when any
    // of them cannot be had.
    bool init(std::uint16_t capacity);

    // A free id from the start or the end of the bitmap; NO_ID when none is free.
    std::uint16_t allocObjectId(bool fromEnd);
    // NO_ID and ids outside the bitmap are ignored.
    void freeObjectId(std::uint16_t id);

    // Once per frame before drawing: the draw list rebuilt after chain changes, the quads and
    // index blocks prepared, the list sorted by key and registration age.
    void update(float frameFactor);
    // Draws the sorted list with the sprite program (nothing without it or without a camera).
    void draw();

    void rebuildDrawList();
    void unregisterAll();
    void releaseResources();
    void reset();

    // Uniforms: 0 projection, 1 view (3x4), 2 projection x view; every other index an
    // identity 3x4.
    const void* uniformData(int uniformIndex) override;

    // Screens are not drawn through their own key.
    int kind() const { return 0; }

    std::u16string_view name() const { return m_name; }
    std::uint16_t screenId() const { return m_screenId; }
    std::uint16_t capacity() const { return m_capacity; }
    float viewportX() const { return m_viewportX; }
    float viewportY() const { return m_viewportY; }
    float viewportWidth() const { return m_viewportWidth; }
    float viewportHeight() const { return m_viewportHeight; }
    float centreX() const { return m_centreX; }
    float centreY() const { return m_centreY; }
    float halfWidth() const { return m_halfWidth; }
    float halfHeight() const { return m_halfHeight; }

    R2dChainBase& chain() { return m_chain; }
    const R2dChainBase& chain() const { return m_chain; }
    bool hasChain() const { return static_cast<bool>(m_headGuardian); }
    // The draw list as the last update left it (entries of objects that left since are null).
    R2dRenderObject* const* drawList() const { return m_drawList; }
    std::uint32_t drawListCount() const { return m_drawListCount; }
    std::uint32_t overflowCount() const { return m_overflowCount; }
    std::uint32_t idsInUse() const { return m_idsInUse; }
    std::uint32_t bitmapWordCount() const { return m_wordCount; }
    const std::uint32_t* bitmapWords() const { return m_words; }
    SpriteVertexStore& vertexStore() { return m_store; }
    const RRef<R2dScreenCamera>& camera() const { return m_camera; }
    bool needsRebuild() const { return m_rebuild != 0; }
    void invalidate() { m_rebuild = 1; }
    // The object's draw-list entry is cleared (it leaves the screen or is destroyed).
    void forgetDrawListEntry(R2dRenderObject& object);

    // The last draw: objects drawn and index batches issued.
    std::uint32_t drawnCount() const { return m_drawnCount; }
    std::uint32_t batchCount() const { return m_batchCount; }

    SpriteDrawState& pendingState() { return m_pending; }
    SpriteDrawState& currentState() { return m_current; }

    // The global screen list, newest first.
    R2dScreen* previousScreen() const { return m_previous; }
    R2dScreen* nextScreen() const { return m_next; }

private:
    bool createScreenCamera();
    void sortDrawList();

    char16_t m_name[NAME_CAPACITY] = {};
    std::uint16_t m_screenId = 0;
    float m_viewportX = 0.0f;
    float m_viewportY = 0.0f;
    float m_viewportWidth = 0.0f;
    float m_viewportHeight = 0.0f;
    float m_centreX = 0.0f;
    float m_centreY = 0.0f;
    float m_halfWidth = 0.0f;
    float m_halfHeight = 0.0f;
    R2dChain m_chain;
    RRef<R2dChainGuardian> m_headGuardian;
    RRef<R2dChainGuardian> m_tailGuardian;
    R2dRenderObject** m_drawList = nullptr;
    R2dRenderObject** m_sortBuffer = nullptr; // the merge sort's other half, made with the list
    std::uint32_t m_drawListCount = 0;
    std::uint32_t m_overflowCount = 0;
    RRef<RMemBlock> m_idBitmap;
    std::uint32_t m_idsInUse = 0;
    std::uint32_t* m_words = nullptr;
    std::uint32_t m_wordCount = 0;
    SpriteVertexStore m_store;
    RRef<R2dScreenCamera> m_camera;
    std::uint8_t m_rebuild = 1;
    std::uint32_t m_drawnCount = 0;
    std::uint32_t m_batchCount = 0;
    SpriteDrawState m_pending;
    SpriteDrawState m_current;
    std::uint16_t m_capacity = 0;
    R2dScreen* m_previous = nullptr;
    R2dScreen* m_next = nullptr;
};

// The newest screen of the global list, and the first screen with the id (null when none).
R2dScreen* screenListHead();
R2dScreen* findScreenById(std::uint16_t screenId);
