// 2D screens: initialisation, object ids, the per-frame update with its sorted draw list, the
// teardown and the global screen list.
#include "engine/render/screen_2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/heap_table.h"
#include "engine/render/graphics_system.h"
#include "engine/render/screen_camera.h"

namespace {

// Newest screen first. The list links the screens without owning them: the constructor adds each
// one and the destructor takes it out.
R2dScreen* theScreenListHead = nullptr;

// Ascending by key (word B first, both unsigned: one 64-bit comparison), then by tie.
bool drawsBefore(const R2dRenderObject* a, const R2dRenderObject* b) {
    // update hands out ties from the end of the chain, so among equal keys the object nearer the
    // end is drawn first.
    if (a->sortKey() != b->sortKey())
        return a->sortKey() < b->sortKey();
    return a->tie() < b->tie();
}

// A stable merge sort through a buffer of the same size. Runs of 16 are insertion-sorted
// first, and a merge whose halves are already in order is skipped, so a list that was sorted
// last frame costs one pass.
void mergeSort(R2dRenderObject** list, R2dRenderObject** buffer, std::uint32_t count) {
    constexpr std::uint32_t RUN = 16;
    for (std::uint32_t start = 0; start < count; start += RUN) {
        const std::uint32_t end = std::min(start + RUN, count);
        for (std::uint32_t i = start + 1; i < end; ++i) {
            R2dRenderObject* object = list[i];
            std::uint32_t j = i;
            // Moves only past objects that must draw strictly later, so equal ones keep their
            // order.
            for (; j > start && drawsBefore(object, list[j - 1]); --j)
                list[j] = list[j - 1];
            list[j] = object;
        }
    }
    // With 40 objects the runs are 16, 16 and 8. The first round merges the two full runs and
    // leaves the third, which has no partner; the second merges 32 with 8.
    for (std::uint32_t width = RUN; width < count; width *= 2) {
        for (std::uint32_t left = 0; left + width < count; left += 2 * width) {
            const std::uint32_t middle = left + width;
            const std::uint32_t right = std::min(left + 2 * width, count);
            // Both halves are sorted, so if the right half's first object need not precede the
            // left half's last, the whole range is in order.
            if (!drawsBefore(list[middle], list[middle - 1]))
                continue;
            std::memcpy(buffer + left, list + left, (right - left) * sizeof(*list));
            std::uint32_t i = left, j = middle, out = left;
            // The right half wins only when strictly earlier, which keeps the merge stable.
            while (i < middle && j < right)
                list[out++] = drawsBefore(buffer[j], buffer[i]) ? buffer[j++] : buffer[i++];
            while (i < middle)
                list[out++] = buffer[i++];
            while (j < right)
                list[out++] = buffer[j++];
        }
    }
}

} // namespace

R2dScreen* screenListHead() {
    return theScreenListHead;
}

// Screens sharing an id are not told apart: the most recently created one is found.
R2dScreen* findScreenById(std::uint16_t screenId) {
    for (R2dScreen* screen = theScreenListHead; screen; screen = screen->nextScreen())
        if (screen->screenId() == screenId)
            return screen;
    return nullptr;
}

// Being noexcept, this may return null, and the new expression then yields null without running
// the constructor.
void* R2dScreen::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void R2dScreen::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

R2dScreen::R2dScreen(std::uint16_t screenId, std::uint16_t capacity, std::u16string_view name)
    : m_screenId(screenId) {
    reset();
    // Leaves room for the terminating zero; a longer name is cut.
    const std::size_t length = std::min(name.size(), NAME_CAPACITY - 1);
    std::copy_n(name.data(), length, m_name);
    m_name[length] = 0;
    // The result is not kept. After a failure the screen is still linked and can be found by id,
    // but without guardians update returns at once.
    init(capacity);
    m_next = theScreenListHead;
    if (m_next)
        m_next->m_previous = this;
    theScreenListHead = this;
}

R2dScreen::~R2dScreen() {
    // The objects on this screen are detached first, while its members are still alive for their
    // callbacks.
    releaseResources();
    if (m_previous)
        m_previous->m_next = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    if (theScreenListHead == this)
        theScreenListHead = m_next;
    m_pending.reset();
    m_current.reset();
    m_camera.reset();
}

void R2dScreen::reset() {
    m_drawListCount = 0;
    m_overflowCount = 0;
    m_idsInUse = 0;
    m_words = nullptr;
    m_wordCount = 0;
    // Makes the first update build the draw list from the chain.
    m_rebuild = 1;
    m_drawnCount = 0;
    m_batchCount = 0;
    m_camera.reset();
    m_idBitmap.reset();
    m_headGuardian.reset();
    m_tailGuardian.reset();
}

