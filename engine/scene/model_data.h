// The in-memory model that the exchange, LightWave and OBJ readers fill and that the model
// loader turns into mesh nodes: polygon groups with their vertex streams and 16-bit index
// lists, materials, texture records and bones, each table addressed by index and by name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/matrix44.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_readers.h"

class ModelData : public ModelDataInterface {
public:
    // Colour, texture-coordinate, weight and bone-index sets per group; texture ids per material.
    static constexpr std::uint32_t MAX_SETS = 8;
    static constexpr std::uint32_t MAX_TEXTURE_IDS = 8;
    // 16-bit indices address at most this many vertices of one group.
    static constexpr std::uint32_t MAX_GROUP_VERTICES = 65536;
    // Shader slots the automatic layout choice picks from.
    static constexpr std::int32_t SLOT_SIMPLE = 2;
    static constexpr std::int32_t SLOT_RIMLIGHT = 4;
    static constexpr std::int32_t SLOT_BONE = 5;
    static constexpr std::int32_t SLOT_BONE_RIM = 6;
    static constexpr std::int32_t SLOT_DT3_BASIC = 19;
    static constexpr int NO_ALPHA_PRESET = 0xFF;

    using Float2 = std::array<float, 2>;
    using Float3 = std::array<float, 3>;
    using Float4 = std::array<float, 4>;

    // One polygon group, drawn as one mesh node. Every stream is parallel to positions (whose
    // length is the vertex count); a stream shorter than that reads as zeros when built.
    struct Group {
        std::u16string name;
        bool skinned = false;
        bool hasNormals = false;
        std::uint32_t colorSetCount = 0;    // 0..MAX_SETS
        std::uint32_t texCoordSetCount = 0; // 0..MAX_SETS
        std::uint32_t influenceCount = 0;   // 0..MAX_SETS weight and bone-index sets
        std::int32_t materialIndex = -1;    // -1 or out of range: none
        std::vector<std::uint16_t> indices; // triangle list
        std::vector<Float3> positions;
        std::vector<Float3> normals;
        std::array<std::vector<Float4>, MAX_SETS> colorSets;
        std::array<std::vector<Float2>, MAX_SETS> texCoordSets;
        std::array<std::vector<float>, MAX_SETS> weightSets; // set k: every vertex's k-th weight
        std::array<std::vector<std::uint16_t>, MAX_SETS> boneIndexSets;
        std::int32_t blendMode = 0; // blend preset; 0 lets the conversion choose
        float alpha = 1.0f;
        std::string materialName; // the OBJ reader's "usemtl", resolved after the MTL file

