/*
 * Turns a parsed scene document into a tree of node descriptions and, in a separate step, that
 * tree into live nodes. read() checks the file type and version, collects the model paths and
 * fills the descriptions recursively. build() walks the same tree, loads models and textures
 * through one texture server made for that build, and gives the scene root an index of its named
 * nodes. The model paths are shared state: descriptions refer to them by index. A child that
 * cannot be built is left out and noted in m_buildIncomplete, while its siblings are still built.
 */
#include "engine/scene/scene_data.h"

#include <algorithm>
#include <string_view>

#include "engine/core/utf.h"
#include "engine/render/resource_path.h"
#include "engine/render/texture_loader.h"
#include "engine/render/texture_server.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/model_node.h"
#include "engine/scene/node_names.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/post_process.h"

namespace {

// Models of a scene let their content choose the vertex layout.
constexpr int SCENE_MODEL_SHADER_SLOT = 0;

// The converting reads: a missing key converts as null does, except for text, where a missing
// key is empty rather than the word "null".
std::u16string sceneText(const RVariant& value) {
    return value.isNull() ? std::u16string() : value.toString();
}

// The value's text when it is a string, else empty (names never convert from numbers).
std::u16string_view sceneName(const RVariant& value) {
    return value.isString() ? value.stringView() : std::u16string_view();
}

// The strict reads do not convert: a value of another kind, or a missing key, gives the fallback,
// so a default such as 3 tiles survives a null.
bool strictBool(const RVariant& value, bool fallback) {
    return value.isBool() ? value.toBool() : fallback;
}

std::int32_t strictInt(const RVariant& value, std::int32_t fallback) {
    return value.isInt() ? value.toInt() : fallback;
}

float strictFloat(const RVariant& value, float fallback) {
    return value.isFloat() ? value.toFloat() : fallback;
}

// An array of at least three values, each converted; (0, 0, 0) for anything else.
Vec3 sceneVector(const RVariant& value) {
    // Elements after the third are ignored. The zero result holds for every vector key, "scale"
    // included.
    if (!value.isArray() || value.arraySize() < 3)
        return Vec3{};
    return Vec3{value.elementAt(0).toFloat(), value.elementAt(1).toFloat(),
                value.elementAt(2).toFloat()};
}

// A missing or too short array leaves the description's own default colour in place.
void readBlendColor(RXSceneData::NodeDesc& desc, const RVariant& table) {
    const RVariant color = table.get(u"blendColor");
    if (!color.isArray() || color.arraySize() < 4)
        return;
    // Keeps the low byte rather than clamping: 300 becomes 44 and -1 becomes 255.
    for (int i = 0; i < 4; ++i)
        desc.blendColor[i] = static_cast<std::uint8_t>(color.elementAt(i).toInt() & 0xFF);
}

// A curve table: "CURVE" takes its points from "curveData", "RANDOM" its bounds, "FIXED" its
// value (0 when missing); anything else, a plain number included, is fixed at the fallback.
ParticleCurveDesc readCurve(const RVariant& value, float fallback) {
    // The curve is a valid fixed one from the start, so each early return below hands back
    // something usable.
    ParticleCurveDesc curve;
    curve.kind = ParticleCurve::KIND_FIXED;
    curve.fixedValue = fallback;
    if (!value.isTable())
        return curve;
    const RVariant typeValue = value.get(u"type");
    const std::u16string_view type = sceneName(typeValue);
    if (type == u"CURVE") {
        const RVariant data = value.get(u"curveData");
        // A "CURVE" without its array stays fixed at the fallback; the kind changes only once the
        // points are known to exist.
        if (!data.isArray())
            return curve;
        curve.kind = ParticleCurve::KIND_SPLINE;
        curve.fixedValue = 0.0f;
        const std::uint32_t count = data.arraySize();
        curve.points.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const RVariant point = data.elementAt(i);
            ParticleCurveDesc::Point p;
            // A malformed point is still appended with its default coordinates, so the curve has
            // as many points as the data has elements.
            if (point.isArray() && point.arraySize() >= 2) {
                p.x = point.elementAt(0).toFloat();
                p.y = point.elementAt(1).toFloat();
            }
            curve.points.push_back(p);
        }
    } else if (type == u"RANDOM") {
        curve.kind = ParticleCurve::KIND_RANDOM;
        curve.fixedValue = 0.0f;
        curve.randomMin = value.get(u"randomMin").toFloat();
        curve.randomMax = value.get(u"randomMax").toFloat();
    } else if (type == u"FIXED") {
        curve.fixedValue = value.get(u"fixedValue").toFloat();
    }
    return curve;
}

