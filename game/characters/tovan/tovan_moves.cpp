// Tovan's start functions and move routines, frame by frame: the sliding attack, the wave, the
// rising special, the dash, the air dive and the two supers.
#include "game/characters/tovan/tovan_moves.h"

#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/tovan/tovan_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

// A variant past the table reads the EX row instead of running off the end: with four variants, 3
// and 7 both give row 3. The start functions and the dive's move routine depend on this.
template <class Row> const Row& tovanRowOf(const Row (&rows)[TOVAN_VARIANT_COUNT], std::uint8_t v) {
    return rows[v < TOVAN_VARIANT_COUNT ? v : UNIT_EX_VARIANT];
}

// The shot and effect requests take the facing as a byte, 1 for left and 0 for right.
std::uint8_t tovanFacing(const LCharacter& fighter) {
    return facesLeft(fighter) ? 1 : 0;
}

// An effect at a point with his facing and no owner; follow names the object it follows.
std::uint32_t tovanEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                          std::uint32_t follow = 0, std::uint8_t followMode = 0) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.position = at;
    request.facingLeft = tovanFacing(fighter);
    request.attachHandle = follow;
    request.followMode = followMode;
    return spawnEffect(request);
}

// A frame number n counted from 1: the motion's frame counter plus one.
std::int32_t tovanCountedFrame(const LCharacter& fighter) {
    return static_cast<std::int32_t>(fighter.frameEvents.frame) + 1;
}

// These words carry values from a start function to the move routine of the same action, so what
// an index means depends on the action. Word 3 is a float brake in the slide, the shot speed in
// the wave, a float speed step in the dash and an integer flag in the strike super. Read a word in
// the form its start wrote it.
std::int32_t tovanWord(const LCharacter& fighter, int k) {
    return fighter.unitScratch(k);
}
void setTovanWord(LCharacter& fighter, int k, std::int32_t value) {
    fighter.unitScratch(k) = value;
}

// The first steps every special start shares: beginAction, the facing (not for the dive),
// counterFlags 0x01, the variant, the EX price, no velocity.
void tovanBeginSpecial(LCharacter& fighter, std::uint8_t variant, bool keepFacing,
                       std::uint16_t action, std::uint16_t motion) {
    // The velocity is cleared as the last step here, so a start that needs speed must set it after
    // this call, as the rising special, the dash and the dive do.
    beginSpecialEntry(fighter, variant, keepFacing);
    if (variant == UNIT_EX_VARIANT)
        payExStart(fighter);
    fighter.actionId = action;
    fighter.motionId = motion;
    fighter.velocity = Vec3{};
}

// The gain of the new action and the start flash at his first locator point.
void tovanEndSpecialStart(LCharacter& fighter) {
    addSpecialGain(fighter, TOVAN_GAUGE_GAIN_TABLE);
    fighter.spawnSpecialStartEffect();
}

void tovanVoice(const LCharacter& fighter, std::int32_t voice) {
    playCharacterVoiceByRow(fighter.characterId(), voice, fighter.handle);
}

// The super glow and the held super state of every frame of both supers.
void tovanSuperFrame(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
    holdSuperState(fighter);
}

// Takes one frame's step with no check against floor or walls. The dive follows it with the stage
// collision; the slide and the dash do not.
void tovanMoveByVelocity(LCharacter& fighter) {
    fighter.position.x += fighter.velocity.x;
    fighter.position.y += fighter.velocity.y;
    fighter.position.z += fighter.velocity.z;
}

} // namespace

// The facing is applied before the velocity is worked out, because towardFacing signs the speed by
// it.
void tovanStart32(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.counterFlags |= UNIT_NORMAL_ATTACK_FLAGS;
    fighter.actionId = TOVAN_SLIDE.action;
    fighter.motionId = TOVAN_SLIDE.motion;
    fighter.velocity = Vec3{towardFacing(fighter, TOVAN_SLIDE_SPEED), 0.0f, 0.0f};
    // The brake is the starting speed split over the brake frames, with the velocity's own sign:
    // 0.5 over 10 frames gives 0.05, and -0.05 when he slides left. tovanMove32 passes it on
    // unchanged.
    setUnitWordFloat(fighter, TOVAN_WORD_3, fighter.velocity.x / TOVAN_SLIDE_BRAKE_FRAMES);
}

