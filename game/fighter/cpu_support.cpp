// The computer opponent's shared small routines: the random chances, the command presses and
// the predicates on fighters and shots that the think step and the decisions test.
#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/fighter/cpu_opponent.h"

namespace {

// Each span sits one above its highest threshold because draws are truncated: here thresholds are
// percent * 10, which reaches 1000 for 100 percent.
constexpr float CPU_CHANCE_SPAN = 1001.0f;
constexpr float CPU_FINE_CHANCE_SPAN = 10001.0f;
constexpr float CPU_PERCENT_SPAN = 101.0f;
constexpr float CPU_HIGH_ABOVE_MARGIN = 0.7f;
constexpr std::int32_t CPU_EXTRA_STANCE_DRAW = 96;
constexpr std::uint16_t CPU_WAKE_UP_FRAMES_LEFT = 4;
constexpr std::uint32_t CPU_GUARD_ROLL_RANGE = 10000;
// Brings guardRate onto the 10000 scale of the roll: a rate of 30 with both factors at 1 gives
// 6000.
constexpr float CPU_GUARD_ROLL_SCALE = 200.0f;
constexpr std::int32_t CPU_GUARD_WAKE_BONUS = 3000;
constexpr std::int32_t CPU_GUARD_LONG_WAKE_BONUS = 6000;
constexpr std::int16_t CPU_GUARD_WAKE_LONG_FROM = 10;

struct CpuMirrorPair {
    std::int32_t a;
    std::int32_t b;
};
// Left and right twins of a command, numbered before cpuPressCommand adds its base. A number may
// stand in one pair at most, or the swap would stop being its own inverse.
constexpr CpuMirrorPair CPU_COMMAND_PAIRS[] = {{8, 16},  {12, 20}, {24, 32}, {28, 36},
                                               {40, 44}, {52, 56}, {64, 68}, {72, 76}};
constexpr CpuMirrorPair CPU_EXTRA_COMMAND_PAIRS[] = {
    {80, 81}, {82, 83}, {86, 87}, {84, 85}, {10, 18}};

// Returns at the first match, so 8 becomes 16 without being swapped back; a command listed nowhere
// comes back unchanged.
template <std::size_t N>
std::int32_t cpuMirrored(std::int32_t command, const CpuMirrorPair (&pairs)[N]) {
    for (const CpuMirrorPair& pair : pairs) {
        if (command == pair.a)
            return pair.b;
        if (command == pair.b)
            return pair.a;
    }
    return command;
}

bool cpuInputFacesLeft(const LCharacter& fighter) {
    return (fighter.facingFlags & LCharacter::FACING_INPUT_LEFT) != 0;
}

// commandIssued is what tells cpuProducedInput that a state was marked; with matched alone the
// press would go unnoticed there.
void cpuMarkCharacterState(LCharacter& fighter, std::int32_t index) {
    fighter.characterMatchState(static_cast<std::uint8_t>(index)).matched = 1;
    fighter.cpuState.commandIssued = 1;
}

bool cpuFineChance(float threshold) {
    return cpuDrawInt(CPU_FINE_CHANCE_SPAN) < static_cast<std::int32_t>(threshold);
}

} // namespace

// --- Chances ---

std::int32_t cpuDrawInt(float span) {
    return static_cast<std::int32_t>(randomFloat() * span);
}

bool cpuChance(std::int32_t percent) {
    return cpuDrawInt(CPU_CHANCE_SPAN) < percent * 10;
}

bool cpuChanceReaction(std::int32_t percent, const LCharacter& fighter) {
    return cpuFineChance(static_cast<float>(percent) * 100.0f * fighter.cpuState.reactionChance);
}

bool cpuChanceLevel(std::int32_t percent, const LCharacter& fighter) {
    return cpuFineChance(static_cast<float>(percent) * 100.0f * fighter.cpuState.levelFactor);
}

// The two factors multiply: 90 percent at 0.5 and 0.5 leaves a threshold of 2250, where
// cpuChanceReaction would have 4500.
bool cpuChanceReactionLevel(std::int32_t percent, const LCharacter& fighter) {
    return cpuFineChance(static_cast<float>(percent) * 100.0f * fighter.cpuState.reactionChance *
                         fighter.cpuState.levelFactor);
}

bool randomBelowPercent(std::int16_t percent) {
    return cpuDrawInt(CPU_PERCENT_SPAN) < percent;
}

// The added 1 puts n itself within reach, since the draw truncates: n = 3 gives a span of 4, and a
// fraction of 0.9 then yields 3.
std::int32_t randomUpTo(std::uint16_t n) {
    return cpuDrawInt(static_cast<float>(n) + 1.0f);
}

