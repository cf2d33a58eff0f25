/*
 * Plays a document's animation on the nodes of a scene. create walks the entries, and addTrack
 * finds each entry's node, reads its channel arrays once and keeps the entry if at least one of
 * its tables is usable. Each update samples the channels into the track's current values, writes
 * those to the node or its meshes and only then steps the time, so the first update shows frame 0.
 * A channel with nothing to offer at that time leaves its value alone, which is how absent
 * channels keep their defaults.
 */
#include "game/ui/scene_node_anime.h"

#include <cmath>
#include <new>
#include <string_view>

#include "engine/render/graphics_system.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/node_names.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr int UV_MATERIAL_PRESET = 3;

// The order of each key list must match the track's current-value array, because channel i is
// sampled into value i.
constexpr std::u16string_view UV_KEYS[NodeAnimeTrack::UV_CHANNELS] = {u"u", u"v", u"sx", u"sy",
                                                                      u"rotate"};
constexpr std::u16string_view SRT_KEYS[NodeAnimeTrack::SRT_CHANNELS] = {
    u"x", u"y", u"z", u"sx", u"sy", u"sz", u"rx", u"ry", u"rz"};
constexpr std::u16string_view COLOR_KEYS[NodeAnimeTrack::COLOR_CHANNELS] = {u"r", u"g", u"b",
                                                                            u"a"};

bool isLinear(const RVariant& table) {
    const RVariant interpolation = table.get(u"interpolation");
    return interpolation.isString() && interpolation.stringView() == u"LINEAR";
}

// Keeps the entry's track table of that key, its interpolation and its channel arrays when it
// is a table and its node is there; false otherwise.
template <int N>
bool readTrack(const RVariant& entry, std::u16string_view key, bool nodeThere,
               const std::u16string_view (&keys)[N], RVariant& table, bool& linear,
               RVariant (&channels)[N]) {
    const RVariant found = entry.get(key);
    // The outputs are written only on success, so an unusable table stays null in the track, and
    // update skips it by that null.
    if (!found.isTable() || !nodeThere)
        return false;
    table = found;
    linear = isLinear(found);
    for (int i = 0; i < N; ++i)
        channels[i] = found.get(keys[i]);
    return true;
}

// The element index of t in a channel of size elements, false when t lies outside 0..size.
bool frameIndex(const RVariant& channel, float t, std::uint32_t& index) {
    if (!channel.isArray())
        return false;
    const std::uint32_t size = channel.arraySize();
    // The negated comparison also rejects NaN, and the range test must precede the cast, since
    // converting an out-of-range float to an integer is undefined. With 4 elements, 3.9 gives
    // index 3 and 4.0 is refused.
    if (!(t >= 0.0f) || !(static_cast<double>(t) < static_cast<double>(size)))
        return false;
    index = static_cast<std::uint32_t>(t);
    return true;
}

// The untyped data must point to exactly the type that the chosen callback casts it to: an
// RRef<RMaterial>, a Matrix34 or a NodeAnimeTrack. The compiler cannot check this pairing.
void forEachMesh(RModelNode& model, void (*apply)(RMeshNode&, void*), void* data) {
    const RRef<RNode> root = model.rootNode();
    if (!root)
        return;
    // The lambda captures nothing, so the function and its data travel together through one
    // pointer. This local is valid only until forEachMesh returns.
    struct Visit {
        void (*apply)(RMeshNode&, void*);
        void* data;
    } visit{apply, data};
    forEachWithData(
        *root,
        [](RRef<RNode> node, void* user) {
            if (const RRef<RMeshNode> mesh = asMeshNode(node)) {
                const Visit& v = *static_cast<Visit*>(user);
                v.apply(*mesh, v.data);
            }
        },
        &visit);
}

void presetUvMaterial(RMeshNode& mesh, void* material) {
    const RRef<RMaterial>& current = mesh.material();
    if (current && (current->shaderSlot == 2 || current->shaderSlot == 3))
        mesh.setMaterial(*static_cast<const RRef<RMaterial>*>(material));
}

void setUvMatrix(RMeshNode& mesh, void* matrix) {
    mesh.setUvTransform(*static_cast<const Matrix34*>(matrix));
}

void setBlendAndColour(RMeshNode& mesh, void* data) {
    const NodeAnimeTrack& track = *static_cast<const NodeAnimeTrack*>(data);
    mesh.setUserWord(track.blendMode);
    mesh.setColor(track.color[0], track.color[1], track.color[2], track.color[3]);
}

