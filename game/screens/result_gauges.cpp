// The second page's gauges, labels and counters of one side: the build on the sheet's panel
// parts, the count from frame 50 on, and the refresh of the emblem, the bars and the texts.
#include "game/screens/result_gauges.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/format.h"
#include "game/app/rank_tables.h"
#include "game/screens/rank_rules.h"
#include "game/screens/result_records.h"
#include "game/ui/hud_icon_sheets.h"

namespace {

constexpr std::uint16_t PAGE_RENDER_GROUP = 0;
// Also the priority buildBar falls back on when a bar's part is not found.
constexpr std::int32_t TEXT_PRIORITY = 100;
constexpr const char16_t* USER_GAUGE_PICTURE = u"/spec_win/ui/result/result_tesk_userguage.rtex";
constexpr const char16_t* CHARA_GAUGE_PICTURE = u"/spec_win/ui/result/result_tesk_charaguage.rtex";

// A bar: its part, its frame part, the source rectangle at full width and its offset from the
// part.
struct BarLayout {
    // The layer of side 0; sideLayer turns it into the layer of the side being drawn.
    std::int32_t layer;
    std::string_view part;
    std::string_view frame;
    std::int32_t u, v, width, height;
    float dx, dy;
};
constexpr BarLayout USER_BAR = {RESULT_USER_GAUGE_LAYER,
                                "user_guage32",
                                "user_waku",
                                43,
                                47,
                                RESULT_USER_GAUGE_WIDTH,
                                3,
                                7.0f,
                                -2.0f};
// Main character first, then partner: the same index runs through charaGauges, levelTexts,
// shownExp and shownLevel. Both bars use one part name, on different layers.
constexpr BarLayout CHARA_BARS[2] = {
    {RESULT_MAIN_GAUGE_LAYER, "main_guage33", "main_waku", 27, 37, RESULT_CHARA_GAUGE_WIDTH, 7,
     13.0f, -3.0f},
    {RESULT_PARTNER_GAUGE_LAYER, "main_guage33", "main_waku_1", 27, 37, RESULT_CHARA_GAUGE_WIDTH, 7,
     13.0f, -3.0f},
};

// The sprite fonts of the texts.
constexpr std::int32_t LEVEL_FONT = 8;
constexpr std::int32_t COUNT_FONT = 9;
constexpr std::int32_t RATIO_FONT = 10;
constexpr std::int32_t USER_LABEL_FONT = 11;
constexpr std::int32_t CHARA_LABEL_FONT = 12;
constexpr std::u16string_view LEVEL_MAP = u"0123456789:";
// Holds every character pointLabelText can write; a new sign in that text needs a place here too.
constexpr std::u16string_view LABEL_MAP = u"0123456789E+=-";
constexpr std::u16string_view COUNT_MAP = u"0123456789";

// Where a text sits on its part: its right edge on the part's x (less a gap), or its centre.
enum class Align { RIGHT, CENTRE };
// The gap counts only with Align::RIGHT; followText ignores it for centred text.
struct TextPlace {
    std::int32_t layer;
    std::string_view part;
    Align align;
    float gap;
};
constexpr TextPlace LEVEL_PLACES[2] = {
    {RESULT_MAIN_LEVEL_LAYER, "mainchara_lv_00", Align::RIGHT, 0},
    {RESULT_PARTNER_LEVEL_LAYER, "subchara_lv_00", Align::RIGHT, 0}};
constexpr TextPlace LABEL_PLACES[3] = {{RESULT_USER_GAUGE_LAYER, "user_exp", Align::RIGHT, 0},
                                       {RESULT_MAIN_GAUGE_LAYER, "main_exp", Align::RIGHT, 0},
                                       {RESULT_PARTNER_GAUGE_LAYER, "sub_exp", Align::RIGHT, 0}};
// Side 1 reads the counters' parts with "_1".
constexpr std::string_view COUNTER_PARTS[2][3] = {
    {"battle_number", "win_number", "syouritu_number"},
    {"battle_number_1", "win_number_1", "syouritu_number_1"}};
// In the order battles, wins, win ratio, which COUNTER_PARTS, COUNTER_GAP and counterTexts share.
constexpr Align COUNTER_ALIGN[3] = {Align::CENTRE, Align::CENTRE, Align::RIGHT};
constexpr float COUNTER_GAP[3] = {0.0f, 0.0f, 2.0f};

// The player level-up beside the emblem, the character level-ups beside their bars.
constexpr float PLAYER_LEVEL_UP_DX[2] = {-10.0f, 250.0f};
constexpr float PLAYER_LEVEL_UP_DY = 2.0f;
constexpr float CHARA_LEVEL_UP_DX = -20.0f;
constexpr float CHARA_LEVEL_UP_DY = 5.0f;

std::int32_t sideLayer(std::int32_t layer, std::int32_t side) {
    return layer + RESULT_SIDE_LAYER_STRIDE * side;
}

// The text starts hidden and empty; followText shows it once it has a part to sit on, so it does
// not appear unplaced.
RRef<LAnimeTextLayer> spriteText(ResultGaugeHost& host, std::int32_t font,
                                 std::u16string_view map) {
    RRef<LAnimeTextLayer> text(
        new LAnimeTextLayer(PAGE_RENDER_GROUP, TEXT_PRIORITY, host.uiAnime(font)));
    if (text) {
        text->setCharacterMap(map, 0);
        text->setScale(1.0f, 1.0f);
        text->setVisible(false);
    }
    return text;
}

RRef<LImageLayer> buildBar(ResultGaugeHost& host, const BarLayout& bar, std::int32_t side,
                           const RRef<RTexture>& texture) {
    const std::int32_t layer = sideLayer(bar.layer, side);
    const std::optional<LSsLayer::PartPlacement> part = host.partAt(layer, bar.part);
    // The bar takes the part's priority less 1 and its frame the priority less 2: a part at 50
    // gives 49 and 48. Without the part the fallback of 100 gives 99 and 98.
    const std::int32_t priority = part ? part->priority : TEXT_PRIORITY;
    RRef<LImageLayer> image(new LImageLayer(PAGE_RENDER_GROUP, priority - 1, texture));
    if (!image)
        return image;
    image->setTextureRect(static_cast<float>(bar.u), static_cast<float>(bar.v), texture,
                          static_cast<float>(bar.width), static_cast<float>(bar.height));
    if (part)
        image->setPosition(part->x + bar.dx, part->y + bar.dy);
    // Stays hidden until followBar finds the part, even when a position is already set.
    image->setVisible(false);
    host.setPartPriority(layer, bar.frame, priority - 2);
    return image;
}

// Ties a bar to its animated part, taking position and colour from it anew on each call. The width
// is not touched here; refresh sets it through the source rectangle.
void followBar(ResultGaugeHost& host, LImageLayer* image, const BarLayout& bar, std::int32_t side) {
    if (!image)
        return;
    const std::optional<LSsLayer::PartPlacement> part =
        host.partAt(sideLayer(bar.layer, side), bar.part);
    // No placement for the part means there is nothing to follow, so the bar is hidden instead of
    // staying at its last position. A later call shows it again when the part returns.
    if (!part) {
        image->setVisible(false);
        return;
    }
    image->setPosition(part->x + bar.dx, part->y + bar.dy);
    image->setColor2(part->colour[0], part->colour[1], part->colour[2], part->colour[3]);
    image->setVisible(true);
}

void followText(ResultGaugeHost& host, LAnimeTextLayer* text, std::int32_t layer,
                std::string_view name, Align align, float gap) {
    if (!text)
        return;
    const std::optional<LSsLayer::PartPlacement> part = host.partAt(layer, name);
    if (!part) {
        text->setVisible(false);
        return;
    }
    // The string may have changed since the last call, so the glyphs are rebuilt before the width
    // and height are read; both decide the position.
    text->rebuildGlyphs();
    const float w = text->measuredWidth();
    // With the part at x 200 and a width of 30, right alignment with a gap of 2 starts the text at
    // 168, and centring starts it at 185.
    const float x = align == Align::RIGHT ? part->x - gap - w : part->x - w / 2.0f;
    text->setPosition(x, part->y - text->measuredHeight() / 2.0f);
    text->setColor2(part->colour[0], part->colour[1], part->colour[2], part->colour[3]);
    text->setVisible(true);
}

// Runs on every update of built gauges, also when no value changed, because the panel parts can
// move or change colour on their own.
void follow(ResultGaugeHost& host, ResultSideGauges& g, std::int32_t side) {
    followBar(host, g.userGauge.get(), USER_BAR, side);
    for (int c = 0; c < 2; ++c) {
        followBar(host, g.charaGauges[c].get(), CHARA_BARS[c], side);
        const TextPlace& level = LEVEL_PLACES[c];
        followText(host, g.levelTexts[c].get(), sideLayer(level.layer, side), level.part,
                   level.align, level.gap);
    }
    for (int k = 0; k < 3; ++k) {
        const TextPlace& label = LABEL_PLACES[k];
        followText(host, g.pointLabels[k].get(), sideLayer(label.layer, side), label.part,
                   label.align, label.gap);
        // The three counters sit on parts of the emblem's layer, unlike the labels, which use the
        // layers of their gauges.
        followText(host, g.counterTexts[k].get(), sideLayer(RESULT_EMBLEM_LAYER, side),
                   COUNTER_PARTS[side == 1 ? 1 : 0][k], COUNTER_ALIGN[k], COUNTER_GAP[k]);
    }
}

// The emblem follows the shown points in the direction the match moved them: up to the rank
// they reach, down to the rank they keep. The direction comes from the change itself, not from
// the step, which is 0 once the count has arrived: the update that reaches the total may be the
// one that crosses the line.
void refreshEmblem(ResultGaugeHost& host, const ResultSideRecord& record, ResultSideGauges& g,
                   std::int32_t side) {
    const std::int32_t change = record.pointsAfter - record.pointsBefore;
    if (change == 0)
        return;
    // The shown points carry fractions while they count; they are cut to whole points before the
    // lookup, so a rising count reaches a rank only with the full minimum.
    const auto shown = static_cast<std::int32_t>(g.shownPoints);
    const std::int32_t rank = change > 0 ? rankOfPoints(shown) : rankOfPointsUpper(shown);
    // Moves the rank only in the direction of the change. Without this test the emblem could drop
    // at the start of a win, when the shown points reach a lower rank than the one recorded.
    const bool changed = change > 0 ? g.shownRank < rank : g.shownRank > rank;
    if (!changed)
        return;
    g.shownRank = rank;
    // rankOfPointsUpper can answer 16, one past the last row, so the row index is clamped while
    // shownRank keeps the computed value.
    const std::int32_t row = std::clamp(rank, 0, RANK_COUNT - 1);
    host.setEmblem(sideLayer(RESULT_EMBLEM_LAYER, side),
                   host.picture(userRankTexturePath(rankRow(row).textureId) + u".rtex"));
    // Only a rise plays the effect. Each side uses three consecutive effect numbers, first the
    // player, then main and partner: 0 to 2 for side 0 and 3 to 5 for side 1.
    if (change > 0 && g.userGauge)
        host.playLevelUp(3 * side, g.userGauge->x() + PLAYER_LEVEL_UP_DX[side == 1 ? 1 : 0],
                         g.userGauge->y() + PLAYER_LEVEL_UP_DY, side == 1);
}

void refresh(ResultGaugeHost& host, const ResultSideRecord& record, ResultSideGauges& g,
             std::int32_t side) {
    // The emblem goes first because it may change shownRank, and userGaugeWidth picks its scale by
    // that rank.
    refreshEmblem(host, record, g, side);
    g.userWidth = userGaugeWidth(g.shownPoints, g.shownRank);
    if (g.userGauge)
        g.userGauge->setSourceRect(static_cast<float>(USER_BAR.u), static_cast<float>(USER_BAR.v),
                                   g.userWidth, static_cast<float>(USER_BAR.height));
    for (int c = 0; c < 2; ++c) {
        const BarLayout& bar = CHARA_BARS[c];
        // The width is worked out from the running experience, so the bar starts again from the
        // left when the count crosses into a new level.
        g.charaWidth[c] = charaGaugeWidth(g.shownExp[c]);
        LImageLayer* image = g.charaGauges[c].get();
        if (image)
            image->setSourceRect(static_cast<float>(bar.u), static_cast<float>(bar.v),
                                 g.charaWidth[c], static_cast<float>(bar.height));
        const std::int32_t level = levelOfExp(static_cast<std::int32_t>(g.shownExp[c]));
        // The shown level only rises. If one step passes several levels, the effect plays once and
        // the text goes straight to the last of them.
        if (g.shownLevel[c] < level) {
            if (image)
                host.playLevelUp(3 * side + 1 + c, image->x() + CHARA_LEVEL_UP_DX,
                                 image->y() + CHARA_LEVEL_UP_DY, false);
            g.shownLevel[c] = level;
        }
    }
    // The labels take the match's totals from the record, not the running values, so they show the
    // final result from frame 0 while the bars still count.
    const std::int32_t pairs[3][2] = {{record.pointsBefore, record.pointsAfter},
                                      {record.mainExpBefore, record.mainExpAfter},
                                      {record.partnerExpBefore, record.partnerExpAfter}};
    for (int k = 0; k < 3; ++k)
        if (g.pointLabels[k])
            g.pointLabels[k]->setText(pointLabelText(pairs[k][0], pairs[k][1]));
    for (int c = 0; c < 2; ++c)
        if (g.levelTexts[c])
            g.levelTexts[c]->setText(formatString(u": %02d", g.shownLevel[c]));
}

// Creates all layers of one side and sets the count to the values before the match. The final
// refresh gives bars and texts their first content; follow then places and shows them.
void build(ResultGaugeHost& host, const ResultSideRecord& record, ResultSideGauges& g,
           std::int32_t side) {
    const RRef<RTexture> userTexture = host.picture(USER_GAUGE_PICTURE);
    const RRef<RTexture> charaTexture = host.picture(CHARA_GAUGE_PICTURE);
    g.userGauge = buildBar(host, USER_BAR, side, userTexture);
    for (int c = 0; c < 2; ++c)
        g.charaGauges[c] = buildBar(host, CHARA_BARS[c], side, charaTexture);
    for (RRef<LAnimeTextLayer>& text : g.levelTexts)
        text = spriteText(host, LEVEL_FONT, LEVEL_MAP);
    g.pointLabels[0] = spriteText(host, USER_LABEL_FONT, LABEL_MAP);
    g.pointLabels[1] = spriteText(host, CHARA_LABEL_FONT, LABEL_MAP);
    g.pointLabels[2] = spriteText(host, CHARA_LABEL_FONT, LABEL_MAP);
    g.counterTexts[0] = spriteText(host, COUNT_FONT, COUNT_MAP);
    g.counterTexts[1] = spriteText(host, COUNT_FONT, COUNT_MAP);
    g.counterTexts[2] = spriteText(host, RATIO_FONT, COUNT_MAP);
    if (g.counterTexts[0])
        g.counterTexts[0]->setText(formatString(u"%06d", record.battles));
    if (g.counterTexts[1])
        g.counterTexts[1]->setText(formatString(u"%06d", record.wins));
    // The percentage is cut, not rounded: two wins in three battles show 66. A full ratio prints
    // three digits, 100.
    if (g.counterTexts[2])
        g.counterTexts[2]->setText(
            formatString(u"%02d", static_cast<int>(std::trunc(record.winRatio * 100.0f))));
    // The starting point for refreshEmblem, which replaces the emblem only when the count leaves
    // this rank.
    g.shownRank = record.rankId;
    // Divided as floats, since a whole-number division would turn a change smaller than the number
    // of steps into 0 and the count would never move.
    g.pointsStep =
        static_cast<float>(record.pointsAfter - record.pointsBefore) / RESULT_COUNT_STEPS;
    g.shownPoints = static_cast<float>(record.pointsBefore);
    const std::int32_t exp[2][2] = {{record.mainExpBefore, record.mainExpAfter},
                                    {record.partnerExpBefore, record.partnerExpAfter}};
    // These have to fit the experience before the match: a lower level would make the refresh
    // below play a level-up on frame 0.
    const std::int32_t levels[2] = {record.mainLevel, record.partnerLevel};
    for (int c = 0; c < 2; ++c) {
        g.charaStep[c] = static_cast<float>(exp[c][1] - exp[c][0]) / RESULT_COUNT_STEPS;
        g.shownExp[c] = static_cast<float>(exp[c][0]);
        g.shownLevel[c] = levels[c];
    }
    g.built = true;
    refresh(host, record, g, side);
}

// One step of the count; true when a value moved.
bool count(const ResultSideRecord& record, ResultSideGauges& g) {
    bool moved = false;
    const auto target = static_cast<float>(record.pointsAfter);
    // The sign of the step gives the direction, and a step of 0 means no change or a finished
    // count, so neither branch applies.
    if ((g.pointsStep > 0.0f && g.shownPoints < target) ||
        (g.pointsStep < 0.0f && g.shownPoints > target)) {
        g.shownPoints += g.pointsStep;
        // Stops exactly on the total, whatever rounding the repeated additions brought: from 106
        // with a step of 3 and a total of 107, the sum 109 becomes 107.
        if (g.pointsStep > 0.0f ? g.shownPoints >= target : g.shownPoints <= target) {
            g.shownPoints = target;
            g.pointsStep = 0.0f;
        }
        // Also set on the step that arrives, so the final value is still drawn; the following call
        // reports false for the points.
        moved = true;
    }
    const std::int32_t after[2] = {record.mainExpAfter, record.partnerExpAfter};
    for (int c = 0; c < 2; ++c) {
        const auto goal = static_cast<float>(after[c]);
        // Experience counts upwards only. After a loss the step is negative and is skipped, so the
        // bar and level keep the values from before the match while the label gives the new total.
        if (g.charaStep[c] <= 0.0f || g.shownExp[c] >= goal)
            continue;
        g.shownExp[c] = std::min(g.shownExp[c] + g.charaStep[c], goal);
        moved = true;
    }
    return moved;
}

} // namespace

