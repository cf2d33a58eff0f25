// Node behaviours: small per-node tasks in one global list, newest first, that the behaviour
// passes run once per logic step and once per drawn frame; the behaviour that takes a node off
// its parent after a number of steps (effect clones that end by themselves) and the one that
// shows the playing movie on a mesh node. A behaviour holds its node weakly: a node that goes
// away ends its behaviours at the next pass.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/weak_ref.h"
#include "engine/scene/node.h"
#include "game/ui/behavior_list.h"

// Owned by the global list once linked; the list deletes it when update answers 1, when its
// node is gone, when its node's behaviours are removed, or at shutdown. Main thread only.
class LNodeBehavior {
public:
    explicit LNodeBehavior(const RRef<RNode>& node) : m_target(node) {}
    // Unlinks the behaviour from the list when it is linked.
    virtual ~LNodeBehavior();
    LNodeBehavior(const LNodeBehavior&) = delete;
    LNodeBehavior& operator=(const LNodeBehavior&) = delete;

    // Once per logic step on the live node while it and every ancestor are update-enabled;
    // 1 finishes the behaviour.
    virtual std::int32_t update(const RRef<RNode>& target) = 0;
    // Once per drawn frame under the same conditions.
    virtual void advance(const RRef<RNode>& /*target*/) {}

    RRef<RNode> target() const { return m_target.lock(); }
    bool targets(const RNode* node) const { return node && m_target.lock().get() == node; }

    BehaviorLinks<LNodeBehavior> links;

private:
    RWeakRef<RNode> m_target;
};

// Inserts the behaviour at the head of the global list, which takes it over; null is ignored.
void linkNodeBehavior(LNodeBehavior* behavior);
// The number of linked behaviours.
int linkedNodeBehaviorCount();
// The node and every ancestor share a bit with the active update mask.
bool isNodeUpdateEnabled(const RNode& node);

// Removes its node from the node's parent once the given number of logic steps has run: with
// n steps on update n + 1 (0 or fewer: on the first). Destroyed earlier while steps are left
// (its node's behaviours removed, shutdown), it removes the node at once.
class LNodeBehavior_autoRemoveFromParent : public LNodeBehavior {
public:
    LNodeBehavior_autoRemoveFromParent(const RRef<RNode>& node, std::int32_t steps)
        : LNodeBehavior(node), m_remaining(steps) {}
    ~LNodeBehavior_autoRemoveFromParent() override;
    std::int32_t update(const RRef<RNode>& target) override;

private:
    std::int32_t m_remaining;
};

// Gives the playing movie's picture to its mesh node each step; finishes once no movie plays.
class LNodeBehavior_movieTexture : public LNodeBehavior {
public:
    explicit LNodeBehavior_movieTexture(const RRef<RNode>& meshNode) : LNodeBehavior(meshNode) {}
    std::int32_t update(const RRef<RNode>& target) override;
};
