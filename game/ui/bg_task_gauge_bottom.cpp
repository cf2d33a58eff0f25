#include "game/ui/bg_task_gauge_bottom.h"

#include "engine/core/call_log.h"

LBgTask_gaugeBottom::~LBgTask_gaugeBottom() {
    recordCall("LBgTask_gaugeBottom::~LBgTask_gaugeBottom");
}

void LBgTask_gaugeBottom::update() {
    recordCall("LBgTask_gaugeBottom::update");
}

void LBgTask_gaugeBottom::reset() {
    recordCall("LBgTask_gaugeBottom::reset");
}

void LBgTask_gaugeBottom::setVisible(bool visible) {
    recordCall("LBgTask_gaugeBottom::setVisible", visible ? 1 : 0);
    m_visible = visible;
}
