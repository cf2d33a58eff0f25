#include "game/ui/behavior_passes.h"

#include "engine/core/call_log.h"

void updateNodeBehaviors() {
    recordCall("updateNodeBehaviors");
}

void updateAllLayers() {
    recordCall("updateAllLayers");
}

void advanceNodeBehaviors(float) {
    recordCall("advanceNodeBehaviors");
}

void advanceAllLayers(float) {
    recordCall("advanceAllLayers");
}

void removeNodeBehaviorsOf(RNode*) {
    recordCall("removeNodeBehaviorsOf");
}

void deleteAllNodeBehaviors() {
    recordCall("deleteAllNodeBehaviors");
}
