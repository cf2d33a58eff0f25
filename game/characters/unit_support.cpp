/*
 * Helpers the characters' move routines share: filling shot requests from parameter records,
 * choosing and paying for specials and supers, keeping values in the fighter's scratch words, and
 * small movement and throw steps. A start hook first tests gauge and commands, then takes the
 * winning command, and the entry helpers set up the action. Later steps of a move pass state to
 * each other through the fighter alone: its action, variant, flags, velocity and scratch words.
 * The gauge is tested and paid in separate functions, so a caller must test before it pays.
 */
#include "game/characters/unit_support.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_factory.h"
#include "game/battle/event_camera.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/unit_fields.h"
#include "game/fighter/command_input.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::int32_t UNIT_EX_FLASH_MODE = 1;
// The reactions a catching move takes hold of, and the stagger it puts the caught fighter in.
constexpr std::uint16_t UNIT_CATCHABLE_ACTIONS[] = {273, 275, 287, 289};
constexpr std::int16_t UNIT_CAUGHT_STAGGER_FRAMES = 40;

// Cuts the count to the request's capacity, so boxCount matches the boxes really written. Facing
// left flips only the centre's x: a box centred at -0.6 moves to 0.6 and its second vector stays
// the same.
void copyBoxes(ShotSpawnRequest& request, const FrameBox* boxes, std::uint16_t count,
               bool facingLeft) {
    const std::uint16_t copied =
        std::min<std::uint16_t>(count, static_cast<std::uint16_t>(FRAME_BOX_CAPACITY));
    request.boxCount = copied;
    for (std::uint16_t i = 0; i < copied; ++i) {
        request.boxes[i] = boxes[i];
        if (facingLeft)
            request.boxes[i].centre[0] = -request.boxes[i].centre[0];
    }
}

} // namespace

// The first matching row wins, and an unlisted action gains 0. With Tovan's table action 70 gives
// 25, while his EX wave, action 95, gives 0.
std::int32_t gaugeGainOf(std::span<const GaugeGainRow> table, std::uint16_t actionId) {
    for (const GaugeGainRow& row : table)
        if (row.actionId == actionId)
            return row.gain;
    return 0;
}

// Leaves request.range as the caller set it, for shots whose range does not come from the record.
void copyShotParamsWithoutRange(ShotSpawnRequest& request, const ShotParamRecord& record,
                                bool facingLeft) {
    request.attack = record.attack;
    copyBoxes(request, record.boxes, record.boxCount, facingLeft);
    request.reflectable = record.reflectable;
}

void copyShotParams(ShotSpawnRequest& request, const ShotParamRecord& record, bool facingLeft) {
    copyShotParamsWithoutRange(request, record, facingLeft);
    request.range = record.range;
}

// The single-box block fills the attack and one box only; range and reflectable keep the values
// already in the request.
void copyShotSingleBox(ShotSpawnRequest& request, const ShotParamSingleBox& block,
                       bool facingLeft) {
    request.attack = block.attack;
    copyBoxes(request, &block.box, 1, facingLeft);
}

// Every bit in the mask must be held, not just one of them.
bool unitHeld(const LCharacter& fighter, std::uint32_t bits) {
    return (movementHeldWord(fighter) & bits) == bits;
}

float unitScratchFloat(const LCharacter& fighter, int k) {
    return std::bit_cast<float>(fighter.unitScratch(k));
}

// Stores the float's bit pattern, not a rounded number, so the word must be read back with a float
// getter. As an integer the same word is meaningless.
void setUnitScratchFloat(LCharacter& fighter, int k, float value) {
    fighter.unitScratch(k) = std::bit_cast<std::int32_t>(value);
}

// The frame counter starts at 0 while n counts from 1: n = 1 is true while the counter is 0.
bool unitOnMotionFrame(const LCharacter& fighter, std::int32_t n) {
    return static_cast<std::int32_t>(fighter.frameEvents.frame) + 1 == n;
}

bool unitCanPayEx(const LCharacter& fighter) {
    return fighter.gauge1 >= UNIT_EX_COST;
}

bool unitCanPaySuper(const LCharacter& fighter) {
    return fighter.gauge1 >= UNIT_SUPER_COST;
}

