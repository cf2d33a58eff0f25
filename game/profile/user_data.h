// A player's profile values: name and comment, plates, gold, rank and experience, battle
// counts and streaks per record kind, the versus history, daily-play bookkeeping, timestamps,
// the disconnect history and twenty per-character statistics records. Every setter saturates
// to the field's range; peers and saves reach the profile only through these operations and
// the document reader, so a profile never holds an out-of-range value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/date_time.h"
#include "engine/core/variant.h"
#include "game/profile/chara_stat_record.h"
#include "game/profile/profile_context.h"

// Record kinds of the per-kind counters.
constexpr std::int32_t RECORD_KIND_OFFLINE = 0;
constexpr std::int32_t RECORD_KIND_RANKED = 1; // document keys with the prefix rm_
constexpr std::int32_t RECORD_KIND_CASUAL = 2; // document keys with the prefix cm_
constexpr int RECORD_KIND_COUNT = 3;

// Character ids are 1..20 at the interface; stored 0-based, with this stored value for none.
constexpr std::int32_t STORED_CHARA_NONE = 20;
constexpr int PROFILE_CHARA_COUNT = 20;

// Where the program's data root holds the document of a fresh profile.
constexpr char16_t DEFAULT_PROFILE_DOCUMENT_PATH[] = u"/common/teskUserDataInit.rson";

// The version the writer stores as versionInfo; a document of another version is replaced by
// the default document's values.
constexpr std::int32_t PROFILE_DOCUMENT_VERSION = 104;

// The versionInfo a profile document carries; 0 (which counts as current) when it carries
// none. A profile of another version reads as the defaults, so a saver keeps its text first.
std::int32_t profileDocumentVersion(const RVariant& document);

class UserData {
public:
    static constexpr int WEEK_DAY_COUNT = 7;
    static constexpr int TIME_PERIOD_COUNT = 3;
    static constexpr int PUBLIC_FLAG_COUNT = 12;
    static constexpr int PLATE_COUNT = 500;
    static constexpr int VERSUS_ID_COUNT = 3;
    static constexpr int VERSUS_RESULT_COUNT = 10;
    static constexpr int DISCONNECT_RING_SIZE = 20;
    static constexpr int DISCONNECT_RING_BYTES = 3;
    static constexpr char16_t DEFAULT_DISPLAY_NAME[] = u"VX PLAYER";

    // The game state's shared document, flags and clock; null for a profile on its own, whose
    // resets then clear it and whose bonus reads the system clock.
    void setContext(ProfileContext* context) { m_context.context = context; }
    ProfileContext* context() const { return m_context.context; }

    // Set by the daily play bonus (a loaded save); unregistered profiles get no plates.
    bool registered() const { return m_registered != 0; }
    void setRegistered(bool registered) { m_registered = registered ? 1 : 0; }

    // The raw texts are kept to PROFILE_TEXT_LIMIT units; the display forms are derived.
    void setName(std::u16string_view name);
    void setComment(std::u16string_view comment);
    const std::u16string& rawName() const { return m_rawName; }
    const std::u16string& rawComment() const { return m_rawComment; }
    const std::u16string& displayComment() const { return m_displayComment; }
    // The display name while playerNameChanged is set, otherwise DEFAULT_DISPLAY_NAME.
    std::u16string displayName() const;
    bool playerNameChanged() const { return m_playerNameChanged != 0; }
    void setPlayerNameChanged(bool changed) { m_playerNameChanged = changed ? 1 : 0; }

    std::int32_t plateNo() const { return m_plateNo; }
    void setPlateNo(std::int32_t value); // 0..499
    std::int32_t basePlaceId() const { return m_basePlaceId; }
    void setBasePlaceId(std::int32_t value); // 0..65535
    std::int32_t regionId() const { return m_regionId; }
    void setRegionId(std::int32_t value); // 0..48
    std::int32_t gold() const { return m_gold; }
    void setGold(std::int32_t value); // 0..999999

    // Per record kind (0..2; another kind reads 0 and stores nothing).
    std::int32_t battleCount(std::int32_t kind) const;
    void setBattleCount(std::int32_t count, std::int32_t kind); // 0..65535
    std::int32_t winCount(std::int32_t kind) const;
    void setWinCount(std::int32_t count, std::int32_t kind); // 0..65535
    std::int32_t currentContWinCount(std::int32_t kind) const;
    void setCurrentContWinCount(std::int32_t count, std::int32_t kind); // 0..999
    std::int32_t maxContWinCount(std::int32_t kind) const;
    void setMaxContWinCount(std::int32_t count, std::int32_t kind); // 0..999
    std::int32_t currentContLoseCount(std::int32_t kind) const;
    void setCurrentContLoseCount(std::int32_t count, std::int32_t kind); // 0..255
    // Wins divided by battles of the kind; 0 without battles.
    float winRatio(std::int32_t kind) const;

