#include "game/battle/effect.h"

LEffect::~LEffect() = default;

std::int32_t LEffect::typeId() const {
    return OBJTYPE_EFFECT;
}

bool LEffect::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_EFFECT || LDisplay::isKindOf(id);
}
