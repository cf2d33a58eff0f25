// The battle HUD's task interface: the application owns its tasks, updates them once per logic
// step while the HUD's update group is active, resets them with every new game mode and deletes
// them when the mode goes.
#pragma once

class LBgTask {
public:
    LBgTask() = default;
    LBgTask(const LBgTask&) = delete;
    LBgTask& operator=(const LBgTask&) = delete;
    virtual ~LBgTask() = default;

    virtual void update() {}
    // Forgets what the task last showed, so that its next update draws afresh.
    virtual void reset() {}
    virtual void setVisible(bool /*visible*/) {}
    virtual bool isVisible() const { return true; }
};
