/*
 * Holds one global maker pointer, null until the setter swaps a new one in and returns the old.
 */
#include "game/battle/scene_anime_behavior.h"

#include <utility>

namespace {

SceneNodeAnimeMaker theSceneNodeAnimeMaker = nullptr;

} // namespace

SceneNodeAnimeMaker setSceneNodeAnimeMaker(SceneNodeAnimeMaker maker) {
    return std::exchange(theSceneNodeAnimeMaker, maker);
}

SceneNodeAnimeMaker sceneNodeAnimeMaker() {
    return theSceneNodeAnimeMaker;
}