// An unknown or missing name emits from a point.
std::uint32_t emitterShapeFromName(std::u16string_view name) {
    if (name == u"PLANE")
        return RParticleEmitterNode::EMIT_PLANE;
    if (name == u"CUBE")
        return RParticleEmitterNode::EMIT_BOX;
    return RParticleEmitterNode::EMIT_POINT;
}

// An unknown or missing name gives the plain plane, which is also the default case in
// configureEmitter().
std::uint32_t particleShapeFromName(std::u16string_view name) {
    if (name == u"PLANE_FRONT_BACK")
        return RXSceneData::PARTICLE_PLANE_FRONT_BACK;
    if (name == u"MODEL")
        return RXSceneData::PARTICLE_MODEL;
    return RXSceneData::PARTICLE_PLANE;
}

// Version 100 gives the x of the emission-group splines in 1/180 of the end time.
void rescaleEmissionCurves(RXSceneData::NodeDesc& d) {
    // The morph curve and the "anim_" curves are not in this list and keep their x as read. Fixed
    // and random curves have no points, so the loop passes over them without effect.
    ParticleCurveDesc* curves[] = {
        &d.emitRate, &d.gravityIntensity, &d.velocity, &d.orientX, &d.orientY, &d.scaleCurve,
        &d.scaleX,   &d.scaleY,           &d.scaleZ,   &d.rotateX, &d.rotateY, &d.rotateZ,
        &d.colorR,   &d.colorG,           &d.colorB,   &d.colorA,  &d.lifeTime};
    const bool noTime = d.endTime == 0.0f;
    // The factor takes an x equal to the end time to the full time base: with an end time of 90, x
    // 45 becomes half the base. A zero end time is caught first, as it would divide by zero.
    const float factor = noTime ? 0.0f : RXSceneData::VERSION_100_TIME_BASE / d.endTime;
    for (ParticleCurveDesc* curve : curves) {
        if (noTime) {
            // Without an end time no x can be scaled, so the points are dropped; the curve's kind
            // stays as it was.
            curve->points.clear();
            continue;
        }
        for (ParticleCurveDesc::Point& p : curve->points)
            p.x *= factor;
    }
}