    // 1-based character ids, 0 for none. The setters store id - 1 within 0..19, so an id of 0
    // or below stores character 1.
    std::int32_t maxClearCharaId() const;
    void setMaxClearCharaId(std::int32_t id);
    std::int32_t lastPlayCharaId1() const;
    void setLastPlayCharaId1(std::int32_t id);
    std::int32_t lastPlayCharaId2() const;
    void setLastPlayCharaId2(std::int32_t id);
    std::int32_t lastPlayCharaColorId1() const { return m_lastPlayCharaColorId1; }
    void setLastPlayCharaColorId1(std::int32_t id); // 0..9
    std::int32_t lastPlayCharaColorId2() const { return m_lastPlayCharaColorId2; }
    void setLastPlayCharaColorId2(std::int32_t id); // 0..9

    std::int32_t playerRankId() const { return m_playerRankId; }
    void setPlayerRankId(std::int32_t value); // 0..15
    std::int32_t playerExp() const { return m_playerExp; }
    void setPlayerExp(std::int32_t value); // 0..999999
    std::int32_t superComboKOCount() const { return m_superComboKOCount; }
    void setSuperComboKOCount(std::int32_t value); // 0..999
    std::int32_t perfectWinCount() const { return m_perfectWinCount; }
    void setPerfectWinCount(std::int32_t value); // 0..999
    std::int32_t timeupWinCount() const { return m_timeupWinCount; }
    void setTimeupWinCount(std::int32_t value); // 0..999
    std::int32_t doubleKOCount() const { return m_doubleKOCount; }
    void setDoubleKOCount(std::int32_t value); // 0..999
    std::int32_t totalPlayDayCount() const { return m_totalPlayDayCount; }
    void setTotalPlayDayCount(std::int32_t value); // 0..999
    std::int32_t heartCount() const { return m_heartCount; }
    void setHeartCount(std::int32_t value); // 0..99

    // Flag arrays; an index outside the array reads false and stores nothing.
    bool playWeekDay(int day) const;
    void setPlayWeekDay(int day, bool played);
    bool playTimePeriod(int period) const;
    void setPlayTimePeriod(int period, bool played);
    bool publicFlag(int index) const; // in the document's order, basePlace first
    void setPublicFlag(int index, bool shown);
    bool ownsPlate(std::int32_t id) const;
    void setPlateOwned(std::int32_t id, bool owned);

    // Recent opponents and results; positions outside the arrays read 0 and store nothing.
    std::int32_t versusTeskId(int index) const;
    void setVersusTeskId(int index, std::int32_t id);
    std::int32_t versusResult(int n) const;
    // Moves entries 0..8 to 1..9 (the oldest drops out) and stores result as entry 0.
    void pushVersusResult(std::int32_t result);

    std::int32_t weekBonusWorkGame() const { return m_weekBonusWorkGame; }
    void setWeekBonusWorkGame(std::int32_t value); // 0..255
    std::int32_t weekBonusWorkTesk() const { return m_weekBonusWorkTesk; }
    void setWeekBonusWorkTesk(std::int32_t value); // 0..255
    std::int32_t timeBonusWorkGame() const { return m_timeBonusWorkGame; }
    void setTimeBonusWorkGame(std::int32_t value); // 0..65535
    std::int32_t timeBonusWorkTesk() const { return m_timeBonusWorkTesk; }
    void setTimeBonusWorkTesk(std::int32_t value); // 0..65535
    std::int32_t charaContUseWork1() const { return m_charaContUseWork1; }
    void setCharaContUseWork1(std::int32_t value); // 0..255
    std::int32_t charaContUseWork2() const { return m_charaContUseWork2; }
    void setCharaContUseWork2(std::int32_t value); // 0..255
    std::int32_t dayPlayCount() const { return m_dayPlayCount; }
    void setDayPlayCount(std::int32_t value); // 0..255
    std::int32_t lastPlayPlaceId() const { return m_lastPlayPlaceId; }
    void setLastPlayPlaceId(std::int32_t value) { m_lastPlayPlaceId = value; }
    std::int32_t myCharacterId() const { return m_myCharacterId; }
    void setMyCharacterId(std::int32_t value); // 0..255

    const DateTime& timestampStart() const { return m_timestampStart; }
    void setTimestampStart(const DateTime& time) { m_timestampStart = time; }
    const DateTime& timestampEnd() const { return m_timestampEnd; }
    void setTimestampEnd(const DateTime& time) { m_timestampEnd = time; }
    const DateTime& timestampGameStart() const { return m_timestampGameStart; }
    void setTimestampGameStart(const DateTime& time) { m_timestampGameStart = time; }

    // The statistics of character id 1..20; any other id gives character 1's record.
    CharaStatRecord& charaStats(std::int32_t id);
    const CharaStatRecord& charaStats(std::int32_t id) const;

