// Tobrel's entry and move routines, frame by frame: the command normal 38, the down, neutral,
// down family, the dash and grab with its pull, the delayed strike and its release, and his
// five supers, whose poses hold the pending strike still.
#include "game/characters/tobrel/tobrel_moves.h"

#include "engine/media/game_sound.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/tobrel/tobrel_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"

namespace {

// Gives the facing as the 0 or 1 byte that the effect and shot spawns below take.
std::uint8_t tobrelFacingByte(const LCharacter& fighter) {
    return facesLeft(fighter) ? 1 : 0;
}

// Both ends of the window count, so a window of 5 to 8 moves him on four frames. The step is added
// to position.x directly and leaves his velocity as it was.
void tobrelStepInWindow(LCharacter& fighter, const TobrelStepWindow& window) {
    if (fighter.actionFrame >= window.first && fighter.actionFrame <= window.last)
        fighter.position.x += towardFacing(fighter, window.step);
}

// A point ahead of him (offset x toward his facing) and above his feet.
Vec3 tobrelAhead(const LCharacter& fighter, const Vec3& offset) {
    // Only x is mirrored by the facing; y and z are added as they stand.
    return Vec3{fighter.position.x + towardFacing(fighter, offset.x), fighter.position.y + offset.y,
                fighter.position.z + offset.z};
}

// The start effect of every special: at half his body height above the floor line, no owner,
// facing as he does.
void tobrelSpecialStartEffect(const LCharacter& fighter) {
    // His own position.y is left out, so the effect appears at the same height whether or not he
    // stands on the floor.
    const Vec3 at{fighter.position.x, movementRecord(fighter).height / 2.0f, fighter.position.z};
    spawnEffectAt(UNIT_SPECIAL_START_EFFECT, 0, 0, at, tobrelFacingByte(fighter), 0, 0.0f);
}

// The dash dust of 38, 81 and 82: behind him below the floor line, following his x only.
void tobrelDashDust(const LCharacter& fighter) {
    EffectSpawnRequest request;
    request.effectId = TOBREL_EFFECT_DASH_DUST;
    request.attachHandle = fighter.handle;
    request.followMode = LEffect::FOLLOW_X;
    request.position = Vec3{fighter.position.x - towardFacing(fighter, TOBREL_DUST_BACK),
                            -TOBREL_DUST_DROP, fighter.position.z};
    request.facingLeft = tobrelFacingByte(fighter);
    spawnEffect(request);
}

// A shot of his from a reset request: owner, facing and position only.
std::uint32_t tobrelSpawnShot(const LCharacter& fighter, std::int32_t shotId, const Vec3& at,
                              std::uint8_t facingLeft, std::int32_t param) {
    // The facing is a parameter of its own because the strike passes its recorded facing, while
    // the lasers pass his present one. The returned handle is kept only by tobrelReleaseStrike;
    // the laser callers drop it.
    ShotSpawnRequest request; // constructed reset
    request.shotId = shotId;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facingLeft;
    request.position = at;
    request.spawnerParam = param;
    return spawnShot(&request);
}

void tobrelCameraEvent(const LCharacter& fighter, const Vec3& offset, std::uint16_t zoomSteps,
                       std::uint16_t frames, float zoom) {
    // Without an event camera the event is left out and the move goes on. The offset is passed
    // relative to the fighter, whose handle goes with it, so his position is not added here.
    if (const RRef<EventCamera> camera = battleEventCamera())
        camera->startEvent(fighter.handle,
                           Vec3{towardFacing(fighter, offset.x), offset.y, offset.z}, zoomSteps,
                           frames, zoom);
}

UnitSuperCamera tobrelSuperCamera(std::uint16_t frames) {
    return UnitSuperCamera{TOBREL_SUPER_CAMERA_OFFSET, TOBREL_SUPER_CAMERA_ZOOM,
                           TOBREL_SUPER_CAMERA_ZOOM_STEPS, frames};
}

// The super start: camera, freeze, aura and circle, the super effect, and the super under way.
void tobrelSuperStart(LCharacter& fighter, std::uint16_t frames, std::int32_t freeze) {
    startUnitSuperFirstFrame(fighter, tobrelSuperCamera(frames), freeze,
                             TOBREL_SUPER_MOVE_EFFECT_FRAMES);
    // Added with an or, so the COUNTER_KIND_1 bit that an entry has set stays in place beside it.
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
}

// Plays two voice rows in the same call: the one shared by his supers, then the one the move
// chooses (laser or rise).
void tobrelVoices(const LCharacter& fighter, std::int32_t second) {
    playCharacterVoiceByRow(fighter.characterId(), TOBREL_VOICE_SUPER, fighter.handle);
    playCharacterVoiceByRow(fighter.characterId(), second, fighter.handle);
}

// A super's pose: the animation stands still, and so does the pending strike (the strike step
// takes the extra count away again).
void tobrelHold(LCharacter& fighter) {
    // With the timer at 10, this makes it 11 and tobrelStrikeStep brings it back to 10 in the same
    // hook call. A pending strike at 0 is held too: it reads 1 in the strike step, so it does not
    // land. A spent timer at 255 wraps to 0 here, and only the cleared strikeArmed keeps it from
    // landing. The poses end on actionFrame, since the animation stands still.
    fighter.strikeTimer = static_cast<std::uint8_t>(fighter.strikeTimer + 1);
    fighter.animationSpeed = 0.0f;
}

// Every frame of a super: its trail, and the super-state rule.
void tobrelSuperFrame(LCharacter& fighter) {
    unitTrailOn(fighter, TOBREL_SUPER_TRAIL);
    applySuperStateRule(fighter);
}

// A super's entry: the action from the start with a new attack, no velocity, then the price.
void tobrelBeginSuper(LCharacter& fighter, std::uint16_t action, std::uint16_t motion,
                      std::int32_t cost) {
    // The price is not tested here: tobrelTrySuper checks gauge 1 before it starts a super, and
    // any other caller has to do so itself. The cost comes in as a positive number and is added
    // negated, so 3000 becomes -3000.
    fighter.beginAction(true, true);
    fighter.actionId = action;
    fighter.motionId = motion;
    fighter.velocity = Vec3{};
    LCharacter::addGauge1(fighter, -cost);
}

// What the specials' entries share: both options, the action, motion and variant; the start
// effect. Their velocity and counter flags are each entry's own.
void tobrelBeginSpecial(LCharacter& fighter, std::uint8_t variant, std::uint16_t action,
                        std::uint16_t motion) {
    // Sets no velocity, because actions 80 and 81 go on with the one he has. Each entry spawns the
    // start effect itself once this has returned.
    beginSpecialEntry(fighter, variant, true);
    fighter.actionId = action;
    fighter.motionId = motion;
}

void tobrelEndKeptEffect(const LCharacter& fighter) {
    // The handle is looked up again and cast, so one that no longer leads to a live effect is left
    // alone. It also stays in grabTarget afterwards, which is why a reader of that field has to
    // cast what it finds.
    LEffect* effect = LObject::asEffect(objectFromHandle(fighter.grabTarget));
    if (effect && !effect->isDead())
        effect->lifeState = LObject::LIFE_FINISHED;
}

} // namespace

