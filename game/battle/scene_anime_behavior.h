// How the stage background makes the node behaviour that plays a stage's "SceneAnimeDef"
// document (UV, SRT and colour tracks on named nodes). The behaviour itself belongs to the
// screen-layer code, which installs its maker here; until one is installed no stage animates.
#pragma once

#include "engine/core/object.h"
#include "engine/core/variant.h"

class LNodeBehavior;
class RNode;

// A new behaviour for scene playing document, or null when none can be made. The caller links
// it into the global behaviour list, which owns it from then on.
using SceneNodeAnimeMaker = LNodeBehavior* (*)(const RRef<RNode>& scene, const RVariant& document);

// Installs maker (null: none); answers the one it replaces. Main thread only.
SceneNodeAnimeMaker setSceneNodeAnimeMaker(SceneNodeAnimeMaker maker);
SceneNodeAnimeMaker sceneNodeAnimeMaker();
