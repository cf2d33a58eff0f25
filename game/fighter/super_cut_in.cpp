// The cut-in assets of a fighter's super moves, which the super freeze fills in; until then a
// fighter loads none and keeps both references empty.
#include "game/battle/character.h"

void LCharacter::loadCutInAssets() {}
