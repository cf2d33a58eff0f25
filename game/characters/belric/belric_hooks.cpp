// Belric's hooks: the installer, his preload, the action hook's dispatch over his actions and
// the move starts (the forward command normal, the sixteen specials with input style 1's simple
// inputs, and the two supers).
#include "game/characters/belric/belric.h"

#include <array>

#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/belric/belric_moves.h"
#include "game/characters/belric/belric_records.h"
#include "game/characters/preload_table.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_support.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

// Connects Belric to the fighter engine through a block of function pointers. The installer fills
// the block; from then on the attack, special and super hooks test input and start a move, while
// the action hook advances whichever action id the fighter is in. Starts and per-action updates
// meet only through that id and the fields on the fighter, since this code keeps no state of its
// own. Several hooks are shared functions or borrowed from other characters.
constexpr std::uint32_t BELRIC_INPUT_STYLE_SIMPLE = 1;

// The stage collision runs before the ground test, so the test reads the state that call leaves. A
// move attempt that is then refused has still applied the collision.
bool belricGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool belricPressed(const LCharacter& fighter, std::uint32_t button) {
    return fighter.commandInput.anyPressedRecently(button);
}

bool belricDownHeld(const LCharacter& fighter) {
    return unitHeld(fighter, CommandInput::DIRECTION_DOWN);
}

bool belricThunderGone(const LCharacter& fighter) {
    return fighter.ownedShotDistance(BELRIC_THUNDER_SLOT);
}

// RISING splits at variant 2 and up, THUNDER at exactly variant 1, so a THUNDER entry with variant
// 2 takes the belricStart101 path with its own motion. There is no default: a move without a case
// would start nothing, yet belricTrySpecial would still charge or reward it and flash.
void belricStartSpecial(LCharacter& f, const BelricSpecialCandidate& c) {
    switch (c.move) {
    case BelricSpecial::RISING:
        if (c.variant >= 2)
            belricStart81(f);
        else
            belricStart78(f, c.motion);
        break;
    case BelricSpecial::SLIDE:
        belricStart70(f, c.motion);
        break;
    case BelricSpecial::THUNDER:
        if (c.variant == 1)
            belricStart102(f);
        else
            belricStart101(f, c.motion);
        break;
    case BelricSpecial::STRIKE:
        belricStart87(f);
        break;
    case BelricSpecial::STANCE:
        belricStart95(f);
        break;
    }
}

// The special-start flash at mid-body, facing as he faces.
void belricStartFlash(const LCharacter& f) {
    EffectSpawnRequest flash;
    flash.effectId = UNIT_SPECIAL_START_EFFECT;
    flash.position = f.position;
    // Only the request's copy of the position is shifted: a height of 3 adds 1.5 to y and leaves
    // the fighter where he is.
    flash.position.y += movementRecord(f).height / 2.0f;
    flash.facingLeft = facesLeft(f) ? 1 : 0;
    spawnEffect(flash);
}

// Wraps a start that takes a pointer in one that takes a reference, so that belricTrySuper can
// pair it with its command.
void belricStartDragonSuper(LCharacter& f) {
    tobrelStartMove197(&f);
}

} // namespace

void belricInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &belricActionUpdate;
    hooks.onCommandCheck = &vaskorCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &belricTryAttack4;
    hooks.onTryNeutralMove = &LCharacter::tryUniversalTechnique;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &belricTrySpecial;
    hooks.onTrySuper = &belricTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &belricPartnerEnter;
    hooks.onPartnerArrive = &vaskorPartnerArrive;
    // The borrowed starts are crossed: attack 1 uses the other unit's attack 2 start, and attack 2
    // its attack 1 start. Both share one update.
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack2Start;
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &snerravelPartnerAttack1Start;
    hooks.onPartnerAttack2Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack3Start = &belricPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &belricPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &belricPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &belricPartnerAttack4Update;
}

bool belricPreloadAssets() {
    return preloadCharacterAssets(BELRIC_PRELOAD_ASSETS);
}

void belricActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    switch (f.actionId) {
    case 41:
        belricMove41(f);
        break;
    case 70:
    case 71:
    case 72:
    case 73:
        belricMove70(f);
        break;
    case 74:
        belricMove74(f);
        break;
    // A two-part chain: when the motion of 75 ends, 76 starts, and when that one ends he returns
    // to standing.
    case 75:
        if (motionEnded(f))
            belricStart76(f);
        break;
    case 76:
    case 97:
        if (motionEnded(f))
            f.enterStand();
        break;
    case 78:
    case 79:
        belricMove78(f);
        break;
    case 81:
    case 82:
        belricMove81(f);
        break;
    case 87:
        belricMove87(f);
        break;
    case 95:
        belricMove95(f);
        break;
    case 96:
        belricMove96(f);
        break;
    case 98:
        belricMove98(f);
        break;
    case 101:
        belricMove101(f);
        break;
    case 102:
        belricMove102(f);
        break;
    case 197:
        belricMove197(f);
        break;
    case 208:
        belricMove208(f);
        break;
    // An id with its own case never reaches the common update, and a new action of his without a
    // case would be run as a common one.
    default:
        LCharacter::updateCommonAction(fighter);
        break;
    }
}

bool belricTryAttack4(LCharacter* fighter) {
    if (!fighter || !belricGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    // Down vetoes the move, so down and forward held together with the button is refused.
    if (belricDownHeld(f) || !codeHeld(f, forwardCode(f)) ||
        !belricPressed(f, CommandInput::BUTTON_3))
        return false;
    belricStart41(f);
    return true;
}

// Every candidate is read first (with input style 1's simple inputs), then the first ready one
// in the priority order is taken, started, paid for or rewarded, and flashed.
bool belricTrySpecial(LCharacter* fighter) {
    if (!fighter || !belricGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    // Both conditions are read once, before the loop, so all candidates are judged against the
    // same gauge and shot state.
    const bool exAllowed = unitCanPayEx(f);
    const bool thunderGone = belricThunderGone(f);
    std::array<UnitMoveCandidate, BELRIC_SPECIAL_CANDIDATE_COUNT> candidates;
    for (int i = 0; i < BELRIC_SPECIAL_CANDIDATE_COUNT; ++i) {
        const BelricSpecialCandidate& c = BELRIC_SPECIAL_CANDIDATES[i];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, c.command.stateRight, c.command.stateLeft};
        candidate.ready = candidate.command.isMatched();
        if (c.variant == UNIT_EX_VARIANT)
            candidate.ready = candidate.ready && exAllowed;
        if (c.needsShotGone)
            candidate.ready = candidate.ready && thunderGone;
    }
    // The shortcuts come after the loop because they overwrite its result: a held direction with
    // the button makes an entry ready without its command being matched.
    if (f.inputStyle == BELRIC_INPUT_STYLE_SIMPLE && belricPressed(f, CommandInput::BUTTON_3)) {
        if (belricDownHeld(f))
            candidates[BELRIC_SIMPLE_DOWN_CANDIDATE].ready = true;
        // Takes thunderGone instead of true, so the shortcut cannot start this entry while the
        // shot condition fails, even if the loop had marked it ready.
        if (codeHeld(f, forwardCode(f)))
            candidates[BELRIC_SIMPLE_FORWARD_CANDIDATE].ready = thunderGone;
        if (codeHeld(f, backCode(f)))
            candidates[BELRIC_SIMPLE_BACK_CANDIDATE].ready = true;
    }
    // Candidate i was built from table entry i, so the chosen index is valid for both arrays; a
    // negative one means nothing was ready.
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    const BelricSpecialCandidate& c = BELRIC_SPECIAL_CANDIDATES[chosen];
    // Set before the start, because starts such as belricStart81 and belricStart102 are not passed
    // the variant and can find it only on the fighter.
    f.strengthVariant = c.variant;
    belricStartSpecial(f, c);
    // A special either costs or earns: the EX variant pays and gains nothing, the others add the
    // entry's own gain.
    if (c.variant == UNIT_EX_VARIANT)
        payExStart(f);
    else
        LCharacter::addGauge1(f, c.gain);
    belricStartFlash(f);
    return true;
}

// The dragon super (A) needs his thunder gone.
bool belricTrySuper(LCharacter* fighter) {
    // Ground test, payment and flash do not appear here as they do for the specials; the attempt
    // is handed over whole, as a shot slot and two pairs of command and start.
    return unitTryTwoSupers(fighter, BELRIC_THUNDER_SLOT,
                            {BELRIC_DRAGON_COMMAND, &belricStartDragonSuper},
                            {BELRIC_KICK_COMMAND, &belricStart208});
}
