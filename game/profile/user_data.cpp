/*
 * Holds a profile's values: setters with a range clamp to it, and an index, kind or id outside its
 * array gets a fallback instead of an error. The disconnect history is a ring of bits whose next
 * index, count and stored ratio have to stay in step. An online match calls prechargeDisconnect at
 * its start and settlePrechargedDisconnect after completion, and the two communicate through flags
 * in the shared context. A reset runs clear and then loadDefaults, which passes the context's
 * default document to readDocument.
 */
#include "game/profile/user_data.h"

#include <cstdint>

#include "engine/core/numeric.h"
#include "game/profile/profile_text.h"

namespace {

// A 1-based character id as stored: id - 1 within 0..19 (no overflow for the lowest ids).
std::int32_t storedCharaId(std::int32_t id) {
    return id <= 0 ? 0 : clampInt(id - 1, 0, PROFILE_CHARA_COUNT - 1);
}

// Stored 0 reads as 1, 19 as 20 and the none value 20 as 0. storedCharaId never yields 20, so the
// id setters cannot bring back none; the member initializers do.
std::int32_t interfaceCharaId(std::int32_t stored) {
    return stored == STORED_CHARA_NONE ? 0 : stored + 1;
}

bool flagAt(const std::uint8_t* flags, int count, std::int64_t index) {
    return index >= 0 && index < count && flags[index] != 0;
}

// Stores exactly 0 or 1, because the defaulted operator== compares these bytes and two set flags
// have to be equal.
void setFlagAt(std::uint8_t* flags, int count, std::int64_t index, bool set) {
    if (index >= 0 && index < count)
        flags[index] = set ? 1 : 0;
}

} // namespace

// The display form is built from the cut raw text, so both cover the same units. The limit counts
// raw units: an entity such as "&quot;" uses six of them, and one split by the cut stays
// undecoded.
void UserData::setName(std::u16string_view name) {
    m_rawName = cutProfileText(name);
    m_displayName = profileDisplayText(m_rawName);
}

void UserData::setComment(std::u16string_view comment) {
    m_rawComment = cutProfileText(comment);
    m_displayComment = profileDisplayText(m_rawComment);
}

std::u16string UserData::displayName() const {
    return playerNameChanged() ? m_displayName : std::u16string(DEFAULT_DISPLAY_NAME);
}

// Checks the range only, not whether the profile owns the plate.
void UserData::setPlateNo(std::int32_t value) {
    m_plateNo = clampInt(value, 0, PLATE_COUNT - 1);
}

void UserData::setBasePlaceId(std::int32_t value) {
    m_basePlaceId = clampInt(value, 0, 65535);
}

void UserData::setRegionId(std::int32_t value) {
    m_regionId = clampInt(value, 0, 48);
}

// Callers add to the current gold and rely on the clamp: 999990 + 25 stores 999999, and a sum
// below 0 stores 0.
void UserData::setGold(std::int32_t value) {
    m_gold = clampInt(value, 0, 999999);
}

// The one range check for record kinds. Null tells the getters to answer 0 and the setters to
// store nothing, so each caller has to test the pointer.
UserData::KindCounters* UserData::kindCounters(std::int32_t kind) {
    return kind >= 0 && kind < RECORD_KIND_COUNT ? &m_kinds[kind] : nullptr;
}

const UserData::KindCounters* UserData::kindCounters(std::int32_t kind) const {
    return kind >= 0 && kind < RECORD_KIND_COUNT ? &m_kinds[kind] : nullptr;
}

std::int32_t UserData::battleCount(std::int32_t kind) const {
    const KindCounters* counters = kindCounters(kind);
    return counters ? counters->battleCount : 0;
}

void UserData::setBattleCount(std::int32_t count, std::int32_t kind) {
    if (KindCounters* counters = kindCounters(kind))
        counters->battleCount = clampInt(count, 0, 65535);
}

std::int32_t UserData::winCount(std::int32_t kind) const {
    const KindCounters* counters = kindCounters(kind);
    return counters ? counters->winCount : 0;
}

void UserData::setWinCount(std::int32_t count, std::int32_t kind) {
    if (KindCounters* counters = kindCounters(kind))
        counters->winCount = clampInt(count, 0, 65535);
}

std::int32_t UserData::currentContWinCount(std::int32_t kind) const {
    const KindCounters* counters = kindCounters(kind);
    return counters ? counters->currentContWinCount : 0;
}

