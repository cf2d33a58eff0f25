// The binary scene index of stage backgrounds and effect scenes: one block of ready-made
// vertex, index and pixel data with textured mesh entries arranged in groups. The reader builds
// each entry as a mesh node (vertex layout 2, no material) and shares the meshes and textures
// that several entries of one load name. Every offset, count and index comes from the file and
// is checked against the block before it is used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <forward_list>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

// Record sizes and the header of the block (little-endian, offsets from its start).
namespace kq::scene_index {
constexpr std::uint32_t HEADER_BYTES = 36;
constexpr std::uint32_t GROUP_SECTION_FIELD = 12;
constexpr std::uint32_t ENTRY_SECTION_FIELD = 16;
constexpr std::uint32_t MESH_SECTION_FIELD = 20;
constexpr std::uint32_t UNUSED_SECTION_FIELD = 24;
constexpr std::uint32_t TEXTURE_SECTION_FIELD = 28;
constexpr std::uint32_t TRANSFORM_SECTION_FIELD = 32;
constexpr std::uint32_t GROUP_RECORD_BYTES = 8;
constexpr std::uint32_t ENTRY_RECORD_BYTES = 28;
constexpr std::uint32_t MESH_RECORD_BYTES = 32;
constexpr std::uint32_t TEXTURE_RECORD_BYTES = 20;
constexpr std::uint32_t TRANSFORM_RECORD_BYTES = 36;
constexpr std::uint16_t ENTRY_TYPE_MESH = 1;
constexpr std::uint16_t NO_TEXTURE = 0xFFFF;
constexpr std::uint32_t MAX_GROUPS = 65535;
constexpr int CACHE_BUCKETS = 101;

// The blend preset of an entry's blend code (flag bits 1..3).
int blendPresetForCode(std::uint32_t code);
// A record index's bucket: (lo XOR (hi + 31 lo)) mod 101 over its low and high bytes.
int cacheBucket(std::uint16_t key);
} // namespace kq::scene_index

// Built objects keyed by record index, in 101 chained buckets; a new entry goes to the front of
// its bucket's chain. Holds a reference to each object until cleared.
template <class T> class SceneIndexCache {
public:
    struct Entry {
        std::uint16_t key;
        RRef<T> object;
    };

    // The cached object, null when the key is absent.
    RRef<T> find(std::uint16_t key) const {
        for (const Entry& e : m_buckets[kq::scene_index::cacheBucket(key)])
            if (e.key == key)
                return e.object;
        return nullptr;
    }
    void insert(std::uint16_t key, RRef<T> object) {
        m_buckets[kq::scene_index::cacheBucket(key)].push_front(Entry{key, std::move(object)});
        ++m_count;
    }
    void clear() {
        for (auto& chain : m_buckets)
            chain.clear();
        m_count = 0;
    }
    std::size_t count() const { return m_count; }
    const std::forward_list<Entry>& bucket(int index) const { return m_buckets[index]; }

private:
    std::array<std::forward_list<Entry>, kq::scene_index::CACHE_BUCKETS> m_buckets;
    std::size_t m_count = 0;
};

class SceneIndexReader {
public:
    SceneIndexReader() = default;
    SceneIndexReader(const SceneIndexReader&) = delete;
    SceneIndexReader& operator=(const SceneIndexReader&) = delete;

    // Points the reader at a loaded block (held until clear or the next init), reads the
    // section offsets and empties both caches. False, leaving the reader empty, for a header
    // that does not fit the block: a block shorter than the header, a read section whose count
    // lies outside the block, or a group count whose records do not fit.
    bool init(const RRef<RMemBlock>& block);
    // Releases both caches and the block; built nodes keep their meshes and textures.
    void clear();

    // The groups the block holds (0 before a successful init), at most 65,535.
    std::uint32_t groupCount() const { return m_groupCount; }

    // Builds the group's entries in list order under parent. Stops at the first entry that
    // fails, leaving the ones before it built; true when every entry was built (an empty group
    // too). False for a group index past the count or an entry list outside the block.
    bool buildGroupNodes(const RRef<RNode>& parent, std::uint32_t group, bool mipmap);
    // Builds one entry as a mesh node under parent; an entry of another type than 1 builds
    // nothing and gives true. False, leaving parent as it was, for a record index, offset or
    // size outside the block or its section, an index naming no vertex, a block-compressed or
    // unknown pixel format, too few pixel bytes, or a mesh, texture or node that cannot be made.
    // Meshes and textures already cached stay cached.
    bool buildEntryNode(const RRef<RNode>& parent, std::uint32_t entry, bool mipmap);

    const SceneIndexCache<RMesh>& meshCache() const { return m_meshes; }
    const SceneIndexCache<RTexture>& textureCache() const { return m_textures; }

private:
    // A section's first record and its record count.
    struct Section {
        std::uint32_t records = 0; // offset of record 0
        std::uint32_t count = 0;
    };
    bool readSection(std::uint32_t field, Section& out) const;
    // The bytes of record index of a section, null when it lies outside the section or block.
    const std::uint8_t* record(const Section& section, std::uint32_t index,
                               std::uint32_t recordBytes) const;
    // Whether [offset, offset + count x elementBytes) lies inside the block.
    bool spanFits(std::uint32_t offset, std::uint64_t count, std::uint32_t elementBytes) const;
    RRef<RMesh> meshFor(std::uint16_t index);
    RRef<RMesh> buildMesh(const std::uint8_t* meshRecord);
    bool textureFor(std::uint16_t index, bool mipmap, RRef<RTexture>& out);
    RRef<RTexture> buildTexture(const std::uint8_t* textureRecord, bool mipmap);

    RRef<RMemBlock> m_block;
    const std::uint8_t* m_bytes = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_groupCount = 0;
    Section m_groups;
    Section m_entries;
    Section m_meshSection;
    Section m_textureSection;
    Section m_transforms;
    SceneIndexCache<RMesh> m_meshes;
    SceneIndexCache<RTexture> m_textures;
};
