// Building a binary scene index into mesh nodes. The block's records are read in place; each
// built mesh and texture owns a copy of its data, so the block may go once the build is done.
#include "engine/scene/scene_index_reader.h"

#include <cstring>
#include <mutex>

#include "engine/core/byte_order.h"
#include "engine/render/image_buffer.h"
#include "engine/scene/mesh_node.h"

namespace {

// Turns the records of a loaded block into mesh nodes hung under a parent that the caller
// supplies. A successful init must come first, because it fills in the section offsets and counts
// that the lookups rely on. From there a group leads to a list of 16-bit entry indices, and each
// mesh entry names its transform, mesh and texture by index. Meshes and textures pass through
// caches keyed by record index, so entries naming the same index share one object until the reader
// is cleared or initialised again. Record lookups and array spans are checked against the block
// size before their bytes are read.
constexpr std::uint32_t SCENE_INDEX_POSITION_STRIDE = 3 * sizeof(float);
constexpr std::uint32_t SCENE_INDEX_COLOR_STRIDE = 4 * sizeof(float);
constexpr std::uint32_t SCENE_INDEX_TEXCOORD_STRIDE = 2 * sizeof(float);
constexpr int SCENE_INDEX_COMPRESSED_LAYOUT = 12;

// Copying the bits with memcpy reinterprets them as a float without the undefined behaviour of a
// pointer cast. The caller must already have checked that four bytes are there.
float readSceneIndexFloat(const std::uint8_t* p) {
    const std::uint32_t bits = readLe32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vec3 readSceneIndexVec3(const std::uint8_t* p) {
    return Vec3{readSceneIndexFloat(p), readSceneIndexFloat(p + 4), readSceneIndexFloat(p + 8)};
}

} // namespace

namespace kq::scene_index {

// The table skips preset 3, so codes from 3 up map to one more than themselves. The mask keeps the
// lookup inside the table, since the caller passes the flags with higher bits still set: flags
// 0x0007 give code 3 and so preset 4.
int blendPresetForCode(std::uint32_t code) {
    static constexpr int PRESETS[8] = {0, 1, 2, 4, 5, 6, 7, 8};
    return PRESETS[code & 7];
}

// For key 0x0102, lo is 2 and hi is 1, so 2 XOR (1 + 62) is 61 and the bucket is 61. The result
// lies in 0..100 and indexes the bucket array directly.
int cacheBucket(std::uint16_t key) {
    const std::uint32_t lo = key & 0xFF;
    const std::uint32_t hi = key >> 8;
    return static_cast<int>((lo ^ (hi + 31 * lo)) % CACHE_BUCKETS);
}

} // namespace kq::scene_index

bool SceneIndexReader::init(const RRef<RMemBlock>& block) {
    clear();
    // readSection reads the header fields without a check of its own, so a block shorter than the
    // header has to be turned away here.
    if (!block || block->size() < kq::scene_index::HEADER_BYTES)
        return false;
    m_block = block;
    m_bytes = block->data();
    m_size = block->size();
    const bool sectionsFit =
        readSection(kq::scene_index::GROUP_SECTION_FIELD, m_groups) &&
        readSection(kq::scene_index::ENTRY_SECTION_FIELD, m_entries) &&
        readSection(kq::scene_index::MESH_SECTION_FIELD, m_meshSection) &&
        readSection(kq::scene_index::TEXTURE_SECTION_FIELD, m_textureSection) &&
        readSection(kq::scene_index::TRANSFORM_SECTION_FIELD, m_transforms);
    // Only the group records are checked as a whole. The other sections may claim more records
    // than fit, and record() then refuses the ones outside the block.
    if (!sectionsFit || m_groups.count > kq::scene_index::MAX_GROUPS ||
        !spanFits(m_groups.records, m_groups.count, kq::scene_index::GROUP_RECORD_BYTES)) {
        clear();
        return false;
    }
    m_groupCount = m_groups.count;
    return true;
}

void SceneIndexReader::clear() {
    m_meshes.clear();
    m_textures.clear();
    m_block.reset();
    m_bytes = nullptr;
    m_size = 0;
    m_groupCount = 0;
    m_groups = m_entries = m_meshSection = m_textureSection = m_transforms = Section{};
}

bool SceneIndexReader::readSection(std::uint32_t field, Section& out) const {
    const std::uint32_t offset = readLe32(m_bytes + field);
    if (!spanFits(offset, 1, 4))
        return false;
    // A section is a 32-bit count followed directly by its records: with offset 100 the count is
    // at 100 and record 0 at 104.
    out.count = readLe32(m_bytes + offset);
    out.records = offset + 4;
    return true;
}

bool SceneIndexReader::spanFits(std::uint32_t offset, std::uint64_t count,
                                std::uint32_t elementBytes) const {
    // Testing the offset first keeps the subtraction from wrapping, and the 64-bit count keeps the
    // product from overflowing. In a 100-byte block, offset 90 takes five 2-byte elements but not
    // six; a count of zero fits even at offset 100.
    return offset <= m_size && count * elementBytes <= m_size - offset;
}

const std::uint8_t* SceneIndexReader::record(const Section& section, std::uint32_t index,
                                             std::uint32_t recordBytes) const {
    if (!m_bytes || index >= section.count)
        return nullptr;
    // Computed in 64 bits, because a large index times the record size could wrap in 32 bits and
    // land back inside the block.
    const std::uint64_t offset = section.records + std::uint64_t{index} * recordBytes;
    if (offset > m_size || m_size - offset < recordBytes)
        return nullptr;
    return m_bytes + offset;
}

bool SceneIndexReader::buildGroupNodes(const RRef<RNode>& parent, std::uint32_t group,
                                       bool mipmap) {
    const std::uint8_t* r = record(m_groups, group, kq::scene_index::GROUP_RECORD_BYTES);
    if (!r)
        return false;
    const std::uint16_t entryCount = readLe16(r + 2);
    const std::uint32_t list = readLe32(r + 4);
    // This one check covers the whole index list, so the loop reads it without further tests.
    if (!spanFits(list, entryCount, 2))
        return false;
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        if (!buildEntryNode(parent, readLe16(m_bytes + list + 2 * i), mipmap))
            return false;
    }
    return true;
}

