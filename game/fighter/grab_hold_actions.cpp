// The common grab (254) and the hold between a holding and a held fighter (299, 300): the
// grab's reach, hold window, throw and miss; the held fighter placed at its holder's hold
// point, its escape by buttons (or by the training dummy's setting), and the escape sequence
// that ends every hold, whether the holder let go, the fighter escaped or the holder is gone.
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/frame_records.h"
#include "game/battle/object_table.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::uint16_t GRAB_ACTION = 254;
constexpr std::uint16_t HELD_ACTION = 299;
constexpr std::uint16_t HELD_ESCAPABLE_ACTION = 300;
constexpr std::uint16_t MOTION_GRAB_REACH = 1510;
constexpr std::uint16_t MOTION_THROW = 1520;
constexpr std::uint16_t MOTION_GRAB_MISS = 1530;

// The holder's frames from the end of the reach until the throw goes off; a held fighter can
// escape while they last.
constexpr std::int16_t GRAB_HOLD_WINDOW = 7;
constexpr std::uint8_t GRAB_STEP_REACH = 0;
constexpr std::uint8_t GRAB_STEP_THROW = 1;
constexpr std::uint8_t GRAB_STEP_LEAVE = 2;
// Character 12 drifts forward this much a frame while it throws.
constexpr std::int32_t GRAB_DRIFT_CHARACTER = 12;
constexpr float GRAB_DRIFT = 0.01f;

// throwHoldFlags bits of the grab and the hold.
constexpr std::uint8_t BACK_THROW = 0x04;
constexpr std::uint8_t NO_ESCAPE = 0x08;
constexpr std::uint8_t HOLD_STATE_BITS = LCharacter::HOLD_STATE_A | LCharacter::HOLD_STATE_B;

// The hold state of a held fighter.
enum class HoldState : std::uint8_t { HELD, RELEASED, DROPPED };

constexpr std::int32_t EFFECT_ESCAPE_BURST = 22;
constexpr std::int32_t EFFECT_ESCAPE_RING = 40;
constexpr float ESCAPE_EFFECT_HEIGHT = 1.0f;
constexpr std::int16_t ESCAPE_FLASH_FRAMES = 8;
constexpr std::int32_t SE_ESCAPE = 170;
constexpr std::int32_t ESCAPE_PROMPT_FADE = 10;

constexpr std::uint32_t ESCAPE_BUTTONS =
    CommandInput::BUTTON_1 | CommandInput::BUTTON_2 | CommandInput::BUTTON_3;
// Buttons 1 and 2 together break a hold that has no prompt.
constexpr std::uint32_t HOLD_BREAK_BUTTONS = CommandInput::BUTTON_1 | CommandInput::BUTTON_2;
constexpr std::int32_t TRAINING_ESCAPE_ALWAYS = 1;
constexpr std::int32_t TRAINING_ESCAPE_BY_RANDOM_BIT = 2;

bool isHeld(const LCharacter& fighter) {
    return fighter.actionId == HELD_ACTION || fighter.actionId == HELD_ESCAPABLE_ACTION;
}

// The live fighter behind a handle while it is in a held action; else null.
LCharacter* heldFighterOf(std::uint32_t handle) {
    LCharacter* fighter = liveFighterOf(handle);
    return fighter && isHeld(*fighter) ? fighter : nullptr;
}

// Both bits set is read as over as well: only a clear pair means still held.
HoldState holdStateOf(const LCharacter& fighter) {
    if (fighter.throwHoldFlags & LCharacter::HOLD_STATE_B)
        return HoldState::DROPPED;
    if (fighter.throwHoldFlags & LCharacter::HOLD_STATE_A)
        return HoldState::RELEASED;
    return HoldState::HELD;
}

void setHoldState(LCharacter& fighter, HoldState state) {
    std::uint8_t bits = 0;
    if (state == HoldState::RELEASED)
        bits = LCharacter::HOLD_STATE_A;
    else if (state == HoldState::DROPPED)
        bits = LCharacter::HOLD_STATE_B;
    fighter.throwHoldFlags =
        static_cast<std::uint8_t>((fighter.throwHoldFlags & ~HOLD_STATE_BITS) | bits);
}

// The holder's share of letting go: the held fighter no longer names it, and it can be touched
// again.
void letGo(LCharacter& holder) {
    if (LCharacter* opponent = liveFighterOf(holder.opponentHandle);
        opponent && opponent->heldBy == holder.handle)
        opponent->heldBy = 0;
    holder.notHittable = 0;
}

void setFacingLeft(LCharacter& fighter, bool left) {
    fighter.facingFlags =
        static_cast<std::uint8_t>(left ? (fighter.facingFlags | LCharacter::FACING_LEFT)
                                       : (fighter.facingFlags & ~LCharacter::FACING_LEFT));
}

