// Lirae's two supers: their starts, the shared opening in which pressing buttons 1, 2 and 3
// together (released in between) raises the level twice at 1000 of gauge 1 each, then the dash
// super's final dash and the combo super's scripted strings by level.
#include <algorithm>
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/event_camera.h"
#include "game/characters/lirae/lirae_moves.h"
#include "game/characters/lirae/lirae_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"

namespace {

// Which super runs the opening: its freeze, super effect and motions.
struct LiraeSuperKind {
    std::int32_t freeze;
    std::int32_t effectFrames;
    // Also the position in LIRAE_WINDOW_MOTIONS and LIRAE_WINDOW_END_MOTIONS, so both tables must
    // keep the dash super first.
    int index; // 0 the dash super, 1 the combo super
};
constexpr LiraeSuperKind LIRAE_DASH_KIND{LIRAE_DASH_SUPER_FREEZE, LIRAE_DASH_SUPER_EFFECT_FRAMES,
                                         0};
constexpr LiraeSuperKind LIRAE_COMBO_KIND{LIRAE_COMBO_SUPER_FREEZE, LIRAE_COMBO_SUPER_EFFECT_FRAMES,
                                          1};

void liraeStartSuper(LCharacter& fighter, const UnitActionMotion& super) {
    beginSuperEntry(fighter, super.action, super.motion, LCharacter::COUNTER_KIND_1);
    // The level counts up from here during the opening; liraeRaiseLevel indexes its table with it,
    // so a value left from an earlier move would pick the wrong row.
    fighter.strengthVariant = 0;
    LCharacter::cancelWallPushBack(&fighter);
}

// One level up: 1000 paid, the window kept open at least 20 more frames, the level-up's
// effect, sound, camera and shake.
void liraeRaiseLevel(LCharacter& fighter) {
    // Taken by reference, so the extension below lands in the countdown that liraeSuperOpening
    // decrements later in the same frame.
    std::int32_t& window = fighter.actionWords[6];
    // A latch: no further raise until liraeSuperOpening has seen all three buttons up.
    fighter.actionWords[7] = 1;
    LCharacter::addGauge1(fighter, -UNIT_SUPER_COST);
    // A raise can lengthen the window but not shorten it. With 5 frames left it becomes 20, with
    // 30 left it stays 30, and the opening then takes this frame's 1 off.
    window = std::max(window, LIRAE_LEVEL_WINDOW_AFTER_RAISE);
    liraeEffect(fighter, LIRAE_EFFECT_LEVEL_UP, fighter.position, LiraeEffectTie::NONE);
    playSe(LIRAE_SOUND_LEVEL_UP, false);
    // Read before the increment, so the first raise uses row 0 and the second row 1. The caller's
    // test against LIRAE_TOP_LEVEL keeps the index from running past that.
    const LiraeLevelUp& up = LIRAE_LEVEL_UPS[fighter.strengthVariant];
    ++fighter.strengthVariant;
    UnitSuperCamera camera;
    camera.offset = up.offset;
    camera.zoom = up.zoom;
    camera.zoomSteps = LIRAE_LEVEL_UP_ZOOM_STEPS;
    // Set after the window was extended, so the camera lasts as long as the window now does.
    camera.frames = static_cast<std::uint16_t>(window);
    startUnitSuperCamera(fighter, camera);
    unitCameraShake(up.shake, up.decay);
}

// Steps 0 and 10 of both supers; true once the opening is over (step 20 and on).
bool liraeSuperOpening(LCharacter& fighter, const LiraeSuperKind& kind) {
    if (fighter.actionStep == 0) {
        if (fighter.actionFrame == 0) {
            startUnitSuperFirstFrame(fighter, LIRAE_SUPER_CAMERA, kind.freeze, kind.effectFrames);
            fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
            // The handle is kept so that the aura can be faded when the window closes.
            fighter.ownedEffectList[LIRAE_SLOT_AURA] =
                liraeEffect(fighter, LIRAE_EFFECT_AURA, fighter.position, LiraeEffectTie::OWNED);
        }
        holdSuperState(fighter);
        if (motionEnded(fighter)) {
            fighter.motionId = LIRAE_WINDOW_MOTIONS[kind.index];
            fighter.actionStep = LIRAE_STEP_WINDOW;
            fighter.actionWords[6] = LIRAE_LEVEL_WINDOW;
            fighter.actionWords[7] = 0;
        }
        return false;
    }
    // The later steps belong to the super's own routine. On the frame the window closes this
    // function still returns false, so that routine first sees LIRAE_STEP_WINDOW_END on the next
    // call.
    if (fighter.actionStep != LIRAE_STEP_WINDOW)
        return true;
    if (fighter.strengthVariant < LIRAE_TOP_LEVEL && fighter.gauge1 >= UNIT_SUPER_COST) {
        // None of the three may be held. Keeping 1 and 2 down while tapping 3 leaves the latch set
        // and raises nothing.
        if ((movementHeldWord(fighter) & LIRAE_ALL_BUTTONS) == 0)
            fighter.actionWords[7] = 0;
        const CommandInput input = fighter.commandInput;
        // The latch is tested as well as the press, because a press that still counts as recent on
        // the following frames would otherwise pay for a second level.
        if (input.wasPressedRecently(LIRAE_ALL_BUTTONS) && fighter.actionWords[7] == 0)
            liraeRaiseLevel(fighter);
    }
    // Counted after the raise, so a press on the last frame still extends the window: 1 left
    // becomes 20, then 19, and the opening goes on.
    if (--fighter.actionWords[6] <= 0) {
        liraeFadeSlot(fighter, LIRAE_SLOT_AURA, LIRAE_SUPER_AURA_FADE);
        fighter.motionId = LIRAE_WINDOW_END_MOTIONS[kind.index];
        fighter.actionStep = LIRAE_STEP_WINDOW_END;
    }
    return false;
}

// The change rule of the final dash: the speed plus its change, both 0 once the change is at
// least as large as the new speed.
void liraeDecay(float& speed, float& change) {
    // With speed 10 and change -2.5 the calls give 7.5, 5 and then 2.5, which is no larger than
    // the change and becomes 0. Clearing the change too keeps later calls at 0 instead of letting
    // the speed turn backwards.
    speed += change;
    if (std::fabs(change) >= std::fabs(speed)) {
        speed = 0.0f;
        change = 0.0f;
    }
}

// Words 3, 5 and 6 hold floats (the change, the slow speed and its change), while word 4 is the
// integer frame count. The fighter moves by the speed from before this frame's decay, so the first
// frame covers the full starting speed.
void liraeFinalDashMove(LCharacter& fighter, bool slowOnHit) {
    float slow = liraeWordFloat(fighter, 5);
    fighter.position.x += slowOnHit && fighter.guardedTarget != 0 ? slow : fighter.velocity.x;
    float change = liraeWordFloat(fighter, 3);
    liraeDecay(fighter.velocity.x, change);
    setLiraeWordFloat(fighter, 3, change);
    if (!slowOnHit)
        return;
    float slowChange = liraeWordFloat(fighter, 6);
    // The slow speed decays on every frame, used or not, so a dash that touches its target halfway
    // goes on at a slow speed that has already lost half.
    liraeDecay(slow, slowChange);
    setLiraeWordFloat(fighter, 5, slow);
    setLiraeWordFloat(fighter, 6, slowChange);
}

// One frame of a combo script's motion.
void liraeComboFrame(LCharacter& fighter, const LiraeComboScript& script) {
    const std::int32_t n = liraeFrame(fighter);
    // The rows are tested independently, so rows with overlapping ranges add their distances.
    for (const LiraeStepForward& step : script.steps)
        if (liraeInFrames(fighter, step.frames.first, step.frames.last))
            fighter.position.x += towardFacing(fighter, step.distance);
    if (script.dash.first != 0 && liraeInFrames(fighter, script.dash.first, script.dash.last)) {
        if (n == script.dash.first) {
            fighter.velocity = Vec3{};
            fighter.velocity.x = towardFacing(fighter, LIRAE_COMBO_DASH_SPEED);
            // The change points against the velocity and is a fixed fraction of it, which makes
            // the dash slow down evenly whichever way the fighter faces.
            setLiraeWordFloat(fighter, 3, -fighter.velocity.x / LIRAE_COMBO_DASH_DIVISOR);
        }
        liraeSlide(fighter, liraeWordFloat(fighter, 3));
    }
    // Two frames at one speed: it is set on the first and carried over to the second.
    if (script.push != 0 && liraeInFrames(fighter, script.push, script.push + 1)) {
        if (n == script.push) {
            fighter.velocity = Vec3{};
            fighter.velocity.x = towardFacing(fighter, LIRAE_COMBO_PUSH_SPEED);
        }
        fighter.position.x += fighter.velocity.x;
    }
    if (script.riseSet != 0) {
        if (n == script.riseSet) {
            fighter.velocity.x = towardFacing(fighter, LIRAE_COMBO_RISE_X);
            fighter.velocity.y = LIRAE_COMBO_RISE_Y;
            setLiraeWordFloat(fighter, 3, -fighter.velocity.x / LIRAE_COMBO_RISE_DIVISOR);
            setLiraeWordFloat(fighter, 4, LIRAE_COMBO_RISE_CHANGE);
        }
        if (liraeInFrames(fighter, script.riseSlide.first, script.riseSlide.last))
            liraeSlide(fighter, liraeWordFloat(fighter, 3));
        // The heights are fixed rather than taken from the fighter, so the dust stays at the floor
        // even once he has left it.
        if (n == script.riseDust) {
            const Vec3& at = fighter.position;
            liraeEffect(fighter, LIRAE_EFFECT_GROUND_DUST, Vec3{at.x, LIRAE_GROUND_DUST_Y, at.z},
                        LiraeEffectTie::NONE);
            liraeEffect(fighter, LIRAE_EFFECT_JUMP_DUST, Vec3{at.x, 0.0f, at.z},
                        LiraeEffectTie::FOLLOW);
        }
        if (n >= script.riseFall) {
            fighter.position.y += fighter.velocity.y;
            // The position moves before the speed changes, and the maximum stops the falling speed
            // at TERMINAL_FALL_SPEED.
            fighter.velocity.y =
                std::max(fighter.velocity.y + liraeWordFloat(fighter, 4), TERMINAL_FALL_SPEED);
        }
    }
    if (fighter.damagedTarget != 0) {
        // The first row that fits wins, so limits must ascend with the 0 row last. Limits of 10,
        // 20 and 0 would give a hit on frame 12 the second row.
        for (const LiraeShake& shake : script.shakes) {
            if (shake.before == 0 || n < shake.before) {
                unitCameraShake(shake.amplitude, shake.decay);
                break;
            }
        }
    }
    // Cleared each frame, so one contact shakes the camera once and the next contact can be told
    // apart.
    fighter.damagedTarget = 0;
    if (n >= script.recoveryFrom)
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    if (n == script.auraFade)
        liraeFadeSlot(fighter, LIRAE_SLOT_COMBO, LIRAE_COMBO_AURA_FADE);
    if (script.flash != 0 && n == script.flash)
        liraeFlash(fighter, LIRAE_FLASH);
    if (motionEnded(fighter))
        fighter.enterStand();
}

} // namespace