void tovanStart70(LCharacter& fighter, std::uint8_t variant) {
    const TovanWaveRow& row = tovanRowOf(TOVAN_WAVE, variant);
    tovanBeginSpecial(fighter, variant, false, row.action, row.motion);
    setCpuThreat(fighter, false);
    // The speed is fixed here and read back on the fire frame, so tovanMove70 does not look it up
    // again.
    setUnitWordFloat(fighter, TOVAN_WORD_3, row.shotSpeed);
    tovanEndSpecialStart(fighter);
}

void tovanStart101(LCharacter& fighter, std::uint8_t variant) {
    const TovanRisingRow& row = tovanRowOf(TOVAN_RISING, variant);
    tovanBeginSpecial(fighter, variant, false, row.action, row.motion);
    fighter.velocity = Vec3{towardFacing(fighter, row.vx), row.vy, 0.0f};
    setTovanWord(fighter, TOVAN_WORD_5, row.moveFrame);
    setTovanWord(fighter, TOVAN_WORD_6, row.riseFrame);
    // The minus sign makes the change oppose the motion on either side. With a speed of 0.5 and dx
    // 4 the change is -0.125 per frame; facing left, the speed is -0.5 and the change +0.125. Word
    // 4 does the same for the height with dy.
    setUnitWordFloat(fighter, TOVAN_WORD_3, -(fighter.velocity.x / row.dx));
    setUnitWordFloat(fighter, TOVAN_WORD_4, -(fighter.velocity.y / row.dy));
    if (variant == UNIT_EX_VARIANT)
        fighter.position.x += towardFacing(fighter, TOVAN_RISING_EX_STEP);
    tovanEndSpecialStart(fighter);
}

void tovanStart125(LCharacter& fighter, std::uint8_t variant) {
    const TovanDashRow& row = tovanRowOf(TOVAN_DASH, variant);
    tovanBeginSpecial(fighter, variant, false, row.action, row.motion);
    // The speed step starts at 0 and stays so until tovanMove125 works one out on the dash's first
    // moving frame.
    setUnitWordFloat(fighter, TOVAN_WORD_3, 0.0f);
    fighter.velocity.x = towardFacing(fighter, row.speed);
    // Word 4 keeps the signed top speed, so the move routine can cap the velocity without asking
    // for the facing again.
    setUnitWordFloat(fighter, TOVAN_WORD_4, fighter.velocity.x);
    setTovanWord(fighter, TOVAN_WORD_5, row.first);
    setTovanWord(fighter, TOVAN_WORD_6, row.full);
    setTovanWord(fighter, TOVAN_WORD_7, row.last);
    tovanEndSpecialStart(fighter);
}

// The dive keeps the facing it starts in and shows its flash 0.6 above his feet.
void tovanStart149(LCharacter& fighter, std::uint8_t variant) {
    const TovanDiveRow& row = tovanRowOf(TOVAN_DIVE, variant);
    tovanBeginSpecial(fighter, variant, true, row.action, row.motion);
    // The fall speed is set now, but tovanMove149 applies the velocity only in its fall step and
    // adds no gravity, so he dives along a straight line.
    fighter.velocity = Vec3{towardFacing(fighter, row.vx), TOVAN_DIVE_FALL_SPEED, 0.0f};
    addSpecialGain(fighter, TOVAN_GAUGE_GAIN_TABLE);
    tovanEffect(
        fighter, UNIT_SPECIAL_START_EFFECT,
        Vec3{fighter.position.x, fighter.position.y + TOVAN_DIVE_FLASH_HEIGHT, fighter.position.z});
}

void tovanStart197(LCharacter& fighter) {
    beginSuperEntry(fighter, TOVAN_STRIKE_SUPER.action, TOVAN_STRIKE_SUPER.motion,
                    TOVAN_COUNTER_ATTACKING);
    // Word 3 is the flag for a touch on a main fighter. It has to begin at 0, since a value left
    // in it would pick the finish after a miss.
    setTovanWord(fighter, TOVAN_WORD_3, 0);
}

void tovanStart208(LCharacter& fighter) {
    beginSuperEntry(fighter, TOVAN_DRAGON_SUPER.action, TOVAN_DRAGON_SUPER.motion,
                    TOVAN_COUNTER_ATTACKING);
    // Stays off until tovanMove208 reaches its hittable frame and turns it on again.
    setShotHittable(fighter, false);
}