// The escape prompt fades out over 10 frames, unless it is gone, finishing or already fading
// (restarting a running fade every frame would keep it from ever ending).
void endEscapePrompt(const LCharacter& fighter) {
    if (fighter.actionId != HELD_ESCAPABLE_ACTION)
        return;
    LEffect* prompt = LObject::asEffect(objectFromHandle(fighter.escapeEffect));
    if (!prompt || prompt->isDead() || prompt->lifeState >= LObject::LIFE_ENDING ||
        prompt->endMode == LEffect::END_MODE_FADING)
        return;
    prompt->startFadeOut(ESCAPE_PROMPT_FADE);
}

// The end of every hold: the prompt gone, a burst between the two fighters (over the fighter
// alone when its holder is gone), a white flash and the short hop back.
void escapeHold(LCharacter& fighter, const LCharacter* holder) {
    endEscapePrompt(fighter);
    Vec3 at = fighter.position;
    if (holder)
        at = Vec3{(fighter.position.x + holder->position.x) * 0.5f,
                  (fighter.position.y + holder->position.y) * 0.5f,
                  (fighter.position.z + holder->position.z) * 0.5f};
    at.y += ESCAPE_EFFECT_HEIGHT;
    spawnFighterEffect(fighter, EFFECT_ESCAPE_BURST, at, facesLeft(fighter), false);
    spawnFighterEffect(fighter, EFFECT_ESCAPE_RING, at, facesLeft(fighter), true);
    fighter.setKnockdownColor(ESCAPE_FLASH_FRAMES);
    playSe(SE_ESCAPE, false);
    fighter.enterAction10();
}

// The escapable hold asks for the holder's button alone: any other of buttons 1 to 3 held first
// (or with it) ends every chance of this hold. A byte outside 1 to 3 asks for nothing.
void tryButtonEscape(LCharacter& fighter, LCharacter& holder) {
    const std::uint8_t button = holder.throwEscapeButton;
    if (button < 1 || button > 3)
        return;
    const std::uint32_t right = CommandInput::BUTTON_1 << (button - 1);
    const std::uint32_t held = movementHeldWord(fighter) & ESCAPE_BUTTONS;
    if (held & ~right)
        fighter.throwHoldFlags |= NO_ESCAPE;
    else if (held & right)
        LCharacter::clearEscapeWindow(holder);
}

// The plain hold breaks with buttons 1 and 2; the training dummy may break it by its setting.
void tryHoldBreak(LCharacter& fighter, LCharacter& holder) {
    if (fighter.commandInput.wasPressedRecently(HOLD_BREAK_BUTTONS))
        LCharacter::clearEscapeWindow(holder);
    if (!trainingDummyOptionsApply(fighter))
        return;
    const std::int32_t option = fighterTrainingThrowEscapeOption();
    if (option == TRAINING_ESCAPE_ALWAYS ||
        (option == TRAINING_ESCAPE_BY_RANDOM_BIT && fighter.actionCounter() == 1))
        LCharacter::clearEscapeWindow(holder);
}

// The reach in the air (before it caught anything) and the miss fall; true once landed, when the
// fighter stands again.
bool grabFallAndLand(LCharacter& fighter) {
    const bool falls = (fighter.actionStep == GRAB_STEP_REACH && fighter.throwTarget == 0) ||
                       fighter.motionId == MOTION_GRAB_MISS;
    if (isGrounded(fighter) || !falls)
        return false;
    applyGravity(&fighter, fighter.velocity);
    moveByVelocity(fighter);
    if (fighter.position.y > 0.0f)
        return false;
    fighter.enterStand();
    return true;
}

// The reach's end: with a catch the window counts down to the throw (an escape lets go and hops
// back; false then, the grab is over), without one the miss plays.
bool grabReachEnded(LCharacter& fighter) {
    if (fighter.throwTarget == 0) {
        fighter.motionId = MOTION_GRAB_MISS;
        fighter.actionStep = GRAB_STEP_LEAVE;
        return true;
    }
    if (fighter.holdWindow > 0)
        --fighter.holdWindow;
    if (fighter.holdWindow < 0) {
        fighter.releaseOpponent();
        fighter.enterAction10();
        return false;
    }
    if (fighter.holdWindow == 0) {
        fighter.motionId = MOTION_THROW;
        fighter.turnWithThrownOpponent((fighter.throwHoldFlags & BACK_THROW) != 0);
        fighter.actionStep = GRAB_STEP_THROW;
    }
    return true;
}

} // namespace

