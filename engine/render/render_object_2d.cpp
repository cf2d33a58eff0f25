// 2D render objects: placement on a screen, object ids and the sort-key setters.
#include "engine/render/render_object_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/heap_table.h"
#include "engine/render/screen_2d.h"

namespace {
// The field straddles both key words: bits 3-31 of word A and the lowest three bits of word B.
constexpr std::uint64_t DEPTH_KEY_BITS = 0xFFFFFFFFull << 3; // key bits 3-34
constexpr std::uint16_t GEOMETRY_FLAG_BITS =
    R2dRenderObject::FLAG_MIRROR_U | R2dRenderObject::FLAG_MIRROR_V |
    R2dRenderObject::FLAG_CENTRED_QUAD | R2dRenderObject::FLAG_CENTRED_COORDINATES;
} // namespace

R2dRenderObject::R2dRenderObject(std::uint16_t tag) : m_tag(tag) {
    // The default word goes into the high half and word A starts at 0, so a new object stays
    // hidden until setVisible(true).
    m_sortKey = static_cast<std::uint64_t>(DEFAULT_KEY_WORD_B) << 32;
}

R2dRenderObject::~R2dRenderObject() {
    leaveScreen();
}

// Does the same release as setScreen but calls no virtual hooks, as it runs from the destructor,
// when derived parts are already gone.
void R2dRenderObject::leaveScreen() {
    m_link.unlink(*this);
    if (m_screen && m_objectId != NO_ID)
        m_screen->freeObjectId(m_objectId);
    m_objectId = NO_ID;
    m_screen = nullptr;
}

void R2dRenderObject::setScreen(R2dScreen* screen) {
    if (screen == m_screen)
        return;
    m_link.unlink(*this);
    // The id must go back to the old screen's pool before m_screen is replaced.
    if (m_screen && m_objectId != NO_ID)
        m_screen->freeObjectId(m_objectId);
    m_objectId = NO_ID;
    // Runs while m_screen still names the old screen and the id is NO_ID. A sprite that joins a
    // new screen gets a second call from assignObjectId.
    onIdChanged();
    // A screen whose initialisation failed has no chain to link into.
    m_screen = screen && screen->hasChain() ? screen : nullptr;
    if (m_screen) {
        m_screen->chain().linkAfterHead(m_screen, *this);
        assignObjectId();
    }
    onScreenChanged();
}

// Calling it again is harmless: an object that has an id keeps it, and kinds other than sprites
// never get one.
void R2dRenderObject::assignObjectId() {
    if (kind() != KIND_SPRITE || m_objectId != NO_ID || !m_screen)
        return;
    m_objectId = m_screen->allocObjectId((m_flags & FLAG_BACK_GROUP) != 0);
    onIdChanged();
}

void R2dRenderObject::useBackIds() {
    if (m_flags & FLAG_BACK_GROUP)
        return;
    // The flag is set before the new id is requested, because assignObjectId reads it to choose
    // the end of the pool.
    m_flags |= FLAG_BACK_GROUP;
    if (kind() == KIND_SPRITE && m_screen) {
        m_screen->freeObjectId(m_objectId);
        m_objectId = NO_ID;
        assignObjectId();
    }
}

void R2dRenderObject::setVisible(bool visible) {
    if (visible)
        m_sortKey &= ~HIDDEN_BIT;
    else
        m_sortKey |= HIDDEN_BIT;
}

void R2dRenderObject::setKeyField(int shift, std::uint32_t mask, std::uint32_t value) {
    std::uint32_t word = keyWordB();
    // The value is masked before the shift, so it cannot spill into neighbouring fields.
    word = (word & ~(mask << shift)) | ((value & mask) << shift);
    setKeyWordB(word);
}

void R2dRenderObject::setPriority(int priority) {
    // Stored inverted, so a higher priority gives a smaller key: priority 500 is stored as 11,
    // which is 0x160 in word B.
    setKeyField(5, 0x1FF, static_cast<std::uint32_t>(511 - std::clamp(priority, 0, 511)));
}