float userGaugeWidth(float shownPoints, std::int32_t shownRank) {
    // Two scales share one bar: low ranks fill it from 0 to 6000 points, higher ones from 6000 to
    // 99999. At a low rank 3000 points fill half of it; at a higher rank 53000 points do so.
    const float low = shownRank <= RESULT_LOW_RANK_LAST ? 0.0f : 6000.0f;
    const float high = shownRank <= RESULT_LOW_RANK_LAST ? 6000.0f : 99999.0f;
    const float width = (shownPoints - low) / (high - low) * RESULT_USER_GAUGE_WIDTH;
    // Points outside the rank's scale would give a negative or too wide strip: 5000 points at a
    // higher rank give 0, and anything from 99999 up gives the full width.
    return std::clamp(width, 0.0f, static_cast<float>(RESULT_USER_GAUGE_WIDTH));
}

float charaGaugeWidth(float shownExp) {
    const std::int32_t level = levelOfExp(static_cast<std::int32_t>(shownExp));
    // The last level has no next threshold to measure against, so the bar is full and the lookup
    // at index level is skipped.
    if (level >= LEVEL_MAX)
        return static_cast<float>(RESULT_CHARA_GAUGE_WIDTH);
    const auto low = static_cast<float>(levelExpThreshold(level - 1));
    const auto high = static_cast<float>(levelExpThreshold(level));
    // Two equal thresholds would divide by zero below.
    if (high <= low)
        return static_cast<float>(RESULT_CHARA_GAUGE_WIDTH);
    // Progress within the level alone: between thresholds of 1000 and 1500, an experience of 1250
    // fills half the bar.
    const float width = (shownExp - low) / (high - low) * RESULT_CHARA_GAUGE_WIDTH;
    return std::clamp(width, 0.0f, static_cast<float>(RESULT_CHARA_GAUGE_WIDTH));
}

