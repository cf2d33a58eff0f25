// The enter operations of the movement actions and the common normal attacks: each begins the
// action (a restarted motion and a new attack), then sets its id, motion and starting velocity.
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::uint16_t ACTION_STAND = 1;
constexpr std::uint16_t ACTION_FORWARD_DASH = 4;
constexpr std::uint16_t ACTION_LANDING = 13;
constexpr std::uint16_t ACTION_PARTNER_LEAVING = 313;
constexpr std::uint16_t MOTION_STAND = 110;
// The same number as MOTION_TAKE_OFF below. A standing partner is told apart by its action, which
// is ACTION_STAND.
constexpr std::uint16_t MOTION_PARTNER_STAND = 720;
constexpr std::uint16_t MOTION_BACK_DASH = 620;
constexpr std::uint16_t MOTION_JUMP_START = 710;
constexpr std::uint16_t MOTION_TAKE_OFF = 720;
constexpr std::uint16_t MOTION_FALLING = 740;
constexpr std::uint16_t MOTION_LANDING = 750;

constexpr std::int32_t SE_DASH = 82;
constexpr std::int32_t SE_JUMP = 83;
constexpr std::int32_t SE_LANDING = 84;
constexpr std::int32_t EFFECT_LANDING_DUST = 23;
constexpr std::int32_t EFFECT_TAKE_OFF_RING = 27;
constexpr std::int32_t EFFECT_TAKE_OFF_RING_9 = 30;
constexpr std::int32_t EFFECT_TAKE_OFF_DUST = 28;
constexpr std::int32_t EFFECT_HIGH_JUMP_DUST = 29;
constexpr std::int32_t EFFECT_SECOND_JUMP = 33;
constexpr float TAKE_OFF_DUST_HEIGHT = -0.1f;

// The landing sound and dust stay silent through a fighter's first 30 steps, the drop into the
// battle.
constexpr std::int16_t LANDING_SOUND_FIRST_STEP = 30;
// Scales both the horizontal and the vertical jump speed of the record.
constexpr float SECOND_JUMP_FACTOR = 0.8f;
constexpr float AIR_DASH_RISE = 0.014f;
constexpr float AIR_BACK_DASH_RISE = 0.012f;
// Eight times the hop gravity of 0.0072 used by backDashHop. The fighter therefore rises for eight
// steps and peaks at 0.0072 * (8 + 7 + ... + 1) = 0.2592, so changing either value changes the
// hop's height and length.
constexpr float SHORT_HOP_RISE = 0.0576f;
// Loaded into actionCounter, which backDashSlide counts down. It should stay in step with the 16
// in SHORT_HOP_DRIFT.
constexpr std::int32_t SHORT_HOP_SLIDE_FRAMES = 16;
// The short hop drifts 0.4 away from the facing over its 16 steps.
constexpr float SHORT_HOP_DRIFT = 0.4f / 16.0f;
constexpr float FIXED_BACK_DASH_X = 0.08f;
constexpr float FIXED_BACK_DASH_Y = 0.06f;
constexpr std::uint8_t COUNTER_ATTACK_BITS =
    LCharacter::COUNTER_KIND_1 | LCharacter::COUNTER_THROW_PROTECTED;
constexpr std::uint8_t PARTNER_LEAVE_CLEARED_STATE =
    LCharacter::HIT_STATE_HITTABLE | LCharacter::HIT_STATE_THROWABLE;
constexpr std::int32_t CHARACTER_WITH_OWN_RING = 9;

// Stored as a byte in jumpKind by beginJump. enterJumpTakeOff reads it back to choose the dust of
// a high jump.
enum class JumpKind : std::uint8_t { NORMAL = 0, FROM_DASH = 1, HIGH = 2, SECOND = 3 };

// Overwrites actionId, so a caller that depends on the previous action must read it beforehand.
// Facing and velocity are left to the caller.
void startAction(LCharacter& fighter, std::uint16_t action, std::uint16_t motion) {
    fighter.beginAction(true, true);
    fighter.actionId = action;
    fighter.motionId = motion;
}

// Turns the fighter before the attack starts and sets the counter bits after beginAction, so they
// belong to the new action. Velocity is not touched, so a caller that wants the attack to start
// from rest must clear it.
void startAttack(LCharacter& fighter, std::uint16_t action, std::uint16_t motion) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.counterFlags |= COUNTER_ATTACK_BITS;
    fighter.actionId = action;
    fighter.motionId = motion;
}