// --- Presses ---

void cpuPressCommand(LCharacter& fighter, std::int32_t command, std::int32_t base) {
    // A negative command stands for no press and leaves both the match states and commandIssued as
    // they were.
    if (command < 0)
        return;
    // Mirroring must come before the base is added, as the pairs hold bare command numbers: facing
    // left, command 8 with base 100 marks state 116.
    if (cpuInputFacesLeft(fighter))
        command = cpuMirrored(command, CPU_COMMAND_PAIRS);
    cpuMarkCharacterState(fighter, static_cast<std::uint8_t>(base + command));
}

void cpuPressExtraCommand(LCharacter& fighter, std::int32_t command) {
    if (command < 0)
        return;
    // Character 6 in action 125 drops the press on draws below 96 of a span of 101, so few presses
    // get through in that stance.
    if (fighter.characterId() == 6 && fighter.actionId == 125 &&
        cpuDrawInt(CPU_PERCENT_SPAN) < CPU_EXTRA_STANCE_DRAW)
        return;
    // Facing left, 84 and 85 trade places, so callers pick a command as if the fighter faced
    // right.
    if (cpuInputFacesLeft(fighter))
        command = cpuMirrored(command, CPU_EXTRA_COMMAND_PAIRS);
    cpuMarkCharacterState(fighter, static_cast<std::uint8_t>(command));
}

void cpuSetHeldInput(LCharacter& fighter, std::uint32_t direction, std::int32_t buttonIndex) {
    static constexpr std::uint32_t BUTTON_WORDS[] = {
        CommandInput::BUTTON_1, CommandInput::BUTTON_2, CommandInput::BUTTON_3,
        CommandInput::BUTTON_2 | CommandInput::BUTTON_3};
    if (buttonIndex < 0 || buttonIndex > 3)
        return;
    if (cpuInputFacesLeft(fighter))
        direction = (direction & ~CommandInput::DIRECTION_RIGHT) | CommandInput::DIRECTION_LEFT;
    fighter.commandInput.held = direction;
    fighter.commandInput.pressed = BUTTON_WORDS[buttonIndex];
}

// A lock discards the pressed buttons but not a marked state: commandIssued counts on its own.
bool cpuProducedInput(const LCharacter& fighter) {
    return (fighter.commandInput.pressed != 0 && !fighter.commandInput.isLocked()) ||
           fighter.cpuState.commandIssued != 0;
}

std::int32_t cpuGuardChance(const LCharacter& fighter) {
    const CpuAiState& cpu = fighter.cpuState;
    std::int32_t chance =
        static_cast<std::int32_t>(static_cast<float>(cpu.guardRate) * CPU_GUARD_ROLL_SCALE *
                                  cpu.reactionChance * cpu.levelFactor);
    // The bonuses are added after scaling, so low factors do not shrink them: a hitTimer of 1 to
    // 10 adds 3000, 11 or more adds 6000, and 0 or less nothing.
    if (cpu.hitTimer > CPU_GUARD_WAKE_LONG_FROM)
        chance += CPU_GUARD_LONG_WAKE_BONUS;
    else if (cpu.hitTimer >= 1)
        chance += CPU_GUARD_WAKE_BONUS;
    return chance;
}

// A running guardHold wins without a draw; otherwise a chance of 10000 or more covers the whole
// range of the roll.
bool cpuGuardRoll(const LCharacter& fighter) {
    if (fighter.cpuState.guardHold > 0)
        return true;
    return static_cast<std::int32_t>(randomIndex(CPU_GUARD_ROLL_RANGE)) < cpuGuardChance(fighter);
}

// --- Predicates ---

LCharacter* liveFighterFromHandle(std::uint32_t handle) {
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
    return fighter && fighter->hp > 0 ? fighter : nullptr;
}

LCharacter* cpuLiveTarget(const LCharacter& fighter) {
    return liveFighterFromHandle(fighter.cpuState.targetHandle);
}

// A missing fighter counts as high above. Otherwise b's predicted position must clear a's head by
// 0.7: with a on the floor and a height of 1.8, b has to be above 2.5.
bool cpuIsHighAbove(const LCharacter* a, const LCharacter* b) {
    if (!a || !b)
        return true;
    return b->cpuState.predictedY >
           a->cpuState.predictedY + a->cpuState.height + CPU_HIGH_ABOVE_MARGIN;
}

bool cpuIsLowStance(const LCharacter* fighter) {
    if (!fighter)
        return false;
    const std::uint16_t action = fighter->actionId;
    switch (action) {
    case 5:
    case 6:
    case 7:
    case 11:
    case 259:
    case 260:
    case 261:
    case 267:
    case 268:
    case 275:
    case 276:
    case 285:
        return true;
    default:
        return action >= 44 && action <= 55;
    }
}

