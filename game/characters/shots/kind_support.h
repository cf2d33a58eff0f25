// What the sprite, arrow, gun and laser kinds of the shot folder share: the owner fighter looked
// up again each frame, the removal and end tests, the slow set-up of the kinds whose boxes come
// from their frame data, a box of a fresh request, and the alpha of an effect's model.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/frame_records.h"

class LCharacter;
class LEffect;
class LShot;
class RSceneNode;
struct ShotSpawnRequest;

// The owner's actions while it is being hit.
inline constexpr std::uint16_t KIND_OWNER_HIT_FIRST = 273;
inline constexpr std::uint16_t KIND_OWNER_HIT_LAST = 304;

// The fighter of the handle while it lives; null else.
LCharacter* kindLiveFighter(std::uint32_t handle);
// The shot's owner as a live fighter; null else.
LCharacter* kindOwnerFighter(const LShot& shot);
bool kindFighterFacesLeft(const LCharacter& fighter);
// The owner is in one of its hit actions (KIND_OWNER_HIT_FIRST to KIND_OWNER_HIT_LAST).
bool kindFighterIsHit(const LCharacter& fighter);
// Life state finished: gone in this step (no registration after the mover).
void kindRemove(LShot& shot);
// The motion played past its last frame in the last advance.
bool kindMotionOver(const LShot& shot);
// forward when facingLeft is 0, else -forward.
float kindByFacing(std::uint8_t facingLeft, float forward);

// The slow set-up of the kinds whose boxes and attack come from their frame data:
// LShot::initSimple with no box extents, the request's facing and angle, range 3, speed 0.01
// rising by 0.01 to 0.1.
void kindInitFromFrames(LShot& shot, const ShotSpawnRequest& request);
// A request's single box: box 0 at centre with these half extents, boxCount 1.
void kindSingleBox(ShotSpawnRequest& request, const Vec3& centre, const Vec3& halfExtents);

// The alpha of every vertex of the model an effect's scene shows: the scene's first model node,
// that model's root node, and the first mesh node from it (itself or below). A missing link (no
// scene, no model node, no root, no mesh node or mesh) changes nothing.
void lowerSceneModelVertexAlpha(RSceneNode* scene, float alpha);
