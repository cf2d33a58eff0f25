#include "game/battle/collision_world.h"

#include "engine/core/call_log.h"

void resetCollisionWorld() {
    recordCall("resetCollisionWorld");
}
