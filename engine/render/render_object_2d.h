// 2D render objects: what a 2D screen draws. Each carries the 64-bit draw sort key shared with
// scene nodes, a flags word, its link in the screen's registration chain, an object id that
// fixes its quad in the screen's vertex store, and a depth.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/empty_hooks.h"
#include "engine/core/object.h"
#include "engine/render/chain_2d.h"

class R2dScreen;

// Anything drawable with a sort key, kept as two words: A the low half, B the high half.
class RRenderObject : public RObject {
public:
    std::uint64_t sortKey() const { return m_sortKey; }
    std::uint32_t keyWordA() const { return static_cast<std::uint32_t>(m_sortKey); }
    std::uint32_t keyWordB() const { return static_cast<std::uint32_t>(m_sortKey >> 32); }
    void setKeyWordA(std::uint32_t word) { m_sortKey = (m_sortKey & ~0xFFFFFFFFull) | word; }
    void setKeyWordB(std::uint32_t word) {
        m_sortKey = (m_sortKey & 0xFFFFFFFFull) | (static_cast<std::uint64_t>(word) << 32);
    }

protected:
    std::uint64_t m_sortKey = 0;
};

// Makes an object linkable into a registration chain; no operations of its own.
class R2dChainRenderObject {};

class R2dRenderObject : public RRenderObject, public R2dChainRenderObject {
public:
    // Kinds.
    static constexpr int KIND_SPRITE = 1;
    static constexpr int KIND_RENDER_TARGET_SPRITE = 2;
    static constexpr int KIND_GUARDIAN = 4;

    // Flag bits.
    static constexpr std::uint16_t FLAG_BACK_GROUP = 0x0002;
    static constexpr std::uint16_t FLAG_NO_DEPTH_TEST = 0x0004;
    static constexpr std::uint16_t FLAG_DEPTH_SORT = 0x0008;
    static constexpr std::uint16_t FLAG_GEOMETRY_DIRTY = 0x0010;
    static constexpr std::uint16_t FLAG_TEXTURE_DIRTY = 0x0020;
    static constexpr int BLEND_SHIFT = 6;
    static constexpr std::uint16_t BLEND_BITS = 0x0FC0;
    static constexpr std::uint16_t FLAG_MIRROR_U = 0x1000;
    static constexpr std::uint16_t FLAG_MIRROR_V = 0x2000;
    static constexpr std::uint16_t FLAG_CENTRED_QUAD = 0x4000;
    static constexpr std::uint16_t FLAG_CENTRED_COORDINATES = 0x8000;

    static constexpr std::uint16_t NO_ID = 0xFFFF;
    // Hidden, depth mode 1, draw layer 7, sort bias 128, priority 511.
    static constexpr std::uint32_t DEFAULT_KEY_WORD_B = 0xAE200000u;
    static constexpr std::uint64_t HIDDEN_BIT = 1ull << 63;
    static constexpr float DEPTH_NEAR = -48.0f;
    static constexpr float DEPTH_FAR = 208.0f;

    // Prepare passes.
    static constexpr std::uint32_t PASS_VERTICES = 1;
    static constexpr std::uint32_t PASS_INDICES = 2;

    explicit R2dRenderObject(std::uint16_t tag);
    // Leaves its screen: unlinked, its id freed.
    ~R2dRenderObject() override;
    R2dRenderObject(const R2dRenderObject&) = delete;
    R2dRenderObject& operator=(const R2dRenderObject&) = delete;

    // A hook for attached resources; no 2D class uses it: the reference is dropped.
    virtual void attachResource(RRef<RObject> object, float a, float b, float c, float d) {
        dropReference(std::move(object), a, b, c, d);
    }
    // Draws the object; true when it counted as drawn.
    virtual bool draw() { return false; }
    // A hook without arguments; no 2D class uses it.
    virtual void idle() {}
    virtual int kind() const = 0;
    // Whether consecutive objects of this kind may share a draw call.
    virtual bool isBatchable() const { return false; }
    virtual void invalidateIndexCache() {}
    // The per-frame preparation (passes PASS_VERTICES or PASS_INDICES); true when the object
    // will draw.
    virtual bool prepare(float /*frameFactor*/, std::uint32_t /*passes*/) { return false; }
    virtual void onScreenChanged() {}
    virtual void onIdChanged() {}

