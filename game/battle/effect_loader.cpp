#include "game/battle/effect_loader.h"

#include "engine/core/call_log.h"

void EffectLoader::releaseAll() {
    recordCall("EffectLoader::releaseAll");
    for (Entry& each : m_entries)
        each = Entry{};
}

void EffectLoader::tearDown() {
    recordCall("EffectLoader::tearDown");
}
