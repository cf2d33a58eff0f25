// The profile document: what the writer stores, the round trip through JSON text and the RSON
// image, the reader's fallbacks by version, and its saturation of whatever a save or a peer
// holds.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/value_document.h"
#include "engine/core/variant.h"
#include "game/profile/play_bonus.h"
#include "game/profile/player_profile.h"
#include "tests/profile/profile_test_support.h"

namespace {

using namespace profile_test;

// Section keys as the writer spells them. The reader looks sections up by these exact strings, so
// a changed character would make a section count as absent.
constexpr char16_t USER_SECTION[] = u"2.ユーザーデータ";
constexpr char16_t CHARA_SECTION[] = u"3.キャラ別データ";

// A default RVariant is not a table, and the reader treats that differently from an empty one, so
// the type is set explicitly.
RVariant table() {
    RVariant value;
    value.setEmptyTable();
    return value;
}

// Builds a document with a single user field. Everything else is absent, the version included, and
// the reader accepts a missing version.
RVariant userSectionWith(std::u16string_view key, const RVariant& value) {
    RVariant user = table();
    user.set(key, value);
    RVariant document = table();
    document.set(USER_SECTION, user);
    return document;
}

// Appends the same element count times, so tests can make arrays shorter or longer than the field
// they feed.
RVariant arrayOf(int count, const RVariant& element) {
    RVariant array;
    array.setEmptyArray();
    for (int i = 0; i < count; ++i)
        array.append(element);
    return array;
}

// The document through JSON text, then through the RSON image, as saves and content hold it.
RVariant throughBothForms(const RVariant& document) {
    // The flag picks the form: true writes JSON text, false the RSON image. parseValueDocument()
    // gets no such hint and has to recognise the form from the bytes.
    const RRef<RMemBlock> text = encodeValueDocument(document, true);
    EXPECT_TRUE(text);
    const RVariant fromText = parseValueDocument(text);
    EXPECT_TRUE(fromText.isTable());
    const RRef<RMemBlock> image = encodeValueDocument(fromText, false);
    EXPECT_TRUE(image);
    return parseValueDocument(image);
}

// A profile with a value away from its cleared state in every kind of field.
UserData filledProfile(ProfileContext* context) {
    // The context may be null, as it is for profiles that are only written out. The exact values
    // matter, because several tests below repeat them as expected numbers.
    UserData data;
    data.setContext(context);
    // Japanese text, an ampersand, angle brackets and quotes exercise the escaping in the text
    // form.
    data.setName(u"名前 & <Kay>");
    data.setComment(u"50% \"quoted\"");
    data.setPlayerNameChanged(true);
    data.setPlateNo(12);
    data.setBasePlaceId(400);
    data.setRegionId(7);
    data.setGold(1234);
    // The values differ by kind, so a field stored under another kind's key would show: win counts
    // run 5, 6, 7 and so on.
    for (std::int32_t kind = 0; kind < RECORD_KIND_COUNT; ++kind) {
        data.setBattleCount(10 + kind, kind);
        data.setWinCount(5 + kind, kind);
        data.setCurrentContWinCount(2 + kind, kind);
        data.setMaxContWinCount(8 + kind, kind);
        data.setCurrentContLoseCount(1 + kind, kind);
    }
    data.setMaxClearCharaId(20);
    data.setLastPlayCharaId1(3);
    data.setLastPlayCharaColorId2(4);
    data.setPlayerRankId(9);
    data.setPlayerExp(77777);
    data.setSuperComboKOCount(3);
    data.setDoubleKOCount(2);
    data.setPlayWeekDay(6, true);
    data.setPlayTimePeriod(1, true);
    data.setHeartCount(42);
    data.setPublicFlag(11, false);
    // The first and last of the 500 plates, so an array cut short at either end would be noticed.
    data.setPlateOwned(0, true);
    data.setPlateOwned(499, true);
    data.setVersusTeskId(2, -123456);
    data.pushVersusResult(1);
    data.pushVersusResult(2);
    data.setWeekBonusWorkTesk(200);
    data.setTimeBonusWorkGame(60000);
    data.setCharaContUseWork2(9);
    data.setLastPlayPlaceId(-99);
    data.setMyCharacterId(5);
    data.setTimestampStart(date(2024, 4, 1, 8, 9, 10));
    data.setTimestampEnd(date(2024, 4, 1, 9, 0, 0));
    data.setTimestampGameStart(date(2024, 5, 14, 20, 0, 0));
    // Two disconnects with one undone leave a single mark, which a later test reads back as
    // history byte 0x01.
    data.recordDisconnect();
    data.recordDisconnect();
    data.undoDisconnect();
    // A reference into the profile, so the setters change data itself. Character 20 is the last
    // one and lands at index 19 of the stored array.
    CharaStatRecord& record = data.charaStats(20);
    record.setContWinCount(9);
    record.setMaxAttackDamage(4321);
    record.setVsCharaBattleCount(20, 30);
    record.setVsCharaWinCount(1, 12);
    record.setLevel(55);
    record.setExp(123456);
    record.setFav(100);
    record.setColorAvailable(7, true);
    record.setVoiceSlot(0, 127);
    record.setVoiceAvailable(127, true);
    // A cleared record has level 1, so 0 is the value that differs from it.
    data.charaStats(1).setLevel(0);
    return data;
}

using ProfileDocumentTest = ProfileTest;

// The types are checked as well as the values, because toInt() and toBool() convert and would hide
// a flag stored as a number. The suite name is an alias of the shared fixture, which gives these
// tests their own group.
TEST_F(ProfileDocumentTest, TheWriterStoresTheSectionsUnderTheFieldNames) {
    UserData data = filledProfile(&context);
    const RVariant document = data.writeDocument();
    const RVariant basic = document.get(u"1.基本データ");
    EXPECT_EQ(basic.get(u"1.名前").stringView(), u"名前 & <Kay>");
    EXPECT_EQ(basic.get(u"3.登録済み").type(), RVariant::TYPE_BOOL);
    EXPECT_TRUE(basic.get(u"3.登録済み").toBool());

    const RVariant user = document.get(USER_SECTION);
    EXPECT_EQ(user.get(u"versionInfo").toInt(), 104);
    EXPECT_EQ(user.get(u"maxCLCharaId").toInt(), 19) << "character 20, stored 0-based";
    EXPECT_EQ(user.get(u"lastPlayCharaId1").toInt(), 3) << "1-based";
    EXPECT_EQ(user.get(u"lastPlayCharaId2").toInt(), 0) << "none";
    // The key prefix selects the record kind: none is kind 0 with 5 wins, rm_ is kind 1 with 5 + 1
    // = 6, and cm_ is kind 2 with a longest run of 8 + 2 = 10.
    EXPECT_EQ(user.get(u"totalWinCount").toInt(), 5);
    EXPECT_EQ(user.get(u"rm_totalWinCount").toInt(), 6);
    EXPECT_EQ(user.get(u"cm_maxContWinCount").toInt(), 10);
    EXPECT_EQ(user.get(u"myCharacterId").toInt(), 5);
    EXPECT_EQ(user.get(u"plateOwnFlag").arraySize(), 500u);
    EXPECT_EQ(user.get(u"plateOwnFlag").get(499).type(), RVariant::TYPE_BOOL);
    EXPECT_EQ(user.get(u"timestampStart").arraySize(), 6u);
    EXPECT_EQ(user.get(u"disconnectRatio").type(), RVariant::TYPE_FLOAT);
    EXPECT_EQ(user.get(u"playerNameChanged").type(), RVariant::TYPE_BOOL);

    const RVariant charas = document.get(CHARA_SECTION);
    ASSERT_EQ(charas.arraySize(), 20u);
    const RVariant last = charas.get(19);
    EXPECT_EQ(last.get(u"level").toInt(), 55);
    EXPECT_EQ(last.get(u"fav").toInt(), 100);
    EXPECT_EQ(last.get(u"vsChrBattleCount").arraySize(), 20u);
    EXPECT_EQ(last.get(u"voiceAvailableFlag").arraySize(), 128u);

    data.clear();
    // The same shift by one as for character 20: a cleared profile holds 0 for none, which is
    // stored as -1.
    EXPECT_EQ(data.writeDocument().get(USER_SECTION).get(u"maxCLCharaId").toInt(), -1);
}

TEST_F(ProfileDocumentTest, AProfileSurvivesJsonTextAndTheRsonImage) {
    const UserData written = filledProfile(&context);
    const RVariant document = throughBothForms(written.writeDocument());

    UserData read;
    read.setContext(&context);
    EXPECT_TRUE(read.readDocument(document, false));
    // Reading in normal mode also grants the daily bonus, so the expected profile gets it too
    // before the two are compared as a whole.
    UserData expected = written;
    applyDailyPlayBonus(expected);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.maxClearCharaId(), 20);
    EXPECT_EQ(read.displayName(), u"名前 & <Kay>");