void setIfDiffers(RNode& node, const Vec3& value, const Vec3& (RNode::*get)() const,
                  void (RNode::*set)(const Vec3&)) {
    // The comparison is exact, so the setter is called only when a component really changed and a
    // resting node is left alone.
    const Vec3& current = (node.*get)();
    if (current.x != value.x || current.y != value.y || current.z != value.z)
        (node.*set)(value);
}

void stepTime(NodeAnimeTrack& track) {
    track.time += track.speed;
    // The overshoot is not carried over. With 10 frames and speed 4 the played times are 0, 4 and
    // 8; then 12 becomes 0 when looping, or 9 with the track switched off. A stopped track is not
    // sampled again, so its node keeps the values last written.
    if (track.time >= track.frameCount) {
        if (track.loop) {
            track.time = 0.0f;
        } else {
            track.time = track.frameCount - 1.0f;
            track.active = false;
        }
    } else if (track.time < 0.0f) {
        // Reached with a negative speed: from time 0 with 10 frames and speed -1, a looping track
        // continues at 9, while any other stops after its first frame.
        if (track.loop) {
            track.time = track.frameCount - 1.0f;
        } else {
            track.time = 0.0f;
            track.active = false;
        }
    }
}

} // namespace

Matrix34 nodeAnimeUvMatrix(float u, float v, float su, float sv, float degrees) {
    Matrix34 m;
    m.setTranslationPart(Vec3{u, v, 0.0f});
    m.scaleColumn(0, su);
    m.scaleColumn(1, sv);
    const float radians = degrees * DEGREES_TO_RADIANS;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    for (int row = 0; row < 3; ++row) {
        // Both old columns are read before either is written, because each result needs both. With
        // su = 2, sv = 1 and 90 degrees, columns (2, 0, 0) and (0, 1, 0) become about (0, 1, 0)
        // and (-2, 0, 0). The translation column is not touched.
        const float first = m.at(row, 0);
        const float second = m.at(row, 1);
        m.at(row, 0) = c * first + s * second;
        m.at(row, 1) = c * second - s * first;
    }
    return m;
}

void sampleNodeAnimeChannel(const RVariant& channel, float t, bool linear, float& value) {
    std::uint32_t i = 0;
    if (!frameIndex(channel, t, i))
        return;
    const float at = channel.elementAt(i).toFloat();
    // For elements 10 and 20, t = 0.25 gives 12.5 when linear and 10 otherwise. At t = 1.25 there
    // is no next element, so 20 is held; a looping track does not blend its last frame into its
    // first.
    if (linear && i + 1 < channel.arraySize()) {
        const float fraction = t - static_cast<float>(i);
        value = at + (channel.elementAt(i + 1).toFloat() - at) * fraction;
    } else {
        value = at;
    }
}

LNodeBehavior_sceneNodeAnime::LNodeBehavior_sceneNodeAnime(const RRef<RSceneNode>& scene,
                                                           const RVariant& definition)
    : LNodeBehavior(RRef<RNode>(scene.get())), m_root(scene), m_definition(definition) {}

LNodeBehavior_sceneNodeAnime* LNodeBehavior_sceneNodeAnime::create(const RRef<RSceneNode>& scene,
                                                                   const RVariant& definition) {
    if (!scene)
        return nullptr;
    // The new behaviour is not linked here, so it belongs to the caller until linkNodeBehavior
    // takes it over.
    auto* behavior = new (std::nothrow) LNodeBehavior_sceneNodeAnime(scene, definition);
    if (!behavior)
        return nullptr;
    const RVariant list = definition.get(u"animeDefList");
    const std::uint32_t count = list.arraySize();
    for (std::uint32_t i = 0; i < count; ++i) {
        const RVariant entry = list.elementAt(i);
        if (entry.isNull() || (entry.isBool() && !entry.toBool()))
            continue;
        behavior->addTrack(*scene, entry);
    }
    // A behaviour without tracks is still returned; its first update answers 1.
    return behavior;
}

