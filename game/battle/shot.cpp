#include "game/battle/shot.h"

LShot::~LShot() = default;

std::int32_t LShot::typeId() const {
    return OBJTYPE_SHOT;
}

bool LShot::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_SHOT || LHit::isKindOf(id);
}
