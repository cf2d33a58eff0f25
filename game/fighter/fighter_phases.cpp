// The fighter's draw and hit callbacks. The frame phases fill in the drawing; the hit phase
// already hands the received hit to the fighter's onApplyHit hook.
#include "game/battle/character.h"

void LCharacter::defaultDraw(LDisplay* /*object*/) {}

void LCharacter::defaultHitCallback(LHit* object) {
    LCharacter* fighter = LObject::asCharacter(object);
    if (fighter && fighter->lifeState == LIFE_RUNNING && fighter->hooks.onApplyHit)
        fighter->hooks.onApplyHit(fighter);
}