// The stand and the partner's stand: the collision team back to the spawn team, facing and
// the ground brought up to date, and a dash's speed kept as the slide.
std::uint16_t beginStand(LCharacter& fighter, std::uint16_t motion) {
    // Read before it is overwritten below: the slide depends on it, and enterStand uses the
    // returned value to decide whether a partner leaves.
    const std::uint16_t oldAction = fighter.actionId;
    fighter.team = fighter.spawnTeam;
    fighter.beginAction(true, true);
    fighter.applyFacing();
    LCharacter::applyStageCollision(&fighter);
    // This must come before velocity is cleared, or the dash would have no speed left to hand
    // over.
    if (oldAction == ACTION_FORWARD_DASH)
        fighter.slideVelocity = Vec3{fighter.velocity.x, 0.0f, 0.0f};
    fighter.actionId = ACTION_STAND;
    fighter.motionId = motion;
    fighter.velocity = Vec3{};
    return oldAction;
}

// Both ends of the range count: 273 and 304 qualify, 272 and 305 do not.
bool partnerLeavesFrom(std::uint16_t oldAction) {
    return oldAction == ACTION_LANDING || (oldAction >= 273 && oldAction <= 304);
}

// The jump starts: a dash's carried velocity survives into the jump, any other is dropped.
void beginJump(LCharacter& fighter, std::uint16_t action, std::uint16_t motion,
               std::int8_t direction, JumpKind kind, bool face) {
    // Carry and old action are saved ahead of beginAction and the new id, since both are needed
    // afterwards to decide what the jump keeps.
    const Vec3 carry = fighter.carryVelocity;
    const std::uint16_t oldAction = fighter.actionId;
    fighter.beginAction(true, true);
    if (face)
        fighter.applyFacing();
    if (oldAction == ACTION_FORWARD_DASH)
        fighter.carryVelocity = carry;
    fighter.actionId = action;
    fighter.motionId = motion;
    // Uses the facing as it is after the optional turn. With direction 1 and the fighter facing
    // left, jumpDirection becomes -1 while actionArg keeps 1.
    fighter.jumpDirection = static_cast<std::int8_t>(facesLeft(fighter) ? -direction : direction);
    fighter.actionArg() = direction;
    // The jump start stands still, so a caller that wants speed at once must set it after this
    // method returns, as enterAction15 does.
    fighter.velocity = Vec3{};
    fighter.actionCounter() = 0;
    fighter.actionDelay() = 0;
    fighter.jumpKind = static_cast<std::uint8_t>(kind);
}

// At battleFrames 29 a landing is silent, and from 30 on it is heard. The ground flag is only read
// here, so it has to be up to date before the call.
void landingSoundAndDust(const LCharacter& fighter) {
    if (!isGrounded(fighter) || fighter.battleFrames < LANDING_SOUND_FIRST_STEP)
        return;
    playSe(SE_LANDING, false);
    spawnFighterEffect(fighter, EFFECT_LANDING_DUST, fighter.position, false, false);
}

// The dash starts with a small rise and no horizontal speed. Marking the air action as used holds
// until the next take-off clears it.
void startAirDash(LCharacter& fighter, std::uint16_t action, std::uint16_t motion, float rise) {
    playSe(SE_DASH, false);
    startAction(fighter, action, motion);
    fighter.velocity = Vec3{0.0f, rise, 0.0f};
    fighter.actionCounter() = 0;
    fighter.actionArg() = 0;
    fighter.airActionUsed = 1;
}

} // namespace

// Callers that only want the fighter back in its resting state use this, so a partner gets its own
// stand motion.
void LCharacter::enterNeutral() {
    if (fighterKind == KIND_PARTNER)
        enterStandAsPartner();
    else
        enterStand();
}

void LCharacter::enterStand() {
    // The complete stand is entered first, even for a partner about to leave, so team, facing and
    // velocity are already settled when the leaving action replaces it.
    const std::uint16_t oldAction = beginStand(*this, MOTION_STAND);
    if (!(fighterFlags & FIGHTER_REGISTERED_PARTNER) || !partnerLeavesFrom(oldAction))
        return;
    beginAction(true, true);
    clearGrounded(*this);
    // A leaving partner can be neither hit nor thrown, and below it also stops being pushable.
    // This follows beginAction, so the bits are cleared for the new action.
    hitStateFlags = static_cast<std::uint8_t>(hitStateFlags & ~PARTNER_LEAVE_CLEARED_STATE);
    throwHoldFlags = static_cast<std::uint8_t>(throwHoldFlags & ~PUSHABLE);
    actionId = ACTION_PARTNER_LEAVING;
    // Called last, so the hook sees the leaving action with its flags already in place.
    hooks.onPartnerFallbackStart(this);
}

// The old action is ignored here, so this stand does not lead into the leaving action.
void LCharacter::enterStandAsPartner() {
    beginStand(*this, MOTION_PARTNER_STAND);
}

