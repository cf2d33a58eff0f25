// The profile document: section 1 the texts, section 2 the user data under the fields' names,
// section 3 the twenty per-character tables. The reader saturates every value and survives any
// tree a save or a peer holds.
#include <cmath>
#include <limits>

#include "engine/core/numeric.h"
#include "game/profile/document_fields.h"
#include "game/profile/play_bonus.h"
#include "game/profile/user_data.h"

namespace {

// Writer and reader share these section and member keys. Changing one character means the data in
// documents already stored is no longer found under it.
constexpr char16_t SECTION_BASIC[] = u"1.基本データ";
constexpr char16_t SECTION_USER[] = u"2.ユーザーデータ";
constexpr char16_t SECTION_CHARA[] = u"3.キャラ別データ";
constexpr char16_t KEY_NAME[] = u"1.名前";
constexpr char16_t KEY_COMMENT[] = u"2.コメント";
constexpr char16_t KEY_REGISTERED[] = u"3.登録済み";

// Bounds for fields without a narrower range. They go through the same clamp as the others, which
// then leaves every 32-bit value as it is.
constexpr std::int32_t ANY_LOW = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t ANY_HIGH = std::numeric_limits<std::int32_t>::max();

// The position of a key is the index into m_publicFlag for both writing and reading, so reordering
// the list would swap the flags of documents already saved.
constexpr const char16_t* PUBLIC_FLAG_KEYS[UserData::PUBLIC_FLAG_COUNT] = {
    u"publicFlag_basePlace",        u"publicFlag_gold",
    u"publicFlag_totalBattleCount", u"publicFlag_totalWinCount",
    u"publicFlag_maxCLCharaId",     u"publicFlag_playerRankId",
    u"publicFlag_playerExp",        u"publicFlag_maxContWinCount",
    u"publicFlag_perfectWinCount",  u"publicFlag_timeupWinCount",
    u"publicFlag_recordDetail",     u"publicFlag_fav",
};

// The key prefixes of the record kinds.
constexpr const char16_t* KIND_PREFIXES[RECORD_KIND_COUNT] = {u"", u"rm_", u"cm_"};

// Kind 0 keeps the bare name, while kind 1 with totalWinCount gives rm_totalWinCount. The kind
// indexes the prefix table directly, so it must lie in 0..RECORD_KIND_COUNT - 1.
std::u16string kindKey(std::int32_t kind, std::u16string_view name) {
    return std::u16string(KIND_PREFIXES[kind]) + std::u16string(name);
}

// The parts carry no names, only positions: readTimestamp relies on this order from year to
// second.
RVariant timestampArray(const DateTime& time) {
    const std::int32_t parts[6] = {time.year, time.month,  time.day,
                                   time.hour, time.minute, time.second};
    return profile_document::intArray(parts, 6);
}

// A timestamp member replaces the field only when it is an array of six or more numbers.
void readTimestamp(const RVariant& table, std::u16string_view key, DateTime& time) {
    const RVariant array = table.get(key);
    if (!array.isArray() || array.arraySize() < 6)
        return;
    // Clamps before the narrowing casts below, where 256 would otherwise wrap to 0. The limits
    // follow the integer widths and not the calendar, so a month of 13 is kept as it is.
    auto part = [&array](std::uint32_t index, std::int32_t high) {
        return clampInt(array.elementAt(index).toInt(), 0, high);
    };
    time.year = static_cast<std::uint16_t>(part(0, 65535));
    time.month = static_cast<std::uint8_t>(part(1, 255));
    time.day = static_cast<std::uint8_t>(part(2, 255));
    time.hour = static_cast<std::uint8_t>(part(3, 255));
    time.minute = static_cast<std::uint8_t>(part(4, 255));
    time.second = static_cast<std::uint8_t>(part(5, 255));
}

// maxCLCharaId is stored 0-based, -1 for none.
std::int32_t readMaxClearCharaId(const RVariant& table) {
    const std::int32_t value = table.get(u"maxCLCharaId").toInt();
    // The test for -1 has to come before the clamp, which would turn "none" into 0, a real
    // character. Other negative values do become 0, and values past the end become the last
    // character.
    return value == -1 ? STORED_CHARA_NONE : clampInt(value, 0, PROFILE_CHARA_COUNT - 1);
}

// The last-played ids are 1-based, 0 for none.
std::int32_t readLastPlayCharaId(const RVariant& table, std::u16string_view key) {
    // Kept in 64 bits until the range is settled, so a huge number cannot wrap into a valid id.
    const std::int64_t value = table.get(key).toInt();
    if (value == 0)
        return STORED_CHARA_NONE;
    // Shifts to the 0-based form and saturates at both ends. With twenty characters, 1 gives 0, 20
    // gives 19, 21 also gives 19 and -3 gives 0.
    return static_cast<std::int32_t>(value <= 1                    ? 0
                                     : value > PROFILE_CHARA_COUNT ? PROFILE_CHARA_COUNT - 1
                                                                   : value - 1);
}

} // namespace

