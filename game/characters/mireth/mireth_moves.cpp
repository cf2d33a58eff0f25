// Mireth's start functions and move routines, frame by frame: the dash in two strengths, the
// charged dash with its four levels, its feint and its release, the EX dash, the hop, the leap
// with its fall and landing, and the two supers (the blade, and the rush that goes on into its
// finishing attack when it struck a main fighter).
#include "game/characters/mireth/mireth_moves.h"

#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/frame_records.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/mireth/mireth_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

// Runs her special moves and supers one frame at a time. A start function binds the action and
// motion, sets the speeds and fills a few scratch words; after that the action hook calls the
// matching move routine each frame, which moves her, spawns effects and stands her up or changes
// step when the motion ends. The scratch words carry state between frames, and their meaning
// depends on the action: the timer word is a whole-number count in the charged dash, but a float
// for the leap's vertical change and the rush's deceleration. A start or step change must
// therefore write its words before a later frame reads them.
std::uint8_t mirethFacing(const LCharacter& fighter) {
    return facesLeft(fighter) ? 1 : 0;
}

bool mirethEx(const LCharacter& fighter) {
    return fighter.strengthVariant == UNIT_EX_VARIANT;
}

// The motion's own frame number, separate from actionFrame, which the step changes below set back
// by hand. The dash, hop and leap windows compare against this one; the supers time their events
// by actionFrame.
std::uint16_t mirethFrame(const LCharacter& fighter) {
    return fighter.frameEvents.frame;
}

std::int32_t mirethWord(const LCharacter& fighter, int k) {
    return fighter.unitScratch(k);
}
void setMirethWord(LCharacter& fighter, int k, std::int32_t value) {
    fighter.unitScratch(k) = value;
}

// An effect with her facing, no owner and no follow, the table's lifetime.
std::uint32_t mirethEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                           std::uint32_t follow = 0) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.position = at;
    request.facingLeft = mirethFacing(fighter);
    request.attachHandle = follow;
    return spawnEffect(request);
}

Vec3 mirethGround(const LCharacter& fighter) {
    return Vec3{fighter.position.x, MIRETH_GROUND_Y, fighter.position.z};
}
Vec3 mirethFeetLine(const LCharacter& fighter) {
    return Vec3{fighter.position.x, 0.0f, fighter.position.z};
}
Vec3 mirethHalfHeight(const LCharacter& fighter) {
    return unitPointAhead(fighter, Vec3{0.0f, movementRecord(fighter).height * 0.5f, 0.0f});
}

// The jump smoke: on the ground, and at her feet following her; the hop's ground smoke is not
// mirrored.
void mirethSmoke(const LCharacter& fighter, bool groundFacing) {
    EffectSpawnRequest ground;
    ground.effectId = MIRETH_EFFECT_SMOKE_GROUND;
    ground.position = mirethGround(fighter);
    ground.facingLeft = groundFacing ? mirethFacing(fighter) : 0;
    spawnEffect(ground);
    mirethEffect(fighter, MIRETH_EFFECT_SMOKE_FOLLOW, mirethFeetLine(fighter), fighter.handle);
}

// A charge aura on her feet line that follows her and ends with her action, into the owned slot.
void mirethSpawnAura(LCharacter& fighter, std::int32_t effectId, int slot) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.ownerHandle = fighter.handle;
    request.attachHandle = fighter.handle;
    request.followAction = 1;
    request.position = mirethFeetLine(fighter);
    request.facingLeft = mirethFacing(fighter);
    fighter.ownedEffectList[slot] = spawnEffect(request);
}

void mirethFadeAura(const LCharacter& fighter, int slot) {
    // mirethRelease fades both aura slots whatever level was reached, so a slot may well hold no
    // live effect; the null check turns that fade into nothing.
    if (LEffect* aura = fighter.ownedEffect(slot))
        aura->startFadeOut(MIRETH_AURA_FADE);
}

void mirethStopAndStand(LCharacter& fighter) {
    fighter.velocity.x = 0.0f;
    setUnitWordFloat(fighter, MIRETH_CHANGE_WORD, 0.0f);
    fighter.enterStand();
}

