// The online versus intro drawn for real with the generated content over the net-play
// stand-ins: a running session whose peer presses KEY_Y on its side, shot in step 25 and
// checked by regions (side 0's information plate with its user plate, name and win rate, and
// side 1's prompt icons gone once its choice arrived).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_intro_mode.h"
#include "game/screens/online_result_mode.h"
#include "tests/support/net_session_fixture.h"
#include "tests/support/ui/app_render.h"
#include "tests/support/ui/generated_files.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/content_files.h"
#include "tools/content/result_screen_content.h"
#include "tools/content/versus_intro_content.h"

namespace online_screens_render_tests {

// The mirrored positions of side 1 are worked out from this width, so the application and the
// checks must use the same value.
constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 720;
// The first user plate's fill (the HUD content's plate000) and the prompt icons' colours.
constexpr Rgba8 PLATE_FILL = {90, 110, 150, 255};
constexpr Rgba8 ICON_A = {60, 200, 90, 255};
constexpr Rgba8 ICON_B = {220, 70, 70, 255};

// Matches by the start of the path, so a folder prefix lets in all that lies below it, while the
// plate entry admits only names beginning with plate000. A screen that draws from another folder
// needs its prefix added here, or its files are not served.
bool wanted(std::u16string_view path) {
    for (std::u16string_view prefix :
         {u"/spec_win/ssdata/vs/", u"/spec_win/ui/vs/", u"/spec_win/ui/userrank/",
          u"/spec_win/ui/chara_name/", u"/spec_win/ui/plate/plate000", u"/spec_win/ui/levelNum/",
          u"/spec_win/ssdata/result/", u"/spec_win/ui/result/", u"/result_text/"})
        if (path.starts_with(prefix))
            return true;
    return false;
}

// How many pixels of the region are within tolerance of the colour.
int countColour(const Screenshot& shot, int x, int y, int w, int h, Rgba8 colour, int tolerance) {
    // The right and bottom edges are excluded, so a region of 24 by 24 covers 576 pixels. The
    // whole region has to lie within the shot, as nothing is clipped here.
    int count = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            const Rgba8 p = shot.pixel(px, py);
            bool near = true;
            // Each channel is compared by itself and the limit is included: a green of 200 with a
            // tolerance of 20 accepts 180 to 220. Alpha is not compared.
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(int(p[c]) - int(colour[c])) <= tolerance;
            count += near ? 1 : 0;
        }
    return count;
}

class OnlineScreensRender : public AppScreensTest {
protected:
    OnlineScreensRender() : AppScreensTest(VIEW_WIDTH, VIEW_HEIGHT) {}
    void putFiles(SheetDataRoot& into) override {
        putGeneratedSheetsAndFonts(into);
        // The filter is asked before make, so content that neither screen needs is never built.
        for (const ContentFile& file : contentFiles())
            if (wanted(file.path))
                into.put(file.path, file.make());
    }
    void afterStart() override {
        app->loadFonts();
        app->createBattleSingletons();
        app->createFadeLayers();
        // The manager is installed before the session that works with it. The members are then
        // placed with this machine on side 0, which the tests' local side has to match.
        NetPlayManager::install(new NetPlayManager);
        test_net::installSession(net, 25);
        test_net::placeMembers(*status, 0);
        app->setNoNetSession(false);
    }
    // The screens go first, while the session, the manager and the fonts they use still exist.
    // Each test creates only one of the two screens, hence the check before finish.
    void beforeRelease() override {
        mode.reset();
        if (result)
            result->finish();
        result.reset();
        app->clearSubModes();
        test_net::dropSession(net);
        NetPlayManager::destroyInstance();
        app->releaseFonts();
    }
    GameStatManager& state() { return *app->gameStatManagerInPlace(); }
    // One update of the screen, the application's logic step (fades, layers), the net-play
    // update (the member-event callback) and a frame, not drawn: only the shot is drawn.
    void step() {
        // The order matters for peer input: the callback runs after the screen's update, so what
        // it changes is seen by the screen in the next update at the earliest.
        mode->update();
        app->logicStep();
        NetPlayManager::instance()->update();
        app->lateUpdate(1.0f);
    }