void R2dRenderObject::setSortBias(int bias) {
    setKeyField(14, 0x1FF, static_cast<std::uint32_t>(std::clamp(bias, 0, 511)));
}

void R2dRenderObject::setDepthMode(int mode) {
    setKeyField(29, 0x3, static_cast<std::uint32_t>(std::clamp(mode, 0, 3)));
}

void R2dRenderObject::setDrawLayer(int layer) {
    setKeyField(25, 0xF, static_cast<std::uint32_t>(std::clamp(layer, 0, 15)));
}

void R2dRenderObject::writeDepthKey() {
    // 0 at the far limit, 65536 at the near one.
    const auto key = static_cast<std::uint32_t>((DEPTH_FAR - m_depth) * 256.0f);
    m_sortKey = (m_sortKey & ~DEPTH_KEY_BITS) | (static_cast<std::uint64_t>(key) << 3);
}

void R2dRenderObject::setDepth(float z) {
    if (z == m_depth)
        return;
    // A NaN would make the depth key undefined; it counts as the screen plane.
    if (std::isnan(z))
        z = 0.0f;
    // Has to follow the NaN test, since clamp would let a NaN through.
    z = std::clamp(z, DEPTH_NEAR, DEPTH_FAR);
    m_flags |= FLAG_GEOMETRY_DIRTY;
    m_depth = z;
    if (m_flags & FLAG_DEPTH_SORT)
        writeDepthKey();
}

// Switching on writes the key from the current depth at once; switching off zeroes the field, so
// depth no longer affects the order.
void R2dRenderObject::setDepthSorting(bool on) {
    if (on == ((m_flags & FLAG_DEPTH_SORT) != 0))
        return;
    if (on) {
        m_flags |= FLAG_DEPTH_SORT;
        writeDepthKey();
    } else {
        m_flags &= static_cast<std::uint16_t>(~FLAG_DEPTH_SORT);
        m_sortKey &= ~DEPTH_KEY_BITS;
    }
}

void R2dRenderObject::setBlendMode(int mode) {
    const int old = blendMode();
    const int next = mode & 0x3F;
    m_flags = static_cast<std::uint16_t>((m_flags & ~BLEND_BITS) | (next << BLEND_SHIFT));
    // Only a change between zero and nonzero low three bits matters: mode 0 to 1 counts, 0 to 8
    // does not.
    if (((old & 7) == 0) != ((next & 7) == 0)) {
        const float depth = m_depth;
        // NaN compares unequal to every value, so setDepth gets past its early return, marks the
        // geometry and, with depth sorting on, rewrites the key.
        m_depth = std::numeric_limits<float>::quiet_NaN(); // so that setDepth rewrites it
        setDepth(depth);
    }
}

void R2dRenderObject::setFlagBits(std::uint16_t bits, bool on) {
    // Other bits are dropped, so callers cannot alter the blend mode, depth sorting or id group
    // through here.
    bits &= GEOMETRY_FLAG_BITS | FLAG_NO_DEPTH_TEST;
    const std::uint16_t next = on ? static_cast<std::uint16_t>(m_flags | bits)
                                  : static_cast<std::uint16_t>(m_flags & ~bits);
    // The XOR finds bits that really change; toggling just the depth test, or setting a bit
    // already set, does not mark the geometry.
    if ((next ^ m_flags) & GEOMETRY_FLAG_BITS)
        m_flags = static_cast<std::uint16_t>(next | FLAG_GEOMETRY_DIRTY);
    else
        m_flags = next;
}

// Being noexcept, a null return makes the new expression yield null without running the
// constructor.
void* R2dChainGuardian::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void R2dChainGuardian::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

void attachToScreenById(R2dRenderObject& object, std::uint16_t screenId) {
    // When the id is unknown, the object stays on the screen it already has.
    if (R2dScreen* screen = findScreenById(screenId))
        object.setScreen(screen);
}
