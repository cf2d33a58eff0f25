// Test and fuzz-seed support: ".rmdl" model documents built in code, written as RSON images or
// JSON text through the engine's own document encoder.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/rz_block.h"
#include "engine/core/value_document.h"
#include "engine/core/variant.h"

namespace model_document {

struct Texture {
    std::optional<std::u16string> filePath; // absent when empty
    std::optional<std::u16string> filter;
    std::optional<std::u16string> wrap;
};

struct Mesh {
    std::u16string shaderName = u"SIMPLE_PC";
    // Both counts are written as given and are not checked against the byte vectors, so a mesh
    // built by hand must set them itself.
    std::int32_t indexCount = 0;
    std::int32_t vertexCount = 0;
    std::vector<std::uint8_t> indexBytes;
    std::vector<std::uint8_t> vertexBytes;
    bool packIndices = false; // store as an RZ block
    bool packVertices = false;
    // Each id becomes a table of its own in the mesh's texture list, in this order.
    std::vector<std::int32_t> textureIds;
};

// Two bytes per index in the machine's own byte order: three indices give 6 bytes.
inline std::vector<std::uint8_t> bytesOf(const std::vector<std::uint16_t>& indices) {
    std::vector<std::uint8_t> bytes(indices.size() * 2);
    if (!indices.empty())
        std::memcpy(bytes.data(), indices.data(), bytes.size());
    return bytes;
}

inline std::vector<std::uint8_t> bytesOf(const std::vector<float>& floats) {
    std::vector<std::uint8_t> bytes(floats.size() * 4);
    if (!floats.empty())
        std::memcpy(bytes.data(), floats.data(), bytes.size());
    return bytes;
}

// Copies the bytes into a heap block and wraps it as a binary value. With pack set, the block is
// replaced by its compressed form, so the value then holds an RZ block instead of the raw bytes.
inline RVariant binaryValue(const std::vector<std::uint8_t>& bytes, bool pack) {
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, 0);
    if (block && !bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    if (pack && block)
        block = deflateToRZBlock(block->data(), block->size());
    RVariant value;
    value.setBinary(block);
    return value;
}

inline RVariant textureList(const std::vector<Texture>& textures) {
    RVariant list;
    // Made an array before the loop, so that no textures still gives an empty array instead of an
    // unset value.
    list.setEmptyArray();
    for (const Texture& t : textures) {
        RVariant entry;
        entry.setEmptyTable();
        // A field without a value leaves its key out altogether; an entry with none of the three
        // is an empty table.
        if (t.filePath)
            entry.set(u"filePath", RVariant(*t.filePath));
        if (t.filter)
            entry.set(u"filter", RVariant(*t.filter));
        if (t.wrap)
            entry.set(u"wrap", RVariant(*t.wrap));
        list.append(entry);
    }
    return list;
}

// Builds one element of the document's node list: the counts under info, the shader name, the
// texture ids, and the two binary buffers, each packed or raw by its own flag.
inline RVariant meshValue(const Mesh& m) {
    RVariant info, shader, ids, element;
    info.setEmptyTable();
    info.set(u"indexCount", RVariant(m.indexCount));
    info.set(u"vertexCount", RVariant(m.vertexCount));
    shader.setEmptyTable();
    shader.set(u"shaderName", RVariant(m.shaderName));
    ids.setEmptyArray();
    for (std::int32_t id : m.textureIds) {
        RVariant entry;
        entry.setEmptyTable();
        entry.set(u"id", RVariant(id));
        ids.append(entry);
    }
    element.setEmptyTable();
    element.set(u"info", info);
    element.set(u"shader", shader);
    element.set(u"texture", ids);
    // The index and vertex data are packed independently, so one mesh can mix a compressed buffer
    // with a raw one.
    element.set(u"index", binaryValue(m.indexBytes, m.packIndices));
    element.set(u"vertex", binaryValue(m.vertexBytes, m.packVertices));
    return element;
}

// The root's texture key holds the texture descriptions, while the same key inside a node holds
// only ids. Both lists keep the order of their vectors and are present even when empty.
inline RVariant document(const std::vector<Texture>& textures, const std::vector<Mesh>& meshes) {
    RVariant nodes, root;
    nodes.setEmptyArray();
    for (const Mesh& m : meshes)
        nodes.append(meshValue(m));
    root.setEmptyTable();
    root.set(u"texture", textureList(textures));
    root.set(u"node", nodes);
    return root;
}

// The document as an RSON image, or as JSON text when asText is set.
inline RRef<RMemBlock> encode(const std::vector<Texture>& textures, const std::vector<Mesh>& meshes,
                              bool asText) {
    return encodeValueDocument(document(textures, meshes), asText);
}

// A triangle of three SIMPLE_PC vertices (position, colour, texture coordinates) in z = 0.
inline Mesh triangle() {
    Mesh m;
    m.indexCount = 3;
    m.vertexCount = 3;
    m.indexBytes = bytesOf(std::vector<std::uint16_t>{0, 1, 2});
    // Nine floats a vertex: three of position, four of colour, two of texture coordinates. That is
    // 36 bytes each and 108 in all, with red, green and blue corners. The mesh names no texture
    // and leaves both buffers raw.
    m.vertexBytes = bytesOf(std::vector<float>{
        0, 0, 0, 1, 0, 0, 1, 0, 0, //
        1, 0, 0, 0, 1, 0, 1, 1, 0, //
        0, 1, 0, 0, 0, 1, 1, 0, 1, //
    });
    return m;
}

} // namespace model_document
