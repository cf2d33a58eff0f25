// The default move-start hooks: movement, the three normal attacks, the grab, the super and
// the gauge action. The move starts fill them in; until then none starts anything.
#include "game/battle/character.h"

bool LCharacter::controlMovement(LCharacter* /*fighter*/) {
    return false;
}

bool LCharacter::tryAttack1(LCharacter* /*fighter*/) {
    return false;
}

bool LCharacter::tryAttack2(LCharacter* /*fighter*/) {
    return false;
}

bool LCharacter::tryAttack3(LCharacter* /*fighter*/) {
    return false;
}

bool LCharacter::tryGrab(LCharacter* /*fighter*/) {
    return false;
}

bool LCharacter::trySuper(LCharacter* /*fighter*/) {
    return false;
}

bool LCharacter::tryGaugeAction(LCharacter* /*fighter*/) {
    return false;
}
