// Lirae's start functions and her special routines, frame by frame: the forward strike, the
// rush with its follow-up blows, the backward step that a button turns into one of three
// follow-ups, the dive-kick and the air dive-kick, and the charging stance. Frame n is the
// frame on which the motion's frame counter plus one is n; a contact is a guarded or damaged
// target since the action began.
#include "game/characters/lirae/lirae_moves.h"

#include <algorithm>
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/lirae/lirae_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

// The helpers every file of the unit shares.

std::int32_t liraeFrame(const LCharacter& fighter) {
    return static_cast<std::int32_t>(fighter.frameEvents.frame) + 1;
}

// Both ends count, so a one-frame range has first equal to last, and a range whose first is above
// its last holds no frame.
bool liraeInFrames(const LCharacter& fighter, std::int32_t first, std::int32_t last) {
    const std::int32_t n = liraeFrame(fighter);
    return n >= first && n <= last;
}

// The action words hold floats as well as integers; n is the word's own number, and
// LIRAE_FIRST_WORD is subtracted to get the index the unit helpers take. Reader and writer must
// use the same n, as with word 3, which carries the per-frame speed change of most actions here.
float liraeWordFloat(const LCharacter& fighter, int n) {
    return unitWordFloat(fighter, n - LIRAE_FIRST_WORD);
}

void setLiraeWordFloat(LCharacter& fighter, int n, float value) {
    setUnitWordFloat(fighter, n - LIRAE_FIRST_WORD, value);
}

bool liraeContact(const LCharacter& fighter) {
    return fighter.guardedTarget != 0 || fighter.damagedTarget != 0;
}

// Judged by x alone and against the way she faces now. An equal x is not behind for either facing,
// and with no live opponent the answer is false, so callers then fall back to their "ahead"
// motion.
bool liraeOpponentBehind(const LCharacter& fighter) {
    const LCharacter* opponent = liveFighterOf(fighter.opponentHandle);
    if (!opponent)
        return false;
    return facesLeft(fighter) ? opponent->position.x > fighter.position.x
                              : opponent->position.x < fighter.position.x;
}

// The tie sets how much of her the request carries: NONE gives neither handle, FOLLOW attaches the
// effect to her, and OWNED also names her as owner and sets followAction. Facing is passed in each
// case. The returned handle matters to callers that fade the effect later.
std::uint32_t liraeEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                          LiraeEffectTie tie) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.position = at;
    request.facingLeft = facesLeft(fighter) ? 1 : 0;
    if (tie != LiraeEffectTie::NONE)
        request.attachHandle = fighter.handle;
    if (tie == LiraeEffectTie::OWNED) {
        request.ownerHandle = fighter.handle;
        request.followAction = 1;
    }
    return spawnEffect(request);
}

Vec3 liraeBodyCentre(const LCharacter& fighter) {
    Vec3 at = fighter.position;
    at.y += movementRecord(fighter).height / 2.0f;
    return at;
}

// Does nothing when the slot gives no effect or the effect is already ending, so a repeated call
// does not restart a fade that is under way.
void liraeFadeSlot(LCharacter& fighter, int slot, std::int32_t frames) {
    LEffect* effect = fighter.ownedEffect(slot);
    if (effect && !effect->isEndingOrFading())
        effect->startFadeOut(frames);
}

void liraeFlash(LCharacter& fighter, std::int16_t frames) {
    fighter.setKnockdownColor(frames);
}

// The stored change points against the motion, and unitSlideStep is handed its negation. With a
// velocity of 0.2 and a stored change of -0.02, the step receives 0.02, which has the sign of the
// velocity; the mirrored case, -0.2 with 0.02, passes -0.02.
void liraeSlide(LCharacter& fighter, float change) {
    fighter.velocity.x = unitSlideStep(fighter, fighter.velocity.x, -change);
}

// This is not a pure query: it runs the stage collision on her first, then reads the grounded
// state. Where it stands behind a velocity test in a condition, the short circuit also decides
// whether the collision runs at that point.
bool liraeGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

void liraeSuperGlow(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
}

void liraeBurstAndFlash(LCharacter& fighter) {
    liraeEffect(fighter, LIRAE_EFFECT_BURST, liraeBodyCentre(fighter), LiraeEffectTie::FOLLOW);
    liraeFlash(fighter, LIRAE_FLASH);
}

