#include "game/ui/button_guide.h"

#include "engine/core/call_log.h"

ButtonGuide::ButtonGuide() {
    recordCall("ButtonGuide::ButtonGuide");
}

ButtonGuide::~ButtonGuide() {
    recordCall("ButtonGuide::~ButtonGuide");
}

void ButtonGuide::clear() {
    recordCall("ButtonGuide::clear");
}
