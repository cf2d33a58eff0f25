// The lower battle HUD: per side the force gauge (gauge 1, three bars of 1000 points), its
// frame, the support stocks (gauge 2, four stocks of a quarter of its maximum each, with a
// rising partial fill) whose glow pulses while a partner call is affordable, the force-level
// effect scenes, and the effect near the top centre shown with the HUD.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/scene/scene_node.h"
#include "game/ui/bg_task.h"
#include "game/ui/image_layer.h"

class LBgTask_gaugeBottom : public LBgTask {
public:
    static constexpr float BASE_X = 640.0f;
    static constexpr float BASE_Y = 670.0f;

    LBgTask_gaugeBottom();
    // Detaches and releases the effect scenes, then the layers.
    ~LBgTask_gaugeBottom() override;

    void update() override;
    void reset() override;
    void setVisible(bool visible) override;
    bool isVisible() const override { return visible; }
    // A round's set-up: the drawn gauges start again from 1, the level effects are replayed at
    // the next update and the top effect is rewound; then one update runs.
    void resetDisplay();

    bool visible = false;
    std::uint32_t activeHandle[2] = {};
    std::int32_t forceTarget[2] = {-1, -1};
    std::int32_t forceShown[2] = {-1, -1};
    std::int32_t supportTarget[2] = {-1, -1};
    std::int32_t supportMax[2] = {-1, -1};
    std::int32_t supportShown[2] = {-1, -1};
    float pulsePhase[2] = {};
    float base[2] = {BASE_X, BASE_Y};
    bool firstUpdateDone = false;
    // One of the effect scenes could not be loaded (only the level-effect step skips it).
    bool effectsMissing = false;
    std::uint8_t forceLevel[2] = {};
    std::uint8_t appliedForceLevel[2] = {};
    RRef<LImageLayer> forceFrame[2];
    RRef<LImageLayer> forceBarOverlay[2];
    RRef<LImageLayer> forceBars[2][3];
    RRef<LImageLayer> stockGlow[2][4];
    RRef<LImageLayer> stockIcon[2][4];
    RRef<LImageLayer> stockPartial[2];
    RRef<RSceneNode> levelEffects[2][3];
    RRef<RSceneNode> topEffect;

private:
    // The effect scenes' particles draw from this generator, not from the battle's.
    RRandomXor32 m_effectRandom{0x48554421u, 0x2u, 0x3u, 0x4u};

    void showAll(bool shown);
    void gaugeUpdate();
    void updateSide(std::int32_t s);
    void placeForceBars(std::int32_t s);
    void applyLevelEffects(std::int32_t s);
    RRef<RSceneNode> loadEffect(const char16_t* file, float x, float y);
};