void tovanMove32(LCharacter& fighter) {
    // Both ends of the window count, so frames 4 to 10 would move him seven times. The brake below
    // is called outside the window too, so moving the first frame also changes how much braking
    // comes before he sets off.
    if (fighter.actionFrame >= TOVAN_SLIDE_FIRST_FRAME &&
        fighter.actionFrame <= TOVAN_SLIDE_LAST_FRAME)
        tovanMoveByVelocity(fighter);
    unitDecelerateStep(fighter, unitWordFloat(fighter, TOVAN_WORD_3));
    if (motionEnded(fighter))
        fighter.enterStand();
}

void tovanFireWave(LCharacter& fighter, std::int32_t shotId, const ShotParamRecord& record,
                   const Vec3& offset, float speed, std::int32_t hits) {
    // Dropped as the wave leaves, for the main fighter and the partner alike. The cast brings the
    // inverted mask back to a byte after integer promotion.
    fighter.counterFlags &= static_cast<std::uint8_t>(~TOVAN_COUNTER_ATTACKING);
    tovanEffect(fighter, TOVAN_EFFECT_WAVE_FEET, unitPointAhead(fighter, TOVAN_WAVE_FEET_OFFSET));
    ShotSpawnRequest request; // constructed reset
    request.shotId = shotId;
    request.ownerHandle = fighter.handle;
    request.facingLeft = tovanFacing(fighter);
    request.position = unitPointAhead(fighter, offset);
    copyShotParams(request, record, facesLeft(fighter));
    // Speed and hits are written after the record is copied, so the caller's values stand whatever
    // the copy put there.
    request.speed = speed;
    request.maxSpeed = speed;
    request.hits = hits;
    // The new handle replaces whatever the slot held before.
    fighter.ownedShots[TOVAN_WAVE_SLOT] = spawnShot(&request);
}