// The common steps of the three specials' starts, up to the per-strength rows.
const MirethSpecialStart& mirethBeginSpecial(LCharacter& fighter,
                                             const MirethSpecialStart (&rows)[4],
                                             std::uint8_t strength) {
    // A strength above the EX one reads the EX row, which keeps the index inside the four rows.
    const MirethSpecialStart& row = rows[strength > UNIT_EX_VARIANT ? UNIT_EX_VARIANT : strength];
    // The price is taken without a test, because mirethTrySpecial has already checked unitCanPayEx
    // before it lets an EX row be chosen.
    if (strength == UNIT_EX_VARIANT)
        payExStart(fighter);
    beginSpecialEntry(fighter, strength, false);
    // Starting from zero lets each start set just the components it needs: the dash writes x
    // alone, and the charged dash writes none, so she stands still while charging.
    fighter.velocity = Vec3{};
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
    return row;
}

// The charged dash's feint and release.
void mirethFeint(LCharacter& fighter) {
    // The feint stays in action 87 and is told apart from the hold and the release by its step;
    // mirethMove87 then merely waits for its motion to end.
    fighter.commandInput.clearShortHistory();
    fighter.beginAction(true, false);
    fighter.actionStep = MIRETH_CHARGE_STEP_FEINT;
    fighter.motionId = MIRETH_MOTION_FEINT;
}

// Launches the dash out of the charge. The level, clamped to 0 to 4, picks both the motion and the
// speed: level 3 gives the base motion plus 3 and the fourth speed, and a level of 6 would be read
// as 4.
void mirethRelease(LCharacter& fighter) {
    const std::int32_t level = mirethWord(fighter, MIRETH_LEVEL_WORD);
    const std::size_t row = level < 0 ? 0 : static_cast<std::size_t>(level > 4 ? 4 : level);
    fighter.beginAction(true, false);
    fighter.motionId = static_cast<std::uint16_t>(MIRETH_MOTION_RELEASE + row);
    const float speed = towardFacing(fighter, MIRETH_RELEASE_SPEEDS[row]);
    fighter.velocity.x = speed;
    // The change is a fixed fraction of the speed and opposite to it, so each level brakes over
    // the same number of steps and a higher speed shows as a longer dash rather than a longer
    // slide time.
    setUnitWordFloat(fighter, MIRETH_CHANGE_WORD, -speed / MIRETH_RELEASE_DIVISOR);
    fighter.actionStep = MIRETH_CHARGE_STEP_RELEASE;
    fighter.actionFrame = 0;
    // mirethStart70 leaves the gain out for the charged strength, and it is added here instead; a
    // charge that ends in the feint does not pass through this point.
    addSpecialGain(fighter, mirethGaugeGainTable);
    mirethFadeAura(fighter, MIRETH_AURA_SLOT);
    mirethFadeAura(fighter, MIRETH_FULL_AURA_SLOT);
}

// The charge of frames 9 on: the count, the levels' bursts and auras, then the release rules.
void mirethCharge(LCharacter& fighter, std::int32_t& timer, std::int32_t& state) {
    std::int32_t level = mirethWord(fighter, MIRETH_LEVEL_WORD);
    // The timer already holds the counts mirethMove87 made in the earlier frames, so the charge
    // goes on from there. Timer and state go back to the caller by reference, while the level is
    // stored in its word here.
    if (timer < MIRETH_CHARGE_FULL) {
        ++timer;
        if (timer >= MIRETH_CHARGE_FULL) {
            // The level test keeps the full burst and the change of auras to one time, on the
            // count that first reaches full.
            if (level != MIRETH_CHARGE_LEVEL_FULL) {
                mirethSpawnChargeEffect(fighter, true);
                mirethFadeAura(fighter, MIRETH_AURA_SLOT);
                mirethSpawnAura(fighter, MIRETH_EFFECT_FULL_AURA, MIRETH_FULL_AURA_SLOT);
            }
            level = MIRETH_CHARGE_LEVEL_FULL;
            // A full charge does not wait for the button: marking it released makes mirethMove87
            // launch it in this same call, unless button 1 turns it into the feint.
            state = MIRETH_CHARGE_RELEASED;
        } else {
            // The first threshold the timer has reached wins, so the rows must run from the
            // longest charge to the shortest; the other way round, the lowest level would hide
            // those above it. Below all thresholds the level stays as it was.
            for (const MirethChargeThreshold& threshold : MIRETH_CHARGE_THRESHOLDS) {
                if (timer < threshold.steps)
                    continue;
                // The burst marks a change of level, not each frame spent on that level.
                if (level != threshold.level)
                    mirethSpawnChargeEffect(fighter, false);
                level = threshold.level;
                break;
            }
        }
        // The timer grows by one a call, so an equality test is enough to spawn the aura a single
        // time.
        if (timer == MIRETH_CHARGE_AURA_STEP)
            mirethSpawnAura(fighter, MIRETH_EFFECT_AURA, MIRETH_AURA_SLOT);
    }
    setMirethWord(fighter, MIRETH_LEVEL_WORD, level);
}

