/*
 * Holds an imported model as tables of groups, materials, textures and bones, and turns its groups
 * into drawable mesh nodes. Records are owned through unique_ptr and addressed by table index;
 * name maps beside the tables lead from names to those indices and must change with them. A reader
 * adds records and fills group streams, with appendTriangleFan for the faces; mergeGroups can then
 * join groups by material, which renumbers them. buildMeshNode ends the path: it chooses a vertex
 * layout, builds the mesh, builds the material once and sets texture and blending.
 */
#include "engine/scene/model_data.h"

#include <algorithm>
#include <new>

#include "engine/render/vertex_buffer.h"

namespace {

// The -1 that the find functions answer for an unknown name gives null here, so a lookup can be
// passed on unchecked. Records sit behind unique_ptr, so the pointer survives growth of the table,
// though not clear or the removal of its record.
template <class Record>
Record* recordAt(std::vector<std::unique_ptr<Record>>& table, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return nullptr;
    return table[static_cast<std::size_t>(index)].get();
}

std::int32_t indexOfName(const std::map<std::u16string, std::int32_t, std::less<>>& names,
                         std::u16string_view name) {
    const auto found = names.find(name);
    return found == names.end() ? -1 : found->second;
}

// The record of that name, else a new one appended to the table and the map; 0 when a new
// record cannot be allocated.
template <class Record>
std::int32_t findOrAppend(std::vector<std::unique_ptr<Record>>& table,
                          std::map<std::u16string, std::int32_t, std::less<>>& names,
                          std::u16string_view name, Record*& made) {
    // made is non-null on return just when a record was appended, which tells the caller to fill
    // it in; a found name and a failed allocation both leave it null.
    made = nullptr;
    const std::int32_t found = indexOfName(names, name);
    if (found >= 0)
        return found;
    std::unique_ptr<Record> record(new (std::nothrow) Record);
    if (!record)
        return 0;
    made = record.get();
    const auto index = static_cast<std::int32_t>(table.size());
    table.push_back(std::move(record));
    names.emplace(std::u16string(name), index);
    return index;
}

template <class T> void appendStream(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The stream with one entry per used vertex, in the used vertices' order; entries the stream
// lacks read as zeros.
template <class T>
void compactStream(std::vector<T>& stream, const std::vector<std::uint16_t>& used) {
    // An empty stream means that the group lacks the attribute and must stay empty, rather than
    // become a stream of zeros.
    if (stream.empty())
        return;
    std::vector<T> kept(used.size());
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (used[i] < stream.size())
            kept[i] = stream[used[i]];
    }
    stream = std::move(kept);
}

template <class T> T streamValue(const std::vector<T>& stream, std::uint32_t vertex) {
    return vertex < stream.size() ? stream[vertex] : T{};
}

// Four entries of sets first..first+3 below count for one vertex; the rest 0.
template <class T, class Sets>
void gatherFour(const Sets& sets, std::uint32_t first, std::uint32_t count, std::uint32_t vertex,
                T (&out)[4]) {
    // With first = 4 and count = 6, sets 4 and 5 fill out[0] and out[1], and out[2] and out[3]
    // become 0. count must not exceed the number of sets in the array, which writeGroupStreams
    // ensures by its MAX_SETS limit.
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t set = first + k;
        out[k] = set < count ? static_cast<T>(streamValue(sets[set], vertex)) : T{};
    }
}

