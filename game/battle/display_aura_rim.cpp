#include "game/battle/display_aura_rim.h"

// Placeholder bodies: the rim is being written.
LDisplayAuraRim::~LDisplayAuraRim() = default;
void LDisplayAuraRim::update() {}
void LDisplayAuraRim::tick() {}
bool LDisplayAuraRim::attach(LDisplay&) {
    return false;
}
void LDisplayAuraRim::release() {}