// The plain integer fields of section 2 with their keys and ranges.
struct UserDataDocument {
    // One row ties a key to a member and its inclusive range, and serves both directions, so a new
    // plain field needs only a row. The range matters to read alone; write ignores it.
    struct Scalar {
        const char16_t* key;
        // Only 32-bit integer members fit this pointer type. Flags, arrays, timestamps and the
        // ratio are therefore handled one by one in writeUser and readUser.
        std::int32_t UserData::*field;
        std::int32_t low;
        std::int32_t high;
    };
    // writeUser sets other members between these groups, and readUser walks the groups in the same
    // sequence. The upper limit of plateNo keeps it within the PLATE_COUNT entries of
    // m_plateOwnFlag.
    static constexpr Scalar PLACE_AND_GOLD[] = {
        {u"plateNo", &UserData::m_plateNo, 0, UserData::PLATE_COUNT - 1},
        {u"basePlaceId", &UserData::m_basePlaceId, 0, 65535},
        {u"regionId", &UserData::m_regionId, 0, 48},
        {u"gold", &UserData::m_gold, 0, 999999},
    };
    // Counts saturate instead of wrapping: a stored perfectWinCount of 1200 is read as 999.
    static constexpr Scalar RANK_AND_COUNTS[] = {
        {u"playerRankId", &UserData::m_playerRankId, 0, 15},
        {u"playerExp", &UserData::m_playerExp, 0, 999999},
        {u"superComboKOCount", &UserData::m_superComboKOCount, 0, 999},
        {u"perfectWinCount", &UserData::m_perfectWinCount, 0, 999},
        {u"timeupWinCount", &UserData::m_timeupWinCount, 0, 999},
        {u"doubleKOCount", &UserData::m_doubleKOCount, 0, 999},
        {u"totalPlayDayCount", &UserData::m_totalPlayDayCount, 0, 999},
    };
    static constexpr Scalar COLORS[] = {
        {u"lastPlayCharaColorId1", &UserData::m_lastPlayCharaColorId1, 0, 9},
        {u"lastPlayCharaColorId2", &UserData::m_lastPlayCharaColorId2, 0, 9},
    };
    static constexpr Scalar BONUS_WORK[] = {
        {u"weekBonusWork_game", &UserData::m_weekBonusWorkGame, 0, 255},
        {u"weekBonusWork_tesk", &UserData::m_weekBonusWorkTesk, 0, 255},
        {u"timeBonusWork_game", &UserData::m_timeBonusWorkGame, 0, 65535},
        {u"timeBonusWork_tesk", &UserData::m_timeBonusWorkTesk, 0, 65535},
    };
    static constexpr Scalar WORK[] = {
        {u"charaContUseWork1", &UserData::m_charaContUseWork1, 0, 255},
        {u"charaContUseWork2", &UserData::m_charaContUseWork2, 0, 255},
    };
    // Unlike basePlaceId, which is held to 0..65535, lastPlayPlaceId may take any 32-bit value,
    // negative ones included.
    static constexpr Scalar PLAY_DAY[] = {
        {u"dayPlayCount", &UserData::m_dayPlayCount, 0, 255},
        {u"lastPlayPlaceId", &UserData::m_lastPlayPlaceId, ANY_LOW, ANY_HIGH},
    };

