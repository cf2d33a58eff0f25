// The process-wide values of the online area that outlive its screens: where back leads from
// the online top screen and the card and item chosen there last (the online-standby flag that
// keeps training's quick-match search running is the application's). Main thread only.
#pragma once

#include <cstdint>

// The mode back leads to from the online top screen; the main menu sets it to 15 on start.
extern std::int32_t onlineReturnMode;
// The online top screen's card (0..2) and item chosen last; -1 for none (at program start).
extern std::int32_t onlineTopCard;
extern std::int32_t onlineTopItem;
