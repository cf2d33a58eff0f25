// The default command-check hook: matching of the common motion commands, which the motion
// command matcher fills in; until then it matches nothing.
#include "game/battle/character.h"

void LCharacter::matchCommonCommands(LCharacter* /*fighter*/) {}
