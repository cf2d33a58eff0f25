// Belric's start functions and move routines, frame by frame: the forward command normal, the
// slide with its follow-up, the rising kicks, the hidden-shot strike, the parry stance with its
// counter, the two-stage thunder and the two supers.
#include "game/characters/belric/belric_moves.h"

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/belric/belric_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

// Gives facing as the 1 or 0 that spawn requests take in facingLeft.
std::uint8_t belricFacing(const LCharacter& fighter) {
    return facesLeft(fighter) ? 1 : 0;
}

// Caps the strength at the EX variant so it can index the four-entry motion tables and be added to
// an action number without running past the last of the four.
std::size_t belricStrength(const LCharacter& fighter) {
    return fighter.strengthVariant <= UNIT_EX_VARIANT ? fighter.strengthVariant : UNIT_EX_VARIANT;
}

// Tests for exactly the EX variant, unlike the capped belricStrength, so the two answer
// differently for a value above it.
bool belricEx(const LCharacter& fighter) {
    return fighter.strengthVariant == UNIT_EX_VARIANT;
}

// Begins the row's action with its motion (or the one given), its counterFlags bits and no
// velocity; the action change restarts the motion and takes a new attack when the row says so.
void belricBegin(LCharacter& fighter, const BelricStartRow& row, std::uint16_t motion = 0,
                 std::uint16_t action = 0) {
    // The row's bits are ORed in after the action begins, so they add to whatever flags it leaves.
    // Zero for motion or action means "use the row's", which is why rows with motion 0 need a
    // caller that supplies one.
    fighter.beginAction(true, row.newAttack);
    fighter.counterFlags |= row.counterBits;
    fighter.actionId = action != 0 ? action : row.action;
    fighter.motionId = motion != 0 ? motion : row.motion;
    fighter.velocity = Vec3{};
}

// A thunder bolt from before him into owned-shot slot 0, with its effect at his feet.
void belricFireThunder(LCharacter& fighter, const BelricThunderShot& shot) {
    const Vec3& p = fighter.position;
    belricEffect(fighter, BELRIC_EFFECT_FEET,
                 p.x + unitForward(fighter, BELRIC_THUNDER_FEET_OFFSET.x),
                 p.y + BELRIC_THUNDER_FEET_OFFSET.y, p.z + BELRIC_THUNDER_FEET_OFFSET.z);
    // With the bolt out, the attacking bit goes from him. The cast is there because ~ widens the
    // byte to int.
    fighter.counterFlags &= static_cast<std::uint8_t>(~BELRIC_ATTACKING);
    ShotSpawnRequest request; // constructed reset
    request.shotId = BELRIC_SHOT_THUNDER;
    request.ownerHandle = fighter.handle;
    request.facingLeft = belricFacing(fighter);
    request.position =
        Vec3{p.x + unitForward(fighter, BELRIC_THUNDER_AHEAD), p.y + BELRIC_THUNDER_RISE, 0.0f};
    // Speed, its maximum and the acceleration all take the one value from the stage's record.
    request.speed = shot.speed;
    request.maxSpeed = shot.speed;
    request.acceleration = shot.speed;
    request.spawnerParam = shot.level;
    // Both thunder stages write this slot, so in the EX version the second bolt's handle replaces
    // the first's.
    fighter.ownedShots[BELRIC_THUNDER_SLOT] = spawnShot(&request);
}

// A dragon kick before him (or at his feet line), with its effect at the kick (or at him).
void belricKick(const LCharacter& fighter, std::int32_t shotId, std::int32_t effectId, float ahead,
                float scale, std::int32_t level, bool effectAtKick) {
    // The shot is put at z 0 whatever his own z is, and its handle is not kept: a kick cannot be
    // found again through ownedShots.
    const Vec3& p = fighter.position;
    ShotSpawnRequest request;
    request.shotId = shotId;
    request.ownerHandle = fighter.handle;
    request.facingLeft = belricFacing(fighter);
    request.position = Vec3{p.x + unitForward(fighter, ahead), p.y, 0.0f};
    request.scaleX = scale;
    request.scaleY = scale;
    request.spawnerParam = level;
    spawnShot(&request);
    // At the kick the effect shares the shot's point, z 0 included; otherwise it takes his full
    // position with his own z.
    const Vec3 at = effectAtKick ? request.position : p;
    belricEffect(fighter, effectId, at.x, at.y, at.z);
}

