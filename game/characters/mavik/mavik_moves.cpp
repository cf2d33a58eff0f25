// Mavik's start functions and move routines, frame by frame, and his set shots: the placement on
// the ground and in the air, the strikes that go on into a throw of a further set shot when they
// connect, the forward hop, the down-down special that blows them up, the launch of a set shot
// his attack touched, and the two supers (the hold that ends in the follow-up placing three set
// shots around the opponent, and the bomb).
#include "game/characters/mavik/mavik_moves.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_factory.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/mavik/mavik.h"
#include "game/characters/mavik/mavik_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

std::uint8_t mavikFacing(const LCharacter& fighter) {
    return facesLeft(fighter) ? 1 : 0;
}

bool mavikEx(const LCharacter& fighter) {
    return fighter.strengthVariant == UNIT_EX_VARIANT;
}

// m: the motion frame counted from 1.
std::int32_t mavikFrame(const LCharacter& fighter) {
    // The engine's counter starts at 0, so the first frame of a motion gives 1; the frame
    // constants compared with this value count the same way.
    return static_cast<std::int32_t>(fighter.frameEvents.frame) + 1;
}

// Clamped because the result is used as a table index and as a set shot slot.
std::uint8_t mavikStrength(const LCharacter& fighter) {
    return std::min<std::uint8_t>(fighter.strengthVariant, UNIT_EX_VARIANT);
}

void mavikClearAttackBit(LCharacter& fighter) {
    // Removes this one bit and leaves the others, such as the mark of a super under way.
    fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
}

// The special start's flash: effect 58 at half his body height (above his feet in the air).
void mavikStartFlash(const LCharacter& fighter, bool inAir) {
    const Vec3& p = fighter.position;
    // With a height of 100 the flash is at 50 on the ground, measured from the floor, and at 130
    // when he is 80 up in the air.
    const float half = movementRecord(fighter).height * 0.5f;
    mavikEffect(fighter, UNIT_SPECIAL_START_EFFECT, Vec3{p.x, inAir ? p.y + half : half, p.z});
}

Vec3 mavikGroundPoint(const LCharacter& fighter) {
    return Vec3{fighter.position.x, fighter.position.y + MAVIK_GROUND_Y, fighter.position.z};
}

// Changes action and motion together. newAttack is false where a move runs on into its own
// continuation: the EX rush's follow-up, and the hold super's follow-up or miss. Callers write
// flags, velocity and work words after this call.
void mavikBegin(LCharacter& fighter, const UnitActionMotion& start, bool newAttack) {
    fighter.beginAction(true, newAttack);
    fighter.actionId = start.action;
    fighter.motionId = start.motion;
}

void mavikRequestSlowMotion(LCharacter& fighter) {
    // Without a running battle mode the request is dropped.
    if (RunningBattleMode* mode = battleModeLink())
        mode->requestSlowMotion(&fighter, MAVIK_SLOW_FRAMES, MAVIK_SLOW_SCALE);
}

// The opponent's x distance halved; MAVIK_NO_OPPONENT_DISTANCE without a live opponent.
float mavikHalfDistance(const LCharacter& fighter) {
    const LCharacter* opponent = liveFighterOf(fighter.opponentHandle);
    if (!opponent)
        return MAVIK_NO_OPPONENT_DISTANCE;
    // With him at 100 and the opponent at 340 this gives 120. The sign is gone, so callers apply
    // it along his facing.
    return std::fabs(opponent->position.x - fighter.position.x) * 0.5f;
}

// The contact rule of the strikes: a body contact noted once in work 0, the handle cleared.
void mavikContactRule(LCharacter& fighter) {
    if (fighter.damagedTarget == 0)
        return;
    // Clearing the handle lets the next contact be seen; the flag in work 0 is what lasts until
    // the motion ends.
    fighter.damagedTarget = 0;
    setMavikWork(fighter, MAVIK_WORK_FLAG, 1);
}

// Action 20 with the throw variant.
void mavikEnterThrow(LCharacter& fighter, std::int16_t variant) {
    mavikBegin(fighter, MAVIK_THROW, true);
    // Work 0 changes its meaning here: during a strike it is the contact flag, in action 20 it is
    // the throw variant that mavikMove20 reads. It may be overwritten only after the strike has
    // tested it.
    setMavikWork(fighter, MAVIK_WORK_FLAG, variant);
    fighter.velocity = Vec3{};
}

// A strike's end: the throw when it connected, else stand.
void mavikStrikeEnd(LCharacter& fighter, std::int16_t variant) {
    if (!motionEnded(fighter))
        return;
    if (mavikWork(fighter, MAVIK_WORK_FLAG) != 0)
        mavikEnterThrow(fighter, variant);
    else
        fighter.enterStand();
}

