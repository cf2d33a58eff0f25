// Scene nodes: the node list and name index, the whole-scene operations and the clone.
#include "engine/scene/scene_node.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/crc16.h"
#include "engine/core/numeric.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_node.h"
#include "engine/scene/particle_emitter_node.h"

// Keeps a weak list of a scene's nodes and a CRC-sorted index of their names, and runs whole-scene
// operations over that list. buildNodeIndex replaces list and index together; findNode searches
// the index, then turns the stored list position into a live node. Restart, stop, pause and the
// emitter setters go through forEachListedEmitter, while the clock fields they set are what
// isFinished reads. Cloning takes three steps: clone copies the plain state, prepareCloneRemap
// lays out the old and new pointers, and finishClone builds the copy's list from the new ones in
// the same order.
RMemPool& RSceneNode::pool() {
    static RMemPool instance;
    return instance;
}

RSceneNode::RSceneNode() {
    setNodeType(NODE_TYPE);
}

// The node list, index, animation and skeleton are left empty here, since they refer to the
// source's nodes; finishClone supplies the copy's own list and index.
RSceneNode::RSceneNode(const RSceneNode& other)
    : RNode(other), animated(other.animated), sceneBounds(other.sceneBounds) {
    resetPlayback();
}

RSceneNode::~RSceneNode() = default;

void RSceneNode::resetPlayback() {
    time = 0.0f;
    speed = 0.0f;
    frameStep = 0.0f;
    startTime = 0.0f;
    endTime = DEFAULT_END_TIME;
    loop = false;
    paused = false;
    reachedEnd = false;
    passedStart = false;
    finished = false;
}

std::uint16_t RSceneNode::nameCrc(std::u16string_view name) {
    static_assert(std::endian::native == std::endian::little,
                  "names are hashed as their UTF-16LE bytes");
    return crc16Ccitt(name.data(), name.size() * sizeof(char16_t));
}

bool RSceneNode::buildNodeIndex(std::span<const NamedNode> nodes) {
    m_nodes.clear();
    m_nodes.reserve(nodes.size());
    for (const NamedNode& entry : nodes)
        m_nodes.emplace_back(entry.node);
    // The old index goes before anything can fail, because its positions refer to the list that
    // was just replaced.
    m_index = nullptr;
    m_indexCount = 0;
    m_indexBlock.reset();
    m_names.reset();

    // The index entries store the list position in 16 bits.
    const std::size_t count = std::min<std::size_t>(nodes.size(), 0xFFFF);
    // One block holds a table of name pointers followed by all the texts with their terminators.
    // With 8-byte pointers, "ab" and "c" need 16 + 6 + 4 = 26 bytes. The sum is 64-bit so that it
    // cannot wrap before the 32-bit limit is tested.
    std::uint64_t bytes = count * sizeof(const char16_t*);
    for (std::size_t i = 0; i < count; ++i)
        bytes += (nodes[i].name.size() + 1) * sizeof(char16_t);
    if (count == 0)
        return true;
    if (bytes > 0xFFFFFFFFull)
        return false;
    RRef<RMemBlock> names =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes), alignof(const char16_t*), 0);
    RRef<RMemBlock> indexBlock = RMemBlock_heap::create(
        static_cast<std::uint32_t>(count * sizeof(IndexEntry)), alignof(IndexEntry), 0);
    if (!names || !indexBlock)
        return false;
    auto** table = reinterpret_cast<const char16_t**>(names->data());
    auto* text = reinterpret_cast<char16_t*>(names->data() + count * sizeof(const char16_t*));
    auto* index = reinterpret_cast<IndexEntry*>(indexBlock->data());
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string& name = nodes[i].name;
        std::memcpy(text, name.data(), name.size() * sizeof(char16_t));
        // findNode measures the stored name by this terminator, as the entry keeps no length.
        text[name.size()] = u'\0';
        table[i] = text;
        // The position is stored in the entry because the sort below moves entries away from list
        // order.
        index[i] = IndexEntry{text, nameCrc(name), static_cast<std::uint16_t>(i)};
        text += name.size() + 1;
    }
    // Stability keeps entries of equal CRC in list order, so of two nodes with the same name
    // findNode meets the earlier one.
    std::stable_sort(index, index + count,
                     [](const IndexEntry& a, const IndexEntry& b) { return a.crc < b.crc; });
    m_names = std::move(names);
    m_indexBlock = std::move(indexBlock);
    m_index = index;
    m_indexCount = static_cast<std::uint32_t>(count);
    return true;
}