namespace {

// Turns a handle into an effect pointer, or null when the object is not an effect or is dead, so
// callers have one test to make.
LEffect* liveEffectOf(std::uint32_t handle) {
    LEffect* effect = LObject::asEffect(objectFromHandle(handle));
    return effect && !effect->isDead() ? effect : nullptr;
}

// Clamped to the EX variant so that it can index the tables with one row per strength. Tables with
// rows for the three plain strengths clamp it once more to 2.
std::uint8_t liraeStrength(const LCharacter& fighter) {
    return std::min<std::uint8_t>(fighter.strengthVariant, UNIT_EX_VARIANT);
}

bool liraeIsEx(const LCharacter& fighter) {
    return fighter.strengthVariant == UNIT_EX_VARIANT;
}

void liraeExGlow(LCharacter& fighter) {
    if (liraeIsEx(fighter))
        fighter.setHitFlashMode(LIRAE_EX_GLOW_MODE);
}

void liraeStandAtMotionEnd(LCharacter& fighter) {
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The motion is compared as well as the frame, so a step that several motions share can list a
// flash for each, and just the one being played can fire.
void liraeFlashOn(LCharacter& fighter, std::uint16_t motion, std::int32_t frame) {
    if (fighter.motionId == motion && unitOnMotionFrame(fighter, frame))
        liraeFlash(fighter, LIRAE_FLASH);
}

// The EX start's burst: effect 206 at the body centre following her, faded over 20 at once,
// then the white flash.
void liraeExBurst(LCharacter& fighter) {
    const std::uint32_t handle =
        liraeEffect(fighter, LIRAE_EFFECT_BURST, liraeBodyCentre(fighter), LiraeEffectTie::FOLLOW);
    // The spawn may leave no live effect behind the handle, so it is looked up again before the
    // fade; the white flash below comes either way.
    if (LEffect* effect = liveEffectOf(handle); effect && !effect->isEndingOrFading())
        effect->startFadeOut(LIRAE_BURST_FADE);
    liraeFlash(fighter, LIRAE_FLASH);
}

// A special's last step: the burst for the EX, the start flash for the others.
void liraeEndSpecialStart(LCharacter& fighter) {
    if (liraeIsEx(fighter))
        liraeExBurst(fighter);
    else
        fighter.spawnSpecialStartEffect();
}

// The common steps of a special's start: the EX price first, the entry (facing unless kept),
// the velocity cleared, the action and motion.
void liraeBeginSpecial(LCharacter& fighter, std::uint8_t strength, const LiraeStart& start,
                       bool keepFacing, bool payEx) {
    // payEx is false for the follow-ups, so an EX follow-up goes through this same start without a
    // second payment.
    if (payEx && strength == UNIT_EX_VARIANT)
        payExStart(fighter);
    beginSpecialEntry(fighter, strength, keepFacing);
    // Whatever speed she had is dropped here, so a start function must set its own velocity after
    // this call, not before it.
    fighter.velocity = Vec3{};
    fighter.actionId = start.action;
    fighter.motionId = start.motion;
}

// The follow-up button of the rush, one at a time: 3, else 2, else 1 pressed recently.
std::int32_t liraeRushButton(const LCharacter& fighter) {
    // Counting down gives the higher button priority when several were pressed: 1 and 3 together
    // yield 3. The result is one-based, with 0 for none, hence the minus one on the table index.
    const CommandInput input = fighter.commandInput;
    for (std::int32_t button = 3; button >= 1; --button)
        if (input.anyPressedRecently(LIRAE_BUTTONS[button - 1]))
            return button;
    return 0;
}

// The rush's follow-up: remembered in the window, started on an even frame with a contact.
// True when it started (the frame is over).
bool liraeRushFollowUp(LCharacter& fighter, const LiraeFrames& window,
                       const std::uint16_t (&motions)[3]) {
    // Word 7 keeps the first button seen in the window, and later presses do not replace it. The
    // start itself is not bound to the window: a button stored on frame 10 with contact first made
    // on frame 13 starts the follow-up on frame 14, the next even frame.
    std::int32_t& button = fighter.actionWords[7];
    if (button == 0 && liraeInFrames(fighter, window.first, window.last))
        button = liraeRushButton(fighter);
    // The range test on the button also guards the index into the three motions below.
    if (!liraeContact(fighter) || button < 1 || button > 3 || liraeFrame(fighter) % 2 != 0)
        return false;
    fighter.motionId = motions[button - 1];
    fighter.actionStep = LIRAE_STEP_FOLLOW_UP;
    return true;
}

void liraeRushPlain(LCharacter& fighter) {
    // The EX rush runs through steps of its own, so this path clamps to the three plain rows of
    // its tables.
    const std::uint8_t s = std::min<std::uint8_t>(liraeStrength(fighter), 2);
    const LiraeFrames& dash = LIRAE_RUSH_DASH_FRAMES[s];
    if (liraeInFrames(fighter, dash.first, dash.last)) {
        // The dash adds the start's speed unchanged on each frame of its range; outside the range
        // the velocity stays set but moves nothing.
        fighter.position.x += fighter.velocity.x;
        if (unitOnMotionFrame(fighter, dash.first))
            liraeEffect(fighter, LIRAE_EFFECT_DASH, fighter.position, LiraeEffectTie::FOLLOW);
    }
    // The follow-up comes before the end test and returns, because it has just replaced the motion
    // and the step that the end test would otherwise judge.
    if (liraeRushFollowUp(fighter, LIRAE_RUSH_WINDOWS[s], LIRAE_RUSH_FOLLOW_UPS))
        return;
    liraeStandAtMotionEnd(fighter);
}

// The EX dash reaches an opponent standing no higher than 1.0 within 0.8 in front.
bool liraeReachedOpponent(const LCharacter& fighter) {
    const LCharacter* opponent = liveFighterOf(fighter.opponentHandle);
    if (!opponent || opponent->position.y > LIRAE_RUSH_EX_REACH_HEIGHT)
        return false;
    // The distance is signed, so an opponent she has already passed does not count. At x 2.0
    // facing right, an opponent at 2.5 gives 0.5 and is reached, while one at 1.5 gives -0.5 and
    // is not; facing left the results swap. An equal x counts for both facings.
    const float d = opponent->position.x - fighter.position.x;
    return facesLeft(fighter) ? d >= -LIRAE_RUSH_EX_REACH && d <= 0.0f
                              : d >= 0.0f && d <= LIRAE_RUSH_EX_REACH;
}

// One frame of the EX dash, which ends on reaching the opponent or when its countdown runs out.
void liraeRushExDash(LCharacter& fighter) {
    std::int32_t& reached = fighter.actionWords[6];
    // The reach is tested before the move, so on the frame she reaches the opponent she stops
    // where she is instead of taking one more step into them.
    if (reached == 0 && liraeReachedOpponent(fighter))
        reached = 1;
    if (reached == 0)
        fighter.position.x += fighter.velocity.x;
    std::int32_t& left = fighter.actionWords[3];
    // The countdown drops after the move, so a start value of 3 gives three moves, with the strike
    // set on the third frame.
    --left;
    if (left <= 0 || reached != 0) {
        fighter.motionId = LIRAE_MOTION_RUSH_EX_STRIKE;
        fighter.actionStep = LIRAE_STEP_RUSH_EX_STRIKE;
    }
}

// The step special's follow-up button from frame 2: 30, 20 or 10 for button 3, 2 or 1.
std::int32_t liraeStepButton(const LCharacter& fighter) {
    // Tested from button 3 down, so with several recent presses the highest button wins.
    const CommandInput input = fighter.commandInput;
    if (input.anyPressedRecently(CommandInput::BUTTON_3))
        return LIRAE_STEP_FOLLOW_DASH;
    if (input.anyPressedRecently(CommandInput::BUTTON_2))
        return LIRAE_STEP_FOLLOW_RISING;
    if (input.anyPressedRecently(CommandInput::BUTTON_1))
        return LIRAE_STEP_FOLLOW_STANDING;
    return 0;
}

// The movement of the dive-kicks' jumps: still while falling on the ground, else the velocity
// and the gravity.
void liraeJumpMove(LCharacter& fighter, void (*gravity)(Vec3&, const LCharacter&)) {
    // The ground is asked about just when she is not rising, so the first upward frames cannot be
    // stopped by the floor she is leaving. The move uses the velocity as it stands, and gravity
    // then changes it for the next frame.
    if (fighter.velocity.y <= 0.0f && liraeGroundedNow(fighter))
        return;
    moveByVelocity3(fighter);
    gravity(fighter.velocity, fighter);
}

// Sets a small rise and stores in word 3 the amount liraeHoverFrame takes off it each frame. The x
// velocity is left as it was, but the hover moves her in y alone.
void liraeStartHover(LCharacter& fighter, std::uint16_t motion) {
    fighter.motionId = motion;
    fighter.actionStep = LIRAE_STEP_HOVER;
    fighter.velocity.y = LIRAE_HOVER_RISE;
    setLiraeWordFloat(fighter, 3, LIRAE_HOVER_CHANGE);
}

void liraeStartDive(LCharacter& fighter, const LiraeSidedMotion& motions) {
    // The side is chosen once, as the dive begins; an opponent who crosses over during the dive
    // does not change the motion.
    fighter.motionId = liraeOpponentBehind(fighter) ? motions.behind : motions.ahead;
    fighter.actionStep = LIRAE_STEP_DIVE;
    // The dive starts with no horizontal speed, whatever the jump left, and words 3 and 4 get the
    // fall's change per frame and its lower bound, which liraeDiveFrame reads back.
    fighter.velocity = Vec3{};
    fighter.velocity.y = LIRAE_DIVE_SPEED_Y;
    clearGrounded(fighter);
    setLiraeWordFloat(fighter, 3, LIRAE_DIVE_CHANGE_Y);
    setLiraeWordFloat(fighter, 4, LIRAE_DIVE_LOWEST_Y);
}

// What the two dive-kicks differ in once they dive.
struct LiraeDiveKind {
    const std::uint16_t (&landings)[3];
    LiraeSidedMotion exLanding;
};
constexpr LiraeDiveKind LIRAE_GROUND_DIVE{LIRAE_DIVE_LANDINGS, LIRAE_DIVE_EX_LANDING};
constexpr LiraeDiveKind LIRAE_AIR_DIVE{LIRAE_AIR_DIVE_LANDINGS, LIRAE_AIR_DIVE_EX_LANDING};

// The dive until the landing, with its sound, burst and landing motion.
void liraeDiveFrame(LCharacter& fighter, const LiraeDiveKind& kind) {
    // Collision runs before the move and again after it, so a landing caused by this frame's move
    // is handled on this same frame. When the first check already finds the ground, she does not
    // move.
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter)) {
        moveByVelocity3(fighter);
        // The bound keeps the fall from growing without end. At -0.30 with a change of -0.05 and a
        // lowest of -0.32, the sum is -0.35 and the larger value, -0.32, is kept.
        fighter.velocity.y =
            std::max(fighter.velocity.y + liraeWordFloat(fighter, 3), liraeWordFloat(fighter, 4));
    }
    if (!liraeGroundedNow(fighter))
        return;
    // The landing effects are put at height 0 under her, not at her own y.
    const Vec3 ground{fighter.position.x, 0.0f, fighter.position.z};
    if (liraeIsEx(fighter)) {
        playSe(LIRAE_SOUND_LANDING_EX, false);
        // The EX landing effect's handle goes into the owned slot so that the countdown in
        // liraeLandingFrame can find and fade it; the plain one below is not stored.
        fighter.ownedEffectList[LIRAE_SLOT_LANDING] =
            liraeEffect(fighter, LIRAE_EFFECT_LANDING_EX, ground, LiraeEffectTie::NONE);
        fighter.motionId =
            liraeOpponentBehind(fighter) ? kind.exLanding.behind : kind.exLanding.ahead;
    } else {
        playSe(LIRAE_SOUND_LANDING, false);
        liraeEffect(fighter, LIRAE_EFFECT_LANDING, ground, LiraeEffectTie::NONE);
        fighter.motionId = kind.landings[std::min<std::uint8_t>(liraeStrength(fighter), 2)];
    }
    fighter.actionStep = LIRAE_STEP_LANDING;
    fighter.actionWords[3] = LIRAE_LANDING_COUNTDOWN;
}

