// Phases 8 and 9: the move starts, then the slide, the stage, the defeat check, the gauges'
// regeneration, the partner's slow motion, the recovery grace, the display's flash, trail and
// tint, the owned effects, and the frame applied with the boxes registered.
#include <cmath>

#include "game/battle/battle_app_access.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/fighter/fighter_phase_callbacks.h"
#include "game/fighter/fighter_phase_support.h"

namespace {

constexpr std::uint16_t MOVE_START_ALL_BITS = 0x7fff;
constexpr std::uint8_t COUNTER_ATTACK_OPEN = 0x40;
constexpr std::uint8_t HIT_STATE_THROWABLE = LCharacter::HIT_STATE_THROWABLE;
// The limit cuts only the distance moved in a step; the stored speed goes on decaying from its
// full value. A slide of 0.02 moves 0.014 for five steps, while it falls to about 0.0163, then
// moves by its own value, about 0.0155, in the sixth.
constexpr float SLIDE_LIMIT = 0.014f;
constexpr float SLIDE_CLAMP_FROM = 0.016f;
constexpr float SLIDE_DECAY = 0.95f;
constexpr std::uint8_t GAUGE_COLOUR = 6;
constexpr int GAUGE1_REGEN_STEPS = 2;
constexpr std::int16_t GAUGE3_REGEN_HIGH = 18;
constexpr std::int16_t GAUGE3_REGEN_LOW = 12;
constexpr float GAUGE3_REGEN_HP_SHARE = 0.55f;
constexpr std::uint16_t PARTNER_ATTACK_4 = 311;
constexpr float MOVE_SLOW_MOTION_SCALE = 0.5f;
constexpr std::int32_t COLOUR_WAVE_PERIOD = 64;
constexpr std::int32_t COLOUR_WAVE_TOP = 31;
constexpr std::int32_t TINT_BLINK_PERIOD = 4;
constexpr std::int32_t TINT_USER_WORD = 2;
constexpr float TINT_COLOURS[3][4] = {
    {0.1f, 0.1f, 1.0f, 1.0f}, {1.0f, 0.1f, 0.1f, 1.0f}, {0.1f, 0.1f, 0.4f, 1.0f}};

bool movesFreely(const LCharacter& fighter) {
    return fighter.pendingHitStop <= 0.0f && !fighter.isHitStopped();
}

bool movePhaseInRange(std::uint16_t value, std::uint16_t first, std::uint16_t last) {
    return value >= first && value <= last;
}

// The guard, attack and hit-reaction actions slide; everything else stops the slide.
void slide(LCharacter& fighter) {
    // During a hit stop, pending or running, neither the position nor the stored speed changes, so
    // the slide resumes afterwards with the speed it had.
    if (!movesFreely(fighter)) {
        LCharacter::applyStageCollision(&fighter);
        return;
    }
    float& slideX = fighter.slideVelocity.x;
    if (movePhaseInRange(fighter.actionId, 256, 264) || movePhaseInRange(fighter.actionId, 31, 58))
        fighter.position.x +=
            std::fabs(slideX) >= SLIDE_CLAMP_FROM ? std::copysign(SLIDE_LIMIT, slideX) : slideX;
    else
        slideX = 0.0f;
    slideX *= SLIDE_DECAY;
}

void regenerateGauge1(LCharacter& fighter) {
    // These returns come before the phase count is touched, so a lock or an open counter attack
    // pauses the refill rhythm without resetting it.
    if (battleLockWord() != 0 || !fighter.isRegisteredMain() ||
        (fighter.counterFlags & COUNTER_ATTACK_OPEN))
        return;
    // Kind 3 tops up all three gauges every step and then still passes through the ordinary refill
    // below.
    if (fighter.battleKind == 3) {
        LCharacter::setGauge1(fighter, fighter.gauge1Max);
        LCharacter::setGauge2(fighter, fighter.gauge2Max);
        LCharacter::setGauge3(fighter, fighter.gauge3Max);
    }
    if (fighter.colorIndex != GAUGE_COLOUR && !(fighter.battleKind >= 1 && fighter.battleKind <= 3))
        return;
    // Adds one point every second step: the count goes 0 to 1 and returns, then 1 to 2, which
    // resets it and pays.
    if (++fighter.gauge1RegenPhase < GAUGE1_REGEN_STEPS)
        return;
    fighter.gauge1RegenPhase = 0;
    LCharacter::addGauge1(fighter, 1);
}

// Gauge 3 refills one point at a time, faster while the fighter is at 55% of its hit points or
// below.
void regenerateGauge3(LCharacter& fighter) {
    if (battleLockWord() != 0 || !fighter.isRegisteredMain())
        return;
    if (fighter.gauge3RegenCountdown > 0)
        --fighter.gauge3RegenCountdown;
    // The countdown still runs during actions 271 and 34 and waits at 0, so the held-back point
    // comes on the first step after them.
    if (fighter.gauge3RegenCountdown > 0 || fighter.actionId == 271 || fighter.actionId == 34)
        return;
    LCharacter::addGauge3(fighter, 1);
    // With hpMax 1000 the threshold is 550: at 551 hit points the next point takes 18 steps, at
    // 550 it takes 12.
    const auto threshold = static_cast<std::int32_t>(fighter.hpMax * GAUGE3_REGEN_HP_SHARE);
    fighter.gauge3RegenCountdown = threshold < fighter.hp ? GAUGE3_REGEN_HIGH : GAUGE3_REGEN_LOW;
}

// While the grace counts the fighter cannot be thrown; when it reaches 0 it can again.
void countRecoveryGrace(LCharacter& fighter) {
    // A negative grace means no count is running, and the throwable bit is then left to other
    // code. From 2, two steps clear the bit, the third finds 0 and sets it, and the count ends at
    // -1. Hit stop holds the count, so the grace isn't used up while the fighter is frozen.
    if (!fighter.isRegisteredMain() || fighter.recoveryGrace < 0)
        return;
    if (fighter.recoveryGrace > 0)
        fighter.hitStateFlags =
            static_cast<std::uint8_t>(fighter.hitStateFlags & ~HIT_STATE_THROWABLE);
    else
        fighter.hitStateFlags |= HIT_STATE_THROWABLE;
    if (movesFreely(fighter))
        --fighter.recoveryGrace;
}

void setDisplayColour(LCharacter& fighter, const float (&colour)[4], std::int32_t userWord) {
    for (int i = 0; i < 4; ++i)
        fighter.colour[i] = colour[i];
    fighter.userWord = userWord;
}

// The flash count, the colour trail of the special colours, and the tint of the trail kinds;
// the whitening steps leave a running status colour alone.
void updateDisplayState(LCharacter& fighter) {
    if (!movePhaseInRange(fighter.actionId, 272, 300) || fighter.actionId == 274 ||
        fighter.actionId == 276)
        fighter.comboCounter = 0;
    // The step that finds 0 clears userWord and moves the timer to -1, so the tint or white below
    // can already apply in that same step.
    if (!fighter.isHitStopped() && fighter.flashTimer >= 0) {
        if (fighter.flashTimer == 0)
            fighter.userWord = 0;
        --fighter.flashTimer;
    }
    const std::int32_t step = battleStepCount();
    if (fighter.colorIndex >= GAUGE_COLOUR) {
        // The remainder takes the sign of the step count, so the period is added to bring a
        // negative one back into 0 to 63: -1 becomes 63.
        const std::int32_t phase =
            ((step % COLOUR_WAVE_PERIOD) + COLOUR_WAVE_PERIOD) % COLOUR_WAVE_PERIOD;
        // A rising and falling wave for the green channel: phase 16 and phase 47 both give 16,
        // hence 0.25, and the peak at phase 31 gives 32, hence 0.5.
        const std::int32_t t = phase < COLOUR_WAVE_TOP ? phase : COLOUR_WAVE_PERIOD - 1 - phase;
        const float trailColour[4] = {1.0f, static_cast<float>(t) / COLOUR_WAVE_PERIOD, 0.5f, 1.0f};
        fighter.startColorTrail(trailColour);
    }
    if (fighter.flashTimer < 0) {
        static constexpr float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const bool tinted = fighter.tintKind >= 1 && fighter.tintKind <= 3;
        // The tint shows on three steps of four. On the fourth the colour turns white, unless a
        // status colour is counting, in which case nothing is written.
        if (tinted && step % TINT_BLINK_PERIOD != 0)
            setDisplayColour(fighter, TINT_COLOURS[fighter.tintKind - 1], TINT_USER_WORD);
        else if (fighter.colorResetCount < 0)
            setDisplayColour(fighter, WHITE, 0);
    }
    fighter.tickOwnedEffects();
}

// The order matters: a turn is matched again before anything moves, and the slide comes before the
// stage collision so that its new position is corrected within the same step.
void runningStep(LCharacter& fighter) {
    if (facesThisStep(fighter) && fighter.updateFacing())
        rematchAfterTurn(fighter);
    slide(fighter);
    LCharacter::applyStageCollision(&fighter);
    fighter.drawOffsetX = 0.0f;
    fighter.checkDefeat();
    regenerateGauge1(fighter);
    regenerateGauge3(fighter);
    // The request covers one frame and is repeated on each step of the action, so the slow motion
    // ends with the action without being cancelled.
    if ((fighter.fighterFlags & LCharacter::FIGHTER_REGISTERED_PARTNER) &&
        fighter.actionId == PARTNER_ATTACK_4)
        if (RunningBattleMode* mode = battleModeLink())
            mode->requestSlowMotion(&fighter, 1, MOVE_SLOW_MOTION_SCALE);
    countRecoveryGrace(fighter);
    updateDisplayState(fighter);
}

} // namespace