void belricVoice(const LCharacter& fighter, std::int32_t voice) {
    playCharacterVoiceByRow(fighter.characterId(), voice, fighter.handle);
}

} // namespace

// Takes the low half and reads it as signed, so 0xffff comes back as -1; the stance hold relies on
// this when its count passes below zero.
std::int16_t belricWord0(const LCharacter& fighter) {
    return static_cast<std::int16_t>(fighter.actionWords[0] & 0xffff);
}

// Replaces only the low 16 bits and keeps the high half. Writing -1 over 0x00050028 gives
// 0x0005ffff; without the unsigned 16-bit cast the sign would spread into the high half.
void setBelricWord0(LCharacter& fighter, std::int16_t value) {
    const auto word = static_cast<std::uint32_t>(fighter.actionWords[0]);
    fighter.actionWords[0] =
        static_cast<std::int32_t>((word & 0xffff0000u) | static_cast<std::uint16_t>(value));
}

// With keepFacing false the shot is spawned facing right even when he faces left; the position is
// used as given in both cases.
std::uint32_t belricShot(const LCharacter& fighter, std::int32_t shotId, float x, float y, float z,
                         float scale, bool keepFacing) {
    ShotSpawnRequest request;
    request.shotId = shotId;
    request.ownerHandle = fighter.handle;
    request.facingLeft = keepFacing ? belricFacing(fighter) : 0;
    request.position = Vec3{x, y, z};
    request.scaleX = scale;
    request.scaleY = scale;
    return spawnShot(&request);
}

// Sets neither owner nor attachment, so the effects that must follow him (the step's dust and the
// slide's dash) build their own request instead.
std::uint32_t belricEffect(const LCharacter& fighter, std::int32_t effectId, float x, float y,
                           float z) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.position = Vec3{x, y, z};
    request.facingLeft = belricFacing(fighter);
    return spawnEffect(request);
}

// Only the shot's facing depends on keepFacing; the point is worked out from his real facing
// either way. The depth is forced to 0, while the other dragon keeps the depth of its point.
void belricSpawnDragonSink(const LCharacter& fighter, bool keepFacing) {
    const Vec3 at = unitPointAhead(fighter, BELRIC_DRAGON_SINK_OFFSET);
    belricShot(fighter, BELRIC_SHOT_DRAGON_SINK, at.x, at.y, 0.0f, BELRIC_DRAGON_SINK_SCALE,
               keepFacing);
}

void belricSpawnDragon(const LCharacter& fighter) {
    const Vec3 at = unitPointAhead(fighter, BELRIC_DRAGON_OFFSET);
    belricShot(fighter, BELRIC_SHOT_DRAGON, at.x, at.y, at.z);
}

// ---------------------------------------------------------------------------------------------
// The starts.

void belricStart41(LCharacter& fighter) {
    // Does by hand what belricBegin does, because applyFacing has to come between beginning the
    // action and binding action and motion.
    fighter.beginAction(true, BELRIC_START_41.newAttack);
    fighter.applyFacing();
    fighter.counterFlags |= BELRIC_START_41.counterBits;
    fighter.actionId = BELRIC_START_41.action;
    fighter.motionId = BELRIC_START_41.motion;
    fighter.velocity = Vec3{};
}

// Each strength gets an action of its own: strength 0 runs as 70, strength 2 as 72 and EX as 73,
// just below the follow-up's 74. The motion must be given, since the row holds none.
void belricStart70(LCharacter& fighter, std::uint16_t motion) {
    belricBegin(fighter, BELRIC_START_70, motion,
                static_cast<std::uint16_t>(BELRIC_START_70.action + belricStrength(fighter)));
}

// The row takes no new attack, so the follow-up carries on with the slide's attack serial.
void belricStart74(LCharacter& fighter) {
    belricBegin(fighter, BELRIC_START_74);
}

void belricStart75(LCharacter& fighter) {
    belricBegin(fighter, BELRIC_START_75);
}

void belricStart76(LCharacter& fighter) {
    // Must be read before belricBegin overwrites actionId. Coming from action 75, after a catch,
    // the motion is 2060; coming from 74 with nobody caught it is the row's 2050.
    const bool afterHit = fighter.actionId == BELRIC_START_75.action;
    belricBegin(fighter, BELRIC_START_76, afterHit ? BELRIC_MOTION_76_AFTER_HIT : 0);
}

