// Dorn's hooks: the installer, the power level (its raise by the third chain hits, its decay
// before every action update, the auras of its levels), the action hook's dispatch over his
// actions, the command check and the move starts (the counted chains, the forward attack, the
// direction-and-button specials and the three supers).
#include "game/characters/dorn/dorn.h"

#include <algorithm>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/belric/belric.h"
#include "game/characters/dorn/dorn_moves.h"
#include "game/characters/dorn/dorn_records.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

bool dornGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool dornPressed(const LCharacter& fighter, std::uint32_t buttons) {
    return fighter.commandInput.anyPressedRecently(buttons);
}

bool dornDownHeld(const LCharacter& fighter) {
    return unitHeld(fighter, CommandInput::DIRECTION_DOWN);
}

bool dornExPressed(const LCharacter& fighter) {
    return fighter.commandInput.wasPressedRecently(DORN_EX_BUTTONS) && unitCanPayEx(fighter);
}

MoveCommandRef dornCommand(LCharacter& fighter, const UnitCommandPair& pair) {
    return MoveCommandRef{&fighter, pair.stateRight, pair.stateLeft};
}

LEffect* dornAura(const LCharacter& fighter, int slot) {
    return LEffect::asEffect(objectFromHandle(fighter.auraEffects[slot]));
}

// Every live aura but the one of keptSlot (-1: none kept) fades at once.
void dornFadeOtherAuras(LCharacter& fighter, int keptSlot) {
    for (int slot = 0; slot < LCharacter::AURA_EFFECT_COUNT; ++slot)
        if (slot != keptSlot && dornAuraLives(fighter, slot))
            dornAura(fighter, slot)->startFadeOut(0);
}

// The level's aura on his locator point, endless, into its slot.
void dornSpawnAura(LCharacter& fighter, int slot) {
    EffectSpawnRequest request;
    request.effectId = DORN_AURA_EFFECTS[static_cast<std::size_t>(slot)];
    request.ownerHandle = fighter.handle;
    request.attachHandle = fighter.handle;
    request.position = fighter.position;
    request.facingLeft = facesLeft(fighter) ? 1 : 0;
    request.lifetime = -1;
    request.followLocator = 1;
    fighter.auraEffects[slot] = spawnEffect(request);
}

// A drop to the level below the live aura of slot: the countdown again, the others faded and
// the lower level's aura spawned.
void dornDropTo(LCharacter& fighter, std::uint8_t level) {
    fighter.powerLevel() = level;
    fighter.levelCountdown = DORN_LEVEL_COUNTDOWN;
    dornFadeOtherAuras(fighter, level - 1);
    dornSpawnAura(fighter, level - 1);
}

void dornRaiseOnce(LCharacter& fighter) {
    if (fighter.powerLevel() <= DORN_LEVEL_MAX)
        fighter.powerLevel() = std::min<std::uint8_t>(
            static_cast<std::uint8_t>(fighter.powerLevel() + 1), DORN_LEVEL_MAX);
    fighter.levelCountdown = DORN_LEVEL_COUNTDOWN;
    fighter.levelRaised() = 1;
}

// The standing branch of a button hook: the chain table's entry for the count.
bool dornStandingChain(LCharacter& fighter, int button) {
    const std::uint8_t count = fighter.chainCount();
    if (count >= DORN_CHAIN_FULL)
        return button != 2; // buttons 1 and 2 are taken, button 3 goes on to the later hooks
    const DornChainRow& row = DORN_CHAIN_ROWS[count];
    if (const DornNormalStart* start = row.byButton[button]) {
        dornStartNormal(fighter, *start);
    } else if (button == 0) {
        fighter.enterAttackAction31();
    } else if (button == 1) {
        fighter.enterAttackAction32();
    } else {
        fighter.enterAttackAction33();
    }
    fighter.chainCount() = row.next;
    return true;
}

