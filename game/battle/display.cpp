#include "game/battle/display.h"

#include <string>

#include "engine/core/call_log.h"

LDisplay::~LDisplay() = default;

std::int32_t LDisplay::typeId() const {
    return OBJTYPE_DISPLAY;
}

bool LDisplay::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_DISPLAY || LMove::isKindOf(id);
}

bool LDisplay::bindAnimeData(std::int32_t slotKind, std::int32_t index, std::int32_t mode) {
    const std::string call = "LDisplay::bindAnimeData(" + std::to_string(slotKind) + "," +
                             std::to_string(index) + "," + std::to_string(mode) + ")";
    recordCall(call.c_str());
    return true;
}
