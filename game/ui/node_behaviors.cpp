/*
 * Runs per-node tasks from one list that linking, counting, both passes and removal share. Each
 * pass locks the target first and holds that reference during the call, so the node stays alive
 * while its behaviour works on it. A behaviour leaves the list by being deleted, since the base
 * destructor unlinks it; forEach must therefore tolerate losing the element it is visiting.
 */
#include "game/ui/node_behaviors.h"

#include "engine/core/call_log.h"
#include "engine/media/movie_player.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/update_mask.h"
#include "game/ui/behavior_passes.h"

namespace {

BehaviorList<LNodeBehavior>& theNodeBehaviors() {
    static BehaviorList<LNodeBehavior> list;
    return list;
}

void detachFromParent(const RRef<RNode>& node) {
    if (const RRef<RNode> parent = node->parent())
        parent->removeChild(node);
}

} // namespace

LNodeBehavior::~LNodeBehavior() {
    theNodeBehaviors().unlink(this);
}

void linkNodeBehavior(LNodeBehavior* behavior) {
    theNodeBehaviors().link(behavior);
}

int linkedNodeBehaviorCount() {
    return theNodeBehaviors().count();
}

bool isNodeUpdateEnabled(const RNode& node) {
    for (const RNode* each = &node; each; each = each->parentNode())
        if (!passesUpdateGroupTest(each->updateGroupMask()))
            return false;
    return true;
}

void updateNodeBehaviors() {
    recordCall("updateNodeBehaviors");
    theNodeBehaviors().forEach([](LNodeBehavior& behavior) {
        const RRef<RNode> target = behavior.target();
        // A dead target ends the behaviour without an update. A disabled node's behaviour stays
        // linked but is not called, so a step countdown pauses meanwhile.
        if (!target)
            delete &behavior;
        else if (isNodeUpdateEnabled(*target) && behavior.update(target) == 1)
            delete &behavior;
    });
}

void advanceNodeBehaviors(float) {
    recordCall("advanceNodeBehaviors");
    theNodeBehaviors().forEach([](LNodeBehavior& behavior) {
        const RRef<RNode> target = behavior.target();
        if (target && isNodeUpdateEnabled(*target))
            behavior.advance(target);
    });
}

void removeNodeBehaviorsOf(RNode* node) {
    recordCall("removeNodeBehaviorsOf");
    if (!node)
        return;
    theNodeBehaviors().forEach([node](LNodeBehavior& behavior) {
        if (behavior.targets(node))
            delete &behavior;
    });
}

void deleteAllNodeBehaviors() {
    recordCall("deleteAllNodeBehaviors");
    theNodeBehaviors().deleteAll();
}

LNodeBehavior_autoRemoveFromParent::~LNodeBehavior_autoRemoveFromParent() {
    // When update has detached the node itself the count is already below zero, so the removal is
    // not repeated here.
    if (m_remaining <= 0)
        return;
    if (const RRef<RNode> node = target())
        detachFromParent(node);
}

std::int32_t LNodeBehavior_autoRemoveFromParent::update(const RRef<RNode>& target) {
    // With 2 steps the count goes 1, 0, -1: two updates answer 0 and the third detaches the node.
    if (--m_remaining >= 0)
        return 0;
    detachFromParent(target);
    return 1;
}

std::int32_t LNodeBehavior_movieTexture::update(const RRef<RNode>& target) {
    const RMoviePlayer* player = moviePlayer();
    if (!player || !player->playing)
        return 1;
    // On a node that is not a mesh this has no effect, yet the behaviour stays until the movie
    // stops.
    if (RRef<RTexture> texture = getMovieTexture())
        if (const RRef<RMeshNode> mesh = asMeshNode(target))
            mesh->setTexture(std::move(texture));
    return 0;
}