void mavikStandAtMotionEnd(LCharacter& fighter) {
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The launch table: speed and angle by the hitting action (34 by his motion).
MavikLaunchRow mavikLaunchRow(const LCharacter& fighter, std::uint16_t action) {
    // One action covers several charge motions, so the action id alone can't tell the speed; the
    // motion decides between fast and medium, both at angle 0.
    if (action == MAVIK_LAUNCH_BY_MOTION_ACTION)
        return {action,
                fighter.motionId == MAVIK_FAST_CHARGE_MOTION ? MAVIK_LAUNCH_FAST
                                                             : MAVIK_LAUNCH_MEDIUM,
                0.0f};
    for (const MavikLaunchRow& row : MAVIK_LAUNCH_ROWS)
        if (row.action == action)
            return row;
    // An action with no row still launches the shot, slowly and at angle 0.
    return {action, MAVIK_LAUNCH_SLOW, 0.0f};
}

// The supers' opening on action frame 0: camera, freeze, the two effects, the move effect, the
// super under way.
void mavikOpenSuper(LCharacter& fighter) {
    startUnitSuperFirstFrame(fighter, MAVIK_SUPER_CAMERA, MAVIK_SUPER_FREEZE,
                             MAVIK_SUPER_EFFECT_FRAMES);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
}

void setPartnerCallInSuper(LCharacter& fighter) {
    fighter.hitStateFlags |= LCharacter::HIT_STATE_SPECIAL_LANDED;
}

// The hold of super 197: the struck main fighter in a knock-back reaction is set down in front
// of him and knocked back again; the first hold also clears his contacts and makes him
// unhittable and unthrowable until the next action change.
void mavikHold(LCharacter& fighter) {
    // A hold needs both a fresh contact and a grab target that can be caught; if either is absent
    // nobody is moved.
    if (fighter.damagedTarget == 0)
        return;
    LCharacter* victim = unitCatchableFighter(fighter.grabTarget);
    if (!victim)
        return;
    unitCameraShake(MAVIK_SHAKE, MAVIK_SHAKE_DECAY_SHORT);
    // The victim is placed from his old position before he steps back by the same distance, so the
    // gap is twice MAVIK_HOLD_AHEAD. If that were 30 and he stood at 200 facing right, the victim
    // would go to 230 and he to 170.
    victim->position.x = fighter.position.x + unitForward(fighter, MAVIK_HOLD_AHEAD);
    fighter.position.x -= unitForward(fighter, MAVIK_HOLD_AHEAD);
    // The victim may have been struck in the air, so it is put on the floor before the new
    // knock-back begins.
    setGrounded(*victim, true);
    victim->position.y = 0.0f;
    victim->enterAction273(MAVIK_HOLD_STRENGTH, 0.0f, facesLeft(*victim) ? 1.0f : 0.0f);
    unitCameraShake(MAVIK_SHAKE, MAVIK_SHAKE_DECAY_HOLD);
    // Later holds in the same super repeat the placement and shake above but skip the one-time
    // changes below.
    if (mavikWork(fighter, MAVIK_WORK_FLAG) != 0)
        return;
    // With the contact cleared, the next frame does not hold again unless there is a new contact.
    fighter.damagedTarget = 0;
    fighter.guardedTarget = 0;
    fighter.clashPartner = 0;
    setHittable(fighter, false);
    setThrowable(fighter, false);
    // mavikMove197 reads this flag at the motion's end to choose the follow-up over the miss.
    setMavikWork(fighter, MAVIK_WORK_FLAG, 1);
}

// Counts the placed shots alone; those already launched are in later slots and are left out.
std::int16_t mavikLiveSetShots(const LCharacter& fighter) {
    std::int16_t live = 0;
    for (int slot = 0; slot < MAVIK_SET_SHOT_SLOTS; ++slot)
        if (mavikLiveShot(fighter, slot))
            ++live;
    return std::min(live, MAVIK_LIVE_SET_SHOTS_MOST);
}

} // namespace

std::int16_t mavikWork(const LCharacter& fighter, int k) {
    // Keeps the low 16 bits, which suits flags, variants and counts. The hop's change is a float
    // stored as raw bits, so it must be read from actionWords directly.
    return static_cast<std::int16_t>(fighter.actionWords[k]);
}

void setMavikWork(LCharacter& fighter, int k, std::int16_t value) {
    fighter.actionWords[k] = value;
}

std::uint32_t mavikEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                          float scale) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.position = at;
    request.facingLeft = mavikFacing(fighter);
    request.scaleX = scale;
    request.scaleY = scale;
    return spawnEffect(request);
}

void mavikDashPuff(const LCharacter& fighter) {
    mavikEffect(fighter, MAVIK_EFFECT_DASH_PUFF, unitPointAhead(fighter, MAVIK_DASH_PUFF_OFFSET));
}

void mavikSuperGlow(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
}

void mavikDarkGlow(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SPECIAL_TRAIL_COLOUR);
}

// The distance per frame falls in a straight line and stops at 0, so the slide can't turn
// backwards. With a start of 20, a step of 2 and origin 3, frame 3 moves 20, frame 8 moves 10, and
// from frame 13 on nothing.
void mavikSlideFrame(LCharacter& fighter, const MavikSlide& slide) {
    const std::int32_t m = mavikFrame(fighter);
    if (m >= slide.first && m <= slide.last)
        fighter.position.x += unitForward(
            fighter, std::max(0.0f, MAVIK_SLIDE_START -
                                        MAVIK_SLIDE_STEP * static_cast<float>(m - slide.origin)));
    // The puffs have their own frame range, apart from the slide's.
    if (m >= slide.puffFirst && m <= slide.puffLast)
        mavikDashPuff(fighter);
}