// The crouching branch of a button hook (chainCount at most 1, down held, not from 31 to 33):
// button 1 starts 44 unless a crouching chain runs; buttons 2 and 3 chain from the crouching
// attacks below them only once those connected, and mark the crouch chain taken.
bool dornCrouchingChain(LCharacter& fighter, int button) {
    static constexpr const DornNormalStart* STARTS[3] = {&DORN_START_44, &DORN_START_45,
                                                         &DORN_START_46};
    const std::uint16_t action = fighter.actionId;
    const bool chained = fighter.chainCount() == 1;
    // The crouching attacks this button may not repeat within a chain, and those it chains from.
    const std::uint16_t first = static_cast<std::uint16_t>(44 + button);
    if (chained && action >= first && action <= 46)
        return false;
    const bool fromLower = action >= 44 && action < first;
    if (fromLower && dornWork(fighter, 0) == 0)
        return false;
    dornStartNormal(fighter, *STARTS[button]);
    fighter.chainCount() = 1;
    if (fromLower)
        fighter.crouchChainTaken() = 1;
    return true;
}

bool dornTryButton(LCharacter* fighter, int button) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const std::uint32_t mask = 1u << button;
    if (!dornGroundedNow(f)) {
        if (!dornPressed(f, mask))
            return false;
        beginAirNormal(f, DORN_AIR_NORMALS[static_cast<std::size_t>(button)]);
        return true;
    }
    if (!dornPressed(f, mask))
        return false;
    if (f.chainCount() <= 1 && dornDownHeld(f) && (f.actionId < 31 || f.actionId > 33))
        return dornCrouchingChain(f, button);
    if (f.crouchChainTaken() != 0)
        return false;
    return dornStandingChain(f, button);
}

void dornStartSuperFromCommand(LCharacter& fighter, const UnitCommandPair& command,
                               const DornSuperStart& start) {
    dornCommand(fighter, command).consume();
    dornStartSuper(fighter, start);
}

} // namespace

void dornInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &dornActionUpdate;
    hooks.onCommandCheck = &dornCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &dornTryAttack1;
    hooks.onTryAttack2 = &dornTryAttack2;
    hooks.onTryAttack3 = &dornTryAttack3;
    hooks.onTryAttack4 = &dornTryAttack4;
    hooks.onTryNeutralMove = &dornTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &dornTrySpecial;
    hooks.onTrySuper = &dornTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &dornPartnerEnter;
    hooks.onPartnerArrive = &dornPartnerArrive;
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &dornPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &dornPartnerAttack2Update;
    hooks.onPartnerAttack3Start = &dornPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &dornPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &belricPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &dornPartnerAttack4Update;
    fighter.chainCount() = 0;
    fighter.crouchChainTaken() = 0;
    fighter.powerLevel() = 0;
    fighter.levelCountdown = 0;
}

// ---------------------------------------------------------------------------------------------
// The power level.

bool dornAuraLives(const LCharacter& fighter, int slot) {
    const LEffect* aura = dornAura(fighter, slot);
    return aura && !aura->isEndingOrFading();
}

void dornRaisePowerLevel(LCharacter& fighter) {
    if (fighter.levelRaised() != 0)
        return;
    if (fighter.guardedTarget != 0)
        dornRaiseOnce(fighter);
    if (fighter.damagedTarget != 0)
        dornRaiseOnce(fighter);
    const std::uint8_t level = fighter.powerLevel();
    if (level < 1 || level > DORN_LEVEL_MAX)
        return;
    const int slot = level - 1;
    if (dornAuraLives(fighter, slot))
        return;
    dornFadeOtherAuras(fighter, slot);
    dornSpawnAura(fighter, slot);
    playSe(DORN_SE_AURA, false);
}

