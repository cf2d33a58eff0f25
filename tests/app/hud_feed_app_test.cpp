// What the application's HUD feed tells the portraits and plates: a side's members with their
// roster paths (none while the entry is not active), the profile of a side in use, the net-play
// session's state and a rank's emblem name.
#include <gtest/gtest.h>

#include "game/app/character_picture_paths.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/hud_feed_app.h"
#include "game/app/rank_tables.h"
#include "game/netplay/net_play_session.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace hud_feed_app_tests {

class AppHudFeed : public UiTest {
protected:
    GameStatManager& state() { return ui().battle().state(); }
};

TEST_F(AppHudFeed, AnActiveEntryGivesItsMembersAndTheActiveOne) {
    const GameAppHudFeed feed(app());
    HudMembers members;
    state().releaseSide(0);
    state().entry(0).active = 0;
    EXPECT_FALSE(feed.sideMembers(0, members));
    EXPECT_FALSE(feed.sideMembers(2, members));
    state().resetSide(0);
    PlayerEntry& entry = state().entry(0);
    entry.characterIds[0] = 4;
    entry.characterIds[1] = 19; // outside the roster: no pictures
    entry.colourIds[0] = 2;
    entry.orderFlag = 1;
    ASSERT_TRUE(feed.sideMembers(0, members));
    EXPECT_EQ(members.selected, 1);
    EXPECT_EQ(members.member[0].characterId, 4);
    EXPECT_EQ(members.member[0].colourId, 2);
    EXPECT_EQ(members.member[0].mainIconStem, hudPaths(4).mainIcon);
    EXPECT_EQ(members.member[0].namePicture, hudPaths(4).namePlate);
    EXPECT_TRUE(members.member[1].supportIconStem.empty());
}

TEST_F(AppHudFeed, ProfilesOfSidesInUseTheSessionAndTheRankEmblem) {
    const GameAppHudFeed feed(app());
    state().resetSide(1);
    EXPECT_EQ(feed.sideProfile(1), &state().profileOfSide(1).userData());
    state().releaseSide(1);
    EXPECT_EQ(feed.sideProfile(1), nullptr);
    EXPECT_EQ(feed.sideProfile(5), nullptr);
    // No session, then an installed one, idle and running.
    NetPlaySession::destroyInstance();
    EXPECT_FALSE(feed.netPlayActive());
    NetPlaySession::install(new NetPlaySession);
    EXPECT_FALSE(feed.netPlayActive());
    NetPlaySession::instance()->setActive(true);
    EXPECT_TRUE(feed.netPlayActive());
    NetPlaySession::destroyInstance();
    EXPECT_EQ(feed.rankTextureKey(7), rankRow(7).textureId);
    EXPECT_EQ(feed.rankTextureKey(7), u"userrank_tessar_D2");
}

} // namespace hud_feed_app_tests