// A shot that is ending or finished counts as gone although its handle may still be in the slot.
// Callers can therefore leave old handles in place.
LShot* mavikLiveShot(const LCharacter& fighter, int slot) {
    LShot* shot = fighter.ownedShot(slot);
    if (!shot || shot->lifeState == LObject::LIFE_ENDING ||
        shot->lifeState == LObject::LIFE_FINISHED)
        return nullptr;
    return shot;
}

void mavikEndShot(LCharacter& fighter, int slot) {
    LShot* shot = mavikLiveShot(fighter, slot);
    if (!shot)
        return;
    // The shot's own end hook has priority, so it can finish in its own way; without one it is
    // marked finished directly.
    if (shot->onEnd)
        shot->onEnd(shot);
    else
        shot->lifeState = LObject::LIFE_FINISHED;
}

// Puts a motionless set shot on the stage and into the given slot, which holds one at a time. The
// record supplies the hit data; variant and launchSlot travel with the shot as its two spawner
// parameters.
void mavikPlaceSetShot(LCharacter& fighter, int slot, bool fire, const ShotParamRecord& record,
                       std::int32_t variant, std::int32_t launchSlot, Vec3 at, bool clamped) {
    ShotSpawnRequest request;
    request.reset();
    // The shot id depends on the side he plays on; a side other than 1 uses entry 0.
    const int side = fighter.side == 1 ? 1 : 0;
    request.shotId = fire ? MAVIK_SHOT_FIRE_SET[side] : MAVIK_SHOT_DARK_SET[side];
    request.ownerHandle = fighter.handle;
    request.facingLeft = mavikFacing(fighter);
    request.angle = 0.0f;
    request.speed = 0.0f;
    request.maxSpeed = 0.0f;
    request.cpuIgnores = 1;
    copyShotParams(request, record, facesLeft(fighter));
    request.spawnerParam = variant;
    request.spawnerParam2 = launchSlot;
    // Keeps the shot a margin away from both walls: with the right wall at 500 and a margin of 40,
    // a point at 600 moves to 460. The stage must be wider than two margins, since std::clamp
    // needs its lower bound not above its upper.
    if (clamped)
        at.x = std::clamp(at.x, stageBounds.leftWall + MAVIK_SET_SHOT_WALL_MARGIN,
                          stageBounds.rightWall - MAVIK_SET_SHOT_WALL_MARGIN);
    request.position = at;
    // The earlier shot has to end before its handle is overwritten, or it would stay on the stage
    // with no slot leading to it.
    mavikEndShot(fighter, slot);
    fighter.ownedShots[slot] = spawnShot(&request);
}

void mavikLaunchSetShot(LCharacter& fighter, std::uint8_t kind, std::uint16_t hittingAction,
                        std::int16_t launchSlot, const Vec3& position) {
    const MavikLaunchRow row = mavikLaunchRow(fighter, hittingAction);
    mavikClearAttackBit(fighter);
    // A kind other than fire launches as dark; the queue runner has already skipped entries of
    // kind 0.
    const bool fire = kind == MAVIK_QUEUE_FIRE;
    ShotSpawnRequest request;
    request.shotId = fire ? MAVIK_SHOT_FIRE : MAVIK_SHOT_DARK;
    request.ownerHandle = fighter.handle;
    request.facingLeft = mavikFacing(fighter);
    copyShotParams(request, fire ? MAVIK_R0 : MAVIK_R1, facesLeft(fighter));
    // Set after copyShotParams, so that this number replaces the record's.
    if (fire)
        request.hits = MAVIK_FIRE_HITS;
    Vec3 at = position;
    // A steep launch starts diagonally off the set shot's position, up or down by the sign of the
    // angle; a flatter one is only moved forward.
    if (std::fabs(row.angle) >= MAVIK_LAUNCH_STEEP) {
        at.x += unitForward(fighter, MAVIK_LAUNCH_STEEP_OFFSET);
        at.y += row.angle >= MAVIK_LAUNCH_STEEP ? MAVIK_LAUNCH_STEEP_OFFSET
                                                : -MAVIK_LAUNCH_STEEP_OFFSET;
    } else {
        at.x += unitForward(fighter, MAVIK_LAUNCH_AHEAD);
    }
    request.position = at;
    request.speed = row.speed;
    request.maxSpeed = row.speed;
    request.angle = row.angle;
    // The conversion drops the fraction, so an angle of 22.5 is passed on as 22.
    request.spawnerParam = static_cast<std::int32_t>(row.angle);
    const std::uint32_t handle = spawnShot(&request);
    // The slot came back from the set shot's own state: one outside the launched slots keeps no
    // handle rather than writing past the table.
    const int slot = MAVIK_LAUNCHED_FIRST_SLOT + launchSlot;
    // The sign is tested on launchSlot itself: with launched shots starting at slot 4, a -1 would
    // give 3, a valid index that belongs to a set shot.
    const bool slotValid = launchSlot >= 0 && slot < LCharacter::OWNED_SHOT_COUNT;
    assert(slotValid && "a queued set shot's launch slot lies outside the owned shots");
    if (slotValid)
        fighter.ownedShots[slot] = handle;
    mavikEffect(fighter, fire ? MAVIK_EFFECT_FIRE_LAUNCH : MAVIK_EFFECT_DARK_LAUNCH, at);
    playSe(MAVIK_SE_LAUNCH, false);
    // The launch queue runs after the move routine, so this is a second test of the motion's end
    // in the same update.
    if (motionEnded(fighter))
        fighter.enterStand();
}