// Does not touch maxContWinCount; a caller that extends a streak has to raise the maximum itself.
void UserData::setCurrentContWinCount(std::int32_t count, std::int32_t kind) {
    if (KindCounters* counters = kindCounters(kind))
        counters->currentContWinCount = clampInt(count, 0, 999);
}

std::int32_t UserData::maxContWinCount(std::int32_t kind) const {
    const KindCounters* counters = kindCounters(kind);
    return counters ? counters->maxContWinCount : 0;
}

void UserData::setMaxContWinCount(std::int32_t count, std::int32_t kind) {
    if (KindCounters* counters = kindCounters(kind))
        counters->maxContWinCount = clampInt(count, 0, 999);
}

std::int32_t UserData::currentContLoseCount(std::int32_t kind) const {
    const KindCounters* counters = kindCounters(kind);
    return counters ? counters->currentContLoseCount : 0;
}

void UserData::setCurrentContLoseCount(std::int32_t count, std::int32_t kind) {
    if (KindCounters* counters = kindCounters(kind))
        counters->currentContLoseCount = clampInt(count, 0, 255);
}

// An unknown kind has a battle count of 0 and so also leaves before the division. 3 wins in 4
// battles give 0.75; the counters are clamped separately, so the ratio stays within 1 only while
// callers keep wins at or below battles.
float UserData::winRatio(std::int32_t kind) const {
    const std::int32_t battles = battleCount(kind);
    if (battles == 0)
        return 0.0f;
    return static_cast<float>(winCount(kind)) / static_cast<float>(battles);
}

std::int32_t UserData::maxClearCharaId() const {
    return interfaceCharaId(m_maxCLCharaId);
}

void UserData::setMaxClearCharaId(std::int32_t id) {
    m_maxCLCharaId = storedCharaId(id);
}

std::int32_t UserData::lastPlayCharaId1() const {
    return interfaceCharaId(m_lastPlayCharaId1);
}

void UserData::setLastPlayCharaId1(std::int32_t id) {
    m_lastPlayCharaId1 = storedCharaId(id);
}

std::int32_t UserData::lastPlayCharaId2() const {
    return interfaceCharaId(m_lastPlayCharaId2);
}

void UserData::setLastPlayCharaId2(std::int32_t id) {
    m_lastPlayCharaId2 = storedCharaId(id);
}

void UserData::setLastPlayCharaColorId1(std::int32_t id) {
    m_lastPlayCharaColorId1 = clampInt(id, 0, 9);
}

void UserData::setLastPlayCharaColorId2(std::int32_t id) {
    m_lastPlayCharaColorId2 = clampInt(id, 0, 9);
}

void UserData::setPlayerRankId(std::int32_t value) {
    m_playerRankId = clampInt(value, 0, 15);
}

void UserData::setPlayerExp(std::int32_t value) {
    m_playerExp = clampInt(value, 0, 999999);
}

void UserData::setSuperComboKOCount(std::int32_t value) {
    m_superComboKOCount = clampInt(value, 0, 999);
}

void UserData::setPerfectWinCount(std::int32_t value) {
    m_perfectWinCount = clampInt(value, 0, 999);
}

void UserData::setTimeupWinCount(std::int32_t value) {
    m_timeupWinCount = clampInt(value, 0, 999);
}

void UserData::setDoubleKOCount(std::int32_t value) {
    m_doubleKOCount = clampInt(value, 0, 999);
}

void UserData::setTotalPlayDayCount(std::int32_t value) {
    m_totalPlayDayCount = clampInt(value, 0, 999);
}

void UserData::setHeartCount(std::int32_t value) {
    m_heartCount = clampInt(value, 0, 99);
}

bool UserData::playWeekDay(int day) const {
    return flagAt(m_playWeekDayFlag, WEEK_DAY_COUNT, day);
}

void UserData::setPlayWeekDay(int day, bool played) {
    setFlagAt(m_playWeekDayFlag, WEEK_DAY_COUNT, day, played);
}

bool UserData::playTimePeriod(int period) const {
    return flagAt(m_playTimePeriodFlag, TIME_PERIOD_COUNT, period);
}

void UserData::setPlayTimePeriod(int period, bool played) {
    setFlagAt(m_playTimePeriodFlag, TIME_PERIOD_COUNT, period, played);
}

bool UserData::publicFlag(int index) const {
    return flagAt(m_publicFlag, PUBLIC_FLAG_COUNT, index);
}

