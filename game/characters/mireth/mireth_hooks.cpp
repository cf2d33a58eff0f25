// Mireth's hooks: the installer, her preload, the action hook's dispatch over her actions and
// the move starts (the twelve specials in their priority order with input style 1's button-3
// shortcuts, and the two supers with the three-button shortcut).
#include "game/characters/mireth/mireth.h"

#include <array>

#include "game/battle/character.h"
#include "game/characters/dorn/dorn.h"
#include "game/characters/mireth/mireth_moves.h"
#include "game/characters/mireth/mireth_records.h"
#include "game/characters/preload_table.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

bool mirethGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

MoveCommandRef mirethCommand(LCharacter& fighter, const UnitCommandPair& pair) {
    return MoveCommandRef{&fighter, pair.stateRight, pair.stateLeft};
}

// The specials in their priority order: the leap, the dash, the hop, each EX first and then
// strengths 2, 1 and 0.
enum class MirethSpecial : std::uint8_t { LEAP, DASH, HOP };
struct MirethSpecialRow {
    MirethSpecial move;
    std::uint8_t strength;
};
constexpr auto MIRETH_SPECIAL_ORDER = std::to_array<MirethSpecialRow>({
    {MirethSpecial::LEAP, 3},
    {MirethSpecial::LEAP, 2},
    {MirethSpecial::LEAP, 1},
    {MirethSpecial::LEAP, 0},
    {MirethSpecial::DASH, 3},
    {MirethSpecial::DASH, 2},
    {MirethSpecial::DASH, 1},
    {MirethSpecial::DASH, 0},
    {MirethSpecial::HOP, 3},
    {MirethSpecial::HOP, 2},
    {MirethSpecial::HOP, 1},
    {MirethSpecial::HOP, 0},
});
// The rows input style 1's shortcuts mark: the strength-2 leap, dash and hop.
constexpr std::size_t MIRETH_SIMPLE_LEAP_ROW = 1;
constexpr std::size_t MIRETH_SIMPLE_DASH_ROW = 5;
constexpr std::size_t MIRETH_SIMPLE_HOP_ROW = 9;

const UnitCommandPair& mirethSpecialCommand(const MirethSpecialRow& row) {
    switch (row.move) {
    case MirethSpecial::LEAP:
        return MIRETH_LEAP_COMMANDS[row.strength];
    case MirethSpecial::DASH:
        return MIRETH_DASH_COMMANDS[row.strength];
    case MirethSpecial::HOP:
        break;
    }
    return MIRETH_HOP_COMMANDS[row.strength];
}

void mirethStartSpecial(LCharacter& fighter, const MirethSpecialRow& row) {
    switch (row.move) {
    case MirethSpecial::LEAP:
        mirethStart125(fighter, row.strength);
        break;
    case MirethSpecial::DASH:
        mirethStart70(fighter, row.strength);
        break;
    case MirethSpecial::HOP:
        mirethStart101(fighter, row.strength);
        break;
    }
}

bool mirethStartSuper(LCharacter& fighter, const UnitCommandPair& command,
                      void (*start)(LCharacter&)) {
    mirethCommand(fighter, command).consume();
    start(fighter);
    return true;
}

} // namespace

void mirethInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &mirethActionUpdate;
    hooks.onCommandCheck = &tovanCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &dornTryAttack4;
    hooks.onTryNeutralMove = &LCharacter::tryUniversalTechnique;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &mirethTrySpecial;
    hooks.onTrySuper = &mirethTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &mirethPartnerEnter;
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &mirethPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &mirethPartnerAttack2Update;
    hooks.onPartnerAttack3Start = &mirethPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &mirethPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &mirethPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &mirethPartnerAttack4Update;
}

bool mirethPreloadAssets() {
    return preloadCharacterAssets(MIRETH_PRELOAD_ASSETS);
}

void mirethActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    switch (f.actionId) {
    case 70:
    case 78:
        mirethMove70(f);
        break;
    case 87:
        mirethMove87(f);
        break;
    case 95:
        mirethMove95(f);
        break;
    case 101:
    case 107:
    case 113:
    case 119:
        mirethMove101(f);
        break;
    case 125:
    case 131:
    case 137:
    case 143:
        mirethMove125(f);
        break;
    case 197:
        mirethMove197(f);
        break;
    case 219:
        mirethMove219(f);
        break;
    default:
        LCharacter::updateCommonAction(fighter);
        break;
    }
}

// Every pair is read first (an EX pair only while gauge 1 pays for it), with input style 1's
// shortcuts on a copy of the input; then the first ready row in the priority order is taken and
// started. No fallback.
bool mirethTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool exAllowed = unitCanPayEx(f);
    if (!mirethGroundedNow(f))
        return false;
    std::array<UnitMoveCandidate, MIRETH_SPECIAL_ORDER.size()> candidates;
    for (std::size_t i = 0; i < MIRETH_SPECIAL_ORDER.size(); ++i) {
        const MirethSpecialRow& row = MIRETH_SPECIAL_ORDER[i];
        candidates[i].command = mirethCommand(f, mirethSpecialCommand(row));
        candidates[i].ready =
            candidates[i].command.isMatched() && (row.strength != UNIT_EX_VARIANT || exAllowed);
    }
    if (f.inputStyle == MIRETH_INPUT_STYLE_SIMPLE) {
        const CommandInput input = f.commandInput;
        if (input.anyPressedRecently(CommandInput::BUTTON_3) && !input.isLocked()) {
            if ((input.held & CommandInput::DIRECTION_DOWN) != 0)
                candidates[MIRETH_SIMPLE_LEAP_ROW].ready = true;
            if (input.directionCode == forwardCode(f))
                candidates[MIRETH_SIMPLE_DASH_ROW].ready = true;
            if (input.directionCode == backCode(f))
                candidates[MIRETH_SIMPLE_HOP_ROW].ready = true;
        }
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    mirethStartSpecial(f, MIRETH_SPECIAL_ORDER[static_cast<std::size_t>(chosen)]);
    return true;
}

// Below the super's price nothing at all; in the air the common gauge move. Input style 1's
// three buttons: with down the blade super counts as matched, without down the rush super
// starts at once. The rush super before the blade super.
bool mirethTrySuper(LCharacter* fighter) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!mirethGroundedNow(f))
        return LCharacter::trySuper(fighter);
    bool blade = mirethCommand(f, MIRETH_BLADE_COMMAND).isMatched();
    const bool rush = mirethCommand(f, MIRETH_RUSH_COMMAND).isMatched();
    if (f.inputStyle == MIRETH_INPUT_STYLE_SIMPLE &&
        f.commandInput.wasPressedRecently(MIRETH_ALL_BUTTONS) && !f.commandInput.isLocked()) {
        if ((f.commandInput.held & CommandInput::DIRECTION_DOWN) != 0)
            blade = true;
        else
            return mirethStartSuper(f, MIRETH_RUSH_COMMAND, &mirethStart219);
    }
    if (rush)
        return mirethStartSuper(f, MIRETH_RUSH_COMMAND, &mirethStart219);
    if (blade)
        return mirethStartSuper(f, MIRETH_BLADE_COMMAND, &mirethStart197);
    return LCharacter::trySuper(fighter);
}