    // The default-document mode keeps the values as they are, without the bonus.
    UserData plain;
    EXPECT_TRUE(plain.readDocument(document, true));
    EXPECT_EQ(plain.gold(), written.gold());
    // The stored document says registered, as the writer test shows, yet this mode leaves the flag
    // unset.
    EXPECT_FALSE(plain.registered());
}

TEST_F(ProfileDocumentTest, AnotherVersionFallsBackToTheDefaultsAndSaysSo) {
    // These values become the context's default document, which the reader turns to when it
    // rejects the one it was given.
    UserData fresh;
    fresh.setGold(300);
    fresh.setHeartCount(3);
    context.defaultDocument = fresh.writeDocument();

    RVariant document = filledProfile(nullptr).writeDocument();
    RVariant user = document.get(USER_SECTION);
    // The writer stores 104, so 105 stands for a document of another version.
    user.set(u"versionInfo", RVariant(std::int32_t{105}));

    // The version was set through user, not through document, and nothing puts user back. This
    // stops the test unless the two share one table, since the fallback would otherwise not be
    // reached.
    ASSERT_EQ(document.get(USER_SECTION).get(u"versionInfo").toInt(), 105);
    UserData read;
    read.setContext(&context);
    // False means the document was not used, not that the profile is unusable: it now holds the
    // defaults, with the bonus on top.
    EXPECT_FALSE(read.readDocument(document, false));
    EXPECT_EQ(read.gold(), 300 + 25) << "the default values plus one bonus";
    EXPECT_EQ(read.heartCount(), 3);
    EXPECT_EQ(read.playerRankId(), 0);
    EXPECT_TRUE(read.registered());

    // It has no context, and in this mode the reader does not look for further defaults, so the
    // gold of 9 has to be gone afterwards.
    UserData asDefault;
    asDefault.setGold(9);
    EXPECT_FALSE(asDefault.readDocument(document, true));
    EXPECT_EQ(asDefault.gold(), 0) << "a default document of another version clears";
    EXPECT_EQ(asDefault.heartCount(), 0);
}