// Replaces each live set shot with a motionless hidden shot that carries the explosion's hit. With
// nothing live, neither a shot nor a sound is made.
void mavikExplodeSetShots(LCharacter& fighter) {
    int last = -1;
    for (int slot = 0; slot < MAVIK_SET_SHOT_SLOTS; ++slot) {
        LShot* set = mavikLiveShot(fighter, slot);
        if (!set)
            continue;
        // The last slot is the one the EX placement fills; its explosion has its own record,
        // variant, effect and size.
        const bool big = slot == MAVIK_SET_SHOT_SLOTS - 1;
        // Copied, so the point does not depend on the set shot, which is finished further down.
        const Vec3 at = set->position;
        ShotSpawnRequest request;
        request.shotId = MAVIK_SHOT_HIDDEN;
        request.ownerHandle = fighter.handle;
        request.facingLeft = mavikFacing(fighter);
        copyShotParams(request, big ? MAVIK_R2 : MAVIK_R3, facesLeft(fighter));
        request.position = at;
        request.speed = 0.0f;
        request.maxSpeed = 0.0f;
        request.spawnerParam = big ? MAVIK_EXPLOSION_VARIANT_SLOT_3 : MAVIK_EXPLOSION_VARIANT;
        // The returned handle is dropped, so the explosions take up no owned slot and can't be
        // ended through one.
        spawnShot(&request);
        mavikEffect(fighter, big ? MAVIK_EFFECT_EXPLOSION : MAVIK_EFFECT_DARK_EXPLOSION, at,
                    big ? MAVIK_EXPLOSION_SCALE : 1.0f);
        // Finished directly, without the end hook that mavikEndShot would call.
        set->lifeState = LObject::LIFE_FINISHED;
        last = slot;
    }
    // The slots are visited in ascending order, so a live last slot decides the sound. Slots 0 and
    // 3 together give the big one, 0 and 2 the normal one, and it plays once however many explode.
    if (last == MAVIK_SET_SHOT_SLOTS - 1)
        playSe(MAVIK_SE_BIG_EXPLOSION, false);
    else if (last >= 0)
        playSe(MAVIK_SE_EXPLOSION, false);
}

void mavikThrowSetShot(LCharacter& fighter, std::int16_t variant) {
    // The variant comes from a work word, so it is clamped to the table's five rows.
    const MavikThrowRow& row =
        MAVIK_THROW_ROWS[static_cast<std::size_t>(std::clamp<std::int16_t>(variant, 0, 4))];
    // Rows marked halfDistance land midway between the fighters, or at the fallback distance when
    // no live opponent is found.
    const float forward = row.halfDistance ? mavikHalfDistance(fighter) : row.forward;
    playSe(MAVIK_SE_THROW, false);
    mavikPlaceSetShot(fighter, row.slot, row.fire, *row.record, row.variant, row.launchSlot,
                      unitPointAhead(fighter, Vec3{forward, row.rise, 0.0f}), true);
}

void mavikBomb(LCharacter& fighter, float ahead) {
    ShotSpawnRequest request;
    request.shotId = MAVIK_SHOT_HIDDEN;
    request.ownerHandle = fighter.handle;
    request.facingLeft = mavikFacing(fighter);
    copyShotParams(request, MAVIK_BOMB, facesLeft(fighter));
    request.position = unitPointAhead(fighter, Vec3{ahead, MAVIK_PLACE_RISE, 0.0f});
    request.speed = 0.0f;
    request.maxSpeed = 0.0f;
    // Overrides the record's hit count, so it has to follow copyShotParams.
    request.hits = 1;
    request.spawnerParam = MAVIK_BOMB_VARIANT;
    spawnShot(&request);
    playSe(MAVIK_SE_BIG_EXPLOSION, false);
    unitCameraShake(MAVIK_SHAKE, MAVIK_SHAKE_DECAY_SHORT);
    // The effect is drawn on the floor under the bomb, while the hit itself is up at
    // MAVIK_PLACE_RISE.
    mavikEffect(fighter, MAVIK_EFFECT_BOMB, Vec3{request.position.x, 0.0f, fighter.position.z});
}

// ---------------------------------------------------------------------------------------------
// The starts.

void mavikStartBackAttack(LCharacter& fighter) {
    mavikBegin(fighter, MAVIK_BACK_ATTACK, true);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.velocity = Vec3{};
}