    test_net::SessionParts net;
    // These two are other names for the parts inside net, not further owners, so they follow
    // whatever is installed or dropped there. They have to be declared after net.
    RRef<NetPlayStatus2>& status = net.status;
    RRef<NetComData2>& comData = net.comData;
    std::unique_ptr<LGameMode_CS_onlineMode_hariai> mode;
    std::unique_ptr<LGameMode_CS_onlineMode_result> result;
};

// Red is the lowest byte: 0xFF332211 gives red 0x11, green 0x22 and blue 0x33. The shift binds
// tighter than the mask, so no brackets are needed. The source's alpha is dropped and 255 put in
// its place.
Rgba8 colourOfRgba(std::uint32_t rgba) {
    return {static_cast<std::uint8_t>(rgba & 0xFF), static_cast<std::uint8_t>(rgba >> 8 & 0xFF),
            static_cast<std::uint8_t>(rgba >> 16 & 0xFF), 255};
}

TEST_F(OnlineScreensRender, TheIntroShowsThePlateAndTakesThePeersChoice) {
    state().setPlayType(PLAY_TYPE_RANKED);
    state().setLocalSide(0);
    const std::uint8_t ids[2][2] = {{1, 4}, {7, 9}};
    for (int side = 0; side < 2; ++side) {
        state().joinSide(side);
        // Side 1 gets no device because its choice comes from the peer's member record and not
        // from a pad.
        state().setInputDevice(side, side == 0 ? 0 : LGameMode_hariai::NO_DEVICE);
        state().entry(side).characterIds[0] = ids[side][0];
        state().entry(side).characterIds[1] = ids[side][1];
        UserData& user = state().profileOfSide(side).userData();
        user.setRegistered(true);
        user.setName(side == 0 ? u"PLAYER" : u"PEER");
        user.setPlayerNameChanged(true);
    }
    mode = std::make_unique<LGameMode_CS_onlineMode_hariai>();
    mode->start();
    // The bound turns a screen that never reaches step 25 into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 200 && mode->step != 25; ++i)
        step();
    ASSERT_EQ(mode->step, 25);
    for (int i = 0; i < 95; ++i)
        step();
    // Written straight into the peer's record, as if it had arrived over the network. Record 1
    // belongs to side 1 here because this machine was placed on side 0.
    status->memberRecord(1)->openingChoice = 2; // the peer presses KEY_Y
    for (int i = 0; i < 3; ++i)
        step();
    // One more update of the screen alone, so that it has taken in the last callback before it is
    // read and drawn.
    mode->update();
    ASSERT_EQ(mode->step, 25) << "side 0 has not chosen yet";
    ASSERT_EQ(mode->ready[1], 2);
    const std::optional<Screenshot> shot =
        Screenshot::keep(drawAndRead(), "online_intro_step25.png");
    ASSERT_TRUE(shot);

    const int plateX = VS_ONLINE_PLATE_X + VS_USER_PLATE_DX;
    const int plateY = VS_ONLINE_PLATE_Y + VS_USER_PLATE_DY;
    // The plate is placed by its centre, so half its size is taken off to find the corner. The
    // region is then drawn in by 8 pixels at the left and right and 6 at the top and bottom, which
    // keeps the edges out of the comparison.
    EXPECT_TRUE(shot->matches({{"side 0's user plate", plateX - VS_USER_PLATE_WIDTH / 2 + 8,
                                plateY - VS_USER_PLATE_HEIGHT / 2 + 6, VS_USER_PLATE_WIDTH - 16,
                                VS_USER_PLATE_HEIGHT - 12, PLATE_FILL, 12}}));
    // The name: light ink around its placeholder.
    const int nameX = VS_ONLINE_PLATE_X + VS_NAME_DX;
    const int nameY = VS_ONLINE_PLATE_Y + VS_NAME_DY;
    // Asks only that some light pixels lie in the 160 by 32 box around the name, not which letters
    // they form.
    EXPECT_GT(countColour(*shot, nameX - 80, nameY - 16, 160, 32, {240, 240, 240, 255}, 40), 10);
    // "00" without battles, in the win-rate font left of its placeholder.
    EXPECT_EQ(mode->winRateTexts[0]->text(), u"00");
    const int rateX = VS_ONLINE_PLATE_X + VS_RATE_DX;
    const int rateY = VS_ONLINE_PLATE_Y + VS_RATE_DY;
    // The box runs from 80 to 5 pixels left of the placeholder, so only text that ends at the
    // placeholder is counted.
    EXPECT_GT(countColour(*shot, rateX - 80, rateY - 24, 75, 48, {250, 210, 60, 255}, 60), 20);
    // Side 0 still shows its prompt icons; side 1's are gone since its choice arrived.
    const int icons0 = VS_ONLINE_PLATE_X;
    const int icons1 = VIEW_WIDTH - VS_ONLINE_PLATE_X;
    // A small box suits the test for presence, while the boxes for absence below are larger, so
    // that a remnant at an icon's edge would count too. This check also proves that the icons are
    // drawn in this colour at all, without which a count of zero would say little.
    EXPECT_GT(countColour(*shot, icons0 - VS_ICON_DX - 12, VS_ICON_Y - 12, 24, 24, ICON_A, 20),
              100);
    EXPECT_EQ(countColour(*shot, icons1 - VS_ICON_DX - 16, VS_ICON_Y - 16, 32, 32, ICON_A, 20), 0);
    EXPECT_EQ(countColour(*shot, icons1 + VS_ICON_DX - 16, VS_ICON_Y - 16, 32, 32, ICON_B, 20), 0);
}