    // The disconnect ring: 20 bits, bit i in byte i / 8 at position i mod 8.
    std::uint8_t disconnectHistoryByte(int index) const;
    std::int32_t disconnectNextIndex() const { return m_disconnHistNextIdx; }
    std::int32_t disconnectCount() const { return m_disconnHistCount; }
    float disconnectRatio() const { return m_disconnectRatio; }
    // Sets the bit at the next index and advances it (19 wraps to 0); the count grows to 20.
    void recordDisconnect();
    // Clears the bit just before the next index; the count stays.
    void undoDisconnect();
    // Percentage of set bits among the positions in use, always out of 20, within 0..100.
    void updateDisconnectRatio();
    // When an online match starts: arms the context's pending flag, clears its
    // match-disconnected flag and records a disconnect, which a player who drops out keeps.
    void prechargeDisconnect();
    // After a completed online match: a pending precharge is disarmed and, unless the peer
    // dropped out, undone.
    void settlePrechargedDisconnect();

    // Unregisters, empties the texts, clears, loads the defaults and zeroes the disconnect
    // history.
    void reset();
    // Every value to its cleared state; the texts and the registered flag stay.
    void clear();
    // The context's default document read in default-document mode; without one, clear().
    void loadDefaults();

    // The profile document (three sections, versionInfo 104).
    RVariant writeDocument() const;
    // Fills the profile from a document: missing keys read as the low ends of their ranges,
    // values saturate, arrays keep their fields unless the key holds an array. A null or false
    // document, or one of another versionInfo (0 counts as current), is replaced by the
    // defaults (normal mode) or clears the profile (default-document mode). A normal read ends
    // with the daily play bonus. False when the document's values were not kept.
    bool readDocument(const RVariant& document, bool defaultDocumentMode);

    // Equal values; the context is not compared.
    bool operator==(const UserData& other) const = default;

private:
    friend struct UserDataDocument;

    struct KindCounters {
        std::int32_t battleCount = 0;
        std::int32_t winCount = 0;
        std::int32_t currentContWinCount = 0;
        std::int32_t maxContWinCount = 0;
        std::int32_t currentContLoseCount = 0;
        bool operator==(const KindCounters&) const = default;
    };
    KindCounters* kindCounters(std::int32_t kind);
    const KindCounters* kindCounters(std::int32_t kind) const;
    void clearDisconnectHistory();
    bool ringBit(int position) const;
    void setRingBit(int position, bool set);

    // Compares equal whatever it points at: equality is about the values.
    struct ContextLink {
        ProfileContext* context = nullptr;
        bool operator==(const ContextLink&) const { return true; }
    };

    ContextLink m_context;
    std::uint8_t m_registered = 0;
    std::u16string m_rawName;
    std::u16string m_rawComment;
    std::u16string m_displayName;
    std::u16string m_displayComment;
    std::int32_t m_plateNo = 0;
    std::int32_t m_basePlaceId = 0;
    std::int32_t m_regionId = 0;
    std::int32_t m_gold = 0;
    std::int32_t m_maxCLCharaId = STORED_CHARA_NONE;
    std::int32_t m_playerRankId = 0;
    std::int32_t m_playerExp = 0;
    std::int32_t m_superComboKOCount = 0;
    std::int32_t m_perfectWinCount = 0;
    std::int32_t m_timeupWinCount = 0;
    std::int32_t m_doubleKOCount = 0;
    std::int32_t m_totalPlayDayCount = 0;
    std::uint8_t m_playWeekDayFlag[WEEK_DAY_COUNT] = {};
    std::uint8_t m_playTimePeriodFlag[TIME_PERIOD_COUNT] = {};
    std::int32_t m_heartCount = 0;
    std::int32_t m_lastPlayCharaId1 = STORED_CHARA_NONE;
    std::int32_t m_lastPlayCharaId2 = STORED_CHARA_NONE;
    std::int32_t m_lastPlayCharaColorId1 = 0;
    std::int32_t m_lastPlayCharaColorId2 = 0;
    std::uint8_t m_publicFlag[PUBLIC_FLAG_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::uint8_t m_plateOwnFlag[PLATE_COUNT] = {};
    std::int32_t m_histryVersusTeskId[VERSUS_ID_COUNT] = {};
    std::int32_t m_histryVersusResult[VERSUS_RESULT_COUNT] = {};
    std::int32_t m_weekBonusWorkGame = 0;
    std::int32_t m_weekBonusWorkTesk = 0;
    std::int32_t m_timeBonusWorkGame = 0;
    std::int32_t m_timeBonusWorkTesk = 0;
    std::int32_t m_charaContUseWork1 = 0;
    std::int32_t m_charaContUseWork2 = 0;
    std::int32_t m_dayPlayCount = 0;
    std::int32_t m_lastPlayPlaceId = 0;
    DateTime m_timestampStart;
    DateTime m_timestampEnd;
    DateTime m_timestampGameStart;
    std::uint8_t m_playerNameChanged = 0;
    std::int32_t m_myCharacterId = 0;
    std::uint8_t m_arDisconnectHistory[DISCONNECT_RING_BYTES] = {};
    std::int32_t m_disconnHistNextIdx = 0;
    std::int32_t m_disconnHistCount = 0;
    float m_disconnectRatio = 0.0f;
    KindCounters m_kinds[RECORD_KIND_COUNT];
    CharaStatRecord m_charaStats[PROFILE_CHARA_COUNT];
};
