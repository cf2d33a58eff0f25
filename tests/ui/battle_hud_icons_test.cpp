// The upper HUD's portraits, name labels and online plates against a scripted feed: the sheets
// read back from their CPU pixels (the null device keeps them), the layers through the screen
// probe. Portraits and names are the generated ones unless a test writes its own picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/image_buffer.h"
#include "game/app/character_picture_paths.h"
#include "game/app/rank_tables.h"
#include "game/profile/user_data.h"
#include "game/ui/hud_icon_sheets.h"
#include "game/ui/hud_layers.h"
#include "tests/ui/battle_hud_fixture.h"
#include "tools/content/fighter_content.h"
#include "tools/content/hud_icon_content.h"
#include "tools/content/ui_sheet_content.h"

namespace battle_hud_icons_tests {

constexpr std::uint16_t UPPER = 1;
// The digit sheet added in SetUp below, on top of those the base fixture writes for its part
// animations.
constexpr std::int32_t LEVEL_SHEET = 8;

// A sheet pixel as an RGBA word, red in the lowest byte; 0 outside the texture.
std::uint32_t sheetPixel(const RRef<RTexture>& sheet, int x, int y) {
    // A missing sheet or a place outside it reads as 0, the same word a fully cleared pixel gives.
    ImageBuffer pixels;
    if (!sheet || !sheet->describePixels(pixels) || x < 0 || y < 0 ||
        static_cast<std::uint32_t>(x) >= pixels.width ||
        static_cast<std::uint32_t>(y) >= pixels.height)
        return 0;
    std::uint8_t rgba[4];
    pixels.readPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), rgba);
    // Red 250, green 20, blue 20 at full alpha become 0xFF1414FA. Alpha is widened to unsigned
    // before the shift because 255 << 24 does not fit a signed int.
    return rgba[0] | rgba[1] << 8 | rgba[2] << 16 | static_cast<std::uint32_t>(rgba[3]) << 24;
}

// Whether every pixel of the rectangle has alpha 0 (or every one has alpha above 0).
bool allAlpha(const RRef<RTexture>& sheet, int x, int y, int w, int h, bool opaque) {
    // Stops at the first pixel that disagrees. Alpha 1 already counts as opaque, and a rectangle
    // without width or height passes.
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            if (((sheetPixel(sheet, column, row) >> 24) != 0) != opaque)
                return false;
    return true;
}

// Starts from the same roster table as hudMembers(), so an expected path and the path a scripted
// member carries have one source.
std::u16string portraitPath(std::int32_t id, std::int32_t colour, bool support) {
    const HudPaths paths = hudPaths(id);
    return hudPortraitPath(support ? paths.supportIcon : paths.mainIcon, colour);
}

// The expected pixel is computed from the picture's description and not read from a file, so it is
// independent of how the HUD loads and copies pictures. An unknown path fails the test and yields
// 0.
std::uint32_t picturePixel(std::u16string_view path, int x, int y) {
    const HudPicture* picture = hudIconPicture(path);
    EXPECT_NE(picture, nullptr) << std::string(path.begin(), path.end());
    return picture ? hudPicturePixel(*picture, x, y) : 0;
}

