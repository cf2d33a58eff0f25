/*
 * Keeps the state of a two-sided game in small arrays indexed by side, passing side numbers
 * through validSide before indexing. Entries and input devices go by the side number alone, while
 * profileOfSide also depends on the net session, so a side's entry and its profile can have
 * different indexes. markPlayStart opens a play and markPlayEnd closes it, storing the result code
 * that matchOutcomeFor reads. Both stamp only the profiles of sides whose entry is active.
 */
#include "game/app/game_stat_manager.h"

#include <algorithm>

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/core/random.h"
#include "engine/core/value_document.h"
#include "game/app/save_block_access.h"
#include "game/netplay/net_play_session.h"

// Both profiles point at this object's single context and so share its clock, default document and
// disconnect flags. The context is declared before the profiles, which makes it outlive them on
// destruction.
GameStatManager::GameStatManager() {
    for (PlayerProfile& profile : m_profiles)
        profile.userData().setContext(&m_profileContext);
}

// The ready flag stays down during the whole run and goes up as the last step. The local side must
// be set before resetTrainingSettings, which chooses by it the device to clear.
void GameStatManager::initialize() {
    recordCall("GameStatManager::initialize");
    m_ready = false;
    for (int side = 0; side < 2; ++side) {
        m_joined[side] = 0;
        m_inUse[side] = 0;
    }
    m_inPlay = 0;
    m_stash.valid = 0;
    m_stash.playType = PLAY_TYPE_NONE;
    m_stash.localSide = SIDE_NONE;
    m_match.netMatch = 0;
    m_match.netWord = 0;
    m_profileContext.disconnectPending = 0;
    m_profileContext.matchDisconnected = 0;
    m_thirdFlag = 0;
    m_playType = PLAY_TYPE_NONE;
    m_resultCode = SIDE_NONE;
    m_localSide = SIDE_NONE;

    resetArcadeLadder();
    m_ladderOption = 1;

    m_inputDevices[0] = m_inputDevices[1] = INPUT_DEVICE_NONE;
    m_spareDevices[0] = 0;
    m_spareDevices[1] = INPUT_DEVICE_NONE;
    m_startingDevice = 0;
    m_unlockCount = 0;
    for (std::int32_t& id : m_unlockIds)
        id = 0;
    m_sideFlags[0] = m_sideFlags[1] = 1;

    m_profileContext.defaultDocument = loadDefaultProfileDocument();

    resetTrainingPlayerSettings();
    // Only the four flags are taken from the fresh state. Assigning all of it would also overwrite
    // settings that this method leaves alone, such as cpuDifficulty and startOption.
    TrainingState fresh;
    m_training.flags[0] = fresh.flags[0];
    m_training.flags[1] = fresh.flags[1];
    m_training.flags[2] = fresh.flags[2];
    m_training.flags[3] = fresh.flags[3];
    resetTrainingSettings();
    m_training.short2 = 0;
    m_training.words[0] = m_training.words[1] = 0;
    m_training.switchValue = 1;
    m_training.word2 = 7;
    m_ready = true;
}

// The existence test turns a missing document into a null value without trying to load it.
// initialize makes the call, not the constructor, so a derived class's override is reached.
RVariant GameStatManager::loadDefaultProfileDocument() {
    if (!fileExists(DEFAULT_PROFILE_DOCUMENT_PATH, FILE_MODE_READ_DATA))
        return RVariant();
    return loadValueDocument(DEFAULT_PROFILE_DOCUMENT_PATH, FILE_MODE_READ_DATA);
}

void GameStatManager::setSaveBlocks(SaveBlockAccess* blocks) {
    m_saveBlocks = blocks;
}

// The fallback is chosen on each call, so passing null to setSaveBlocks takes effect at once. An
// object passed there is kept by pointer and must stay alive while it is set.
SaveBlockAccess& GameStatManager::saveBlocks() const {
    return m_saveBlocks ? *m_saveBlocks : standardSaveBlocks();
}

void GameStatManager::resetProfile(PlayerProfile& profile) {
    profile.userData().reset();
    profile.setEntryState(PROFILE_ENTRY_NONE);
    profile.setFlag(1);
}

// The joined mark is down while the entry and profile are being reset. The button map comes last
// because it is written into the entry that was just reset.
void GameStatManager::joinSide(std::int32_t side) {
    side = validSide(side);
    m_joined[side] = 0;
    m_entries[side].reset();
    resetProfile(profileOfSide(side));
    m_joined[side] = 1;
    applyDeviceButtonConfig(*this, side);
}

