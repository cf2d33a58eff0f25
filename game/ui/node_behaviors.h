// Node behaviours: small per-node tasks in one global list that the behaviour passes run once per
// logic step and once per drawn frame; and the behaviour that takes a node off its parent after
// a number of steps (effect clones that end by themselves).
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/scene/node.h"

// Owned by the global list once linked; the list deletes it when update answers false, when its
// node's behaviours are removed, or at shutdown. Main thread only.
class LNodeBehavior {
public:
    explicit LNodeBehavior(const RRef<RNode>& node) : m_node(node) {}
    virtual ~LNodeBehavior() = default;
    LNodeBehavior(const LNodeBehavior&) = delete;
    LNodeBehavior& operator=(const LNodeBehavior&) = delete;

    // Once per logic step; false when the behaviour has finished.
    virtual bool update() = 0;
    // Once per drawn frame with the frame's time step.
    virtual void advance(float /*timeStep*/) {}

    RNode* node() const { return m_node.get(); }

private:
    friend void linkNodeBehavior(LNodeBehavior* behavior);
    friend class NodeBehaviorList;
    RRef<RNode> m_node; // kept alive while the behaviour runs
    LNodeBehavior* m_next = nullptr;
};

// Inserts the behaviour at the head of the global list, which takes it over; null is ignored.
void linkNodeBehavior(LNodeBehavior* behavior);
// The number of linked behaviours.
int linkedNodeBehaviorCount();

// Removes its node from the node's parent once the given number of logic steps has run, then
// finishes. A count below 1 removes it on the first step.
class LNodeBehavior_autoRemoveFromParent : public LNodeBehavior {
public:
    LNodeBehavior_autoRemoveFromParent(const RRef<RNode>& node, std::int32_t frames)
        : LNodeBehavior(node), m_framesLeft(frames) {}
    bool update() override;

private:
    std::int32_t m_framesLeft;
};
