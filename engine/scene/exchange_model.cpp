#include "engine/scene/exchange_model.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/value_document.h"
#include "engine/scene/node_names.h"

namespace {

// A stream of numbers read from its start; values past its end (or of a stream that is not
// an array) read as 0, as the document's loose typing asks. A packed (RSON) array is walked
// with one position, so its layout is read once rather than once per element.
class NumberStream {
public:
    explicit NumberStream(const RVariant& value)
        : m_array(value), m_size(value.isArray() ? value.arraySize() : 0),
          m_packed(value.isPacked()) {
        if (m_packed)
            m_position = value.arrayBegin();
    }

    std::uint32_t size() const { return m_size; }
    float nextFloat() { return m_next < m_size ? next().toFloat() : 0.0f; }
    std::int32_t nextInt() { return m_next < m_size ? next().toInt() : 0; }

private:
    RVariant next() {
        const std::uint32_t index = m_next++;
        return m_packed ? m_position.next().get() : m_array.elementAt(index);
    }

    RVariant m_array;
    RVariant::ArrayIterator m_position;
    std::uint32_t m_size;
    bool m_packed;
    std::uint32_t m_next = 0;
};

std::uint32_t arrayLength(const RVariant& value) {
    return value.isArray() ? value.arraySize() : 0;
}

ModelData::Float4 readColor(const RVariant& value) {
    NumberStream stream(value);
    ModelData::Float4 rgba;
    for (float& c : rgba)
        c = stream.nextFloat();
    return rgba;
}

// A required name: null or false fails; any other value is taken as text.
bool requiredText(const RVariant& value, std::u16string& out) {
    if (!value)
        return false;
    out = value.toString();
    return true;
}

bool readMaterial(ModelData& model, const RVariant& entry, std::uint32_t position) {
    std::u16string name;
    if (!requiredText(entry.get(u"name"), name))
        return false;
    if (name.empty()) {
        // The spelling is the one stored documents and their readers share.
        const std::string number = std::to_string(position);
        name = u"kq_def_matreial_" + std::u16string(number.begin(), number.end());
    }
    ModelData::Material* material = model.materialAt(model.getOrAddMaterial(name));
    if (!material)
        return false;
    const RVariant ids = entry.get(u"textureId");
    material->textureCount = std::min(arrayLength(ids), ModelData::MAX_TEXTURE_IDS);
    for (std::uint32_t i = 0; i < material->textureCount; ++i)
        material->textureIds[i] = ids.elementAt(i).toInt();
    material->ambient = readColor(entry.get(u"ambient"));
    material->diffuse = readColor(entry.get(u"diffuse"));
    material->specular = readColor(entry.get(u"specular"));
    material->emissive = readColor(entry.get(u"emissive"));
    if (material->ambient[3] == 0.0f)
        material->ambient[3] = 1.0f;
    if (material->diffuse[3] == 0.0f)
        material->diffuse[3] = 1.0f;
    material->shininess = entry.get(u"shininess").toFloat();
    return true;
}

bool readTexture(ModelData& model, const RVariant& entry) {
    std::u16string path;
    if (!requiredText(entry.get(u"filePath"), path))
        return false;
    // Filter, wrap and the other keys stay unused: the record keeps linear and repeat.
    return model.textureAt(model.getOrAddTexture(path, nullptr)) != nullptr;
}

bool readBone(ModelData& model, const RVariant& entry) {
    std::u16string name;
    if (!requiredText(entry.get(u"boneName"), name))
        return false;
    ModelData::Bone* bone = model.boneAt(model.getOrAddBone(name));
    if (!bone)
        return false;
    bone->name = name;
    NumberStream base(entry.get(u"matBase"));
    for (float& element : bone->base.m)
        element = base.nextFloat();
    // A singular base has no inverse; identity keeps the bone usable.
    if (!bone->inverseBase.setInverse(bone->base))
        bone->inverseBase.setIdentity();
    return true;
}

// The streams of one group entry and how many of each set it holds.
struct GroupStreams {
    RVariant position, normal, colorSets, texCoordSets, weightSets, boneIdSets;
    std::uint32_t colorCount = 0, texCoordCount = 0, weightCount = 0;
};

// vertexCount as the document gives it, capped so that nothing is allocated for vertices the
// position stream cannot hold or 16-bit indices cannot address.
std::uint32_t cappedVertexCount(const RVariant& info, const RVariant& position) {
    const std::int32_t declared = info.get(u"vertexCount").toInt();
    if (declared <= 0)
        return 0;
    const std::uint32_t held = (arrayLength(position) + 2) / 3;
    return std::min({static_cast<std::uint32_t>(declared), held, ModelData::MAX_GROUP_VERTICES});
}

template <class T, std::size_t N>
void readVectors(std::vector<std::array<T, N>>& out, const RVariant& stream, std::uint32_t count) {
    NumberStream numbers(stream);
    out.resize(count);
    for (std::array<T, N>& v : out) {
        for (T& c : v)
            c = numbers.nextFloat();
    }
}

void readVertices(ModelData::Group& group, const GroupStreams& s, std::uint32_t count) {
    readVectors(group.positions, s.position, count);
    if (group.hasNormals)
        readVectors(group.normals, s.normal, count);
    for (std::uint32_t k = 0; k < s.colorCount; ++k)
        readVectors(group.colorSets[k], s.colorSets.elementAt(k), count);
    for (std::uint32_t k = 0; k < s.texCoordCount; ++k)
        readVectors(group.texCoordSets[k], s.texCoordSets.elementAt(k), count);
    for (std::uint32_t k = 0; k < s.weightCount; ++k) {
        NumberStream weights(s.weightSets.elementAt(k));
        group.weightSets[k].resize(count);
        for (float& w : group.weightSets[k])
            w = weights.nextFloat();
        // A weight set beyond the bone-index sets takes bone 0.
        NumberStream bones(s.boneIdSets.get(k));
        group.boneIndexSets[k].resize(count);
        for (std::uint16_t& b : group.boneIndexSets[k])
            b = static_cast<std::uint16_t>(bones.nextInt());
    }
}

bool readGroup(ModelData& model, const RVariant& entry) {
    const RVariant info = entry.get(u"info");
    std::u16string name;
    if (!requiredText(info.get(u"name"), name))
        return false;
    GroupStreams s;
    s.position = entry.get(u"position");
    const std::uint32_t vertexCount = cappedVertexCount(info, s.position);
    ModelData::Group* group = model.groupAt(model.addGroup(name));
    if (!group)
        return false;
    s.normal = entry.get(u"normal");
    s.colorSets = entry.get(u"colorSet");
    s.texCoordSets = entry.get(u"texCoordSet");
    s.weightSets = entry.get(u"weightSet");
    s.boneIdSets = entry.get(u"boneIdSet");
    s.colorCount = std::min(arrayLength(s.colorSets), ModelData::MAX_SETS);
    s.texCoordCount = std::min(arrayLength(s.texCoordSets), ModelData::MAX_SETS);
    s.weightCount = std::min(arrayLength(s.weightSets), ModelData::MAX_SETS);
    // Weights without bone indices cannot skin anything.
    if (std::min(arrayLength(s.boneIdSets), ModelData::MAX_SETS) == 0)
        s.weightCount = 0;
    group->materialIndex = info.get(u"materialId").toInt();
    group->skinned = s.weightCount != 0;
    group->hasNormals = arrayLength(s.normal) != 0;
    group->colorSetCount = s.colorCount;
    group->texCoordSetCount = s.texCoordCount;
    group->influenceCount = s.weightCount;
    group->alpha = info.get(u"alpha").toFloat();
    group->blendMode = blendModeFromName(info.get(u"blendMode").toString());
    if (arrayLength(s.position) != 0)
        readVertices(*group, s, vertexCount);
    const RVariant index = entry.get(u"index");
    const std::uint32_t indexCount = arrayLength(index);
    group->indices.resize(indexCount);
    for (std::uint32_t i = 0; i < indexCount; ++i)
        group->indices[i] = static_cast<std::uint16_t>(index.elementAt(i).toInt());
    return true;
}

// Each element of the array at key through read; absent or not an array reads as empty.
template <class Read> bool readEach(const RVariant& document, const char16_t* key, Read read) {
    const RVariant entries = document.get(key);
    const std::uint32_t count = arrayLength(entries);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!read(entries.elementAt(i), i))
            return false;
    }
    return true;
}

} // namespace

bool readExchangeModelDocument(ModelData& model, const RVariant& document) {
    model.clear();
    if (document.get(u"@fileType").toString() != EXCHANGE_MODEL_FILE_TYPE ||
        document.get(u"@version").toInt() != EXCHANGE_MODEL_VERSION)
        return false;
    return readEach(
               document, u"material",
               [&](const RVariant& e, std::uint32_t i) { return readMaterial(model, e, i); }) &&
           readEach(document, u"texture",
                    [&](const RVariant& e, std::uint32_t) { return readTexture(model, e); }) &&
           readEach(document, u"bone",
                    [&](const RVariant& e, std::uint32_t) { return readBone(model, e); }) &&
           readEach(document, u"node",
                    [&](const RVariant& e, std::uint32_t) { return readGroup(model, e); });
}

bool readExchangeModel(const RRef<RMemBlock>& block, ModelDataInterface& model) {
    auto* data = dynamic_cast<ModelData*>(&model);
    if (!data || !block)
        return false;
    return readExchangeModelDocument(*data, parseValueDocument(block));
}