    // The table's length is deduced from the array reference, so it cannot fall out of step with
    // the rows. Values go out unclamped; one beyond its range is cut at the next read.
    template <std::size_t N>
    static void write(const UserData& data, RVariant& table, const Scalar (&scalars)[N]) {
        for (const Scalar& scalar : scalars)
            table.set(scalar.key, RVariant(data.*scalar.field));
    }
    template <std::size_t N>
    static void read(UserData& data, const RVariant& table, const Scalar (&scalars)[N]) {
        // Each listed field is assigned whatever the table holds, so its earlier value does not
        // survive a read.
        for (const Scalar& scalar : scalars)
            data.*scalar.field =
                profile_document::clampedMember(table, scalar.key, scalar.low, scalar.high);
    }

    static RVariant writeUser(const UserData& data);
    static void readUser(UserData& data, const RVariant& table);
    static void readStreaks(UserData& data, const RVariant& table, std::int32_t kind);
};

RVariant UserDataDocument::writeUser(const UserData& data) {
    using namespace profile_document;
    RVariant user;
    user.setEmptyTable();
    write(data, user, PLACE_AND_GOLD);
    // Battle and win counts are written here, while the streak counters of the same kinds follow
    // in a second loop further down.
    for (std::int32_t kind = 0; kind < RECORD_KIND_COUNT; ++kind) {
        user.set(kindKey(kind, u"totalBattleCount"), RVariant(data.m_kinds[kind].battleCount));
        user.set(kindKey(kind, u"totalWinCount"), RVariant(data.m_kinds[kind].winCount));
    }
    // The in-memory marker for "none" stays out of the document, which uses -1;
    // readMaxClearCharaId turns it back.
    user.set(u"maxCLCharaId",
             RVariant(data.m_maxCLCharaId == STORED_CHARA_NONE ? -1 : data.m_maxCLCharaId));
    write(data, user, RANK_AND_COUNTS);
    user.set(u"playWeekDayFlag", flagArray(data.m_playWeekDayFlag, UserData::WEEK_DAY_COUNT));
    user.set(u"playTimePeriodFlag",
             flagArray(data.m_playTimePeriodFlag, UserData::TIME_PERIOD_COUNT));
    user.set(u"heartCount", RVariant(data.m_heartCount));
    // The reader subtracts one from these ids, so the accessors have to hand out the 1-based form
    // with 0 for none. Writing the 0-based fields directly would shift the character at each save
    // and load.
    user.set(u"lastPlayCharaId1", RVariant(data.lastPlayCharaId1()));
    user.set(u"lastPlayCharaId2", RVariant(data.lastPlayCharaId2()));
    write(data, user, COLORS);
    for (int i = 0; i < UserData::PUBLIC_FLAG_COUNT; ++i)
        user.set(PUBLIC_FLAG_KEYS[i], RVariant(data.m_publicFlag[i] != 0));
    user.set(u"plateOwnFlag", flagArray(data.m_plateOwnFlag, UserData::PLATE_COUNT));
    user.set(u"histryVersusTeskId", intArray(data.m_histryVersusTeskId, UserData::VERSUS_ID_COUNT));
    user.set(u"histryVersusResult",
             intArray(data.m_histryVersusResult, UserData::VERSUS_RESULT_COUNT));
    write(data, user, BONUS_WORK);
    // Stamped from the constant and not from the data, so whatever is written counts as current
    // when readDocument compares versions.
    user.set(u"versionInfo", RVariant(PROFILE_DOCUMENT_VERSION));
    for (std::int32_t kind = 0; kind < RECORD_KIND_COUNT; ++kind) {
        const UserData::KindCounters& counters = data.m_kinds[kind];
        user.set(kindKey(kind, u"currentContWinCount"), RVariant(counters.currentContWinCount));
        user.set(kindKey(kind, u"maxContWinCount"), RVariant(counters.maxContWinCount));
        user.set(kindKey(kind, u"currentContLoseCount"), RVariant(counters.currentContLoseCount));
    }
    write(data, user, WORK);
    write(data, user, PLAY_DAY);
    user.set(u"timestampStart", timestampArray(data.m_timestampStart));
    user.set(u"timestampEnd", timestampArray(data.m_timestampEnd));
    user.set(u"timestampGameStart", timestampArray(data.m_timestampGameStart));
    user.set(u"playerNameChanged", RVariant(data.m_playerNameChanged != 0));
    user.set(u"myCharacterId", RVariant(data.m_myCharacterId));
    // The history is held as bytes, while intArray takes 32-bit integers, hence the widened copy.
    std::int32_t ring[UserData::DISCONNECT_RING_BYTES];
    for (int i = 0; i < UserData::DISCONNECT_RING_BYTES; ++i)
        ring[i] = data.m_arDisconnectHistory[i];
    user.set(u"arDisconnectHistory", intArray(ring, UserData::DISCONNECT_RING_BYTES));
    user.set(u"disconnHistNextIdx", RVariant(data.m_disconnHistNextIdx));
    user.set(u"disconnHistCount", RVariant(data.m_disconnHistCount));
    user.set(u"disconnectRatio", RVariant(data.m_disconnectRatio));
    return user;
}