// Adds the portrait, name and plate pictures, the level digits and a font to the HUD fixture, but
// builds no tasks: a test first scripts members, profiles and its own pictures, then calls show().
class IconHud : public BattleHudTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o = BattleHudTest::options();
        // One default font entry; the online tests expect a player name's measured width to be
        // above zero.
        o.testFonts.push_back({});
        return o;
    }
    void SetUp() override {
        // The base fixture creates the data root that the pictures below are put into, so it has
        // to run first.
        BattleHudTest::SetUp();
        for (const HudPicture& picture : hudIconPictures()) {
            const std::u16string_view path = picture.path;
            // The portraits and names of characters 1 to 3 and every plate picture.
            const bool character = path.find(u"/face/") != std::u16string_view::npos;
            // Pictures outside the face folder are all written. Of the faces just three characters
            // are, so a test that uses another id works without picture files.
            const bool wanted = !character || path.find(u"_tovan") != std::u16string_view::npos ||
                                path.find(u"_belric") != std::u16string_view::npos ||
                                path.find(u"_garn") != std::u16string_view::npos;
            if (wanted)
                files->put(path, makeHudPicture(picture));
        }
        const UiSheetContent* digits = uiSheetContent(LEVEL_SHEET);
        ASSERT_NE(digits, nullptr);
        files->put(digits->sheetPath, makeUiSheetDocument(*digits));
        files->put(digits->pagePath, makeUiSheetPage(*digits));
    }
    // Members, session and profiles must be in the feed before this call: the icon and name sheets
    // and the online layers exist as soon as it returns, without a step.
    void show() {
        build();
        upper->setVisible(true);
    }
    // A plain opaque picture of the size: columns from..to (inclusive) in the colour, the rest
    // transparent.
    void putPicture(std::u16string_view path, int width, int height, int from, int to,
                    std::uint32_t colour) {
        // Both column limits belong to the ink, hence the + 1: 15 to 104 is 90 columns. The page
        // goes to the path of a generated picture and stands in for it when the tasks are built.
        const anime_sheet::PageCell cell{from, 0, to - from + 1, height, colour, colour};
        files->putPage(path, width, height, std::span(&cell, 1));
    }
    ProbedObject sprite(const RRef<LImageLayer>& layer) { return probed(UPPER, layer.get()); }
};

// The icon sheet has one 128-pixel row per member, with the main portrait at column 0 and the
// support portrait at column 256.
TEST_F(IconHud, EachMembersPortraitsLandInTheirQuartersInTheMembersColour) {
    feed.members[0] = hudMembers(1, 0, 2, 1);
    // Colour id 3 is the fourth colour: the portraits whose names end in "4p.rtex".
    feed.members[1] = hudMembers(3, 3, 1, 0);
    show();
    ASSERT_EQ(portraitPath(3, 3, false).substr(portraitPath(3, 3, false).size() - 7), u"4p.rtex");
    struct Case {
        int side;
        int sheetX, sheetY;
        std::u16string picture;
    };
    // Side 0 is checked in all four quarters. Side 1 covers the two that differ in member, colour
    // and kind: its main member's main portrait and its partner's support portrait.
    const Case cases[] = {
        {0, 0, 0, portraitPath(1, 0, false)},   {0, 256, 0, portraitPath(1, 0, true)},
        {0, 0, 128, portraitPath(2, 1, false)}, {0, 256, 128, portraitPath(2, 1, true)},
        {1, 0, 0, portraitPath(3, 3, false)},   {1, 256, 128, portraitPath(1, 0, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture.begin(), c.picture.end()));
        // The points are given inside the portrait and moved by the quarter's origin: (20, 20) of
        // side 0's partner support portrait is read at (276, 148).
        for (const auto& [x, y] :
             {std::pair{20, 20}, std::pair{170, 20}, std::pair{30, 100}, std::pair{250, 120}})
            EXPECT_EQ(sheetPixel(upper->iconSheet[c.side], c.sheetX + x, c.sheetY + y),
                      picturePixel(c.picture, x, y))
                << x << ", " << y;
    }
    // Checks against the colour table itself. The comparison above would still hold if the picture
    // generator and the expected path agreed on a wrong colour.
    const FigureRgb body = fighterColours(3, 3).body;
    EXPECT_EQ(sheetPixel(upper->iconSheet[1], 20, 20),
              anime_sheet::rgba(body[0], body[1], body[2]));
    // The layers show the sheets: the active member's row in the main icon.
    const ProbedObject main = sprite(upper->mainIcon[0]);
    EXPECT_EQ(main.texture, upper->iconSheet[0].get());
    EXPECT_FLOAT_EQ(main.v, 0.0f);
    EXPECT_FLOAT_EQ(main.uvWidth, 256.0f);
    // The support icon shows the member who is not in play, so with member 0 active it reads the
    // partner's row at 128, in the support column at 256.
    const ProbedObject support = sprite(upper->supportIcon[0]);
    EXPECT_FLOAT_EQ(support.u, 256.0f);
    EXPECT_FLOAT_EQ(support.v, 128.0f);
    // Side 1's portrait is mirrored by its sprite; the sheet keeps it unmirrored, as the pixel
    // comparisons above need.
    EXPECT_TRUE(sprite(upper->mainIcon[1]).mirrorX);
    EXPECT_FALSE(main.mirrorX);
    EXPECT_FLOAT_EQ(sprite(upper->mainIcon[1]).x, 1024.0f);
}

