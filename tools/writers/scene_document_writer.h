// Exchange scene documents ("kqlib/exchange-3d-scene") as the content generator and the tests
// write them: a model list and a tree of node tables, each value placed exactly as given, so a
// document can hold a plain number where the reader expects a curve table, or an integer where
// it wants a float. Values are data trees: copies share their tables, so a node changed after
// it was added changes in the document too.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"
#include "tools/writers/document_writer.h"

namespace scene_document {

constexpr const char16_t* FILE_TYPE = u"kqlib/exchange-3d-scene";
constexpr std::int32_t CURRENT_VERSION = 101;

// A node table of the type ("SCENE", "NULL", "MODEL", "PARTICLE_EMITTER", ...) with its alias
// name when one is given, visible.
RVariant node(std::u16string_view type, std::u16string_view aliasName = {});
// Appends child to the node's "children" array, creating it.
void addChild(RVariant& parent, const RVariant& child);
// The node's "particle" table, created when missing.
RVariant particle(RVariant& emitterNode);

// [x, y, z] as floats.
RVariant vector3(float x, float y, float z);
// An array of numbers: ints stay ints, floats stay floats.
RVariant intArray(std::initializer_list<std::int32_t> values);
RVariant floatArray(std::initializer_list<float> values);

// Curve tables.
RVariant fixedCurve(float value);
RVariant randomCurve(float minimum, float maximum);
RVariant splineCurve(std::initializer_list<std::pair<float, float>> points);

// A whole document.
class Builder {
public:
    explicit Builder(std::int32_t version = CURRENT_VERSION);
    // Adds a model path; answers its model id.
    std::int32_t addModel(std::u16string_view path);
    // The root node table (a "SCENE" node until replaced).
    RVariant& root() { return m_root; }
    void setRoot(RVariant root) { m_root = std::move(root); }
    // The document tree; header values may be overwritten on it to make broken documents.
    RVariant tree() const;
    RRef<RMemBlock> encode(DocumentForm form) const { return encodeDocument(tree(), form); }

private:
    std::int32_t m_version;
    RVariant m_models;
    RVariant m_root;
};

} // namespace scene_document