// Reads the three streak counters of one kind under its prefix. Win streaks saturate at 999, but
// the losing streak already at 255.
void UserDataDocument::readStreaks(UserData& data, const RVariant& table, std::int32_t kind) {
    using profile_document::clampedMember;
    UserData::KindCounters& counters = data.m_kinds[kind];
    counters.currentContWinCount =
        clampedMember(table, kindKey(kind, u"currentContWinCount"), 0, 999);
    counters.maxContWinCount = clampedMember(table, kindKey(kind, u"maxContWinCount"), 0, 999);
    counters.currentContLoseCount =
        clampedMember(table, kindKey(kind, u"currentContLoseCount"), 0, 255);
}

// Overwrites data in place. The timestamps and the disconnect ring keep what data held before when
// their arrays are missing or too short, so the result can depend on the object's earlier state.
void UserDataDocument::readUser(UserData& data, const RVariant& user) {
    using namespace profile_document;
    read(data, user, PLACE_AND_GOLD);
    for (std::int32_t kind = 0; kind < RECORD_KIND_COUNT; ++kind) {
        // The two counts are clamped independently; nothing here makes the wins fit within the
        // battles.
        data.m_kinds[kind].battleCount =
            clampedMember(user, kindKey(kind, u"totalBattleCount"), 0, 65535);
        data.m_kinds[kind].winCount =
            clampedMember(user, kindKey(kind, u"totalWinCount"), 0, 65535);
    }
    data.m_maxCLCharaId = readMaxClearCharaId(user);
    read(data, user, RANK_AND_COUNTS);
    readFlagArray(user, u"playWeekDayFlag", data.m_playWeekDayFlag, UserData::WEEK_DAY_COUNT);
    readFlagArray(user, u"playTimePeriodFlag", data.m_playTimePeriodFlag,
                  UserData::TIME_PERIOD_COUNT);
    data.m_heartCount = clampedMember(user, u"heartCount", 0, 99);
    data.m_lastPlayCharaId1 = readLastPlayCharaId(user, u"lastPlayCharaId1");
    data.m_lastPlayCharaId2 = readLastPlayCharaId(user, u"lastPlayCharaId2");
    read(data, user, COLORS);
    for (int i = 0; i < UserData::PUBLIC_FLAG_COUNT; ++i)
        data.m_publicFlag[i] = user.get(PUBLIC_FLAG_KEYS[i]).toBool() ? 1 : 0;
    readFlagArray(user, u"plateOwnFlag", data.m_plateOwnFlag, UserData::PLATE_COUNT);
    readIntArray(user, u"histryVersusTeskId", data.m_histryVersusTeskId, UserData::VERSUS_ID_COUNT,
                 ANY_LOW, ANY_HIGH);
    readIntArray(user, u"histryVersusResult", data.m_histryVersusResult,
                 UserData::VERSUS_RESULT_COUNT, ANY_LOW, ANY_HIGH);
    read(data, user, BONUS_WORK);
    for (std::int32_t kind = 0; kind < RECORD_KIND_COUNT; ++kind)
        readStreaks(data, user, kind);
    read(data, user, WORK);
    read(data, user, PLAY_DAY);
    readTimestamp(user, u"timestampStart", data.m_timestampStart);
    readTimestamp(user, u"timestampEnd", data.m_timestampEnd);
    readTimestamp(user, u"timestampGameStart", data.m_timestampGameStart);
    data.m_playerNameChanged = user.get(u"playerNameChanged").toBool() ? 1 : 0;
    data.m_myCharacterId = clampedMember(user, u"myCharacterId", 0, 255);
    const RVariant ring = user.get(u"arDisconnectHistory");
    // The ring is taken whole or not at all: a shorter array leaves all the old bytes, and
    // elements past DISCONNECT_RING_BYTES are ignored.
    if (ring.isArray() && ring.arraySize() >= UserData::DISCONNECT_RING_BYTES)
        for (int i = 0; i < UserData::DISCONNECT_RING_BYTES; ++i)
            data.m_arDisconnectHistory[i] =
                static_cast<std::uint8_t>(clampInt(ring.elementAt(i).toInt(), 0, 255));
    // The next index must name an existing entry, so it ends at DISCONNECT_RING_SIZE - 1, whereas
    // the count may equal the size when the ring is full. Both count entries, not bytes.
    data.m_disconnHistNextIdx =
        clampedMember(user, u"disconnHistNextIdx", 0, UserData::DISCONNECT_RING_SIZE - 1);
    data.m_disconnHistCount =
        clampedMember(user, u"disconnHistCount", 0, UserData::DISCONNECT_RING_SIZE);
    // A percentage: a peer's NaN or out-of-range value must not reach the screens.
    const float ratio = user.get(u"disconnectRatio").toFloat();
    // NaN needs its own test because its ordered comparisons are all false, so a clamp made of
    // comparisons could let it through. Otherwise 150 becomes 100 and -1 becomes 0.
    data.m_disconnectRatio = std::isnan(ratio) ? 0.0f : clampFloat(ratio, 0.0f, 100.0f);
}