void liraeStartMove197(LCharacter& fighter) {
    liraeStartSuper(fighter, LIRAE_DASH_SUPER);
}

void liraeStartMove208(LCharacter& fighter) {
    liraeStartSuper(fighter, LIRAE_COMBO_SUPER);
}

// The frame count is both the countdown and the divisor of the speed, so it must be above 0. A
// speed of 30 over 10 frames gets a change of -3 and has run out when the countdown ends.
void liraeStartFinalDash(LCharacter& fighter, std::int32_t frames, std::int32_t trailEffect,
                         bool slowOnHit) {
    fighter.velocity = Vec3{};
    fighter.actionWords[4] = frames;
    fighter.velocity.x = towardFacing(fighter, LIRAE_DASH_SPEED);
    setLiraeWordFloat(fighter, 3, -fighter.velocity.x / static_cast<float>(frames));
    if (slowOnHit) {
        const float slow = towardFacing(fighter, LIRAE_DASH_SLOW_SPEED);
        setLiraeWordFloat(fighter, 5, slow);
        setLiraeWordFloat(fighter, 6, -slow / static_cast<float>(frames));
    }
    fighter.ownedEffectList[LIRAE_SLOT_DASH] =
        liraeEffect(fighter, trailEffect, unitPointAhead(fighter, LIRAE_DASH_TRAIL_OFFSET),
                    LiraeEffectTie::OWNED);
}