void readParticle(RXSceneData::NodeDesc& d, const RVariant& node, std::int32_t version) {
    // A missing or non-table "particle" reads as an empty table: every key takes its default.
    const RVariant p = node.get(u"particle");
    d.maxParticleCount = p.get(u"maxParticleCount").toInt();
    d.endTime = p.get(u"endTime").toFloat();
    d.startOffsetFrame = p.get(u"startOffsetFrame").toInt();
    d.loopFlag = p.get(u"loopFlag").toBool();
    d.geomType = emitterShapeFromName(sceneName(p.get(u"geomType")));
    d.geomSize = sceneVector(p.get(u"geomSize"));
    d.partGeomType = particleShapeFromName(sceneName(p.get(u"partGeomType")));
    const RVariant plane = p.get(u"planePartGeomSize");
    // Both sides come from the array or both are 1; a one-element array does not set the width
    // alone.
    if (plane.isArray() && plane.arraySize() >= 2) {
        d.planePartGeomSize[0] = plane.elementAt(0).toFloat();
        d.planePartGeomSize[1] = plane.elementAt(1).toFloat();
    } else {
        d.planePartGeomSize[0] = 1.0f;
        d.planePartGeomSize[1] = 1.0f;
    }
    // The second argument is the value for a missing or non-table key. Scale and colour curves
    // fall back to 1 and rotations to 0, so a sparse particle keeps its size and colour.
    d.emitRate = readCurve(p.get(u"emitRate"), 1.0f);
    d.morph = readCurve(p.get(u"morph"), 1.0f);
    d.lifeTime = readCurve(p.get(u"lifeTime"), 180.0f);
    d.velocity = readCurve(p.get(u"velocity"), 0.01f);
    d.orientX = readCurve(p.get(u"orientX"), 0.0f);
    d.orientY = readCurve(p.get(u"orientY"), 0.0f);
    d.scaleSettingXYZ = strictBool(p.get(u"scaleSettingXYZ"), true);
    d.scaleCurve = readCurve(p.get(u"scale"), 1.0f);
    d.scaleX = readCurve(p.get(u"scaleX"), 1.0f);
    d.scaleY = readCurve(p.get(u"scaleY"), 1.0f);
    d.scaleZ = readCurve(p.get(u"scaleZ"), 1.0f);
    d.rotateX = readCurve(p.get(u"rotateX"), 0.0f);
    d.rotateY = readCurve(p.get(u"rotateY"), 0.0f);
    d.rotateZ = readCurve(p.get(u"rotateZ"), 0.0f);
    d.colorR = readCurve(p.get(u"colorR"), 1.0f);
    d.colorG = readCurve(p.get(u"colorG"), 1.0f);
    d.colorB = readCurve(p.get(u"colorB"), 1.0f);
    d.colorA = readCurve(p.get(u"colorA"), 1.0f);
    d.pivotEnable = strictBool(p.get(u"pivotEnable"), false);
    d.pivotOffsetUnitX = strictFloat(p.get(u"pivotOffsetUnitX"), 0.0f);
    d.pivotOffsetUnitY = strictFloat(p.get(u"pivotOffsetUnitY"), 0.0f);
    d.uvTileAnimeEnable = strictBool(p.get(u"uvTileAnimeEnable"), false);
    d.uvTileAnimeTileCountX = strictInt(p.get(u"uvTileAnimeTileCountX"), 3);
    d.uvTileAnimeTileCountY = strictInt(p.get(u"uvTileAnimeTileCountY"), 3);
    d.uvTileAnimeTileStartIndex = strictInt(p.get(u"uvTileAnimeTileStartIndex"), 0);
    // The defaults agree with each other: 3 by 3 tiles make nine, and indices 0 to 8 run through
    // all of them.
    d.uvTileAnimeTileEndIndex = strictInt(p.get(u"uvTileAnimeTileEndIndex"), 8);
    d.uvTileAnimePlaySpeed = strictFloat(p.get(u"uvTileAnimePlaySpeed"), 1.0f);
    d.gravityEnable = p.get(u"gravityEnable").toBool();
    d.gravityIntensity = readCurve(p.get(u"gravityIntensity"), 0.0f);
    d.gravityBounceEnable = p.get(u"gravityBounceEnable").toBool();
    d.gravityBounceY = p.get(u"gravityBounceY").toFloat();
    d.gravityBounceIntensity = p.get(u"gravityBounceIntensity").toFloat();
    d.animMoveSpeed = readCurve(p.get(u"anim_moveSpeed"), 1.0f);
    d.animScaleSettingXYZ = strictBool(p.get(u"anim_scaleSettingXYZ"), true);
    d.animScaleXYZ = readCurve(p.get(u"anim_scaleXYZ"), 1.0f);
    d.animScaleX = readCurve(p.get(u"anim_scaleX"), 1.0f);
    d.animScaleY = readCurve(p.get(u"anim_scaleY"), 1.0f);
    d.animScaleZ = readCurve(p.get(u"anim_scaleZ"), 1.0f);
    d.animRotateX = readCurve(p.get(u"anim_rotateX"), 0.0f);
    d.animRotateY = readCurve(p.get(u"anim_rotateY"), 0.0f);
    d.animRotateZ = readCurve(p.get(u"anim_rotateZ"), 0.0f);
    d.animColorR = readCurve(p.get(u"anim_colorR"), 1.0f);
    d.animColorG = readCurve(p.get(u"anim_colorG"), 1.0f);
    d.animColorB = readCurve(p.get(u"anim_colorB"), 1.0f);
    d.animColorA = readCurve(p.get(u"anim_colorA"), 1.0f);
    d.billboardEnable = strictBool(p.get(u"billboardEnable"), true);
    // The texture path is a key of the node itself, not of its "particle" table.
    d.texFilePath = sceneText(node.get(u"texFilePath"));
    // The -1 for a missing id makes modelPath() answer an empty path without marking the build
    // incomplete, so the second and third shapes can be left out.
    d.particleModelId = strictInt(p.get(u"modelId"), -1);
    d.particleModelId2 = strictInt(p.get(u"modelId2"), -1);
    d.particleModelId3 = strictInt(p.get(u"modelId3"), -1);
    // Has to follow the curve reads and the end time, since it changes the stored points in place.
    // Documents of the other version are kept as read.
    if (version == RXSceneData::VERSION_TIME_UNITS)
        rescaleEmissionCurves(d);
}