RRef<RNode> RSceneNode::findNode(std::u16string_view name) const {
    if (!m_index)
        return nullptr;
    const std::uint16_t crc = nameCrc(name);
    const IndexEntry* begin = m_index;
    const IndexEntry* end = m_index + m_indexCount;
    // Lands on the first entry of this CRC. Different names can share a CRC, so the loop compares
    // the text of each entry in the run before accepting it.
    const IndexEntry* it = std::lower_bound(
        begin, end, crc, [](const IndexEntry& e, std::uint16_t c) { return e.crc < c; });
    for (; it != end && it->crc == crc; ++it) {
        if (std::u16string_view(it->name) == name)
            return RWeakRef<RNode>::lockAt(m_nodes, it->nodeIndex);
    }
    return nullptr;
}

// Visits the listed nodes alone, not their descendants; nodes that are gone or of another type are
// passed over. The strong reference keeps the emitter alive during the call.
template <class Apply> void RSceneNode::forEachListedEmitter(const Apply& apply) const {
    for (const RWeakRef<RNode>& weak : m_nodes)
        if (RRef<RParticleEmitterNode> emitter = asParticleEmitterNode(weak.lock()))
            apply(*emitter);
}

std::uint32_t RSceneNode::restart() {
    // The time is clamped, so a scene whose startTime is 30 begins at 30, not 0. Without an
    // animation this puts the clock at its end, and the emitters alone then decide isFinished.
    setTime(0.0f, 1.0f);
    forEachListedEmitter([](RParticleEmitterNode& e) {
        e.paused = false;
        e.clearParticles();
        e.restart();
    });
    return static_cast<std::uint32_t>(m_nodes.size());
}

// isFinished answers true right after this, even with particles still alive: zero speed counts as
// done, and an emitter that no longer emits is not counted as running.
void RSceneNode::stop() {
    speed = 0.0f;
    forEachListedEmitter([](RParticleEmitterNode& e) { e.emitting = false; });
}

void RSceneNode::setPaused(bool on) {
    paused = on;
    forEachListedEmitter([on](RParticleEmitterNode& e) { e.paused = on; });
}

// A looping clock also sets finished each time it wraps, so the mark counts only when loop is off.
bool RSceneNode::playbackDone() const {
    return !m_animation || speed == 0.0f || (!loop && finished);
}

bool RSceneNode::isFinished() const {
    if (m_nodes.empty())
        return true;
    const bool anyLive = std::any_of(m_nodes.begin(), m_nodes.end(),
                                     [](const RWeakRef<RNode>& w) { return bool(w.lock()); });
    if (anyLive && !playbackDone())
        return false;
    bool running = false;
    forEachListedEmitter([&running](RParticleEmitterNode& e) {
        // Particles keep an emitting emitter running past its end time: with elapsed 90 and end 60
        // it still runs while 3 are alive, and is done at 0.
        if (e.emitting && (e.liveCount() != 0 || e.elapsed < e.endTime()))
            running = true;
    });
    return !running;
}

void RSceneNode::setTime(float t, float s) {
    if (!m_animation) {
        speed = 0.0f;
        time = 0.0f;
        passedStart = true;
        finished = true;
        reachedEnd = true;
        return;
    }
    speed = s;
    // Only the clock moves here. The nodes take the new pose in the next playbackStep, which does
    // nothing while the speed is 0.
    time = clampFloat(t, startTime, endTime);
    loop = true;
    passedStart = false;
    finished = false;
    reachedEnd = false;
}

void RSceneNode::setFlagBit7(bool /*on*/) {
    for (const RWeakRef<RNode>& weak : m_nodes) {
        RRef<RNode> node = weak.lock();
        if (!node)
            continue;
        // Unlike the emitter operations, this also reaches nodes below a listed one. A node
        // visited twice is unaffected, as the value is constant.
        forEach(*node, [](RRef<RNode> n) {
            const std::uint8_t type = n->nodeType();
            if (type == TYPE_MESH || type == TYPE_MODEL || type == TYPE_PARTICLE_EMITTER)
                n->setFlagBit7(true);
        });
    }
}