// A locked input counts as button 3 not held, so a lock during the charge leads to the release.
bool mirethButton3Held(const CommandInput& input) {
    return (input.held & CommandInput::BUTTON_3) != 0 && !input.isLocked();
}

// The supers' every frame: the glow and the super hold.
void mirethSuperFrame(LCharacter& fighter) {
    mirethSuperGlow(fighter);
    holdSuperState(fighter);
}

// The supers' common opening on action frames 0, 60 to 89 and 130.
void mirethOpening(LCharacter& fighter, const UnitSuperCamera& camera, std::int32_t freeze,
                   std::int32_t superEffect) {
    const std::int16_t frame = fighter.actionFrame;
    if (frame == 0) {
        startUnitSuperFirstFrame(fighter, camera, freeze, superEffect);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    }
    if (frame == MIRETH_OPENING_SPARK_FRAME)
        mirethSpawnSpark(fighter);
    // The hold is measured by actionFrame because the motion stands still at speed 0 and its own
    // frame could not end it. With 60 to 89 inclusive, that is 30 frames.
    if (frame >= MIRETH_OPENING_SPARK_FRAME && frame <= MIRETH_OPENING_HOLD_LAST)
        fighter.animationSpeed = 0.0f;
    if (frame == MIRETH_OPENING_CHANGE_FRAME)
        mirethSpawnChange(fighter);
}

// The rush's braking: the position moved by the speed, then the speed brought toward 0 by the
// deceleration word.
void mirethRushBrake(LCharacter& fighter) {
    moveByVelocity3(fighter);
    unitDecelerateStep(fighter, unitWordFloat(fighter, MIRETH_TIMER_WORD));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The starts.

void mirethStart70(LCharacter& fighter, std::uint8_t strength) {
    const MirethSpecialStart& row = mirethBeginSpecial(fighter, MIRETH_DASH_STARTS, strength);
    // The charged strength gets no speed here. It clears its count, state and level, which
    // mirethMove87 reads from its first frame; the other strengths start with their slide speed
    // and signed change.
    if (fighter.strengthVariant == MIRETH_CHARGED_STRENGTH) {
        setMirethWord(fighter, MIRETH_TIMER_WORD, 0);
        setMirethWord(fighter, MIRETH_STATE_WORD, MIRETH_CHARGE_HOLDING);
        setMirethWord(fighter, MIRETH_LEVEL_WORD, 0);
    } else {
        fighter.velocity.x = towardFacing(fighter, row.speedX);
        setUnitWordFloat(fighter, MIRETH_CHANGE_WORD, towardFacing(fighter, row.change));
    }
    // Cleared at the start so that the contact slow-down can act once in this dash. For the
    // charged strength it stays cleared through the hold, ready for the release.
    setMirethWord(fighter, MIRETH_SLOWED_WORD, 0);
    // The charged strength has its gain added at the release, and the EX version pays gauge rather
    // than earning it.
    if (fighter.strengthVariant != MIRETH_CHARGED_STRENGTH && !mirethEx(fighter))
        addSpecialGain(fighter, mirethGaugeGainTable);
    fighter.spawnSpecialStartEffect();
}

void mirethStart101(LCharacter& fighter, std::uint8_t strength) {
    const MirethSpecialStart& row = mirethBeginSpecial(fighter, MIRETH_HOP_STARTS, strength);
    fighter.velocity.x = towardFacing(fighter, row.speedX);
    fighter.velocity.y = row.speedY;
    // Here row.change is a flight length in steps, not a change. For example, a rise speed of 0.1
    // over 20 steps gives -0.01 a step: the speed is 0 after 10 steps and -0.1 after 20, and the
    // next move brings her back to her starting height.
    setUnitWordFloat(fighter, MIRETH_CHANGE_WORD, -2.0f * row.speedY / row.change);
    // The EX hop drops the shot-hittable flag from its first frame; mirethMove101 sets it again
    // from its given motion frame on, so the two must be changed together.
    if (mirethEx(fighter))
        fighter.hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_SHOT_HITTABLE);
    else
        addSpecialGain(fighter, mirethGaugeGainTable);
    fighter.spawnSpecialStartEffect();
}