void tovanMove70(LCharacter& fighter) {
    const std::uint8_t variant = fighter.strengthVariant;
    if (variant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    // The bound is tested before the variant indexes the tables directly. Unlike tovanRowOf there
    // is no fallback, so a variant out of range fires nothing. The frame is compared as the motion
    // counts it, from 0, not through tovanCountedFrame.
    if (variant < TOVAN_VARIANT_COUNT &&
        fighter.frameEvents.frame == TOVAN_WAVE[variant].fireFrame) {
        const bool ex = variant == UNIT_EX_VARIANT;
        tovanFireWave(fighter, ex ? TOVAN_SHOT_WAVE_EX : TOVAN_SHOT_WAVE,
                      TOVAN_WAVE_RECORDS[variant], TOVAN_WAVE_OFFSET,
                      unitWordFloat(fighter, TOVAN_WORD_3), ex ? TOVAN_WAVE_EX_HITS : 1);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// Runs on the velocity and words 3 to 6, which the special's start and the partner's third attack
// both fill, so no row is read here. Words 5 and 6 are the counted frames where forward and upward
// movement begin; words 3 and 4 are the changes of speed per frame. strengthVariant matters only
// for the choice of landing motion.
bool tovanRisingFrame(LCharacter& fighter) {
    // The fall runs in the frame the rise ends; the landing waits for the next frame, so that
    // the rise's finished motion never ends the landing motion it was replaced with.
    if (fighter.actionStep == TOVAN_STEP_LAND) {
        fighter.counterFlags |= TOVAN_COUNTER_RECOVERY;
        return motionEnded(fighter);
    }
    if (fighter.actionStep == TOVAN_STEP_RISE) {
        if (fighter.actionFrame == 0)
            tovanEffect(fighter, TOVAN_EFFECT_DASH,
                        Vec3{fighter.position.x, TOVAN_DUST_Y, fighter.position.z});
        const std::int32_t m = tovanCountedFrame(fighter);
        if (m >= tovanWord(fighter, TOVAN_WORD_5)) {
            const float change = unitWordFloat(fighter, TOVAN_WORD_3);
            // He moves by the old speed first and is slowed after, so the first moving frame
            // covers the full starting speed.
            fighter.position.x += fighter.velocity.x;
            fighter.velocity.x += change;
            // Stops him once less than one step of speed is left. From 0.5 with a change of -0.125
            // he moves 0.5, 0.375, 0.25 and 0.125, then the speed is 0 and the test holds. The
            // change has to be cleared as well: otherwise the next frame would make the speed
            // -0.125, which passes the test, and he would slide backward.
            if (std::fabs(change) > std::fabs(fighter.velocity.x)) {
                fighter.velocity.x = 0.0f;
                setUnitWordFloat(fighter, TOVAN_WORD_3, 0.0f);
            }
        }
        // The take-off effects come one counted frame before the rise: with a rise frame of 8 they
        // show on 7. The second one follows him, the first stays where it was placed.
        if (m == tovanWord(fighter, TOVAN_WORD_6) - 1) {
            tovanEffect(fighter, TOVAN_EFFECT_JUMP_GROUND,
                        Vec3{fighter.position.x, TOVAN_DUST_Y, fighter.position.z});
            tovanEffect(fighter, TOVAN_EFFECT_JUMP_FEET,
                        Vec3{fighter.position.x, 0.0f, fighter.position.z}, fighter.handle);
        }
        if (m >= tovanWord(fighter, TOVAN_WORD_6)) {
            setGrounded(fighter, false);
            const float change = unitWordFloat(fighter, TOVAN_WORD_4);
            fighter.position.y += fighter.velocity.y;
            fighter.velocity.y += change;
            // The same stop as for the forward speed. Once it is reached he hangs at that height
            // until the motion ends, as gravity is not applied before the fall step.
            if (std::fabs(change) > std::fabs(fighter.velocity.y)) {
                fighter.velocity.y = 0.0f;
                setUnitWordFloat(fighter, TOVAN_WORD_4, 0.0f);
            }
        }
        if (!motionEnded(fighter))
            return false;
        // The words are cleared once the rise is over; the velocity is not, so upward speed still
        // left carries into the fall and gravity wears it down.
        for (int k = TOVAN_WORD_3; k <= TOVAN_WORD_6; ++k)
            setTovanWord(fighter, k, 0);
        fighter.motionId = TOVAN_RISING_FALL_MOTION;
        fighter.actionStep = TOVAN_STEP_FALL;
    }
    if (fighter.actionStep == TOVAN_STEP_FALL) {
        fighter.counterFlags |= TOVAN_COUNTER_RECOVERY;
        // Only the height changes in the fall; forward speed left from the rise is not applied
        // here.
        fighter.position.y += fighter.velocity.y;
        fighter.velocity.y -= fighter.gravity;
        // Caps the speed of the fall, so a long drop does not keep gaining speed.
        if (fighter.velocity.y < TOVAN_FALL_LIMIT)
            fighter.velocity.y = TOVAN_FALL_LIMIT;
        // Must follow the move, because the grounded test below decides the landing from the
        // position just reached.
        LCharacter::applyStageCollision(&fighter);
        if (!isGrounded(fighter))
            return false;
        playSe(TOVAN_SE_LANDING, false);
        // Built by hand rather than through tovanEffect, so this dust takes no facing from him.
        EffectSpawnRequest dust;
        dust.effectId = TOVAN_EFFECT_LANDING_DUST;
        dust.position = fighter.position;
        spawnEffect(dust);
        fighter.velocity = Vec3{};
        fighter.motionId = fighter.strengthVariant == UNIT_EX_VARIANT ? TOVAN_RISING_EX_LAND_MOTION
                                                                      : TOVAN_RISING_LAND_MOTION;
        fighter.actionStep = TOVAN_STEP_LAND;
        fighter.counterFlags |= TOVAN_COUNTER_RECOVERY;
    }
    return false;
}

void tovanMove101(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    // The frame is shared with the partner, so the glow and the return to standing stay out here;
    // the partner's update leaves the stage instead.
    if (tovanRisingFrame(fighter))
        fighter.enterStand();
}

void tovanMove125(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    // The dash has three phases on the counted frame: still before first, up to the top speed from
    // first to full, and slowing to rest from full to last.
    const std::int32_t m = tovanCountedFrame(fighter);
    const std::int32_t first = tovanWord(fighter, TOVAN_WORD_5);
    const std::int32_t full = tovanWord(fighter, TOVAN_WORD_6);
    const std::int32_t last = tovanWord(fighter, TOVAN_WORD_7);
    const float top = unitWordFloat(fighter, TOVAN_WORD_4);
    if (m == first) {
        tovanEffect(fighter, TOVAN_EFFECT_DASH,
                    Vec3{fighter.position.x, TOVAN_DUST_Y, fighter.position.z});
        tovanEffect(fighter, TOVAN_EFFECT_DASH_FEET,
                    Vec3{fighter.position.x - unitForward(fighter, TOVAN_DASH_FEET_BEHIND),
                         TOVAN_DUST_Y, fighter.position.z},
                    fighter.handle, 1);
        // The guard avoids a division by zero when full equals first, and the step then stays 0.
        // The start gives the velocity and word 4 the same speed, so unless something changes the
        // velocity before this frame the step is 0 here too, and he runs at top speed at once.
        if (full > first)
            setUnitWordFloat(fighter, TOVAN_WORD_3,
                             (top - fighter.velocity.x) / static_cast<float>(full - first));
    }
    if (m >= first) {
        tovanMoveByVelocity(fighter);
        fighter.velocity.x += unitWordFloat(fighter, TOVAN_WORD_3);
        if (m <= full) {
            // Sizes are compared so that the cap works facing either way; top carries the sign.
            if (std::fabs(fighter.velocity.x) > std::fabs(top))
                fighter.velocity.x = top;
            // Sets the slowing for the frames after full. With a speed of 0.5, full 9 and last 17
            // the step is -0.0625, and it first acts on frame 10.
            if (m == full && last > full)
                setUnitWordFloat(fighter, TOVAN_WORD_3,
                                 -(fighter.velocity.x / static_cast<float>(last - full)));
        } else if (std::fabs(unitWordFloat(fighter, TOVAN_WORD_3)) >=
                   std::fabs(fighter.velocity.x)) {
            // In that example the speed is down to 0.0625 on frame 16, equal to the step, and
            // becomes 0. The step is not cleared, so the test has to include equality: each later
            // frame takes the speed to -0.0625 and this line puts it back to 0. Without that he
            // would creep backward.
            fighter.velocity.x = 0.0f;
        }
    }
    // Rewritten each frame, on from first to last with both ends included. The motion can end
    // inside that span, so the ending below clears it again before he stands.
    fighter.airborneOverride = m >= first && m <= last ? 1 : 0;
    if (motionEnded(fighter)) {
        setShotHittable(fighter, true);
        fighter.airborneOverride = 0;
        fighter.enterStand();
    }
}

void tovanMove149(LCharacter& fighter) {
    const std::uint8_t variant = fighter.strengthVariant;
    if (variant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    const TovanDiveRow& row = tovanRowOf(TOVAN_DIVE, variant);
    // One step runs per call, so a motion set here is first tested for its end on the next frame.
    // Despite its name the rise step is a wait: this routine does not move him until the opening
    // motion has ended.
    switch (fighter.actionStep) {
    case TOVAN_STEP_RISE:
        if (motionEnded(fighter)) {
            fighter.actionStep = TOVAN_STEP_FALL;
            fighter.motionId = row.diveMotion;
        }
        break;
    case TOVAN_STEP_FALL:
        tovanMoveByVelocity(fighter);
        LCharacter::applyStageCollision(&fighter);
        if (isGrounded(fighter)) {
            // The velocity is left as it is on landing; the landing step no longer applies it.
            tovanEffect(fighter, TOVAN_EFFECT_HARD_LANDING, fighter.position);
            fighter.actionStep = TOVAN_STEP_LAND;
            fighter.motionId = row.landMotion;
        }
        break;
    default:
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    }
}

void tovanMove197(LCharacter& fighter) {
    tovanSuperFrame(fighter);
    switch (fighter.actionStep) {
    case 0: {
        // The one-time opening of the super: camera, voice, freeze, effects, flags and the partner
        // window.
        if (fighter.actionFrame == 0) {
            startUnitSuperCamera(fighter, TOVAN_SUPER_CAMERA);
            tovanVoice(fighter, TOVAN_VOICE_SUPER);
            fighter.startSuperFreeze(TOVAN_STRIKE_FREEZE);
            spawnUnitSuperEffects(fighter);
            fighter.startSuperMoveEffect(TOVAN_STRIKE_EFFECT_FRAMES);
            fighter.counterFlags |= TOVAN_COUNTER_RECOVERY | UNIT_COUNTER_SUPER_UNDER_WAY;
            fighter.moveTimer = TOVAN_STRIKE_PARTNER_WINDOW;
        }
        // The hold is counted by actionFrame, as the motion's own frame cannot time a pose in
        // which the motion is stopped.
        if (fighter.actionFrame < TOVAN_STRIKE_POSE_FRAMES)
            fighter.animationSpeed = 0.0f;
        // A hit on anyone shakes the camera on whatever frame it comes, while the finish below
        // asks for more.
        if (fighter.damagedTarget != 0)
            unitCameraShake(TOVAN_STRIKE_SHAKE, TOVAN_SHAKE_DECAY);
        const std::uint16_t frame = fighter.frameEvents.frame;
        // The finish needs a touch between these motion frames, both included, on a live fighter
        // who is a registered main one. Hitting just a partner leaves the flag at 0. Once set, the
        // flag stays until the motion ends.
        if (frame >= TOVAN_STRIKE_FIRST_TOUCH_FRAME && frame <= TOVAN_STRIKE_LAST_TOUCH_FRAME) {
            const LCharacter* touched = liveFighterOf(fighter.damagedTarget);
            if (touched && touched->isRegisteredMain())
                setTovanWord(fighter, TOVAN_WORD_3, 1);
        }
        // Cleared after both reads above, so a hit counts for one frame. If it stayed, a hit from
        // before the window would still be there inside it and bring on the finish.
        fighter.damagedTarget = 0;
        if (!motionEnded(fighter))
            break;
        // The step names are reused here: the land step is the finish after a touch, the fall step
        // is the miss, which runs in the default case.
        if (tovanWord(fighter, TOVAN_WORD_3) != 0) {
            // Cancels the shift by the locator-B point that the action change applies, so he
            // keeps his place.
            const Vec3 locator = fighter.locatorPoint6();
            // Read while the strike's motion is still current, and set before beginAction.
            fighter.pendingOffset = Vec3{-locator.x, locator.y, locator.z};
            fighter.beginAction(true, false);
            fighter.actionStep = TOVAN_STEP_LAND;
            fighter.motionId = TOVAN_STRIKE_FINISH_MOTION;
        } else {
            // A miss swaps the motion within the same action, with no beginAction and no offset.
            fighter.actionStep = TOVAN_STEP_FALL;
            fighter.motionId = TOVAN_STRIKE_MISS_MOTION;
        }
        break;
    }
    case TOVAN_STEP_LAND:
        if (fighter.actionFrame == TOVAN_STRIKE_FINISH_FRAME) {
            unitCameraShake(TOVAN_FINISH_SHAKE, TOVAN_SHAKE_DECAY);
            tovanEffect(fighter, TOVAN_EFFECT_FINISH, fighter.position);
        }
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    default:
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    }
}

// Leaves the fighter's own state alone, so the caller handles the attacking flag; tovanFireWave
// clears it itself.
void tovanSpawnDragon(const LCharacter& fighter) {
    ShotSpawnRequest request; // constructed reset
    request.shotId = TOVAN_SHOT_DRAGON;
    request.ownerHandle = fighter.handle;
    request.facingLeft = tovanFacing(fighter);
    request.position = unitPointAhead(fighter, TOVAN_DRAGON_OFFSET);
    spawnShot(&request);
}

void tovanMove208(LCharacter& fighter) {
    tovanSuperFrame(fighter);
    if (fighter.actionFrame == 0) {
        startUnitSuperCamera(fighter, TOVAN_SUPER_CAMERA);
        tovanVoice(fighter, TOVAN_VOICE_SUPER);
        tovanVoice(fighter, TOVAN_VOICE_DRAGON);
        fighter.startSuperFreeze(TOVAN_DRAGON_FREEZE);
        spawnUnitSuperEffects(fighter);
        fighter.startSuperMoveEffect(TOVAN_DRAGON_EFFECT_FRAMES);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    }
    // Holds the opening pose. Because of it actionFrame runs ahead of the motion's frame, so the
    // shot frame and the hittable frame below are not on the same scale.
    if (fighter.actionFrame < TOVAN_DRAGON_POSE_FRAMES)
        fighter.animationSpeed = 0.0f;
    // The attacking flag drops and the partner window opens on the frame the dragon appears, not
    // at the start as in the strike.
    if (fighter.actionFrame == TOVAN_DRAGON_SHOT_FRAME) {
        fighter.counterFlags &= static_cast<std::uint8_t>(~TOVAN_COUNTER_ATTACKING);
        fighter.moveTimer = TOVAN_DRAGON_PARTNER_WINDOW;
        tovanSpawnDragon(fighter);
    }
    // Tested with at least, so it still takes effect if the motion's counter passes over the exact
    // frame.
    if (fighter.frameEvents.frame >= TOVAN_DRAGON_HITTABLE_FRAME)
        setShotHittable(fighter, true);
    if (motionEnded(fighter))
        fighter.enterStand();
}