TEST_F(ProfileDocumentTest, AnEmptyTableReadsAsTheLowEndsThenTheBonus) {
    UserData data = filledProfile(&context);
    // An empty table is a valid document. Its missing numbers read as 0, and the normal mode then
    // adds the bonus of 25 gold.
    EXPECT_TRUE(data.readDocument(table(), false));
    EXPECT_EQ(data.gold(), 25);
    // Zero means different things in the two fields: maxCLCharaId is stored 0-based, so 0 becomes
    // character 1, while lastPlayCharaId1 is 1-based and keeps 0 as none.
    EXPECT_EQ(data.maxClearCharaId(), 1) << "0 is character 1";
    EXPECT_EQ(data.lastPlayCharaId1(), 0) << "0 is none";
    EXPECT_EQ(data.playerRankId(), 0);
    EXPECT_EQ(data.battleCount(2), 0);
    EXPECT_FALSE(data.publicFlag(0));
    EXPECT_FALSE(data.playerNameChanged());
    for (std::int32_t id = 1; id <= 20; ++id) {
        CharaStatRecord zero;
        // Set by hand because a cleared record has level 1, while a record missing from the
        // document reads as all zeros.
        zero.setLevel(0);
        EXPECT_EQ(data.charaStats(id), zero) << id;
    }
    // Arrays, timestamps and the ring keep their values without an array under their key.
    EXPECT_TRUE(data.ownsPlate(499));
    EXPECT_EQ(data.timestampStart(), date(2024, 4, 1, 8, 9, 10));
    // Left from filledProfile(), where two disconnects were recorded and one was undone.
    EXPECT_EQ(data.disconnectHistoryByte(0), 0x01);
    EXPECT_EQ(data.rawName(), u"名前 & <Kay>") << "the texts stay without section 1";
}