        std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(positions.size()); }
        // Whether every index names one of the group's vertices.
        bool indicesInRange() const;
        // Appends other's vertices and triangles (its indices offset by this group's vertex
        // count). Refused, changing nothing, when the two differ in flags or set counts, when
        // either holds an index past its own vertices, or when the joined group would pass
        // MAX_GROUP_VERTICES.
        bool append(const Group& other);
        // Drops the vertices that no index uses; the rest keep their order and the indices are
        // rewritten to match. Indices past the vertex count are left as they are.
        void compactVertices();
    };

    struct Material {
        std::u16string name;
        RRef<RMaterial> builtMaterial; // made by the first conversion that needs it, then shared
        std::uint32_t textureCount = 0;
        std::array<std::int32_t, MAX_TEXTURE_IDS> textureIds{}; // only the first is drawn
        Float4 ambient{0.5f, 0.5f, 0.5f, 1.0f};
        Float4 diffuse{1.0f, 1.0f, 1.0f, 1.0f}; // the fourth value is the opacity
        Float4 specular{0.0f, 0.0f, 0.0f, 1.0f};
        Float4 emissive{0.0f, 0.0f, 0.0f, 1.0f};
        float shininess = 0.0f;
    };

    // A texture record keyed by its path; the model loader loads it and applies filter and wrap.
    struct Texture : ModelTextureRecord {};

    // Bones come only from exchange models; the conversion does not use them.
    struct Bone {
        std::u16string name;
        Matrix44 base;
        Matrix44 inverseBase;
    };

    ModelData() = default;
    ~ModelData() override = default;
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;

    // Releases every record with the references it holds and empties the maps.
    void clear();

    // A new group with the defaults; -1 when it cannot be allocated. The name is not looked
    // up: when two groups share one, the name map points to the newer.
    std::int32_t addGroup(std::u16string_view name);
    // Gives an existing group a new name; the name map follows (a missing group is ignored).
    void renameGroup(std::int32_t index, std::u16string_view name);
    Group* groupAt(std::int32_t index);
    const Group* groupAt(std::int32_t index) const;
    Material* materialAt(std::int32_t index);
    Texture* textureAt(std::int32_t index);
    Bone* boneAt(std::int32_t index);
    std::int32_t materialCount() const { return static_cast<std::int32_t>(m_materials.size()); }
    std::int32_t textureCount() const { return static_cast<std::int32_t>(m_textures.size()); }
    std::int32_t boneCount() const { return static_cast<std::int32_t>(m_bones.size()); }

    // Index of the record of that name, -1 when absent (names compare exactly).
    std::int32_t findMaterial(std::u16string_view name) const;
    std::int32_t findTexture(std::u16string_view path) const;
    std::int32_t findBone(std::u16string_view name) const;
    std::int32_t findGroup(std::u16string_view name) const;
    // Index of the record of that name, else of a new one with the defaults; 0 when a new
    // record cannot be allocated. An existing texture record keeps its own texture.
    std::int32_t getOrAddMaterial(std::u16string_view name);
    std::int32_t getOrAddTexture(std::u16string_view path, const RRef<RTexture>& texture);
    std::int32_t getOrAddBone(std::u16string_view name);

    // The shader slot a group's content asks for under a requested layout (0 = automatic).
    static std::int32_t chooseLayout(const Group& group, std::int32_t requested);

    // The mesh of one group in that layout (0: the automatic choice); null for a missing
    // group, one without positions or indices, one with an index past its vertices, or when
    // the mesh cannot be allocated.
    RRef<RMesh> buildMesh(std::int32_t group, std::int32_t layout);
    // A new material for that slot with the record's colours and shininess.
    static RRef<RMaterial> buildMaterial(const Material& material, std::int32_t shaderSlot);
    // Merges groups that share a material index, keeping the groups apart where append
    // refuses; the name map keeps the first index of a repeated name.
    void mergeGroups();

    // ModelDataInterface. buildMeshNode moves the material's opacity into the group's alpha
    // (the first group of a material takes it; the record keeps 1.0 after), shares one built
    // material per material and sets the blend preset; null when the mesh cannot be built.
    std::int32_t groupCount() const override { return static_cast<std::int32_t>(m_groups.size()); }
    ModelTextureRecord* groupTexture(std::int32_t group) override;
    RRef<RMeshNode> buildMeshNode(std::int32_t group, const RRef<RTexture>& textureOverride,
                                  std::int32_t requestedLayout, int alphaPreset) override;

private:
    Material* groupMaterial(const Group& group);

    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<Material>> m_materials;
    std::vector<std::unique_ptr<Texture>> m_textures;
    std::vector<std::unique_ptr<Bone>> m_bones;
    std::map<std::u16string, std::int32_t, std::less<>> m_groupNames;
    std::map<std::u16string, std::int32_t, std::less<>> m_materialNames;
    std::map<std::u16string, std::int32_t, std::less<>> m_textureNames;
    std::map<std::u16string, std::int32_t, std::less<>> m_boneNames;
};

// Appends count - 2 fan triangles (a[0], a[k+1], a[k+2]), or (a[0], a[k+2], a[k+1]) when
// reverse is set; nothing for fewer than three vertices.
void appendTriangleFan(ModelData::Group& group, const std::uint16_t* vertices, std::size_t count,
                       bool reverse);
// The same over a polygon's 32-bit vertex entries, taking the low 16 bits of each.
void appendTriangleFanFromPolygon(ModelData::Group& group,
                                  const std::vector<std::uint32_t>& polygon, bool reverse);

// A new empty ModelData, as the readers' table hands it to the model loader.
std::unique_ptr<ModelDataInterface> createModelData();
