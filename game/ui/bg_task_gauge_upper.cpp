#include "game/ui/bg_task_gauge_upper.h"

#include "engine/core/call_log.h"

LBgTask_gaugeUpper::~LBgTask_gaugeUpper() {
    recordCall("LBgTask_gaugeUpper::~LBgTask_gaugeUpper");
}

void LBgTask_gaugeUpper::update() {
    recordCall("LBgTask_gaugeUpper::update");
}

void LBgTask_gaugeUpper::reset() {
    recordCall("LBgTask_gaugeUpper::reset");
}

void LBgTask_gaugeUpper::setVisible(bool visible) {
    recordCall("LBgTask_gaugeUpper::setVisible", visible ? 1 : 0);
    m_visible = visible;
}