namespace {

constexpr std::uint32_t UNIT_INPUT_STYLE_SIMPLE = 1;
constexpr std::uint32_t UNIT_SUPER_SIMPLE_BUTTONS =
    CommandInput::BUTTON_1 | CommandInput::BUTTON_2 | CommandInput::BUTTON_3;

bool unitSuperMatched(LCharacter& fighter, const UnitSuperMove& move) {
    return MoveCommandRef{&fighter, move.command.stateRight, move.command.stateLeft}.isMatched();
}

bool unitStartSuper(LCharacter& fighter, const UnitSuperMove& move) {
    MoveCommandRef{&fighter, move.command.stateRight, move.command.stateLeft}.consume();
    move.start(fighter);
    return true;
}

} // namespace

// Super a also needs the shot slot free; b does not. A null fighter or too little gauge returns
// false at once, without the common trySuper; an airborne fighter, or one with neither super
// available, falls through to it.
bool unitTryTwoSupers(LCharacter* fighter, int shotSlot, const UnitSuperMove& a,
                      const UnitSuperMove& b) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    // Refreshes the ground contact first, because the next test depends on it.
    LCharacter::applyStageCollision(&f);
    if (!isGrounded(f))
        return LCharacter::trySuper(fighter);
    const bool shotGone = f.ownedShotDistance(shotSlot);
    const bool aHolds = unitSuperMatched(f, a) && shotGone;
    const bool bHolds = unitSuperMatched(f, b);
    // In this input style a recent button press can stand in for the full command, so a super may
    // start with no match.
    if (f.inputStyle == UNIT_INPUT_STYLE_SIMPLE &&
        f.commandInput.wasPressedRecently(UNIT_SUPER_SIMPLE_BUTTONS)) {
        // With down held, b is the default and a wins only if its own command matched and its shot
        // is gone.
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            return unitStartSuper(f, aHolds ? a : b);
        if (shotGone)
            return unitStartSuper(f, a);
        // Reached while a's shot is still out: the button alone is not enough for b here, its
        // command must have matched.
        if (bHolds)
            return unitStartSuper(f, b);
        return LCharacter::trySuper(fighter);
    }
    if (aHolds)
        return unitStartSuper(f, a);
    if (bHolds)
        return unitStartSuper(f, b);
    return LCharacter::trySuper(fighter);
}

void takeCommandByReset(const MoveCommandRef& command) {
    command.reset();
    if (command.fighter && command.fighter->startedInHitState)
        command.fighter->reversalMark = 1;
}

// Span order is priority. Only the winner's command is taken: if candidates 1 and 5 are both
// ready, it returns 1 and leaves 5's command untouched. -1 means none was ready.
int takeFirstReadyCandidate(std::span<UnitMoveCandidate> candidates) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const UnitMoveCandidate& candidate = candidates[i];
        if (!candidate.ready)
            continue;
        if (candidate.byReset)
            takeCommandByReset(candidate.command);
        else
            candidate.command.consume();
        return static_cast<int>(i);
    }
    return -1;
}

// Does not set the action or motion; the caller does. The variant stored here is what
// unitExFlashOrTrail later reads to pick its effect.
void beginSpecialEntry(LCharacter& fighter, std::uint8_t variant, bool keepFacing) {
    fighter.beginAction(true, true);
    if (!keepFacing)
        fighter.applyFacing();
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.strengthVariant = variant;
}

// Subtracts the cost without checking it, so test unitCanPayEx before the move is started.
void payExStart(LCharacter& fighter) {
    playSe(UNIT_EX_SOUND, false);
    LCharacter::addGauge1(fighter, -UNIT_EX_COST);
}

// Looks up the current actionId, so the new action must be set before this call or the gain is
// that of the previous one.
void addSpecialGain(LCharacter& fighter, std::span<const GaugeGainRow> table) {
    LCharacter::addGauge1(fighter, gaugeGainOf(table, fighter.actionId));
}

void paySuper(LCharacter& fighter) {
    LCharacter::addGauge1(fighter, -UNIT_SUPER_COST);
}

// Pays without a gauge test of its own; unitTryTwoSupers makes that test before it calls a super's
// start.
void beginSuperEntry(LCharacter& fighter, std::uint16_t action, std::uint16_t motion,
                     std::uint8_t counterBits) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.counterFlags |= counterBits;
    fighter.actionId = action;
    fighter.motionId = motion;
    paySuper(fighter);
    fighter.velocity = Vec3{};
}