void UserData::setPublicFlag(int index, bool shown) {
    setFlagAt(m_publicFlag, PUBLIC_FLAG_COUNT, index, shown);
}

bool UserData::ownsPlate(std::int32_t id) const {
    return flagAt(m_plateOwnFlag, PLATE_COUNT, id);
}

// Checks only the id's range; the registered test and the excluded ids belong to grantPlate, and
// the daily bonus sets its plate here directly.
void UserData::setPlateOwned(std::int32_t id, bool owned) {
    setFlagAt(m_plateOwnFlag, PLATE_COUNT, id, owned);
}

std::int32_t UserData::versusTeskId(int index) const {
    return index >= 0 && index < VERSUS_ID_COUNT ? m_histryVersusTeskId[index] : 0;
}

void UserData::setVersusTeskId(int index, std::int32_t id) {
    if (index >= 0 && index < VERSUS_ID_COUNT)
        m_histryVersusTeskId[index] = id;
}

std::int32_t UserData::versusResult(int n) const {
    return n >= 0 && n < VERSUS_RESULT_COUNT ? m_histryVersusResult[n] : 0;
}

// Runs from the oldest entry down so that each value is copied before it is overwritten; counting
// upwards would spread entry 0 over the whole array.
void UserData::pushVersusResult(std::int32_t result) {
    for (int i = VERSUS_RESULT_COUNT - 1; i > 0; --i)
        m_histryVersusResult[i] = m_histryVersusResult[i - 1];
    m_histryVersusResult[0] = result;
}

void UserData::setWeekBonusWorkGame(std::int32_t value) {
    m_weekBonusWorkGame = clampInt(value, 0, 255);
}

void UserData::setWeekBonusWorkTesk(std::int32_t value) {
    m_weekBonusWorkTesk = clampInt(value, 0, 255);
}

void UserData::setTimeBonusWorkGame(std::int32_t value) {
    m_timeBonusWorkGame = clampInt(value, 0, 65535);
}

void UserData::setTimeBonusWorkTesk(std::int32_t value) {
    m_timeBonusWorkTesk = clampInt(value, 0, 65535);
}

void UserData::setCharaContUseWork1(std::int32_t value) {
    m_charaContUseWork1 = clampInt(value, 0, 255);
}

void UserData::setCharaContUseWork2(std::int32_t value) {
    m_charaContUseWork2 = clampInt(value, 0, 255);
}

// Saturates at the same 255 as the daily bonus, so a day with more loads stays at 255 and does not
// wrap round to a low count.
void UserData::setDayPlayCount(std::int32_t value) {
    m_dayPlayCount = clampInt(value, 0, 255);
}

void UserData::setMyCharacterId(std::int32_t value) {
    m_myCharacterId = clampInt(value, 0, 255);
}

// Takes the 1-based interface id. The 0 that lastPlayCharaId1 gives for none lands on character
// 1's record, and writes through the reference change it, so callers test for 0 first.
CharaStatRecord& UserData::charaStats(std::int32_t id) {
    return m_charaStats[id >= 1 && id <= PROFILE_CHARA_COUNT ? id - 1 : 0];
}

const CharaStatRecord& UserData::charaStats(std::int32_t id) const {
    return m_charaStats[id >= 1 && id <= PROFILE_CHARA_COUNT ? id - 1 : 0];
}

std::uint8_t UserData::disconnectHistoryByte(int index) const {
    return index >= 0 && index < DISCONNECT_RING_BYTES ? m_arDisconnectHistory[index] : 0;
}

// Does not check position, which has to be within 0..19. Position 13, for example, is bit 5 of
// byte 1.
bool UserData::ringBit(int position) const {
    return (m_arDisconnectHistory[position / 8] >> (position % 8) & 1) != 0;
}

// For position 13 the mask is 32 in byte 1. The complement is computed as an int, so it is cast
// back to one byte before the AND.
void UserData::setRingBit(int position, bool set) {
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << (position % 8));
    if (set)
        m_arDisconnectHistory[position / 8] |= mask;
    else
        m_arDisconnectHistory[position / 8] &= static_cast<std::uint8_t>(~mask);
}