bool R2dScreen::init(std::uint16_t capacity) {
    m_capacity = capacity;
    // Without a graphics system the viewport members keep the values they had, and the halves and
    // centre are derived from those.
    if (RGraphicsSystem* gs = graphicsSystem()) {
        const RGraphicsSystem::Viewport& viewport = gs->viewport(0);
        m_viewportX = static_cast<float>(viewport.windowRect.x);
        m_viewportY = static_cast<float>(viewport.windowRect.y);
        m_viewportWidth = static_cast<float>(viewport.layoutWidth);
        m_viewportHeight = static_cast<float>(viewport.layoutHeight);
    }
    m_halfWidth = m_viewportWidth / 2.0f;
    m_halfHeight = m_viewportHeight / 2.0f;
    m_centreX = m_viewportX + m_halfWidth;
    m_centreY = m_viewportY + m_halfHeight;

    const std::size_t listBytes = std::size_t{capacity} * sizeof(R2dRenderObject*);
    // The extra byte keeps the request above zero when the capacity is 0.
    m_drawList = static_cast<R2dRenderObject**>(heapAlloc(MAIN_HEAP_ID, listBytes + 1, 8));
    m_sortBuffer = static_cast<R2dRenderObject**>(heapAlloc(MAIN_HEAP_ID, listBytes + 1, 8));
    m_drawListCount = 0;
    m_overflowCount = 0;
    const bool storeReady = m_store.init(4u * capacity, 6u * capacity);
    if (!m_drawList || !m_sortBuffer || !storeReady) {
        releaseResources();
        return false;
    }

    // For a capacity of 100 this is 131 / 32 = 4 words. Bits 4-31 of the last word are then preset
    // to used (0xFFFFFFF0), so ids stop at 99.
    const std::uint32_t words = (capacity + 31u) / 32u;
    m_idBitmap = RMemBlock_heap::create(words * 4u, 4, MAIN_HEAP_ID);
    m_headGuardian = new R2dChainGuardian(R2dChainGuardian::HEAD_TAG);
    m_tailGuardian = new R2dChainGuardian(R2dChainGuardian::TAIL_TAG);
    if (!m_idBitmap || !m_headGuardian || !m_tailGuardian) {
        releaseResources();
        return false;
    }
    // Points into m_idBitmap and is cleared wherever that block is released.
    m_words = reinterpret_cast<std::uint32_t*>(m_idBitmap->data());
    m_wordCount = words;
    std::fill_n(m_words, words, 0u);
    // Bits past the capacity are never handed out.
    if (capacity % 32u != 0)
        m_words[words - 1] = ~((1u << (capacity % 32u)) - 1u);
    m_headGuardian->m_screen = this;
    m_tailGuardian->m_screen = this;
    m_chain.init(this, m_headGuardian.get(), m_tailGuardian.get());
    // Has to follow the viewport set-up above, as the camera takes its width and height.
    if (!createScreenCamera()) {
        releaseResources();
        return false;
    }
    return true;
}

bool R2dScreen::createScreenCamera() {
    m_camera = RRef<R2dScreenCamera>(new R2dScreenCamera(m_viewportWidth, m_viewportHeight));
    return static_cast<bool>(m_camera);
}

// Hands out the lowest free id, or with fromEnd the highest, and NO_ID when all are taken or the
// screen has no bitmap.
std::uint16_t R2dScreen::allocObjectId(bool fromEnd) {
    if (!m_words)
        return NO_ID;
    for (std::uint32_t k = 0; k < m_wordCount; ++k) {
        const std::uint32_t i = fromEnd ? m_wordCount - 1 - k : k;
        const std::uint32_t word = m_words[i];
        if (word == 0xFFFFFFFFu)
            continue;
        // Nonzero because full words were skipped; the bit-scan builtins are undefined for 0. If
        // word 1 holds 0x0000000B, its lowest free bit is 2 and the id is 1 * 32 + 2 = 34.
        const std::uint32_t free = ~word;
        const int bit = fromEnd ? 31 - __builtin_clz(free) : __builtin_ctz(free);
        m_words[i] = word | (1u << bit);
        ++m_idsInUse;
        return static_cast<std::uint16_t>(i * 32u + static_cast<std::uint32_t>(bit));
    }
    return NO_ID;
}

void R2dScreen::freeObjectId(std::uint16_t id) {
    // The word range is checked here because the bitmap is read below.
    if (id == NO_ID || !m_words || id / 32u >= m_wordCount)
        return;
    const std::uint32_t mask = 1u << (id % 32u);
    // An id past the capacity is never in use; a free id is not freed twice.
    if (id >= m_capacity || (m_words[id / 32u] & mask) == 0)
        return;
    m_words[id / 32u] &= ~mask;
    --m_idsInUse;
}

void R2dScreen::rebuildDrawList() {
    m_drawListCount = 0;
    m_overflowCount = 0;
    if (!m_drawList)
        return;
    for (R2dRenderObject* object = m_chain.first(); !m_chain.isEnd(object);
         object = object->link().next) {
        // A sprite without an id has no quad and never draws: it takes no list slot, so every
        // object that received an id finds one even on an over-full screen.
        const bool drawable = object->kind() != R2dRenderObject::KIND_SPRITE ||
                              object->objectId() != R2dRenderObject::NO_ID;
        if (drawable && m_drawListCount < m_capacity) {
            object->setDrawListIndex(static_cast<std::uint16_t>(m_drawListCount));
            m_drawList[m_drawListCount++] = object;
        } else {
            // Objects left out lose their old index, so forgetDrawListEntry cannot clear a slot
            // that now belongs to another object.
            object->setDrawListIndex(R2dRenderObject::NO_ID);
            object->invalidateIndexCache();
            ++m_overflowCount;
        }
    }
}

