// The upper battle HUD: per side the two-segment life gauge with its delayed HP bars and
// recoverable-HP limit bars, the flash on every change of the limit, the AP gauge, the round-win
// marks on their plate, the combo counter and the technique labels, the two members' portraits
// with their name labels and, in net play, the player's name, plate, rank and character levels;
// in the centre the round clock (two digits, or the infinity mark in training).
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/texture.h"
#include "game/ui/anime_text_layer.h"
#include "game/ui/bg_task.h"
#include "game/ui/image_layer.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"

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

    // The main portrait for the side's flash value v: shaking and reddened for a damage flash
    // (v > 0), brightened for a green one (v < 0), at rest otherwise. Nothing when the side's
    // entry is not active.
    void animateMainIcon(std::int32_t s, float v);
    // The support portrait for the pulse w: green while a stock was gained (w > 0), orange
    // while one was spent (w < 0). Nothing when the side's entry is not active.
    void animateSupportIcon(std::int32_t s, float w);
    // Both sides' level texts from their profiles; nothing while they do not exist.
    void refreshLevelTexts();

    // The shake draws from the HUD's own generator: the HUD runs only while its update group is
    // active, which a local sub-mode can change on one peer, so it must not draw from the global
    // generators that both peers of a match draw in step. Seeded when the HUD is built.
    static constexpr std::uint32_t SHAKE_SEED = 0x48554431u;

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

    RRef<LImageLayer> iconUnderlay[2];
    RRef<LImageLayer> mainIcon[2];
    RRef<LImageLayer> supportIcon[2];
    RRef<LImageLayer> mainName[2];
    RRef<LImageLayer> supportName[2];
    // The sheets the icons and labels show, rebuilt each time the HUD is shown.
    RRef<RTexture> iconSheet[2];
    RRef<RTexture> nameSheet[2];
    // The online layers: made only when a net-play session runs as the HUD is built, for a side
    // whose profile is in use; null otherwise.
    RRef<LTextLayer> playerName[2];
    RRef<LImageLayer> nameFrame[2];
    RRef<LImageLayer> plate[2];
    RRef<LImageLayer> rankMark[2];
    RRef<LImageLayer> levelBadges[2][2]; // [side][0 main, 1 support]
    RRef<LAnimeTextLayer> levelTexts[2][2];
    RRandomXor32 shakeRandom{SHAKE_SEED, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z};

private:
    void buildComboLayers(std::int32_t s, const RRef<RTexture> (&digits)[10],
                          const RRef<RTexture>& label, const RRef<RTexture> (&techniques)[9]);
    void buildIconLayers(std::int32_t s);
    void buildOnlineLayers();
    void buildOnlineLayers(std::int32_t s);
    void rebuildIconSheets();
    void showIconLayers(bool shown);
    void updatePartnerPulse(std::int32_t s, const HudSideRecord& record);
    // The side's level texts: the active member's level in the main text, the other's in the
    // support text; ids outside 1..20 read character 1's record unless onlyRoster skips them.
    void setLevelTexts(std::int32_t s, bool onlyRoster);
    void placeGaugeLayers();
    void showAll(bool shown);
    void updateSide(std::int32_t s, const HudSideRecord& record, bool fighting);
    void updateCombo(std::int32_t s, std::int32_t hits, const HudSideRecord& record);
    void updateClock();
    void showComboDigits(std::int32_t s, bool shown);
};