TEST_F(IconHud, MissingPicturesAndAnInactiveEntryLeaveTransparency) {
    // Colour id 4 has no portrait files; side 1's entry is not active.
    feed.members[0] = hudMembers(1, 4, 2, 0);
    show();
    // Both portraits of the main member are missing, so the whole upper row is clear. The
    // partner's row below is filled all the same: its pixel (20, 20) sits at y = 128 + 20.
    EXPECT_TRUE(allAlpha(upper->iconSheet[0], 0, 0, 512, 128, false));
    EXPECT_EQ(sheetPixel(upper->iconSheet[0], 20, 148),
              picturePixel(portraitPath(2, 0, false), 20, 20));
    // Side 1 has no members in the feed, so neither its portraits nor its names have a source.
    EXPECT_TRUE(allAlpha(upper->iconSheet[1], 0, 0, 512, 256, false));
    EXPECT_TRUE(allAlpha(upper->nameSheet[1], 0, 0, 128, 64, false));
    // The inactive side's effects do nothing: its main icon stays where construction put it.
    record(1).hp = record(1).hpLimit = 3000;
    step();
    EXPECT_FLOAT_EQ(sprite(upper->mainIcon[1]).x, 1024.0f);
    // Green is one of the channels a damage flash lowers, so a value of 1 means the HP drop
    // started no reddening.
    EXPECT_FLOAT_EQ(sprite(upper->mainIcon[1]).multiply[1], 1.0f);
}

TEST_F(IconHud, OversizedPicturesAreClippedToTheirQuarterAndBand) {
    const std::uint32_t red = anime_sheet::rgba(250, 20, 20);
    // The portrait is 44 columns and 22 rows larger than a 256 x 128 quarter, and the name below
    // 32 columns and 8 rows larger than a 128 x 32 band. Unclipped, they would spill into the
    // neighbouring quarters and the partner's name band.
    putPicture(portraitPath(1, 0, false), 300, 150, 0, 299, red);
    putPicture(hudPaths(1).namePlate, 160, 40, 0, 159, red);
    feed.members[0] = hudMembers(1, 0, 3, 4); // the partner's colour has no files
    show();
    EXPECT_TRUE(allAlpha(upper->iconSheet[0], 0, 0, 256, 128, true));
    // Nothing of it beyond its quarter: the support portrait's empty corner stays empty and
    // the partner's quarters (no files for its colour) stay transparent.
    EXPECT_TRUE(allAlpha(upper->iconSheet[0], 256 + 210, 0, 46, 76, false));
    // Full width from row 128: both of the partner's quarters, which a 150-row portrait would
    // otherwise reach.
    EXPECT_TRUE(allAlpha(upper->iconSheet[0], 0, 128, 512, 128, false));
    EXPECT_TRUE(allAlpha(upper->nameSheet[0], 0, 0, 128, 32, true));
    // The partner's band holds garn's generated name and nothing of the oversized one.
    EXPECT_EQ(sheetPixel(upper->nameSheet[0], 0, 33) >> 24, 0u);
    EXPECT_NE(sheetPixel(upper->nameSheet[0], 10, 40), red);
}