bool SceneIndexReader::buildEntryNode(const RRef<RNode>& parent, std::uint32_t entry, bool mipmap) {
    const std::uint8_t* r = record(m_entries, entry, kq::scene_index::ENTRY_RECORD_BYTES);
    if (!r)
        return false;
    // Other entry types succeed before their remaining fields or the parent are looked at, so they
    // don't stop the group.
    if (readLe16(r) != kq::scene_index::ENTRY_TYPE_MESH)
        return true;
    const std::uint16_t flags = readLe16(r + 2);
    const auto sortBias = static_cast<std::int16_t>(readLe16(r + 4));
    const std::uint8_t* transform =
        record(m_transforms, readLe16(r + 6), kq::scene_index::TRANSFORM_RECORD_BYTES);
    // Checked before the mesh and texture are fetched, so an entry failing here adds nothing to
    // the caches.
    if (!parent || !transform)
        return false;

    const RRef<RMesh> mesh = meshFor(readLe16(r + 12));
    if (!mesh)
        return false;
    RRef<RTexture> texture;
    // A true result with a null texture means the entry has none; only false is a failure.
    if (!textureFor(readLe16(r + 16), mipmap, texture))
        return false;

    RRef<RMeshNode> node(new RMeshNode);
    if (!node)
        return false;
    node->setMesh(mesh);
    node->setMaterial(nullptr);
    node->setTexture(texture);
    node->setVisible((flags & 1) != 0);
    node->setBlendPreset(kq::scene_index::blendPresetForCode(flags >> 1),
                         RNode::NO_REFERENCE_PRESET);
    node->setSortBias(sortBias);
    // The transform record is three float triples: position at byte 0, rotation at 12 and scale at
    // 24.
    node->setPosition(readSceneIndexVec3(transform));
    node->setRotation(readSceneIndexVec3(transform + 12));
    node->setScale(readSceneIndexVec3(transform + 24));
    // Attached last, so every failure above leaves the parent unchanged.
    parent->addChild(node);
    return true;
}

RRef<RMesh> SceneIndexReader::meshFor(std::uint16_t index) {
    if (RRef<RMesh> cached = m_meshes.find(index))
        return cached;
    const std::uint8_t* r = record(m_meshSection, index, kq::scene_index::MESH_RECORD_BYTES);
    if (!r)
        return nullptr;
    RRef<RMesh> mesh = buildMesh(r);
    if (!mesh)
        return nullptr;
    // The cache holds a reference to this same mesh, so the sort that follows also applies to the
    // cached one. Failed builds are not cached and are tried again on the next request.
    m_meshes.insert(index, mesh);
    // Once per load: a mesh taken from the cache is already in height order.
    mesh->sortTrianglesByHeight();
    return mesh;
}

