// The second page's gauges over a fake sheet that reports its part placements frame by frame:
// the build, the count from frame 50, the emblem's swaps up and down with the player level-up,
// the bars' widths at the rank and level edges (and the clamp of a bar past its frame), the
// experience that fell, the labels, the character level-ups and the pieces following their parts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/app/rank_tables.h"
#include "game/screens/rank_rules.h"
#include "game/screens/result_gauges.h"
#include "game/screens/result_records.h"
#include "tests/support/ui/ss_layer_fixture.h"

namespace result_gauges_tests {

using Placement = LSsLayer::PartPlacement;

// One playLevelUp call as FakeSheet received it, with the sheet's frame at that moment, so a test
// can check order as well as place.
struct LevelUp {
    std::int32_t scene;
    float x, y;
    bool turned;
    std::int32_t frame;
};

// The sheet's layout of both sides; a part can be missing over a range of frames.
class FakeSheet final : public ResultGaugeHost {
public:
    // Side 1 repeats side 0 shifted by 640 in x and by 10 in the layer number. Both character bars
    // carry the same part name and differ by layer alone (10 and 11, or 20 and 21), and the layer
    // 8 counters add "_1" to their names on side 1.
    explicit FakeSheet(UiApp& ui) : m_ui(ui) {
        for (int side = 0; side < 2; ++side) {
            const float dx = 640.0f * static_cast<float>(side);
            const int s = 10 * side;
            put(9 + s, "user_guage32", 80 + dx, 318, 109);
            put(9 + s, "user_waku", 212 + dx, 318, 109);
            put(9 + s, "user_exp", 600 + dx, 294, 109);
            put(10 + s, "main_guage33", 120 + dx, 440, 109);
            put(10 + s, "main_exp", 600 + dx, 418, 109);
            put(11 + s, "main_guage33", 120 + dx, 540, 109);
            put(11 + s, "sub_exp", 600 + dx, 518, 109);
            put(12 + s, "mainchara_lv_00", 600 + dx, 395, 105);
            put(13 + s, "subchara_lv_00", 600 + dx, 495, 105);
            const std::string tail = side == 1 ? "_1" : "";
            put(8 + s, "battle_number" + tail, 260 + dx, 250, 110);
            put(8 + s, "win_number" + tail, 400 + dx, 250, 110);
            put(8 + s, "syouritu_number" + tail, 560 + dx, 250, 110);
        }
    }

    // An unknown part and a part inside its missing range both give nullopt, so the gauges cannot
    // tell the two apart.
    std::optional<Placement> partAt(std::int32_t layer, std::string_view name) override {
        const auto found = m_parts.find({layer, std::string(name)});
        if (found == m_parts.end())
            return std::nullopt;
        const Part& part = found->second;
        // The range includes missingFrom and excludes missingUntil. With the default -1 for both,
        // no frame falls inside it.
        if (frame >= part.missingFrom && frame < part.missingUntil)
            return std::nullopt;
        Placement place = part.place;
        // The drift is applied to a copy and measured from frame 0, so asking twice in one frame
        // gives the same place.
        place.x += part.driftPerFrame * static_cast<float>(frame);
        return place;
    }
    // The call is stored even for a part the sheet does not hold, which lets the tests look up
    // frames such as "main_waku" that have no placement here. A later call for the same part
    // replaces the earlier value.
    void setPartPriority(std::int32_t layer, std::string_view name,
                         std::int32_t priority) override {
        priorities[{layer, std::string(name)}] = priority;
    }
    void setEmblem(std::int32_t layer, RRef<RTexture> picture) override {
        // The path is recovered by comparing the texture with the last one picture() handed out.
        // If another picture is requested between loading an emblem and setting it, an empty path
        // is recorded and the emblem checks fail.
        emblems.push_back({layer, picture == m_lastPicture ? m_lastPath : std::u16string()});
    }
    void playLevelUp(std::int32_t scene, float x, float y, bool turned) override {
        levelUps.push_back({scene, x, y, turned, frame});
    }
    RRef<LAnimeData> uiAnime(std::int32_t) override { return nullptr; }
    RRef<RTexture> picture(std::u16string_view path) override {
        m_lastPath = std::u16string(path);
        // A new texture for each request, even for a repeated path, so that setEmblem can
        // recognise a picture by identity.
        m_lastPicture = m_ui.makeTexture(4, 4);
        return m_lastPicture;
    }

