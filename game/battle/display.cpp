#include "game/battle/display.h"

#include <string>

#include "engine/core/call_log.h"

bool LDisplay::bindAnimeData(std::int32_t slotKind, std::int32_t index, std::int32_t mode) {
    const std::string call = "LDisplay::bindAnimeData(" + std::to_string(slotKind) + "," +
                             std::to_string(index) + "," + std::to_string(mode) + ")";
    recordCall(call.c_str());
    return true;
}
