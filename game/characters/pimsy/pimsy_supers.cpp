// Pimsy's supers, frame by frame. Ice on ice opens with its pause, holds a pose in which hits
// take nothing from her and drops its block 56 frames into the pose. The capture super pays at
// its pause, catches in its held pose and then, in its first form, seals the victim, hails hidden
// hits on it (one on every action frame from 90 to 210 that is a multiple of 4: 30, each from two
// game-generator draws) and bursts it with a 31st, or, in its second form, bursts it once hard;
// every frame it checks that the victim is still hers.
#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/characters/pimsy/pimsy_moves.h"
#include "game/characters/pimsy/pimsy_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"

namespace {

void pimsySuperFrame(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
    applySuperStateRule(fighter);
}

// The pose holds on frame 16 to actionFrame 77, and the shot leaves once the countdown the pause
// set has run out.
void pimsySuper197Pose(LCharacter& fighter) {
    if (fighter.actionWords[PIMSY_W3] == 0 && pimsyFrame(fighter) == PIMSY_197_OPENING_FRAME) {
        fighter.actionWords[PIMSY_W3] = 1;
        startUnitSuperFirstFrame(fighter, PIMSY_SUPER_CAMERA, PIMSY_197_FREEZE,
                                 PIMSY_197_EFFECT_FRAMES);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        setDamageable(fighter, false);
        fighter.actionWords[PIMSY_W4] = PIMSY_197_SHOT_DELAY;
        fighter.actionWords[PIMSY_W5] = 0;
    }
    if (pimsyFrame(fighter) >= PIMSY_197_POSE_FRAME) {
        if (fighter.actionFrame < PIMSY_197_POSE_END)
            fighter.animationSpeed = 0.0f;
        else
            setDamageable(fighter, true);
        if (fighter.actionWords[PIMSY_W5] == 0) {
            if (fighter.actionWords[PIMSY_W4] > 0)
                --fighter.actionWords[PIMSY_W4];
            if (fighter.actionWords[PIMSY_W4] <= 0) {
                pimsySpawnIceOnIce(fighter, true);
                fighter.actionWords[PIMSY_W5] = 1;
            }
        }
    }
    if (motionEnded(fighter)) {
        fighter.actionStep = PIMSY_197_STEP_WAIT;
        fighter.motionId = PIMSY_MOTION_197_WAIT;
        fighter.actionFrame = -1;
    }
}

int pimsyFormOf(const LCharacter& fighter) {
    return fighter.strengthVariant == UNIT_EX_VARIANT ? 0 : 1;
}

// Steps 0 and 1: the pause (paid even when nothing is caught), the held pose with the catch
// window, then the catch or, without one, the missed pose.
void pimsySuper208Opening(LCharacter& fighter) {
    const PimsyCaptureForm& form = PIMSY_CAPTURE_FORMS[pimsyFormOf(fighter)];
    if ((fighter.actionWords[0] & 0xff) == 0 && pimsyFrame(fighter) == form.pauseFrame) {
        fighter.actionWords[0] = (fighter.actionWords[0] & ~0xff) | 1;
        LCharacter::addGauge1(fighter, -UNIT_SUPER_COST);
        startUnitSuperFirstFrame(fighter, PIMSY_SUPER_CAMERA, PIMSY_208_FREEZE,
                                 PIMSY_208_EFFECT_FRAMES);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        pimsyEffect(fighter, PIMSY_EFFECT_REACH,
                    unitPointAhead(fighter, Vec3{PIMSY_208_REACH, 0.0f, 0.0f}));
    }
    if ((fighter.actionWords[0] & 0xff) == 0)
        return;
    if (fighter.actionFrame < PIMSY_208_CATCH_FRAME)
        fighter.animationSpeed = 0.0f;
    if (fighter.throwTarget != 0) {
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        fighter.holdOpponent();
    }
    if (fighter.actionFrame < PIMSY_208_CATCH_FRAME)
        return;
    if (fighter.throwTarget != 0) {
        if (LCharacter* victim = pimsyVictim(fighter)) {
            victim->position.x = fighter.position.x + unitForward(fighter, PIMSY_208_VICTIM_AHEAD);
            victim->position.y = 0.0f;
            victim->enterAction282(PIMSY_208_HOLD_FRAMES);
        }
        fighter.actionStep = form.sealStep;
        fighter.motionId = form.sealMotion;
        fighter.actionFrame = -1;
    } else if (motionEnded(fighter)) {
        fighter.actionStep = PIMSY_208_STEP_MISSED;
        fighter.motionId = PIMSY_MOTION_208_MISSED;
        fighter.actionWords[PIMSY_W3] = form.missedFrames;
    }
}

// The sealing of both forms: the catch's burst and the bubble that follows the victim, on the
// sealing's first frame.
void pimsySuper208Seal(LCharacter& fighter) {
    unitHold(fighter);
    if (fighter.actionFrame != 0)
        return;
    if (const LCharacter* victim = pimsyVictim(fighter)) {
        pimsyEffect(fighter, PIMSY_EFFECT_BURST, victim->position);
        fighter.ownedEffectList[PIMSY_BUBBLE_SLOT] =
            pimsyFollowingEffect(fighter, PIMSY_EFFECT_SUPER_BUBBLE, *victim);
    }
}

// One hit of the hail: two draws of the game generator, r1 (height) first and r2 (across)
// second, taken into named values before the point is built so that every build and both peers
// place the hits alike.
void pimsySuper208Hail(LCharacter& fighter, const LCharacter& victim) {
    const float r1 = randomFloat() - 0.5f;
    const float r2 = randomFloat() - 0.5f;
    Vec3 at = pimsyVictimPoint(victim, PIMSY_SERIES_HEIGHT_SHARE);
    at.x += r2;
    at.y += r1;
    pimsySpawnHiddenShot(fighter, PIMSY_208_SERIES_ENTRY, at);
}

// A burst that ends a form: the bubble, the shake, the entry's hidden shot, the sound and the
// launch, while the victim is still there.
void pimsySuper208Burst(LCharacter& fighter, std::int32_t entry) {
    LCharacter* victim = pimsyVictim(fighter);
    if (!victim)
        return;
    pimsyBurstBubble(fighter);
    unitCameraShake(PIMSY_208_BURST_SHAKE, PIMSY_208_BURST_SHAKE_DECAY);
    pimsySpawnHiddenShot(fighter, entry, pimsyVictimPoint(*victim, PIMSY_BURST_HEIGHT_SHARE));
    playSe(PIMSY_SOUND_BURST, false);
    pimsyLaunchVictim(fighter, *victim, entry);
}

void pimsySuper208Series(LCharacter& fighter) {
    unitHold(fighter);
    const std::int16_t t = fighter.actionFrame;
    if (t >= PIMSY_208_SERIES_FIRST && t <= PIMSY_208_SERIES_LAST) {
        if (t == PIMSY_208_SERIES_FIRST)
            unitCameraShake(PIMSY_208_SERIES_SHAKE, PIMSY_208_SERIES_SHAKE_DECAY);
        if (t % PIMSY_208_SERIES_EVERY == 0)
            if (const LCharacter* victim = pimsyVictim(fighter))
                pimsySuper208Hail(fighter, *victim);
    }
    for (int i = 0; i < 2; ++i)
        if (pimsyFrame(fighter) == PIMSY_208_SERIES_SOUND_FRAMES[i])
            playSe(PIMSY_208_SERIES_SOUNDS[i], false);
    if (t >= PIMSY_208_BURST_FRAME) {
        pimsySuper208Burst(fighter, PIMSY_208_BURST_ENTRY);
        fighter.actionStep = PIMSY_208_STEP_END_WAIT;
        fighter.actionFrame = -1;
    }
}

void pimsySuper208Steps(LCharacter& fighter) {
    switch (fighter.actionStep) {
    case PIMSY_208_STEP_FIRST:
    case PIMSY_208_STEP_SECOND:
        pimsySuper208Opening(fighter);
        break;
    case PIMSY_208_STEP_MISSED:
        if (--fighter.actionWords[PIMSY_W3] <= 0) {
            fighter.actionStep = PIMSY_208_STEP_MISSED_END;
            fighter.motionId = PIMSY_MOTION_208_MISSED_END;
        }
        break;
    case PIMSY_208_STEP_SEAL:
        pimsySuper208Seal(fighter);
        if (motionEnded(fighter)) {
            fighter.actionStep = PIMSY_208_STEP_APPROACH;
            fighter.motionId = PIMSY_MOTION_208_APPROACH;
            fighter.actionFrame = 0;
        }
        break;
    case PIMSY_208_STEP_APPROACH:
        unitHold(fighter);
        if (fighter.motionId == PIMSY_MOTION_208_APPROACH && motionEnded(fighter))
            fighter.motionId = PIMSY_MOTION_208_APPROACH_END;
        else if (fighter.motionId == PIMSY_MOTION_208_APPROACH_END &&
                 fighter.actionFrame >= PIMSY_208_APPROACH_FRAMES) {
            if (const LCharacter* victim = pimsyVictim(fighter))
                pimsyEffect(fighter, PIMSY_EFFECT_SERIES, victim->position);
            fighter.actionStep = PIMSY_208_STEP_SERIES;
            fighter.motionId = PIMSY_MOTION_208_SERIES;
            fighter.actionFrame = -1;
        }
        break;
    case PIMSY_208_STEP_SERIES:
        pimsySuper208Series(fighter);
        break;
    case PIMSY_208_STEP_SEAL_SECOND:
        pimsySuper208Seal(fighter);
        if (motionEnded(fighter)) {
            fighter.motionId = PIMSY_MOTION_208_WAIT;
            fighter.actionStep = PIMSY_208_STEP_WAIT;
            playVoice(fighter.characterId(), PIMSY_208_VOICE_LINE, fighter.handle);
        }
        break;
    case PIMSY_208_STEP_WAIT:
        unitHold(fighter);
        if (fighter.motionId == PIMSY_MOTION_208_WAIT && motionEnded(fighter))
            fighter.motionId = PIMSY_MOTION_208_WAIT_END;
        else if (fighter.motionId == PIMSY_MOTION_208_WAIT_END &&
                 fighter.actionFrame >= PIMSY_208_WAIT_FRAMES) {
            fighter.actionStep = PIMSY_208_STEP_HEAVY;
            fighter.motionId = PIMSY_MOTION_208_HEAVY;
            fighter.actionFrame = -1;
        }
        break;
    case PIMSY_208_STEP_HEAVY:
        unitHold(fighter);
        if (fighter.actionFrame >= PIMSY_208_HEAVY_FRAME) {
            pimsySuper208Burst(fighter, PIMSY_208_HEAVY_ENTRY);
            fighter.actionStep = PIMSY_208_STEP_HEAVY_END_WAIT;
            fighter.actionFrame = -1;
        }
        break;
    case PIMSY_208_STEP_END_WAIT:
    case PIMSY_208_STEP_HEAVY_END_WAIT:
        if (fighter.actionFrame >= PIMSY_208_END_WAIT) {
            fighter.motionId = fighter.actionStep == PIMSY_208_STEP_END_WAIT
                                   ? PIMSY_MOTION_208_END
                                   : PIMSY_MOTION_208_HEAVY_END;
            fighter.actionStep = PIMSY_208_STEP_END;
        }
        break;
    default:
        pimsyStandAtMotionEnd(fighter);
        break;
    }
}

} // namespace