void LNodeBehavior_sceneNodeAnime::addTrack(const RSceneNode& scene, const RVariant& entry) {
    NodeAnimeTrack track;
    const RVariant name = entry.get(u"nodeName");
    // Without a string name both references stay null, every readTrack call fails and the entry is
    // dropped.
    const RRef<RNode> node = name.isString() ? scene.findNode(name.stringView()) : nullptr;
    const RRef<RModelNode> model = asModelNode(node);
    track.srtNode = node;
    track.uvNode = model;

    if (readTrack(entry, u"uvAnime", static_cast<bool>(model), UV_KEYS, track.uvAnime, track.uvLinear,
                  track.uvChannel)) {
        track.active = true;
        const RGraphicsSystem* graphics = graphicsSystem();
        RRef<RMaterial> preset = graphics ? graphics->presetMaterial(UV_MATERIAL_PRESET) : nullptr;
        if (preset)
            forEachMesh(*model, &presetUvMaterial, &preset);
    }
    if (readTrack(entry, u"srtAnime", static_cast<bool>(node), SRT_KEYS, track.srtAnime, track.srtLinear,
                  track.srtChannel))
        track.active = true;
    if (readTrack(entry, u"colorAnime", static_cast<bool>(model), COLOR_KEYS, track.colorAnime,
                  track.colorLinear, track.colorChannel)) {
        track.blendModeChannel = track.colorAnime.get(u"blendMode");
        track.active = true;
    }
    if (!track.active)
        return;
    track.frameCount = entry.get(u"frameCount").toFloat();
    track.loop = entry.get(u"bLoop").toBool();
    track.speed = entry.get(u"animeSpeed").toFloat();
    // Starting from the model's own user word means that a colour track without blend mode names
    // writes that word to the meshes instead of 0.
    track.blendMode = model ? model->userWord() : 0;
    m_tracks.push_back(std::move(track));
}

std::int32_t LNodeBehavior_sceneNodeAnime::update(const RRef<RNode>&) {
    // Tracks that have stopped stay in the vector, so a fully played animation keeps answering 0
    // until its scene goes away.
    if (!m_root.lock() || m_tracks.empty())
        return 1;
    // Going from last to first means that when two active tracks drive the same property of one
    // node, the earlier entry writes last and wins.
    for (auto each = m_tracks.rbegin(); each != m_tracks.rend(); ++each) {
        NodeAnimeTrack& track = *each;
        if (!track.active)
            continue;
        const RRef<RModelNode> model = track.uvNode.lock();
        const RRef<RNode> node = track.srtNode.lock();
        // The branches below test the pointers again, so for a vanished node the rest of this pass
        // only steps the time.
        if (!model && !node)
            track.active = false;
        const float t = track.time;
        if (model && !track.uvAnime.isNull()) {
            for (int c = 0; c < NodeAnimeTrack::UV_CHANNELS; ++c)
                sampleNodeAnimeChannel(track.uvChannel[c], t, track.uvLinear, track.uv[c]);
            Matrix34 matrix =
                nodeAnimeUvMatrix(track.uv[0], track.uv[1], track.uv[2], track.uv[3], track.uv[4]);
            forEachMesh(*model, &setUvMatrix, &matrix);
        }
        if (node && !track.srtAnime.isNull()) {
            for (int c = 0; c < NodeAnimeTrack::SRT_CHANNELS; ++c)
                sampleNodeAnimeChannel(track.srtChannel[c], t, track.srtLinear, track.srt[c]);
            // Rotation values reach the node as the document gives them, without the degree
            // conversion that the UV turn gets.
            const float* v = track.srt;
            setIfDiffers(*node, Vec3{v[0], v[1], v[2]}, &RNode::position, &RNode::setPosition);
            setIfDiffers(*node, Vec3{v[3], v[4], v[5]}, &RNode::scale, &RNode::setScale);
            setIfDiffers(*node, Vec3{v[6], v[7], v[8]}, &RNode::rotation, &RNode::setRotation);
        }
        if (model && !track.colorAnime.isNull()) {
            // Names cannot be interpolated, so the blend mode changes on whole frames even in a
            // linear track, and the previous mode stays when the channel has no element for t.
            std::uint32_t i = 0;
            if (frameIndex(track.blendModeChannel, t, i)) {
                const RVariant name = track.blendModeChannel.elementAt(i);
                track.blendMode = blendModeFromName(name.stringView());
            }
            for (int c = 0; c < NodeAnimeTrack::COLOR_CHANNELS; ++c)
                sampleNodeAnimeChannel(track.colorChannel[c], t, track.colorLinear,
                                       track.color[c]);
            forEachMesh(*model, &setBlendAndColour, &track);
        }
        stepTime(track);
    }
    return 0;
}

LNodeBehavior* makeSceneNodeAnime(const RRef<RNode>& scene, const RVariant& document) {
    return LNodeBehavior_sceneNodeAnime::create(asSceneNode(scene), document);
}