bool GameStatManager::isSideJoined(std::int32_t side) const {
    return m_joined[validSide(side)] != 0;
}

void GameStatManager::setSideJoined(std::int32_t side, bool joined) {
    m_joined[validSide(side)] = joined ? 1 : 0;
}

// A side already in use is released first and then claimed again. The second profile is addressed
// by index, not through profileOfSide, so a net session does not redirect this reset.
void GameStatManager::resetSide(std::int32_t side) {
    side = validSide(side);
    if (m_inUse[side]) {
        m_entries[side].active = 0;
        m_inUse[side] = 0;
    }
    m_entries[side].reset();
    if (side == 1)
        resetProfile(m_profiles[1]);
    m_inUse[side] = 1;
}

void GameStatManager::releaseSide(std::int32_t side) {
    side = validSide(side);
    if (!m_inUse[side])
        return;
    m_entries[side].active = 0;
    m_inUse[side] = 0;
}

bool GameStatManager::isSideInUse(std::int32_t side) const {
    return m_inUse[validSide(side)] != 0;
}

PlayerEntry* GameStatManager::activeEntry(std::int32_t side) {
    PlayerEntry& live = m_entries[validSide(side)];
    return live.active ? &live : nullptr;
}

PlayerEntry& GameStatManager::entry(std::int32_t side) {
    return m_entries[validSide(side)];
}

// With own slot 1 online, side 1 gets profile 0 and side 0 gets profile 1. The side is not
// normalised in that branch: any value other than the own slot selects the second profile. Without
// a session or its status, the side number is the index.
PlayerProfile& GameStatManager::profileOfSide(std::int32_t side) {
    if (NetPlaySession* session = NetPlaySession::instance()) {
        if (const RRef<NetPlayStatus2> status = session->netPlayStatus()) {
            std::int32_t ownSlot;
            {
                // The lock covers only the copying of the slot number; the comparison uses the
                // copy after the lock is released.
                const kq::platform::RecursiveLock hold(status->lock());
                ownSlot = status->ownSlot();
            }
            return m_profiles[side == ownSlot ? 0 : 1];
        }
    }
    return m_profiles[validSide(side)];
}

PlayerProfile& GameStatManager::profile(int index) {
    return m_profiles[validSide(index)];
}

// With device 3 on both sides and local side 0, side 0 reports 3 and side 1 reports 0. While the
// local side is none, neither side matches it and both report 0. Codes outside 0..3 are not
// treated as shared and come back unchanged.
std::int16_t GameStatManager::inputDeviceOfSide(std::int32_t side) const {
    if (side == SIDE_NONE)
        return m_startingDevice;
    side = validSide(side);
    const std::int16_t device = m_inputDevices[side];
    const bool shared = m_inputDevices[0] == m_inputDevices[1] && device >= 0 && device <= 3;
    if (shared && side != m_localSide)
        return 0;
    return device;
}

// The stored code as it is, without the rule for shared devices that inputDeviceOfSide applies.
std::int16_t GameStatManager::inputDevice(std::int32_t side) const {
    return side == SIDE_NONE ? m_startingDevice : m_inputDevices[validSide(side)];
}

void GameStatManager::setInputDevice(std::int32_t side, std::int16_t device) {
    if (side == SIDE_NONE)
        m_startingDevice = device;
    else
        m_inputDevices[validSide(side)] = device;
}

// A play still open is closed first, so its end is stamped before the new start, and the result
// code becomes 2. The time is read once, which gives both sides the same start.
void GameStatManager::markPlayStart() {
    if (m_inPlay)
        markPlayEnd(SIDE_NONE);
    const DateTime now = m_profileContext.now();
    for (std::int32_t side = 0; side < 2; ++side)
        if (activeEntry(side))
            profileOfSide(side).userData().setTimestampStart(now);
    m_inPlay = 1;
}

// Without an open play nothing changes, so a second call cannot replace the result code or the end
// time of the first.
void GameStatManager::markPlayEnd(std::int32_t resultCode) {
    if (!m_inPlay)
        return;
    const DateTime now = m_profileContext.now();
    for (std::int32_t side = 0; side < 2; ++side)
        if (activeEntry(side))
            profileOfSide(side).userData().setTimestampEnd(now);
    m_inPlay = 0;
    m_resultCode = resultCode;
}

// The result code is the number of the winning side: code 1 gives outcome 0 for side 1 and outcome
// 1 for side 0.
std::int32_t GameStatManager::matchOutcomeFor(std::int32_t side) const {
    if (m_resultCode == SIDE_NONE)
        return 2;
    return m_resultCode == side ? 0 : 1;
}