void mirethStart125(LCharacter& fighter, std::uint8_t strength) {
    const MirethSpecialStart& row = mirethBeginSpecial(fighter, MIRETH_LEAP_STARTS, strength);
    if (mirethEx(fighter))
        fighter.position.x += towardFacing(fighter, MIRETH_EX_LEAP_STEP);
    fighter.velocity.x = towardFacing(fighter, row.speedX);
    fighter.velocity.y = row.speedY;
    // For the leap row.change is the number of steps in which the forward speed runs out. The
    // velocity already carries the facing's sign, so the quotient needs no further turning.
    setUnitWordFloat(fighter, MIRETH_CHANGE_WORD, -fighter.velocity.x / row.change);
    // The timer word holds the leap's vertical change as a float, used from the jump frame until
    // the rise ends.
    setUnitWordFloat(fighter, MIRETH_TIMER_WORD, MIRETH_LEAP_RISE_CHANGE);
    if (!mirethEx(fighter))
        addSpecialGain(fighter, mirethGaugeGainTable);
    fighter.spawnSpecialStartEffect();
}

void mirethStart197(LCharacter& fighter) {
    beginSuperEntry(fighter, MIRETH_BLADE_SUPER.action, MIRETH_BLADE_SUPER.motion,
                    LCharacter::COUNTER_KIND_1);
}

void mirethStart219(LCharacter& fighter) {
    beginSuperEntry(fighter, MIRETH_RUSH_SUPER.action, MIRETH_RUSH_SUPER.motion,
                    LCharacter::COUNTER_KIND_1);
    LCharacter::cancelWallPushBack(&fighter);
    // mirethMove219 takes a live main fighter in grabTarget as a catch, so a target left from an
    // earlier move would start the finishing attack without a hit.
    fighter.grabTarget = 0;
}

// ---------------------------------------------------------------------------------------------
// Shared steps.

void mirethSpawnChargeEffect(LCharacter& fighter, bool full) {
    Vec3 at = fighter.position;
    // The locator's centre is an offset that is added to her position. When the current frame has
    // no such box, a fixed rise above her position is used, so the effect still has a place.
    if (fighter.frameBoxes.groups[BOX_GROUP_LOCATOR_A].count > 0) {
        const Vec3 centre = fighter.locatorPoint5();
        at = Vec3{at.x + centre.x, at.y + centre.y, at.z + centre.z};
    } else {
        at.y += MIRETH_LOCATOR_FALLBACK_RISE;
    }
    EffectSpawnRequest request;
    request.effectId = full ? MIRETH_EFFECT_FULL_BURST : MIRETH_EFFECT_CHARGE_STEP;
    request.position = at;
    spawnEffect(request);
}

void mirethContactSlowDown(LCharacter& fighter) {
    if (mirethWord(fighter, MIRETH_SLOWED_WORD) != 0)
        return;
    const LCharacter* other = liveFighterOf(fighter.pushPartner);
    if (!other)
        return;
    // Both comparisons are strict, so a fighter at exactly her x counts as not in front and does
    // not slow her.
    const bool inFront = facesLeft(fighter) ? other->position.x < fighter.position.x
                                            : other->position.x > fighter.position.x;
    if (!inFront)
        return;
    // Speed and change are scaled by the same factor, which shortens the dash but keeps its
    // braking time. With a factor of 0.5, a speed of 0.2 and a change of -0.01 become 0.1 and
    // -0.005, and both pairs run out in 20 steps.
    fighter.velocity.x *= MIRETH_CONTACT_SLOW;
    setUnitWordFloat(fighter, MIRETH_CHANGE_WORD,
                     unitWordFloat(fighter, MIRETH_CHANGE_WORD) * MIRETH_CONTACT_SLOW);
    setMirethWord(fighter, MIRETH_SLOWED_WORD, 1);
}

void mirethDashMovement(LCharacter& fighter) {
    unitSlideAndBrake(fighter, MIRETH_CHANGE_WORD);
    if (fighter.velocity.x == 0.0f)
        setUnitWordFloat(fighter, MIRETH_CHANGE_WORD, 0.0f);
}

void mirethDashFrame(LCharacter& fighter, const MirethDashWindow& window, bool exTrail) {
    // Both ends of the window are included, and outside it she neither moves nor brakes, so the
    // window's length limits the dash as much as its speed does.
    const std::uint16_t frame = mirethFrame(fighter);
    if (frame < window.first || frame > window.last)
        return;
    if (frame == window.first)
        playSe(MIRETH_SE_SWISH, false);
    if (frame <= window.streakLast) {
        mirethEffect(fighter, MIRETH_EFFECT_STREAK, unitPointAhead(fighter, MIRETH_STREAK_OFFSET));
        if (exTrail) {
            // The trail is spawned before this frame's move, so her speed is added to put it
            // behind the place she is about to reach.
            const Vec3& p = fighter.position;
            mirethEffect(
                fighter, MIRETH_EFFECT_EX_TRAIL,
                Vec3{p.x + fighter.velocity.x + towardFacing(fighter, -MIRETH_EX_TRAIL_BEHIND),
                     p.y + MIRETH_EX_TRAIL_RISE, p.z});
        }
    }
    // The contact test comes before the movement so that the reduced speed already applies on the
    // frame of contact.
    mirethContactSlowDown(fighter);
    mirethDashMovement(fighter);
}

