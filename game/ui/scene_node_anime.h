// The scene-node animation of a stage background: a "SceneAnimeDef" document names nodes of a
// scene and gives each a UV track (scroll, scale and turn of the texture coordinates of every
// mesh of a model), a transform track (position, scale, rotation of any node) and a colour track
// (blend preset and colour of every mesh of a model), one number per frame per channel, played
// at a speed of frames per logic step, looping or stopping at the end.
//
// The document is outside input: a channel is sampled only at a time t with 0 <= t < its
// element count (checked in floating point before an index is made), so a frame count or speed
// that is NaN, infinite or huge, or a negative time, only leaves the current values in place.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/variant.h"
#include "engine/core/weak_ref.h"
#include "engine/render/matrix34.h"
#include "engine/scene/model_node.h"
#include "engine/scene/scene_node.h"
#include "game/ui/node_behaviors.h"

// One entry of the document's animeDefList.
struct NodeAnimeTrack {
    // Channels of each table, in the order the current values below list them.
    static constexpr int UV_CHANNELS = 5;    // u, v, sx, sy, rotate (degrees)
    static constexpr int SRT_CHANNELS = 9;   // x, y, z, sx, sy, sz, rx, ry, rz
    static constexpr int COLOR_CHANNELS = 4; // r, g, b, a (blendMode apart)

    RWeakRef<RNode> srtNode;
    RWeakRef<RModelNode> uvNode;
    // The track tables, null when absent; the channel arrays read from them once.
    RVariant uvAnime;
    RVariant srtAnime;
    RVariant colorAnime;
    RVariant uvChannel[UV_CHANNELS];
    RVariant srtChannel[SRT_CHANNELS];
    RVariant colorChannel[COLOR_CHANNELS];
    RVariant blendModeChannel;

    float frameCount = 0.0f;
    bool loop = false;
    float speed = 0.0f;
    bool uvLinear = false;
    bool srtLinear = false;
    bool colorLinear = false;
    bool active = false;
    float time = 0.0f;

    // The current values.
    float uv[UV_CHANNELS] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    float srt[SRT_CHANNELS] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t blendMode = 0;
    float color[COLOR_CHANNELS] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The UV transform M = T(u, v, 0) S(su, sv, 1) R(degrees about z): translation column (u, v, 0),
// first column times su, second times sv, then both turned by degrees x 0.017453292 radians.
Matrix34 nodeAnimeUvMatrix(float u, float v, float su, float sv, float degrees);

// The value of a channel array at time t: element i = trunc(t), with linear interpolation toward
// element i + 1 when asked and there is one; value unchanged when t is not within
// 0 <= t < the array's size (or the channel is not an array).
void sampleNodeAnimeChannel(const RVariant& channel, float t, bool linear, float& value);

class LNodeBehavior_sceneNodeAnime : public LNodeBehavior {
public:
    // The behaviour for the scene and the definition document (its tracks as described in the
    // header); null for a null scene or when it cannot be allocated. Mesh nodes of a model with
    // a UV track whose material has shader slot 2 or 3 take the graphics system's preset
    // material 3.
    static LNodeBehavior_sceneNodeAnime* create(const RRef<RSceneNode>& scene,
                                                const RVariant& definition);

    // Plays every active track from the last to the first with the values of its time, then
    // steps the time; 1 when the scene is gone or there are no tracks.
    std::int32_t update(const RRef<RNode>& target) override;

    const std::vector<NodeAnimeTrack>& tracks() const { return m_tracks; }

private:
    LNodeBehavior_sceneNodeAnime(const RRef<RSceneNode>& scene, const RVariant& definition);
    void addTrack(const RSceneNode& scene, const RVariant& entry);

    RWeakRef<RSceneNode> m_root;
    RVariant m_definition;
    std::vector<NodeAnimeTrack> m_tracks;
};

// The stage background's maker (setSceneNodeAnimeMaker): create for a scene node, null for a
// node of another kind.
LNodeBehavior* makeSceneNodeAnime(const RRef<RNode>& scene, const RVariant& document);
