// What every character unit shares: its constant records (gauge gains, shot parameters), the
// entry steps of specials, EX versions and supers, the choice among a hook's candidates, the EX
// flash and the trails, the super's first frame, the camera shake and the super-state rule.
// A unit keeps no state of its own; everything here reads and writes fighter fields.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/vec3.h"
#include "game/battle/frame_records.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"

class LCharacter;
struct ShotSpawnRequest;

// The strength variants of a special: buttons 1 to 3, and 3 for the EX version.
constexpr std::uint8_t UNIT_EX_VARIANT = 3;
// What an EX version and a super cost of gauge 1, and the sound of every EX start.
constexpr std::int32_t UNIT_EX_COST = 500;
constexpr std::int32_t UNIT_SUPER_COST = 1000;
constexpr std::int32_t UNIT_EX_SOUND = 119;
// The start effect of specials and the two effects of a super's first frame (aura at half the
// body height, circle at the feet).
constexpr std::int32_t UNIT_SPECIAL_START_EFFECT = 58;
constexpr std::int32_t UNIT_SUPER_AURA_EFFECT = 47;
constexpr std::int32_t UNIT_SUPER_CIRCLE_EFFECT = 48;

// counterFlags bit 0x40: a super under way (set when its freeze starts or its grab catches;
// no gauge-1 regeneration, the opponent's partner calls refused). beginAction with a new attack
// clears it.
constexpr std::uint8_t UNIT_COUNTER_SUPER_UNDER_WAY = 0x40;

