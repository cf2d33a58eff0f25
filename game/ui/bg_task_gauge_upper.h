// The upper battle HUD: per side the two-segment life gauge with its delayed HP bars and
// recoverable-HP limit bars, the flash on every change of the limit, the AP gauge, the round-win
// marks on their plate, the combo counter and the technique labels; in the centre the round
// clock (two digits, or the infinity mark in training).
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "game/ui/bg_task.h"
#include "game/ui/image_layer.h"
#include "game/ui/ss_layer.h"

struct HudSideRecord;

// A side's life and AP gauge state and layers.
struct UpperHudSide {
    std::uint32_t activeHandle = 0;
    std::int32_t lastLimit = -1;
    std::int32_t lastMaximum = -1;
    std::int32_t lastHp = -1;
    std::int32_t refillLevel = -1;
    std::int32_t calmHp = -1;
    // The drawn and target amounts of the first (55 %) and second (45 %) life segment.
    float hpFill[2] = {};
    float hpTarget[2] = {};
    std::uint8_t roundWinsSeen = 0;
    RRef<LImageLayer> overlay;
    RRef<LImageLayer> limitBars[2];
    RRef<LImageLayer> hpBars[2];
    RRef<LImageLayer> apFrame;
    RRef<LImageLayer> apFill;
    RRef<LSsLayer> marks;
};

class LBgTask_gaugeUpper : public LBgTask {
public:
    static constexpr float BASE_X = 640.0f;
    static constexpr float BASE_Y = 85.0f;
    static constexpr float BAR_WIDTH = 404.0f;
    static constexpr std::uint32_t HUD_UPDATE_MASK = 0x40000;

    LBgTask_gaugeUpper();
    ~LBgTask_gaugeUpper() override;

    void update() override;
    void reset() override;
    // Forgets the side's cached values and combo state (s other than 0 and 1: nothing).
    void resetSide(std::int32_t s, std::uint32_t handle);
    void setVisible(bool visible) override;
    bool isVisible() const override { return visible; }

    // The alpha of the second colour of the side's digits, hit label and combo frame.
    void setComboAlpha(std::int32_t s, float alpha);
    // Puts the digits and hit labels at their places once the base changed.
    void placeComboLayers();

    bool visible = false;
    UpperHudSide side[2];
    float flash[2] = {};
    bool damaged[2] = {};
    std::int32_t stocksSeen[2] = {-1, -1};
    std::int32_t stockMaxSeen[2] = {-1, -1};
    float partnerPulse[2] = {};
    std::uint16_t comboShowTimer[2] = {};
    std::uint16_t comboFadeTimer[2] = {};
    std::uint16_t comboShown[2] = {};
    std::uint16_t comboLast[2] = {};
    float base[2] = {};
    float comboBase[2] = {-1.0f, -1.0f};
    std::int32_t roundsToWin = 1;
    RRef<LImageLayer> centreFrame;
    RRef<LImageLayer> flashLayer[2];
    RRef<LImageLayer> roundPlate[2];
    RRef<LImageLayer> clockDigits[2];
    RRef<LImageLayer> infinityMark;
    RRef<LImageLayer> tensDigits[2][10];
    RRef<LImageLayer> onesDigits[2][10];
    RRef<LImageLayer> hitLabel[2];
    RRef<LSsLayer> comboLayer[2];
    RRef<LSsLayer> comboEffLayer[2];
    RRef<LSsLayer> techniqueLabels[2][9];

private:
    void buildComboLayers(std::int32_t s, const RRef<RTexture> (&digits)[10],
                          const RRef<RTexture>& label, const RRef<RTexture> (&techniques)[9]);
    void buildIconLayers(std::int32_t s);
    void buildOnlineLayers();
    void placeGaugeLayers();
    void showAll(bool shown);
    void updateSide(std::int32_t s, const HudSideRecord& record, bool fighting);
    void updateCombo(std::int32_t s, std::int32_t hits, const HudSideRecord& record);
    void updateClock();
    void showComboDigits(std::int32_t s, bool shown);
};
