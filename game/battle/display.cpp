#include "game/battle/display.h"

#include <string>

#include "engine/core/call_log.h"

// Placeholder bodies: the display object's behaviour is being written.

void noDrawCallback(LDisplay*) {}

LDisplay::~LDisplay() = default;

std::int32_t LDisplay::typeId() const {
    return OBJTYPE_DISPLAY;
}

bool LDisplay::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_DISPLAY || LMove::isKindOf(id);
}

void LDisplay::attach() {}
void LDisplay::kill() {
    LObject::kill();
}
void LDisplay::phase9() {
    LObject::phase9();
}
void LDisplay::syncPhase() {}
void LDisplay::render() {}
bool LDisplay::createEffectLayer() {
    return false;
}
void LDisplay::setMainNodeDistortDraw() {}
void LDisplay::setEffectLayerDistortDraw() {}
void LDisplay::setMainNodeDistortOver() {}
bool LDisplay::bindAnimeData(std::int32_t slotKind, std::int32_t index, std::int32_t mode) {
    const std::string call = "LDisplay::bindAnimeData(" + std::to_string(slotKind) + "," +
                             std::to_string(index) + "," + std::to_string(mode) + ")";
    recordCall(call.c_str());
    return true;
}
void LDisplay::bindSharedAnimeData() {}
void LDisplay::startColorTrail(const float*) {}
float LDisplay::pixelScale() const {
    return DEFAULT_PIXEL_SCALE;
}
void LDisplay::playFrameSound(LDisplay&) {}
void setUpShadowNode(RMeshNode&, std::uint8_t, float) {}
void updateShadowNode(RMeshNode&, const Vec3&, bool) {}