// The trail colours (RGBA) of specials, supers, and white.
inline constexpr float UNIT_SPECIAL_TRAIL_COLOUR[4] = {0.1254902f, 0.1254902f, 0.1254902f, 0.5f};
inline constexpr float UNIT_SUPER_TRAIL_COLOUR[4] = {1.0f, 0.0f, 0.21568628f, 1.0f};
inline constexpr float UNIT_WHITE_TRAIL_COLOUR[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// One row of a unit's gauge-gain table: the gain of gauge 1 a special's entry adds for its
// action. EX actions are never listed, so they gain nothing.
struct GaugeGainRow {
    std::uint16_t actionId = 0;
    std::uint16_t gain = 0;
};
// The gain of the first row of the action; 0 when no row lists it.
std::int32_t gaugeGainOf(std::span<const GaugeGainRow> table, std::uint16_t actionId);

// The constant parameters of one shot variant of a unit, copied into the spawn request just
// before spawnShot. Boxes are authored for a shot facing right.
struct ShotParamRecord {
    AttackRecord attack;
    std::uint16_t boxCount = 0; // 0 to 16
    FrameBox boxes[FRAME_BOX_CAPACITY] = {};
    float range = 0.0f;
    std::uint8_t reflectable = 0;
};
// The shorter block some routines copy: an attack record and one box.
struct ShotParamSingleBox {
    AttackRecord attack;
    FrameBox box;
};
// The attack record, the first boxCount boxes (a count above 16 reads as 16), the range and
// reflectable into the request; every copied box's centre x negated when facingLeft.
void copyShotParams(ShotSpawnRequest& request, const ShotParamRecord& record, bool facingLeft);
// The same without the range.
void copyShotParamsWithoutRange(ShotSpawnRequest& request, const ShotParamRecord& record,
                                bool facingLeft);
// The attack record and the one box, with the box count set to 1.
void copyShotSingleBox(ShotSpawnRequest& request, const ShotParamSingleBox& block, bool facingLeft);

// The input a move-start hook reads, beside the facing-relative codes of move_input.h: the held
// word contains every bit of bits (CommandInput direction bits; false while the input is locked).
bool unitHeld(const LCharacter& fighter, std::uint32_t bits);
// Unit word k read and written as a float (its bits kept as they are in the 32-bit word).
float unitScratchFloat(const LCharacter& fighter, int k);
void setUnitScratchFloat(LCharacter& fighter, int k, float value);
// Frame n of the current motion: the step on which the motion's frame counter plus one is n.
bool unitOnMotionFrame(const LCharacter& fighter, std::int32_t n);
// Gauge 1 pays for an EX version, or for a super.
bool unitCanPayEx(const LCharacter& fighter);
bool unitCanPaySuper(const LCharacter& fighter);

// One candidate of a move-start hook: its command and whether everything it needs held this
// step (the command or a simple input matched, gauge, shots). byReset takes the command with
// MoveCommandRef::reset and consume's reversal mark instead of consume itself (the same effect).
struct UnitMoveCandidate {
    MoveCommandRef command;
    bool ready = false;
    bool byReset = false;
};
// The hook's choice, made once every candidate has been evaluated: the first ready candidate
// in priority order has its command taken and its index answered; -1 when none is ready (and
// nothing is taken).
int takeFirstReadyCandidate(std::span<UnitMoveCandidate> candidates);
// Takes one command the way a consume does after a reset: both match states cleared and the
// reversal mark set when the fighter began the step in a hit state.
void takeCommandByReset(const MoveCommandRef& command);

// The first steps of a special's entry: beginAction restarting the motion with a new attack,
// applyFacing unless keepFacing, counterFlags 0x01, and the variant stored.
void beginSpecialEntry(LCharacter& fighter, std::uint8_t variant, bool keepFacing);
// The EX start's price: sound 119, then 500 of gauge 1 spent (nothing while the no-damage bit
// is set).
void payExStart(LCharacter& fighter);
// The gain of the fighter's current action from the table added to gauge 1.
void addSpecialGain(LCharacter& fighter, std::span<const GaugeGainRow> table);
// A super's entry: beginAction (restart, new attack), applyFacing, counterFlags |= bits (0x01,
// or 0x04 for a grab super), action and motion, 1000 of gauge 1 spent, velocity cleared.
void beginSuperEntry(LCharacter& fighter, std::uint16_t action, std::uint16_t motion,
                     std::uint8_t counterBits);
// The super's price alone: 1000 of gauge 1 through addGauge1.
void paySuper(LCharacter& fighter);

// The EX tint of every frame: hit flash mode 1.
void unitExFlash(LCharacter& fighter);
// The display's first after-image trail on with the colour; nothing else is written.
void unitTrailOn(LCharacter& fighter, const float colour[4]);
// EX flash while the variant is 3, else the trail in the colour.
void unitExFlashOrTrail(LCharacter& fighter, const float colour[4]);

// The super's first frame: the camera event on the fighter (offset, zoom reached over zoomSteps,
// frames long), the super freeze of freezeFrames, effects 47 (half the body height above the
// feet) and 48 (at the feet) facing as the fighter with no owner, and the super effect of
// effectFrames.
struct UnitSuperCamera {
    Vec3 offset;
    float zoom = 1.0f;
    std::uint16_t zoomSteps = 0;
    std::uint16_t frames = 0;
};
void startUnitSuperFirstFrame(LCharacter& fighter, const UnitSuperCamera& camera,
                              std::int32_t freezeFrames, std::int32_t effectFrames);
// The camera event alone (a super's later stage starts it again).
void startUnitSuperCamera(const LCharacter& fighter, const UnitSuperCamera& camera);
// The two effects of a super's first frame alone (partner attacks show them too).
void spawnUnitSuperEffects(const LCharacter& fighter);
// A shake of amplitude and decay unless the camera already shakes as hard or harder.
void unitCameraShake(float amplitude, float decay);
// While moveTimer is not 0, a super state of 3 goes back to 2 (unit_fields.h names the states).
void applySuperStateRule(LCharacter& fighter);
// The same whatever moveTimer is: the steps of a super that keep the state from moving on.
// The super's opening is startUnitSuperFirstFrame with the move's values, then counterFlags
// |= UNIT_COUNTER_SUPER_UNDER_WAY; no other helper opens a super.
void holdSuperState(LCharacter& fighter);

// The hold of a holding move's frame: while throwTarget is set, the opponent held again
// (LCharacter::holdOpponent). With protect, the fighter throwTarget names, when it is a live
// fighter, is also made immune to partner attacks (counterFlags 0x10) for the frame.
void unitHold(LCharacter& fighter);
void unitHoldAndProtect(LCharacter& fighter);
// counterFlags 0x10 on the live fighter the handle names; nothing for any other handle.
void unitProtectFromPartners(std::uint32_t handle);

// The fighter a catching move may take hold of: the live registered main fighter that handle
// names while it reels in action 273, 275, 287 or 289; null for anything else (a partner, a
// fighter in another reaction, a stale handle).
LCharacter* unitCatchableFighter(std::uint32_t handle);
// A caught fighter staggers where it stands: on the ground at y 0, then action 273 for 40
// frames without a push direction (the speed factor the catching moves pass, 1.0 while the
// target faces left, therefore moves nothing).
void unitStaggerInPlace(LCharacter& target);

// One per-character match state a unit's command check runs, with its pattern of the shared
// library; and the check's loop over a unit's rows in their order.
struct UnitCommandRow {
    std::uint8_t state = 0;
    const MotionCommandStep* table = nullptr;
};
void unitMatchCommandRows(LCharacter& fighter, std::span<const UnitCommandRow> rows);
// A command by facing: the match state read when facing right and the one read facing left.
struct UnitCommandPair {
    std::uint8_t stateRight = 0;
    std::uint8_t stateLeft = 0;
};

// A ground super a super hook may start: its command and its start function.
struct UnitSuperMove {
    UnitCommandPair command;
    void (*start)(LCharacter&) = nullptr;
};
// The super hook of the units with a super on each double quarter circle (the first, a, needs
// the projectile of owned-shot slot shotSlot gone): below the super's price false; in the air
// LCharacter::trySuper; on the ground a (its command matched and the shot gone), else b (its
// command matched). With input style 1, buttons 1, 2 and 3 pressed recently together decide
// instead: with down held a when it holds, else b's move; without down a's move when the shot
// is gone, else b's when b is matched. The move chosen has its command consumed and its start
// run; with neither the answer of LCharacter::trySuper.
bool unitTryTwoSupers(LCharacter* fighter, int shotSlot, const UnitSuperMove& a,
                      const UnitSuperMove& b);

// A unit word read and written as the type its move keeps there: a float, a signed 16-bit count
// (the low half of the word) or a byte (its low byte).
float unitWordFloat(const LCharacter& fighter, int k);
void setUnitWordFloat(LCharacter& fighter, int k, float value);
std::int16_t unitWordCount(const LCharacter& fighter, int k);
void setUnitWordCount(LCharacter& fighter, int k, std::int16_t value);
std::uint8_t unitWordByte(const LCharacter& fighter, int k);
void setUnitWordByte(LCharacter& fighter, int k, std::uint8_t value);

// The slide that brakes to a stop: x moves by the x velocity, then the brake (unit word 0 unless
// another is named, a float of the opposite sign) is added to the velocity, which becomes 0 once
// it is no larger than the brake.
void unitSlideAndBrake(LCharacter& fighter, int brakeWord = 0);

// Three movement steps that differ at their edges, kept apart so that no routine takes one for
// another (unitSlideAndBrake above is the third):
// The deceleration step: the x velocity becomes 0 once |deceleration| >= |vx| (so at equality),
// else deceleration (signed as the velocity) is subtracted from it. Position is not moved.
void unitDecelerateStep(LCharacter& fighter, float deceleration);
// The slide step: x moves by speed, then the next speed is speed - change, or 0 when
// |change| > |speed - change| (equality keeps sliding). Answers the next speed, which the
// caller keeps where its move keeps it.
float unitSlideStep(LCharacter& fighter, float speed, float change);

// The forward offset: +distance facing right, -distance facing left; and a point at the offset
// from the fighter's position with its x taken forward.
float unitForward(const LCharacter& fighter, float distance);
Vec3 unitPointAhead(const LCharacter& fighter, const Vec3& offset);

// An action id with the motion its start binds.
struct UnitActionMotion {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
};
// counterFlags of every normal attack's start: attacking (0x01) and normal attack (0x08).
constexpr std::uint8_t UNIT_NORMAL_ATTACK_FLAGS = 0x09;
// The air normals of buttons 2 and 3 that several units' button hooks start.
inline constexpr UnitActionMotion UNIT_AIR_NORMAL_2{57, 1220};
inline constexpr UnitActionMotion UNIT_AIR_NORMAL_3{58, 1230};
// The air normal start: beginAction (restart, new attack), z velocity 0 (x and y carry the
// jump on), counterFlags |= 0x09, then the action and motion. No facing change.
void beginAirNormal(LCharacter& fighter, const UnitActionMotion& start);

// The start of a partner attack played where the partner stands: the motion bound and the
// velocity zero. False without a partner.
bool unitPartnerStill(LCharacter* partner, std::uint16_t motion);