// Builds the tree that readDocument takes apart. The registered mark is always written as true,
// and readDocument does not look at it.
RVariant UserData::writeDocument() const {
    RVariant basic;
    basic.setEmptyTable();
    basic.set(KEY_NAME, RVariant(m_rawName));
    basic.set(KEY_COMMENT, RVariant(m_rawComment));
    basic.set(KEY_REGISTERED, RVariant(true));

    RVariant charas;
    charas.setEmptyArray();
    // The records go out in array order, and readDocument fetches them by that position, so the
    // order of m_charaStats is part of the format.
    for (const CharaStatRecord& record : m_charaStats)
        charas.append(record.writeDocument());

    RVariant document;
    document.setEmptyTable();
    document.set(SECTION_BASIC, basic);
    document.set(SECTION_USER, UserDataDocument::writeUser(*this));
    document.set(SECTION_CHARA, charas);
    return document;
}

std::int32_t profileDocumentVersion(const RVariant& document) {
    return document.get(SECTION_USER).get(u"versionInfo").toInt();
}

// Returns true only if the document was read and its version accepted. On false the object has
// been reset: by clear in default-document mode, otherwise by loadDefaults followed by the daily
// bonus.
bool UserData::readDocument(const RVariant& document, bool defaultDocumentMode) {
    // Null and a boolean false both stand for "no document". A boolean true does not, and goes on
    // to the ordinary reading below.
    if (document.isNull() || (document.isBool() && !document.toBool())) {
        if (defaultDocumentMode) {
            clear();
        } else {
            loadDefaults();
            applyDailyPlayBonus(*this);
        }
        return false;
    }

    const RVariant basic = document.get(SECTION_BASIC);
    const RVariant user = document.get(SECTION_USER);
    const RVariant charas = document.get(SECTION_CHARA);

    const RVariant name = basic.get(KEY_NAME);
    // A name or comment of another type leaves the current text in place.
    if (name.isString())
        setName(name.stringView());
    const RVariant comment = basic.get(KEY_COMMENT);
    if (comment.isString())
        setComment(comment.stringView());

    // The fields are filled before the version is checked, so a document of another version has
    // already changed the object by then. The clear or loadDefaults below must therefore stay
    // after the reading.
    UserDataDocument::readUser(*this, user);
    for (int i = 0; i < PROFILE_CHARA_COUNT; ++i)
        m_charaStats[i].readDocument(charas.get(std::int64_t{i}));

    const std::int32_t version = profileDocumentVersion(document);
    // Version 0 is accepted along with the current one, so such a document is kept and reported as
    // current.
    const bool current = version == PROFILE_DOCUMENT_VERSION || version == 0;
    if (!current) {
        if (defaultDocumentMode) {
            clear();
            return false;
        }
        loadDefaults();
    }
    // Comes last so that the bonus works on the final contents, whether read or replaced by
    // defaults. Default-document mode gets no bonus.
    if (!defaultDocumentMode)
        applyDailyPlayBonus(*this);
    return current;
}