TEST_F(ProfileDocumentTest, ArraysFillAtMostTheirFieldsAndTimestampsNeedSixParts) {
    UserData data;
    // 600 elements for 500 plates: the first 500 are taken and the rest ignored.
    data.readDocument(userSectionWith(u"plateOwnFlag", arrayOf(600, RVariant(true))), true);
    for (std::int32_t id = 0; id < UserData::PLATE_COUNT; ++id)
        ASSERT_TRUE(data.ownsPlate(id)) << id;

    data.setTimestampStart(date(2020, 1, 2, 3, 4, 5));
    // Five parts are too few for a timestamp, so the earlier value stays whole and is not partly
    // overwritten.
    data.readDocument(userSectionWith(u"timestampStart", arrayOf(5, RVariant(std::int32_t{9}))),
                      true);
    EXPECT_EQ(data.timestampStart(), date(2020, 1, 2, 3, 4, 5));
    data.readDocument(userSectionWith(u"timestampStart", arrayOf(7, RVariant(std::int32_t{300}))),
                      true);
    // The seventh part is dropped. The year has room for 300, while month, day, hour, minute and
    // second stop at 255.
    EXPECT_EQ(data.timestampStart(), date(300, 255, 255, 255, 255, 255)) << "parts saturate";

    data.readDocument(
        userSectionWith(u"histryVersusResult", arrayOf(2, RVariant(std::int32_t{-8}))), true);
    // Two elements fill indexes 0 and 1, so index 2 keeps the 0 of a new profile.
    EXPECT_EQ(data.versusResult(1), -8);
    EXPECT_EQ(data.versusResult(2), 0) << "a short array fills its leading elements";
}