void LCharacter::enterGrab(bool backThrow) {
    beginAction(true, true);
    applyFacing();
    actionId = GRAB_ACTION;
    throwHoldFlags = static_cast<std::uint8_t>(backThrow ? (throwHoldFlags | BACK_THROW)
                                                         : (throwHoldFlags & ~BACK_THROW));
    motionId = MOTION_GRAB_REACH;
    holdWindow = GRAB_HOLD_WINDOW;
    actionStep = GRAB_STEP_REACH;
}

void LCharacter::holdOpponent() {
    if (LCharacter* held = heldFighterOf(opponentHandle)) {
        if (holdStateOf(*held) != HoldState::RELEASED)
            setHoldState(*held, HoldState::HELD);
        held->heldBy = handle;
        notHittable = static_cast<std::int32_t>(held->handle);
    }
    moveHeldOpponent();
}

void LCharacter::moveHeldOpponent() {
    if (LCharacter* held = heldFighterOf(throwTarget))
        held->followHolder(*this);
}

void LCharacter::followHolder(LCharacter& holder) {
    const FrameEventState& hold = holder.frameEvents;
    if (hold.holdAnime == FrameEventState::NO_HOLD_ANIME)
        return;
    position = Vec3{holder.position.x + hold.holdOffset[0], holder.position.y + hold.holdOffset[1],
                    holder.position.z + hold.holdOffset[2]};
    const float placedX = position.x;
    applyStageCollision(this);
    holder.position.x += position.x - placedX;
}

void LCharacter::releaseOpponent() {
    if (LCharacter* held = heldFighterOf(opponentHandle))
        setHoldState(*held, HoldState::RELEASED);
    letGo(*this);
}

void LCharacter::dropHeldOpponent() {
    if (LCharacter* held = heldFighterOf(opponentHandle);
        held && holdStateOf(*held) == HoldState::HELD)
        setHoldState(*held, HoldState::DROPPED);
    letGo(*this);
}

void LCharacter::turnWithThrownOpponent(bool turn) {
    LCharacter* thrown = liveFighterOf(throwTarget);
    if (turn) {
        facingFlags ^= FACING_LEFT;
        if (thrown)
            thrown->position.x = 2.0f * position.x - thrown->position.x;
        frameEvents.holdOffset[0] = -frameEvents.holdOffset[0];
    }
    if (thrown)
        setFacingLeft(*thrown, !facesLeft(*this));
}

void LCharacter::clearEscapeWindow(LCharacter& holder) {
    if (holder.holdWindow >= 1)
        holder.holdWindow = -1;
}

void updateGrab(LCharacter& fighter) {
    fighter.counterFlags |= LCharacter::COUNTER_KIND_3;
    LCharacter::applyStageCollision(&fighter);
    if (grabFallAndLand(fighter))
        return;
    if (fighter.characterId() == GRAB_DRIFT_CHARACTER && fighter.motionId == MOTION_THROW)
        fighter.position.x += facesLeft(fighter) ? -GRAB_DRIFT : GRAB_DRIFT;
    if (motionEnded(fighter)) {
        switch (fighter.actionStep) {
        case GRAB_STEP_REACH:
            if (!grabReachEnded(fighter))
                return;
            break;
        case GRAB_STEP_THROW:
            fighter.actionStep = GRAB_STEP_LEAVE;
            break;
        case GRAB_STEP_LEAVE:
            LCharacter::applyStageCollision(&fighter);
            if (isGrounded(fighter))
                fighter.enterStand();
            else
                fighter.enterFall();
            return;
        default:
            break;
        }
    }
    if (fighter.throwTarget != 0)
        fighter.holdOpponent();
}

// The window that decides whether a hold can still be escaped is the holder's: it stays open
// (1 or more) until the throw goes off, and an escape closes it (-1). A holder that is gone
// counts as having dropped the fighter.
void updateHeld(LCharacter& fighter) {
    if (fighter.actionFrame == 1)
        fighter.actionCounter() = reactionRandomBit();
    hitUpkeep(fighter);
    LCharacter* holder = liveFighterOf(fighter.thrownBy);
    if (!holder) {
        setHoldState(fighter, HoldState::DROPPED);
    } else if (holder->frameEvents.holdAnime != FrameEventState::NO_HOLD_ANIME) {
        fighter.motionId = holder->frameEvents.holdAnime;
        fighter.followHolder(*holder);
    }
    if (holdStateOf(fighter) != HoldState::HELD) {
        escapeHold(fighter, holder);
        return;
    }
    if (holder->holdWindow < 1) {
        endEscapePrompt(fighter);
        return;
    }
    if (fighter.throwHoldFlags & NO_ESCAPE)
        return;
    if (fighter.actionId == HELD_ESCAPABLE_ACTION)
        tryButtonEscape(fighter, *holder);
    else
        tryHoldBreak(fighter, *holder);
}
