// The follower's action hook: the copy step (which master states it takes over, written straight
// into its action id), the per-action work, and the follow step that closes part of the gap to
// its place beside the master each step.
#include "game/characters/kalvo/kalvo.h"

#include <cmath>

#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::uint16_t KALVO_ACTION_STAND = 1;
constexpr std::uint16_t KALVO_ACTION_CROUCH = 6;
constexpr std::uint16_t KALVO_ACTION_HELD = 8;
constexpr std::uint16_t KALVO_ACTION_THROW = 254;
constexpr std::uint16_t KALVO_ACTION_DOWN = 304;
constexpr std::uint16_t KALVO_ACTION_POSE = 315;

constexpr std::uint16_t KALVO_MOTION_STAND = 110;
constexpr std::uint16_t KALVO_MOTION_WALK_TOWARD = 320;
constexpr std::uint16_t KALVO_MOTION_WALK_AWAY = 420;
constexpr std::uint16_t KALVO_MOTION_THROW = 1520;
constexpr std::uint16_t KALVO_MOTION_GUARD_END = 4040;
constexpr std::uint16_t KALVO_MOTION_GUARD = 4020;
constexpr std::uint16_t KALVO_MOTION_CROUCH_GUARD = 4120;
constexpr std::uint16_t KALVO_MOTION_CROUCH = 220;
constexpr std::uint16_t KALVO_DOWN_MOTIONS[4] = {5810, 5820, 5830, 5840};

constexpr std::int32_t KALVO_EFFECT_THROW = 156;
constexpr float KALVO_THROW_EFFECT_HEIGHT = 1.6f;
constexpr float KALVO_NEAR = 1.0f;
constexpr float KALVO_DIVISOR = 60.0f;
constexpr float KALVO_GUARD_DIVISOR = 4.0f;
constexpr float KALVO_SNAP = 0.001f;
// The sinking of action 304: by sub-state 10, then 20.
constexpr float KALVO_SINK_FIRST = 0.06f;
constexpr float KALVO_SINK_SECOND = 0.01f;
constexpr float KALVO_FALL_LIMIT = -0.5f;
constexpr float KALVO_FALL_DRAG = 0.984375f;

bool kalvoIn(std::uint16_t id, std::uint16_t first, std::uint16_t last) {
    return id >= first && id <= last;
}

bool kalvoFacesLeft(const LCharacter& fighter) {
    return (fighter.facingFlags & LCharacter::FACING_LEFT) != 0;
}

void kalvoCopyFacing(LCharacter& follower, const LCharacter& master) {
    follower.facingFlags =
        static_cast<std::uint8_t>((follower.facingFlags & ~LCharacter::FACING_LEFT) |
                                  (master.facingFlags & LCharacter::FACING_LEFT));
}

// The master actions that pull a guarding follower out of its guard (a hit, a throw, a down):
// those of the guard list, and for 269 the same without 256 and 259.
bool kalvoPullsOutOfGuard(std::uint16_t b, bool fromAction269) {
    if (!fromAction269 && (b == 256 || b == 259))
        return true;
    return b == 254 || b == 269 || kalvoIn(b, 273, 281) || b == 283 || b == 284 || b == 286 ||
           b == 287 || b == 289 || b == 294 || b == 304;
}

bool kalvoCopyRuns(std::uint16_t a, std::uint16_t b) {
    if (a == 257 || a == 258 || a == 260 || a == 261)
        return kalvoPullsOutOfGuard(b, false);
    if (a == 269)
        return kalvoPullsOutOfGuard(b, true);
    return true;
}

void kalvoCopyStep(LCharacter& follower, const LCharacter& master) {
    const std::uint16_t a = follower.actionId;
    const std::uint16_t b = master.actionId;
    if (!kalvoCopyRuns(a, b) || a == b)
        return;
    if (b == 5 || b == 6) {
        follower.actionId = KALVO_ACTION_CROUCH;
    } else if (b == KALVO_ACTION_THROW) {
        follower.actionId = KALVO_ACTION_THROW;
        follower.actionStep = 0;
    } else if (b == KALVO_ACTION_DOWN) {
        follower.actionId = KALVO_ACTION_DOWN;
        follower.actionStep = 0;
        follower.motionId = KALVO_DOWN_MOTIONS[0];
    } else if (b == KALVO_ACTION_POSE) {
        follower.actionId = KALVO_ACTION_POSE;
        follower.motionId = kalvoMapMotion(master.motionId);
    } else {
        follower.actionId = KALVO_ACTION_STAND;
    }
}

