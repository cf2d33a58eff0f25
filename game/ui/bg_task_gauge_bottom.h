// The battle HUD task for the gauges at the lower edge of the screen. Its first form records
// its calls and draws nothing.
#pragma once

class LBgTask_gaugeBottom {
public:
    virtual ~LBgTask_gaugeBottom();
    virtual void update();
};