void dornDecayPowerLevel(LCharacter& fighter) {
    if (fighter.powerLevel() == DORN_LEVEL_MAX)
        dornRedGlow(fighter);
    const bool inSuper =
        fighter.actionId >= DORN_SUPER_ACTION_FIRST && fighter.actionId <= DORN_SUPER_ACTION_LAST;
    if (fighter.levelCountdown >= 1 || inSuper) {
        --fighter.levelCountdown;
        return;
    }
    // At level 0 no aura belongs: one a round start left (it clears the level, not the effects)
    // fades rather than bringing its level back.
    if (fighter.powerLevel() == 0) {
        dornFadeOtherAuras(fighter, -1);
        return;
    }
    if (dornAuraLives(fighter, 0)) {
        dornAura(fighter, 0)->startFadeOut(DORN_LEVEL_ONE_FADE);
        fighter.powerLevel() = 0;
    }
    for (std::uint8_t level = 1; level < DORN_LEVEL_MAX; ++level)
        if (dornAuraLives(fighter, level))
            dornDropTo(fighter, level);
}

// ---------------------------------------------------------------------------------------------
// The action hook and the command check.

void dornActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    dornDecayPowerLevel(f);
    switch (f.actionId) {
    case 38:
        dornMove38(f);
        break;
    case 41:
        dornMove41(f);
        break;
    case 44:
    case 45:
        dornMove44(f);
        break;
    case 46:
        dornMove46(f);
        break;
    case 71:
        dornMove71(f);
        break;
    case 72:
        dornMove72(f);
        break;
    case 73:
        dornMove73(f);
        break;
    case 74:
        dornMove74(f);
        break;
    case 75:
        dornMove75(f);
        break;
    case 76:
        dornMove76(f);
        break;
    case 80:
    case 81:
        dornMove80(f);
        break;
    case 87:
    case 91:
        dornMove87(f);
        break;
    case 88:
    case 92:
        dornMove88(f);
        break;
    case 89:
    case 93:
        dornMove89(f);
        break;
    case 90:
    case 94:
        dornMove90(f);
        break;
    case 197:
        dornMove197(f);
        break;
    case 208:
        dornMove208(f);
        break;
    case 209:
        dornMove209(f);
        break;
    case 210:
        dornMove210(f);
        break;
    case 211:
        dornMove211(f);
        break;
    case 212:
        dornMove212(f);
        break;
    case 213:
        if (motionEnded(f))
            f.enterStand();
        break;
    case 214:
        dornRedGlow(f);
        if (motionEnded(f))
            f.enterStand();
        break;
    default:
        LCharacter::updateCommonAction(fighter);
        break;
    }
}

void dornCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(f, DORN_COMMAND_ROWS);
    if (std::find(std::begin(DORN_FOLLOW_UP_ACTIONS), std::end(DORN_FOLLOW_UP_ACTIONS),
                  f.actionId) != std::end(DORN_FOLLOW_UP_ACTIONS) &&
        dornPressed(f, DORN_BUTTON_3))
        setDornWork(f, 0, 1);
    if (f.actionId == DORN_ACTION_RISE && f.commandInput.wasPressedRecently(DORN_ALL_BUTTONS))
        f.airSuperBuffered() = 1;
}

// ---------------------------------------------------------------------------------------------
// The move starts.

bool dornTryAttack1(LCharacter* fighter) {
    return dornTryButton(fighter, 0);
}
bool dornTryAttack2(LCharacter* fighter) {
    return dornTryButton(fighter, 1);
}
bool dornTryAttack3(LCharacter* fighter) {
    return dornTryButton(fighter, 2);
}

// Button 4 alone starts nothing.
bool dornTryAttack4(LCharacter* fighter) {
    if (fighter)
        LCharacter::applyStageCollision(fighter);
    return false;
}

// Forward + button 2 on the ground: the forward attack (38), not at chainCount 3.
bool dornTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    LCharacter& f = *fighter;
    if (!dornGroundedNow(f))
        return false;
    if (!codeHeld(f, forwardCode(f)) || !dornPressed(f, DORN_BUTTON_2) ||
        f.chainCount() == DORN_CHAIN_FULL)
        return false;
    snerravelEnterAction38(fighter);
    return true;
}