// The landing: the countdown, then the fade of whatever owned-effect slot 1 holds.
void liraeLandingFrame(LCharacter& fighter, const LiraeDiveKind& kind) {
    std::int32_t& countdown = fighter.actionWords[3];
    if (countdown > 0) {
        // The fade fires on the single frame that takes the countdown from 1 to 0. After that the
        // outer test fails, and the landing just waits for its motion to end.
        --countdown;
        if (countdown == 0)
            liraeFadeSlot(fighter, LIRAE_SLOT_LANDING, LIRAE_LANDING_FADE);
    }
    liraeFlashOn(fighter, kind.exLanding.ahead, LIRAE_LANDING_FLASH_FRAME);
    liraeFlashOn(fighter, kind.exLanding.behind, LIRAE_LANDING_FLASH_FRAME);
    liraeStandAtMotionEnd(fighter);
}

void liraeHoverFrame(LCharacter& fighter) {
    fighter.position.y += fighter.velocity.y;
    const float change = liraeWordFloat(fighter, 3);
    // The rise shrinks by the change and snaps to 0 once what is left is no larger than the
    // change. From 0.10 with a change of 0.04 it goes to 0.06, then 0.02 is left and becomes 0;
    // from 0 the next value is as large as the change, so it stays 0 rather than turning into a
    // fall.
    const float next = fighter.velocity.y - change;
    fighter.velocity.y = std::fabs(change) >= std::fabs(next) ? 0.0f : next;
}