// Adds the parent before its children. A description whose node was not built or is already gone
// still gets an entry, with a null node, and its children are visited all the same.
void appendBuiltNodes(const RXSceneData::NodeDesc& desc, std::vector<RSceneNode::NamedNode>& out) {
    out.push_back({desc.builtNode.lock(), desc.aliasName});
    for (const RRef<RXSceneData::NodeDesc>& child : desc.children)
        if (child)
            appendBuiltNodes(*child, out);
}

// Writes the flag, marking the transform, only when it changes.
void setNodeFlag(RNode& node, std::uint32_t flag, bool on) {
    if (node.hasFlags(flag) == on)
        return;
    node.setFlags(flag, on);
    node.markTransformDirty();
}

void applyDisplaySettings(RNode& node, const RXSceneData::NodeDesc& d) {
    node.setVisible(d.visible);
    // The preset is set without a reference preset, unlike the distortion setters, which blend
    // over one.
    node.setBlendPreset(static_cast<int>(d.blendMode), RNode::NO_REFERENCE_PRESET);
    node.setDepthMode(d.renderingId);
    node.setSortBias(d.layerId);
    // Clamped on both sides, so an extreme "renderOrder" cannot push the second bias past the
    // limit; "layerId" goes into the first bias as it is.
    node.setSortBias2(std::clamp(d.renderOrder, -RXSceneData::RENDER_ORDER_LIMIT,
                                 RXSceneData::RENDER_ORDER_LIMIT));
    setNodeFlag(node, RNode::FLAG_NO_INHERITED_SCALE, d.scaleIndependent);
    setNodeFlag(node, RNode::FLAG_BILLBOARD_X, d.billboardX);
    setNodeFlag(node, RNode::FLAG_BILLBOARD_Y, d.billboardY);
    setNodeFlag(node, RNode::FLAG_BILLBOARD_Z, d.billboardZ);
    // The setters mark the transform only when a component changes.
    node.setPosition(d.position);
    node.setRotation(d.rotate);
    node.setScale(d.scale);
    node.setOffset(d.offsetPosition);
    node.setPivot(d.pivot);
}

void applyBlendColor(RNode& node, const RXSceneData::NodeDesc& d) {
    node.setUserWord(d.blendColorMode);
    // Bytes become the 0 to 1 range: 255 gives 1 and 51 gives 0.2. The colour's blend mode travels
    // separately, in the user word.
    node.setColor(d.blendColor[0] / 255.0f, d.blendColor[1] / 255.0f, d.blendColor[2] / 255.0f,
                  d.blendColor[3] / 255.0f);
}

// Clamps before narrowing: -1 becomes 0 and 70000 becomes 65535, where a bare cast would wrap
// 70000 to 4464.
std::uint16_t tileIndex(std::int32_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, 0, 0xFFFF));
}

