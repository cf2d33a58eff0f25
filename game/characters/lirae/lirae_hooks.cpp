// Lirae's hooks: the installer, the action hook's dispatch over her actions, the command check
// and the move starts (the forward strike, the specials with the stance and input style 1's
// shortcuts, the supers).
#include "game/characters/lirae/lirae.h"

#include <array>

#include "game/battle/character.h"
#include "game/characters/harvo/harvo.h"
#include "game/characters/lirae/lirae_moves.h"
#include "game/characters/lirae/lirae_records.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

bool liraeInRange(std::uint16_t action, std::uint16_t first, std::uint16_t last) {
    return action >= first && action <= last;
}

// Gates the shortcuts of the ground specials and the supers; the air special reads down and the
// buttons the same way in every input style.
bool liraeSimpleInputs(const LCharacter& fighter) {
    return fighter.inputStyle == LIRAE_INPUT_STYLE_SIMPLE;
}

// The ground specials' candidates in priority order: the rush, the step, the dive-kick, each
// EX, 2, 1, 0.
enum class LiraeFamily : std::uint8_t { RUSH, STEP, DIVE };
constexpr int LIRAE_FAMILY_COUNT = 3;
constexpr int LIRAE_GROUND_CANDIDATE_COUNT = 12;
// Indexed by LiraeFamily, then by strength. The rows must keep the order of the enum and of
// LIRAE_FAMILY_STARTS, since a slot number divided by 4 picks from both tables.
constexpr const UnitCommandPair (*LIRAE_FAMILY_COMMANDS[LIRAE_FAMILY_COUNT])[4] = {
    &LIRAE_RUSH_COMMANDS, &LIRAE_STEP_COMMANDS, &LIRAE_DIVE_COMMANDS};
constexpr void (*LIRAE_FAMILY_STARTS[LIRAE_FAMILY_COUNT])(LCharacter&, std::uint8_t) = {
    &liraeStartMove70, &liraeStartMove78, &liraeStartMove101};

// The candidate of a family and strength.
constexpr int liraeCandidate(LiraeFamily family, std::uint8_t strength) {
    // Slots run four to a family with the EX first, so a lower slot means a higher priority. With
    // UNIT_EX_VARIANT at 3, the dive at strength 2 is 2 * 4 + (3 - 2) = 9.
    return static_cast<int>(family) * 4 + (UNIT_EX_VARIANT - strength);
}

// Fills one slot per family and strength from the matched commands, lets input style 1 mark
// further slots ready, then starts the first ready one. The stance is the fallback when no slot is
// ready. Returns true once a move has started.
bool liraeTryGroundSpecial(LCharacter& f, bool ex) {
    std::array<UnitMoveCandidate, LIRAE_GROUND_CANDIDATE_COUNT> candidates;
    for (int i = 0; i < LIRAE_GROUND_CANDIDATE_COUNT; ++i) {
        // The inverse of liraeCandidate: slot 5 gives family 5 / 4 = 1, the step, and strength 3 -
        // 5 % 4 = 2.
        const std::uint8_t strength = static_cast<std::uint8_t>(UNIT_EX_VARIANT - i % 4);
        const UnitCommandPair& pair = (*LIRAE_FAMILY_COMMANDS[i / 4])[strength];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, pair.stateRight, pair.stateLeft};
        // An EX command that matches while ex is false leaves only its own slot unready; the
        // weaker strengths are still judged by their own commands.
        candidate.ready = candidate.command.isMatched() && (strength != UNIT_EX_VARIANT || ex);
    }
    const CommandInput input = f.commandInput;
    // Worked out before a candidate is taken but used only if none is, so any ready special goes
    // before the stance. It needs the EX buttons but not the ex allowance.
    const bool stance = codeHeld(f, backCode(f)) && input.wasPressedRecently(LIRAE_EX_BUTTONS);
    // Each shortcut readies the strength 2 slot without its command having matched. The tests are
    // independent, so more than one slot can become ready and the slot order decides: with down
    // and forward both held, the rush in slot 1 beats the dive in slot 9. A matched EX rush in
    // slot 0 still goes before either.
    if (liraeSimpleInputs(f) && input.anyPressedRecently(CommandInput::BUTTON_3)) {
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            candidates[liraeCandidate(LiraeFamily::DIVE, 2)].ready = true;
        if (codeHeld(f, forwardCode(f)))
            candidates[liraeCandidate(LiraeFamily::RUSH, 2)].ready = true;
        if (codeHeld(f, backCode(f)))
            candidates[liraeCandidate(LiraeFamily::STEP, 2)].ready = true;
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen >= 0) {
        // Turns the slot back into a family and a strength: 9 gives the dive start (9 / 4 = 2) at
        // strength 3 - 9 % 4 = 2.
        LIRAE_FAMILY_STARTS[chosen / 4](f, static_cast<std::uint8_t>(UNIT_EX_VARIANT - chosen % 4));
        return true;
    }
    if (!stance)
        return false;
    liraeStartMove113(f);
    return true;
}

