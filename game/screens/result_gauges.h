// The result screens' second page per side: the rank-point gauge with the rank emblem, the
// main and partner characters' experience gauges and levels, the point labels (sign, change
// and new total) and the battle, win and win-ratio counters, built on the result sheet's panel
// layers and counted from their old to their new values, swapping the emblem when a rank line
// is crossed and playing the level-up scenes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "game/ui/anime_data.h"
#include "game/ui/anime_text_layer.h"
#include "game/ui/image_layer.h"
#include "game/ui/ss_layer.h"

struct ResultSideRecord;

// The sheet layers of side s are 8 + 10 s (emblem, counters), 9 + 10 s (player gauge), 10 + 10 s
// and 11 + 10 s (main and partner gauges), 12 + 10 s and 13 + 10 s (main and partner levels).
constexpr std::int32_t RESULT_SIDE_LAYER_STRIDE = 10;
constexpr std::int32_t RESULT_EMBLEM_LAYER = 8;
constexpr std::int32_t RESULT_USER_GAUGE_LAYER = 9;
constexpr std::int32_t RESULT_MAIN_GAUGE_LAYER = 10;
constexpr std::int32_t RESULT_PARTNER_GAUGE_LAYER = 11;
constexpr std::int32_t RESULT_MAIN_LEVEL_LAYER = 12;
constexpr std::int32_t RESULT_PARTNER_LEVEL_LAYER = 13;
// The emblem's picture key and the frame its layer shows once the emblem changed.
constexpr std::uint16_t RESULT_EMBLEM_KEY = 12;
constexpr float RESULT_EMBLEM_CHANGE_FRAME = 45.0f;
// The count runs from this frame of the page on, a sixtieth of the change per step.
constexpr std::int32_t RESULT_COUNT_FIRST_FRAME = 50;
constexpr float RESULT_COUNT_STEPS = 60.0f;
// The gauges' frames: the bars never grow past them.
constexpr std::int32_t RESULT_USER_GAUGE_WIDTH = 250;
constexpr std::int32_t RESULT_CHARA_GAUGE_WIDTH = 265;
// Ranks up to this one fill the user gauge over 0..6000 points, higher ones over 6000..99999.
constexpr std::int32_t RESULT_LOW_RANK_LAST = 4;

// What the gauges need of the screen: the sheet's parts at their layers' current frames, the
// emblem, the level-up scenes and the resources. The result screens answer with their sheet;
// tests answer with a layout of their own.
class ResultGaugeHost {
public:
    // The named part of the sheet layer at that layer's current animation and frame; none when
    // the frame does not draw it.
    virtual std::optional<LSsLayer::PartPlacement> partAt(std::int32_t layer,
                                                          std::string_view name) = 0;
    virtual void setPartPriority(std::int32_t layer, std::string_view name,
                                 std::int32_t priority) = 0;
    // The emblem picture on the emblem key of the layer, its playback moved to the change frame.
    virtual void setEmblem(std::int32_t layer, RRef<RTexture> picture) = 0;
    // Level-up scene 0..5 placed on the front world at the screen position, turned by pi about
    // the vertical axis when asked, and restarted.
    virtual void playLevelUp(std::int32_t scene, float x, float y, bool turned) = 0;
    virtual RRef<LAnimeData> uiAnime(std::int32_t id) = 0;
    virtual RRef<RTexture> picture(std::u16string_view path) = 0;

protected:
    ~ResultGaugeHost() = default;
};

// The count and the pieces of one side, kept by the screen until it is destroyed.
struct ResultSideGauges {
    std::int32_t shownRank = 0;
    float pointsStep = 0.0f;
    float shownPoints = 0.0f;
    float charaStep[2] = {}; // main, partner
    float shownExp[2] = {};
    std::int32_t shownLevel[2] = {};
    // The widths the last refresh gave the bars, in pixels of their frames.
    float userWidth = 0.0f;
    float charaWidth[2] = {};
    RRef<LImageLayer> userGauge;
    RRef<LImageLayer> charaGauges[2];
    RRef<LAnimeTextLayer> pointLabels[3]; // user, main, partner
    RRef<LAnimeTextLayer> levelTexts[2];
    RRef<LAnimeTextLayer> counterTexts[3]; // battles, wins, ratio
    bool built = false;
};

// Frame 0 builds the side's pieces, places them and refreshes them once; frames 1 and on count
// (from frame 50) and place. Nothing without the record's loaded flag.
void animateExpGauges(ResultGaugeHost& host, const ResultSideRecord& record,
                      ResultSideGauges& gauges, std::int32_t frame, std::int32_t side);

// The user gauge's width for the points shown at a rank: over 0..6000 up to rank 4, over
// 6000..99999 above, within 0..250.
float userGaugeWidth(float shownPoints, std::int32_t shownRank);
// A character gauge's width for the experience shown: over its level's step of the level
// table, full at level 99, within 0..265.
float charaGaugeWidth(float shownExp);
// "E+%d=%d", "E-%d=%d" or "E=%d" of the change and the new value.
std::u16string pointLabelText(std::int32_t before, std::int32_t after);