// Advances the leap through rise, fall and landing and answers true once the landing motion has
// ended. It leaves the return to standing to mirethMove125.
bool mirethLeapFrame(LCharacter& fighter, const MirethLeapFrames& frames) {
    switch (fighter.actionStep) {
    case MIRETH_LEAP_STEP_RISE: {
        const std::uint16_t frame = mirethFrame(fighter);
        const float change = unitWordFloat(fighter, MIRETH_CHANGE_WORD);
        fighter.position.x += fighter.velocity.x;
        // Stopping at 0 when less than one change is left prevents a turn backward. A speed of
        // 0.05 with a change of -0.02 goes to 0.03, 0.01 and then 0, not -0.01.
        if (std::fabs(fighter.velocity.x) >= std::fabs(change))
            fighter.velocity.x += change;
        else
            fighter.velocity.x = 0.0f;
        if (frames.effects && frame <= frames.dustLimit && fighter.actionFrame % 2 == 0)
            mirethEffect(fighter, MIRETH_EFFECT_DUST, mirethGround(fighter));
        if (frames.effects && frame == frames.jump)
            mirethSmoke(fighter, true);
        // Height starts to change at the jump frame, while the forward slide above runs from the
        // first frame. The downward speed is capped so that a long rise motion cannot make her
        // drop ever faster.
        if (frame >= frames.jump) {
            fighter.position.y += fighter.velocity.y;
            fighter.velocity.y += unitWordFloat(fighter, MIRETH_TIMER_WORD);
            if (fighter.velocity.y < MIRETH_LEAP_LOWEST_SPEED)
                fighter.velocity.y = MIRETH_LEAP_LOWEST_SPEED;
        }
        // The rise ends with its motion, not at the top of the arc. The two words are cleared but
        // the velocity is kept, so the fall carries on from the speed she has, now under common
        // gravity.
        if (motionEnded(fighter)) {
            setUnitWordFloat(fighter, MIRETH_CHANGE_WORD, 0.0f);
            setUnitWordFloat(fighter, MIRETH_TIMER_WORD, 0.0f);
            fighter.actionStep = MIRETH_LEAP_STEP_FALL;
            fighter.motionId = MIRETH_MOTION_LEAP_FALL;
            fighter.actionFrame = 0;
        }
        return false;
    }
    case MIRETH_LEAP_STEP_FALL:
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
        applyGravity(&fighter, fighter.velocity);
        moveByVelocity3(fighter);
        // The stage collision must follow the move, since the grounded test below has to see her
        // corrected new position; tested earlier, the landing would come a frame late.
        LCharacter::applyStageCollision(&fighter);
        if (isGrounded(fighter)) {
            fighter.velocity.x = 0.0f;
            fighter.actionStep = MIRETH_LEAP_STEP_LANDING;
            fighter.motionId = MIRETH_MOTION_LEAP_LANDING;
            fighter.actionFrame = 0;
        }
        return false;
    default:
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
        return motionEnded(fighter);
    }
}

void mirethThrowBlade(LCharacter& fighter) {
    ShotSpawnRequest request;
    // The reset has to come first, because it would wipe the fields filled in below.
    request.reset();
    request.shotId = MIRETH_SHOT_BLADE;
    request.ownerHandle = fighter.handle;
    request.facingLeft = mirethFacing(fighter);
    request.position = unitPointAhead(fighter, Vec3{MIRETH_BLADE_AHEAD, 0.0f, 0.0f});
    spawnShot(&request);
}

void mirethShake(float amplitude) {
    // The decay is taken as a share of the amplitude, so a stronger shake does not last longer
    // than a weak one.
    unitCameraShake(amplitude, amplitude / MIRETH_SHAKE_DECAY_SHARE);
}

void mirethSuperGlow(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
}

void mirethSpawnSpark(LCharacter& fighter) {
    mirethEffect(fighter, MIRETH_EFFECT_SPARK, unitPointAhead(fighter, MIRETH_SPARK_OFFSET));
    mirethEffect(fighter, UNIT_SUPER_CIRCLE_EFFECT, fighter.position);
    playSe(MIRETH_SE_CHANGE, false);
}

