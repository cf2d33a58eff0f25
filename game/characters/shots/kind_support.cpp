// The kinds' shared look-ups and set-ups.
#include "game/characters/shots/kind_support.h"

#include "engine/render/mesh.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_node.h"
#include "engine/scene/scene_node.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

// Holds small helpers for the shot kinds' spawners and movers. Fighters are looked up from their
// handles at each call, so a dead or vanished one comes back as null and callers must test for it.
// Other helpers set up slow shots and single-box requests, or find a model's mesh by walking the
// scene tree and set its vertex alpha.
constexpr float KIND_SLOW_RANGE = 3.0f;
constexpr float KIND_SLOW_SPEED = 0.01f;
constexpr float KIND_SLOW_ACCELERATION = 0.01f;
constexpr float KIND_SLOW_MAX_SPEED = 0.1f;

// The first node of that type in pre-order from node (node itself included), following the
// children and siblings directly so that a model's excluded root is reached too.
RNode* kindFirstNodeOfType(RNode* node, std::uint8_t type) {
    for (RNode* n = node; n; n = n->nextSiblingNode()) {
        if (n->nodeType() == type)
            return n;
        // Children come before the next sibling. Since the loop runs along siblings, the later
        // siblings of the starting node are searched as well.
        if (RNode* found = kindFirstNodeOfType(n->firstChildNode(), type))
            return found;
    }
    return nullptr;
}

} // namespace

LCharacter* kindLiveFighter(std::uint32_t handle) {
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
    return fighter && !fighter->isDead() ? fighter : nullptr;
}

LCharacter* kindOwnerFighter(const LShot& shot) {
    return kindLiveFighter(shot.ownerHandle);
}

bool kindFighterFacesLeft(const LCharacter& fighter) {
    return (fighter.facingFlags & LCharacter::FACING_LEFT) != 0;
}

bool kindFighterIsHit(const LCharacter& fighter) {
    // Both ends count: actions 273 and 304 are hits, 272 and 305 are not.
    return fighter.actionId >= KIND_OWNER_HIT_FIRST && fighter.actionId <= KIND_OWNER_HIT_LAST;
}

void kindRemove(LShot& shot) {
    shot.lifeState = LObject::LIFE_FINISHED;
}

bool kindMotionOver(const LShot& shot) {
    return shot.frameEvents.endPassed != 0;
}

float kindByFacing(std::uint8_t facingLeft, float forward) {
    return facingLeft != 0 ? -forward : forward;
}

void kindInitFromFrames(LShot& shot, const ShotSpawnRequest& request) {
    LShot::initSimple(&shot, 0.0f, 0.0f, 0.0f, request.facingLeft, KIND_SLOW_RANGE, KIND_SLOW_SPEED,
                      KIND_SLOW_ACCELERATION, KIND_SLOW_MAX_SPEED, request.angle);
}

void kindSingleBox(ShotSpawnRequest& request, const Vec3& centre, const Vec3& halfExtents) {
    request.boxCount = 1;
    request.boxes[0] =
        FrameBox{{centre.x, centre.y, centre.z}, {halfExtents.x, halfExtents.y, halfExtents.z}};
}

void lowerSceneModelVertexAlpha(RSceneNode* scene, float alpha) {
    if (!scene)
        return;
    // The search begins at the scene's first child, so the scene node itself is never taken.
    RNode* model = kindFirstNodeOfType(scene->firstChildNode(), RNode::TYPE_MODEL);
    if (!model)
        return;
    // Holding the root in an RRef keeps it referenced while the raw mesh node pointer found from
    // it is in use.
    const RRef<RNode> root = static_cast<RModelNode*>(model)->rootNode();
    auto* meshNode = static_cast<RMeshNode*>(kindFirstNodeOfType(root.get(), RNode::TYPE_MESH));
    if (meshNode && meshNode->mesh())
        meshNode->mesh()->setVertexAlpha(alpha);
}