TEST_F(IconHud, NamesAreTrimmedToTheirInkAndSetAgainstTheSidesEdge) {
    // A 90-pixel name in a 120-pixel picture.
    const std::uint32_t ink = anime_sheet::rgba(40, 200, 90);
    // Replaces the generated name of character 2, who is the partner here, so its ink belongs in
    // the second band, rows 32 to 63.
    putPicture(hudPaths(2).namePlate, 120, 32, 15, 104, ink);
    for (int s = 0; s < 2; ++s)
        feed.members[s] = hudMembers(1, 0, 2, 0);
    show();
    struct Case {
        int side;
        int first, last;
    };
    // The 90 ink columns sit against the left edge on side 0, giving 0 to 89, and against the
    // right edge on side 1, where 128 - 90 = 38 is the first column. The picture's own 15-pixel
    // margins are gone in both.
    for (const Case& c : {Case{0, 0, 89}, Case{1, 38, 127}}) {
        SCOPED_TRACE(c.side);
        const RRef<RTexture>& sheet = upper->nameSheet[c.side];
        EXPECT_TRUE(allAlpha(sheet, c.first, 32, c.last - c.first + 1, 32, true));
        EXPECT_EQ(sheetPixel(sheet, c.first, 40), ink);
        // Each side has a single gap of 38 columns, on the inner end: 0 to 37 on side 1, and 90 to
        // 127 on side 0 in the check below.
        if (c.first > 0) {
            EXPECT_TRUE(allAlpha(sheet, 0, 32, c.first, 32, false));
        }
        if (c.last < 127) {
            EXPECT_TRUE(allAlpha(sheet, c.last + 1, 32, 127 - c.last, 32, false));
        }
    }
    // The generated name of character 1: its ink width from the edge, in its body colour.
    const int width = namePictureInkWidth(1);
    const FigureRgb body = fighterColours(1, 0).body;
    EXPECT_EQ(sheetPixel(upper->nameSheet[1], 128 - width, 8),
              anime_sheet::rgba(body[0], body[1], body[2]));
    EXPECT_EQ(sheetPixel(upper->nameSheet[1], 127 - width, 8) >> 24, 0u);
    EXPECT_EQ(sheetPixel(upper->nameSheet[0], width - 1, 8) >> 24, 255u);
    EXPECT_EQ(sheetPixel(upper->nameSheet[0], width, 8) >> 24, 0u);
}