void unitExFlash(LCharacter& fighter) {
    fighter.setHitFlashMode(UNIT_EX_FLASH_MODE);
}

void unitTrailOn(LCharacter& fighter, const float colour[4]) {
    showTrail1(fighter, colour);
}

void unitExFlashOrTrail(LCharacter& fighter, const float colour[4]) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    else
        unitTrailOn(fighter, colour);
}

// The aura is raised by half the fighter's height, while the circle stays at the fighter's
// position.
void spawnUnitSuperEffects(const LCharacter& fighter) {
    const std::uint8_t facingLeft = facesLeft(fighter) ? 1 : 0;
    EffectSpawnRequest aura;
    aura.effectId = UNIT_SUPER_AURA_EFFECT;
    aura.position = fighter.position;
    aura.position.y += movementRecord(fighter).height / 2.0f;
    aura.facingLeft = facingLeft;
    spawnEffect(aura);
    EffectSpawnRequest circle;
    circle.effectId = UNIT_SUPER_CIRCLE_EFFECT;
    circle.position = fighter.position;
    circle.facingLeft = facingLeft;
    spawnEffect(circle);
}

void startUnitSuperCamera(const LCharacter& fighter, const UnitSuperCamera& camera) {
    if (const RRef<EventCamera> eventCamera = battleEventCamera())
        eventCamera->startEvent(fighter.handle, camera.offset, camera.zoomSteps, camera.frames,
                                camera.zoom);
}

void startUnitSuperFirstFrame(LCharacter& fighter, const UnitSuperCamera& camera,
                              std::int32_t freezeFrames, std::int32_t effectFrames) {
    startUnitSuperCamera(fighter, camera);
    fighter.startSuperFreeze(freezeFrames);
    spawnUnitSuperEffects(fighter);
    fighter.startSuperMoveEffect(effectFrames);
}

void unitCameraShake(float amplitude, float decay) {
    if (const RRef<EventCamera> camera = battleEventCamera())
        camera->raiseShake(amplitude, decay);
}

// Once moveTimer reaches 0 the ending state is no longer turned back, so the super can finish.
void applySuperStateRule(LCharacter& fighter) {
    if (fighter.moveTimer != 0)
        holdSuperState(fighter);
}

// Changes only ENDING to RUNNING, so it cannot begin a super. It must be called every step to keep
// the state from running out.
void holdSuperState(LCharacter& fighter) {
    if (superMoveState(fighter) == UNIT_SUPER_STATE_ENDING)
        setSuperMoveState(fighter, UNIT_SUPER_STATE_RUNNING);
}

void unitHold(LCharacter& fighter) {
    if (fighter.throwTarget != 0)
        fighter.holdOpponent();
}

void unitProtectFromPartners(std::uint32_t handle) {
    if (LCharacter* target = liveFighterOf(handle))
        target->counterFlags |= LCharacter::COUNTER_PARTNER_IMMUNE;
}

// A throwTarget of 0 means nobody is caught, and then neither step runs.
void unitHoldAndProtect(LCharacter& fighter) {
    if (fighter.throwTarget == 0)
        return;
    fighter.holdOpponent();
    unitProtectFromPartners(fighter.throwTarget);
}

// Null unless the handle is a live, registered main fighter in one of the listed reactions, so
// callers must test the result.
LCharacter* unitCatchableFighter(std::uint32_t handle) {
    LCharacter* target = liveFighterOf(handle);
    if (!target || !target->isRegisteredMain())
        return nullptr;
    for (std::uint16_t action : UNIT_CATCHABLE_ACTIONS)
        if (target->actionId == action)
            return target;
    return nullptr;
}

// Puts the target on the ground, both flag and height, before the stagger starts, since it may
// have been caught in the air.
void unitStaggerInPlace(LCharacter& target) {
    target.contactFlags |= LMove::CONTACT_GROUNDED;
    target.position.y = 0.0f;
    target.enterAction273(UNIT_CAUGHT_STAGGER_FRAMES, 0.0f, facesLeft(target) ? 1.0f : 0.0f);
}