// Layout 2 holds position, colour and texture coordinates only, so the record's normal and
// tangent arrays are not read.
RRef<RMesh> SceneIndexReader::buildMesh(const std::uint8_t* r) {
    const std::uint32_t indexCount = readLe32(r);
    const std::uint32_t vertexCount = readLe32(r + 4);
    const std::uint32_t indexOffset = readLe32(r + 8);
    const std::uint32_t positionOffset = readLe32(r + 12);
    const std::uint32_t colorOffset = readLe32(r + 16);
    const std::uint32_t texCoordOffset = readLe32(r + 20);
    // Offset 0 marks the colour or texture coordinate array as absent. Indices and positions have
    // no such marker and must always fit.
    if (!spanFits(indexOffset, indexCount, 2) ||
        !spanFits(positionOffset, vertexCount, SCENE_INDEX_POSITION_STRIDE) ||
        (colorOffset != 0 && !spanFits(colorOffset, vertexCount, SCENE_INDEX_COLOR_STRIDE)) ||
        (texCoordOffset != 0 &&
         !spanFits(texCoordOffset, vertexCount, SCENE_INDEX_TEXCOORD_STRIDE)))
        return nullptr;
    const std::uint8_t* indices = m_bytes + indexOffset;
    // Every index is tested before anything is allocated: with 4 vertices, 0 to 3 pass and 4
    // rejects the mesh.
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        if (readLe16(indices + 2 * i) >= vertexCount)
            return nullptr;
    }

    RRef<RMesh> mesh(new RMesh);
    if (!mesh || !mesh->allocate(vertexCount, indexCount, RMesh::DEFAULT_VERTEX_FORMAT))
        return nullptr;
    RIndexBuffer& indexBuffer = *mesh->indexBuffer();
    IndexStorage& storage = indexBuffer.storage();
    // The loop below writes straight into the storage, so its capacity must be confirmed first.
    if (storage.capacity < indexCount)
        return nullptr;
    for (std::uint32_t i = 0; i < indexCount; ++i)
        storage.base[i] = readLe16(indices + 2 * i);
    storage.usedCount = indexCount;
    indexBuffer.markChanged();

    mesh->setPositionsStrided(m_bytes + positionOffset, vertexCount, SCENE_INDEX_POSITION_STRIDE);
    // Without a colour array, every component is set to 1.0.
    if (colorOffset != 0)
        mesh->setColorsStrided(m_bytes + colorOffset, vertexCount, SCENE_INDEX_COLOR_STRIDE);
    else
        mesh->setVertexColors(1.0f, 1.0f, 1.0f, 1.0f, 0, 0);
    if (texCoordOffset != 0)
        mesh->setTexCoordsStrided(m_bytes + texCoordOffset, vertexCount,
                                  SCENE_INDEX_TEXCOORD_STRIDE);
    mesh->vertexBuffer()->markChanged();
    return mesh;
}

bool SceneIndexReader::textureFor(std::uint16_t index, bool mipmap, RRef<RTexture>& out) {
    out.reset();
    if (index == kq::scene_index::NO_TEXTURE)
        return true;
    // The key is the record index alone, so the mipmap choice of the first request holds for later
    // ones while the texture stays cached.
    if ((out = m_textures.find(index)))
        return true;
    const std::uint8_t* r = record(m_textureSection, index, kq::scene_index::TEXTURE_RECORD_BYTES);
    if (!r)
        return false;
    out = buildTexture(r, mipmap);
    if (!out)
        return false;
    m_textures.insert(index, out);
    return true;
}

// Pixels are copied as they are when the created texture keeps the record's format, and converted
// otherwise.
RRef<RTexture> SceneIndexReader::buildTexture(const std::uint8_t* r, bool mipmap) {
    const std::uint32_t pixelOffset = readLe32(r);
    const std::uint32_t pixelBytes = readLe32(r + 4);
    const std::uint32_t format = readLe32(r + 8);
    const std::uint16_t width = readLe16(r + 12);
    const std::uint16_t height = readLe16(r + 14);
    // Block-compressed data (and a code without a layout) cannot be read pixel by pixel.
    if (pixelFormatLayout(format) == SCENE_INDEX_COMPRESSED_LAYOUT ||
        !spanFits(pixelOffset, pixelBytes, 1))
        return nullptr;
    RRef<RTexture> texture(new RTexture);
    // The size must match the record exactly, because the direct copy below moves the pixels as
    // one run without adjusting rows.
    if (!texture || !texture->createForSceneIndex(width, height, format, mipmap) ||
        !texture->pixelBuffer() || texture->textureWidth() != width ||
        texture->textureHeight() != height)
        return nullptr;
    // The source descriptor is not const, but conversion only reads it.
    std::uint8_t* pixels = const_cast<std::uint8_t*>(m_bytes) + pixelOffset;
    if (texture->pixelFormat() == format) {
        // The record must fill the whole buffer: a short one would leave part of the picture
        // undefined. Bytes past the buffer are not read.
        const std::uint32_t capacity = static_cast<std::uint32_t>(texture->bufferSize());
        if (pixelBytes < capacity)
            return nullptr;
        // The lock spans both the copy and the pending flag, so other holders of it never see one
        // without the other.
        std::lock_guard<kq::platform::RecursiveMutex> guard(textureLock());
        std::memcpy(texture->pixelBuffer(), pixels, capacity);
        texture->setUploadPending(true);
        return texture;
    }
    ImageBuffer source;
    const std::uint32_t needed = source.init(format, width, height);
    // A needed size of 0 is accepted only for a picture with no width or height; otherwise it
    // counts as a failure. The record must also hold at least the needed bytes before the
    // conversion reads them.
    if ((needed == 0 && width != 0 && height != 0) || needed > pixelBytes)
        return nullptr;
    source.pixels = pixels;
    if (!texture->updateFromPixels(0, 0, source, 0, 0, width, height, nullptr))
        return nullptr;
    return texture;
}