// Strength 1 runs as action 79 and the others as 78, with the same flags and attack setting from
// the one row.
void belricStart78(LCharacter& fighter, std::uint16_t motion) {
    belricBegin(fighter, BELRIC_START_78, motion,
                fighter.strengthVariant == 1 ? BELRIC_ACTION_79 : 0);
}

void belricStart81(LCharacter& fighter) {
    belricBegin(fighter, belricEx(fighter) ? BELRIC_START_82 : BELRIC_START_81);
}

void belricStart87(LCharacter& fighter) {
    belricBegin(fighter, BELRIC_START_87);
}

void belricStart95(LCharacter& fighter) {
    belricBegin(fighter, BELRIC_START_95, BELRIC_STANCE_MOTIONS[belricStrength(fighter)]);
}

// Only the EX hold starts with a count, 40 frames; the others start at 0 and so last until their
// motion ends.
void belricStart96(LCharacter& fighter) {
    belricBegin(fighter, BELRIC_START_96, BELRIC_HOLD_MOTIONS[belricStrength(fighter)]);
    setBelricWord0(fighter, belricEx(fighter) ? BELRIC_EX_HOLD_FRAMES : 0);
}

void belricStart97(LCharacter& fighter) {
    belricBegin(fighter, BELRIC_START_97, BELRIC_STANCE_END_MOTIONS[belricStrength(fighter)]);
}

void belricStart98(LCharacter& fighter) {
    belricBegin(fighter, BELRIC_START_98, belricEx(fighter) ? BELRIC_MOTION_98_EX : 0);
    // Word 0 was the frame count in the hold and is the hit flag in the counter, so it has to
    // start at 0 or belricMove98 could take an old count for a hit. Clearing grabTarget likewise
    // keeps a fighter recorded earlier from being slowed.
    setBelricWord0(fighter, 0);
    fighter.grabTarget = 0;
}

void belricStart101(LCharacter& fighter, std::uint16_t motion) {
    belricBegin(fighter, BELRIC_START_101, motion);
    setCpuThreat(fighter, false);
}

// From the first stage the EX second stage, else strength 1's.
void belricStart102(LCharacter& fighter) {
    // Read before belricBegin changes the action. The strength is then rewritten to match the
    // stage, because belricMove102 picks its bolt and flash from strengthVariant: from action 101
    // it is EX with motion 2240, otherwise strength 1 with motion 2220.
    const bool fromFirst = fighter.actionId == BELRIC_START_101.action;
    fighter.strengthVariant = fromFirst ? UNIT_EX_VARIANT : 1;
    belricBegin(fighter, BELRIC_START_102, fromFirst ? BELRIC_MOTION_102_EX : 0);
    setCpuThreat(fighter, false);
}

void belricStart208(LCharacter& fighter) {
    belricBegin(fighter, BELRIC_START_208);
    paySuper(fighter);
}

// ---------------------------------------------------------------------------------------------
// The routines.