std::u16string pointLabelText(std::int32_t before, std::int32_t after) {
    // From 1200 to 1430 the text is E+230=1430, from 1200 to 1100 it is E-100=1100, and with no
    // change E=1200. The loss is negated before printing because the format already writes the
    // minus sign.
    const std::int32_t change = after - before;
    if (change > 0)
        return formatString(u"E+%d=%d", change, after);
    if (change < 0)
        return formatString(u"E-%d=%d", -change, after);
    return formatString(u"E=%d", after);
}

void animateExpGauges(ResultGaugeHost& host, const ResultSideRecord& record,
                      ResultSideGauges& gauges, std::int32_t frame, std::int32_t side) {
    // side indexes two-entry tables and shifts the layers, so anything but 0 and 1 is turned away,
    // as is a record that was not loaded.
    if (record.loadedFlag == 0 || (side != 0 && side != 1))
        return;
    // Frame 0 has to come first, as only it creates the layers; passing 0 again builds them anew
    // and restarts the count.
    if (frame == 0) {
        build(host, record, gauges, side);
    } else {
        // If frame 0 was missed or turned away, there are no layers and no steps to work with.
        if (!gauges.built)
            return;
        // count runs only from the first count frame on, and refresh only when it moved a value,
        // so textures and texts are left alone before the count and after it.
        if (frame >= RESULT_COUNT_FIRST_FRAME && count(record, gauges))
            refresh(host, record, gauges, side);
    }
    follow(host, gauges, side);
}