void RSceneNode::setNodesToDrawLayer5() {
    for (const RWeakRef<RNode>& weak : m_nodes) {
        RRef<RNode> node = weak.lock();
        if (!node)
            continue;
        node->setDrawLayer(5);
        // Children are reached through the tree, so they change layer even when they are not in
        // the list themselves.
        for (RNode* child = node->firstChildNode(); child; child = child->nextSiblingNode())
            child->setDrawLayerTree(5);
    }
}

std::uint32_t RSceneNode::setEffectNodesColor(float r, float g, float b, float a) {
    forEachListedEmitter([=](RParticleEmitterNode& e) { e.setColor(r, g, b, a); });
    return static_cast<std::uint32_t>(m_nodes.size());
}

void RSceneNode::setEffectNodesUserWord() {
    forEachListedEmitter([](RParticleEmitterNode& e) { e.setUserWord(4); });
}

RRef<RNode> RSceneNode::clone() const {
    // The class operator new is noexcept, so when it returns null the constructor is not run and
    // the result is null.
    RRef<RSceneNode> copy(new RSceneNode(*this));
    return RRef<RNode>(copy.get());
}

void RSceneNode::prepareCloneRemap(RRef<RMemBlock>& outBlock, RNodeRemapTable& table) {
    const std::size_t count = m_nodes.size();
    // Never an empty block: an empty scene still clones.
    const std::size_t entries = std::max<std::size_t>(2 * count, 1);
    outBlock = RMemBlock_heap::create(static_cast<std::uint32_t>(entries * sizeof(RNode*)),
                                      alignof(RNode*), 0);
    // The table is left untouched on failure, so the caller has to test outBlock before using it.
    if (!outBlock)
        return;
    auto** pointers = reinterpret_cast<RNode**>(outBlock->data());
    // For 3 nodes, slots 0 to 2 are the new pointers and 3 to 5 the old ones. A new slot that
    // nobody fills stays null and becomes an empty list entry in finishClone.
    std::fill_n(pointers, entries, nullptr);
    table.count = static_cast<std::uint32_t>(count);
    table.newNodes = pointers;
    table.oldNodes = pointers + count;
    for (std::size_t i = 0; i < count; ++i)
        table.oldNodes[i] = m_nodes[i].lock().get(); // the tree keeps listed nodes alive
}

void RSceneNode::finishClone(const RNodeRemapTable& table, RNode& clone) {
    RRef<RSceneNode> copy = asSceneNode(RRef<RNode>(&clone));
    if (!copy)
        return;
    copy->m_nodes.clear();
    copy->m_nodes.reserve(table.count);
    for (std::uint32_t i = 0; i < table.count; ++i)
        copy->m_nodes.emplace_back(table.newNodes[i]);
    // Copied positions fit because the new list has one entry per old entry, nulls included. If
    // the index block cannot be had, the copy keeps its list but finds no names.
    copy->copyIndexFrom(*this);
    copy->sceneBounds = sceneBounds;
    copy->animated = animated;
    copy->resetPlayback();
    // Has to follow resetPlayback, which zeroes it; the start and end times stay at their
    // defaults.
    copy->frameStep = frameStep;
    // Both hold references to the source's nodes, so sharing them would pose the original instead
    // of the copy.
    copy->m_animation.reset();
    copy->m_skeleton.reset();
}

bool RSceneNode::copyIndexFrom(const RSceneNode& other) {
    m_names = other.m_names; // shared: the entries point into it
    m_index = nullptr;
    m_indexCount = 0;
    m_indexBlock.reset();
    if (!other.m_index || other.m_indexCount == 0)
        return true;
    m_indexBlock =
        RMemBlock_heap::create(static_cast<std::uint32_t>(other.m_indexCount * sizeof(IndexEntry)),
                               alignof(IndexEntry), 0);
    if (!m_indexBlock)
        return false;
    m_index = reinterpret_cast<IndexEntry*>(m_indexBlock->data());
    // The name pointers stay valid in the copied entries because m_names now holds the same block;
    // buildNodeIndex makes a new block and does not rewrite a shared one.
    std::copy_n(other.m_index, other.m_indexCount, m_index);
    m_indexCount = other.m_indexCount;
    return true;
}