TEST_F(IconHud, SwitchingTheActiveMemberSwapsRowsWithoutRebuilding) {
    feed.members[1] = hudMembers(1, 0, 2, 0);
    show();
    // The switch is made on a HUD that has been running for a while, not during its first steps.
    step(30);
    // The addresses are kept to show that the same textures are still in use after the switch; a
    // rebuild would put other ones in their place.
    const RTexture* icons = upper->iconSheet[1].get();
    const RTexture* names = upper->nameSheet[1].get();
    // The fighter handle stays as it was; the selected index alone makes the rows swap.
    feed.members[1]->selected = 1;
    step();
    EXPECT_EQ(upper->iconSheet[1].get(), icons);
    EXPECT_EQ(upper->nameSheet[1].get(), names);
    struct Case {
        const RRef<LImageLayer>& layer;
        const RTexture* sheet;
        float u, v;
    };
    // After the switch the main layers read the partner's portrait row at 128 and name band at 32,
    // and the support layers read row 0. The columns do not move, because they stand for main or
    // support and not for a member.
    const Case cases[] = {{upper->mainIcon[1], icons, 0.0f, 128.0f},
                          {upper->supportIcon[1], icons, 256.0f, 0.0f},
                          {upper->mainName[1], names, 0.0f, 32.0f},
                          {upper->supportName[1], names, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        const ProbedObject p = sprite(c.layer);
        EXPECT_EQ(p.texture, c.sheet);
        EXPECT_FLOAT_EQ(p.u, c.u);
        EXPECT_FLOAT_EQ(p.v, c.v);
    }
}

// Starts from a HUD with members on both sides, 30 steps old and at rest, so whatever moves or
// changes colour afterwards comes from the test's own change.
class IconShake : public IconHud {
protected:
    void SetUp() override {
        IconHud::SetUp();
        for (int s = 0; s < 2; ++s)
            feed.members[s] = hudMembers(1, 0, 2, 0);
        show();
        step(30);
    }
    // Both sides' limits drop below their HP: a damage flash.
    void dropLimits(std::int16_t limit) {
        // A flash needs the new limit to lie below the previous one, so successive calls must pass
        // falling values. The HP goes 500 lower still: a limit of 4000 gives 3500.
        for (int s = 0; s < 2; ++s) {
            record(s).hpLimit = limit;
            record(s).hp = static_cast<std::int16_t>(limit - 500);
        }
    }
    // The main icons' offsets from their places after one step.
    std::vector<std::pair<float, float>> stepOffsets() {
        // The resting place is x = 0 on side 0 and x = 1024 on side 1, with y = 0 on both.
        // Subtracting it makes the sides comparable, and an icon at rest gives (0, 0).
        step();
        std::vector<std::pair<float, float>> offsets;
        for (int s = 0; s < 2; ++s) {
            const ProbedObject p = sprite(upper->mainIcon[s]);
            offsets.emplace_back(p.x - (s == 0 ? 0.0f : 1024.0f), p.y);
        }
        return offsets;
    }
};

TEST_F(IconShake, ALimitDropShakesTheMainIconOutwardsAndReddensItAsTheFlashFades) {
    dropLimits(4000);
    bool first = true;
    while (true) {
        const auto offsets = stepOffsets();
        // Both sides took the same drop in the same step, so side 0's flash value serves for both
        // in the checks below.
        const float v = upper->flash[0];
        ASSERT_TRUE(upper->damaged[0]);
        if (v <= 0.0f)
            break;
        // The reach of the shake in pixels follows the flash: 10 x 0.85 = 8.5 is cut to 8 in the
        // first step, and once the flash is below 0.1 the reach is 0.
        const int c = static_cast<int>(10.0f * v);
        if (first) {
            EXPECT_NEAR(v, 0.85f, 1e-5f);
            EXPECT_EQ(c, 8);
        }
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(testing::Message() << "side " << s << " flash " << v);
            const auto [dx, dy] = offsets[static_cast<std::size_t>(s)];
            // The icon moves by whole pixels.
            EXPECT_EQ(dx, std::floor(dx));
            // Leftwards on side 0, rightwards on side 1: always away from the centre.
            EXPECT_GE(s == 0 ? -dx : dx, 0.0f);
            EXPECT_LE(std::fabs(dx), static_cast<float>(c));
            // The divisions are integer ones. A reach of 8 allows -2 to 2 vertically, and a reach
            // of 5 allows -1 to 1.
            EXPECT_GE(dy, static_cast<float>(-(c / 4)));
            EXPECT_LE(dy, static_cast<float>(c / 2 - c / 4));
            const ProbedObject p = sprite(upper->mainIcon[s]);
            // Green and blue are lowered while red stays at 1. The first step gives 0.9 - 0.25 x
            // 0.85 = 0.6875, and the value climbs towards 0.9 as the flash fades. It does not
            // reach 1 by fading: the return to full colour comes when the flash ends.
            const float fade = 0.9f - 0.25f * v;
            EXPECT_FLOAT_EQ(p.multiply[0], 1.0f);
            EXPECT_NEAR(p.multiply[1], fade, 1e-5f);
            EXPECT_NEAR(p.multiply[2], fade, 1e-5f);
            if (first) {
                EXPECT_NEAR(p.multiply[1], 0.6875f, 1e-5f);
                EXPECT_GE(dy, -2.0f);
                EXPECT_LE(dy, 2.0f);
            }
        }
        first = false;
    }
    // Back at rest once the flash is over.
    const auto rest = stepOffsets();
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(rest[static_cast<std::size_t>(s)], std::make_pair(0.0f, 0.0f));
        EXPECT_FLOAT_EQ(sprite(upper->mainIcon[s]).multiply[1], 1.0f);
    }
}