void LCharacter::enterCrouch() {
    beginAction(true, true);
    applyFacing();
    actionId = 5;
    motionId = 210;
    velocity = Vec3{};
}

// Unlike enterCrouch, this brings the ground contact up to date before it takes its action.
void LCharacter::enterCrouching() {
    beginAction(true, true);
    applyFacing();
    applyStageCollision(this);
    actionId = 6;
    motionId = 220;
    velocity = Vec3{};
}

void LCharacter::enterStandUp() {
    startAction(*this, 7, 230);
    velocity = Vec3{};
    applyFacing();
}

// Starts from rest and leaves the facing alone; updateWalk sets the speed from the held input and
// turns the fighter on each step.
void LCharacter::enterWalkForward() {
    startAction(*this, 2, 320);
    velocity = Vec3{};
}

void LCharacter::enterWalkBack() {
    startAction(*this, 3, 420);
    velocity = Vec3{};
}

void LCharacter::enterForwardDash() {
    // An unsupported kind returns before anything changes, so the fighter stays in its current
    // action without a sound.
    const std::uint32_t kind = movementRecord(*this).dashKind;
    if (kind < 1 || kind > 4)
        return;
    playSe(SE_DASH, false);
    // Kind 1 goes straight to the motion the other styles reach only after their start motion 510.
    startAction(*this, ACTION_FORWARD_DASH, kind == 1 ? 520 : 510);
    velocity = Vec3{};
    // The run limits are counted from here; a value left over from another action would cut the
    // run short.
    actionCounter() = 0;
    actionArg() = 0;
    // The direction is fixed at the start, so a change of facing during the dash does not reverse
    // it.
    setActionDirection(*this, facesLeft(*this) ? -1 : 1);
}

void LCharacter::enterBackDash(std::int8_t direction) {
    const CharacterAssetRecord& record = movementRecord(*this);
    startAction(*this, 9, MOTION_BACK_DASH);
    actionStep = 0;
    // The fixed speeds skip the buff. Otherwise the buff scales the horizontal speed only, so the
    // hop's launch speed upwards stays the same.
    if (usesFixedMovementSpeeds(*this))
        velocity = Vec3{FIXED_BACK_DASH_X * direction, FIXED_BACK_DASH_Y, 0.0f};
    else
        velocity = Vec3{buffedSpeed(*this, record.backDashSpeedX * direction),
                        record.backDashSpeedY, 0.0f};
    // The slide does not use the hop's velocity. It keeps the opposite of its travel direction,
    // which backDashSlide turns back by subtracting, and loads its speed on its first frame.
    if (record.backDashKind == 1) {
        velocity = Vec3{};
        actionArg() = 0;
        setActionDirection(*this, static_cast<std::int8_t>(-direction));
    }
}

// The short hop back, which can be neither hit nor thrown.
void LCharacter::enterAction10() {
    beginAction(true, true);
    hitStateFlags = static_cast<std::uint8_t>(hitStateFlags & ~PARTNER_LEAVE_CLEARED_STATE);
    actionId = 10;
    motionId = MOTION_BACK_DASH;
    pushBackVelocity = 0.0f;
    actionStep = 0;
    velocity = Vec3{};
    // The action has already begun at this point, so a kind other than 0 or 1 stays in action 10
    // with zero velocity.
    const std::uint32_t kind = movementRecord(*this).backDashKind;
    if (kind == 0)
        velocity.y = SHORT_HOP_RISE;
    else if (kind == 1)
        actionCounter() = SHORT_HOP_SLIDE_FRAMES;
    else
        return;
    velocity.z = 0.0f;
    // Away from the facing: a fighter facing left drifts to the right by 0.025 a step.
    velocity.x = facesLeft(*this) ? SHORT_HOP_DRIFT : -SHORT_HOP_DRIFT;
}

void LCharacter::enterJumpStart(std::int8_t direction) {
    beginJump(*this, 11, MOTION_JUMP_START, direction, JumpKind::NORMAL, true);
}

// The only jump start that does not turn the fighter. Its direction is read against the facing the
// dash had.
void LCharacter::enterJumpStartFromDash(std::int8_t direction) {
    beginJump(*this, 11, MOTION_JUMP_START, direction, JumpKind::FROM_DASH, false);
}

void LCharacter::enterHighJumpStart(std::int8_t direction) {
    beginJump(*this, 11, MOTION_JUMP_START, direction, JumpKind::HIGH, true);
}