    struct Part {
        Placement place;
        std::int32_t missingFrom = -1;
        std::int32_t missingUntil = -1;
        float driftPerFrame = 0.0f;
    };
    // A wrong layer or name creates an empty part at 0, 0 and does not fail, so the key must match
    // one the constructor placed.
    Part& part(std::int32_t layer, const std::string& name) { return m_parts[{layer, name}]; }

    // partAt and playLevelUp read this, so it has to be set before each call of animateExpGauges;
    // run() does that.
    std::int32_t frame = 0;
    std::map<std::pair<std::int32_t, std::string>, std::int32_t> priorities;
    std::vector<std::pair<std::int32_t, std::u16string>> emblems;
    std::vector<LevelUp> levelUps;

private:
    void put(std::int32_t layer, const std::string& name, float x, float y, std::int32_t priority) {
        Part& p = m_parts[{layer, name}];
        p.place.x = x;
        p.place.y = y;
        p.place.priority = priority;
        // A value other than 1, so a test can see that a piece took its alpha from the part.
        p.place.colour[3] = 0.75f;
    }

    UiApp& m_ui;
    std::map<std::pair<std::int32_t, std::string>, Part> m_parts;
    RRef<RTexture> m_lastPicture;
    std::u16string m_lastPath;
};

// The path setEmblem is expected to record for a rank. The rank is used directly as a table index,
// so it must lie in 0..15.
std::u16string emblemPath(std::int32_t rank) {
    return u"/spec_win/ui/userrank/" + rankRow(rank).textureId + u".rtex";
}

// A valid record in which nothing changes: before equals after, and 1500 points fit rank 2 (1000
// to 1999). Each test then alters just the fields it is about.
ResultSideRecord loadedRecord() {
    ResultSideRecord record;
    record.loadedFlag = 1;
    record.rankId = 2;
    record.pointsBefore = record.pointsAfter = 1500;
    record.mainExpBefore = record.mainExpAfter = 0;
    record.partnerExpBefore = record.partnerExpAfter = 0;
    record.mainLevel = record.partnerLevel = 1;
    record.battles = 12;
    record.wins = 7;
    record.winRatio = 7.0f / 12.0f;
    return record;
}

class ResultGaugesTest : public SsLayerUiTest {
protected:
    void SetUp() override {
        // The base fixture comes first because the sheet needs the UI that ui() returns.
        SsLayerUiTest::SetUp();
        sheet.emplace(ui());
    }
    void TearDown() override {
        // The gauges hold layers and the sheet holds a texture, so both are dropped before the
        // base fixture is torn down.
        for (ResultSideGauges& g : gauges)
            g = ResultSideGauges();
        sheet.reset();
        SsLayerUiTest::TearDown();
    }
    // Frames from..to of the page for the side.
    void run(const ResultSideRecord& record, std::int32_t side, std::int32_t to,
             std::int32_t from = 0) {
        // Both ends are included. A run that starts later continues with the same gauges, so a
        // test can stop at a frame, check, and go on from the next one.
        for (std::int32_t f = from; f <= to; ++f) {
            sheet->frame = f;
            animateExpGauges(*sheet, record, gauges[side], f, side);
        }
    }
    // Label 0 belongs to the player's points, 1 to the main character and 2 to the partner. A
    // label that was not built reads as empty text.
    std::u16string label(int side, int which) const {
        return gauges[side].pointLabels[which] ? gauges[side].pointLabels[which]->text() : u"";
    }