// The follower moves on the step's first action update only. A move or a guard started after
// the input phase runs the hook again in the same step: with no input of its own the follower
// is stood up out of a copied crouch by its default movement hook on every step its master
// crouches. That run copies the master and picks the motion again, but a second move would
// close the gap at twice the pace.
bool kalvoMovedThisStep(const LCharacter& follower) {
    return follower.actionUpdatesThisStep != 0;
}

void kalvoThrowStep(LCharacter& follower, const LCharacter& master) {
    follower.applyFacing();
    if (follower.actionStep == 0) {
        if (master.throwTarget == 0)
            return;
        follower.motionId = KALVO_MOTION_THROW;
        kalvoCopyFacing(follower, master);
        follower.position = master.position;
        const Vec3 at{follower.position.x, follower.position.y + KALVO_THROW_EFFECT_HEIGHT,
                      follower.position.z};
        spawnEffectAt(KALVO_EFFECT_THROW, 0, 0, at, kalvoFacesLeft(follower) ? 1 : 0, 0, 0.0f);
        follower.actionStep = 1;
    } else if (follower.actionStep == 1 && master.actionId != follower.actionId) {
        follower.actionId = KALVO_ACTION_STAND;
        follower.motionId = KALVO_MOTION_STAND;
    }
}

// One sinking sub-state of 304: a steady fall at the rate until grounded, then the next motion
// once the current one has ended.
void kalvoSink(LCharacter& follower, float rate, std::uint8_t nextStep, std::uint16_t nextMotion) {
    LCharacter::applyStageCollision(&follower);
    if (!isGrounded(follower)) {
        follower.velocity.y -= rate;
        if (follower.velocity.y < KALVO_FALL_LIMIT) {
            follower.velocity.x *= KALVO_FALL_DRAG;
            follower.velocity.y = KALVO_FALL_LIMIT;
            follower.velocity.z = 0.0f;
        }
        moveByVelocity3(follower);
        LCharacter::applyStageCollision(&follower);
    }
    if (isGrounded(follower) && motionEnded(follower)) {
        follower.actionStep = nextStep;
        follower.motionId = nextMotion;
    }
}

// The sinking is the follower's movement in this action, so it too runs once a step.
void kalvoDownStep(LCharacter& follower) {
    if (kalvoMovedThisStep(follower)) {
        follower.velocity = Vec3{};
        return;
    }
    switch (follower.actionStep) {
    case 0:
        if (motionEnded(follower)) {
            follower.actionStep = 10;
            follower.motionId = KALVO_DOWN_MOTIONS[1];
        }
        break;
    case 10:
        kalvoSink(follower, KALVO_SINK_FIRST, 20, KALVO_DOWN_MOTIONS[2]);
        break;
    case 20:
        kalvoSink(follower, KALVO_SINK_SECOND, 30, KALVO_DOWN_MOTIONS[3]);
        break;
    default:
        break;
    }
    follower.velocity = Vec3{};
}

// A guard action of the follower: it turns as the master does and follows four times faster;
// once its motion has ended it goes on into the next action and motion.
float kalvoGuardStep(LCharacter& follower, const LCharacter& master, std::uint16_t nextAction,
                     std::uint16_t nextMotion) {
    kalvoCopyFacing(follower, master);
    if (motionEnded(follower)) {
        follower.actionId = nextAction;
        follower.motionId = nextMotion;
    }
    return KALVO_GUARD_DIVISOR;
}

void kalvoWalkStep(LCharacter& follower, float dx) {
    follower.applyFacing();
    if (std::fabs(dx) < KALVO_NEAR) {
        follower.motionId = KALVO_MOTION_STAND;
        return;
    }
    const bool masterAhead = kalvoFacesLeft(follower) ? dx <= 0.0f : dx > 0.0f;
    follower.motionId = masterAhead ? KALVO_MOTION_WALK_TOWARD : KALVO_MOTION_WALK_AWAY;
}