// Runs every row without stopping at a match, as each one advances its own match state.
void unitMatchCommandRows(LCharacter& fighter, std::span<const UnitCommandRow> rows) {
    for (const UnitCommandRow& row : rows)
        matchMotionCommand(fighter.commandInput, fighter.characterMatchState(row.state), row.table);
}

float unitWordFloat(const LCharacter& fighter, int k) {
    return std::bit_cast<float>(fighter.unitScratch(k));
}

void setUnitWordFloat(LCharacter& fighter, int k, float value) {
    fighter.unitScratch(k) = std::bit_cast<std::int32_t>(value);
}

std::int16_t unitWordCount(const LCharacter& fighter, int k) {
    return static_cast<std::int16_t>(fighter.unitScratch(k) & 0xffff);
}

// Replaces the low 16 bits and keeps the high ones. The cast to unsigned matters: writing -1 into
// 0x00050003 gives 0x0005ffff, whereas a sign-extended -1 would overwrite the upper half too.
void setUnitWordCount(LCharacter& fighter, int k, std::int16_t value) {
    const auto word = static_cast<std::uint32_t>(fighter.unitScratch(k));
    fighter.unitScratch(k) =
        static_cast<std::int32_t>((word & 0xffff0000u) | static_cast<std::uint16_t>(value));
}

std::uint8_t unitWordByte(const LCharacter& fighter, int k) {
    return static_cast<std::uint8_t>(fighter.unitScratch(k) & 0xff);
}

// Replaces the low 8 bits only. They are also the low part of the 16-bit count, so one word cannot
// hold both independently.
void setUnitWordByte(LCharacter& fighter, int k, std::uint8_t value) {
    const auto word = static_cast<std::uint32_t>(fighter.unitScratch(k));
    fighter.unitScratch(k) = static_cast<std::int32_t>((word & 0xffffff00u) | value);
}

// The brake is added, so its sign must oppose the velocity. From 0.1 with a brake of -0.04 the
// fighter moves 0.1, then 0.06, and the remaining 0.02 is cut to 0. Without the cut the velocity
// would reverse.
void unitSlideAndBrake(LCharacter& fighter, int brakeWord) {
    const float brake = unitWordFloat(fighter, brakeWord);
    fighter.position.x += fighter.velocity.x;
    fighter.velocity.x += brake;
    if (std::fabs(fighter.velocity.x) <= std::fabs(brake))
        fighter.velocity.x = 0.0f;
}

// Here the deceleration is subtracted, so it has the velocity's sign, and the position is left
// alone. The test comes before the subtraction: 0.1 less 0.04 per step gives 0.06, 0.02, then 0.
void unitDecelerateStep(LCharacter& fighter, float deceleration) {
    if (std::fabs(deceleration) >= std::fabs(fighter.velocity.x))
        fighter.velocity.x = 0.0f;
    else
        fighter.velocity.x -= deceleration;
}

float unitSlideStep(LCharacter& fighter, float speed, float change) {
    fighter.position.x += speed;
    const float next = speed - change;
    return std::fabs(change) > std::fabs(next) ? 0.0f : next;
}

float unitForward(const LCharacter& fighter, float distance) {
    return facesLeft(fighter) ? -distance : distance;
}

// Only x follows the facing. With offset (0.6, 0.81, 0), a fighter at x = 2, y = 0 facing left
// gets x = 1.4, y = 0.81.
Vec3 unitPointAhead(const LCharacter& fighter, const Vec3& offset) {
    return Vec3{fighter.position.x + unitForward(fighter, offset.x), fighter.position.y + offset.y,
                fighter.position.z + offset.z};
}

// Clears only the z velocity itself and does not call applyFacing, unlike beginSuperEntry, which
// does both in full.
void beginAirNormal(LCharacter& fighter, const UnitActionMotion& start) {
    fighter.beginAction(true, true);
    fighter.velocity.z = 0.0f;
    fighter.counterFlags |= UNIT_NORMAL_ATTACK_FLAGS;
    fighter.actionId = start.action;
    fighter.motionId = start.motion;
}

// False means there is no partner, so the caller can stop before using the pointer.
bool unitPartnerStill(LCharacter* partner, std::uint16_t motion) {
    if (!partner)
        return false;
    partner->motionId = motion;
    partner->velocity = Vec3{};
    return true;
}
