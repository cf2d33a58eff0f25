#include "game/ui/behavior_passes.h"

#include "engine/core/call_log.h"
#include "game/ui/node_behaviors.h"

// The global node-behaviour list: newest first, each behaviour owned by the list.
class NodeBehaviorList {
public:
    static LNodeBehavior*& head() {
        static LNodeBehavior* first = nullptr;
        return first;
    }
    static LNodeBehavior*& next(LNodeBehavior& behavior) { return behavior.m_next; }

    // Deletes every behaviour for which drop answers true; the rest keep their order. A
    // behaviour deleted here may release the last reference of its node.
    template <class Drop> static void sweep(const Drop& drop) {
        LNodeBehavior** link = &head();
        while (LNodeBehavior* each = *link) {
            if (drop(*each)) {
                *link = each->m_next;
                delete each;
            } else {
                link = &each->m_next;
            }
        }
    }
};

void linkNodeBehavior(LNodeBehavior* behavior) {
    if (!behavior)
        return;
    behavior->m_next = NodeBehaviorList::head();
    NodeBehaviorList::head() = behavior;
}

int linkedNodeBehaviorCount() {
    int count = 0;
    for (LNodeBehavior* each = NodeBehaviorList::head(); each; each = NodeBehaviorList::next(*each))
        ++count;
    return count;
}

void updateNodeBehaviors() {
    recordCall("updateNodeBehaviors");
    NodeBehaviorList::sweep([](LNodeBehavior& behavior) { return !behavior.update(); });
}

void advanceNodeBehaviors(float timeStep) {
    recordCall("advanceNodeBehaviors");
    for (LNodeBehavior* each = NodeBehaviorList::head(); each; each = NodeBehaviorList::next(*each))
        each->advance(timeStep);
}

void removeNodeBehaviorsOf(RNode* node) {
    recordCall("removeNodeBehaviorsOf");
    if (!node)
        return;
    NodeBehaviorList::sweep([node](LNodeBehavior& behavior) { return behavior.node() == node; });
}

void deleteAllNodeBehaviors() {
    recordCall("deleteAllNodeBehaviors");
    NodeBehaviorList::sweep([](LNodeBehavior&) { return true; });
}