void mavikStartHop(LCharacter& fighter) {
    mavikBegin(fighter, MAVIK_HOP_RISE, true);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.velocity = Vec3{towardFacing(fighter, MAVIK_HOP_SPEED_X), MAVIK_HOP_SPEED_Y, 0.0f};
    setMavikWork(fighter, MAVIK_WORK_FLAG, 0);
    // Stored as the float's bits because the work words are integers. Both the rise and the fall
    // read it, so the word must stay untouched when mavikMove38 begins the next action.
    fighter.actionWords[MAVIK_WORK_HOP_CHANGE] = std::bit_cast<std::int32_t>(MAVIK_HOP_CHANGE);
}

void mavikStartPlacement(LCharacter& fighter, std::uint8_t variant) {
    // The variant indexes the tables below, so a value above the EX one is treated as EX.
    const std::uint8_t v = std::min(variant, UNIT_EX_VARIANT);
    if (v == UNIT_EX_VARIANT)
        payExStart(fighter);
    beginSpecialEntry(fighter, v, true);
    // Each strength has its own action id, base plus variant; the dispatcher sends all four to
    // mavikMove70, which finds the strength again in strengthVariant.
    fighter.actionId = static_cast<std::uint16_t>(MAVIK_PLACEMENT_ACTION + v);
    fighter.motionId = MAVIK_PLACEMENT_MOTIONS[v];
    fighter.velocity = Vec3{};
    addSpecialGain(fighter, mavikGaugeGainTable);
    mavikStartFlash(fighter, false);
}

// Unlike the ground version it leaves the velocity alone, so the speed of the jump is still there
// when mavikMove101 starts to move him.
void mavikStartAirPlacement(LCharacter& fighter, std::uint8_t variant) {
    const std::uint8_t v = std::min(variant, UNIT_EX_VARIANT);
    if (v == UNIT_EX_VARIANT)
        payExStart(fighter);
    beginSpecialEntry(fighter, v, true);
    fighter.actionId = static_cast<std::uint16_t>(MAVIK_AIR_PLACEMENT_ACTION + v);
    fighter.motionId = MAVIK_AIR_PLACEMENT_MOTIONS[v];
    addSpecialGain(fighter, mavikGaugeGainTable);
    mavikStartFlash(fighter, true);
}

void mavikStartStrike(LCharacter& fighter, std::uint8_t variant) {
    // Indexed by strength. The strikes differ in action as well as motion, so each gets its own
    // routine.
    static constexpr const UnitActionMotion* STRIKES[4] = {
        &MAVIK_LIGHT_STRIKE, &MAVIK_MEDIUM_STRIKE, &MAVIK_HEAVY_SWEEP, &MAVIK_EX_RUSH};
    const std::uint8_t v = std::min(variant, UNIT_EX_VARIANT);
    if (v == UNIT_EX_VARIANT)
        payExStart(fighter);
    beginSpecialEntry(fighter, v, true);
    fighter.actionId = STRIKES[v]->action;
    fighter.motionId = STRIKES[v]->motion;
    // The medium strike keeps its velocity.
    if (fighter.actionId != MAVIK_MEDIUM_STRIKE.action)
        fighter.velocity = Vec3{};
    // A flag left over from an earlier move would count as a contact and lead to a throw after a
    // strike that missed.
    setMavikWork(fighter, MAVIK_WORK_FLAG, 0);
    // mavikCommandCheck sets this word during the rush alone, so the other strikes have no need to
    // clear it.
    if (v == UNIT_EX_VARIANT)
        setMavikWork(fighter, MAVIK_WORK_FOLLOW_UP, 0);
    addSpecialGain(fighter, mavikGaugeGainTable);
    mavikStartFlash(fighter, false);
}

void mavikStartDownDown(LCharacter& fighter, std::uint8_t variant) {
    const std::uint8_t v = std::min(variant, UNIT_EX_VARIANT);
    if (v == UNIT_EX_VARIANT)
        payExStart(fighter);
    beginSpecialEntry(fighter, v, true);
    // One wind-up action serves every strength and only the motion differs; mavikMove113 splits
    // them into separate actions at its end.
    fighter.actionId = MAVIK_DOWN_DOWN_ACTION;
    fighter.motionId = MAVIK_DOWN_DOWN_MOTIONS[v];
    fighter.velocity = Vec3{};
    // The EX version has paid gauge and gains none, which also keeps the index within the gains of
    // strengths 0 to 2.
    if (v != UNIT_EX_VARIANT)
        LCharacter::addGauge1(fighter, MAVIK_DOWN_DOWN_GAINS[v]);
    mavikStartFlash(fighter, false);
}

void mavikStart197(LCharacter& fighter) {
    mavikBegin(fighter, MAVIK_SUPER_HOLD, true);
    fighter.velocity = Vec3{};
    // The gauge is taken without a test here; mavikTrySuper has already checked that it is enough.
    paySuper(fighter);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    fighter.moveTimer = MAVIK_197_CALL_WINDOW;
    setMavikWork(fighter, MAVIK_WORK_FLAG, 0);
    // An old grab target must not remain, since mavikHold would take that fighter as the one just
    // struck.
    fighter.grabTarget = 0;
}