TEST_F(IconShake, TheShakeDrawsOnlyFromTheHudsOwnGeneratorTheSameWayEachRun) {
    // The four state words of both global generators are saved before the shaking starts, so a
    // single number drawn from either would show at the end.
    std::uint32_t before[2][4];
    firstGlobalRandom().getState(before[0][0], before[0][1], before[0][2], before[0][3]);
    secondGlobalRandom().getState(before[1][0], before[1][1], before[1][2], before[1][3]);
    const auto run = [&] {
        std::vector<std::pair<float, float>> all;
        // Each limit is lower than the one before, starting from 10000, so all three cause a
        // flash. With 12 steps and two sides a run collects 72 offsets.
        for (const std::int16_t limit : {8000, 6000, 3000}) {
            dropLimits(limit);
            for (int i = 0; i < 12; ++i)
                for (const auto& offset : stepOffsets())
                    all.push_back(offset);
        }
        return all;
    };
    const auto firstRun = run();
    // A quiet step (no flash) draws nothing from the HUD's generator either.
    step(30);
    std::uint32_t own[4];
    // The state is read after the flash has run out and again one step later; equal words mean the
    // idle step drew no number.
    upper->shakeRandom.getState(own[0], own[1], own[2], own[3]);
    step();
    std::uint32_t ownAfter[4];
    upper->shakeRandom.getState(ownAfter[0], ownAfter[1], ownAfter[2], ownAfter[3]);
    EXPECT_TRUE(std::equal(own, own + 4, ownAfter));

    // The second run must start like the first. New tasks bring a generator in its starting state,
    // and refilling the feed lifts the limit from 3000 back to 10000; otherwise the drop to 8000
    // would be a rise.
    upper.reset();
    lower.reset();
    feed.fillBothSides();
    show();
    step(30);
    // Compares all offsets in order, so a number drawn more or less often, or for the sides in
    // another order, would show.
    EXPECT_EQ(run(), firstRun);
    std::uint32_t after[2][4];
    firstGlobalRandom().getState(after[0][0], after[0][1], after[0][2], after[0][3]);
    secondGlobalRandom().getState(after[1][0], after[1][1], after[1][2], after[1][3]);
    for (int g = 0; g < 2; ++g)
        EXPECT_TRUE(std::equal(before[g], before[g] + 4, after[g])) << "generator " << g;
    // The runs did shake.
    EXPECT_TRUE(std::any_of(firstRun.begin(), firstRun.end(),
                            [](const auto& offset) { return offset.first != 0.0f; }));
}