TEST_F(OnlineScreensRender, TheResultShowsTheWinnerPageAfterARankedWin) {
    state().setPlayType(PLAY_TYPE_RANKED);
    state().setLocalSide(0);
    state().match().netMatch = 1;
    const std::uint8_t ids[2][2] = {{1, 4}, {7, 9}};
    for (int side = 0; side < 2; ++side) {
        state().joinSide(side);
        state().setInputDevice(side, side == 0 ? 0 : LGameMode_hariai::NO_DEVICE);
        PlayerEntry& entry = state().entry(side);
        entry.characterIds[0] = ids[side][0];
        entry.characterIds[1] = ids[side][1];
        // Colour 0 together with character 1 on the winning side is what the torso's expected
        // colour is looked up with further down.
        entry.colourIds[0] = entry.colourIds[1] = 0;
        state().profileOfSide(side).userData().setRegistered(true);
    }
    state().markPlayStart();
    // The winner has to be settled before the screen starts, since winnerSide is read straight
    // after the start.
    state().markPlayEnd(0); // side 0 wins
    comData->setState(29);
    result = std::make_unique<LGameMode_CS_onlineMode_result>();
    result->start();
    ASSERT_EQ(result->winnerSide, 0);
    // Waits until the winner page has run for 150 updates. No button is pressed, so the page is
    // still up. The manager's update is left out, unlike in step(), as the pages do not depend on
    // the peer.
    for (int i = 0; i < 400 && !(result->step == 8 && result->stepCounter >= 150); ++i) {
        result->update();
        app->logicStep();
        app->lateUpdate(1.0f);
    }
    ASSERT_EQ(result->step, 8);
    const std::optional<Screenshot> shot =
        Screenshot::keep(drawAndRead(), "online_result_winner_page.png");
    ASSERT_TRUE(shot);
    const float scale = RESULT_WINNER_SCALE;
    // From the centre back to the scaled figure's left edge, then in to the torso. Each product is
    // cut to a whole number separately, which can shift the result by a pixel or so; the inset
    // below absorbs that.
    const int left = RESULT_WINNER_CENTRE_X[0] - static_cast<int>(scale * RESULT_WINNER_WIDTH / 2) +
                     static_cast<int>(scale * RESULT_TORSO_X);
    const int top = RESULT_WINNER_CENTRE_Y - static_cast<int>(scale * RESULT_WINNER_HEIGHT / 2) +
                    static_cast<int>(scale * RESULT_TORSO_Y);
    const int inset = 12;
    // The torso is checked only down to 12 pixels above the band's top edge, not over its full
    // height, so the band stays out of the region.
    EXPECT_TRUE(shot->matches(
        {{"the winner's torso", left + inset, top + inset,
          static_cast<int>(scale * RESULT_TORSO_WIDTH) - 2 * inset,
          RESULT_BAND_TOP - top - 2 * inset, colourOfRgba(resultWinnerColour(1, 0)), 8},
         {"the background", 40, 300, 120, 120, colourOfRgba(RESULT_BACKGROUND_COLOUR), 8}}));
    EXPECT_EQ(comData->localStep(), 0) << "the peer is met only after the pages";
}

} // namespace online_screens_render_tests