// Copies what both the layout and the group have; attributes the group lacks are left to
// fillMissingAttributes. The group must have at least one position, since front() is undefined on
// an empty vector; buildMesh checks that first.
void writeGroupStreams(RMesh& mesh, const ModelData::Group& group) {
    VertexStorage& storage = mesh.vertexBuffer()->storage();
    const std::uint32_t vertices = std::min(group.vertexCount(), storage.vertexCount);
    storage.setPositions(group.positions.front().data(), vertices, 0);
    if (storage.attribute(USAGE_NORMAL) && group.hasNormals) {
        for (std::uint32_t i = 0; i < vertices; ++i)
            storage.setNormalAt(streamValue(group.normals, i).data(), i);
    }
    if (storage.attribute(USAGE_COLOR) && group.colorSetCount != 0) {
        for (std::uint32_t i = 0; i < vertices; ++i) {
            ModelData::Float4 rgba = streamValue(group.colorSets[0], i);
            if (group.alpha < 1.0f)
                rgba[3] *= group.alpha;
            storage.setColorAt(rgba.data(), i);
        }
    }
    if (storage.attribute(USAGE_TEXCOORD0) && group.texCoordSetCount != 0) {
        const std::vector<ModelData::Float2>& set = group.texCoordSets[0];
        // The set may be shorter than the vertex count, and a bulk copy has no streamValue to
        // guard it, so the count is cut to the entries present.
        const auto given =
            std::min<std::uint32_t>(vertices, static_cast<std::uint32_t>(set.size()));
        if (given != 0)
            storage.setTexCoords(set.front().data(), given, 0);
    }
    const std::uint32_t n = std::min(group.influenceCount, ModelData::MAX_SETS);
    if (n == 0)
        return;
    const bool second = n > 4 && storage.attribute(USAGE_BLEND_WEIGHT2);
    if (storage.attribute(USAGE_BLEND_WEIGHT)) {
        for (std::uint32_t i = 0; i < vertices; ++i) {
            float weights[4];
            gatherFour(group.weightSets, 0, n, i, weights);
            storage.setBoneWeightsAt(weights, i);
            if (second) {
                gatherFour(group.weightSets, 4, n, i, weights);
                storage.setBoneWeights2At(weights, i);
            }
        }
    }
    if (storage.attribute(USAGE_BLEND_INDEX)) {
        for (std::uint32_t i = 0; i < vertices; ++i) {
            std::int32_t bones[4];
            gatherFour(group.boneIndexSets, 0, n, i, bones);
            storage.setBoneIndicesAt(bones, i);
            if (second) {
                gatherFour(group.boneIndexSets, 4, n, i, bones);
                storage.setBoneIndices2At(bones, i);
            }
        }
    }
}

// What the layout has that the group did not fill: normals from the triangles, zeroed weight
// and bone-index sets.
void fillMissingAttributes(RMesh& mesh, const ModelData::Group& group) {
    const VertexStorage& storage = mesh.vertexBuffer()->storage();
    // Positions and triangles must already be in the mesh, so buildMesh calls this after
    // setIndices and writeGroupStreams.
    if (storage.attribute(USAGE_NORMAL) && !group.hasNormals)
        mesh.computeNormals();
    if (storage.attribute(USAGE_BLEND_WEIGHT) && group.influenceCount == 0) {
        mesh.clearBoneWeights();
        if (storage.attribute(USAGE_BLEND_INDEX))
            mesh.clearBoneIndices();
    }
    // An influence count of 1 to 4 fills the first set alone, so the second is cleared here; with
    // 5 or more, writeGroupStreams has written it.
    if (storage.attribute(USAGE_BLEND_WEIGHT2) && group.influenceCount <= 4) {
        mesh.clearBoneWeights2();
        if (storage.attribute(USAGE_BLEND_INDEX))
            mesh.clearBoneIndices2();
    }
}

} // namespace

bool ModelData::Group::indicesInRange() const {
    const std::uint32_t count = vertexCount();
    return std::all_of(indices.begin(), indices.end(),
                       [count](std::uint16_t index) { return index < count; });
}

bool ModelData::Group::append(const Group& other) {
    if (skinned != other.skinned || hasNormals != other.hasNormals ||
        colorSetCount != other.colorSetCount || texCoordSetCount != other.texCoordSetCount ||
        influenceCount != other.influenceCount)
        return false;
    const std::uint32_t base = vertexCount();
    // Stray indices are refused because they would gain a meaning: with 4 vertices here, an index
    // of 5 would suddenly name the second vertex of the appended group. No stream has changed yet,
    // so a refusal leaves both groups as they were.
    if (std::size_t{base} + other.vertexCount() > MAX_GROUP_VERTICES || !indicesInRange() ||
        !other.indicesInRange())
        return false;
    indices.reserve(indices.size() + other.indices.size());
    for (const std::uint16_t index : other.indices)
        indices.push_back(static_cast<std::uint16_t>(index + base));
    // Streams shorter than the vertex count are padded so that other's entries line up.
    const auto appendParallel = [base](auto& to, const auto& from) {
        if (to.empty() && from.empty())
            return;
        // base is the vertex count from before positions grew. A stream of 3 entries with base 5
        // gets two zero entries, so that from[0] lands at vertex 5.
        to.resize(base);
        appendStream(to, from);
    };
    appendStream(positions, other.positions);
    if (hasNormals)
        appendParallel(normals, other.normals);
    for (std::uint32_t k = 0; k < std::min(colorSetCount, MAX_SETS); ++k)
        appendParallel(colorSets[k], other.colorSets[k]);
    for (std::uint32_t k = 0; k < std::min(texCoordSetCount, MAX_SETS); ++k)
        appendParallel(texCoordSets[k], other.texCoordSets[k]);
    for (std::uint32_t k = 0; k < std::min(influenceCount, MAX_SETS); ++k) {
        appendParallel(weightSets[k], other.weightSets[k]);
        appendParallel(boneIndexSets[k], other.boneIndexSets[k]);
    }
    return true;
}

