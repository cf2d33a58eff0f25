// The battle HUD task for the gauges at the lower edge of the screen. Its first form records
// its calls and draws nothing.
#pragma once

class LBgTask_gaugeBottom {
public:
    virtual ~LBgTask_gaugeBottom();
    virtual void update();
    // Forgets what the gauges last showed, so that the next update draws them afresh.
    virtual void reset();
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

private:
    bool m_visible = false;
};
