/*
 * Reports type 1 and passes other ids on to LObject.
 */
#include "game/battle/move.h"

LMove::~LMove() = default;

std::int32_t LMove::typeId() const {
    return OBJTYPE_MOVE;
}

bool LMove::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_MOVE || LObject::isKindOf(id);
}
