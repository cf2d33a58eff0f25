// The online standby settings that training opens when its quick-match search has found a room.
// Until the menus come it closes at once, as the settings do once they have taken the player
// to the match.
#pragma once

#include "game/app/mode.h"

class LSubMode_stm_qmMenu final : public LSubMode {
public:
    bool update() override { return true; }
};
