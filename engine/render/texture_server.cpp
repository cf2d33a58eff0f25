/*
 * Caches textures by name. A name hashes to a bucket whose chained nodes hold an index into
 * m_entries, where the texture and its use count live. Entries are only appended until the
 * destructor clears them, so an index handed out by add stays good for the cache's lifetime. Only
 * add counts uses; find does not.
 */
#include "engine/render/texture_server.h"

#include <cstring>
#include <new>

RMemPool& RTextureServer::pool() {
    static RMemPool instance;
    return instance;
}

RTextureServer::RTextureServer() {
    try {
        m_entries.reserve(CAPACITY);
    } catch (const std::bad_alloc&) {
        return; // capacity 0: the cache caches nothing
    }
    if (m_entries.capacity() >= CAPACITY)
        m_capacity = CAPACITY;
}

RTextureServer::~RTextureServer() {
    clearNames();
    m_entries.clear();
    m_capacity = 0;
    m_used = 0;
}

int RTextureServer::hashName(const char* name) {
    std::uint32_t h = 0;
    // Each byte is sign-extended before the xor, so one from 0x80 up also flips the high bits.
    // "ab" gives 97, then 194 ^ 98 = 160.
    for (const char* c = name; *c; ++c)
        h = (h << 1) ^
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(*c)));
    const std::int32_t value = static_cast<std::int32_t>(h);
    // Negating in unsigned arithmetic also covers the lowest 32-bit value, whose negation would
    // overflow a signed integer.
    const std::uint32_t magnitude = value < 0 ? 0u - h : h;
    return static_cast<int>(magnitude % BUCKET_COUNT);
}

bool RTextureServer::validIndex(std::uint16_t index) const {
    return index != NO_ENTRY && index < m_entries.size() && index < m_used;
}

RTextureServer::Node* RTextureServer::lookupNode(const char* name) const {
    for (Node* node = m_buckets[hashName(name)]; node; node = node->next)
        if (node->name == name)
            return node;
    return nullptr;
}

// Puts the node at the head of its chain without looking for duplicates; add has already done the
// lookup.
void RTextureServer::insertNode(const char* name, std::uint16_t index) {
    Node*& head = m_buckets[hashName(name)];
    Node* node = new Node{index, name, nullptr, head};
    if (head)
        head->previous = node;
    head = node;
    ++m_nameCount;
}

void RTextureServer::clearNames() {
    for (Node*& head : m_buckets) {
        while (head) {
            Node* next = head->next;
            delete head;
            head = next;
        }
    }
    m_nameCount = 0;
}

RRef<RTexture> RTextureServer::find(const char* name) const {
    const Node* node = lookupNode(name);
    return node ? textureAt(node->index) : nullptr;
}

RRef<RTexture> RTextureServer::textureAt(std::uint16_t index) const {
    return validIndex(index) ? m_entries[index].texture : nullptr;
}

std::int32_t RTextureServer::useCount(std::uint16_t index) const {
    return validIndex(index) ? m_entries[index].uses : 0;
}

// For a known name the passed texture is ignored: the use count rises and the existing index comes
// back.
std::uint16_t RTextureServer::add(const char* name, RRef<RTexture> texture) {
    Node* node = lookupNode(name);
    if (node && validIndex(node->index)) {
        ++m_entries[node->index].uses;
        return node->index;
    }
    if (node || m_used >= m_capacity || !texture)
        return NO_ENTRY;
    // The next index equals the entry count, so m_used and m_entries must grow together. The space
    // reserved in the constructor means push_back does not reallocate.
    const std::uint16_t index = m_used;
    insertNode(name, index);
    ++m_used;
    m_entries.push_back(Entry{1, std::move(texture)});
    return index;
}
