// The online area's process-wide values at program start.
#include "game/screens/online_globals.h"

#include "game/app/mode.h"

std::int32_t onlineReturnMode = GAMEMODE_CS_MAINMENU;
std::int32_t onlineTopCard = -1;
std::int32_t onlineTopItem = -1;