    // Placement. Registers the object as the newest of the screen (null: no screen), giving
    // sprites an object id; nothing when the screen is already this one.
    void setScreen(R2dScreen* screen);
    void assignObjectId();
    // Takes ids (and so vertex slots and indices) from the back of the screen's pools.
    void useBackIds();

    // The shared show/hide operation: key bit 63.
    void setVisible(bool visible);
    bool isVisible() const { return (m_sortKey & HIDDEN_BIT) == 0; }

    // Key fields, clamped: priority 0..511 (stored as 511 - priority), sort bias 0..511,
    // depth mode 0..3, draw layer 0..15.
    void setPriority(int priority);
    void setSortBias(int bias);
    void setDepthMode(int mode);
    void setDrawLayer(int layer);
    int priority() const { return 511 - static_cast<int>((keyWordB() >> 5) & 0x1FF); }
    int sortBias() const { return static_cast<int>((keyWordB() >> 14) & 0x1FF); }
    int depthMode() const { return static_cast<int>((keyWordB() >> 29) & 0x3); }
    int drawLayer() const { return static_cast<int>((keyWordB() >> 25) & 0xF); }
    // Key bits 3-34.
    std::uint32_t depthKey() const { return static_cast<std::uint32_t>(m_sortKey >> 3); }

    // Clamped to DEPTH_NEAR..DEPTH_FAR (larger is farther); marks the geometry; with depth
    // sorting on, the depth key becomes (208 - z) x 256.
    void setDepth(float z);
    float depth() const { return m_depth; }
    // Depth sorting (flag bit 3) puts the depth into the key.
    void setDepthSorting(bool on);
    // The 6-bit 2D blend mode (flags bits 6-11).
    void setBlendMode(int mode);
    int blendMode() const { return (m_flags & BLEND_BITS) >> BLEND_SHIFT; }
    // Sets or clears flag bits that have no setter of their own (no depth test, mirrors,
    // centring); the geometry is marked when a geometry bit changes.
    void setFlagBits(std::uint16_t bits, bool on);

    std::uint16_t flags() const { return m_flags; }
    std::uint16_t tag() const { return m_tag; }
    std::uint16_t tie() const { return m_tie; }
    void setTie(std::uint16_t tie) { m_tie = tie; }
    std::uint16_t objectId() const { return m_objectId; }
    R2dScreen* screen() const { return m_screen; }
    R2dChainNode& link() { return m_link; }
    const R2dChainNode& link() const { return m_link; }

    // The object's place in its screen's draw list, kept by the screen.
    std::uint16_t drawListIndex() const { return m_drawListIndex; }
    void setDrawListIndex(std::uint16_t index) { m_drawListIndex = index; }

protected:
    void markFlags(std::uint16_t bits) { m_flags |= bits; }
    void clearFlags(std::uint16_t bits) { m_flags &= static_cast<std::uint16_t>(~bits); }
    void writeDepthKey();
    void setKeyField(int shift, std::uint32_t mask, std::uint32_t value);

private:
    friend class R2dScreen;
    void leaveScreen();

    R2dChainNode m_link;
    std::uint16_t m_flags = 0;
    std::uint16_t m_tag;
    std::uint16_t m_tie = 0;
    std::uint16_t m_objectId = NO_ID;
    float m_depth = 0.0f;
    R2dScreen* m_screen = nullptr;
    std::uint16_t m_drawListIndex = NO_ID;
};

// The chain's sentinels; kind 4.
class R2dChainGuardian final : public R2dRenderObject {
public:
    static constexpr std::uint16_t HEAD_TAG = 0xFFFF;
    static constexpr std::uint16_t TAIL_TAG = 0xFFFE;

    // The screen that owns the chain sets itself as the guardian's screen.
    explicit R2dChainGuardian(std::uint16_t tag) : R2dRenderObject(tag) {}
    int kind() const override { return KIND_GUARDIAN; }

    // Guardians come from heap 0; null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

// setScreen with the first screen of that id; nothing when no screen has it.
void attachToScreenById(R2dRenderObject& object, std::uint16_t screenId);