// The stance's held steps, in their order.
void liraeStanceHold(LCharacter& fighter) {
    std::int32_t& held = fighter.actionWords[3];
    std::int32_t& repeat = fighter.actionWords[4];
    // Gauge 1 grows faster the longer she holds: 2 a frame for held 0 to 29, 3 for 30 to 59, and 4
    // from 60 on.
    LCharacter::addGauge1(fighter, held < 30 ? 2 : held < 60 ? 3 : 4);
    if (held >= LIRAE_STANCE_GAUGE3_FROM && held % 4 == 0)
        LCharacter::addGauge3(fighter, 1);
    if (held >= LIRAE_STANCE_GAUGE2_FROM)
        LCharacter::addGauge2(fighter, LIRAE_STANCE_GAUGE2_GAIN);
    if (fighter.motionId == LIRAE_MOTION_STANCE_HOLD && motionEnded(fighter))
        fighter.motionId = LIRAE_MOTION_STANCE_LOOP;
    if (held >= LIRAE_STANCE_SOUND_FROM) {
        // The sound starts when the repeat counter is 0, and again each time the counter has run
        // through LIRAE_STANCE_SOUND_REPEAT frames. Each start overwrites the stored channel, so
        // the latest one is what a stop acts on.
        if (repeat == 0)
            fighter.loopSoundChannel = playSe(LIRAE_STANCE_SOUND, false);
        ++repeat;
        if (repeat >= LIRAE_STANCE_SOUND_REPEAT)
            repeat = 0;
    }
    // Holding any one of the buttons keeps the stance, so she can change from one to another as
    // long as no frame finds them all up.
    if ((movementHeldWord(fighter) & LIRAE_ALL_BUTTONS) == 0) {
        fighter.motionId = LIRAE_MOTION_STANCE_RELEASE;
        fighter.actionStep = LIRAE_STEP_WINDOW_END;
        liraeFadeSlot(fighter, LIRAE_SLOT_AURA, LIRAE_AURA_FADE);
        if (held >= LIRAE_STANCE_SOUND_FROM)
            liraeStopLoopSound(fighter);
    }
    ++held;
    // The counter is set back on reaching the top, which keeps it bounded however long the stance
    // lasts. The step back decides where the thresholds and the modulo of 4 above resume, so these
    // constants must be changed together.
    if (held >= LIRAE_STANCE_HELD_TOP)
        held = LIRAE_STANCE_HELD_BACK;
}

} // namespace

// The loop's channel is stopped only while it still plays the stance's sound: a channel that
// another sound took since is left alone.
void liraeStopLoopSound(LCharacter& fighter) {
    const std::int32_t channel = fighter.loopSoundChannel;
    // The field is cleared before the channel is checked, so a second call finds -1 and does
    // nothing.
    fighter.loopSoundChannel = -1;
    if (channel != -1 && isChannelPlayingSe(channel, LIRAE_STANCE_SOUND))
        stopSeChannel(channel, LIRAE_STANCE_SOUND_FADE_MS);
}

// Words 6 and 7 are the rush's memory: whether the EX dash reached the opponent, and the follow-up
// button. Both start at 0, the value their readers take as not yet set.
void liraeStartMove70(LCharacter& fighter, std::uint8_t strength) {
    const std::uint8_t s = std::min<std::uint8_t>(strength, UNIT_EX_VARIANT);
    const LiraeStart& start = LIRAE_RUSH_STARTS[s];
    liraeBeginSpecial(fighter, s, start, false, true);
    fighter.velocity.x = towardFacing(fighter, start.speedX);
    fighter.actionWords[6] = 0;
    fighter.actionWords[7] = 0;
    if (s == UNIT_EX_VARIANT) {
        // The EX enters liraeMove70 at its own opening step. Word 3 is loaded here, but the
        // countdown begins with the dash, after the opening motion has ended.
        fighter.actionStep = LIRAE_RUSH_EX_STEP;
        fighter.actionWords[3] = LIRAE_RUSH_EX_DASH_FRAMES;
    }
    addSpecialGain(fighter, LIRAE_GAIN_ROWS);
    liraeEndSpecialStart(fighter);
}

// Writes out its entry instead of using liraeBeginSpecial. Words 5 and 6 take the window in which
// a follow-up may start, and word 7 the button chosen for it.
void liraeStartMove78(LCharacter& fighter, std::uint8_t strength) {
    const std::uint8_t s = std::min<std::uint8_t>(strength, UNIT_EX_VARIANT);
    const LiraeStepStart& start = LIRAE_STEP_STARTS[s];
    if (s == UNIT_EX_VARIANT)
        payExStart(fighter);
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.strengthVariant = s;
    LCharacter::cancelWallPushBack(&fighter);
    fighter.velocity = Vec3{};
    fighter.actionId = start.start.action;
    fighter.motionId = start.start.motion;
    fighter.velocity.x = towardFacing(fighter, start.start.speedX);
    // Speed and change are both turned by the facing, so the subtraction in liraeMove78 slows her
    // down whichever way she looks.
    setLiraeWordFloat(fighter, 3, towardFacing(fighter, start.change));
    fighter.actionWords[5] = start.windowFirst;
    fighter.actionWords[6] = start.windowLast;
    fighter.actionWords[7] = 0;
    addSpecialGain(fighter, LIRAE_GAIN_ROWS);
    liraeEndSpecialStart(fighter);
}

