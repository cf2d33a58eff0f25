// The battle HUD task for the gauges at the upper edge of the screen. Its first form records
// its calls and draws nothing.
#pragma once

class LBgTask_gaugeUpper {
public:
    virtual ~LBgTask_gaugeUpper();
    virtual void update();
};
