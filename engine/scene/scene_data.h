// Exchange scenes ("kqlib/exchange-3d-scene" documents, ".rxscene" files or the
// "/index.rxscene" of a ".rscn" archive): the reader that turns the document's value tree into
// a model path list and a tree of node descriptions, and the build that turns those into a live
// node tree under a scene node. The document is loosely typed: most keys convert whatever value
// they find, some take a value only of exactly their type, and every deviation falls back to a
// default instead of failing the read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/core/vec3.h"
#include "engine/core/weak_ref.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/particle_curve.h"
#include "engine/scene/scene_node.h"

class RMeshNode;
class RNode;
class RParticleEmitterNode;
class RTextureServer;

class RXSceneData : public SceneDataInterface {
public:
    static constexpr const char16_t* FILE_TYPE = u"kqlib/exchange-3d-scene";
    static constexpr std::int32_t VERSION_TIME_UNITS = 100; // spline x in 1/180 of the end time
    static constexpr std::int32_t VERSION_NORMALISED = 101;
    static constexpr float VERSION_100_TIME_BASE = 180.0f;
    static constexpr int RENDER_ORDER_LIMIT = 255;
    // Levels of descriptions below the root that are read; deeper children are left out.
    static constexpr std::uint32_t MAX_NODE_DEPTH = 256;

    // Particle shape kinds and emitter shapes as the document names them.
    static constexpr std::uint32_t PARTICLE_PLANE = 0;
    static constexpr std::uint32_t PARTICLE_PLANE_FRONT_BACK = 1;
    static constexpr std::uint32_t PARTICLE_MODEL = 2;

    // One node of the described tree, with the node the last build made from it.
    struct NodeDesc : public RObject {
        RWeakRef<RNode> builtNode;
        std::uint32_t type = 0;
        std::u16string aliasName;
        std::uint32_t blendMode = 0;
        bool visible = false;
        bool isBone = false;
        bool scaleIndependent = false;
        bool billboardX = false;
        bool billboardY = false;
        bool billboardZ = false;
        std::int32_t renderingId = 1;
        std::int32_t layerId = 0;
        std::int32_t renderOrder = 0;
        Vec3 position{};
        Vec3 rotate{};
        Vec3 scale{}; // (0, 0, 0) when the document gives none, as the documents expect
        Vec3 offsetPosition{};
        Vec3 pivot{};
        std::vector<RRef<NodeDesc>> children;
        std::uint8_t blendColor[4] = {255, 255, 255, 255};
        std::uint32_t blendColorMode = 0;
        std::u16string shaderExtension;
        std::int32_t modelId = -1;

        // Particle values: written only by the read of an emitter description.
        std::int32_t maxParticleCount = 0;
        float endTime = 0.0f;
        std::int32_t startOffsetFrame = 0;
        bool loopFlag = false;
        std::uint32_t geomType = 0;
        Vec3 geomSize{};
        std::uint32_t partGeomType = 0;
        float planePartGeomSize[2] = {1.0f, 1.0f};
        ParticleCurveDesc emitRate, lifeTime, velocity, orientX, orientY;
        bool scaleSettingXYZ = true;
        ParticleCurveDesc scaleCurve, scaleX, scaleY, scaleZ;
        ParticleCurveDesc rotateX, rotateY, rotateZ;
        ParticleCurveDesc colorR, colorG, colorB, colorA;
        bool pivotEnable = false;
        float pivotOffsetUnitX = 0.0f;
        float pivotOffsetUnitY = 0.0f;
        bool uvTileAnimeEnable = false;
        std::int32_t uvTileAnimeTileCountX = 3;
        std::int32_t uvTileAnimeTileCountY = 3;
        std::int32_t uvTileAnimeTileStartIndex = 0;
        std::int32_t uvTileAnimeTileEndIndex = 8;
        float uvTileAnimePlaySpeed = 1.0f;
        bool gravityEnable = false;
        ParticleCurveDesc gravityIntensity;
        bool gravityBounceEnable = false;
        float gravityBounceY = 0.0f;
        float gravityBounceIntensity = 0.0f;
        ParticleCurveDesc animMoveSpeed, animScaleXYZ;
        bool animScaleSettingXYZ = true;
        ParticleCurveDesc animScaleX, animScaleY, animScaleZ;
        ParticleCurveDesc animRotateX, animRotateY, animRotateZ;
        ParticleCurveDesc animColorR, animColorG, animColorB, animColorA;
        bool billboardEnable = true;
        std::u16string texFilePath;
        std::int32_t particleModelId = -1;
        std::int32_t particleModelId2 = -1;
        std::int32_t particleModelId3 = -1;
        ParticleCurveDesc morph;
    };

    RXSceneData();
    ~RXSceneData() override;
    RXSceneData(const RXSceneData&) = delete;
    RXSceneData& operator=(const RXSceneData&) = delete;

    // Build incomplete cleared, a fresh root description.
    void reset();
    // No model paths and no root description.
    void clear();

    // Resets, then takes in the document; false (nothing read) for a file type other than
    // FILE_TYPE or a version other than 100 and 101. A missing or malformed "node" leaves an
    // empty root description, which the build refuses.
    bool read(const RVariant& document) override;
    // Fills desc and its children (MAX_NODE_DEPTH levels) from a node table; false, desc
    // untouched, for anything else.
    static bool readNode(NodeDesc& desc, const RVariant& value, std::int32_t version);

    // A texture server for the scene, then the tree from the root description; the root node
    // when it is a scene node (its name index built over the descriptions in pre-order), else
    // null with everything built released. Model and texture paths are resolved against the
    // source folder; a path that leaves the data root, or is not a virtual path, is refused.
    RRef<RNode> build(const SceneBuildSource& source) override;
    // The node of one description and its subtree, or null (no node for it or its children).
    // counter counts the descriptions visited; a scene node is made only for the first.
    RRef<RNode> buildNode(NodeDesc& desc, const SceneBuildSource& source, std::uint32_t& counter,
                          RTextureServer& textures);
    bool buildIncomplete() const override { return m_buildIncomplete; }

    const RRef<NodeDesc>& root() const { return m_root; }
    const std::vector<std::u16string>& modelPaths() const { return m_modelPaths; }

private:
    static bool readNodeAt(NodeDesc& desc, const RVariant& value, std::int32_t version,
                           std::uint32_t depth);
    RRef<RNode> buildModel(const NodeDesc& desc, const SceneBuildSource& source,
                           RTextureServer& textures);
    void configureEmitter(RParticleEmitterNode& emitter, const NodeDesc& desc,
                          const SceneBuildSource& source, RTextureServer& textures);
    // The resolved path of model id, empty when the id is outside the list or the path is
    // refused (the build is then incomplete).
    std::u16string modelPath(std::int32_t id, const SceneBuildSource& source);
    // The mesh node that ends the child chain of the loaded model, or null.
    RRef<RMeshNode> loadShapeMesh(std::int32_t id, const SceneBuildSource& source,
                                  RTextureServer& textures);

    RRef<NodeDesc> m_root;
    std::vector<std::u16string> m_modelPaths;
    bool m_buildIncomplete = false;
};

// The descriptions in pre-order with the nodes the last build made from them (null where none
// was made) and their alias names: what the scene node indexes.
std::vector<RSceneNode::NamedNode> builtNodesInPreOrder(const RXSceneData::NodeDesc& root);

// A new, empty exchange scene: the scene readers' factory.
std::unique_ptr<SceneDataInterface> createSceneData();