std::int32_t GameStatManager::cpuDifficulty() const {
    if (m_playType == PLAY_TYPE_SPECIAL)
        return m_match.playCpuDifficulty;
    return saveBlocks().playOptions().cpuDifficulty;
}

void GameStatManager::setBothSideFlags() {
    m_sideFlags[0] = m_sideFlags[1] = 1;
    m_thirdFlag = 0;
}

// Unlike setBothSideFlags, this leaves the third flag as it is.
void GameStatManager::clearBothSideFlags() {
    m_sideFlags[0] = m_sideFlags[1] = 0;
}

void GameStatManager::setSideFlag(std::int32_t side) {
    m_sideFlags[validSide(side)] = 1;
}

void GameStatManager::clearSideFlag(std::int32_t side) {
    m_sideFlags[validSide(side)] = 0;
}

bool GameStatManager::sideFlag(std::int32_t side) const {
    return m_sideFlags[validSide(side)] != 0;
}

std::uint32_t GameStatManager::partnerFighterOfSide(std::int32_t side) const {
    const PlayerEntry& live = m_entries[validSide(side)];
    return live.fighterHandles[live.partnerSlot()];
}

// For a side other than 0 and 1 the record is not touched. When the main fighter does not resolve,
// the answer is also false, but the record already holds the ids, colours and round wins, with the
// values and state bits at zero.
bool GameStatManager::hudSnapshotOfSide(HudSnapshot& record, std::int32_t side) const {
    if (side != 0 && side != 1)
        return false;
    record = HudSnapshot();
    const PlayerEntry& live = m_entries[side];
    const int main = live.mainSlot();
    const int partner = live.partnerSlot();
    record.mainCharaId = live.characterIds[main];
    record.partnerCharaId = live.characterIds[partner];
    record.mainColourId = live.colourIds[main];
    record.partnerColourId = live.colourIds[partner];
    record.roundWins = live.roundWins;
    const LCharacter* fighter =
        m_fighterLookup ? m_fighterLookup(live.fighterHandles[main]) : nullptr;
    if (!fighter)
        return false;
    // The order is the layout of HudSnapshot::values, which is read by position: HP at 0, gauge 1
    // at 3, the combo counter at 9.
    const std::int16_t values[HudSnapshot::VALUE_COUNT] = {
        fighter->hp,     fighter->hpRecoverLimit, fighter->hpMax,    fighter->gauge1,
        fighter->gauge1Max, fighter->gauge2,      fighter->gauge2Max, fighter->gauge3,
        fighter->gauge3Max, fighter->comboCounter};
    std::copy(std::begin(values), std::end(values), record.values);
    // The technique bits are the notices the fighter raised this step: the reversal mark,
    // then the notice bytes.
    record.stateBits[0] = fighter->reversalMark ? 1 : 0;
    // Place 0 belongs to the reversal mark, so the notice bytes move up by one: bytes 0..6 fill
    // places 1..7, and byte 7 goes to lastStateBit.
    for (int i = 1; i < 8; ++i)
        record.stateBits[i] = fighter->noticeBytes[i - 1] ? 1 : 0;
    record.lastStateBit = fighter->noticeBytes[7] ? 1 : 0;
    return true;
}

// The selected stage, the net words and the per-round arrays keep their values; resetBattleTallies
// clears the arrays.
void GameStatManager::resetMatchState() {
    m_match.matchFlag = 0;
    m_match.specialMatchNumber = 0;
    m_match.specialCounter = 0;
    m_match.playCpuDifficulty = 2;
    m_match.cpuLevel = 0;
    m_match.word3 = 0;
}

void GameStatManager::resetArcadeLadder() {
    m_ladderBuilt = 0;
    m_arcadeStage = 0;
    for (ArcadeLadderStep& step : m_ladder)
        step = ArcadeLadderStep();
    m_lastResultPlayType = PLAY_TYPE_NONE;
    m_match.word3 = 0;
}

// The draws come from the first global generator, so building a ladder leaves the game generator,
// which must agree between online peers, undisturbed.
void GameStatManager::buildArcadeLadder(std::int32_t characterId) {
    buildArcadeLadderSteps(characterId, firstGlobalRandom(), m_ladder);
    m_ladderBuilt = 1;
}