// The variant chooses the whole move: 0, 1 and 2 give actions 78, 80 and 81, and any other value
// gives the EX action 82. Only variant 0 stops him; the rest keep the velocity they came with. The
// gauge is settled afterwards by tobrelStartSpecial.
void tobrelStartMove78(LCharacter& fighter, std::uint8_t variant) {
    switch (variant) {
    case 0:
        tobrelBeginSpecial(fighter, 0, TOBREL_ACTION_78, TOBREL_MOTION_78);
        fighter.velocity = Vec3{};
        break;
    case 1:
        tobrelBeginSpecial(fighter, 1, TOBREL_ACTION_80, TOBREL_MOTION_80);
        break;
    case 2:
        tobrelBeginSpecial(fighter, 2, TOBREL_ACTION_81, TOBREL_MOTION_81);
        break;
    default:
        // The EX version keeps the counter flags it had.
        fighter.beginAction(true, true);
        fighter.strengthVariant = UNIT_EX_VARIANT;
        fighter.actionId = TOBREL_ACTION_82;
        fighter.motionId = TOBREL_MOTION_82;
        break;
    }
    tobrelSpecialStartEffect(fighter);
}

void tobrelStartMove87(LCharacter& fighter, std::uint8_t variant) {
    // The clamp keeps the index inside TOBREL_DASH_ACTIONS: a variant above the EX one counts as
    // EX.
    const std::uint8_t v = variant <= UNIT_EX_VARIANT ? variant : UNIT_EX_VARIANT;
    // The variants differ in action id but share one motion, and tobrelMove87 splits them by
    // strengthVariant once that motion ends. An id in the table must be one that tobrelDispatch
    // sends there: 87 or 95 to 97.
    tobrelBeginSpecial(fighter, v, TOBREL_DASH_ACTIONS[v], TOBREL_MOTION_DASH);
    fighter.velocity = Vec3{};
    tobrelSpecialStartEffect(fighter);
}

