// ".rmdl" model documents: a data document (JSON text or RSON) whose "node" array describes one
// mesh each (counts, shader slot name, texture ids, index and vertex bytes, raw or RZ-packed)
// and whose "texture" array is a texture description list.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"

class RNode;

// A mesh may name at most this many vertices (its indices are 16-bit) and this many indices;
// larger counts are refused before anything is allocated.
constexpr std::int32_t MODEL_DOCUMENT_MAX_VERTICES = 65536;
constexpr std::int32_t MODEL_DOCUMENT_MAX_INDICES = 1 << 24;

// The slot the engine draws a document's slot with: the lighting, simple and distortion-blend
// slots of the other platforms fold into their PC slots; every other slot stays.
int foldShaderSlot(int slot);

// One mesh node per element of document["node"], added under parent. The mesh takes the forced
// slot when it is not 0, else the document's (folded either way); vertex bytes in another
// slot's layout are converted attribute by attribute. The used index count is the number of
// indices actually present; an index at or past the vertex count, or an RZ payload that does
// not inflate, refuses the mesh. A texture id inside textures with a non-null entry sets the
// node's texture (the last one wins). False when "node" is no array, or at the first mesh that is
// refused or cannot be made; the nodes added before it stay.
bool loadModelDocument(int forcedShaderSlot, RNode& parent, const RVariant& document,
                       const std::vector<RRef<RTexture>>& textures);
