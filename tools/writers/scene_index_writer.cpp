/*
 * Serialises a scene index description in two passes over one growing buffer. The first pass
 * writes the sections, whose records have fixed sizes, leaves zeros where an offset is not known
 * yet and remembers where those records sit. The second appends the entry lists, vertex streams
 * and pixels in that order and patches each offset back into its record. The header offsets are
 * filled in last, and the finished bytes are then copied into a heap block.
 */
#include "tools/writers/scene_index_writer.h"

#include <cstring>

#include "tools/writers/little_endian_bytes.h"

namespace {

constexpr std::uint32_t SCENE_INDEX_WRITER_HEADER_BYTES = 36;

// Appends the floats 4-aligned and answers their offset; 0 for an empty list (none).
std::uint32_t putFloats(LittleEndianBytes& out, const std::vector<float>& values) {
    // 0 can stand for none because the header fills the start of the buffer, so no stream ever
    // lands there.
    if (values.empty())
        return 0;
    out.align(4);
    const std::uint32_t at = out.size();
    for (float v : values)
        out.f32(v);
    return at;
}

void putVec3(LittleEndianBytes& out, const Vec3& v) {
    out.f32(v.x);
    out.f32(v.y);
    out.f32(v.z);
}

} // namespace

RRef<RMemBlock> encodeSceneIndex(const SceneIndexDesc& desc, SceneIndexLayout* layout) {
    SceneIndexLayout where;
    LittleEndianBytes out;
    out.zeros(SCENE_INDEX_WRITER_HEADER_BYTES);

    // Sections; the fields the writer fills later are patched in.
    where.groupSection = out.size();
    out.le32(static_cast<std::uint32_t>(desc.groups.size()));
    std::vector<std::uint32_t> groupListFields;
    for (const SceneIndexGroupDesc& g : desc.groups) {
        // A group record is 8 bytes: the entry count sits at 2 and the list offset at 4, zero
        // until the list is written.
        out.le16(0);
        out.le16(static_cast<std::uint32_t>(g.entries.size()));
        groupListFields.push_back(out.size());
        out.le32(0);
    }
    where.entrySection = out.size();
    out.le32(static_cast<std::uint32_t>(desc.entries.size()));
    for (const SceneIndexEntryDesc& e : desc.entries) {
        // An entry record takes 28 bytes, padding included. Every section here is a multiple of 4
        // long, which keeps the next one aligned without an align call.
        out.le16(e.type);
        out.le16(e.flags);
        out.le16(static_cast<std::uint16_t>(e.sortBias));
        out.le16(e.transform);
        out.zeros(4);
        out.le16(e.mesh);
        out.zeros(2);
        out.le16(e.texture);
        out.zeros(10);
    }
    where.meshSection = out.size();
    out.le32(static_cast<std::uint32_t>(desc.meshes.size()));
    std::vector<std::uint32_t> meshRecords;
    for (const SceneIndexMeshDesc& m : desc.meshes) {
        meshRecords.push_back(out.size());
        out.le32(static_cast<std::uint32_t>(m.indices.size()));
        // Nine position floats give 3 vertices; a set vertexCount is written as it stands,
        // whatever the positions hold.
        out.le32(m.vertexCount.value_or(static_cast<std::uint32_t>(m.positions.size() / 3)));
        out.zeros(24);
    }
    const std::uint32_t unusedSection = out.size();
    out.le32(0);
    where.textureSection = out.size();
    out.le32(static_cast<std::uint32_t>(desc.textures.size()));
    std::vector<std::uint32_t> textureRecords;
    for (const SceneIndexTextureDesc& t : desc.textures) {
        textureRecords.push_back(out.size());
        out.le32(0);
        out.le32(t.pixelBytes.value_or(static_cast<std::uint32_t>(t.pixels.size())));
        out.le32(t.format);
        out.le16(t.width);
        out.le16(t.height);
        out.zeros(4);
    }
    where.transformSection = out.size();
    out.le32(static_cast<std::uint32_t>(desc.transforms.size()));
    for (const SceneIndexTransformDesc& t : desc.transforms) {
        putVec3(out, t.position);
        putVec3(out, t.rotation);
        putVec3(out, t.scale);
    }

    // Data.
    for (std::size_t g = 0; g < desc.groups.size(); ++g) {
        const std::uint32_t at = out.size();
        for (std::uint16_t e : desc.groups[g].entries)
            out.le16(e);
        // Padding follows the list instead of preceding it: three entries take 6 bytes and 2 of
        // padding, so the next list starts on a multiple of 4.
        out.align(4);
        out.patch32(groupListFields[g], at);
        where.entryLists.push_back(at);
    }
    for (std::size_t m = 0; m < desc.meshes.size(); ++m) {
        const SceneIndexMeshDesc& mesh = desc.meshes[m];
        out.align(4);
        const std::uint32_t indices = out.size();
        for (std::uint16_t i : mesh.indices)
            out.le16(i);
        out.patch32(meshRecords[m] + 8, indices);
        out.align(4);
        // Positions always get an offset, even an empty list.
        const std::uint32_t positions = out.size();
        for (float v : mesh.positions)
            out.f32(v);
        out.patch32(meshRecords[m] + 12, positions);
        // putFloats appends its stream before patch32 runs, so the four optional streams follow
        // the positions in this order, and an empty one patches in 0.
        out.patch32(meshRecords[m] + 16, putFloats(out, mesh.colors));
        out.patch32(meshRecords[m] + 20, putFloats(out, mesh.texCoords));
        out.patch32(meshRecords[m] + 24, putFloats(out, mesh.normals));
        out.patch32(meshRecords[m] + 28, putFloats(out, mesh.tangents));
        where.indexData.push_back(indices);
    }
    for (std::size_t t = 0; t < desc.textures.size(); ++t) {
        out.align(4);
        const std::uint32_t at = out.size();
        out.data().insert(out.data().end(), desc.textures[t].pixels.begin(),
                          desc.textures[t].pixels.end());
        out.patch32(textureRecords[t], at);
        where.pixelData.push_back(at);
    }

    out.patch32(12, where.groupSection);
    out.patch32(16, where.entrySection);
    out.patch32(20, where.meshSection);
    out.patch32(24, unusedSection);
    out.patch32(28, where.textureSection);
    out.patch32(32, where.transformSection);

    RRef<RMemBlock> block = RMemBlock_heap::create(out.size(), 4, 0);
    if (!block)
        return nullptr;
    std::memcpy(block->data(), out.data().data(), out.size());
    // Reached only once the block exists: a failed allocation leaves the caller's layout as it
    // was.
    if (layout)
        *layout = std::move(where);
    return block;
}