// On the ground back or down-forward with button 3 (or 2 and 3 for the EX version), not past the
// second chain hit; in the air down with button 3, once, and the EX version after at most one.
bool dornTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    if (LCharacter::tryGaugeAction(fighter))
        return true;
    LCharacter& f = *fighter;
    const auto start = [&f](const DornSpecialStart(&starts)[2], bool ex,
                            const DornWakeUpSet& wakeUp) {
        dornStartSpecial(f, starts, ex ? UNIT_EX_VARIANT : DORN_PLAIN_VARIANT, wakeUp);
        if (ex)
            payExStart(f);
        else
            addSpecialGain(f, DORN_SPECIAL_GAINS);
    };
    if (dornGroundedNow(f)) {
        if (f.chainCount() > DORN_SPECIAL_CHAIN_LIMIT)
            return false;
        const bool ex = dornExPressed(f);
        const bool button3 = dornPressed(f, DORN_BUTTON_3);
        if (codeHeld(f, backCode(f)) && (ex || button3)) {
            start(DORN_BACK_SPECIAL, ex, DORN_WAKE_UP_SPECIALS);
            return true;
        }
        if (codeHeld(f, downForwardCode(f)) && (ex || button3)) {
            start(DORN_DOWN_FORWARD_SPECIAL, ex, DORN_WAKE_UP_SPECIAL_41);
            return true;
        }
        return false;
    }
    if (!dornDownHeld(f))
        return false;
    const std::uint8_t used = f.chainCount();
    if (used <= DORN_AIR_EX_BEFORE && dornExPressed(f)) {
        start(DORN_AIR_SPECIAL, true, DORN_WAKE_UP_SPECIALS);
        f.chainCount() = DORN_AIR_AFTER_EX;
        return true;
    }
    if (used == DORN_AIR_PLAIN_BEFORE && dornPressed(f, DORN_BUTTON_3)) {
        start(DORN_AIR_SPECIAL, false, DORN_WAKE_UP_SPECIALS);
        f.chainCount() = DORN_AIR_AFTER_PLAIN;
        return true;
    }
    return false;
}

// The common super hook first; then at 1000 of gauge 1: on the ground 197 from its command or
// the three buttons with down, else 208 from its command or the three buttons; in the air the
// air super from 208's command, the buffered three buttons or the three buttons.
bool dornTrySuper(LCharacter* fighter) {
    if (!fighter)
        return false;
    if (LCharacter::trySuper(fighter))
        return true;
    LCharacter& f = *fighter;
    if (!unitCanPaySuper(f))
        return false;
    const bool allButtons = f.commandInput.wasPressedRecently(DORN_ALL_BUTTONS);
    if (dornGroundedNow(f)) {
        if (dornCommand(f, DORN_SUPER_197_COMMAND).isMatched()) {
            dornStartSuperFromCommand(f, DORN_SUPER_197_COMMAND, DORN_START_197);
            return true;
        }
        if (allButtons && dornDownHeld(f)) {
            dornStartSuper(f, DORN_START_197);
            return true;
        }
        if (dornCommand(f, DORN_SUPER_208_COMMAND).isMatched()) {
            dornStartSuperFromCommand(f, DORN_SUPER_208_COMMAND, DORN_START_208);
            return true;
        }
        if (allButtons) {
            dornStartSuper(f, DORN_START_208);
            return true;
        }
        return false;
    }
    if (dornCommand(f, DORN_SUPER_208_COMMAND).isMatched()) {
        dornStartSuperFromCommand(f, DORN_SUPER_208_COMMAND, DORN_START_AIR_SUPER);
        return true;
    }
    if (f.airSuperBuffered() != 0 || allButtons) {
        dornStartSuper(f, DORN_START_AIR_SUPER);
        return true;
    }
    return false;
}