TEST_F(IconShake, AGainedStockGlowsGreenAndASpentOneOrange) {
    // Raising the gauge from empty is itself a gain, so 30 steps pass to let that pulse end before
    // the one under test begins.
    record(1).gauge[1] = 3000;
    step(30);
    record(1).gauge[1] = 4000;
    for (int i = 0; i < 20; ++i) {
        // The first step draws with strength 0.9 and each further one with 0.05 less, so the glow
        // is gone after eighteen steps; the last passes check that it stays gone.
        const float w = 0.9f - 0.05f * static_cast<float>(i);
        step();
        const ProbedObject p = sprite(upper->supportIcon[1]);
        SCOPED_TRACE(w);
        // Green rises twice as far as red and blue: the first step gives 1.225, 1.45 and 1.225.
        // The std::max below keeps the expectation from falling under the neutral 1 when w is a
        // rounding error away from 0.
        const float expected[3] = {w > 0.0f ? 1.0f + 0.25f * w : 1.0f,
                                   w > 0.0f ? 1.0f + 0.5f * w : 1.0f,
                                   w > 0.0f ? 1.0f + 0.25f * w : 1.0f};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p.brighten[static_cast<std::size_t>(k)], std::max(expected[k], 1.0f),
                        1e-4f);
    }
    EXPECT_FLOAT_EQ(upper->partnerPulse[1], 0.0f);
    // Falling from 4000 to 2000 spends stock. With f = 0.81 the colour is 1.81, 1.405 and 1.2025,
    // strongest in red.
    record(1).gauge[1] = 2000;
    step();
    const ProbedObject spent = sprite(upper->supportIcon[1]);
    const float f = 0.9f * 0.9f;
    EXPECT_NEAR(spent.brighten[0], 1.0f + f, 1e-4f);
    EXPECT_NEAR(spent.brighten[1], 1.0f + 0.5f * f, 1e-4f);
    EXPECT_NEAR(spent.brighten[2], 1.0f + 0.25f * f, 1e-4f);
    // The sign tells the two pulses apart, negative for spending. The value has already moved 0.05
    // towards 0 in the step that drew it.
    EXPECT_NEAR(upper->partnerPulse[1], -0.85f, 1e-5f);
}

// Prepares members and a named profile for both sides but leaves the session off and the profiles
// out of the feed, so each test decides which side is online.
class OnlineHud : public IconHud {
protected:
    void SetUp() override {
        IconHud::SetUp();
        for (int s = 0; s < 2; ++s) {
            profile[s].setName(s == 0 ? u"ALPHA" : u"BRAVO ONE");
            profile[s].setPlayerNameChanged(true);
            feed.members[s] = hudMembers(1, 0, 2, 0);
        }
    }
    // The feed holds plain pointers to these. The tasks that read them are destroyed in TearDown,
    // before the fixture's members go.
    UserData profile[2];
};

TEST_F(OnlineHud, TheOnlineLayersNeedASessionAndAProfileInUse) {
    struct Case {
        bool session;
        bool profile0, profile1;
    };
    // Without a session two profiles bring up nothing; with one, just the side that has a profile
    // gets the layers.
    for (const Case c :
         {Case{false, true, true}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.session << c.profile0 << c.profile1);
        feed.netPlay = c.session;
        feed.profiles[0] = c.profile0 ? &profile[0] : nullptr;
        feed.profiles[1] = c.profile1 ? &profile[1] : nullptr;
        // No step follows, so the checks see what construction alone creates.
        show();
        const bool has[2] = {c.session && c.profile0, c.session && c.profile1};
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(static_cast<bool>(upper->playerName[s]), has[s]);
            EXPECT_EQ(static_cast<bool>(upper->rankMark[s]), has[s]);
            EXPECT_EQ(static_cast<bool>(upper->plate[s]), has[s]);
            EXPECT_EQ(static_cast<bool>(upper->levelTexts[s][1]), has[s]);
        }
        // Cleared so that the next case builds its tasks from the newly scripted feed with none of
        // the old ones alive.
        upper.reset();
        lower.reset();
    }
}