void pimsyMoveSuper197(LCharacter& fighter) {
    if (pimsyOnStartStep(fighter))
        return;
    pimsySuperFrame(fighter);
    switch (fighter.actionStep) {
    case PIMSY_197_STEP_POSE:
        pimsySuper197Pose(fighter);
        break;
    case PIMSY_197_STEP_WAIT:
        if (fighter.actionFrame == PIMSY_197_WAIT_FRAMES) {
            fighter.actionStep = PIMSY_197_STEP_RECOVER;
            fighter.motionId = PIMSY_MOTION_197_RECOVER;
            fighter.actionFrame = 0;
        }
        break;
    default:
        pimsyStandAtMotionEnd(fighter);
        break;
    }
}

void pimsyMoveSuper208(LCharacter& fighter) {
    if (pimsyOnStartStep(fighter))
        return;
    pimsySuperFrame(fighter);
    pimsySuper208Steps(fighter);
    const std::uint8_t step = fighter.actionStep;
    if (step < PIMSY_208_FIRST_HELD_STEP || step > PIMSY_208_LAST_HELD_STEP)
        return;
    const LCharacter* victim = pimsyVictim(fighter);
    if (victim && victim->actionId == PIMSY_ACTION_HELD)
        return;
    pimsyBurstBubble(fighter);
    fighter.actionStep = PIMSY_208_STEP_END_WAIT;
}