// Copies the description into an emitter that configureEmitter() has already set up. The
// description is only read, so a later build can use it again.
void copyEmitterParameters(RParticleEmitterNode& e, const RXSceneData::NodeDesc& d) {
    e.setEndTime(d.endTime);
    e.startOffset = d.startOffsetFrame;
    e.loop = d.loopFlag;
    e.emitterShape = d.geomType;
    e.emitterSize = d.geomSize;
    e.emissionRate.assign(d.emitRate);
    e.morph.assign(d.morph);
    e.lifeTime.assign(d.lifeTime);
    e.speed.assign(d.velocity);
    e.orientationX.assign(d.orientX);
    e.orientationY.assign(d.orientY);
    e.uniformScale = d.scaleSettingXYZ;
    e.scaleCurve.assign(d.scaleCurve);
    e.scaleX.assign(d.scaleX);
    e.scaleY.assign(d.scaleY);
    e.scaleZ.assign(d.scaleZ);
    e.rotationX.assign(d.rotateX);
    e.rotationY.assign(d.rotateY);
    e.rotationZ.assign(d.rotateZ);
    e.colorR.assign(d.colorR);
    e.colorG.assign(d.colorG);
    e.colorB.assign(d.colorB);
    e.colorA.assign(d.colorA);
    e.pivotEnabled = d.pivotEnable;
    // The document gives a pivot in the particle's plane only, hence the zero z.
    e.pivotOffset = Vec3{d.pivotOffsetUnitX, d.pivotOffsetUnitY, 0.0f};
    e.tileAnimation = d.uvTileAnimeEnable;
    e.setTileCounts(d.uvTileAnimeTileCountX, d.uvTileAnimeTileCountY);
    e.firstTile = tileIndex(d.uvTileAnimeTileStartIndex);
    e.lastTile = tileIndex(d.uvTileAnimeTileEndIndex);
    e.tileSpeed = d.uvTileAnimePlaySpeed;
    e.gravity = d.gravityEnable;
    e.gravityStrength.assign(d.gravityIntensity);
    e.bounce = d.gravityBounceEnable;
    e.bounceFloor = d.gravityBounceY;
    e.bounceFactor = d.gravityBounceIntensity;
    e.moveSpeed.assign(d.animMoveSpeed);
    e.uniformLifeScale = d.animScaleSettingXYZ;
    e.lifeScale.assign(d.animScaleXYZ);
    e.lifeScaleX.assign(d.animScaleX);
    e.lifeScaleY.assign(d.animScaleY);
    e.lifeScaleZ.assign(d.animScaleZ);
    e.lifeRotationX.assign(d.animRotateX);
    e.lifeRotationY.assign(d.animRotateY);
    e.lifeRotationZ.assign(d.animRotateZ);
    e.lifeColorR.assign(d.animColorR);
    e.lifeColorG.assign(d.animColorG);
    e.lifeColorB.assign(d.animColorB);
    e.lifeColorA.assign(d.animColorA);
    // The description has the last word here: this replaces the value configureEmitter() sets just
    // before the copy.
    e.billboard = d.billboardEnable;
}

// Loads the model's nodes below parent and answers whether that worked; on false the caller drops
// the parent. The loader is handed the build's texture server along with the source's settings.
bool loadSceneModel(std::u16string_view path, RNode& parent, const SceneBuildSource& source,
                    RTextureServer& textures) {
    return loadModel(path, source.sceneFlags, parent, source.formatIndex, source.directDecode,
                     source.openMode, source.archive, SCENE_MODEL_SHADER_SLOT, source.heapId,
                     &textures, source.body);
}

// The scene's picture at path, shared through the scene's texture server.
RRef<RTexture> loadSceneTexture(const std::u16string& path, const SceneBuildSource& source,
                                RTextureServer& textures) {
    const std::string name = utf16ToUtf8(path);
    // The UTF-8 path is the key for both the lookup and the add, so a second emitter with the same
    // picture gets the same texture object, sampler settings included.
    RRef<RTexture> texture = textures.find(name.c_str());
    if (texture)
        return texture;
    texture = loadTexture(path, source.formatIndex, source.directDecode, source.openMode,
                          source.archive, source.body);
    // A failed load is not stored, so the next request for the path tries again.
    if (texture)
        textures.add(name.c_str(), texture);
    return texture;
}

} // namespace

RXSceneData::RXSceneData() {
    // Gives the object a default root from the start, so m_root is set until clear() drops it.
    reset();
}

RXSceneData::~RXSceneData() {
    clear();
}

// Replaces the whole description tree. The model paths are not touched here; read() empties them
// itself.
void RXSceneData::reset() {
    m_buildIncomplete = false;
    m_root = RRef<NodeDesc>(new NodeDesc);
}

// Gives back the memory of the path list as well as its contents. Afterwards build() answers null
// until read() makes a new root.
void RXSceneData::clear() {
    m_modelPaths.clear();
    m_modelPaths.shrink_to_fit();
    m_root.reset();
}

