// Binary scene index blocks for the tests and the content generator: groups of textured mesh
// entries with their meshes, textures and transforms, laid out as the scene-index reader
// expects. The layout of what was written is reported, so fixtures can damage one field.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/vec3.h"

struct SceneIndexGroupDesc {
    std::vector<std::uint16_t> entries;
};

struct SceneIndexEntryDesc {
    std::uint16_t type = 1;
    std::uint16_t flags = 0x01; // bit 0 visible, bits 1..3 blend code
    std::int16_t sortBias = 0;
    std::uint16_t transform = 0;
    std::uint16_t mesh = 0;
    std::uint16_t texture = 0xFFFF; // none
};

// Streams are flat float lists; an empty colour, texture-coordinate, normal or tangent list is
// written as offset 0 (none).
struct SceneIndexMeshDesc {
    std::vector<std::uint16_t> indices;
    std::vector<float> positions;             // 3 a vertex
    std::vector<float> colors;                // 4
    std::vector<float> texCoords;             // 2
    std::vector<float> normals;               // 3
    std::vector<float> tangents;              // 3
    std::optional<std::uint32_t> vertexCount; // absent: positions / 3
};

struct SceneIndexTextureDesc {
    std::uint32_t format = 2; // bytes R, G, B, A
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> pixels;
    std::optional<std::uint32_t> pixelBytes; // absent: pixels.size()
};

struct SceneIndexTransformDesc {
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};
    Vec3 scale{1, 1, 1};
};

struct SceneIndexDesc {
    std::vector<SceneIndexGroupDesc> groups;
    std::vector<SceneIndexEntryDesc> entries;
    std::vector<SceneIndexMeshDesc> meshes;
    std::vector<SceneIndexTextureDesc> textures;
    std::vector<SceneIndexTransformDesc> transforms;
};

// Where the writer put things: each section's offset (its count; records follow), and per
// mesh and texture the offsets of their data.
struct SceneIndexLayout {
    std::uint32_t groupSection = 0;
    std::uint32_t entrySection = 0;
    std::uint32_t meshSection = 0;
    std::uint32_t textureSection = 0;
    std::uint32_t transformSection = 0;
    std::vector<std::uint32_t> entryLists; // per group
    std::vector<std::uint32_t> indexData;  // per mesh
    std::vector<std::uint32_t> pixelData;  // per texture

    // The offset of record index of a section whose records are recordBytes long.
    static std::uint32_t recordAt(std::uint32_t section, std::uint32_t index,
                                  std::uint32_t recordBytes) {
        return section + 4 + index * recordBytes;
    }
};

// The block: a 36-byte header (bytes 0..11 zero) with the six section offsets, then the group,
// entry, mesh, an empty fourth, texture and transform sections, then the entry lists, the
// vertex and index data and the pixels, each 4-byte aligned. Null when it cannot be allocated.
RRef<RMemBlock> encodeSceneIndex(const SceneIndexDesc& desc, SceneIndexLayout* layout = nullptr);