// Drops the vertices no triangle uses and renumbers the rest in ascending order: indices 4, 1, 2,
// 4, 2, 1 give used = {1, 2, 4}, so 4 becomes 2, 1 becomes 0 and 2 becomes 1.
void ModelData::Group::compactVertices() {
    const std::uint32_t count = vertexCount();
    std::vector<std::uint16_t> used;
    used.reserve(indices.size());
    for (const std::uint16_t index : indices) {
        if (index < count)
            used.push_back(index);
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // The 0xFFFF filler is not read back: each index below count was put into used and so has its
    // entry overwritten. Indices at or past count stay as they are, and as the vertex count cannot
    // grow here, indicesInRange still rejects them.
    std::vector<std::uint16_t> remap(count, 0xFFFF);
    for (std::size_t i = 0; i < used.size(); ++i)
        remap[used[i]] = static_cast<std::uint16_t>(i);
    for (std::uint16_t& index : indices) {
        if (index < count)
            index = remap[index];
    }
    compactStream(positions, used);
    if (hasNormals)
        compactStream(normals, used);
    for (std::uint32_t k = 0; k < std::min(colorSetCount, MAX_SETS); ++k)
        compactStream(colorSets[k], used);
    for (std::uint32_t k = 0; k < std::min(texCoordSetCount, MAX_SETS); ++k)
        compactStream(texCoordSets[k], used);
    for (std::uint32_t k = 0; k < std::min(influenceCount, MAX_SETS); ++k) {
        compactStream(weightSets[k], used);
        compactStream(boneIndexSets[k], used);
    }
}

void ModelData::clear() {
    m_groups.clear();
    m_materials.clear();
    m_textures.clear();
    m_bones.clear();
    m_groupNames.clear();
    m_materialNames.clear();
    m_textureNames.clear();
    m_boneNames.clear();
}

std::int32_t ModelData::addGroup(std::u16string_view name) {
    std::unique_ptr<Group> group(new (std::nothrow) Group);
    if (!group)
        return -1;
    group->name = name;
    const auto index = static_cast<std::int32_t>(m_groups.size());
    m_groups.push_back(std::move(group));
    // Group names need not be unique: the map leads to the newest group of a name, while older
    // ones remain reachable by index.
    m_groupNames.insert_or_assign(std::u16string(name), index);
    return index;
}

void ModelData::renameGroup(std::int32_t index, std::u16string_view name) {
    Group* group = groupAt(index);
    if (!group)
        return;
    // The lookup needs the old name, so it precedes the assignment. The entry is erased only if it
    // leads to this group: with groups 0 and 1 added under one name it leads to 1, and renaming 0
    // must not remove it.
    const auto old = m_groupNames.find(group->name);
    if (old != m_groupNames.end() && old->second == index)
        m_groupNames.erase(old);
    group->name = name;
    m_groupNames.insert_or_assign(std::u16string(name), index);
}

ModelData::Group* ModelData::groupAt(std::int32_t index) {
    return recordAt(m_groups, index);
}

const ModelData::Group* ModelData::groupAt(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_groups.size())
        return nullptr;
    return m_groups[static_cast<std::size_t>(index)].get();
}

ModelData::Material* ModelData::materialAt(std::int32_t index) {
    return recordAt(m_materials, index);
}

ModelData::Texture* ModelData::textureAt(std::int32_t index) {
    return recordAt(m_textures, index);
}

ModelData::Bone* ModelData::boneAt(std::int32_t index) {
    return recordAt(m_bones, index);
}

std::int32_t ModelData::findMaterial(std::u16string_view name) const {
    return indexOfName(m_materialNames, name);
}

std::int32_t ModelData::findTexture(std::u16string_view path) const {
    return indexOfName(m_textureNames, path);
}

std::int32_t ModelData::findBone(std::u16string_view name) const {
    return indexOfName(m_boneNames, name);
}

std::int32_t ModelData::findGroup(std::u16string_view name) const {
    return indexOfName(m_groupNames, name);
}

std::int32_t ModelData::getOrAddMaterial(std::u16string_view name) {
    Material* made = nullptr;
    const std::int32_t index = findOrAppend(m_materials, m_materialNames, name, made);
    if (made)
        made->name = name;
    return index;
}