// Returns true on the frame that uses up the count: a count of 3 gives false, false, true, with
// movement on all three.
bool liraeFinalDashFrame(LCharacter& fighter, bool slowOnHit) {
    liraeFinalDashMove(fighter, slowOnHit);
    if (--fighter.actionWords[4] > 0)
        return false;
    liraeFadeSlot(fighter, LIRAE_SLOT_DASH, LIRAE_DASH_TRAIL_FADE);
    return true;
}

void liraeMove197(LCharacter& fighter) {
    liraeSuperGlow(fighter);
    if (!liraeSuperOpening(fighter, LIRAE_DASH_KIND))
        return;
    // Clamped because the level indexes the frame, motion and effect choices below.
    const std::uint8_t level = std::min<std::uint8_t>(fighter.strengthVariant, LIRAE_TOP_LEVEL);
    switch (fighter.actionStep) {
    case LIRAE_STEP_WINDOW_END:
        if (!motionEnded(fighter))
            return;
        fighter.startSuperFreeze(LIRAE_DASH_RELEASE_FREEZE);
        // Lasts through the wind-up and the dash; the end of LIRAE_STEP_SUPER_DASH turns it back
        // on, so another way out of these steps would have to do the same.
        if (level >= 1)
            setShotHittable(fighter, false);
        if (level == LIRAE_TOP_LEVEL) {
            fighter.motionId = LIRAE_DASH_POSE_TOP;
            liraeBurstAndFlash(fighter);
        } else {
            fighter.motionId = LIRAE_DASH_POSE;
        }
        fighter.actionStep = LIRAE_STEP_SUPER_ENDING;
        return;
    case LIRAE_STEP_SUPER_ENDING:
        if (!motionEnded(fighter))
            return;
        liraeStartFinalDash(fighter, LIRAE_DASH_FRAMES[level],
                            LIRAE_EFFECT_DASH_SUPER[level == 0 ? 0 : 1], true);
        fighter.motionId = LIRAE_DASH_MOTIONS[level];
        fighter.actionStep = LIRAE_STEP_SUPER_DASH;
        return;
    case LIRAE_STEP_SUPER_DASH:
        if (!liraeFinalDashFrame(fighter, true))
            return;
        setShotHittable(fighter, true);
        fighter.motionId = level == LIRAE_TOP_LEVEL ? LIRAE_DASH_RECOVERY_TOP : LIRAE_DASH_RECOVERY;
        fighter.actionStep = LIRAE_STEP_SUPER_RECOVERY;
        return;
    // LIRAE_STEP_SUPER_RECOVERY arrives here. The top level is recognised by its recovery motion.
    default:
        liraeFinalDashMove(fighter, true);
        if (fighter.motionId == LIRAE_DASH_RECOVERY_TOP &&
            unitOnMotionFrame(fighter, LIRAE_DASH_RECOVERY_FLASH))
            liraeFlash(fighter, LIRAE_FLASH);
        if (motionEnded(fighter))
            fighter.enterStand();
        return;
    }
}