namespace {

// A follow-up's start: the step's strength, her facing kept, nothing paid, no flash.
void liraeBeginFollowUp(LCharacter& fighter, std::uint8_t strength, const LiraeStart (&starts)[2]) {
    // The follow-up tables have two rows: the three plain strengths share row 0, and the EX takes
    // row 1.
    const std::uint8_t s = std::min<std::uint8_t>(strength, UNIT_EX_VARIANT);
    liraeBeginSpecial(fighter, s, starts[s == UNIT_EX_VARIANT ? 1 : 0], true, false);
}

} // namespace

// No speed is set after the shared start, so the step's backward slide ends here and this
// follow-up stays in place.
void liraeStartMove87(LCharacter& fighter, std::uint8_t strength) {
    liraeBeginFollowUp(fighter, strength, LIRAE_STANDING_FOLLOW_UP);
    addSpecialGain(fighter, LIRAE_GAIN_ROWS);
}

void liraeStartMove90(LCharacter& fighter, std::uint8_t strength) {
    liraeBeginFollowUp(fighter, strength, LIRAE_RISING_FOLLOW_UP);
    const LiraeStart& start = LIRAE_RISING_FOLLOW_UP[fighter.strengthVariant == 3 ? 1 : 0];
    fighter.velocity.x = towardFacing(fighter, start.speedX);
    fighter.velocity.y = LIRAE_RISE_SPEED_Y;
    setLiraeWordFloat(fighter, 4, LIRAE_RISE_CHANGE_Y);
    // The change is the start speed split over the slide frames and turned against it: 0.2 over 10
    // frames gives -0.02, and -0.2 gives 0.02. liraeSlide expects this opposite sign. It must come
    // after the velocity is set, because it is derived from it.
    setLiraeWordFloat(fighter, 3, -fighter.velocity.x / LIRAE_RISE_SLIDE_FRAMES);
    addSpecialGain(fighter, LIRAE_GAIN_ROWS);
}

void liraeStartMove92(LCharacter& fighter, std::uint8_t strength) {
    liraeBeginFollowUp(fighter, strength, LIRAE_DASH_FOLLOW_UP);
    const LiraeStart& start = LIRAE_DASH_FOLLOW_UP[fighter.strengthVariant == 3 ? 1 : 0];
    fighter.velocity.x = towardFacing(fighter, start.speedX);
    setLiraeWordFloat(fighter, 3, -fighter.velocity.x / LIRAE_DASH_SLIDE_FRAMES);
    addSpecialGain(fighter, LIRAE_GAIN_ROWS);
}

// She gets no speed here: the opening motion plays on the spot, and liraeMove101 sets the jump's
// velocity when it ends.
void liraeStartMove101(LCharacter& fighter, std::uint8_t strength) {
    const std::uint8_t s = std::min<std::uint8_t>(strength, UNIT_EX_VARIANT);
    liraeBeginSpecial(fighter, s, LIRAE_DIVE_STARTS[s], false, true);
    fighter.actionWords[7] = 0;
    addSpecialGain(fighter, LIRAE_GAIN_ROWS);
    liraeEndSpecialStart(fighter);
}

// Started in the air: no turn, and only the listed components of the velocity change.
void liraeStartMove107(LCharacter& fighter, std::uint8_t strength) {
    const std::uint8_t s = std::min<std::uint8_t>(strength, UNIT_EX_VARIANT);
    if (s == UNIT_EX_VARIANT)
        payExStart(fighter);
    beginSpecialEntry(fighter, s, true);
    fighter.actionId = LIRAE_AIR_DIVE_ACTIONS[s];
    fighter.motionId = LIRAE_AIR_DIVE_MOTIONS[s];
    const LiraeAirStart& speeds = LIRAE_AIR_DIVE_SPEEDS[s];
    // The jump's own x speed is scaled, not replaced, so a factor of 0.5 turns 0.1 into 0.05 and a
    // standing jump stays vertical. The y speed is overwritten just for strengths whose row asks
    // for it.
    fighter.velocity.x *= speeds.factorX;
    if (speeds.setsY)
        fighter.velocity.y = speeds.speedY;
    fighter.actionWords[7] = 0;
    addSpecialGain(fighter, LIRAE_GAIN_ROWS);
    liraeEndSpecialStart(fighter);
}

// Entered under the EX variant but with no EX payment. The start flash is called directly, since
// liraeEndSpecialStart would give an EX its burst instead.
void liraeStartMove113(LCharacter& fighter) {
    beginSpecialEntry(fighter, UNIT_EX_VARIANT, false);
    fighter.velocity = Vec3{};
    fighter.actionId = LIRAE_STANCE.action;
    fighter.motionId = LIRAE_STANCE.motion;
    addSpecialGain(fighter, LIRAE_GAIN_ROWS);
    fighter.spawnSpecialStartEffect();
}

// Scales her own gravity by one of two factors, EX or plain, whereas the air version below has a
// factor for each strength. Both share a signature so that liraeJumpMove can take either.
void liraeApplyRiseGravity(Vec3& velocity, const LCharacter& fighter) {
    const float factor = LIRAE_RISE_GRAVITY[fighter.strengthVariant == UNIT_EX_VARIANT ? 1 : 0];
    applyGravityStep(fighter.gravity * factor, velocity);
}