std::int32_t ModelData::getOrAddTexture(std::u16string_view path, const RRef<RTexture>& texture) {
    Texture* made = nullptr;
    const std::int32_t index = findOrAppend(m_textures, m_textureNames, path, made);
    // A path already in the table keeps the texture it was first given; the one passed now is
    // ignored.
    if (made) {
        made->path = path;
        made->texture = texture;
    }
    return index;
}

std::int32_t ModelData::getOrAddBone(std::u16string_view name) {
    Bone* made = nullptr;
    const std::int32_t index = findOrAppend(m_bones, m_boneNames, name, made);
    if (made)
        made->name = name;
    return index;
}

// A request of 0 asks for a choice by the group's content, SLOT_DT3_BASIC is kept just for
// unskinned groups with normals, and any other request is returned as it is.
std::int32_t ModelData::chooseLayout(const Group& group, std::int32_t requested) {
    const bool normals = group.hasNormals;
    const bool skinned = group.skinned;
    if (requested == 0) {
        if (skinned)
            return normals ? SLOT_BONE_RIM : SLOT_BONE;
        return normals ? SLOT_RIMLIGHT : SLOT_SIMPLE;
    }
    if (requested == SLOT_DT3_BASIC) {
        if (skinned)
            return SLOT_BONE_RIM;
        return normals ? SLOT_DT3_BASIC : SLOT_SIMPLE;
    }
    return requested;
}

RRef<RMesh> ModelData::buildMesh(std::int32_t groupIndex, std::int32_t layout) {
    const Group* group = groupAt(groupIndex);
    // An index past the vertices would have the renderer read outside the vertex buffer.
    if (!group || group->positions.empty() || group->indices.empty() || !group->indicesInRange())
        return nullptr;
    if (layout == 0)
        layout = chooseLayout(*group, 0);
    RRef<RMesh> mesh(new RMesh);
    if (!mesh || !mesh->allocate(group->vertexCount(),
                                 static_cast<std::uint32_t>(group->indices.size()), layout))
        return nullptr;
    // White with the group's alpha stands in for the absent colours; writeGroupStreams applies the
    // alpha just to colours the group has, so the opacity would otherwise not reach the mesh.
    if (group->colorSetCount == 0 && mesh->vertexBuffer()->storage().base)
        mesh->setVertexColors(1.0f, 1.0f, 1.0f, group->alpha, 0, 0);
    mesh->setIndices(group->indices.data(), static_cast<std::uint32_t>(group->indices.size()), 0);
    RVertexBuffer& buffer = *mesh->vertexBuffer();
    buffer.setUploading(true);
    writeGroupStreams(*mesh, *group);
    fillMissingAttributes(*mesh, *group);
    buffer.markChanged();
    buffer.setUploading(false);
    return mesh;
}

RRef<RMaterial> ModelData::buildMaterial(const Material& material, std::int32_t shaderSlot) {
    RRef<RMaterial> built(new RMaterial(shaderSlot));
    if (!built)
        return nullptr;
    std::copy(material.ambient.begin(), material.ambient.end(), built->ambientColor);
    std::copy(material.diffuse.begin(), material.diffuse.end(), built->diffuseColor);
    std::copy(material.specular.begin(), material.specular.end(), built->specularColor);
    std::copy(material.emissive.begin(), material.emissive.end(), built->emissionColor);
    // The material's one shininess field: the drawn exponent is 3 + this, within 0..128.
    built->shininessOffset = material.shininess;
    return built;
}

void ModelData::mergeGroups() {
    // The loop below compares neighbours alone, so groups of one material must lie side by side:
    // materials 1, 0, 1 become 0, 1, 1 and the last two can join. The stable sort keeps their
    // former order within a material.
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const std::unique_ptr<Group>& a, const std::unique_ptr<Group>& b) {
                         return a->materialIndex < b->materialIndex;
                     });
    std::vector<std::unique_ptr<Group>> kept;
    kept.reserve(m_groups.size());
    const Group* previous = nullptr;
    for (std::unique_ptr<Group>& group : m_groups) {
        const bool sameMaterial = previous && previous->materialIndex == group->materialIndex;
        previous = group.get();
        // After a refusal the group opens a new entry, and the next one of that material is tried
        // against it, not against the earlier entry.
        if (sameMaterial && kept.back()->append(*group))
            continue; // merged; destroyed with the old table
        kept.push_back(std::move(group));
    }
    m_groups = std::move(kept);
    // Sorting and merging renumber the groups, so the map is rebuilt and indices held by callers
    // no longer apply. emplace keeps the first group of a repeated name, unlike addGroup, and the
    // names of merged groups are gone.
    m_groupNames.clear();
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        m_groupNames.emplace(m_groups[i]->name, static_cast<std::int32_t>(i));
}