// The count is clamped first because it bounds the loop over the three bytes. Three set bits give
// 300 / 20 = 15 percent, whether 3 or all 20 positions are in use.
void UserData::updateDisconnectRatio() {
    m_disconnHistCount = clampInt(m_disconnHistCount, 0, DISCONNECT_RING_SIZE);
    int bits = 0;
    for (int position = 0; position < m_disconnHistCount; ++position)
        bits += ringBit(position) ? 1 : 0;
    m_disconnectRatio =
        clampFloat(static_cast<float>(bits * 100) / DISCONNECT_RING_SIZE, 0.0f, 100.0f);
}

void UserData::recordDisconnect() {
    // The document reader keeps the index in range; a setter never moves it.
    m_disconnHistNextIdx = clampInt(m_disconnHistNextIdx, 0, DISCONNECT_RING_SIZE - 1);
    // The bit goes in before the index advances, since undoDisconnect looks for it just behind the
    // next index. With index 19 the bit is set there, the index becomes 0 and a full count stays
    // at 20.
    setRingBit(m_disconnHistNextIdx, true);
    m_disconnHistNextIdx = (m_disconnHistNextIdx + 1) % DISCONNECT_RING_SIZE;
    m_disconnHistCount = clampInt(m_disconnHistCount + 1, 0, DISCONNECT_RING_SIZE);
    updateDisconnectRatio();
}

void UserData::undoDisconnect() {
    m_disconnHistNextIdx = clampInt(m_disconnHistNextIdx, 0, DISCONNECT_RING_SIZE - 1);
    // With the next index at 0 the latest entry is at 19. Index and count stay, so a completed
    // match still uses up a position: precharging at index 4 sets bit 4 and moves to 5, and
    // undoing clears bit 4 but leaves 5. In a full ring old disconnects are replaced this way.
    const int previous =
        m_disconnHistNextIdx == 0 ? DISCONNECT_RING_SIZE - 1 : m_disconnHistNextIdx - 1;
    setRingBit(previous, false);
    updateDisconnectRatio();
}

// Counts the disconnect in advance, so it stands if the match never reaches the settling call.
// Without a context the bit is still recorded, but settling then returns early and leaves it set.
// The pending flag holds one match only, so settle before precharging again.
void UserData::prechargeDisconnect() {
    if (ProfileContext* context = m_context.context) {
        context->disconnectPending = 1;
        context->matchDisconnected = 0;
    }
    recordDisconnect();
}

void UserData::settlePrechargedDisconnect() {
    ProfileContext* context = m_context.context;
    if (!context || !context->disconnectPending)
        return;
    // Disarmed before anything else, so a second call returns early and cannot clear a bit that a
    // later recordDisconnect has set.
    context->disconnectPending = 0;
    if (!context->matchDisconnected)
        undoDisconnect();
}

// The ratio is stored, not computed on reading, so it has to be zeroed together with the bits,
// index and count.
void UserData::clearDisconnectHistory() {
    for (std::uint8_t& byte : m_arDisconnectHistory)
        byte = 0;
    m_disconnHistNextIdx = 0;
    m_disconnHistCount = 0;
    m_disconnectRatio = 0.0f;
}

// The texts are emptied through their setters because clear keeps them, display forms included.
// Clearing comes before loading since a document read leaves an array alone when its key holds
// none, and old flags would survive. The history is cleared last to drop whatever the default
// document brought in.
void UserData::reset() {
    m_registered = 0;
    setName(u"");
    setComment(u"");
    clear();
    loadDefaults();
    clearDisconnectHistory();
}

void UserData::clear() {
    // Everything but the texts, the registered flag and the link to the game state goes back
    // to its initial value, which is the cleared one.
    const ContextLink context = m_context;
    const std::uint8_t registered = m_registered;
    std::u16string rawName = std::move(m_rawName);
    std::u16string rawComment = std::move(m_rawComment);
    std::u16string displayName = std::move(m_displayName);
    std::u16string displayComment = std::move(m_displayComment);
    *this = UserData();
    // Puts back what the assignment wiped. A new member is reset by its initializer without
    // further code, but one that has to survive clear must be saved above and restored here.
    m_context = context;
    m_registered = registered;
    m_rawName = std::move(rawName);
    m_rawComment = std::move(rawComment);
    m_displayName = std::move(displayName);
    m_displayComment = std::move(displayComment);
}

// Without a context an empty variant is read, which clears the profile. Passing true matters: in
// normal mode a rejected document is replaced by the defaults, which would lead straight back
// here, and a successful read would pay the daily bonus.
void UserData::loadDefaults() {
    const ProfileContext* context = m_context.context;
    readDocument(context ? context->defaultDocument : RVariant(), true);
}