void liraeApplyAirGravity(Vec3& velocity, const LCharacter& fighter) {
    applyGravityStep(fighter.gravity * LIRAE_AIR_GRAVITY[liraeStrength(fighter)], velocity);
}

// Returns whether the motion is over and leaves the change of state to the caller.
bool liraeStepForwardFrame(LCharacter& fighter) {
    if (fighter.actionFrame == 0) {
        fighter.velocity = Vec3{};
        fighter.velocity.x = towardFacing(fighter, LIRAE_STEP_33_SPEED);
    }
    if (liraeInFrames(fighter, LIRAE_STEP_33_FRAMES.first, LIRAE_STEP_33_FRAMES.last))
        moveByVelocity3(fighter);
    return motionEnded(fighter);
}

// Several actions share this routine, told apart by the action id; any id not listed runs as the
// forward strike.
void liraeMove33(LCharacter& fighter) {
    switch (fighter.actionId) {
    case LIRAE_ACTION_33:
        if (liraeStepForwardFrame(fighter))
            fighter.enterStand();
        return;
    case LIRAE_ACTION_38: {
        const float change = liraeWordFloat(fighter, 3);
        // Inside the range she moves by the full velocity without asking about the ground. After
        // it, and just while airborne, she keeps moving in y alone, so her horizontal travel ends
        // with the range.
        if (liraeInFrames(fighter, LIRAE_ACTION_38_FRAMES.first, LIRAE_ACTION_38_FRAMES.last)) {
            moveByVelocity3(fighter);
            fighter.velocity.y += change;
        } else if (liraeFrame(fighter) > LIRAE_ACTION_38_FRAMES.last &&
                   !liraeGroundedNow(fighter)) {
            fighter.position.y += fighter.velocity.y;
            fighter.velocity.y += change;
        }
        if (motionEnded(fighter)) {
            // The motion may end before she has come down; she then goes to the landing state
            // instead of standing in the air.
            if (liraeGroundedNow(fighter))
                fighter.enterStand();
            else
                fighter.enterLanding();
        }
        return;
    }
    case LIRAE_ACTION_35:
        liraeStandAtMotionEnd(fighter);
        return;
    default: // the forward strike
        if (fighter.actionFrame == 0) {
            fighter.velocity = Vec3{};
            fighter.velocity.x = towardFacing(fighter, LIRAE_FORWARD_STRIKE_SPEED);
            // Derived from the speed just set on the first frame, then read back by the slide
            // below on each frame of its range.
            setLiraeWordFloat(fighter, 3, -fighter.velocity.x / LIRAE_FORWARD_STRIKE_SLIDE_DIVISOR);
        }
        if (liraeInFrames(fighter, LIRAE_FORWARD_STRIKE_SLIDE.first,
                          LIRAE_FORWARD_STRIKE_SLIDE.last))
            liraeSlide(fighter, liraeWordFloat(fighter, 3));
        liraeStandAtMotionEnd(fighter);
        return;
    }
}

void liraeMove70(LCharacter& fighter) {
    liraeExGlow(fighter);
    switch (fighter.actionStep) {
    case 0:
        liraeRushPlain(fighter);
        return;
    case LIRAE_RUSH_EX_STEP:
        // The EX opening: nothing moves until its motion ends, then the dash begins with its
        // memory words cleared again.
        if (motionEnded(fighter)) {
            fighter.motionId = LIRAE_MOTION_RUSH_EX_DASH;
            fighter.actionStep = LIRAE_STEP_RUSH_EX_DASH;
            fighter.actionWords[6] = 0;
            fighter.actionWords[7] = 0;
            liraeEffect(fighter, LIRAE_EFFECT_DASH, fighter.position, LiraeEffectTie::FOLLOW);
        }
        return;
    case LIRAE_STEP_RUSH_EX_DASH:
        liraeRushExDash(fighter);
        return;
    case LIRAE_STEP_RUSH_EX_STRIKE:
        // The flash is tested before the follow-up, which may replace the motion it compares
        // against.
        liraeFlashOn(fighter, LIRAE_MOTION_RUSH_EX_STRIKE, LIRAE_RUSH_EX_STRIKE_FLASH);
        if (liraeRushFollowUp(fighter, LIRAE_RUSH_EX_WINDOW, LIRAE_RUSH_EX_FOLLOW_UPS))
            return;
        liraeStandAtMotionEnd(fighter);
        return;
    default:
        // Plain and EX follow-ups both end up in this step; the list names the EX motions with a
        // flash frame for each.
        for (int i = 0; i < 3; ++i)
            liraeFlashOn(fighter, LIRAE_RUSH_EX_FOLLOW_UPS[i], LIRAE_RUSH_EX_FOLLOW_FLASH[i]);
        liraeStandAtMotionEnd(fighter);
        return;
    }
}