ModelData::Material* ModelData::groupMaterial(const Group& group) {
    return materialAt(group.materialIndex);
}

ModelTextureRecord* ModelData::groupTexture(std::int32_t groupIndex) {
    const Group* group = groupAt(groupIndex);
    const Material* material = group ? materialAt(group->materialIndex) : nullptr;
    if (!material || material->textureCount == 0)
        return nullptr;
    return textureAt(material->textureIds[0]);
}

RRef<RMeshNode> ModelData::buildMeshNode(std::int32_t groupIndex,
                                         const RRef<RTexture>& textureOverride,
                                         std::int32_t requestedLayout, int alphaPreset) {
    Group* group = groupAt(groupIndex);
    if (!group)
        return nullptr;
    Material* material = groupMaterial(*group);
    RRef<RTexture> texture = textureOverride;
    if (!texture) {
        if (const ModelTextureRecord* record = groupTexture(groupIndex))
            texture = record->texture;
    }
    const std::int32_t layout = chooseLayout(*group, requestedLayout);
    // This precedes buildMesh, which writes group->alpha into the vertices. Alpha 1 with a diffuse
    // opacity of 0.5 gives 0.5; an opacity of 0 leaves the group's alpha as it is. Resetting the
    // opacity to 1 keeps a second build of the group from multiplying it in again.
    if (material) {
        // The opacity travels in the vertex colours, so the shared material is opaque.
        if (material->diffuse[3] > 0.0f)
            group->alpha *= material->diffuse[3];
        material->diffuse[3] = 1.0f;
    }
    RRef<RMesh> mesh = buildMesh(groupIndex, layout);
    if (!mesh)
        return nullptr;
    // The built material stays in the record and is reused by later nodes, so the first build
    // decides its shader slot. A SLOT_DT3_BASIC request keeps that slot for the shader even where
    // chooseLayout picked another vertex layout.
    if (material && !material->builtMaterial) {
        const std::int32_t slot = requestedLayout == SLOT_DT3_BASIC ? SLOT_DT3_BASIC : layout;
        material->builtMaterial = buildMaterial(*material, slot);
        if (!material->builtMaterial)
            return nullptr;
    }
    RRef<RMeshNode> node(new RMeshNode);
    if (!node)
        return nullptr;
    node->setMesh(mesh);
    // Without a material record the node keeps the default material its constructor took.
    if (material)
        node->setMaterial(material->builtMaterial);
    if (texture)
        node->setTexture(texture);
    node->setBlendPreset(group->blendMode, NO_ALPHA_PRESET);
    // A group's own blend mode takes precedence. Otherwise the later call wins: for a texture with
    // alpha, alphaPreset replaces preset 1.
    if (group->blendMode == 0) {
        if (group->alpha < 1.0f)
            node->setBlendPreset(1, NO_ALPHA_PRESET);
        if (alphaPreset != NO_ALPHA_PRESET && texture && texture->hasAlpha())
            node->setBlendPreset(alphaPreset, NO_ALPHA_PRESET);
    }
    return node;
}

// The fan turns about vertices[0] and gives count - 2 triangles, which suits convex faces: 10, 11,
// 12, 13 becomes (10, 11, 12) and (10, 12, 13), or with reverse (10, 12, 11) and (10, 13, 12).
void appendTriangleFan(ModelData::Group& group, const std::uint16_t* vertices, std::size_t count,
                       bool reverse) {
    if (count < 3)
        return;
    // No exact reserve here: called once per face, it would defeat the vector's doubling and
    // make reading a model quadratic in its face count.
    for (std::size_t k = 0; k + 2 < count; ++k) {
        group.indices.push_back(vertices[0]);
        group.indices.push_back(vertices[reverse ? k + 2 : k + 1]);
        group.indices.push_back(vertices[reverse ? k + 1 : k + 2]);
    }
}

void appendTriangleFanFromPolygon(ModelData::Group& group,
                                  const std::vector<std::uint32_t>& polygon, bool reverse) {
    // Indices keep their low 16 bits, so 65537 would become 1: the polygon must refer to points
    // below 65536.
    std::vector<std::uint16_t> vertices(polygon.size());
    for (std::size_t i = 0; i < polygon.size(); ++i)
        vertices[i] = static_cast<std::uint16_t>(polygon[i] & 0xFFFF);
    appendTriangleFan(group, vertices.data(), vertices.size(), reverse);
}

std::unique_ptr<ModelDataInterface> createModelData() {
    return std::unique_ptr<ModelDataInterface>(new (std::nothrow) ModelData);
}