void mavikStart208(LCharacter& fighter) {
    mavikBegin(fighter, MAVIK_SUPER_BOMB, true);
    fighter.velocity = Vec3{};
    paySuper(fighter);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY | LCharacter::COUNTER_KIND_1;
    // The protections end at different times: mavikMove208 lifts the first two when the opening is
    // over and the one against shots when the bomb goes off.
    setHittable(fighter, false);
    setThrowable(fighter, false);
    setShotHittable(fighter, false);
    fighter.moveTimer = MAVIK_208_CALL_WINDOW;
    setMavikWork(fighter, MAVIK_WORK_FLAG, 0);
}

// ---------------------------------------------------------------------------------------------
// The routines.

void mavikMove20(LCharacter& fighter) {
    // The variant was put into work 0 by mavikEnterThrow.
    if (unitOnMotionFrame(fighter, MAVIK_THROW_FRAME))
        mavikThrowSetShot(fighter, mavikWork(fighter, MAVIK_WORK_FLAG));
    mavikStandAtMotionEnd(fighter);
}

void mavikMove38(LCharacter& fighter) {
    // He stays in place until this frame. After that he moves first and the speed changes second:
    // a vertical speed of 12 with a change of -1 moves 12, 11, 10.
    if (mavikFrame(fighter) >= MAVIK_HOP_MOVE_FROM) {
        moveByVelocity3(fighter);
        fighter.velocity.y += std::bit_cast<float>(fighter.actionWords[MAVIK_WORK_HOP_CHANGE]);
    }
    // The rise ends with its motion, whatever height he has reached; velocity and change carry on
    // into the fall.
    if (motionEnded(fighter))
        mavikBegin(fighter, MAVIK_HOP_FALL, true);
}

void mavikMove39(LCharacter& fighter) {
    moveByVelocity3(fighter);
    fighter.velocity.y += std::bit_cast<float>(fighter.actionWords[MAVIK_WORK_HOP_CHANGE]);
    // The ground test below relies on the collision having been applied after this frame's move.
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        mavikBegin(fighter, MAVIK_HOP_LANDING, true);
}

void mavikMove40(LCharacter& fighter) {
    if (fighter.actionFrame == 0)
        mavikEffect(fighter, MAVIK_EFFECT_LANDING_SMOKE, mavikGroundPoint(fighter));
    mavikStandAtMotionEnd(fighter);
}

// Dark set shots for strengths 0 to 2, the fire one for the EX, into the slot of the strength.
void mavikMove70(LCharacter& fighter) {
    if (mavikEx(fighter))
        unitExFlash(fighter);
    const std::uint8_t v = mavikStrength(fighter);
    if (unitOnMotionFrame(fighter,
                          v == UNIT_EX_VARIANT ? MAVIK_EX_PLACE_FRAME : MAVIK_PLACE_FRAME)) {
        mavikClearAttackBit(fighter);
        // The strength is both the set shot's slot and its launch slot: strength 2 sits in slot 2
        // and, once launched, goes to slot 4 + 2 = 6. Placing the same strength again ends the
        // earlier shot.
        mavikPlaceSetShot(
            fighter, v, v == UNIT_EX_VARIANT, MAVIK_R0, 1, v,
            unitPointAhead(fighter, Vec3{MAVIK_PLACE_FORWARD[v], MAVIK_PLACE_RISE, 0.0f}), true);
    }
    mavikStandAtMotionEnd(fighter);
}

void mavikMove78(LCharacter& fighter) {
    mavikContactRule(fighter);
    mavikStrikeEnd(fighter, MAVIK_THROW_LIGHT);
}

void mavikMove87(LCharacter& fighter) {
    mavikContactRule(fighter);
    mavikStrikeEnd(fighter, MAVIK_THROW_MEDIUM);
}

void mavikMove95(LCharacter& fighter) {
    mavikSlideFrame(fighter, MAVIK_SWEEP_SLIDE);
    mavikContactRule(fighter);
    mavikStrikeEnd(fighter, MAVIK_THROW_SWEEP);
}

void mavikMove96(LCharacter& fighter) {
    unitExFlash(fighter);
    mavikContactRule(fighter);
    mavikSlideFrame(fighter, MAVIK_RUSH_SLIDE);
    // A press during the earlier frames waits in the work word until this frame has passed. The
    // follow-up needs no contact.
    if (mavikFrame(fighter) > MAVIK_RUSH_FOLLOW_UP_AFTER &&
        mavikWork(fighter, MAVIK_WORK_FOLLOW_UP) != 0) {
        mavikBegin(fighter, MAVIK_RUSH_FOLLOW_UP, false);
        // The follow-up has to connect by itself to earn its throw; the rush's contact does not
        // count for it.
        setMavikWork(fighter, MAVIK_WORK_FLAG, 0);
        // Without this return the strike's end would be judged in the frame that has just begun
        // the follow-up.
        return;
    }
    mavikStrikeEnd(fighter, MAVIK_THROW_RUSH);
}