TEST_F(ProfileDocumentTest, ValuesOfOtherTypesConvertAndSaturate) {
    // Each case stores one value under one key and names the getter that reads it back. The
    // getters are lambdas without captures, so they convert to the plain function pointer.
    struct Case {
        const char* name;
        const char16_t* key;
        RVariant value;
        std::int32_t (*read)(const UserData&);
        std::int32_t expected;
    };
    // Values convert first and are then limited to the field's range: "9999" stops at plate 499,
    // 12.9 loses its fraction and gives 12, and -3.5 becomes 0. Text that is no number, or a
    // table, counts as 0.
    const Case cases[] = {
        {"numeric string", u"gold", RVariant(u"1234"), [](const UserData& u) { return u.gold(); },
         1234},
        {"string past the range", u"plateNo", RVariant(u"9999"),
         [](const UserData& u) { return u.plateNo(); }, 499},
        {"bool", u"regionId", RVariant(true), [](const UserData& u) { return u.regionId(); }, 1},
        {"float", u"heartCount", RVariant(12.9f), [](const UserData& u) { return u.heartCount(); },
         12},
        {"negative float", u"playerExp", RVariant(-3.5f),
         [](const UserData& u) { return u.playerExp(); }, 0},
        {"text", u"gold", RVariant(u"lots"), [](const UserData& u) { return u.gold(); }, 0},
        {"none as -1", u"maxCLCharaId", RVariant(std::int32_t{-1}),
         [](const UserData& u) { return u.maxClearCharaId(); }, 0},
        {"past the last character", u"maxCLCharaId", RVariant(std::int32_t{400}),
         [](const UserData& u) { return u.maxClearCharaId(); }, 20},
        {"lowest last-played id", u"lastPlayCharaId1", RVariant(std::int32_t{-2147483647 - 1}),
         [](const UserData& u) { return u.lastPlayCharaId1(); }, 1},
        {"ring index", u"disconnHistNextIdx", RVariant(std::int32_t{20}),
         [](const UserData& u) { return u.disconnectNextIndex(); }, 19},
        {"table as a count", u"dayPlayCount", table(),
         [](const UserData& u) { return u.dayPlayCount(); }, 0},
    };
    for (const Case& c : cases) {
        UserData data;
        // Read in default-document mode, because the bonus of the normal mode would add 25 to the
        // gold cases.
        data.readDocument(userSectionWith(c.key, c.value), true);
        EXPECT_EQ(c.read(data), c.expected) << c.name;
    }

    UserData data;
    data.readDocument(userSectionWith(u"disconnectRatio", RVariant(1.0e30f)), true);
    // Floats are limited as well: 1.0e30 stops at 100.
    EXPECT_EQ(data.disconnectRatio(), 100.0f);
    data.readDocument(userSectionWith(u"publicFlag_fav", RVariant(u"x")), true);
    EXPECT_TRUE(data.publicFlag(11)) << "a non-empty string is true";

    // A section with one record, so character 1 is read from it and character 2 is missing. Its
    // level "250" converts and stops at 100, and the voice slots of -5 rise to 0.
    RVariant records;
    records.setEmptyArray();
    RVariant record = table();
    record.set(u"level", RVariant(u"250"));
    record.set(u"voiceSlot", arrayOf(40, RVariant(std::int32_t{-5})));
    records.append(record);
    RVariant document = table();
    document.set(CHARA_SECTION, records);
    data.readDocument(document, true);
    EXPECT_EQ(data.charaStats(1).level(), 100);
    EXPECT_EQ(data.charaStats(1).voiceSlot(31), 0);
    EXPECT_EQ(data.charaStats(2).level(), 0) << "a missing record is zeroed";
}

TEST_F(ProfileDocumentTest, ANullDocumentLoadsTheDefaultsOrClears) {
    UserData fresh;
    fresh.setGold(100);
    context.defaultDocument = fresh.writeDocument();

    UserData data = filledProfile(&context);
    EXPECT_FALSE(data.readDocument(RVariant(), false));
    // 100 from the default document plus the bonus of 25. The 1234 of the filled profile must not
    // survive.
    EXPECT_EQ(data.gold(), 125);
    EXPECT_EQ(data.playerRankId(), 0);
    EXPECT_TRUE(data.registered());

    UserData cleared = filledProfile(&context);
    // A bool is no table either, so it is refused just like a null document. In this mode the
    // profile is cleared and the context's defaults are not used.
    EXPECT_FALSE(cleared.readDocument(RVariant(false), true));
    EXPECT_EQ(cleared.gold(), 0);
    EXPECT_EQ(cleared.maxClearCharaId(), 0);

    // Without a default document a reset clears the profile.
    context.defaultDocument = RVariant();
    UserData reset = filledProfile(&context);
    reset.reset();
    EXPECT_EQ(reset.gold(), 0);
    // Clearing puts levels at 1, unlike a record missing from a document, which reads as 0.
    EXPECT_EQ(reset.charaStats(4).level(), 1);
}

TEST_F(ProfileDocumentTest, APlayerProfileReadsInNormalMode) {
    PlayerProfile profile;
    // The context is set before the first read, since the normal mode is the one that turns to it
    // for defaults.
    profile.userData().setContext(&context);
    // Writing a document needs no context, so this profile is filled without one.
    UserData source = filledProfile(nullptr);
    EXPECT_TRUE(profile.readDocument(user.writeDocument()));
    EXPECT_TRUE(profile.userData().registered()) << "the bonus ran";
    EXPECT_TRUE(profile.readDocument(source.writeDocument()));
    // The 5 comes from filledProfile(), which shows that the second read reached the profile and
    // is written out again.
    EXPECT_EQ(profile.writeDocument().get(USER_SECTION).get(u"myCharacterId").toInt(), 5);
}

} // namespace
