// The fighter's hook block: the 28 function slots through which the character units plug
// their behaviour into the common fighter code. Fighter control writes the defaults into
// every new fighter; a character's installer then overwrites the slots it needs.
#pragma once

#include <cstdint>

class LCharacter;

// A hook that acts on the fighter; and one that answers whether it did something (a move
// start, a partner phase that is over, an attack decision that produced input).
using FighterHook = void (*)(LCharacter* fighter);
using FighterTestHook = bool (*)(LCharacter* fighter);
// The stage collision: the fighter, its body height and width, the stage focus x, the foot
// offset and the collision kind; rewrites contactFlags and answers false. The width is not
// used.
using StageCollisionHook = bool (*)(LCharacter* fighter, float height, float width,
                                    const float* focusX, float footOffset,
                                    std::uint8_t collisionKind);

// The slot defaults that exist before fighter control installs its own: the first does
// nothing, the second answers false (the lasting default of onTryAttack4, onTryNeutralMove
// and onTrySpecial).
void fighterHookDoesNothing(LCharacter* fighter);
bool fighterHookAnswersFalse(LCharacter* fighter);

// In slot order. onStageCollision is set by the fighter's constructor (the main-fighter
// stage collision), since the battle layer defines it.
struct FighterHookBlock {
    FighterHook onApplyHit = &fighterHookDoesNothing;         // 1: the hit callback
    FighterHook onActionUpdate = &fighterHookDoesNothing;     // 2: once per step
    FighterHook onCommandCheck = &fighterHookDoesNothing;     // 3: the input phase
    FighterTestHook onTryMovement = &fighterHookAnswersFalse; // 4 to 14: the move starts
    FighterTestHook onTryAttack1 = &fighterHookAnswersFalse;
    FighterTestHook onTryAttack2 = &fighterHookAnswersFalse;
    FighterTestHook onTryAttack3 = &fighterHookAnswersFalse;
    FighterTestHook onTryAttack4 = &fighterHookAnswersFalse;
    FighterTestHook onTryNeutralMove = &fighterHookAnswersFalse;
    FighterTestHook onTryGrab = &fighterHookAnswersFalse;
    FighterTestHook onTrySpecial = &fighterHookAnswersFalse;
    FighterTestHook onTrySuper = &fighterHookAnswersFalse;
    FighterTestHook onTryGaugeAction = &fighterHookAnswersFalse;
    FighterTestHook onTryPartnerCall = &fighterHookAnswersFalse;
    FighterTestHook onCpuThink = &fighterHookAnswersFalse; // 15: true when it produced input
    // 16 to 27: the partner call and the partner actions.
    FighterHook onPartnerEnter = &fighterHookDoesNothing;
    FighterTestHook onPartnerArrive = &fighterHookAnswersFalse; // true once landed
    FighterHook onPartnerFallbackStart = &fighterHookDoesNothing;
    FighterTestHook onPartnerLeave = &fighterHookAnswersFalse; // true once gone
    FighterTestHook onPartnerAttack1Start = &fighterHookAnswersFalse;
    FighterTestHook onPartnerAttack1Update = &fighterHookAnswersFalse;
    FighterTestHook onPartnerAttack2Start = &fighterHookAnswersFalse;
    FighterTestHook onPartnerAttack2Update = &fighterHookAnswersFalse;
    FighterTestHook onPartnerAttack3Start = &fighterHookAnswersFalse;
    FighterTestHook onPartnerAttack3Update = &fighterHookAnswersFalse;
    FighterTestHook onPartnerAttack4Start = &fighterHookAnswersFalse;
    FighterTestHook onPartnerAttack4Update = &fighterHookAnswersFalse;
    StageCollisionHook onStageCollision = nullptr; // 28: the fighter's stage collision
};
