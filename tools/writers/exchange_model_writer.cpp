/*
 * Turns a model description into a value tree and encodes it. exchangeModelTree maps each list of
 * records through that record's own tree function, and encodeExchangeModel passes the result to
 * encodeDocument. Each table gets its standard keys first and its extra keys last, and that order
 * is what lets a fixture override a standard key.
 */
#include "tools/writers/exchange_model_writer.h"

namespace {

// Elements take the type T, so ids and indices go in as integers and the streams as floats.
template <class T> RVariant numberArray(const std::vector<T>& values) {
    std::vector<RVariant> elements;
    elements.reserve(values.size());
    for (const T value : values)
        elements.emplace_back(value);
    RVariant array;
    array.setArrayFrom(elements);
    return array;
}

// An empty inner list stays in place as an empty array, so the sets after it keep their positions.
template <class T> RVariant arrayOfArrays(const std::vector<std::vector<T>>& sets) {
    RVariant array;
    array.setEmptyArray();
    for (const std::vector<T>& set : sets)
        array.append(numberArray(set));
    return array;
}

RVariant newModelTable() {
    RVariant t;
    t.setEmptyTable();
    return t;
}

// Here an empty list means an absent key, unlike "position" and "index", which are written even
// when empty.
void setIfGiven(RVariant& t, const char16_t* key, const std::vector<float>& values) {
    if (!values.empty())
        t.set(key, numberArray(values));
}

// Must be the last step on a table: a standard key set afterwards would overwrite the extra one.
// Extras are applied in list order.
void applyExtra(RVariant& t, const ExtraKeys& extra) {
    for (const auto& [key, value] : extra)
        t.set(key, value);
}

RVariant materialTree(const ExchangeModelMaterial& m) {
    RVariant t = newModelTable();
    // Only nullopt leaves the name out; an empty string is still written.
    if (m.name)
        t.set(u"name", RVariant(*m.name));
    if (!m.textureIds.empty())
        t.set(u"textureId", numberArray(m.textureIds));
    setIfGiven(t, u"ambient", m.ambient);
    setIfGiven(t, u"diffuse", m.diffuse);
    setIfGiven(t, u"specular", m.specular);
    setIfGiven(t, u"emissive", m.emissive);
    t.set(u"shininess", RVariant(m.shininess));
    applyExtra(t, m.extra);
    return t;
}

RVariant textureTree(const ExchangeModelTexture& texture) {
    RVariant t = newModelTable();
    t.set(u"filePath", RVariant(texture.filePath));
    t.set(u"fileFormat", RVariant(u"PNG"));
    t.set(u"filterType", RVariant(u"LINEAR"));
    t.set(u"wrapType", RVariant(u"REPEAT"));
    applyExtra(t, texture.extra);
    return t;
}

RVariant boneTree(const ExchangeModelBone& bone) {
    RVariant t = newModelTable();
    t.set(u"boneName", RVariant(bone.name));
    t.set(u"matBase", numberArray(bone.base));
    applyExtra(t, bone.extra);
    return t;
}

// Builds two nested tables with separate extras: infoExtra changes keys inside "info", while extra
// works on the outer table, where a key "info" replaces the whole inner one.
RVariant groupTree(const ExchangeModelGroup& g) {
    RVariant info = newModelTable();
    if (g.name)
        info.set(u"name", RVariant(*g.name));
    // A given count wins even when it disagrees with the positions. Otherwise three floats make a
    // vertex: 12 values give 4, and 11 give 3, as the division drops the remainder.
    info.set(u"vertexCount",
             RVariant(g.vertexCount ? *g.vertexCount
                                    : static_cast<std::int32_t>(g.positions.size() / 3)));
    info.set(u"materialId", RVariant(g.materialId));
    if (g.alpha)
        info.set(u"alpha", RVariant(*g.alpha));
    if (!g.blendMode.empty())
        info.set(u"blendMode", RVariant(g.blendMode));
    applyExtra(info, g.infoExtra);
    RVariant t = newModelTable();
    t.set(u"info", info);
    t.set(u"position", numberArray(g.positions));
    setIfGiven(t, u"normal", g.normals);
    if (!g.colorSets.empty())
        t.set(u"colorSet", arrayOfArrays(g.colorSets));
    if (!g.texCoordSets.empty())
        t.set(u"texCoordSet", arrayOfArrays(g.texCoordSets));
    if (!g.weightSets.empty())
        t.set(u"weightSet", arrayOfArrays(g.weightSets));
    if (!g.boneIdSets.empty())
        t.set(u"boneIdSet", arrayOfArrays(g.boneIdSets));
    t.set(u"index", numberArray(g.indices));
    applyExtra(t, g.extra);
    return t;
}

// Element n comes from record n, and an empty list gives an empty array, so the four model keys
// are written even for an empty model.
template <class Record, class Make>
RVariant arrayOf(const std::vector<Record>& records, Make make) {
    RVariant array;
    array.setEmptyArray();
    for (const Record& record : records)
        array.append(make(record));
    return array;
}

} // namespace

RVariant exchangeModelTree(const ExchangeModel& model) {
    RVariant t = newModelTable();
    t.set(u"@fileType", RVariant(u"kqlib/exchange-3d-model"));
    t.set(u"@version", RVariant(std::int32_t{100}));
    t.set(u"material", arrayOf(model.materials, materialTree));
    t.set(u"texture", arrayOf(model.textures, textureTree));
    t.set(u"bone", arrayOf(model.bones, boneTree));
    t.set(u"node", arrayOf(model.groups, groupTree));
    // An extra "node" here replaces the whole array built above, not single groups.
    applyExtra(t, model.extra);
    return t;
}

RRef<RMemBlock> encodeExchangeModel(const ExchangeModel& model, DocumentForm form) {
    return encodeDocument(exchangeModelTree(model), form);
}