float kalvoSnapped(float value) {
    return std::fabs(value) < KALVO_SNAP ? 0.0f : value;
}

void kalvoFollowStep(LCharacter& follower, const LCharacter& master, std::uint16_t action,
                     float divisor) {
    Vec3 offset = kalvoFollowOffset(action);
    if (kalvoFacesLeft(master))
        offset.x = -offset.x;
    const Vec3 target{master.position.x + offset.x, master.position.y + offset.y,
                      master.position.z + offset.z};
    follower.velocity = Vec3{kalvoSnapped(target.x - follower.position.x) / divisor,
                             kalvoSnapped(target.y - follower.position.y) / divisor,
                             target.z - follower.position.z};
    follower.position.x += follower.velocity.x;
    follower.position.y += follower.velocity.y;
    follower.position.z += follower.velocity.z;
}

} // namespace

void kalvoSetActionHook(LCharacter& follower) {
    follower.hooks.onActionUpdate = &kalvoActionUpdate;
}

Vec3 kalvoFollowOffset(std::uint16_t actionId) {
    if (actionId == 5 || actionId == 6 || kalvoIn(actionId, 44, 55) || actionId == 275 ||
        actionId == 276)
        return Vec3{-0.5f, -0.5f, 0.0f};
    if (kalvoIn(actionId, 259, 261))
        return Vec3{0.2f, -0.5f, 0.0f};
    if (kalvoIn(actionId, 256, 258) || actionId == 269)
        return Vec3{0.2f, 0.0f, 0.0f};
    return Vec3{-0.5f, 0.0f, 0.0f};
}

std::uint16_t kalvoMapMotion(std::uint16_t motionId) {
    if (motionId == 210 || motionId == 220 || motionId == 230)
        return KALVO_MOTION_STAND;
    return motionId;
}

void kalvoActionUpdate(LCharacter* follower) {
    if (!follower)
        return;
    const LCharacter* master = LObject::asCharacter(objectFromHandle(follower->ownerHandle));
    if (!master)
        return;
    LCharacter& f = *follower;
    const float dx = master->position.x - f.position.x;
    kalvoCopyStep(f, *master);
    // The offset and the work are those of the action after the copy step (the work may move
    // a guard on into its next action; the offset stays that of c for this step).
    const std::uint16_t c = f.actionId;
    float divisor = KALVO_DIVISOR;
    if (c == KALVO_ACTION_HELD)
        return;
    if (c == KALVO_ACTION_THROW) {
        kalvoThrowStep(f, *master);
    } else if (c == 256 || c == 259) {
        kalvoCopyFacing(f, *master);
        divisor = KALVO_GUARD_DIVISOR;
    } else if (c == 257) {
        divisor = kalvoGuardStep(f, *master, 258, KALVO_MOTION_GUARD_END);
    } else if (c == 258) {
        divisor = kalvoGuardStep(f, *master, KALVO_ACTION_STAND, KALVO_MOTION_STAND);
    } else if (c == 260) {
        divisor = kalvoGuardStep(f, *master, 260, KALVO_MOTION_CROUCH_GUARD);
    } else if (c == 261) {
        divisor =
            kalvoGuardStep(f, *master, KALVO_ACTION_CROUCH, kalvoMapMotion(KALVO_MOTION_CROUCH));
    } else if (c == 269) {
        divisor = kalvoGuardStep(f, *master, 257, KALVO_MOTION_GUARD);
    } else if (kalvoIn(c, 273, 282) || c == 286 || c == 287 || c == 289 || c == KALVO_ACTION_POSE) {
        // Reeling or posing with the master: nothing more than the follow.
    } else if (c == KALVO_ACTION_DOWN) {
        kalvoDownStep(f);
        return;
    } else if (c == 283 || c == 284 || c == 294) {
        f.velocity = Vec3{};
        return;
    } else {
        kalvoWalkStep(f, dx);
    }
    if (!kalvoMovedThisStep(f))
        kalvoFollowStep(f, *master, c, divisor);
}
