// A cache of loaded textures keyed by file name, made for one scene build so that a picture
// several models name is read and uploaded once. It never evicts; it holds at most 128 names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

class RTextureServer : public RObject {
public:
    static constexpr int BUCKET_COUNT = 255;
    static constexpr std::uint16_t CAPACITY = 128;
    static constexpr std::uint16_t NO_ENTRY = 0xFFFF;

    RTextureServer();
    ~RTextureServer() override;
    RTextureServer(const RTextureServer&) = delete;
    RTextureServer& operator=(const RTextureServer&) = delete;

    // Cache objects come from the "RTextureServer" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // The bucket of a name: h = (h x 2) xor c over its bytes as signed values, |h| mod 255.
    static int hashName(const char* name);

    // The texture cached under the name (exact, case-sensitive), or null.
    RRef<RTexture> find(const char* name) const;
    // The texture of an entry, or null for an index not in use.
    RRef<RTexture> textureAt(std::uint16_t index) const;
    // Caches the texture under the name and answers its entry index. A name already cached
    // counts one more use and keeps its first texture. NO_ENTRY when the cache is full.
    std::uint16_t add(const char* name, RRef<RTexture> texture);

    std::uint16_t capacity() const { return m_capacity; }
    std::uint16_t used() const { return m_used; }
    std::int32_t nameCount() const { return m_nameCount; }
    // The use count of an entry (0 for an index not in use).
    std::int32_t useCount(std::uint16_t index) const;

private:
    struct Node {
        std::uint16_t index;
        std::string name;
        Node* previous;
        Node* next;
    };
    struct Entry {
        std::int32_t uses;
        RRef<RTexture> texture;
    };

    Node* lookupNode(const char* name) const;
    void insertNode(const char* name, std::uint16_t index);
    void clearNames();
    bool validIndex(std::uint16_t index) const;

    std::int32_t m_nameCount = 0;
    Node* m_buckets[BUCKET_COUNT] = {};
    std::uint16_t m_capacity = 0;
    std::uint16_t m_used = 0;
    std::vector<Entry> m_entries;
};