void mavikMove97(LCharacter& fighter) {
    if (mavikEx(fighter))
        unitExFlash(fighter);
    mavikDarkGlow(fighter);
    const std::int32_t m = mavikFrame(fighter);
    // The same falling curve as mavikSlideFrame, entered further along: frame 1 already has two
    // steps taken off.
    if (m < MAVIK_FOLLOW_UP_SLIDE_BELOW)
        fighter.position.x +=
            unitForward(fighter, std::max(0.0f, MAVIK_SLIDE_START -
                                                    MAVIK_SLIDE_STEP * static_cast<float>(m + 1)));
    if (m == MAVIK_FOLLOW_UP_PUFF_FRAME)
        mavikDashPuff(fighter);
    mavikContactRule(fighter);
    mavikStrikeEnd(fighter, MAVIK_THROW_FOLLOW_UP);
}

// The air placement: dark with R1 for strengths 0 to 2, fire with R0 for the EX; the fall under
// gravity from frame 20; stand on landing, else the fall action at the motion's end.
void mavikMove101(LCharacter& fighter) {
    if (mavikEx(fighter))
        unitExFlash(fighter);
    const std::uint8_t v = mavikStrength(fighter);
    const bool ex = v == UNIT_EX_VARIANT;
    if (unitOnMotionFrame(fighter, ex ? MAVIK_EX_PLACE_FRAME : MAVIK_PLACE_FRAME)) {
        mavikClearAttackBit(fighter);
        mavikPlaceSetShot(
            fighter, v, ex, ex ? MAVIK_R0 : MAVIK_R1, 0, v,
            unitPointAhead(fighter, Vec3{MAVIK_PLACE_FORWARD[v], MAVIK_PLACE_RISE, 0.0f}), true);
    }
    // Until this frame he hangs where he was when the move began, because nothing else in this
    // routine moves him.
    if (mavikFrame(fighter) >= MAVIK_AIR_GRAVITY_FROM) {
        applyGravity(&fighter, fighter.velocity);
        moveByVelocity3(fighter);
    }
    LCharacter::applyStageCollision(&fighter);
    // Landing ends the move at once, whatever remains of its motion.
    if (isGrounded(fighter)) {
        fighter.enterStand();
        return;
    }
    if (!motionEnded(fighter))
        return;
    fighter.beginAction(true, true);
    // He is still in the air when the motion runs out, so the fall must begin without the grounded
    // mark.
    clearGrounded(fighter);
    fighter.actionId = MAVIK_FALL_ACTION;
    fighter.motionId = MAVIK_FALL_MOTION;
}

void mavikMove113(LCharacter& fighter) {
    if (mavikEx(fighter))
        unitExFlash(fighter);
    mavikDarkGlow(fighter);
    if (!motionEnded(fighter))
        return;
    const std::uint8_t v = mavikStrength(fighter);
    // The release action is the base plus the strength, and mavikMove114 reads the strength again,
    // so strengthVariant must last through this change.
    mavikBegin(fighter,
               UnitActionMotion{static_cast<std::uint16_t>(MAVIK_RELEASE_ACTION + v),
                                MAVIK_RELEASE_MOTIONS[v]},
               true);
}

// Strengths 1 to 3 blow every live set shot up on frame 3; strength 0 nothing.
void mavikMove114(LCharacter& fighter) {
    if (mavikEx(fighter))
        unitExFlash(fighter);
    // Strength 0 plays its motion without smoke, shake or explosion.
    if (mavikStrength(fighter) != 0 && unitOnMotionFrame(fighter, MAVIK_RELEASE_FRAME)) {
        mavikEffect(fighter, MAVIK_EFFECT_LANDING_SMOKE, mavikGroundPoint(fighter));
        mavikEffect(fighter, MAVIK_EFFECT_JUMP_SMOKE, mavikGroundPoint(fighter));
        unitCameraShake(MAVIK_SHAKE, MAVIK_SHAKE_DECAY_RELEASE);
        mavikExplodeSetShots(fighter);
    }
    mavikStandAtMotionEnd(fighter);
}

void mavikMove197(LCharacter& fighter) {
    mavikSuperGlow(fighter);
    if (fighter.actionStep == MAVIK_STEP_OPEN) {
        if (fighter.actionFrame == 0)
            mavikOpenSuper(fighter);
        if (fighter.actionFrame <= MAVIK_197_OPENING_LAST) {
            fighter.animationSpeed = 0.0f;
            // mavikActionUpdate sets this back to 1 after every call, so it has to be cleared on
            // each frame of the opening. Entries queued meanwhile stay and are launched after it.
            fighter.launchQueueReady = 0;
        } else {
            fighter.actionStep = MAVIK_STEP_SECOND;
            // The step has already moved on, so restarting the count does not run the opening
            // again.
            fighter.actionFrame = 0;
        }
    }
    holdSuperState(fighter);
    mavikRequestSlowMotion(fighter);
    // Placed before the test of the motion's end, so a catch on the last frame still leads to the
    // follow-up.
    mavikHold(fighter);
    if (!motionEnded(fighter))
        return;
    mavikEffect(fighter, MAVIK_EFFECT_LANDING_SMOKE, mavikGroundPoint(fighter));
    // The flag alone is not enough: the held fighter may be gone by now, and then the miss is
    // played.
    if (mavikWork(fighter, MAVIK_WORK_FLAG) != 0 && liveFighterOf(fighter.grabTarget)) {
        mavikBegin(fighter, MAVIK_SUPER_FOLLOW_UP, false);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        fighter.moveTimer = MAVIK_198_CALL_WINDOW;
        fighter.velocity = Vec3{};
        setPartnerCallInSuper(fighter);
        return;
    }
    mavikBegin(fighter, MAVIK_SUPER_MISS, false);
    fighter.velocity = Vec3{};
}