void mirethSpawnChange(LCharacter& fighter) {
    mirethEffect(fighter, MIRETH_EFFECT_CHANGE, mirethHalfHeight(fighter));
    fighter.setKnockdownColor(MIRETH_CHANGE_FLASH);
}

// ---------------------------------------------------------------------------------------------
// The specials.

void mirethMove70(LCharacter& fighter) {
    // The window table is read for strengths 0 and 1; the charged and EX dashes have their own
    // actions and routines.
    if (fighter.strengthVariant < 2)
        mirethDashFrame(fighter, MIRETH_DASH_WINDOWS[fighter.strengthVariant]);
    if (motionEnded(fighter))
        mirethStopAndStand(fighter);
}

void mirethMove87(LCharacter& fighter) {
    // Feint and release are handled first and return, so the input below is read during the hold
    // alone. The release moves by its window; the feint has no movement.
    if (fighter.actionStep != MIRETH_CHARGE_STEP_HOLD) {
        if (fighter.actionStep == MIRETH_CHARGE_STEP_RELEASE)
            mirethDashFrame(fighter, MIRETH_RELEASE_WINDOW);
        if (motionEnded(fighter))
            mirethStopAndStand(fighter);
        return;
    }
    const CommandInput input = fighter.commandInput;
    const bool button1 = input.anyPressedRecently(CommandInput::BUTTON_1);
    const bool button3 = mirethButton3Held(input);
    const std::uint16_t frame = mirethFrame(fighter);
    std::int32_t timer = mirethWord(fighter, MIRETH_TIMER_WORD);
    std::int32_t state = mirethWord(fighter, MIRETH_STATE_WORD);
    if (frame <= MIRETH_CHARGE_WINDOW_LAST) {
        // In the early frames a button 1 press is just remembered, and only if the charge is still
        // held. A button 3 let go before that press has already set the released state, which the
        // press here does not replace.
        if (frame <= MIRETH_CHARGE_EARLY_LAST) {
            if (state == MIRETH_CHARGE_HOLDING && button1)
                state = MIRETH_CHARGE_EARLY_PRESS;
        } else if (state == MIRETH_CHARGE_EARLY_PRESS || button1) {
            // An early press takes effect on the first frame past the early ones, through the
            // feint branch at the end of this same call. A new press here also overrides a
            // remembered button 3 release.
            state = MIRETH_CHARGE_FEINT;
        }
        ++timer;
        // Letting go within the window is remembered, not acted on: the launch waits until the
        // window has passed, so a quick tap still plays the opening frames. A chosen feint is left
        // alone because the state is then no longer holding.
        if (state == MIRETH_CHARGE_HOLDING && !button3)
            state = MIRETH_CHARGE_RELEASED;
    } else {
        // The charge is counted before the choice below, so reaching full can launch on the same
        // frame. Even a button let go earlier gets this one further count before its release.
        mirethCharge(fighter, timer, state);
        // Button 1 is tested first, so when feint and release fall on the same frame, the feint
        // wins.
        if (state == MIRETH_CHARGE_EARLY_PRESS || button1)
            state = MIRETH_CHARGE_FEINT;
        else if (state == MIRETH_CHARGE_RELEASED || !button3)
            state = MIRETH_CHARGE_RELEASE;
    }
    setMirethWord(fighter, MIRETH_TIMER_WORD, timer);
    setMirethWord(fighter, MIRETH_STATE_WORD, state);
    if (state == MIRETH_CHARGE_FEINT)
        mirethFeint(fighter);
    else if (state == MIRETH_CHARGE_RELEASE)
        mirethRelease(fighter);
}

void mirethMove95(LCharacter& fighter) {
    unitExFlash(fighter);
    mirethDashFrame(fighter, MIRETH_EX_DASH_WINDOW, true);
    if (motionEnded(fighter)) {
        fighter.hitStateFlags |= LCharacter::HIT_STATE_SHOT_HITTABLE;
        setUnitWordFloat(fighter, MIRETH_CHANGE_WORD, 0.0f);
        setMirethWord(fighter, MIRETH_TIMER_WORD, 0);
        fighter.enterStand();
    }
}