// The step slides back, its change subtracted from the speed (both carry the same sign).
void liraeMove78(LCharacter& fighter) {
    liraeExGlow(fighter);
    // The move comes before the slowdown, so the first frame covers the full start speed.
    fighter.position.x += fighter.velocity.x;
    const float change = liraeWordFloat(fighter, 3);
    const float next = fighter.velocity.x - change;
    // Magnitudes are compared so that it works for either direction. From 0.20 with a change of
    // 0.06 she moves 0.20, 0.14 and 0.08; the 0.02 then left is no larger than the change, so the
    // speed becomes 0 and stays there.
    fighter.velocity.x = std::fabs(change) >= std::fabs(next) ? 0.0f : next;
    if (fighter.actionFrame == 0) {
        const Vec3& at = fighter.position;
        liraeEffect(fighter, LIRAE_EFFECT_STEP_DUST,
                    Vec3{at.x + LIRAE_STEP_DUST_OFFSET, at.y, at.z}, LiraeEffectTie::FOLLOW);
        liraeEffect(fighter, LIRAE_EFFECT_STEP_DUST,
                    Vec3{at.x - LIRAE_STEP_DUST_OFFSET, at.y, at.z}, LiraeEffectTie::FOLLOW);
    }
    std::int32_t& button = fighter.actionWords[7];
    // The button is remembered from frame 2 even when the window opens later, so an early press
    // waits and starts its follow-up on the window's first frame. The first one stored stands.
    if (liraeFrame(fighter) >= 2 && button == 0)
        button = liraeStepButton(fighter);
    if (button != 0 && liraeInFrames(fighter, fighter.actionWords[5], fighter.actionWords[6])) {
        const std::uint8_t strength = fighter.strengthVariant;
        if (button == LIRAE_STEP_FOLLOW_STANDING)
            liraeStartMove87(fighter, strength);
        else if (button == LIRAE_STEP_FOLLOW_RISING)
            liraeStartMove90(fighter, strength);
        else
            liraeStartMove92(fighter, strength);
        // The follow-up has already replaced the action and motion, so the step's own flash and
        // end test must not run on them.
        return;
    }
    liraeFlashOn(fighter, LIRAE_STEP_STARTS[3].start.motion, LIRAE_STEP_EX_FLASH);
    liraeStandAtMotionEnd(fighter);
}

void liraeMove87(LCharacter& fighter) {
    liraeExGlow(fighter);
    liraeFlashOn(fighter, LIRAE_STANDING_FOLLOW_UP[1].motion, LIRAE_STANDING_EX_FLASH);
    liraeStandAtMotionEnd(fighter);
}

// Returns true on the frame she is no longer rising, is on the ground and has finished the motion.
// withFlags adds the counter flag and the EX flash, which a caller that wants just the movement
// can leave out.
bool liraeRisingFrame(LCharacter& fighter, bool withFlags) {
    if (unitOnMotionFrame(fighter, LIRAE_RISE_DUST_FRAME)) {
        const Vec3& at = fighter.position;
        liraeEffect(fighter, LIRAE_EFFECT_GROUND_DUST, Vec3{at.x, LIRAE_GROUND_DUST_Y, at.z},
                    LiraeEffectTie::NONE);
        liraeEffect(fighter, LIRAE_EFFECT_JUMP_DUST, Vec3{at.x, 0.0f, at.z},
                    LiraeEffectTie::FOLLOW);
    }
    if (liraeInFrames(fighter, LIRAE_RISE_SLIDE.first, LIRAE_RISE_SLIDE.last))
        liraeSlide(fighter, liraeWordFloat(fighter, 3));
    if (liraeFrame(fighter) >= LIRAE_RISE_FROM) {
        fighter.position.y += fighter.velocity.y;
        // Gravity for this rise is the fixed change in word 4, with the fall held at the terminal
        // speed.
        fighter.velocity.y =
            std::max(fighter.velocity.y + liraeWordFloat(fighter, 4), TERMINAL_FALL_SPEED);
        // The order matters: while she rises the first test fails and the collision is not run, so
        // the floor cannot catch her at takeoff.
        if (fighter.velocity.y <= 0.0f && liraeGroundedNow(fighter) && motionEnded(fighter))
            return true;
    }
    if (withFlags) {
        if (liraeFrame(fighter) >= LIRAE_RISE_RECOVERY_FROM)
            fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
        liraeFlashOn(fighter, LIRAE_RISING_FOLLOW_UP[1].motion, LIRAE_RISING_EX_FLASH);
    }
    return false;
}

// The rising follow-up ends only once landed with its motion over: a motion that ends in the
// air keeps her in the action until she lands.
void liraeMove90(LCharacter& fighter) {
    liraeExGlow(fighter);
    if (liraeRisingFrame(fighter, true))
        fighter.enterStand();
}

// The dash is horizontal: the slide runs inside its frame range, and the action ends with its
// motion.
void liraeMove92(LCharacter& fighter) {
    liraeExGlow(fighter);
    if (liraeInFrames(fighter, LIRAE_DASH_SLIDE.first, LIRAE_DASH_SLIDE.last))
        liraeSlide(fighter, liraeWordFloat(fighter, 3));
    liraeFlashOn(fighter, LIRAE_DASH_FOLLOW_UP[1].motion, LIRAE_DASH_EX_FLASH);
    liraeStandAtMotionEnd(fighter);
}