void belricMove41(LCharacter& fighter) {
    const std::int16_t frame = fighter.actionFrame;
    if (frame == BELRIC_41_STEP_FIRST) {
        EffectSpawnRequest dust;
        dust.effectId = BELRIC_EFFECT_JUMP_FEET;
        // The dust lies at height 0, not at his own height, and is attached to him.
        dust.position = Vec3{fighter.position.x, 0.0f, fighter.position.z};
        dust.facingLeft = belricFacing(fighter);
        dust.attachHandle = fighter.handle;
        spawnEffect(dust);
    }
    // Both ends count, so he moves on frames 15, 16, 17 and 18: four steps of 0.15, or 0.6 forward
    // in all.
    if (frame >= BELRIC_41_STEP_FIRST && frame <= BELRIC_41_STEP_LAST)
        fighter.position.x += unitForward(fighter, BELRIC_41_STEP);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// Only strength 0 moves by code; strength 2 follows up at its end.
void belricMove70(LCharacter& fighter) {
    if (belricEx(fighter))
        unitExFlash(fighter);
    const std::int16_t frame = fighter.actionFrame;
    if (fighter.strengthVariant == 0) {
        if (frame == BELRIC_SLIDE_FIRST) {
            EffectSpawnRequest dash;
            dash.effectId = BELRIC_EFFECT_SLIDE_DASH;
            dash.position = unitPointAhead(fighter, Vec3{BELRIC_SLIDE_EFFECT_AHEAD, 0.0f, 0.0f});
            dash.facingLeft = belricFacing(fighter);
            dash.ownerHandle = fighter.handle;
            dash.attachHandle = fighter.handle;
            spawnEffect(dash);
        }
        // The step shrinks by 0.02 a frame: 0.2 on frame 10, 0.1 on frame 15 and 0 on frame 20,
        // about 1.1 in total. A later last frame would make the step negative and pull him back.
        if (frame >= BELRIC_SLIDE_FIRST && frame <= BELRIC_SLIDE_LAST)
            fighter.position.x += unitForward(
                fighter, BELRIC_SLIDE_SPEED -
                             BELRIC_SLIDE_SLOWING * static_cast<float>(frame - BELRIC_SLIDE_FIRST));
    }
    if (!motionEnded(fighter))
        return;
    if (fighter.strengthVariant == 2)
        belricStart74(fighter);
    else
        fighter.enterStand();
}

// The pull reads grabTarget as the collision pass last wrote it in action 74 or 98 (the start
// does not clear it) together with this action's body contact.
void belricMove74(LCharacter& fighter) {
    // Without body contact in this action grabTarget is ignored, since it may still name a fighter
    // from before.
    LCharacter* caught =
        fighter.damagedTarget != 0 ? unitCatchableFighter(fighter.grabTarget) : nullptr;
    if (caught) {
        // Only x is moved, to 1.0 in front of him; the height changes just for a fighter in
        // reaction 289, and depth stays as it was.
        caught->position.x = fighter.position.x + unitForward(fighter, BELRIC_PULL_AHEAD);
        if (caught->actionId == BELRIC_PULL_LIFTED_REACTION)
            caught->position.y = BELRIC_PULL_LIFTED_Y;
        // A copy, because the offset's x has to be turned to his facing before use.
        UnitSuperCamera camera = BELRIC_PULL_CAMERA;
        camera.offset.x = unitForward(fighter, camera.offset.x);
        startUnitSuperCamera(fighter, camera);
        belricStart75(fighter);
        // Leaves at once so that a motion ending on this same frame cannot start action 76 over
        // the catch.
        return;
    }
    if (motionEnded(fighter))
        belricStart76(fighter);
}

void belricMove78(LCharacter& fighter) {
    // Recovery is marked as soon as the attacking bit is gone. The test runs each frame because
    // this routine does not clear that bit itself.
    if ((fighter.counterFlags & BELRIC_ATTACKING) == 0)
        fighter.counterFlags |= BELRIC_RECOVERY;
    // The frame table has two entries, so any strength from 2 up reads the second: the kick comes
    // on motion frame 8 for strength 0 and on 14 otherwise.
    const std::size_t strength = belricStrength(fighter) < 2 ? belricStrength(fighter) : 1;
    if (fighter.frameEvents.frame == BELRIC_RISING_FRAMES[strength])
        belricKick(fighter, BELRIC_SHOT_KICK_LOW, BELRIC_EFFECT_KICK_LOW, 0.0f,
                   BELRIC_KICK_LOW_SCALE, 0, false);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void belricMove81(LCharacter& fighter) {
    const std::int16_t frame = fighter.actionFrame;
    // These kicks are timed by the action frame, unlike belricMove78, which goes by the motion's
    // frame. EX has one kick on frame 23; the heavy version has a low one on 14 and a second on
    // 30, each with its own spawnerParam.
    if (belricEx(fighter)) {
        unitExFlash(fighter);
        if (frame == BELRIC_RISING_EX_KICK_FRAME)
            belricKick(fighter, BELRIC_SHOT_KICK, BELRIC_EFFECT_KICK, BELRIC_KICK_AHEAD,
                       BELRIC_KICK_SCALE, BELRIC_KICK_EX_PARAM, true);
    } else {
        if (frame == BELRIC_RISING_HEAVY_LOW_FRAME)
            belricKick(fighter, BELRIC_SHOT_KICK_LOW, BELRIC_EFFECT_KICK_LOW, 0.0f,
                       BELRIC_KICK_LOW_SCALE, 0, false);
        if (frame == BELRIC_RISING_HEAVY_KICK_FRAME)
            belricKick(fighter, BELRIC_SHOT_KICK, BELRIC_EFFECT_KICK, BELRIC_KICK_AHEAD,
                       BELRIC_KICK_SCALE, BELRIC_KICK_HEAVY_PARAM, true);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void belricMove87(LCharacter& fighter) {
    if (fighter.frameEvents.frame == BELRIC_STRIKE_FRAME) {
        const Vec3 feet = unitPointAhead(fighter, BELRIC_STRIKE_FEET_OFFSET);
        belricEffect(fighter, BELRIC_EFFECT_FEET, feet.x, feet.y, feet.z);
        ShotSpawnRequest request;
        request.shotId = BELRIC_SHOT_HIDDEN;
        request.ownerHandle = fighter.handle;
        request.facingLeft = belricFacing(fighter);
        request.position = fighter.position;
        // The record's boxes are authored facing right, so the copy is told which way he faces.
        // The shot itself stays at his position, not at the effect's point ahead.
        copyShotParamsWithoutRange(request, BELRIC_STRIKE_RECORD, facesLeft(fighter));
        request.spawnerParam = BELRIC_STRIKE_LIFETIME;
        spawnShot(&request);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// An attack that reached him since the stance began turns it into the counter.
void belricMove95(LCharacter& fighter) {
    if (belricEx(fighter))
        unitExFlash(fighter);
    // Tested before the motion's end, so an attack arriving on the stance's last frame still gives
    // the counter and not the hold.
    if (fighter.guardedBy != 0) {
        belricStart98(fighter);
        return;
    }
    if (motionEnded(fighter))
        belricStart96(fighter);
}

void belricMove96(LCharacter& fighter) {
    // The count is read before it is lowered below, so the glow covers counts 40 down to 28, which
    // is 13 frames.
    if (belricEx(fighter) && belricWord0(fighter) >= BELRIC_EX_HOLD_GLOW_FROM)
        unitExFlash(fighter);
    if (fighter.guardedBy != 0) {
        belricStart98(fighter);
        return;
    }
    // Both conditions must hold. At strengths 0 to 2 the count is already 0, so the first motion
    // end closes the hold; for EX a motion end is passed over until 40 frames have been counted.
    if (motionEnded(fighter) && belricWord0(fighter) <= 0) {
        belricStart97(fighter);
        return;
    }
    // Runs on every frame that stays in the hold, so the count goes on below zero when the motion
    // outlasts it; hence the test for zero or less above.
    setBelricWord0(fighter, static_cast<std::int16_t>(belricWord0(fighter) - 1));
}

// The first body contact confirms the hit; at the end a confirmed hit slows the fighter the
// collision pass recorded.
void belricMove98(LCharacter& fighter) {
    // Word 0 remembers the hit until the motion ends, so the slowing does not depend on what
    // damagedTarget holds by then.
    if (fighter.damagedTarget != 0 && belricWord0(fighter) == 0)
        setBelricWord0(fighter, 1);
    if (!motionEnded(fighter))
        return;
    // A fighter no longer live yields null and is skipped. The status lasts 300 frames, or 420 for
    // EX.
    if (LCharacter* struck = liveFighterOf(fighter.grabTarget))
        if (belricWord0(fighter) != 0)
            struck->startOwnedEffects(BELRIC_SPEED_DOWN_MASK, belricEx(fighter)
                                                                  ? BELRIC_SPEED_DOWN_EX_FRAMES
                                                                  : BELRIC_SPEED_DOWN_FRAMES);
    fighter.enterStand();
}

void belricMove101(LCharacter& fighter) {
    const bool ex = belricEx(fighter);
    if (ex)
        unitExFlash(fighter);
    if (fighter.frameEvents.frame ==
        (ex ? BELRIC_THUNDER_EX_FIRE_FRAME : BELRIC_THUNDER_FIRE_FRAME))
        belricFireThunder(fighter, ex ? BELRIC_THUNDER_FIRST_EX : BELRIC_THUNDER_FIRST);
    // EX does not wait for its motion: from action frame 17 it goes on to the second stage, and
    // the return keeps it from ever standing up here. The second stage has to start while actionId
    // is still 101, as that is how belricStart102 knows to stay EX.
    if (ex) {
        if (fighter.actionFrame >= BELRIC_THUNDER_EX_CHAIN_FRAME)
            belricStart102(fighter);
        return;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void belricMove102(LCharacter& fighter) {
    const bool ex = belricEx(fighter);
    if (ex)
        unitExFlash(fighter);
    // Both versions fire on motion frame 11 and differ in the bolt: speed 0.095 at level 1 for
    // strength 1, 0.08 at level 3 for EX.
    if (fighter.frameEvents.frame == BELRIC_THUNDER_SECOND_FIRE_FRAME)
        belricFireThunder(fighter, ex ? BELRIC_THUNDER_SECOND_EX : BELRIC_THUNDER_SECOND);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void belricMove197(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
    // The camera, freeze and super flag are set up once, on action frame 0, before the state rule
    // that runs every frame.
    if (fighter.actionFrame == 0) {
        startUnitSuperFirstFrame(fighter, BELRIC_SUPER_CAMERA, BELRIC_DRAGON_FREEZE,
                                 BELRIC_SUPER_EFFECT_FRAMES);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    }
    applySuperStateRule(fighter);
    const std::uint16_t frame = fighter.frameEvents.frame;
    if (frame == BELRIC_DRAGON_SINK_FRAME)
        belricSpawnDragonSink(fighter, false);
    // The timer is set to 53 and the attacking bit dropped on motion frame 57, one frame before
    // the dragon appears.
    if (frame == BELRIC_DRAGON_WINDOW_FRAME) {
        fighter.counterFlags &= static_cast<std::uint8_t>(~BELRIC_ATTACKING);
        fighter.moveTimer = BELRIC_DRAGON_PARTNER_WINDOW;
    }
    if (frame == BELRIC_DRAGON_FRAME)
        belricSpawnDragon(fighter);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The opening, the held pose, then the rising kick; whatever step the motion ends in, he falls
// with recovery.
void belricMove208(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
    // The steps are separate tests, not an else chain, so the opening runs on into the pose within
    // the same call.
    if (fighter.actionStep == BELRIC_KICK_STEP_OPEN) {
        startUnitSuperCamera(fighter, BELRIC_SUPER_CAMERA);
        belricVoice(fighter, BELRIC_VOICE_SUPER);
        belricVoice(fighter, BELRIC_VOICE_KICK);
        fighter.startSuperFreeze(BELRIC_KICK_FREEZE);
        spawnUnitSuperEffects(fighter);
        fighter.startSuperMoveEffect(BELRIC_SUPER_EFFECT_FRAMES);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        fighter.actionStep = BELRIC_KICK_STEP_POSE;
    }
    if (fighter.actionStep == BELRIC_KICK_STEP_POSE) {
        // The motion is held still while the action frame is below 60. Then the frame restarts at
        // 0 and the rise begins in this same call, since its test comes further down.
        if (fighter.actionFrame < BELRIC_KICK_POSE_FRAMES) {
            fighter.animationSpeed = 0.0f;
        } else {
            fighter.actionStep = BELRIC_KICK_STEP_RISE;
            fighter.actionFrame = 0;
        }
    }
    applySuperStateRule(fighter);
    if (fighter.actionStep == BELRIC_KICK_STEP_RISE) {
        // Clearing both contacts after the shake means one contact shakes the camera once; a new
        // contact during the rise shakes it again.
        if (fighter.damagedTarget != 0 || fighter.guardedTarget != 0) {
            unitCameraShake(BELRIC_KICK_SHAKE, BELRIC_KICK_SHAKE_DECAY);
            fighter.damagedTarget = 0;
            fighter.guardedTarget = 0;
        }
        const std::uint16_t frame = fighter.frameEvents.frame;
        if (frame == BELRIC_KICK_WINDOW_FRAME)
            fighter.moveTimer = BELRIC_KICK_PARTNER_WINDOW;
        if (frame == BELRIC_KICK_SHOT_FRAME)
            belricShot(fighter, BELRIC_SHOT_SUPER_KICK, fighter.position.x, fighter.position.y,
                       fighter.position.z, BELRIC_SUPER_KICK_SCALE);
        // The later frame is tested first because it also passes the earlier test. He climbs 0.06
        // a call from motion frame 20 to 65 and 0.04 from 66 on.
        if (frame >= BELRIC_KICK_SLOWER_FRAME)
            fighter.position.y += BELRIC_KICK_RISE_SLOWER;
        else if (frame >= BELRIC_KICK_SHOT_FRAME)
            fighter.position.y += BELRIC_KICK_RISE;
    }
    if (motionEnded(fighter)) {
        fighter.enterFallWithRecovery(BELRIC_KICK_FALL_RECOVERY);
        // Set after the fall is entered, so the recovery bit goes onto the fall and not onto the
        // kick he is leaving.
        fighter.counterFlags |= BELRIC_RECOVERY;
    }
}