void mirethMove101(LCharacter& fighter) {
    const bool ex = mirethEx(fighter);
    // Strengths above 2 read the last normal window, which keeps the index in range; EX has a
    // window of its own.
    const MirethHopWindow& window =
        ex ? MIRETH_EX_HOP_WINDOW
           : MIRETH_HOP_WINDOWS[fighter.strengthVariant > 2 ? 2 : fighter.strengthVariant];
    const std::uint16_t frame = mirethFrame(fighter);
    if (ex) {
        unitExFlash(fighter);
        if (frame >= MIRETH_EX_HOP_SHOT_HITTABLE_FROM)
            fighter.hitStateFlags |= LCharacter::HIT_STATE_SHOT_HITTABLE;
    }
    // The EX hop times its smoke by actionFrame and the others by the motion frame, so the
    // smokeFrame values of the two kinds are not interchangeable.
    const bool smokeNow =
        ex ? fighter.actionFrame == window.smokeFrame : frame == window.smokeFrame;
    if (smokeNow)
        mirethSmoke(fighter, false);
    // Height and forward travel have separate windows. The vertical change is added only while she
    // is still off the ground after the collision, so a landed hop does not build up falling speed
    // until its motion ends.
    if (frame >= window.riseFrom) {
        fighter.position.y += fighter.velocity.y;
        LCharacter::applyStageCollision(&fighter);
        if (!isGrounded(fighter))
            fighter.velocity.y += unitWordFloat(fighter, MIRETH_CHANGE_WORD);
    }
    if (frame >= window.moveFirst && frame <= window.moveLast)
        fighter.position.x += fighter.velocity.x;
    if (!motionEnded(fighter))
        return;
    fighter.velocity = Vec3{};
    setUnitWordFloat(fighter, MIRETH_CHANGE_WORD, 0.0f);
    // The motion may end before she is down, so the ground is tested afresh: standing on the
    // ground, the common landing when still in the air.
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        fighter.enterStand();
    else
        fighter.enterLanding();
}

void mirethMove125(LCharacter& fighter) {
    const bool ex = mirethEx(fighter);
    if (ex)
        unitExFlash(fighter);
    if (mirethLeapFrame(fighter, ex ? MIRETH_EX_LEAP_FRAMES : MIRETH_LEAP_FRAMES))
        fighter.enterStand();
}

// ---------------------------------------------------------------------------------------------
// The supers.

void mirethMove197(LCharacter& fighter) {
    mirethSuperFrame(fighter);
    if (fighter.actionStep == MIRETH_SUPER_STEP_OPEN) {
        mirethOpening(fighter, MIRETH_BLADE_CAMERA, MIRETH_BLADE_FREEZE, MIRETH_BLADE_SUPER_EFFECT);
        if (motionEnded(fighter)) {
            startUnitSuperCamera(fighter, MIRETH_BLADE_SECOND_CAMERA);
            playSe(MIRETH_SE_BLADE_STAGE, false);
            fighter.actionStep = MIRETH_SUPER_STEP_SECOND;
            fighter.motionId = MIRETH_MOTION_BLADE_SECOND;
            fighter.actionFrame = 0;
        }
        return;
    }
    fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    // The count restarted at the step change, so this is a frame of the second motion, not of the
    // whole super. The equality test throws a single blade.
    if (fighter.actionFrame == MIRETH_BLADE_FRAME) {
        fighter.moveTimer = MIRETH_BLADE_CALL_WINDOW;
        mirethShake(MIRETH_BLADE_SHAKE);
        mirethThrowBlade(fighter);
    }
    if (fighter.actionFrame == MIRETH_BLADE_FLASH_FRAME)
        fighter.setKnockdownColor(MIRETH_BLADE_FLASH);
    if (motionEnded(fighter)) {
        // The flag is set on each frame of this step, so it has to be removed here or it would go
        // with her into the stand.
        fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_2);
        fighter.enterStand();
    }
}

