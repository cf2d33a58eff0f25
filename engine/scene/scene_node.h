// The scene node: the root of one loaded scene (a stage background, an effect), with the list
// of the scene's own nodes, the index of their names, optional node-key animation with its
// playback clock, an optional skeleton binding, and the whole-scene operations that game code
// uses (restart, stop, pause, the finished test, the emitter setters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/vec3.h"
#include "engine/core/weak_ref.h"
#include "engine/render/aabb.h"
#include "engine/render/matrix44.h"
#include "engine/scene/node.h"
#include "engine/scene/skeleton_binding.h"

// Key frames shared by the animations that use them: key sets of position, rotation and scale
// keys, one key a frame, and the frame rate in frames per second.
class RNodeKeyData : public RObject {
public:
    struct Key {
        Vec3 position{};
        Vec3 rotation{};
        Vec3 scale{1.0f, 1.0f, 1.0f};
    };
    struct KeySet {
        std::vector<Key> keys;
    };
    std::vector<KeySet> keySets;
    float frameRate = 60.0f;
};

// Which node each key set drives. The key data is held weakly: its owner keeps it.
class RNodeKeyAnimation : public RObject {
public:
    struct Binding {
        RWeakRef<RNode> node;
        std::uint32_t keySet = 0;
    };
    RWeakRef<RNodeKeyData> data;
    std::vector<Binding> bindings;
    std::uint32_t frameCount = 0;

    // Poses every live bound node with its key set's key at frame (the last key beyond the
    // end, the first before the start). Key sets without keys, or outside the data, are
    // skipped.
    void applyFrame(std::int64_t frame) const;
};

// The skin of a scene: a bone node and an inverse bind matrix per bone; each update poses the
// bone matrices (relative to the binding's root) that skinned mesh nodes read.
class RSceneSkeletonBinding : public RSkeletonBinding {
public:
    // Bone i: node, inverse bind matrix (rows 0-2 used). Bone matrices start as identities.
    void setBones(std::vector<RWeakRef<RNode>> boneNodes, std::vector<Matrix44> inverseBind);
    void setRoot(const RRef<RNode>& root) { m_root = RWeakRef<RNode>(root); }

    // Bone matrix i = inverse root world x bone world x inverse bind i (a bone whose node is
    // gone keeps its matrix); then the root is marked transform-dirty.
    void update();

    std::uint32_t boneCount() const override {
        return static_cast<std::uint32_t>(m_boneMatrices.size());
    }
    const Matrix44* boneMatrices() const override {
        return m_boneMatrices.empty() ? nullptr : m_boneMatrices.data();
    }

private:
    std::vector<RWeakRef<RNode>> m_boneNodes;
    std::vector<Matrix44> m_inverseBind;
    std::vector<Matrix44> m_boneMatrices;
    RWeakRef<RNode> m_root;
};

class RSceneNode : public RNode {
public:
    static constexpr std::uint8_t NODE_TYPE = TYPE_SCENE;
    static constexpr float DEFAULT_END_TIME = 7200.0f;

    // One entry of the node list with its name, in pre-order of the scene description.
    struct NamedNode {
        RRef<RNode> node;
        std::u16string name;
    };
    // An index entry: the name inside the names block, its CRC and its place in the node list.
    struct IndexEntry {
        const char16_t* name;
        std::uint16_t crc;
        std::uint16_t nodeIndex;
    };

    RSceneNode();
    ~RSceneNode() override;
    RSceneNode& operator=(const RSceneNode&) = delete;

    // From the "RSceneNode" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // The node list (weakly) and the names block and name index over the given nodes, in the
    // order given (the scene build passes its descriptions in pre-order). At most 65,535
    // entries are indexed. False when a block cannot be had: the index is then empty and every
    // look-up fails; the node list is kept.
    bool buildNodeIndex(std::span<const NamedNode> nodes);
    // The listed node of that name; null for a name not in the index or a node that is gone.
    RRef<RNode> findNode(std::u16string_view name) const;
    // CRC-16/CCITT of the name's UTF-16LE bytes.
    static std::uint16_t nameCrc(std::u16string_view name);

    // Playback from 0 at speed 1, and every emitter unpaused, cleared and restarted; answers
    // the number of list entries.
    std::uint32_t restart();
    // Speed 0 and every emitter stops emitting (its live particles finish their lives).
    void stop();
    void setPaused(bool paused);
    // True for an empty list; false while a listed node lives and the playback runs, or while
    // an emitter emits and has particles or time left; true otherwise.
    bool isFinished() const;
    // Without an animation everything is at its end (speed 0, time 0, all three marks); with
    // one: the speed, the time within start..end, looping, the marks cleared.
    void setTime(float time, float speed);
    // Node flag bit 7 on every mesh, model and emitter of the scene (the argument is ignored:
    // the bit is always set).
    void setFlagBit7(bool on);
    void setNodesToDrawLayer5();
    // setColor on every listed emitter; answers the list length.
    std::uint32_t setEffectNodesColor(float r, float g, float b, float a);
    void setEffectNodesUserWord();

    void setAnimation(RRef<RNodeKeyAnimation> animation) { m_animation = std::move(animation); }
    const RRef<RNodeKeyAnimation>& animation() const { return m_animation; }
    void setSkeletonBinding(RRef<RSceneSkeletonBinding> binding) {
        m_skeleton = std::move(binding);
    }
    const RRef<RSceneSkeletonBinding>& skeletonBinding() const { return m_skeleton; }

    std::span<const RWeakRef<RNode>> nodeList() const { return m_nodes; }
    std::uint32_t nameIndexCount() const { return m_indexCount; }
    const RRef<RMemBlock>& namesBlock() const { return m_names; }

    // The time actually shown for t: t within start..end, rounded to the frame step, and the
    // animation posed at its frame. Without an animation, t.
    float applyTime(float t);

    // Virtual operations.
    RRef<RNode> clone() const override;
    void prepareCloneRemap(RRef<RMemBlock>& outBlock, RNodeRemapTable& table) override;
    void finishClone(const RNodeRemapTable& table, RNode& clone) override;
    // The playback step when animated, then the skeleton binding.
    void update() override;

    // Playback (logic steps); the owner sets start, end and frame step.
    float time = 0.0f;
    float speed = 0.0f;
    bool loop = false;
    bool paused = false;
    bool reachedEnd = false; // only in the step that reached the end
    bool passedStart = false;
    bool finished = false;
    bool animated = true;
    float frameStep = 0.0f; // frames; above 0 rounds shown positions to multiples of it
    float startTime = 0.0f;
    float endTime = DEFAULT_END_TIME;
    Aabb sceneBounds;

protected:
    RSceneNode(const RSceneNode& other);

private:
    void playbackStep();
    void resetPlayback();
    bool playbackDone() const;
    bool copyIndexFrom(const RSceneNode& other);
    template <class Apply> void forEachListedEmitter(const Apply& apply) const;

    RRef<RMemBlock> m_indexBlock;
    IndexEntry* m_index = nullptr;
    std::uint32_t m_indexCount = 0;
    RRef<RMemBlock> m_names;
    std::vector<RWeakRef<RNode>> m_nodes;
    RRef<RNodeKeyAnimation> m_animation;
    RRef<RSceneSkeletonBinding> m_skeleton;
};

// The node as a scene node when it is one (node type 8); null otherwise and for null.
inline RRef<RSceneNode> asSceneNode(const RRef<RNode>& node) {
    return nodeCast<RSceneNode>(node);
}