void fighterPhase8(LObject* object) {
    LCharacter* fighter = fighterInPhase(object);
    if (!fighter)
        return;
    const std::uint16_t action = fighter->actionId;
    // In these actions the fifteen low cancel bits are opened, and this has to happen before
    // tryStartMoves is called below.
    if (action == 1 || action == 6 || action == 274 || action == 276)
        fighter->frameEvents.cancelMask |= MOVE_START_ALL_BITS;
    // The short history is cleared only when a move has started; inputs that started nothing stay
    // there for later steps.
    if (!fighter->isHitStopped() && fighter->tryStartMoves())
        fighter->commandInput.clearShortHistory();
    // Entry 0 decides for both: entry 1 counts down only while entry 0 is not yet negative,
    // whatever its own value.
    if (fighter->partnerCallCooldown[0] >= 0) {
        --fighter->partnerCallCooldown[0];
        --fighter->partnerCallCooldown[1];
    }
    if (fighter->moveTimer > 0)
        --fighter->moveTimer;
}

void fighterPhase9(LObject* object) {
    LCharacter* fighter = fighterInPhase(object);
    if (!fighter)
        return;
    if (fighter->lifeState == LObject::LIFE_RUNNING)
        runningStep(*fighter);
    // The gate let through only life states 0 and 1, so a finished state here was set during
    // runningStep. Testing it again ends the fighter in this phase instead of at the next gate.
    if (fighter->lifeState == LObject::LIFE_FINISHED)
        finishFighter(*fighter);
    // Comes after the slide and the collision, so the boxes are registered from the position the
    // step ends with.
    fighter->applyFrameAndRegisterBoxes();
    // Phase 5 sets this bit, so it holds from the start of the step up to here.
    fighter->guardFlags =
        static_cast<std::uint8_t>(fighter->guardFlags & ~LCharacter::GUARD_READS_PREVIOUS);
}