// The follow-up: its slow first motion, then in the same action the second, whose frame 6 puts
// three dark set shots around the opponent (slots 0 to 2, unclamped), each after ending the set
// shot and the launched shot of its slot.
void mavikMove198(LCharacter& fighter) {
    mavikSuperGlow(fighter);
    const std::int32_t m = mavikFrame(fighter);
    if (fighter.actionStep == MAVIK_STEP_OPEN) {
        if (m <= MAVIK_198_SLOW_LAST)
            mavikRequestSlowMotion(fighter);
        if (m == MAVIK_198_SHAKE_FRAME)
            unitCameraShake(MAVIK_SHAKE, MAVIK_SHAKE_DECAY_SHORT);
        if (m == MAVIK_198_SMOKE_FRAME) {
            setPartnerCallInSuper(fighter);
            mavikEffect(fighter, MAVIK_EFFECT_SUPER_SMOKE, mavikGroundPoint(fighter));
        }
        if (motionEnded(fighter)) {
            fighter.actionStep = MAVIK_STEP_SECOND;
            // Only the motion is borrowed from the throw; the action stays the same, so this
            // routine goes on running instead of mavikMove20.
            fighter.motionId = MAVIK_THROW.motion;
        }
        // m was read from the old motion, so the second half must wait for the next frame.
        return;
    }
    if (m == MAVIK_FOLLOW_UP_SHOT_FRAME) {
        if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle)) {
            const Vec3 opponentAt = opponent->position;
            // One shot just ahead of him, one higher up midway, and one on his side of the
            // opponent. With him at 100 facing right, the opponent at 500 and a near distance of
            // 80, they stand at x 180, 300 and 420.
            const Vec3 points[3] = {
                unitPointAhead(fighter, Vec3{MAVIK_FOLLOW_UP_NEAR, MAVIK_PLACE_RISE, 0.0f}),
                unitPointAhead(fighter,
                               Vec3{mavikHalfDistance(fighter), MAVIK_FOLLOW_UP_HIGH, 0.0f}),
                Vec3{opponentAt.x - unitForward(fighter, MAVIK_FOLLOW_UP_NEAR), MAVIK_PLACE_RISE,
                     opponentAt.z},
            };
            for (int k = 0; k < 3; ++k) {
                // Set shot k will launch into this slot and overwrite its handle, so a shot still
                // flying from there is ended now.
                mavikEndShot(fighter, MAVIK_LAUNCHED_FIRST_SLOT + k);
                mavikPlaceSetShot(fighter, k, false, MAVIK_R0, MAVIK_FOLLOW_UP_VARIANTS[k], k,
                                  points[k], false);
            }
            // Played once for all three, since mavikPlaceSetShot makes no sound itself.
            playSe(MAVIK_SE_THROW, false);
        }
    }
    mavikStandAtMotionEnd(fighter);
}

void mavikMove199(LCharacter& fighter) {
    mavikSuperGlow(fighter);
    mavikStandAtMotionEnd(fighter);
}

void mavikMove208(LCharacter& fighter) {
    mavikSuperGlow(fighter);
    if (fighter.actionStep == MAVIK_STEP_OPEN) {
        if (fighter.actionFrame == 0)
            mavikOpenSuper(fighter);
        if (fighter.actionFrame <= MAVIK_208_OPENING_LAST) {
            // The motion plays its first frames and is then held still until the opening is over.
            if (mavikFrame(fighter) > MAVIK_208_HOLD_AFTER)
                fighter.animationSpeed = 0.0f;
            fighter.launchQueueReady = 0;
        } else {
            fighter.actionStep = MAVIK_STEP_SECOND;
            setHittable(fighter, true);
            setThrowable(fighter, true);
            fighter.actionFrame = 0;
            // Counted now because the explosion empties the slots before the bomb asks for the
            // number.
            setMavikWork(fighter, MAVIK_WORK_FLAG, mavikLiveSetShots(fighter));
        }
    }
    holdSuperState(fighter);
    if (fighter.actionStep == MAVIK_STEP_SECOND) {
        if (unitOnMotionFrame(fighter, MAVIK_208_EXPLODE_FRAME)) {
            mavikClearAttackBit(fighter);
            mavikExplodeSetShots(fighter);
        }
        if (unitOnMotionFrame(fighter, MAVIK_BOMB_FRAME)) {
            mavikClearAttackBit(fighter);
            // The count from the end of the opening sets the distance: below MAVIK_BOMB_FAR_FROM
            // the bomb goes off near him, from that number up further away.
            mavikBomb(fighter, mavikWork(fighter, MAVIK_WORK_FLAG) < MAVIK_BOMB_FAR_FROM
                                   ? MAVIK_BOMB_NEAR
                                   : MAVIK_BOMB_FAR);
            setShotHittable(fighter, true);
        }
    }
    mavikStandAtMotionEnd(fighter);
}