// Leaves a null hole instead of closing the gap, so the other objects' indices stay right.
// sortDrawList removes the holes, and update skips any that remain.
void R2dScreen::forgetDrawListEntry(R2dRenderObject& object) {
    const std::uint16_t index = object.drawListIndex();
    if (index < m_drawListCount && m_drawList[index] == &object)
        m_drawList[index] = nullptr;
    object.setDrawListIndex(R2dRenderObject::NO_ID);
}

void R2dScreen::sortDrawList() {
    // Entries cleared since the rebuild go to the end; the order of the rest is kept.
    std::uint32_t live = 0;
    // Packing in place works because live never gets ahead of i.
    for (std::uint32_t i = 0; i < m_drawListCount; ++i)
        if (m_drawList[i])
            m_drawList[live++] = m_drawList[i];
    m_drawListCount = live;
    mergeSort(m_drawList, m_sortBuffer, m_drawListCount);
    // Sorting moved the entries, and forgetDrawListEntry relies on each index matching its slot.
    for (std::uint32_t i = 0; i < m_drawListCount; ++i)
        m_drawList[i]->setDrawListIndex(static_cast<std::uint16_t>(i));
}

// Runs two passes over the objects: the first walks the chain and finds out whether the order
// changed, the second walks the sorted list so that indices are prepared in draw order.
void R2dScreen::update(float frameFactor) {
    if (!m_headGuardian || !m_store.isReady())
        return;
    if (m_rebuild) {
        rebuildDrawList();
        m_rebuild = 0;
    }
    m_store.resetCursors();
    bool sort = false;
    std::uint16_t tie = 0;
    // The last object in the chain gets tie 0. Every chained object is prepared here, including
    // those that found no slot in the draw list.
    for (R2dRenderObject* object = m_chain.last(); !m_chain.isEnd(object);
         object = object->link().previous) {
        object->setTie(tie++);
        if (object->prepare(frameFactor, R2dRenderObject::PASS_VERTICES))
            sort = true;
        else
            object->invalidateIndexCache();
    }
    // One object reporting a change is enough to sort the whole list, and this must happen before
    // the index pass.
    if (sort)
        sortDrawList();
    for (std::uint32_t i = 0; i < m_drawListCount; ++i) {
        R2dRenderObject* object = m_drawList[i];
        if (!object)
            continue;
        // Stops at the first hidden object instead of skipping it. Hidden objects therefore have
        // to sort behind all visible ones, or the visible ones after them would get no indices.
        if (!object->isVisible())
            break;
        object->prepare(frameFactor, R2dRenderObject::PASS_INDICES);
    }
}

void R2dScreen::unregisterAll() {
    // Starts from the first object each time, because unlinking takes the current one out of the
    // chain.
    for (R2dRenderObject* object = m_chain.first(); !m_chain.isEnd(object);
         object = m_chain.first()) {
        object->m_link.unlink(*object);
        freeObjectId(object->m_objectId);
        object->m_objectId = R2dRenderObject::NO_ID;
        // Called while the object still knows its screen; onScreenChanged follows once that
        // pointer is null.
        object->onIdChanged();
        object->m_screen = nullptr;
        object->onScreenChanged();
    }
}

void R2dScreen::releaseResources() {
    // With a count of 0, forgetDrawListEntry touches no slot while the objects are leaving.
    m_drawListCount = 0;
    // Must come before the bitmap and the guardians go: the walk needs the chain's ends, and
    // freeObjectId needs the words.
    if (m_headGuardian)
        unregisterAll();
    m_chain.clear();
    m_idBitmap.reset();
    m_idsInUse = 0;
    m_words = nullptr;
    m_wordCount = 0;
    m_headGuardian.reset();
    m_tailGuardian.reset();
    m_store.release();
    heapFree(MAIN_HEAP_ID, m_drawList);
    heapFree(MAIN_HEAP_ID, m_sortBuffer);
    // Nulled so that a later call, such as the destructor's after a failed init, does not free the
    // same blocks again.
    m_drawList = nullptr;
    m_sortBuffer = nullptr;
}

const void* R2dScreen::uniformData(int uniformIndex) {
    static const Matrix34 identity;
    static Matrix44 product;
    // Without a camera the three matrix uniforms have no data, while indices above them still get
    // the identity.
    if (!m_camera)
        return uniformIndex > UNIFORM_WORLD_VIEW_PROJECTION ? identity.m : nullptr;
    switch (uniformIndex) {
    case UNIFORM_PROJECTION:
        return m_camera->projectionMatrix().m;
    case UNIFORM_WORLD_VIEW:
        return m_camera->viewMatrix().m;
    case UNIFORM_WORLD_VIEW_PROJECTION:
        // The product is shared by all screens, so the returned pointer holds this screen's matrix
        // only until the next such request.
        product.multiplyAffine(m_camera->projectionMatrix(), m_camera->viewMatrix());
        return product.m;
    default:
        return identity.m;
    }
}