// Only the pose starts here. The strike is not armed until tobrelMove70 reaches its set frame, so
// leaving the action earlier means that no strike comes from it. The variant travels on in
// strengthVariant.
void tobrelStartMove70(LCharacter& fighter, std::uint8_t variant) {
    tobrelBeginSpecial(fighter, variant, TOBREL_ACTION_70, TOBREL_MOTION_70);
    fighter.velocity = Vec3{};
    tobrelSpecialStartEffect(fighter);
}

void tobrelMove38(LCharacter& fighter) {
    // The dust is spawned before the first step is taken, so it is placed from his x before the
    // lunge.
    if (fighter.actionFrame == TOBREL_38_STEPS.first)
        tobrelDashDust(fighter);
    tobrelStepInWindow(fighter, TOBREL_38_STEPS);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// Waits out the motion, then goes on into action 79, for which the dispatch does nothing but stand
// at its motion's end.
void tobrelMove78(LCharacter& fighter) {
    if (!motionEnded(fighter))
        return;
    fighter.beginAction(true, true);
    fighter.strengthVariant = 0;
    fighter.actionId = TOBREL_ACTION_79;
    fighter.motionId = TOBREL_MOTION_79;
}

void tobrelMove80(LCharacter& fighter) {
    // Only the last frame of the window is tested, so he moves from the action's first frame on,
    // and the counter bit is added on those same frames.
    if (fighter.actionFrame <= TOBREL_80_STEPS.last) {
        fighter.position.x += towardFacing(fighter, TOBREL_80_STEPS.step);
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void tobrelMove81(LCharacter& fighter) {
    if (fighter.actionFrame == TOBREL_81_STEPS.first)
        tobrelDashDust(fighter);
    tobrelStepInWindow(fighter, TOBREL_81_STEPS);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void tobrelMove82(LCharacter& fighter) {
    // No variant test is needed, because it is the EX case of tobrelStartMove78 that enters action
    // 82.
    unitExFlash(fighter);
    if (fighter.actionFrame == TOBREL_82_STEPS.first)
        tobrelDashDust(fighter);
    tobrelStepInWindow(fighter, TOBREL_82_STEPS);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The dash goes on by variant: 88, 90, or the grab 91 (its EX motion for variant 3).
void tobrelMove87(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    if (!motionEnded(fighter))
        return;
    // strengthVariant is read just after this call, and again by 89, 91 and 92, so it has to
    // survive beginAction all along the dash chain. Each follow-up in that chain passes false as
    // the second option, where the entries pass true.
    fighter.beginAction(true, false);
    switch (fighter.strengthVariant) {
    case 0:
        fighter.actionId = TOBREL_ACTION_88;
        fighter.motionId = TOBREL_MOTION_88;
        break;
    case 1:
        fighter.actionId = TOBREL_ACTION_90;
        fighter.motionId = TOBREL_MOTION_90;
        break;
    case 2:
        fighter.actionId = TOBREL_ACTION_91;
        fighter.motionId = TOBREL_MOTION_91;
        break;
    // The EX version shares action 91 with variant 2, so tobrelMove91 runs both and only the
    // motion differs.
    default:
        fighter.actionId = TOBREL_ACTION_91;
        fighter.motionId = TOBREL_MOTION_91_EX;
        break;
    }
}

// Reached from 88 and 90 at their motion's end and from the pull of 92. The variant still tells
// which: 0 came through 88, 1 through 90 and 2 through the grab. An EX grab goes to 93 instead.
void tobrelStartMove89(LCharacter& fighter) {
    fighter.beginAction(true, false);
    fighter.actionId = TOBREL_ACTION_89;
    switch (fighter.strengthVariant) {
    case 2:
        fighter.motionId = TOBREL_MOTION_89_VARIANT_2;
        break;
    case 1:
        fighter.motionId = TOBREL_MOTION_89_VARIANT_1;
        break;
    default:
        fighter.motionId = TOBREL_MOTION_89_OTHER;
        break;
    }
}

// The grab: a hit on a registered main fighter reeling in a catchable reaction takes hold of
// it (grabTarget is read only through the fighter cast, so whatever else it holds is never
// taken for a caught fighter) and goes on into the pull.
void tobrelMove91(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    // Both tests must pass. A hit on something that cannot be caught falls through, and the motion
    // plays on to its end.
    if (fighter.damagedTarget != 0)
        if (LCharacter* target = unitCatchableFighter(fighter.grabTarget)) {
            // The order matters: the target is placed from his old x, and then he steps back by
            // the same gap, which leaves two gaps between them. Facing right at x 100 with a gap
            // of 20, the target goes to 120 and he goes to 80. Swapped, the target would be placed
            // from 80 and end at 100, only one gap away.
            target->position.x = fighter.position.x + towardFacing(fighter, TOBREL_GRAB_GAP);
            fighter.position.x -= towardFacing(fighter, TOBREL_GRAB_GAP);
            unitStaggerInPlace(*target);
            fighter.beginAction(true, false);
            fighter.actionId = TOBREL_ACTION_92;
            fighter.motionId = TOBREL_MOTION_92;
            // tobrelMove92 takes actionStep as its stage, so the pull has to begin at 0.
            fighter.actionStep = 0;
            tobrelCameraEvent(fighter, TOBREL_GRAB_CAMERA_OFFSET, TOBREL_GRAB_CAMERA_ZOOM_STEPS,
                              TOBREL_GRAB_CAMERA_FRAMES, TOBREL_GRAB_CAMERA_ZOOM);
            // Leaves before the motion-end test, which could otherwise put him into his stand in
            // the very call that started the pull.
            return;
        }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void tobrelMove92(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    if (!motionEnded(fighter))
        return;
    // Two motions run under one action: at the end of the first, step 0 switches to the pull, and
    // at the end of the pull, step 1 leaves the action. Without the return the same motion end
    // would pass the step 1 code at once and the pull would never play.
    if (fighter.actionStep == 0) {
        fighter.motionId = TOBREL_MOTION_92_PULL;
        fighter.actionStep = 1;
        return;
    }
    if (fighter.actionStep != 1)
        return;
    if (fighter.strengthVariant == UNIT_EX_VARIANT) {
        fighter.beginAction(true, false);
        fighter.actionId = TOBREL_ACTION_93;
        fighter.motionId = TOBREL_MOTION_93;
    } else {
        tobrelStartMove89(fighter);
    }
}

// The strike is set on frame 13 with the facing and x of that frame.
void tobrelMove70(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    if (fighter.actionFrame == TOBREL_STRIKE_SET_FRAME) {
        // From here on the strike no longer depends on this action: tobrelStrikeStep runs after
        // whatever action he is in, and the release reads only these recorded fields and his
        // handle.
        fighter.strikeArmed = 1;
        fighter.strikeVariant = fighter.strengthVariant;
        // The strike step runs later in this same call and already takes one off. A delay of 3
        // reads 3, 2 and 1 in this call and the next two, then 0 in the one after, where the
        // strike lands: three calls after it was set.
        fighter.strikeTimer = fighter.strengthVariant == UNIT_EX_VARIANT ? TOBREL_STRIKE_DELAY_EX
                                                                         : TOBREL_STRIKE_DELAY;
        fighter.strikeFacingLeft = (fighter.facingFlags & LCharacter::FACING_LEFT) != 0 ? 1 : 0;
        fighter.strikeX = fighter.position.x;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// Called by tobrelStrikeStep when the timer reads 0 with the strike armed. He may have moved or
// turned since, so position and facing come from the record.
void tobrelReleaseStrike(LCharacter& fighter) {
    const bool left = fighter.strikeFacingLeft != 0;
    const auto boltAt = [&](float distance) {
        // With strikeX 200 and a distance of 50, the shot appears at 250 facing right or at 150
        // facing left, at height 0.
        return Vec3{fighter.strikeX + (left ? -distance : distance), 0.0f, 0.0f};
    };
    // The EX version uses all three distances at once, where the others use the one that belongs
    // to their variant.
    if (fighter.strikeVariant == UNIT_EX_VARIANT) {
        std::uint32_t first = 0;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t handle =
                tobrelSpawnShot(fighter, TOBREL_SHOT_STRIKE, boltAt(TOBREL_STRIKE_DISTANCES[i]),
                                fighter.strikeFacingLeft, TOBREL_STRIKE_EX_PARAM);
            if (i == 0)
                first = handle;
        }
        // One slot stands for all three shots, so the slot test in tobrelTrySpecial looks at the
        // first one only.
        fighter.ownedShots[TOBREL_STRIKE_SHOT_SLOT] = first;
    } else {
        // Keeps the index within the three distances: any value from 3 up falls back to entry 0.
        const std::uint8_t v = fighter.strikeVariant < 3 ? fighter.strikeVariant : 0;
        fighter.ownedShots[TOBREL_STRIKE_SHOT_SLOT] =
            tobrelSpawnShot(fighter, TOBREL_SHOT_STRIKE, boltAt(TOBREL_STRIKE_DISTANCES[v]),
                            fighter.strikeFacingLeft, 0);
    }
    // Cleared last, since strikeVariant has just chosen the shots. strikeArmed is what stops a
    // second landing: the timer goes on from 0 to 255 and would read 0 again 256 counts later.
    fighter.strikeVariant = TOBREL_STRIKE_RELEASED;
    fighter.strikeArmed = 0;
}

void tobrelStartMove197(LCharacter* fighter) {
    // Takes a pointer and tests it because another unit uses this entry too.
    if (!fighter)
        return;
    tobrelBeginSuper(*fighter, TOBREL_ACTION_197, TOBREL_MOTION_197, UNIT_SUPER_COST);
    fighter->counterFlags |= LCharacter::COUNTER_KIND_1;
}

void tobrelStartMove198(LCharacter& fighter) {
    tobrelBeginSuper(fighter, TOBREL_ACTION_198, TOBREL_MOTION_198, TOBREL_BIG_SUPER_COST);
    // He enters this super with the hittable and throwable bits off, where the entries of 197,
    // 208, 209 and 219 set COUNTER_KIND_1 instead.
    fighter.hitStateFlags &= static_cast<std::uint8_t>(
        ~(LCharacter::HIT_STATE_HITTABLE | LCharacter::HIT_STATE_THROWABLE));
}

void tobrelStartMove208(LCharacter& fighter, bool back) {
    tobrelBeginSuper(fighter, back ? TOBREL_ACTION_209 : TOBREL_ACTION_208,
                     back ? TOBREL_MOTION_209 : TOBREL_MOTION_208, UNIT_SUPER_COST);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.actionCounter() = back ? 1 : 0;
}

// First of three linked actions: 219 holds the pose, 220 rises and 221 falls to the landing. Each
// passes to the next at its motion's end, and the price is paid only here.
void tobrelStartMove219(LCharacter& fighter) {
    tobrelBeginSuper(fighter, TOBREL_ACTION_219, TOBREL_MOTION_219, UNIT_SUPER_COST);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
}

void tobrelMove197(LCharacter& fighter) {
    tobrelSuperFrame(fighter);
    // The steps are separate ifs, not an else chain, so one call can run through several. Step 0
    // sets up the pose and the same call already holds its first frame, so the animation does not
    // slip forward by one.
    if (fighter.actionStep == 0) {
        tobrelVoices(fighter, TOBREL_VOICE_LASER);
        tobrelSuperStart(fighter, TOBREL_SUPER_POSE_FRAMES, TOBREL_SUPER_POSE_FRAMES);
        fighter.actionStep = TOBREL_STEP_POSE;
    }
    if (fighter.actionStep == TOBREL_STEP_POSE) {
        if (fighter.actionFrame < TOBREL_SUPER_POSE_FRAMES) {
            tobrelHold(fighter);
            return;
        }
        fighter.actionStep = TOBREL_STEP_FIRE;
        // The frame count starts again at the end of the pose, so the laser frame and the counter
        // end are measured from there. The fire step then runs in this same call with frame 0.
        fighter.actionFrame = 0;
    }
    if (fighter.actionStep != TOBREL_STEP_FIRE)
        return;
    if (fighter.actionFrame == TOBREL_LASER_FRAME) {
        spawnEffectAt(TOBREL_EFFECT_SUPER_DUST, 0, 0, tobrelAhead(fighter, TOBREL_197_DUST_OFFSET),
                      tobrelFacingByte(fighter), 0, 0.0f);
        tobrelSpawnShot(fighter, TOBREL_SHOT_AIR_LASER_SIDE,
                        tobrelAhead(fighter, TOBREL_197_SHOT_OFFSET), tobrelFacingByte(fighter), 0);
    }
    // Tested with >= and repeated on each later frame, which does no harm because clearing a
    // cleared bit changes nothing.
    if (fighter.actionFrame >= TOBREL_197_COUNTER_END)
        fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The 3000 super: a shadow pose of 60 frames at half battle speed with the shadow aura (its
// handle kept in grabTarget as a scratch handle), a second pose, then the beam.
void tobrelMove198(LCharacter& fighter) {
    tobrelSuperFrame(fighter);
    // What tobrelSuperStart does in one go is split here: the camera and a first freeze come with
    // the shadow pose, while the move effect and the super effects wait for the second pose.
    if (fighter.actionStep == 0) {
        playSe(TOBREL_SOUND_BIG_SUPER, false);
        tobrelCameraEvent(fighter, TOBREL_SUPER_CAMERA_OFFSET, TOBREL_SUPER_CAMERA_ZOOM_STEPS,
                          TOBREL_198_SHADOW_FRAMES, TOBREL_SUPER_CAMERA_ZOOM);
        fighter.startSuperFreeze(TOBREL_198_SHADOW_FRAMES);
        // Without a running battle mode there is no slow motion, and the pose still ends by its
        // frame count.
        if (RunningBattleMode* mode = battleModeLink())
            mode->requestSlowMotion(&fighter, TOBREL_198_SHADOW_FRAMES, TOBREL_198_SLOW_SCALE);
        fighter.grabTarget = spawnEffectAt(TOBREL_EFFECT_SHADOW_AURA, 0, 0,
                                           tobrelAhead(fighter, TOBREL_198_AURA_OFFSET),
                                           tobrelFacingByte(fighter), 0, 0.0f);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        fighter.actionStep = TOBREL_STEP_POSE;
    }
    if (fighter.actionStep == TOBREL_STEP_POSE) {
        if (fighter.actionFrame < TOBREL_198_SHADOW_FRAMES) {
            tobrelHold(fighter);
            return;
        }
        // The aura belongs to the shadow pose alone, so it is finished before the second pose
        // begins. The frame count then restarts, which gives that pose its full length.
        tobrelEndKeptEffect(fighter);
        fighter.actionFrame = 0;
        fighter.actionStep = TOBREL_STEP_SECOND_POSE;
        tobrelVoices(fighter, TOBREL_VOICE_LASER);
        fighter.startSuperFreeze(TOBREL_198_SECOND_FREEZE);
        fighter.startSuperMoveEffect(TOBREL_198_SECOND_MOVE_EFFECT);
        spawnUnitSuperEffects(fighter);
    }
    if (fighter.actionStep == TOBREL_STEP_SECOND_POSE) {
        if (fighter.actionFrame < TOBREL_SUPER_POSE_FRAMES) {
            tobrelHold(fighter);
            return;
        }
        fighter.actionStep = TOBREL_STEP_BEAM;
        fighter.actionFrame = 0;
    }
    if (fighter.actionStep != TOBREL_STEP_BEAM)
        return;
    // Counted from the start of the beam step, since the frame was set to 0 when the second pose
    // ended.
    const std::int16_t t = fighter.actionFrame;
    if (t == TOBREL_LASER_FRAME)
        tobrelSpawnShot(fighter, TOBREL_SHOT_LASER_SIDE,
                        tobrelAhead(fighter, TOBREL_198_SHOT_OFFSET), tobrelFacingByte(fighter), 0);
    // The remainder is taken of the frame itself, not of its distance from the first shake frame.
    // With a range of 10 to 30 and a shake every 8 frames, the shakes fall on 16 and 24.
    if (t >= TOBREL_198_SHAKE_FIRST && t <= TOBREL_198_SHAKE_LAST &&
        t % TOBREL_198_SHAKE_EVERY == 0)
        unitCameraShake(TOBREL_SHAKE_AMPLITUDE, TOBREL_SHAKE_DECAY);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The air lasers (208 forward, 209 back, told apart by actionCounter's flag as by the action):
// the pose, the shot on frame 37, then the common fall.
void tobrelMove208(LCharacter& fighter) {
    tobrelSuperFrame(fighter);
    // No actionStep is used here: the frame count runs on from the action's start, so the laser
    // frame includes the pose, unlike in 197 and 198.
    if (fighter.actionFrame == 0) {
        tobrelVoices(fighter, TOBREL_VOICE_LASER);
        tobrelSuperStart(fighter, TOBREL_SUPER_POSE_FRAMES, TOBREL_SUPER_POSE_FRAMES);
    }
    if (fighter.actionFrame < TOBREL_SUPER_POSE_FRAMES)
        tobrelHold(fighter);
    if (fighter.actionFrame == TOBREL_AIR_LASER_FRAME) {
        if (fighter.actionId == TOBREL_ACTION_209)
            tobrelSpawnShot(fighter, TOBREL_SHOT_AIR_LASER,
                            tobrelAhead(fighter, TOBREL_209_SHOT_OFFSET), tobrelFacingByte(fighter),
                            0);
        else
            tobrelSpawnShot(fighter, TOBREL_SHOT_AIR_LASER_SIDE,
                            tobrelAhead(fighter, TOBREL_208_SHOT_OFFSET), tobrelFacingByte(fighter),
                            0);
    }
    // The counter bit goes on the frame the shot leaves and stays off for the rest of the move.
    if (fighter.actionFrame >= TOBREL_AIR_LASER_FRAME)
        fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
    if (!motionEnded(fighter))
        return;
    fighter.beginAction(true, true);
    // The fall is an air action, so the grounded state is cleared as part of the change.
    clearGrounded(fighter);
    fighter.actionId = TOBREL_ACTION_FALL;
    fighter.motionId = TOBREL_MOTION_FALL;
}

void tobrelMove219(LCharacter& fighter) {
    tobrelSuperFrame(fighter);
    if (fighter.actionFrame == 0) {
        tobrelVoices(fighter, TOBREL_VOICE_RISE);
        tobrelSuperStart(fighter, TOBREL_SUPER_POSE_FRAMES, TOBREL_SUPER_POSE_FRAMES);
    }
    if (fighter.actionFrame < TOBREL_SUPER_POSE_FRAMES)
        tobrelHold(fighter);
    // The pose holds the animation, so the motion plays out after it, and its end starts the rise.
    if (motionEnded(fighter))
        tobrelStartMove220(fighter);
}

void tobrelStartMove220(LCharacter& fighter) {
    fighter.beginAction(true, true);
    // Set again after beginAction here and on the way into 221, so that the super still counts as
    // under way through the whole chain.
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    fighter.actionId = TOBREL_ACTION_220;
    fighter.motionId = TOBREL_MOTION_220;
    fighter.velocity = Vec3{};
    fighter.moveTimer = TOBREL_220_MOVE_TIMER;
}

void tobrelMove220(LCharacter& fighter) {
    // Only the trail is kept up in 220 and 221; the super-state rule runs during 219 alone.
    unitTrailOn(fighter, TOBREL_SUPER_TRAIL);
    // The dust is put at height 0 and not at his own y, so it stays at the floor while he rises.
    if (fighter.actionFrame == 1)
        spawnEffectAt(TOBREL_EFFECT_JUMP_DUST, 0, fighter.handle,
                      Vec3{fighter.position.x, 0.0f, fighter.position.z}, tobrelFacingByte(fighter),
                      0, 0.0f);
    // The rise is a fixed amount per call added to his position, with no velocity, gravity or
    // collision involved. The call that ends the motion still takes its step.
    fighter.position.x += towardFacing(fighter, TOBREL_220_DRIFT);
    fighter.position.y += TOBREL_220_RISE;
    if (!motionEnded(fighter))
        return;
    fighter.beginAction(true, true);
    fighter.actionId = TOBREL_ACTION_221;
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    fighter.motionId = TOBREL_MOTION_221;
    // The fall starts from rest at the height the rise reached.
    fighter.velocity = Vec3{};
}

void tobrelMove221(LCharacter& fighter) {
    unitTrailOn(fighter, TOBREL_SUPER_TRAIL);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    // Falls at half his gravity, and the velocity changes before the position does. With a gravity
    // of 1 the first three calls move him down by 0.5, 1 and 1.5. Only y is moved, so he comes
    // straight down.
    fighter.velocity.y -= fighter.gravity / 2.0f;
    fighter.position.y += fighter.velocity.y;
    // The collision step has to come before the grounded test, so that the test sees the position
    // he has just moved to.
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        fighter.enterLandingWithRecovery(TOBREL_221_LANDING_RECOVERY);
}

// One step of a fall under full gravity; returns true once he is on the ground.
bool tobrelFallStep(LCharacter& fighter) {
    fighter.velocity.y -= fighter.gravity;
    // With a limit of -20, a speed of -20.5 is set back to -20 and the drag is applied to x. Under
    // steady gravity the next call passes the limit again, so x goes on shrinking on each call at
    // full fall speed.
    if (fighter.velocity.y < TOBREL_FALL_LIMIT) {
        fighter.velocity.y = TOBREL_FALL_LIMIT;
        fighter.velocity.x *= TOBREL_FALL_DRAG;
        fighter.velocity.z = 0.0f;
    }
    moveByVelocity3(fighter);
    // While he still moves upward the floor is not tested, so a take-off cannot count as a landing
    // in its first step. A vertical speed of exactly 0 does go on to the test.
    if (fighter.velocity.y > 0.0f) {
        clearGrounded(fighter);
        return false;
    }
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}