void mirethMove219(LCharacter& fighter) {
    mirethSuperFrame(fighter);
    const std::int16_t frame = fighter.actionFrame;
    switch (fighter.actionStep) {
    case MIRETH_SUPER_STEP_OPEN:
        mirethOpening(fighter, MIRETH_RUSH_CAMERA, MIRETH_RUSH_FREEZE, MIRETH_RUSH_SUPER_EFFECT);
        if (motionEnded(fighter)) {
            fighter.actionStep = MIRETH_SUPER_STEP_SECOND;
            fighter.motionId = MIRETH_MOTION_RUSH;
            fighter.actionFrame = 0;
            fighter.velocity = Vec3{};
            // Three words are prepared for the rush: the signed acceleration, the deceleration (0
            // until braking starts) and the signed top speed, which is kept in the state word.
            setUnitWordFloat(fighter, MIRETH_CHANGE_WORD,
                             towardFacing(fighter, MIRETH_RUSH_ACCELERATION));
            setUnitWordFloat(fighter, MIRETH_TIMER_WORD, 0.0f);
            setUnitWordFloat(fighter, MIRETH_STATE_WORD,
                             towardFacing(fighter, MIRETH_RUSH_TOP_SPEED));
        }
        break;
    case MIRETH_SUPER_STEP_SECOND: {
        if (frame >= MIRETH_RUSH_FIRST && frame < MIRETH_RUSH_BRAKE_FROM) {
            // She moves before the speed changes, and the limit is applied on the frame after it
            // is passed. With an acceleration of 0.1 and a top of 0.25, successive moves are 0,
            // 0.1, 0.2, 0.3 and then 0.25.
            moveByVelocity3(fighter);
            const float top = unitWordFloat(fighter, MIRETH_STATE_WORD);
            if (std::fabs(fighter.velocity.x) >= std::fabs(top))
                fighter.velocity.x = top;
            else
                fighter.velocity.x += unitWordFloat(fighter, MIRETH_CHANGE_WORD);
        } else if (frame >= MIRETH_RUSH_BRAKE_FROM) {
            // The deceleration is fixed once from the speed at this moment, so braking takes the
            // same number of steps whatever speed was reached. It has the sign of the speed,
            // unlike the dash's change word, which is opposite to it.
            if (frame == MIRETH_RUSH_BRAKE_FROM)
                setUnitWordFloat(fighter, MIRETH_TIMER_WORD,
                                 fighter.velocity.x / MIRETH_RUSH_DECELERATION_DIVISOR);
            mirethRushBrake(fighter);
            if (frame == MIRETH_RUSH_FLASH_FRAME)
                fighter.setKnockdownColor(MIRETH_RUSH_FLASH);
        }
        if (frame >= MIRETH_RUSH_FIRST && frame <= MIRETH_RUSH_DUST_LAST && frame % 2 == 0)
            mirethEffect(fighter, MIRETH_EFFECT_DUST, mirethGround(fighter));
        // Only a main fighter is caught: a partner the handle may name is no catch, and the rush
        // runs on into its miss as if it had struck nothing.
        const LCharacter* struck = liveFighterOf(fighter.grabTarget);
        // The catch is tested before the motion's end, so a hit on the last frame still leads to
        // the finish and not to the miss.
        if (struck && struck->isRegisteredMain() && struck->actionId != MIRETH_UNCATCHABLE_ACTION) {
            startUnitSuperCamera(fighter, MIRETH_CATCH_CAMERA);
            fighter.actionStep = MIRETH_RUSH_STEP_FINISH;
            fighter.moveTimer = MIRETH_CATCH_CALL_WINDOW;
            fighter.motionId = MIRETH_MOTION_RUSH_FINISH;
            // Set to -1 so that the next call sees frame 0, on which the finishing step starts its
            // freeze; a 0 here would skip that frame.
            fighter.actionFrame = -1;
        } else if (motionEnded(fighter)) {
            fighter.actionStep = MIRETH_RUSH_STEP_MISS;
            fighter.motionId = MIRETH_MOTION_RUSH_MISS;
            fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
            fighter.actionFrame = -1;
        }
        break;
    }
    case MIRETH_RUSH_STEP_MISS:
        // The miss goes on braking with the deceleration word set during the rush, so that word
        // must survive the step change.
        if (frame <= MIRETH_MISS_MOVE_LAST)
            mirethRushBrake(fighter);
        if (motionEnded(fighter)) {
            fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_2);
            fighter.enterStand();
        }
        break;
    default:
        if (frame == 0)
            fighter.startSuperFreeze(MIRETH_FINISH_FREEZE);
        if (frame == MIRETH_FINISH_SMOKE_FRAMES[0] || frame == MIRETH_FINISH_SMOKE_FRAMES[1]) {
            EffectSpawnRequest request;
            request.effectId = MIRETH_EFFECT_SUPER_SMOKE;
            request.position = unitPointAhead(fighter, MIRETH_FINISH_SMOKE_OFFSET);
            request.scaleX = MIRETH_FINISH_SMOKE_SCALE;
            request.scaleY = MIRETH_FINISH_SMOKE_SCALE;
            // The smoke gets the reverse of her own facing flag, unlike the effects spawned
            // through mirethEffect.
            request.facingLeft = facesLeft(fighter) ? 0 : 1;
            spawnEffect(request);
        }
        if (frame == MIRETH_FINISH_SHAKE_FRAME)
            mirethShake(MIRETH_FINISH_SHAKE);
        if (frame == MIRETH_FINISH_FLASH_FRAME)
            fighter.setKnockdownColor(MIRETH_FINISH_FLASH);
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    }
}