void liraeMove208(LCharacter& fighter) {
    liraeSuperGlow(fighter);
    if (!liraeSuperOpening(fighter, LIRAE_COMBO_KIND))
        return;
    const std::uint8_t level = std::min<std::uint8_t>(fighter.strengthVariant, LIRAE_TOP_LEVEL);
    if (fighter.actionStep == LIRAE_STEP_WINDOW_END) {
        if (!motionEnded(fighter))
            return;
        fighter.startSuperFreeze(0);
        fighter.motionId = LIRAE_COMBO_MOTIONS[level];
        // The level is turned into a step here, and that step alone selects the script on later
        // frames.
        fighter.actionStep = LIRAE_COMBO_STEPS[level];
        if (level == LIRAE_TOP_LEVEL)
            liraeBurstAndFlash(fighter);
        // Kept in its slot for the script's auraFade frame, which fades it.
        fighter.ownedEffectList[LIRAE_SLOT_COMBO] =
            liraeEffect(fighter, LIRAE_EFFECT_COMBO_AURA, fighter.position, LiraeEffectTie::OWNED);
        return;
    }
    // LIRAE_COMBO_STEPS and LIRAE_COMBO_SCRIPTS are parallel tables: entry i of one must belong to
    // entry i of the other.
    for (std::size_t i = 0; i < LIRAE_COMBO_SCRIPTS.size(); ++i)
        if (fighter.actionStep == LIRAE_COMBO_STEPS[i])
            liraeComboFrame(fighter, LIRAE_COMBO_SCRIPTS[i]);
}
