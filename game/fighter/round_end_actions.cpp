// The end of a round for a fighter (the end state 304, or the fall of a finished fighter) and
// the poses that the battle mode, the pre-fight dialogue and the character preview drive.
#include <cstdint>

#include "game/battle/character.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/fighter_phase_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::uint16_t END_STATE_ACTION = 304;
constexpr std::uint16_t MOTION_LYING = 5830;
constexpr std::uint16_t MOTION_LYING_STILL = 5840;
// A finished fighter caught in the air falls straight down.
constexpr float FINISHED_FALL_DIRECTION_Y = 0.002f;
constexpr float FINISHED_FALL_SPEED_FACTOR = 0.128f;

constexpr std::uint16_t TALK_ACTION = 315;
constexpr std::uint16_t TALK_MOTION = 6020;
constexpr std::uint16_t INTRO_ACTION = 317;
constexpr std::uint16_t INTRO_MOTION = 6110;
constexpr std::uint16_t INTRO_HOLD_MOTION = 6120;
constexpr std::uint16_t DIALOGUE_ACTION = 318;
constexpr std::uint16_t DIALOGUE_MOTION = 6210;
constexpr std::uint16_t DIALOGUE_MOTION_ACTION = 319;
constexpr std::uint16_t SCRIPTED_ACTION = 320;
constexpr std::uint16_t PREVIEW_ACTION = 321;
// The preview's counter: positive stays, 0 leaves at once, -1 leaves at the motion's end.
constexpr std::int32_t PREVIEW_STAYS = 3600;
constexpr std::int32_t PREVIEW_LEAVES_AT_END = -1;
constexpr int BODY_BOUNDS_TOP = 3;

// Out of play: no boxes, no opponent, and in training no longer protected.
void leavePlay(LCharacter& fighter) {
    fighter.hitFlags |= LCharacter::HIT_FLAG_NO_BOXES;
    fighter.opponentHandle = 0;
    if (trainingPlay())
        fighter.hitFlags = static_cast<std::uint8_t>(fighter.hitFlags &
                                                     ~LCharacter::HIT_FLAG_PROTECTED);
}

void enterPose(LCharacter& fighter, std::uint16_t action, std::uint16_t motion) {
    fighter.beginAction(true, true);
    fighter.actionId = action;
    fighter.motionId = motion;
}

void standOrFall(LCharacter& fighter) {
    if (isGrounded(fighter))
        fighter.enterStand();
    else
        fighter.enterFall();
}

} // namespace

void LCharacter::enterEndState() {
    beginAction(false, true);
    actionId = END_STATE_ACTION;
    if (motionId == MOTION_LYING)
        motionId = MOTION_LYING_STILL;
    velocity = Vec3{};
    actionCounter() = 0;
    actionArg() = 0;
    actionDelay() = 0;
    // The body's top as the end state found it, kept beside the pose.
    setActionSpeedFloat(*this, frameDataPlayer.bodyBounds[BODY_BOUNDS_TOP]);
    leavePlay(*this);
}

// A fighter that still has recoverable hit points gets them back and the limit rises to the
// maximum before it leaves play; a finished one goes down and lies there.
void LCharacter::enterRoundEndState() {
    if (hpRecoverLimit > 0) {
        addHp(*this, hpMax);
        addRecoverableHp(*this, hpMax);
        enterEndState();
    } else {
        applyStageCollision(this);
        if (isGrounded(*this))
            enterAction284();
        else
            enterAction289(0, 0.0f, FINISHED_FALL_DIRECTION_Y, FINISHED_FALL_SPEED_FACTOR);
    }
    leavePlay(*this);
}

void LCharacter::enterTalkMotion() {
    enterPose(*this, TALK_ACTION, TALK_MOTION);
}

void LCharacter::enterAction317() {
    enterPose(*this, INTRO_ACTION, INTRO_MOTION);
}

void LCharacter::enterAction318() {
    enterPose(*this, DIALOGUE_ACTION, DIALOGUE_MOTION);
}

void LCharacter::playMotionAction319(std::uint16_t motion) {
    enterPose(*this, DIALOGUE_MOTION_ACTION, motion);
}

void LCharacter::playScriptedMotion(std::uint16_t motion) {
    enterPose(*this, SCRIPTED_ACTION, motion);
}

void LCharacter::playPreviewMotion(std::uint16_t motion, float speed) {
    enterPose(*this, PREVIEW_ACTION, motion);
    velocity = Vec3{};
    actionCounter() = PREVIEW_STAYS;
    setActionArgFloat(*this, speed);
    frameEvents.endPassed = 0;
    frameEvents.endReached = 0;
}

// Two characters hold a pose of their own once the intro motion has played.
void updateIntroPose(LCharacter& fighter) {
    const std::int32_t id = fighter.characterId();
    if ((id == 12 || id == 14) && fighter.motionId == INTRO_MOTION && motionEnded(fighter))
        fighter.motionId = INTRO_HOLD_MOTION;
}

void updatePreviewMotion(LCharacter& fighter) {
    fighter.animationSpeed = actionArgFloat(fighter);
    LCharacter::applyStageCollision(&fighter);
    const std::int32_t counter = fighter.actionCounter();
    if (counter > 0)
        return;
    if (counter == 0 || (counter == PREVIEW_LEAVES_AT_END && motionEnded(fighter)))
        standOrFall(fighter);
}
