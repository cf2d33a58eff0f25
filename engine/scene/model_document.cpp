#include "engine/scene/model_document.h"

#include <algorithm>
#include <cstring>

#include "engine/core/heap_table.h"
#include "engine/core/rz_block.h"
#include "engine/render/graphics_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader_registry.h"
#include "engine/scene/mesh_node.h"

namespace {

struct SlotFold {
    const char16_t* from;
    const char16_t* to;
};

constexpr SlotFold SLOT_FOLDS[] = {
    {u"FS_LIGHTING_3DS", u"FS_LIGHTING_PC"},
    {u"SIMPLE_VITA", u"SIMPLE_PC"},
    {u"SIMPLE_3DS", u"SIMPLE_PC"},
    {u"SIMPLE_PS3", u"SIMPLE_PC"},
    {u"SIMPLE_PS4", u"SIMPLE_PC"},
    {u"DISTORTBLEND_VITA", u"DISTORTBLEND_PC"},
    {u"DISTORTBLEND_PS3", u"DISTORTBLEND_PC"},
    {u"DISTORTBLEND_PS4", u"DISTORTBLEND_PC"},
};

// The bytes of a binary member into out (null when it is not binary), inflated when they are an
// RZ block. False for an RZ payload that does not inflate.
bool readPayload(const RVariant& value, RRef<RMemBlock>& out) {
    out.reset();
    if (!value.isBinary())
        return true;
    out = value.binary();
    if (out && isRZBlock(out)) {
        out = inflateRZBlock(out, true, 0, MAIN_HEAP_ID, 4);
        return static_cast<bool>(out);
    }
    return true;
}

std::uint32_t payloadSize(const RRef<RMemBlock>& bytes) {
    return bytes ? bytes->size() : 0;
}

// Copies the indices present (whole ones, at most the capacity) and checks each against the
// vertex count. False for an index that names no vertex.
bool fillIndices(RIndexBuffer& buffer, const RRef<RMemBlock>& bytes, std::uint32_t vertexCount) {
    IndexStorage& storage = buffer.storage();
    const std::uint32_t count = std::min(storage.capacity, payloadSize(bytes) / 2);
    if (count > 0)
        std::memcpy(storage.base, bytes->data(), std::size_t{count} * 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (storage.base[i] >= vertexCount)
            return false;
    }
    storage.usedCount = count;
    buffer.markChanged();
    return true;
}

// The bytes present, at most the storage's size; the rest of the storage is zeroed.
void copyVertexBytes(VertexStorage& storage, const RRef<RMemBlock>& bytes) {
    const std::uint32_t count = std::min(storage.byteSize, payloadSize(bytes));
    if (count > 0)
        std::memcpy(storage.base, bytes->data(), count);
    std::memset(storage.base + count, 0, storage.byteSize - count);
}

// Attribute usage of every vertex copied from source to target, as many bytes as both hold.
void copyAttribute(VertexStorage& target, const VertexStorage& source, int usage) {
    if (!target.attribute(usage) || !source.attribute(usage))
        return;
    const std::uint32_t size = std::min(target.attributeSize(usage), source.attributeSize(usage));
    const std::uint32_t count = std::min(target.vertexCount, source.vertexCount);
    for (std::uint32_t i = 0; i < count; ++i)
        std::memcpy(target.attribute(usage) + std::size_t{i} * target.stride(usage),
                    source.attribute(usage) + std::size_t{i} * source.stride(usage), size);
}

// Converts vertices laid out for the document's slot into the mesh's layout: position always,
// colour (white where the source has none), first texture coordinates, normal and tangent
// (recomputed where the source has none). Other attributes stay zero. False when the
// document's slot has no layout to read the bytes by.
bool convertVertices(RMesh& mesh, const RRef<RMemBlock>& bytes, int documentSlot) {
    VertexStorage source;
    if (!source.allocate(mesh.vertexBuffer()->storage().vertexCount, documentSlot, 1))
        return false;
    copyVertexBytes(source, bytes);
    VertexStorage& target = mesh.vertexBuffer()->storage();
    std::memset(target.base, 0, target.byteSize);
    copyAttribute(target, source, USAGE_POSITION);
    if (target.attribute(USAGE_COLOR)) {
        if (source.attribute(USAGE_COLOR))
            copyAttribute(target, source, USAGE_COLOR);
        else
            mesh.setVertexColors(1.0f, 1.0f, 1.0f, 1.0f, 0, 0);
    }
    if (source.attribute(USAGE_TEXCOORD0))
        copyAttribute(target, source, USAGE_TEXCOORD0);
    const bool hadNormals = source.attribute(USAGE_NORMAL) != nullptr;
    const bool hadTangents = source.attribute(USAGE_TANGENT) != nullptr;
    if (hadNormals)
        copyAttribute(target, source, USAGE_NORMAL);
    if (hadTangents)
        copyAttribute(target, source, USAGE_TANGENT);
    source.release();
    if (target.attribute(USAGE_NORMAL) && !hadNormals)
        mesh.computeNormals();
    if (target.attribute(USAGE_TANGENT) && !hadTangents)
        mesh.computeTangents();
    return true;
}

// The mesh of one "node" element; null when its counts are out of range, it cannot be
// allocated, a payload does not inflate, an index names no vertex, or its vertices cannot be
// read.
RRef<RMesh> buildDocumentMesh(const RVariant& element, int slot, int documentSlot) {
    const RVariant info = element.get(u"info");
    const std::int32_t indexCount = info.get(u"indexCount").toInt();
    const std::int32_t vertexCount = info.get(u"vertexCount").toInt();
    if (indexCount < 0 || indexCount > MODEL_DOCUMENT_MAX_INDICES || vertexCount < 0 ||
        vertexCount > MODEL_DOCUMENT_MAX_VERTICES)
        return nullptr;
    RRef<RMesh> mesh(new RMesh);
    if (!mesh || !mesh->allocate(static_cast<std::uint32_t>(vertexCount),
                                 static_cast<std::uint32_t>(indexCount), slot))
        return nullptr;
    RRef<RMemBlock> indices;
    if (!readPayload(element.get(u"index"), indices) ||
        !fillIndices(*mesh->indexBuffer(), indices, static_cast<std::uint32_t>(vertexCount)))
        return nullptr;
    RRef<RMemBlock> vertices;
    if (!readPayload(element.get(u"vertex"), vertices))
        return nullptr;
    if (slot == documentSlot)
        copyVertexBytes(mesh->vertexBuffer()->storage(), vertices);
    else if (!convertVertices(*mesh, vertices, documentSlot))
        return nullptr;
    mesh->vertexBuffer()->markChanged();
    return mesh;
}

// The last texture entry the element's "texture" ids name that is loaded.
void applyTextures(RMeshNode& node, const RVariant& ids,
                   const std::vector<RRef<RTexture>>& textures) {
    if (!ids.isArray())
        return;
    for (std::uint32_t i = 0; i < ids.arraySize(); ++i) {
        const std::int32_t id = ids.get(i).get(u"id").toInt();
        if (id < 0 || static_cast<std::size_t>(id) >= textures.size() || !textures[id])
            continue;
        const RRef<RTexture>& texture = textures[id];
        node.setTexture(texture);
        node.setUvRect(0.0f, 0.0f, texture->imageWidth(), texture->imageHeight());
    }
}

} // namespace