void LCharacter::enterAction15(std::int8_t direction) {
    const CharacterAssetRecord& record = movementRecord(*this);
    // This has to run before velocity is set, because it clears it. A record speed of 0.1 then
    // gives 0.08 sideways, or 0.12 with the fast buff; the upward speed is not buffed.
    beginJump(*this, 15, MOTION_TAKE_OFF, direction, JumpKind::SECOND, true);
    velocity = Vec3{buffedSpeed(*this, record.jumpSpeedX * SECOND_JUMP_FACTOR * direction),
                    record.jumpSpeedY * SECOND_JUMP_FACTOR, 0.0f};
    spawnFighterEffect(*this, EFFECT_SECOND_JUMP, position, facesLeft(*this), false);
    airActionUsed = 1;
}

void LCharacter::enterAction16() {
    startAirDash(*this, 16, 960, AIR_DASH_RISE);
}

void LCharacter::enterAction17() {
    startAirDash(*this, 17, 970, AIR_BACK_DASH_RISE);
}

// Velocity is not set here, so callers that want a straight drop clear it first, as updateStand
// and updateWalk do.
void LCharacter::enterFall() {
    beginAction(true, true);
    clearGrounded(*this);
    actionId = 12;
    motionId = MOTION_FALLING;
}

void LCharacter::enterFallWithRecovery(std::int16_t frames) {
    beginAction(true, true);
    clearGrounded(*this);
    actionId = 18;
    // Kept on the fighter for the rest of the fall; enterLandingWithRecovery stores its own value
    // over it.
    landingRecovery = frames;
    motionId = MOTION_FALLING;
    actionStep = 0;
}

// Shares action 15 with the second jump but shows the falling motion, and does not itself touch
// the velocity, the jump kind or the used air action.
void LCharacter::enterAction15Falling() {
    beginAction(true, true);
    clearGrounded(*this);
    actionId = 15;
    motionId = MOTION_FALLING;
}

// The take-off keeps the velocity the jump start set; a jump that carried a dash's speed takes
// the slide (which the action change has just fed with the carry) as its horizontal speed.
void LCharacter::enterJumpTakeOff() {
    playSe(SE_JUMP, false);
    // Read before beginAction, because the action change moves the carry into slideVelocity.
    // Afterwards this copy is what still tells whether there was a carry.
    const float carried = carryVelocity.x;
    beginAction(true, true);
    clearGrounded(*this);
    actionId = 12;
    motionId = MOTION_TAKE_OFF;
    if (carried != 0.0f)
        velocity.x = slideVelocity.x;
    // Dust and ring appear at fixed heights instead of the fighter's own. Only the ring follows
    // the fighter.
    spawnFighterEffect(*this,
                       jumpKind == static_cast<std::uint8_t>(JumpKind::HIGH) ? EFFECT_HIGH_JUMP_DUST
                                                                             : EFFECT_TAKE_OFF_DUST,
                       Vec3{position.x, TAKE_OFF_DUST_HEIGHT, position.z}, false, false);
    spawnFighterEffect(*this,
                       characterId() == CHARACTER_WITH_OWN_RING ? EFFECT_TAKE_OFF_RING_9
                                                                : EFFECT_TAKE_OFF_RING,
                       Vec3{position.x, 0.0f, position.z}, false, true);
    // Leaving the ground by a jump makes the air action available again.
    airActionUsed = 0;
}

// The collision pass comes before the sound, which plays only when the fighter is grounded. Only
// the vertical speed is cleared here.
void LCharacter::enterLanding() {
    beginAction(true, true);
    applyStageCollision(this);
    landingSoundAndDust(*this);
    applyFacing();
    velocity.y = 0.0f;
    actionId = ACTION_LANDING;
    motionId = MOTION_LANDING;
}

// Runs no collision pass of its own, so sound and dust depend on the ground flag the fighter
// arrives with.
void LCharacter::enterLandingWithRecovery(std::int16_t frames) {
    beginAction(true, true);
    landingSoundAndDust(*this);
    applyFacing();
    landingRecovery = frames;
    actionId = 14;
    motionId = MOTION_LANDING;
    velocity.y = 0.0f;
    actionStep = 0;
}

void LCharacter::enterAttackAction31() {
    startAttack(*this, 31, 1010);
}

void LCharacter::enterAttackAction32() {
    startAttack(*this, 32, 1020);
}

void LCharacter::enterAttackAction33() {
    startAttack(*this, 33, 1030);
}

void LCharacter::enterAttackAction44() {
    startAttack(*this, 44, 1110);
}

void LCharacter::enterAttackAction45() {
    startAttack(*this, 45, 1120);
}

// The caller picks the motion, so one action number can serve several animations.
void LCharacter::enterAttackAction46(std::uint16_t motion) {
    startAttack(*this, 46, motion);
}

// Differs from the numbered attacks above by starting from rest.
void LCharacter::enterAttackAction(std::uint16_t action, std::uint16_t motion) {
    startAttack(*this, action, motion);
    velocity = Vec3{};
}
