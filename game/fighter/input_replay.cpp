#include "game/fighter/input_replay.h"

#include "engine/core/call_log.h"

void InputReplay::clear() {
    recordCall("InputReplay::clear");
    std::vector<std::uint32_t>().swap(frames);
    capacity = 0;
    count = 0;
    cursor = 0;
}
