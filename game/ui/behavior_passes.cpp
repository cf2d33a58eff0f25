#include "game/ui/behavior_passes.h"

#include "engine/core/call_log.h"

void updateNodeBehaviors() {
    recordCall("updateNodeBehaviors");
}

void updateLayerBehaviors() {
    recordCall("updateLayerBehaviors");
}

void updateAllLayers() {
    recordCall("updateAllLayers");
}

void advanceNodeBehaviors(float) {
    recordCall("advanceNodeBehaviors");
}

void advanceLayerBehaviors(float) {
    recordCall("advanceLayerBehaviors");
}

void advanceAllLayers(float) {
    recordCall("advanceAllLayers");
}

void removeNodeBehaviorsOf(RNode*) {
    recordCall("removeNodeBehaviorsOf");
}

void deleteAllLayerBehaviors() {
    recordCall("deleteAllLayerBehaviors");
}

void deleteAllNodeBehaviors() {
    recordCall("deleteAllNodeBehaviors");
}
