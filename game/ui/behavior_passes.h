// The passes over the global lists of node and layer behaviours: the logic passes run once per
// step, the advance passes once per drawn frame with the frame's time step. The layer passes run
// the layer behaviours and the node passes the node behaviours (game/ui/node_behaviors.h);
// updateAllLayers and advanceAllLayers run the layer list itself (game/ui/layer.h), the update
// starting with the pointer pass. Every pass records its call.
#pragma once

class RNode;

void updateNodeBehaviors();
void updateLayerBehaviors();
void updateAllLayers();

// timeStep: the frame's time step as the frame loop passes it.
void advanceNodeBehaviors(float timeStep);
void advanceLayerBehaviors(float timeStep);
void advanceAllLayers(float timeStep);

// Deletes every node behaviour attached to the node (a camera set to a preset drops what
// animated it).
void removeNodeBehaviorsOf(RNode* node);

// Shutdown: delete every behaviour still linked in its global list.
void deleteAllLayerBehaviors();
void deleteAllNodeBehaviors();