bool cpuActionIsAirborne(std::uint16_t action) {
    return action == 11 || action == 12 || action == 16 || action == 17 ||
           (action >= 56 && action <= 68);
}

bool cpuIsAirborneAction(const LCharacter* fighter) {
    return fighter && cpuActionIsAirborne(fighter->actionId);
}

// The cooldown has to be below 0, not at 0, since cpuThink counts it down to -1 and stops there.
bool cpuGaugeAttackReady(const LCharacter* fighter) {
    return fighter && (fighter->cpuState.flags & CpuAiState::FLAG_SPECIAL_FIGHTER) &&
           fighter->cpuState.gaugeAttackCooldown < 0;
}

bool cpuIsKnockedDown(const LCharacter* fighter) {
    return fighter && fighter->actionId >= 272 && fighter->actionId <= 301;
}

bool cpuIsSpecialMotion(const LCharacter* fighter) {
    return fighter && fighter->motionId >= 510 && fighter->motionId <= 640;
}

bool cpuShotIncoming(const LCharacter* fighter) {
    if (!fighter)
        return false;
    const RRef<ObjectManager> manager = battleObjectManager();
    constexpr float unlimited = std::numeric_limits<float>::max();
    return manager && manager->findIncomingShot(fighter, fighter->team, unlimited, unlimited);
}

bool cpuFighterIsRecovering(const LCharacter& fighter) {
    return fighter.isAction294or295() || fighter.isRecoveringAction(false);
}

// In a 20-frame animation, frame 16 leaves 4 and fails while frame 17 leaves 3 and passes; a set
// endPassed also counts, whatever the frame.
bool cpuFighterIsWakingUp(const LCharacter& fighter) {
    if (fighter.actionId != 297 && fighter.actionId != 298)
        return false;
    const std::int32_t framesLeft =
        static_cast<std::int32_t>(fighter.frameDataPlayer.animeFrameCount()) -
        fighter.frameEvents.frame;
    return framesLeft < CPU_WAKE_UP_FRAMES_LEFT || fighter.frameEvents.endPassed != 0;
}

// Narrower than cpuIsKnockedDown over the same action range: a fighter already recovering, or in
// action 274 or 276, does not count as down.
bool cpuFighterIsDown(const LCharacter& fighter) {
    const std::uint16_t action = fighter.actionId;
    return action >= 272 && action <= 301 && !fighter.isRecoveringAction(false) && action != 274 &&
           action != 276;
}

bool cpuMoveFlagSet(const LCharacter& fighter) {
    return (fighter.counterFlags & LCharacter::COUNTER_KIND_2) != 0;
}

bool cpuTargetRecovering(const LCharacter* fighter) {
    const LCharacter* target = fighter ? cpuLiveTarget(*fighter) : nullptr;
    return target && cpuFighterIsRecovering(*target);
}

bool cpuTargetWakingUp(const LCharacter* fighter) {
    const LCharacter* target = fighter ? cpuLiveTarget(*fighter) : nullptr;
    return target && cpuFighterIsWakingUp(*target);
}

bool cpuTargetDown(const LCharacter* fighter) {
    const LCharacter* target = fighter ? cpuLiveTarget(*fighter) : nullptr;
    return target && cpuFighterIsDown(*target);
}

// The numbers have gaps: 258, 261, 266 and 268 lie between accepted actions but do not count.
bool cpuActionIsGuardOrHit(std::uint16_t action) {
    switch (action) {
    case 256:
    case 257:
    case 259:
    case 260:
    case 267:
    case 269:
    case 270:
        return true;
    default:
        return action >= 262 && action <= 265;
    }
}

bool cpuIsGuardingOrHit(const LCharacter* fighter) {
    return fighter && cpuActionIsGuardOrHit(fighter->actionId);
}

// Splits the shots for the think step: these are measured among the fighter's own shots and
// skipped among the target's.
bool isSetShot(const LShot* shot) {
    if (!shot)
        return false;
    const std::int32_t id = shot->sceneEffectId;
    return id == 213 || id == 214 || id == 220 || id == 221;
}

bool cpuInSpecialStance(const LCharacter* fighter) {
    if (!fighter)
        return false;
    const std::uint16_t action = fighter->actionId;
    switch (fighter->characterId()) {
    case 6:
        return action == 125;
    case 13:
        return action == 12 || (action >= 95 && action <= 98) || action == 125;
    default:
        return false;
    }
}