bool RXSceneData::read(const RVariant& document) {
    // The old content goes before any check, so a rejected document leaves a default root and no
    // model paths, not the previous scene.
    reset();
    m_modelPaths.clear();
    const RVariant fileType = document.get(u"@fileType");
    if (!fileType.isString() || fileType.stringView() != FILE_TYPE)
        return false;
    const RVariant versionValue = document.get(u"@version");
    // A version that is missing or not an integer counts as 0 and has to pass the same test as any
    // other number.
    const std::int32_t version = versionValue.isInt() ? versionValue.toInt() : 0;
    if (version != VERSION_TIME_UNITS && version != VERSION_NORMALISED)
        return false;
    const RVariant models = document.get(u"model");
    const std::uint32_t modelCount = models.arraySize();
    m_modelPaths.reserve(modelCount);
    // Each model gets an entry, even one without a path, because "modelId" is an index into this
    // list: skipping the second of three would make id 2 miss the third.
    for (std::uint32_t i = 0; i < modelCount; ++i)
        m_modelPaths.push_back(sceneText(models.elementAt(i).get(u"filepath")));
    // A "node" that is not a table leaves the root at its defaults, and the read still succeeds.
    readNode(*m_root, document.get(u"node"), version);
    return true;
}

// Starts the recursion with d at depth 0, from which the depth limit is counted.
bool RXSceneData::readNode(NodeDesc& d, const RVariant& value, std::int32_t version) {
    return readNodeAt(d, value, version, 0);
}

bool RXSceneData::readNodeAt(NodeDesc& d, const RVariant& value, std::int32_t version,
                             std::uint32_t depth) {
    if (!value.isTable())
        return false;
    d.type = nodeTypeFromName(sceneName(value.get(u"type")));
    d.visible = value.get(u"visible").toBool();
    d.isBone = value.get(u"isBone").toBool();
    d.aliasName = sceneText(value.get(u"aliasName"));
    d.blendMode = blendModeFromName(sceneName(value.get(u"blendMode")));
    bool found = false;
    // The lookup tells a missing key from a zero: without "renderingId" the value is 1, while a
    // written 0 stays 0.
    const RVariant renderingId = value.findMember(u"renderingId", &found);
    d.renderingId = found ? renderingId.toInt() : 1;
    const RVariant layerId = value.findMember(u"layerId", &found);
    // "renderPriority" counts only when "layerId" is absent; a written "layerId" of 0 still wins.
    d.layerId = found ? layerId.toInt() : value.get(u"renderPriority").toInt();
    d.renderOrder = value.get(u"renderOrder").toInt();
    d.scaleIndependent = value.get(u"scaleIndependent").toBool();
    d.billboardX = value.get(u"cameraBillboardX").toBool();
    d.billboardY = value.get(u"cameraBillboardY").toBool();
    d.billboardZ = value.get(u"cameraBillboardZ").toBool();
    d.position = sceneVector(value.get(u"position"));
    d.rotate = sceneVector(value.get(u"rotate"));
    d.scale = sceneVector(value.get(u"scale"));
    d.offsetPosition = sceneVector(value.get(u"offsetPosition"));
    d.pivot = sceneVector(value.get(u"pivot"));
    d.shaderExtension = sceneText(value.get(u"shaderExtension"));
    // The type decides which further keys are read: other types keep the description's defaults
    // for model, colour and particle values.
    if (d.type == RNode::TYPE_MODEL) {
        d.modelId = value.get(u"modelId").toInt();
        d.blendColorMode = blendModeFromName(sceneName(value.get(u"blendColorMode")));
        readBlendColor(d, value);
    } else if (d.type == RNode::TYPE_PARTICLE_EMITTER) {
        d.blendColorMode = blendModeFromName(sceneName(value.get(u"blendColorMode")));
        readBlendColor(d, value);
        readParticle(d, value, version);
    }
    // The read, the build and the name walk recurse once per level: a tree deeper than any
    // scene keeps its upper levels only.
    const RVariant children = depth < MAX_NODE_DEPTH ? value.get(u"children") : RVariant();
    // The root is depth 0, so a node at depth MAX_NODE_DEPTH is itself read but gets no children.
    const std::uint32_t count = children.arraySize();
    d.children.reserve(d.children.size() + count);
    for (std::uint32_t i = 0; i < count; ++i) {
        RRef<NodeDesc> child(new NodeDesc);
        // Appended before it is read: a child that is not a table stays in the list with default
        // values, and the places of its siblings do not shift.
        d.children.push_back(child);
        readNodeAt(*child, children.elementAt(i), version, depth + 1);
    }
    return true;
}

