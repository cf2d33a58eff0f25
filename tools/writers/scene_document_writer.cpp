/*
 * Builds scene documents as trees of RVariant tables and arrays. The free functions make nodes,
 * number arrays and the fixed, random and spline forms of a curve, which callers set into nodes by
 * key. Builder holds the model list and the root node, and tree() puts both under the document's
 * top-level keys with the file type and version.
 */
#include "tools/writers/scene_document_writer.h"

namespace scene_document {

RVariant node(std::u16string_view type, std::u16string_view aliasName) {
    RVariant table;
    table.setEmptyTable();
    table.set(u"type", RVariant(type));
    // Without an alias the key is left out, not written as an empty string.
    if (!aliasName.empty())
        table.set(u"aliasName", RVariant(aliasName));
    table.set(u"visible", RVariant(true));
    return table;
}

// The child is appended to the value read from the parent and is not set again, so this relies on
// get() giving access to the stored array. A new array is therefore read back after it is set.
void addChild(RVariant& parent, const RVariant& child) {
    RVariant children = parent.get(u"children");
    if (!children.isArray()) {
        children.setEmptyArray();
        parent.set(u"children", children);
        children = parent.get(u"children");
    }
    children.append(child);
}

// Returns the node's existing table or adds an empty one, so repeated calls keep the fields set
// earlier.
RVariant particle(RVariant& emitterNode) {
    RVariant table = emitterNode.get(u"particle");
    if (!table.isTable()) {
        table.setEmptyTable();
        emitterNode.set(u"particle", table);
        table = emitterNode.get(u"particle");
    }
    return table;
}

RVariant vector3(float x, float y, float z) {
    return floatArray({x, y, z});
}

RVariant intArray(std::initializer_list<std::int32_t> values) {
    RVariant array;
    array.setEmptyArray();
    for (std::int32_t v : values)
        array.append(RVariant(v));
    return array;
}

RVariant floatArray(std::initializer_list<float> values) {
    RVariant array;
    array.setEmptyArray();
    for (float v : values)
        array.append(RVariant(v));
    return array;
}

RVariant fixedCurve(float value) {
    RVariant curve;
    curve.setEmptyTable();
    curve.set(u"type", RVariant(u"FIXED"));
    curve.set(u"fixedValue", RVariant(value));
    return curve;
}

RVariant randomCurve(float minimum, float maximum) {
    RVariant curve;
    curve.setEmptyTable();
    curve.set(u"type", RVariant(u"RANDOM"));
    curve.set(u"randomMin", RVariant(minimum));
    curve.set(u"randomMax", RVariant(maximum));
    return curve;
}

RVariant splineCurve(std::initializer_list<std::pair<float, float>> points) {
    RVariant data;
    data.setEmptyArray();
    // Points stay in the given order as pairs: (0, 1) and (1, 0) give [[0, 1], [1, 0]].
    for (const auto& [x, y] : points)
        data.append(floatArray({x, y}));
    RVariant curve;
    curve.setEmptyTable();
    curve.set(u"type", RVariant(u"CURVE"));
    curve.set(u"curveData", data);
    return curve;
}

Builder::Builder(std::int32_t version) : m_version(version) {
    // Made an array at once, so a scene without models still has an empty list.
    m_models.setEmptyArray();
    m_root = node(u"SCENE", u"root");
}

std::int32_t Builder::addModel(std::u16string_view path) {
    RVariant entry;
    entry.setEmptyTable();
    entry.set(u"filepath", RVariant(path));
    m_models.append(entry);
    // The index of the entry just added: 0 for the first. Paths are not compared, so adding one
    // twice gives two indices.
    return static_cast<std::int32_t>(m_models.arraySize()) - 1;
}

RVariant Builder::tree() const {
    RVariant document;
    document.setEmptyTable();
    document.set(u"@fileType", RVariant(FILE_TYPE));
    document.set(u"@version", RVariant(m_version));
    document.set(u"model", m_models);
    document.set(u"node", m_root);
    return document;
}

} // namespace scene_document