// An index outside the ladder gets a static default step, so the reference stays valid and callers
// need no range check.
const ArcadeLadderStep& GameStatManager::ladderStep(int index) const {
    static const ArcadeLadderStep none;
    return index >= 0 && index < ARCADE_LADDER_STEP_COUNT ? m_ladder[index] : none;
}

void GameStatManager::advanceArcadeStage() {
    if (m_arcadeStage >= 0 && m_arcadeStage < ARCADE_LADDER_STEP_COUNT - 1)
        ++m_arcadeStage;
}

std::int32_t GameStatManager::addRoundWin(std::int32_t side) {
    PlayerEntry& live = m_entries[validSide(side)];
    if (live.roundWins != 255)
        ++live.roundWins;
    return live.roundWins;
}

void GameStatManager::resetBattleTallies() {
    m_roundTallyHead = 0;
    for (int round = 0; round < ROUND_VALUE_COUNT; ++round) {
        m_roundValues[round] = 0.0f;
        m_match.roundWords1[round] = 0;
        m_match.roundWords2[round] = 0;
        m_match.roundHpPercent[0][round] = 0.0f;
        m_match.roundHpPercent[1][round] = 0.0f;
    }
}

void GameStatManager::setRoundValue(int round, float value) {
    if (round >= 0 && round < ROUND_VALUE_COUNT)
        m_roundValues[round] = value;
}

float GameStatManager::roundValue(int round) const {
    return round >= 0 && round < ROUND_VALUE_COUNT ? m_roundValues[round] : 0.0f;
}

// The sum includes round 0, hence the divisor n + 1: for n = 2 and values 0.5, 0.25 and 0.75 the
// answer is 1.5 / 3 = 0.5.
float GameStatManager::averageRoundValue(std::int32_t n) const {
    if (n < 0 || n >= ROUND_VALUE_COUNT)
        return 0.0f;
    float sum = 0.0f;
    for (std::int32_t round = 0; round <= n; ++round)
        sum += m_roundValues[round];
    return sum / static_cast<float>(n + 1);
}

// With n = 9, mode 2 lowers n to 8 and averages all nine values, while mode 1 passes 9 on and gets
// 0.
float GameStatManager::averageRoundValueAll(std::int32_t n, std::int32_t mode) const {
    // Only nine values are stored: a longer match averages those.
    if (n >= ROUND_VALUE_COUNT && mode >= 2)
        n = ROUND_VALUE_COUNT - 1;
    return averageRoundValue(n);
}

// The capacity is tested first, so a full queue answers 220 even for an id already unlocked. The
// queue itself is not searched: an id queued twice before its bit is set takes two places. With
// three ids waiting, a newly queued id and an already unlocked one both answer 3; only unlockCount
// shows the difference.
std::int32_t GameStatManager::queueUnlock(std::int32_t id) {
    if (m_unlockCount >= UNLOCK_QUEUE_CAPACITY)
        return UNLOCK_QUEUE_CAPACITY;
    SaveBlockAccess& blocks = saveBlocks();
    blocks.passSaveLock();
    if (blocks.unlockBitSet(id))
        return m_unlockCount;
    m_unlockIds[m_unlockCount] = id;
    return m_unlockCount++;
}

std::int32_t GameStatManager::unlockId(int index) const {
    return index >= 0 && index < m_unlockCount ? m_unlockIds[index] : 0;
}

// The count alone marks the end of the queue, so lowering it removes the id, and unlockId no
// longer answers it. On an empty queue id is not written.
bool GameStatManager::takeNewestUnlock(std::int32_t& id) {
    if (m_unlockCount == 0)
        return false;
    id = m_unlockIds[--m_unlockCount];
    return true;
}

void GameStatManager::resetTrainingPlayerSettings() {
    for (int side = 0; side < 2; ++side) {
        m_training.sides[side] = TrainingSideOptions();
        for (std::uint8_t& counter : m_training.sideCounters[side])
            counter = 0;
    }
}

void GameStatManager::resetTrainingSettings() {
    m_training.sharedFlag = 0;
    m_training.mode = 2;
    m_training.word = 0;
    m_training.guardWord = 0;
    m_training.shortValue = 0;
    m_training.byteValue = 0;
    // Local side 0 clears the device of side 1; any other local side, none included, clears that
    // of side 0.
    m_inputDevices[m_localSide == 0 ? 1 : 0] = INPUT_DEVICE_NONE;
}

// matchDisconnected is deliberately not touched: only the pending flag goes down.
void GameStatManager::keepPrechargedDisconnect() {
    if (m_profileContext.disconnectPending)
        m_profileContext.disconnectPending = 0;
}