RRef<RNode> RXSceneData::build(const SceneBuildSource& source) {
    // Cleared for each build, so the flag speaks of the latest one alone.
    m_buildIncomplete = false;
    if (!m_root)
        return nullptr;
    // The server is local to this build: it shares textures among the scene's nodes and is dropped
    // on return, leaving the nodes' own references to keep textures alive.
    RRef<RTextureServer> textures(new RTextureServer);
    if (!textures)
        return nullptr;
    std::uint32_t counter = 0;
    RRef<RNode> root = buildNode(*m_root, source, counter, *textures);
    // A document whose root is not a scene fails here, after its nodes have been built, so they
    // have to be released.
    RRef<RSceneNode> scene = asSceneNode(root);
    if (!scene) {
        // A root that a distortion call placed elsewhere leaves with the rest.
        if (root)
            releaseNodeTree(root);
        return nullptr;
    }
    // Taken once the whole tree stands, because each description learns its node only at the end
    // of buildNode().
    const std::vector<RSceneNode::NamedNode> named = builtNodesInPreOrder(*m_root);
    scene->buildNodeIndex(named);
    return scene;
}

std::u16string RXSceneData::modelPath(std::int32_t id, const SceneBuildSource& source) {
    // An id outside the list gives an empty path and no mark. With three paths, -1 and 3 do so.
    if (id < 0 || static_cast<std::size_t>(id) >= m_modelPaths.size())
        return {};
    const std::u16string& named = m_modelPaths[static_cast<std::size_t>(id)];
    std::u16string path =
        named.empty() ? std::u16string() : resolveResourcePath(source.folder, named);
    // Here the id was valid, so an empty or unresolvable path counts as something the scene lacks
    // and marks the build.
    if (path.empty())
        m_buildIncomplete = true;
    return path;
}

RRef<RNode> RXSceneData::buildModel(const NodeDesc& desc, const SceneBuildSource& source,
                                    RTextureServer& textures) {
    const std::u16string path = modelPath(desc.modelId, source);
    if (path.empty())
        return nullptr;
    // A plain node serves as the parent the loader fills; the model node is then made over it.
    RRef<RNode> loaded(new RNode);
    if (!loaded || !loadSceneModel(path, *loaded, source, textures)) {
        // Takes down whatever the loader had already attached before it failed.
        releaseNodeTree(loaded);
        return nullptr;
    }
    return RRef<RNode>(new RModelNode(loaded));
}

RRef<RMeshNode> RXSceneData::loadShapeMesh(std::int32_t id, const SceneBuildSource& source,
                                           RTextureServer& textures) {
    const std::u16string path = modelPath(id, source);
    if (path.empty())
        return nullptr;
    RRef<RNode> loaded(new RNode);
    if (!loaded || !loadSceneModel(path, *loaded, source, textures))
        return nullptr;
    // The shape is the last top-level child. The result is null when the model has no children or
    // that child is not a mesh node.
    RRef<RNode> last = loaded->firstChild();
    while (last && last->nextSibling())
        last = last->nextSibling();
    // The shape is kept; the loaded tree that held it goes.
    RRef<RMeshNode> mesh = asMeshNode(last);
    releaseNodeTree(loaded);
    return mesh;
}

void RXSceneData::configureEmitter(RParticleEmitterNode& emitter, const NodeDesc& d,
                                   const SceneBuildSource& source, RTextureServer& textures) {
    // The maximum is taken before the cast: a count of -1 becomes 0 instead of 4294967295.
    const std::uint32_t capacity = static_cast<std::uint32_t>(std::max(0, d.maxParticleCount));
    const float width = d.planePartGeomSize[0];
    const float height = d.planePartGeomSize[1];
    switch (d.partGeomType) {
    case PARTICLE_PLANE_FRONT_BACK:
        emitter.setupPlaneFrontBack(width, height, capacity);
        break;
    case PARTICLE_MODEL: {
        RRef<RMeshNode> shapes[3];
        const std::int32_t ids[3] = {d.particleModelId, d.particleModelId2, d.particleModelId3};
        for (int i = 0; i < 3; ++i)
            shapes[i] = loadShapeMesh(ids[i], source, textures);
        // Without a first shape there is no model particle: the emitter stays not set up.
        if (shapes[0]) {
            // The first shape's texture is a default for all three; a loaded "texFilePath"
            // replaces it further down.
            emitter.setTexture(shapes[0]->texture());
            emitter.setupModel(capacity, shapes[0]->mesh(), shapes[1] ? shapes[1]->mesh() : nullptr,
                               shapes[2] ? shapes[2]->mesh() : nullptr);
        }
        break;
    }
    default:
        emitter.setup(capacity, RParticleEmitterNode::SHAPE_PLANE, width, height);
        break;
    }
    emitter.billboard = true;
    applyBlendColor(emitter, d);
    copyEmitterParameters(emitter, d);
    if (!d.texFilePath.empty()) {
        const std::u16string path = resolveResourcePath(source.folder, d.texFilePath);
        if (path.empty()) {
            m_buildIncomplete = true;
        } else if (RRef<RTexture> texture = loadSceneTexture(path, source, textures)) {
            {
                // The lock covers the two sampler changes and ends with this block, before the
                // emitter takes the texture.
                std::lock_guard<kq::platform::RecursiveMutex> guard(textureLock());
                texture->setFilter(RTexture::FILTER_LINEAR);
                texture->setWrap(RTexture::WRAP_REPEAT);
            }
            emitter.setTexture(texture);
        }
    }
    // Comes last because the distortion setters choose their own layer and depth mode, which the
    // display settings applied in buildNode() would otherwise overwrite. Without a distortion
    // material they hide the emitter.
    if (d.shaderExtension == u"distortDraw")
        setParticleNodeDistortDraw(emitter, true);
    else if (d.shaderExtension == u"distortOver")
        setNodeDistortOver(emitter);
}