    std::optional<FakeSheet> sheet;
    ResultSideGauges gauges[2];
};

TEST_F(ResultGaugesTest, ARecordWithoutTheLoadedFlagBuildsAndCountsNothing) {
    ResultSideRecord record = loadedRecord();
    record.loadedFlag = 0;
    // Going from 1500 to 2500 would cross the 2000 minimum of rank 3, so a count that ran in spite
    // of the flag would show up as an emblem.
    record.pointsAfter = 2500;
    run(record, 0, 120);
    EXPECT_FALSE(gauges[0].userGauge);
    EXPECT_FALSE(gauges[0].built);
    EXPECT_TRUE(sheet->priorities.empty());
    EXPECT_TRUE(sheet->emblems.empty());
}

// Frame 0 alone builds all pieces. The bars sit at a fixed offset from their parts, +7, -2 for the
// player and +13, -3 for the characters. With the parts at priority 109, the player's bar gets 108
// and the frames get 107.
TEST_F(ResultGaugesTest, TheBuildSitsOnTheSheetsPartsAndSetsTheCounters) {
    run(loadedRecord(), 1, 0);
    const ResultSideGauges& g = gauges[1];
    ASSERT_TRUE(g.userGauge);
    EXPECT_EQ(g.userGauge->priority(), 108);
    EXPECT_FLOAT_EQ(g.userGauge->x(), 640 + 80 + 7);
    EXPECT_FLOAT_EQ(g.userGauge->y(), 318 - 2);
    EXPECT_TRUE(g.userGauge->isVisible());
    ASSERT_TRUE(g.charaGauges[1]);
    EXPECT_FLOAT_EQ(g.charaGauges[1]->x(), 640 + 120 + 13);
    EXPECT_FLOAT_EQ(g.charaGauges[1]->y(), 540 - 3);
    EXPECT_EQ((sheet->priorities[{19, "user_waku"}]), 107);
    EXPECT_EQ((sheet->priorities[{20, "main_waku"}]), 107);
    EXPECT_EQ((sheet->priorities[{21, "main_waku_1"}]), 107);
    EXPECT_EQ(g.counterTexts[0]->text(), u"000012");
    EXPECT_EQ(g.counterTexts[1]->text(), u"000007");
    // The ratio is shown as a whole percentage: 7 / 12 = 58.3 gives 58.
    EXPECT_EQ(g.counterTexts[2]->text(), u"58");
    EXPECT_TRUE(g.counterTexts[2]->isVisible()); // side 1 reads "syouritu_number_1"
    EXPECT_FLOAT_EQ(g.counterTexts[2]->color2()[3], 0.75f);
    EXPECT_EQ(g.levelTexts[0]->text(), u": 01");
}

// 3000 points would be rank 3 by the table while the record says 2. No emblem is set because there
// is nothing to count, so the rank shown stays the record's own.
TEST_F(ResultGaugesTest, UnchangedPointsShowTheTotalAndKeepTheEmblem) {
    ResultSideRecord record = loadedRecord();
    record.pointsBefore = record.pointsAfter = 3000;
    run(record, 0, 200);
    EXPECT_EQ(gauges[0].pointsStep, 0.0f);
    EXPECT_EQ(gauges[0].shownPoints, 3000.0f);
    EXPECT_EQ(label(0, 0), u"E=3000");
    EXPECT_TRUE(sheet->emblems.empty());
    EXPECT_TRUE(sheet->levelUps.empty());
}

TEST_F(ResultGaugesTest, NothingCountsBeforeFrame50) {
    ResultSideRecord record = loadedRecord();
    record.pointsAfter = 1560;
    run(record, 0, 49);
    EXPECT_EQ(gauges[0].shownPoints, 1500.0f);
    // A change of 60 is spread over 60 frames, 1 point each. Frame 50 already takes the first
    // step, so the count has moved when that frame ends.
    run(record, 0, 50, 50);
    EXPECT_EQ(gauges[0].shownPoints, 1501.0f);
}

// Each change is divided by the same 60 steps, so a small and a large one end together: 30 / 60 =
// 0.5 and 6000 / 60 = 100 per frame. Frames 50 to 109 are those 60 steps; after frame 108 the
// points stand at 1529.5. Reaching the target sets the step to 0.
TEST_F(ResultGaugesTest, AChangeOf30EndsWithTheLargerChangesNearFrame110) {
    ResultSideRecord record = loadedRecord();
    record.pointsAfter = 1530;
    record.mainExpAfter = 6000;
    run(record, 0, 50);
    EXPECT_EQ(gauges[0].shownPoints, 1500.5f);
    run(record, 0, 108, 51);
    EXPECT_LT(gauges[0].shownPoints, 1530.0f);
    EXPECT_LT(gauges[0].shownExp[0], 6000.0f);
    run(record, 0, 109, 109);
    EXPECT_EQ(gauges[0].shownPoints, 1530.0f);
    EXPECT_EQ(gauges[0].pointsStep, 0.0f);
    EXPECT_EQ(gauges[0].shownExp[0], 6000.0f);
    EXPECT_EQ(label(0, 0), u"E+30=1530");
    EXPECT_EQ(label(0, 1), u"E+6000=6000");
}

// The line is the 6000 minimum of rank 5. Falling from 6100 by 5 a frame passes it on the 21st
// step, and rising from 5940 by 1 a frame meets it exactly on the 60th. In each case the emblem
// must change once, not on every frame beyond the line.
TEST_F(ResultGaugesTest, TheEmblemFollowsTheRankLinesBothWays) {
    const struct Case {
        const char* name;
        int side;
        std::int32_t rank, before, after;
        std::int32_t newRank;
        bool levelUp;
    } cases[] = {
        {"a ranked loss across the demotion line", 0, 5, 6100, 5800, 4, false},
        {"a promotion, side 0", 0, 4, 5900, 6100, 5, true},
        {"a promotion, side 1", 1, 4, 5900, 6100, 5, true},
        {"a promotion reached on the count's last step", 0, 4, 5940, 6000, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->emblems.clear();
        sheet->levelUps.clear();
        // Empty gauges make frame 0 build again; the ones left by the previous case would already
        // have finished counting.
        gauges[c.side] = ResultSideGauges();
        ResultSideRecord record = loadedRecord();
        record.rankId = c.rank;
        record.pointsBefore = c.before;
        record.pointsAfter = c.after;
        run(record, c.side, 200);
        ASSERT_EQ(sheet->emblems.size(), 1u);
        EXPECT_EQ(sheet->emblems[0].first, 8 + 10 * c.side);
        EXPECT_EQ(sheet->emblems[0].second, emblemPath(c.newRank));
        EXPECT_EQ(gauges[c.side].shownRank, c.newRank);
        // The effect belongs to a rise. A demotion swaps the emblem without it.
        ASSERT_EQ(sheet->levelUps.size(), c.levelUp ? 1u : 0u);
        if (!c.levelUp)
            continue;
        const LevelUp& up = sheet->levelUps[0];
        EXPECT_EQ(up.scene, 3 * c.side);
        EXPECT_EQ(up.turned, c.side == 1);
        const float gaugeX = 80.0f + 640.0f * static_cast<float>(c.side) + 7.0f;
        // The effect is mirrored for side 1: it starts 10 left of the bar on side 0 and at the
        // bar's full width of 250 on side 1.
        EXPECT_FLOAT_EQ(up.x, gaugeX + (c.side == 0 ? -10.0f : 250.0f));
        EXPECT_FLOAT_EQ(up.y, 318.0f - 2.0f + 2.0f);
    }
}

// The player's bar shows the way from the held rank's minimum to the next rank's. At rank 3, 3000
// points are halfway from 2000 to 4000, so 125 of 250. At rank 4, 6000 is the end of the way; at
// rank 5 it is the start. Level 99 has no next threshold and is drawn full, at 265.
TEST_F(ResultGaugesTest, BarWidthsAtTheRankAndLevelEdges) {
    const struct Case {
        const char* name;
        std::int32_t rank, points, exp;
        float userWidth, charaWidth;
    } cases[] = {
        {"6000 points at rank 5: empty", 5, 6000, 0, 0.0f, 0.0f},
        {"6000 points at rank 4: full", 4, 6000, 0, 250.0f, 0.0f},
        {"500000 points at rank 10: held at the frame", 10, 500000, 0, 250.0f, 0.0f},
        {"level 99: full", 3, 3000, CHARA_EXP_MAX, 125.0f, 265.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gauges[0] = ResultSideGauges();
        ResultSideRecord record = loadedRecord();
        record.rankId = c.rank;
        record.pointsBefore = record.pointsAfter = c.points;
        record.mainExpBefore = record.mainExpAfter = c.exp;
        record.mainLevel = levelOfExp(c.exp);
        run(record, 0, 60);
        EXPECT_FLOAT_EQ(gauges[0].userWidth, c.userWidth);
        // The sprite's texture width must equal the bar's width, so the picture is cut off and not
        // squeezed.
        EXPECT_FLOAT_EQ(gauges[0].userGauge->sprite()->uvWidth(), c.userWidth);
        EXPECT_FLOAT_EQ(gauges[0].charaWidth[0], c.charaWidth);
    }
}

// The bar and the shown experience do not count downwards: they stay at the value before the
// match, 2123 + 900 = 3023, while the label gives the real total, "E-600=2423".
TEST_F(ResultGaugesTest, ACharacterThatLostExperienceKeepsItsGauge) {
    ResultSideRecord record = loadedRecord();
    const auto low = static_cast<std::int32_t>(levelExpThreshold(4));
    record.partnerExpBefore = low + 900;
    record.partnerExpAfter = low + 300;
    record.partnerLevel = 5;
    run(record, 0, 0);
    const float width = gauges[0].charaWidth[1];
    EXPECT_GT(width, 0.0f);
    run(record, 0, 200, 1);
    EXPECT_EQ(gauges[0].shownExp[1], static_cast<float>(low + 900));
    EXPECT_EQ(gauges[0].charaWidth[1], width);
    const std::string total = std::to_string(low + 300);
    EXPECT_EQ(label(0, 2), u"E-600=" + std::u16string(total.begin(), total.end()));
}

TEST_F(ResultGaugesTest, TwoLevelsGainedPlayOneEffectPerRise) {
    ResultSideRecord record = loadedRecord();
    // 1020 experience in 60 steps is 17 a frame. The count passes 500 (level 2) on frame 79 with
    // 510 and reaches 1020 (level 3) on frame 109, so the two rises fall on different frames.
    record.mainExpAfter = static_cast<std::int32_t>(levelExpThreshold(2)); // level 3
    run(record, 0, 200);
    std::vector<std::int32_t> frames;
    for (const LevelUp& up : sheet->levelUps) {
        // Scene 1 is the main character's effect on side 0; the player's own effect there uses
        // scene 0.
        EXPECT_EQ(up.scene, 1);
        EXPECT_FLOAT_EQ(up.x, 120.0f + 13.0f - 20.0f);
        EXPECT_FLOAT_EQ(up.y, 440.0f - 3.0f + 5.0f);
        frames.push_back(up.frame);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_LT(frames[0], frames[1]);
    EXPECT_EQ(gauges[0].shownLevel[0], 3);
    EXPECT_EQ(gauges[0].levelTexts[0]->text(), u": 03");
}

TEST_F(ResultGaugesTest, PiecesFollowTheirPartsAndHideWithoutThem) {
    // This is the sheet's own entry, so the changes below act on every later partAt call for the
    // bar.
    FakeSheet::Part& bar = sheet->part(9, "user_guage32");
    bar.missingFrom = 60;
    bar.missingUntil = 62;
    bar.driftPerFrame = 1.0f;
    run(loadedRecord(), 0, 59);
    // The layer is taken by reference once and read after each later run, so the checks follow the
    // same piece through hiding and return.
    LImageLayer& gauge = *gauges[0].userGauge;
    EXPECT_TRUE(gauge.isVisible());
    EXPECT_FLOAT_EQ(gauge.x(), 80.0f + 59.0f + 7.0f);
    EXPECT_FLOAT_EQ(gauge.color2()[3], 0.75f);
    // The last frame comes before the first in the arguments: this runs frames 60 and 61, the two
    // in which the part is missing.
    run(loadedRecord(), 0, 61, 60);
    EXPECT_FALSE(gauge.isVisible());
    run(loadedRecord(), 0, 62, 62);
    EXPECT_TRUE(gauge.isVisible());
    // On its return the bar takes the part's current place, with the drift of the hidden frames
    // included.
    EXPECT_FLOAT_EQ(gauge.x(), 80.0f + 62.0f + 7.0f);
}

} // namespace result_gauges_tests
