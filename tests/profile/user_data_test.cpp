// The player profile: saturating setters, the name and comment display forms, the character
// ids, the versus history, the daily bonus, plates, the disconnect ring and the win ratio.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/profile/play_bonus.h"
#include "game/profile/profile_text.h"
#include "game/profile/user_data.h"
#include "tests/profile/profile_test_support.h"

namespace {

using namespace profile_test;

using UserDataProfileTest = ProfileTest;

// Each row stores a value outside the field's range, or on a field with no range, and reads it
// back. The rows share the fixture's one profile, so what one row stored is still there when the
// next row runs.
TEST_F(UserDataProfileTest, SettersSaturateToTheirRanges) {
    struct Case {
        const char* name;
        // std::function can wrap a member function pointer and takes the object as its first
        // argument. That lets plain setters sit in the same table as lambdas, which supply the
        // extra kind, character or slot argument.
        std::function<void(UserData&, std::int32_t)> set;
        std::function<std::int32_t(const UserData&)> get;
        std::int32_t value;
        std::int32_t stored;
    };
    // Most values lie just past a limit, so the row pins the limit itself: 1000000 gold is stored
    // as 999999 and rank 16 as 15. The place id is the exception and keeps -7. Kinds 0 to 2 have
    // counters; a write to kind 3 is dropped and reads as 0 instead of being clamped to kind 2.
    const Case cases[] = {
        {"gold above", &UserData::setGold, &UserData::gold, 1000000, 999999},
        {"gold below", &UserData::setGold, &UserData::gold, -5, 0},
        {"rank below", &UserData::setPlayerRankId, &UserData::playerRankId, -3, 0},
        {"rank above", &UserData::setPlayerRankId, &UserData::playerRankId, 16, 15},
        {"plate", &UserData::setPlateNo, &UserData::plateNo, 500, 499},
        {"region", &UserData::setRegionId, &UserData::regionId, 49, 48},
        {"experience", &UserData::setPlayerExp, &UserData::playerExp, 2000000000, 999999},
        {"heart", &UserData::setHeartCount, &UserData::heartCount, 100, 99},
        {"colour", &UserData::setLastPlayCharaColorId1, &UserData::lastPlayCharaColorId1, 10, 9},
        {"day plays", &UserData::setDayPlayCount, &UserData::dayPlayCount, 256, 255},
        {"own character", &UserData::setMyCharacterId, &UserData::myCharacterId, -1, 0},
        {"time bonus", &UserData::setTimeBonusWorkTesk, &UserData::timeBonusWorkTesk, 70000, 65535},
        {"place id unclamped", &UserData::setLastPlayPlaceId, &UserData::lastPlayPlaceId, -7, -7},
        {"battles of kind 1", [](UserData& u, std::int32_t v) { u.setBattleCount(v, 1); },
         [](const UserData& u) { return u.battleCount(1); }, 65536, 65535},
        {"streak of kind 2", [](UserData& u, std::int32_t v) { u.setCurrentContWinCount(v, 2); },
         [](const UserData& u) { return u.currentContWinCount(2); }, 1000, 999},
        {"losses of kind 0", [](UserData& u, std::int32_t v) { u.setCurrentContLoseCount(v, 0); },
         [](const UserData& u) { return u.currentContLoseCount(0); }, 300, 255},
        {"unknown kind ignored", [](UserData& u, std::int32_t v) { u.setWinCount(v, 3); },
         [](const UserData& u) { return u.winCount(3); }, 5, 0},
        {"record level", [](UserData& u, std::int32_t v) { u.charaStats(3).setLevel(v); },
         [](const UserData& u) { return u.charaStats(3).level(); }, 101, 100},
        {"record exp", [](UserData& u, std::int32_t v) { u.charaStats(3).setExp(v); },
         [](const UserData& u) { return u.charaStats(3).exp(); }, -1, 0},
        {"record voice slot",
         [](UserData& u, std::int32_t v) { u.charaStats(3).setVoiceSlot(31, v); },
         [](const UserData& u) { return u.charaStats(3).voiceSlot(31); }, 128, 127},
    };
    for (const Case& c : cases) {
        c.set(user, c.value);
        EXPECT_EQ(c.get(user), c.stored) << c.name;
    }
}

// The display form is built from the raw text in two steps: HTML entities are unescaped, then a
// percent sign becomes its full-width form U+FF05. The raw text stays as it was set.
TEST_F(UserDataProfileTest, TheDisplayNameShowsTheNameOnlyOnceThePlayerChangedIt) {
    user.reset();
    EXPECT_EQ(user.displayName(), u"VX PLAYER");
    user.setName(u"a&amp;b%");
    EXPECT_EQ(user.displayName(), u"VX PLAYER") << "setName does not set the flag";
    EXPECT_EQ(user.rawName(), u"a&amp;b%");
    user.setPlayerNameChanged(true);
    EXPECT_EQ(user.displayName(), u"a&b\uFF05");
    // One pass in a fixed order gives this result: the ampersand entity is replaced first, leaving
    // &lt; in the text, and the later step for that entity turns it into a single less-than sign.
    user.setName(u"&amp;lt;");
    EXPECT_EQ(user.displayName(), u"<");

    // The changed flag is still set from above, so a new name shows at once without setting it
    // again.
    user.setName(u"Kay");
    user.setComment(u"100%");
    EXPECT_EQ(user.displayComment(), u"100\uFF05");
    EXPECT_EQ(user.rawComment(), u"100%");
    EXPECT_EQ(user.displayName(), u"Kay") << "a comment changes only the display comment";
}

// The ampersand entity must be replaced before lt and gt, or the third case would stop at &lt;.
// Its output is not scanned again for the same entity, so &amp;amp; loses just one level. An
// entity without its semicolon stays as text.
TEST(ProfileText, EntitiesAreReplacedInOrderAndLongTextsAreCut) {
    const struct {
        const char16_t* raw;
        const char16_t* unescaped;
    } cases[] = {
        {u"&quot;x&quot;", u"\"x\""}, {u"&apos;&#039;", u"''"}, {u"&amp;lt;&amp;gt;", u"<>"},
        {u"&amp;amp;", u"&amp;"},     {u"&lt&gt;&", u"&lt>&"},  {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapeHtmlEntities(c.raw), std::u16string(c.unescaped));

    // This test has no fixture, so it makes the heaps itself. They are declared before the profile
    // and are therefore destroyed after it.
    SmallHeaps heaps;
    UserData data;
    data.setName(std::u16string(300, u'x'));
    EXPECT_EQ(data.rawName().size(), PROFILE_TEXT_LIMIT);
    // A cut that would split a surrogate pair keeps the pair out.
    std::u16string paired(PROFILE_TEXT_LIMIT - 1, u'y');
    // The emoji takes two UTF-16 units, at indexes PROFILE_TEXT_LIMIT - 1 and PROFILE_TEXT_LIMIT.
    // A plain cut at the limit would keep its first half alone, so the stored text ends one unit
    // short of the limit.
    paired += u"\U0001F600z";
    data.setComment(paired);
    EXPECT_EQ(data.rawComment(), std::u16string(PROFILE_TEXT_LIMIT - 1, u'y'));
}

TEST_F(UserDataProfileTest, CharacterIdsAreOneBasedWithZeroForNone) {
    user.clear();
    EXPECT_EQ(user.maxClearCharaId(), 0);
    EXPECT_EQ(user.lastPlayCharaId1(), 0);
    // Zero is what a cleared profile reads, but the setters cannot bring it back: 0 and -4 are
    // raised to 1, and 21 is lowered to 20.
    const struct {
        std::int32_t set;
        std::int32_t read;
    } cases[] = {{0, 1}, {-4, 1}, {1, 1}, {20, 20}, {21, 20}};
    for (const auto& c : cases) {
        user.setMaxClearCharaId(c.set);
        EXPECT_EQ(user.maxClearCharaId(), c.read) << c.set;
        user.setLastPlayCharaId2(c.set);
        EXPECT_EQ(user.lastPlayCharaId2(), c.read) << c.set;
    }
}

// Index 0 is the newest result. After eleven pushes the first one has dropped out, so index 0
// reads 11 and index 9 reads 2.
TEST_F(UserDataProfileTest, TheVersusHistoryKeepsTheTenNewest) {
    for (std::int32_t result = 1; result <= 11; ++result)
        user.pushVersusResult(result);
    for (int n = 0; n < UserData::VERSUS_RESULT_COUNT; ++n)
        EXPECT_EQ(user.versusResult(n), 11 - n) << n;
    EXPECT_EQ(user.versusResult(10), 0) << "past the history";
    EXPECT_EQ(user.versusResult(-1), 0);
}

TEST_F(UserDataProfileTest, IndexesOutsideTheirArraysAreIgnored) {
    CharaStatRecord& record = user.charaStats(2);
    // Opponent ids run from 1 to 20. Ids 0, 21 and -100000 must be dropped, not clamped, and
    // comparing the whole record with a default one also shows a write that landed in some other
    // field.
    record.setVsCharaBattleCount(0, 5);
    record.setVsCharaBattleCount(21, 5);
    record.setVsCharaWinCount(-100000, 5);
    EXPECT_EQ(record.vsCharaWinCount(21), 0);
    EXPECT_EQ(record, CharaStatRecord()) << "nothing stored";
    // Here the index is valid and the count is not, so the count is clamped from 1000 to 999
    // instead of being dropped.
    record.setVsCharaWinCount(20, 1000);
    EXPECT_EQ(record.vsCharaWinCount(20), 999);
    record.setVsCharaBattleCount(1, 7);
    EXPECT_EQ(record.vsCharaBattleCount(1), 7);

    // An id outside 1..20 gives character 1's record.
    EXPECT_EQ(&user.charaStats(0), &user.charaStats(1));
    EXPECT_EQ(&user.charaStats(21), &user.charaStats(1));
    EXPECT_NE(&user.charaStats(20), &user.charaStats(1));
}

TEST_F(UserDataProfileTest, TheDailyBonusGrowsWithTheLoadsOfADayAndRestartsTheNextDay) {
    // The previous load was at 23:00 and the fixture's clock says 10:30 the next morning. Under
    // twelve hours have passed, so it is the change of calendar date that starts a new day.
    user.setTimestampGameStart(date(2024, 5, 14, 23, 0, 0));
    // The first load of a day gives 25 and each further one 5 more, up to 50: the sixth load
    // reaches the cap and the seventh stays there.
    const std::int32_t gains[] = {25, 30, 35, 40, 45, 50, 50};
    for (std::int32_t gain : gains) {
        const std::int32_t before = user.gold();
        applyDailyPlayBonus(user);
        EXPECT_EQ(user.gold() - before, gain);
    }
    EXPECT_TRUE(user.registered());
    EXPECT_EQ(user.totalPlayDayCount(), 1) << "one play day for the six loads";
    EXPECT_EQ(user.dayPlayCount(), 7);

    // This is 22 and a half hours after the last load but on a new date, so the gain falls back to
    // 25 and the day's count to 1.
    testNow() = date(2024, 5, 16, 9, 0, 0);
    const std::int32_t before = user.gold();
    applyDailyPlayBonus(user);
    EXPECT_EQ(user.gold() - before, 25);
    EXPECT_EQ(user.dayPlayCount(), 1);
    EXPECT_EQ(user.totalPlayDayCount(), 2);
    EXPECT_EQ(user.timestampGameStart(), testNow()) << "the load time with its hour";

    // The second load of this day is worth 30, which would make 1000020; the gold limit holds it
    // at 999999.
    user.setGold(999990);
    applyDailyPlayBonus(user);
    EXPECT_EQ(user.gold(), 999999);
}

TEST_F(UserDataProfileTest, PlateNinetyNineWelcomesAPlayerBackAfterAWhile) {
    // Within one month the gap must be at least seven days: 8 May to 15 May counts, 9 May does
    // not. Across a month or year boundary a shorter gap is enough, as 29 April to 2 May and 31
    // December to 1 January show. A default DateTime stands for no earlier load and earns nothing.
    const struct {
        const char* name;
        DateTime last;
        DateTime now;
        bool granted;
    } cases[] = {
        {"earlier month", date(2024, 3, 20), date(2024, 5, 15), true},
        {"three days across a month boundary", date(2024, 4, 29), date(2024, 5, 2), true},
        {"three days in the same month", date(2024, 5, 12), date(2024, 5, 15), false},
        {"seven days in the same month", date(2024, 5, 8), date(2024, 5, 15), true},
        {"six days in the same month", date(2024, 5, 9), date(2024, 5, 15), false},
        {"earlier year", date(2023, 12, 31), date(2024, 1, 1), true},
        {"never loaded", DateTime(), date(2024, 5, 15), false},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh profile, because a plate granted in one case would still be
        // owned in the next. The clock must be set before the bonus is applied.
        UserData data;
        data.setContext(&context);
        data.setTimestampGameStart(c.last);
        testNow() = c.now;
        applyDailyPlayBonus(data);
        EXPECT_EQ(data.ownsPlate(99), c.granted) << c.name;
    }
}

TEST_F(UserDataProfileTest, GrantPlateSkipsTheIdsOfOtherRoutes) {
    EXPECT_NO_FATAL_FAILURE(grantPlate(nullptr, 136));
    grantPlate(&user, 200);
    EXPECT_FALSE(user.ownsPlate(200)) << "an unregistered profile gets nothing";

    user.setRegistered(true);
    // Ids 136 and 153 sit right beside the refused 137 and 152, and 0 and 499 are the two ends of
    // the valid range.
    const struct {
        std::int32_t id;
        bool granted;
    } cases[] = {{130, false}, {123, false}, {137, false}, {152, false}, {136, true},
                 {200, true},  {126, true},  {0, true},    {499, true},  {153, true}};
    for (const auto& c : cases) {
        grantPlate(&user, c.id);
        EXPECT_EQ(user.ownsPlate(c.id), c.granted) << c.id;
    }
    // The whole profile is compared, so an out-of-range id that changed a neighbouring field would
    // show up too.
    const UserData before = user;
    grantPlate(&user, 500);
    grantPlate(&user, -1);
    EXPECT_EQ(user, before);
}

// The ratio is the share of set positions among twenty, in percent, even before twenty matches
// were played: three give 15.
TEST_F(UserDataProfileTest, TheDisconnectRingCountsTheLastTwentyMatches) {
    for (int i = 0; i < 3; ++i)
        user.recordDisconnect();
    EXPECT_FLOAT_EQ(user.disconnectRatio(), 15.0f);
    user.undoDisconnect();
    EXPECT_FLOAT_EQ(user.disconnectRatio(), 10.0f);
    EXPECT_EQ(user.disconnectCount(), 3) << "an undo keeps the count";

    // The undo cleared a position without moving the next index, which is still 3. Twenty-five
    // more records bring it to 28, which wraps to 8, while the count stops at 20.
    for (int i = 0; i < 25; ++i)
        user.recordDisconnect();
    EXPECT_EQ(user.disconnectCount(), 20);
    EXPECT_FLOAT_EQ(user.disconnectRatio(), 100.0f);
    EXPECT_EQ(user.disconnectNextIndex(), 8);

    // At index 0 the undo clears position 19.
    UserData ring;
    for (int i = 0; i < 20; ++i)
        ring.recordDisconnect();
    ASSERT_EQ(ring.disconnectNextIndex(), 0);
    ring.undoDisconnect();
    // Byte 2 holds positions 16 to 19 in its low four bits. Clearing position 19 turns 0x0F into
    // 0x07 and leaves 19 of 20, or 95 percent.
    EXPECT_EQ(ring.disconnectHistoryByte(2), 0x07);
    EXPECT_FLOAT_EQ(ring.disconnectRatio(), 95.0f);
}

TEST_F(UserDataProfileTest, APrechargedDisconnectStaysOnlyWhenThePeerLeftOrItIsKept) {
    // The disconnect is recorded before the outcome is known and marked as pending in the context.
    // Settling clears the mark and takes the record back unless matchDisconnected is set.
    user.prechargeDisconnect();
    EXPECT_EQ(context.disconnectPending, 1);
    EXPECT_FLOAT_EQ(user.disconnectRatio(), 5.0f);
    user.settlePrechargedDisconnect();
    EXPECT_EQ(context.disconnectPending, 0);
    EXPECT_FLOAT_EQ(user.disconnectRatio(), 0.0f) << "a completed match undoes it";

    user.prechargeDisconnect();
    context.matchDisconnected = 1;
    user.settlePrechargedDisconnect();
    EXPECT_FLOAT_EQ(user.disconnectRatio(), 5.0f) << "the peer dropped out";

    user.settlePrechargedDisconnect();
    EXPECT_FLOAT_EQ(user.disconnectRatio(), 5.0f) << "nothing pending";
}

TEST_F(UserDataProfileTest, TheWinRatioOfAKind) {
    // With no battles the ratio is exactly 0 instead of a division by zero. It is a fraction, 3 of
    // 4 giving 0.75, unlike the disconnect ratio, which is a percentage.
    EXPECT_EQ(user.winRatio(0), 0.0f);
    user.setBattleCount(4, 1);
    user.setWinCount(3, 1);
    EXPECT_FLOAT_EQ(user.winRatio(1), 0.75f);
    EXPECT_EQ(user.winRatio(0), 0.0f);
}

TEST_F(UserDataProfileTest, ClearKeepsTheTextsAndRegistrationAndResetDropsThem) {
    user.setName(u"Ann");
    user.setComment(u"hi");
    user.setRegistered(true);
    user.setGold(500);
    user.setPublicFlag(3, false);
    user.charaStats(5).setLevel(40);
    user.recordDisconnect();
    user.clear();
    EXPECT_EQ(user.rawName(), u"Ann");
    EXPECT_TRUE(user.registered());
    EXPECT_EQ(user.gold(), 0);
    // Cleared does not mean zero for every field: a public flag goes back to true and a
    // character's level to 1.
    EXPECT_TRUE(user.publicFlag(3));
    EXPECT_EQ(user.charaStats(5).level(), 1);
    EXPECT_EQ(user.disconnectCount(), 0);

    user.reset();
    EXPECT_EQ(user.rawName(), u"");
    EXPECT_FALSE(user.registered());
}

TEST(PlayTimePeriod, HoursMapToThreePeriods) {
    // The hours are the edges of each period: 0 to 14, 15 to 19 and 20 to 23.
    const struct {
        std::int32_t hour;
        std::int32_t period;
    } cases[] = {{0, 0}, {14, 0}, {15, 1}, {19, 1}, {20, 2}, {23, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(playTimePeriodOfHour(c.hour), c.period) << c.hour;
}

} // namespace