RRef<RNode> RXSceneData::buildNode(NodeDesc& d, const SceneBuildSource& source,
                                   std::uint32_t& counter, RTextureServer& textures) {
    // The number is taken before anything is built, so the root has place 0 and no later node can
    // get it, even if a node fails.
    const std::uint32_t place = counter++;
    RRef<RNode> node;
    switch (d.type) {
    case RNode::TYPE_NULL:
        node = RRef<RNode>(new RNode);
        break;
    case RNode::TYPE_MODEL:
        node = buildModel(d, source, textures);
        break;
    case RNode::TYPE_PARTICLE_EMITTER:
        node = RRef<RNode>(new RParticleEmitterNode);
        break;
    case RNode::TYPE_SCENE:
        // A scene node is made for the root only; one further down gives no node and is treated as
        // a failed child.
        if (place == 0)
            node = RRef<RNode>(new RSceneNode);
        break;
    default:
        break;
    }
    // A node that failed takes its whole subtree with it: the children below are not visited.
    if (!node)
        return nullptr;
    // The scene root keeps its constructed state; visibility, transform and biases from the
    // document are not applied to it.
    if (d.type != RNode::TYPE_SCENE)
        applyDisplaySettings(*node, d);
    if (RRef<RModelNode> model = asModelNode(node)) {
        applyBlendColor(*model, d);
        // After the display settings, so that the layer and depth mode of the distortion pass
        // remain in force.
        if (d.shaderExtension == u"distortDraw")
            setModelNodeDistortDraw(*model, true);
        else if (d.shaderExtension == u"distortOver")
            setNodeDistortOver(*model);
    } else if (d.type == RNode::TYPE_PARTICLE_EMITTER) {
        // The cast is sound because the switch above makes an RParticleEmitterNode for this type
        // and nothing else.
        configureEmitter(static_cast<RParticleEmitterNode&>(*node), d, source, textures);
    }
    for (const RRef<NodeDesc>& childDesc : d.children) {
        RRef<RNode> child = childDesc ? buildNode(*childDesc, source, counter, textures) : nullptr;
        if (!child) {
            // One missing child marks the build but does not end it; the loop goes on with the
            // next sibling.
            m_buildIncomplete = true;
            continue;
        }
        node->addChild(child);
    }
    // A weak reference, so the description does not keep the node alive once the scene lets it go.
    d.builtNode = RWeakRef<RNode>(node);
    return node;
}

// Lists the whole tree, root first, in the order the index expects from build(). Call it after
// building, as the entries of an unbuilt tree have null nodes.
std::vector<RSceneNode::NamedNode> builtNodesInPreOrder(const RXSceneData::NodeDesc& root) {
    std::vector<RSceneNode::NamedNode> out;
    appendBuiltNodes(root, out);
    return out;
}

// The new object holds a default root and no model paths; the caller owns it and has to read a
// document into it before building.
std::unique_ptr<SceneDataInterface> createSceneData() {
    return std::make_unique<RXSceneData>();
}