int foldShaderSlot(int slot) {
    if (slot == 0)
        return slot;
    for (const SlotFold& fold : SLOT_FOLDS) {
        if (slot == shaderSlotFromName(fold.from))
            return shaderSlotFromName(fold.to);
    }
    return slot;
}

bool loadModelDocument(int forcedShaderSlot, RNode& parent, const RVariant& document,
                       const std::vector<RRef<RTexture>>& textures) {
    const RVariant nodes = document.get(u"node");
    if (!nodes.isArray())
        return false;
    RGraphicsSystem* graphics = graphicsSystem();
    const int defaultSlot = graphics ? graphics->defaultShaderSlot() : 0;
    for (std::uint32_t i = 0; i < nodes.arraySize(); ++i) {
        const RVariant element = nodes.get(i);
        const int documentSlot =
            shaderSlotFromName(element.get(u"shader").get(u"shaderName").toString());
        const int slot = foldShaderSlot(forcedShaderSlot != 0 ? forcedShaderSlot : documentSlot);
        RRef<RMesh> mesh = buildDocumentMesh(element, slot, documentSlot);
        if (!mesh)
            return false;
        RRef<RMeshNode> node(new RMeshNode);
        if (!node)
            return false;
        node->setMesh(mesh);
        parent.addChild(node);
        if (slot != defaultSlot) {
            RRef<RMaterial> material(new RMaterial(slot));
            if (!material)
                return false;
            material->setDefaults();
            node->setMaterial(material);
        }
        applyTextures(*node, element.get(u"texture"), textures);
    }
    return true;
}