// In the air the dive-kick: down held with a button from 0.8 up, or the EX (buttons 2 and 3
// together) from 0.6 up; nothing is consumed.
bool liraeTryAirSpecial(LCharacter& f, bool ex) {
    if (!unitHeld(f, CommandInput::DIRECTION_DOWN))
        return false;
    const CommandInput input = f.commandInput;
    const float y = f.position.y;
    // If the EX can't be paid, the same press falls through to the plain buttons, which need the
    // greater height.
    if (ex && y >= LIRAE_AIR_DIVE_EX_MIN_Y && input.wasPressedRecently(LIRAE_EX_BUTTONS)) {
        liraeStartMove107(f, UNIT_EX_VARIANT);
        return true;
    }
    if (y < LIRAE_AIR_DIVE_MIN_Y)
        return false;
    // Counts down so that the strongest of several recent buttons wins. The index has to be
    // signed, or the loop would not end after strength 0.
    for (int strength = 2; strength >= 0; --strength) {
        if (input.anyPressedRecently(LIRAE_BUTTONS[strength])) {
            liraeStartMove107(f, static_cast<std::uint8_t>(strength));
            return true;
        }
    }
    return false;
}

} // namespace

void liraeInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &liraeActionUpdate;
    hooks.onCommandCheck = &liraeCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &liraeTryAttack4;
    // Shared with Harvo, so a change to his neutral move reaches her as well.
    hooks.onTryNeutralMove = &harvoTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &liraeTrySpecial;
    hooks.onTrySuper = &liraeTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &liraePartnerEnter;
    hooks.onPartnerArrive = &liraePartnerArrive;
    // Only the start is Snerravel's; the update below is her own and has to carry on from the
    // state that start leaves behind.
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &liraePartnerAttack1Update;
    hooks.onPartnerAttack2Start = &liraePartnerAttack2Start;
    hooks.onPartnerAttack2Update = &liraePartnerAttack2Update;
    hooks.onPartnerAttack3Start = &liraePartnerAttack3Start;
    hooks.onPartnerAttack3Update = &liraePartnerAttack3Update;
    hooks.onPartnerAttack4Start = &liraePartnerAttack4Start;
    hooks.onPartnerAttack4Update = &liraePartnerAttack4Update;
}

void liraeActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    // Read once, so exactly one branch runs per call, even if a move handler changes actionId on
    // the way.
    const std::uint16_t action = f.actionId;
    if (action == 33 || action == 35 || action == 38 || action == 41)
        liraeMove33(f);
    else if (liraeInRange(action, 70, 74) && action != 71)
        liraeMove70(f);
    else if (action == 78 || liraeInRange(action, 80, 82))
        liraeMove78(f);
    else if (action == 87 || action == 89)
        liraeMove87(f);
    else if (action == 90 || action == 91)
        liraeMove90(f);
    else if (action == 92 || action == 93)
        liraeMove92(f);
    else if (action == 101 || liraeInRange(action, 103, 105))
        liraeMove101(f);
    else if (action == 107 || liraeInRange(action, 109, 111))
        liraeMove107(f);
    else if (action == LIRAE_STANCE.action)
        liraeMove113(f);
    else if (action == LIRAE_DASH_SUPER.action)
        liraeMove197(f);
    else if (action == LIRAE_COMBO_SUPER.action)
        liraeMove208(f);
    else
        LCharacter::updateCommonAction(fighter);
}

void liraeCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, LIRAE_COMMAND_ROWS);
}

bool liraeTryAttack4(LCharacter* fighter) {
    if (!fighter || !liraeGroundedNow(*fighter))
        return false;
    if (!codeHeld(*fighter, forwardCode(*fighter)) ||
        !fighter->commandInput.anyPressedRecently(CommandInput::BUTTON_3))
        return false;
    fighter->enterAttackAction(LIRAE_FORWARD_STRIKE.action, LIRAE_FORWARD_STRIKE.motion);
    return true;
}

// The EX allowance is noted before anything else runs; there is no fallback to a default.
bool liraeTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    // Only a permission: it lets the EX variants be chosen, while the weaker strengths and the
    // stance ignore it.
    const bool ex = unitCanPayEx(f);
    return liraeGroundedNow(f) ? liraeTryGroundSpecial(f, ex) : liraeTryAirSpecial(f, ex);
}

// Below 1000 nothing is read; in the air the common super. On the ground the combo super
// before the dash super; input style 1's buttons 1, 2 and 3 give the dash super with down held
// and the combo super at once without, whatever the dash super's command says. Otherwise the
// common super.
bool liraeTrySuper(LCharacter* fighter) {
    // The null test has to come first, because unitCanPaySuper is handed the dereferenced fighter.
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!liraeGroundedNow(f))
        return LCharacter::trySuper(fighter);
    const MoveCommandRef combo{&f, LIRAE_COMBO_SUPER_COMMAND.stateRight,
                               LIRAE_COMBO_SUPER_COMMAND.stateLeft};
    const MoveCommandRef dash{&f, LIRAE_DASH_SUPER_COMMAND.stateRight,
                              LIRAE_DASH_SUPER_COMMAND.stateLeft};
    // Kept in locals so that the shortcut can add a match without touching the command states.
    bool comboMatched = combo.isMatched();
    bool dashMatched = dash.isMatched();
    if (liraeSimpleInputs(f) && f.commandInput.wasPressedRecently(LIRAE_ALL_BUTTONS)) {
        // Down adds the dash but doesn't clear the combo, so a combo command that has matched
        // still wins with down held.
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            dashMatched = true;
        else
            comboMatched = true;
    }
    if (comboMatched) {
        // Also runs when the shortcut, not the command, chose the combo. Only the chosen super's
        // command is consumed; a dash that matched as well is left as it was.
        combo.consume();
        liraeStartMove208(f);
        return true;
    }
    if (dashMatched) {
        dash.consume();
        liraeStartMove197(f);
        return true;
    }
    return LCharacter::trySuper(fighter);
}