TEST_F(OnlineHud, TheNameIsCentredTheRankMarkChosenAndTheLevelsShown) {
    profile[0].setPlayerRankId(7);
    // Levels are kept per character: members 1 and 2 of side 0 get different ones, so swapped
    // texts would be noticed.
    profile[0].charaStats(1).setLevel(7);
    profile[0].charaStats(2).setLevel(42);
    profile[1].setPlayerRankId(20); // stored as 15 by the setter
    feed.netPlay = true;
    feed.profiles[0] = &profile[0];
    feed.profiles[1] = &profile[1];
    show();
    step();
    for (int s = 0; s < 2; ++s) {
        const RRef<LTextLayer>& name = upper->playerName[s];
        ASSERT_TRUE(name);
        EXPECT_GT(name->measuredWidth(), 0.0f);
        // The layer's x is its left edge, so adding half the measured width gives the centre. The
        // two centres mirror each other: 223 + 1057 = 1280.
        EXPECT_FLOAT_EQ(name->x() + name->measuredWidth() / 2.0f, s == 0 ? 223.0f : 1057.0f);
        EXPECT_FLOAT_EQ(name->y(), 82.0f);
    }
    EXPECT_EQ(upper->playerName[1]->text(), u"BRAVO ONE");
    // The emblem of the rank row's texture key, centred on its place. A profile cannot hold a
    // rank outside 0..15: its setter stores 20 as 15.
    EXPECT_EQ(userRankTexturePath(u"userrank_tessar_D2"),
              u"/spec_win/ui/userrank/userrank_tessar_D2");
    EXPECT_EQ(profile[1].playerRankId(), 15);
    const ProbedObject mark = sprite(upper->rankMark[0]);
    // Unlike the name, the mark's position is its middle, because the sprite itself is centred.
    EXPECT_TRUE(mark.centred);
    EXPECT_FLOAT_EQ(mark.x, 224.0f);
    EXPECT_FLOAT_EQ(mark.y, 37.0f);
    // The texture path is built without a file ending, while the generated pictures are stored
    // under names with one, so it is added for the comparison.
    EXPECT_EQ(sheetPixel(upper->rankMark[0]->texture(), 30, 30),
              picturePixel(userRankTexturePath(rankRow(7).textureId) + u".rtex", 30, 30));
    EXPECT_EQ(sheetPixel(upper->rankMark[1]->texture(), 30, 30),
              picturePixel(userRankTexturePath(rankRow(15).textureId) + u".rtex", 30, 30));
    // Levels are padded to two digits: 7 becomes 07. Index 0 is the active member's text and index
    // 1 the other member's.
    EXPECT_EQ(upper->levelTexts[0][0]->text(), u"07");
    EXPECT_EQ(upper->levelTexts[0][1]->text(), u"42");
    EXPECT_EQ(upper->levelTexts[0][0]->characterMap(), u"0123456789:");
    // A character missing from the map would cut the layout short, so this shows that both digits
    // were found.
    EXPECT_FALSE(upper->levelTexts[0][0]->isTruncated());
}

TEST_F(OnlineHud, ANewActiveFighterRefreshesTheLevelsAndAnIdOutsideTheRosterReadsCharacterOne) {
    profile[0].charaStats(1).setLevel(3);
    profile[0].charaStats(2).setLevel(12);
    // Id 25 lies outside the roster while the partner's id 2 is valid, so the two texts can be
    // told apart when they are built.
    feed.members[0] = hudMembers(25, 0, 2, 0);
    feed.netPlay = true;
    feed.profiles[0] = &profile[0];
    show();
    // Built with an id outside 1..20, the main text keeps its initial (empty) text.
    EXPECT_EQ(upper->levelTexts[0][0]->text(), u"");
    EXPECT_EQ(upper->levelTexts[0][1]->text(), u"12");
    // The first update sees the side's fighter as new: the texts are set again, and now an id
    // outside the roster reads character 1's record.
    step();
    EXPECT_EQ(upper->levelTexts[0][0]->text(), u"03");
    // A handle different from the default 0x10001 makes the side's fighter count as new, which has
    // the level texts set again.
    feed.active[0] = 0x10003;
    feed.members[0]->selected = 1;
    step();
    // The texts have changed places: the partner's 12 is now the main one, and id 25, still read
    // as character 1, supplies the 03.
    EXPECT_EQ(upper->levelTexts[0][0]->text(), u"12");
    EXPECT_EQ(upper->levelTexts[0][1]->text(), u"03");
}

} // namespace battle_hud_icons_tests