void liraeMove101(LCharacter& fighter) {
    liraeExGlow(fighter);
    const std::uint8_t s = liraeStrength(fighter);
    switch (fighter.actionStep) {
    case 0:
        if (motionEnded(fighter)) {
            const LiraeJump& jump = LIRAE_JUMPS[s];
            fighter.motionId = jump.motion;
            fighter.velocity.x = towardFacing(fighter, jump.speedX);
            fighter.velocity.y = jump.speedY;
            // The table's step sends her to the plain jump or to the EX jump, whose length depends
            // on the buttons held. Words 4 and 5 are loaded for the latter: the first frame on
            // which a release counts, and the longest hold.
            fighter.actionStep = jump.step;
            clearGrounded(fighter);
            fighter.actionWords[7] = 0;
            if (s == UNIT_EX_VARIANT) {
                fighter.actionWords[4] = LIRAE_EX_HOLD_FROM;
                fighter.actionWords[5] = LIRAE_EX_HOLD_FRAMES;
            }
        }
        return;
    case LIRAE_STEP_JUMP:
        liraeJumpMove(fighter, &liraeApplyRiseGravity);
        // Gravity has already been applied, so the hover begins on the very frame the rise runs
        // out, at the top of the jump. The ground is asked about here even while she rises, which
        // is why the takeoff clears the grounded state.
        if (fighter.velocity.y <= 0.0f || liraeGroundedNow(fighter))
            liraeStartHover(fighter, LIRAE_HOVER_MOTIONS[std::min<std::uint8_t>(s, 2)]);
        return;
    case LIRAE_STEP_EX_JUMP: {
        liraeJumpMove(fighter, &liraeApplyRiseGravity);
        std::int32_t& released = fighter.actionWords[7];
        const std::uint32_t held = movementHeldWord(fighter);
        // Buttons 2 and 3 must both be up. What is tested is the present state, so letting go
        // earlier is noticed on the first frame that counts, if neither is held by then. Once set,
        // the release stays set.
        if (liraeFrame(fighter) >= fighter.actionWords[4] &&
            (held & (CommandInput::BUTTON_2 | CommandInput::BUTTON_3)) == 0)
            released = 1;
        std::int32_t& left = fighter.actionWords[5];
        --left;
        // With a hold of 3 frames she stays in the jump for two and hovers on the third, or sooner
        // on a release. Coming down to the ground while still holding ends in a plain landing with
        // no dive.
        if (left > 0 && released == 0) {
            if (fighter.velocity.y <= 0.0f && liraeGroundedNow(fighter))
                fighter.enterLanding();
        } else {
            liraeStartHover(fighter, LIRAE_HOVER_MOTIONS[UNIT_EX_VARIANT]);
        }
        return;
    }
    case LIRAE_STEP_HOVER:
        liraeHoverFrame(fighter);
        // The hover lasts as long as its motion; its vertical speed may have reached 0 well before
        // that.
        if (motionEnded(fighter))
            liraeStartDive(fighter, LIRAE_DIVE_MOTIONS[s]);
        return;
    case LIRAE_STEP_DIVE:
        liraeDiveFrame(fighter, LIRAE_GROUND_DIVE);
        return;
    default:
        liraeLandingFrame(fighter, LIRAE_GROUND_DIVE);
        return;
    }
}

namespace {

// The air dive-kick's button of each strength is let go (the EX's: both 2 and 3).
bool liraeAirButtonReleased(const LCharacter& fighter) {
    const std::uint32_t held = movementHeldWord(fighter);
    const std::uint8_t s = liraeStrength(fighter);
    // A plain strength watches the one button in its row of the table, while the EX counts as
    // released when neither of its buttons is held.
    const std::uint32_t buttons = s == UNIT_EX_VARIANT ? LIRAE_EX_BUTTONS : LIRAE_BUTTONS[s];
    return (held & buttons) == 0;
}

} // namespace

void liraeMove107(LCharacter& fighter) {
    liraeExGlow(fighter);
    const std::uint8_t s = liraeStrength(fighter);
    switch (fighter.actionStep) {
    case 0:
        liraeJumpMove(fighter, &liraeApplyAirGravity);
        // The release is stored in word 7, so pressing again does not undo it. It is tested from
        // the first frame, so a button already up starts the strike at once.
        if (liraeAirButtonReleased(fighter))
            fighter.actionWords[7] = 1;
        if (fighter.actionWords[7] != 0) {
            fighter.motionId = LIRAE_AIR_STRIKES[s];
            fighter.actionStep = LIRAE_STEP_AIR_STRIKE;
        }
        // This comes last on purpose: landing on the same frame as a release overrides the
        // strike's motion and step, and she recovers on the ground.
        if (liraeGroundedNow(fighter)) {
            // Takes away one counter flag and keeps the rest; the cast is needed because the
            // complement is computed as an int.
            fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
            fighter.motionId = LIRAE_AIR_DIVE_RECOVERY;
            if (s == UNIT_EX_VARIANT)
                liraeFlash(fighter, LIRAE_AIR_RECOVERY_FLASH);
            fighter.actionStep = LIRAE_STEP_LANDED_PLAIN;
        }
        return;
    case LIRAE_STEP_AIR_STRIKE:
        // This step does not move her, so she hangs in the air until the strike motion ends and
        // the dive sets a new velocity.
        if (motionEnded(fighter))
            liraeStartDive(fighter, LIRAE_AIR_DIVE_DIVES[s]);
        return;
    case LIRAE_STEP_DIVE:
        liraeDiveFrame(fighter, LIRAE_AIR_DIVE);
        return;
    case LIRAE_STEP_LANDED_PLAIN:
        // The landing without a dive ends in a crouch, unlike the dive's landing, which ends
        // standing.
        if (motionEnded(fighter))
            fighter.enterCrouching();
        return;
    default:
        liraeLandingFrame(fighter, LIRAE_AIR_DIVE);
        return;
    }
}

void liraeMove113(LCharacter& fighter) {
    switch (fighter.actionStep) {
    case 0:
        if (fighter.actionFrame == 0) {
            // The aura's handle is kept in its slot so that liraeStanceHold can fade it on
            // release. Words 3 and 4, the held and sound counters, are zeroed on this first frame,
            // before the hold step reads them.
            fighter.ownedEffectList[LIRAE_SLOT_AURA] =
                liraeEffect(fighter, LIRAE_EFFECT_AURA, fighter.position, LiraeEffectTie::OWNED);
            fighter.actionWords[3] = 0;
            fighter.actionWords[4] = 0;
        }
        if (motionEnded(fighter)) {
            fighter.motionId = LIRAE_MOTION_STANCE_HOLD;
            fighter.actionStep = LIRAE_STEP_WINDOW;
        }
        return;
    case LIRAE_STEP_WINDOW:
        liraeStanceHold(fighter);
        return;
    // Reached once the buttons are let go; the release motion plays out and she stands.
    default:
        liraeStandAtMotionEnd(fighter);
        return;
    }
}
