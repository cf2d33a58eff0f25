/*
 * Turns a finished match into profile counters, plates and a ResultSettlement that says what to
 * show and where to go next. settleResultStatistics runs one ResultSettler per match. It notes
 * both sides, marks the play in the profiles, then follows the story or the versus rules by play
 * type. The order carries the data: the notes and records hold the values from before the match,
 * which the second side still needs after the first one has changed its own profile. Versus play
 * settles side 0, then side 1, and only then picks the result kind.
 */
#include "game/screens/result_settlement.h"

#include <algorithm>
#include <utility>

#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"
#include "game/app/save_block_access.h"
#include "game/profile/play_bonus.h"
#include "game/screens/rank_rules.h"

namespace {

constexpr std::int32_t RESULT_REGION_ID = 48;
constexpr std::int32_t STORY_WIN_LIMIT = MatchTally::COUNTER_LIMIT;
constexpr std::int32_t VERSUS_GOLD = 5;
constexpr std::int32_t SETTLED_COUNT_LIMIT = 999; // the tally totals, the per-opponent counts
constexpr std::int32_t COLOUR_ID_MAX = 9;
constexpr std::int32_t RESULT_WIN = 1;
constexpr std::int32_t RESULT_DEFEAT = 2;
// The versus result history's pattern plate looks at three entries from each start 0..7.
constexpr int SEESAW_LAST_START = UserData::VERSUS_RESULT_COUNT - 3;

// What entry step 3 notes of a joined side, before any settlement changes it.
struct NotedSide {
    // Stays null for a joined side without an active entry, while user and rank are still filled.
    PlayerEntry* entry = nullptr;
    UserData* user = nullptr;
    std::int32_t mainId = 0;
    std::int32_t partnerId = 0;
    std::int32_t mainColour = 0;
    std::int32_t partnerColour = 0;
    // The rank before the match. Both sides are rated against these notes, so settling side 0
    // first does not alter what side 1 is measured by.
    std::int32_t rank = 0;

    // A side that fails this is neither marked nor counted, but its noted rank still serves the
    // other side's settlement.
    bool settles() const { return entry && user; }
};

// One side of a versus settlement: its profile, the two character records, the opponent's
// characters and the ranks and clock ratios both progress rules take.
struct VersusSide {
    std::int32_t side;
    std::int32_t other;
    PlayerEntry& entry;
    UserData& user;
    std::int32_t mainId;
    std::int32_t partnerId;
    // Both records are references obtained from the profile, so counts written through them need
    // no copying back.
    CharaStatRecord& main;
    CharaStatRecord& partner;
    // Taken from the other side's notes, so it is 0 when that side has no entry.
    std::int32_t opponentMain;
    std::int32_t opponentPartner;
    MatchRanks asWinner; // this side's rank beating the other's
    MatchRanks asLoser;  // the other's rank beating this side's
};

bool holdsSeesaw(const UserData& user) {
    // Any three neighbouring results will do, not just the newest: win, defeat, win matches at its
    // own start, while win, win, defeat does not. An old pattern keeps answering true until it has
    // moved out of the history.
    for (int start = 0; start <= SEESAW_LAST_START; ++start) {
        const std::int32_t a = user.versusResult(start);
        const std::int32_t b = user.versusResult(start + 1);
        const std::int32_t c = user.versusResult(start + 2);
        if ((a == RESULT_WIN && b == RESULT_DEFEAT && c == RESULT_WIN) ||
            (a == RESULT_DEFEAT && b == RESULT_WIN && c == RESULT_DEFEAT))
            return true;
    }
    return false;
}

// Sets mark `index` of one of the profile's mark rows (the week days, the day's periods) and
// copies the row into the record; once every mark of the row is set they are all cleared and
// the answer is true, for the row's bonus counter.
template <int COUNT>
bool markAndCopy(UserData& user, int index, bool (UserData::*isSet)(int) const,
                 void (UserData::*store)(int, bool), std::uint8_t (&copy)[COUNT]) {
    (user.*store)(index, true);
    bool all = true;
    for (int i = 0; i < COUNT; ++i) {
        // The copy is taken before the clearing below, so on the play that completes a week the
        // record shows seven marks while the profile starts again with none.
        copy[i] = (user.*isSet)(i) ? 1 : 0;
        all = all && copy[i] != 0;
    }
    if (all)
        for (int i = 0; i < COUNT; ++i)
            (user.*store)(i, false);
    return all;
}

void fillCounts(ResultSideRecord& record, const UserData& user, std::int32_t kind) {
    // Reads the profile as it stands, so the versus paths call it after counting the match. Story
    // play raises none of these counters, and its record shows them unchanged.
    record.battles = user.battleCount(kind);
    record.wins = user.winCount(kind);
    record.winRatio = user.winRatio(kind);
}

// A win counted into the counters of one record kind.
void countWin(UserData& user, std::int32_t kind) {
    user.setWinCount(user.winCount(kind) + 1, kind);
    user.setCurrentContWinCount(user.currentContWinCount(kind) + 1, kind);
    // The current streak has to go up first: from a current and best streak of 4, both become 5.
    // In the other order the best would lag one win behind.
    user.setMaxContWinCount(std::max(user.maxContWinCount(kind), user.currentContWinCount(kind)),
                            kind);
    user.setCurrentContLoseCount(0, kind);
}

// A defeat counted into the counters of one record kind.
void countDefeat(UserData& user, std::int32_t kind) {
    // No total of defeats is kept here; settleDefeat works it out from battles minus wins.
    user.setCurrentContLoseCount(user.currentContLoseCount(kind) + 1, kind);
    user.setCurrentContWinCount(0, kind);
}

class ResultSettler {
public:
    // m_recordKind is worked out by onlineType(), which reads m_input and m_playType. Members are
    // initialised in the order of their declaration, so those two must stay declared above it.
    ResultSettler(const ResultSettlementInput& input, GameStatManager& state)
        : m_input(input), m_state(state), m_playType(state.playType()),
          m_recordKind(onlineType() ? matchRecordKind(state, m_playType) : RECORD_KIND_OFFLINE) {}

    ResultSettlement run();

private:
    bool arcade() const { return m_input.mode == GAMEMODE_RESULT; }
    bool onlineScreen() const { return m_input.mode == GAMEMODE_CS_ONLINE_RESULT; }
    bool onlineType() const {
        // Ranked and casual count as online only off the arcade screen; on the arcade screen run()
        // settles neither.
        return !arcade() && (m_playType == PLAY_TYPE_RANKED || m_playType == PLAY_TYPE_CASUAL);
    }
    // The clauses of local versus play: plates 100, 112, 113 and 116 and the leave request.
    bool localVersusClauses() const { return !onlineType(); }
    // The points, experience and best-character steps: always on the arcade screen, in ranked
    // play only on the consumer screen.
    bool progressRuns() const { return arcade() || m_playType == PLAY_TYPE_RANKED; }

    void grant(std::int32_t side, std::int32_t plate);
    void noteSides();
    void markPlay(std::int32_t side, const DateTime& now);
    void settleStory();
    void settleVersus();
    void settleVersusSide(std::int32_t side);
    void countVersusBattle(VersusSide& v);
    bool wins(const VersusSide& v) const;
    void settleWin(VersusSide& v);
    void grantWinPlates(const VersusSide& v);
    bool leaveRequested(const VersusSide& v) const;
    void settleWinCharacter(VersusSide& v, CharaStatRecord& chara, std::int32_t id, bool isMain);
    void settleDefeat(VersusSide& v);
    void endVersus();

    // Held by reference, so the input and the game state must outlive the settler.
    const ResultSettlementInput& m_input;
    GameStatManager& m_state;
    const std::int32_t m_playType;
    // The counters the record shows and the online match counts into besides kind 0: its own
    // kind (ranked or casual) online, kind 0 offline.
    const std::int32_t m_recordKind;
    NotedSide m_sides[2];
    // Once one side's win has asked for it the request stays set until endVersus reads it.
    bool m_leaveRequested = false;
    ResultSettlement m_result;
};

void ResultSettler::grant(std::int32_t side, std::int32_t plate) {
    // charaPlate answers -1 for a character without plates, and that ends here, so callers can
    // pass its result on unchecked.
    if (plate < 0 || side < 0 || side > 1)
        return;
    UserData* user = m_sides[side].user;
    // The arcade screen grants to either side without asking about net play.
    if (arcade()) {
        grantPlate(user, plate);
        return;
    }
    const PlateGrantScope scope{m_input.netPlayStatusExists, m_state.localSide()};
    grantPlateUnlessRemote(scope, side, user, plate);
}

ResultSettlement ResultSettler::run() {
    // This play type leaves before anything is noted or written: the profiles stay as they are,
    // and the caller gets a mode to go to instead of a result kind.
    if (!arcade() && m_playType == PLAY_TYPE_SPECIAL) {
        m_result.requestedMode = GAMEMODE_ARCADE_STGCTRL;
        m_result.settled = false;
        return m_result;
    }
    m_state.setLastResultPlayType(m_playType);
    noteSides();
    // A clock given in the input takes the place of the profile context's time, and one reading
    // serves both sides.
    const DateTime now = m_input.clock ? m_input.clock() : m_state.profileContext().now();
    // Both sides are marked before either is settled. The versus rules read the characters stored
    // here, and the winner's plates read the loser's streak from its record, which must predate
    // the settlement.
    for (std::int32_t side = 0; side < 2; ++side) {
        if (m_sides[side].settles())
            markPlay(side, now);
        else
            m_result.records[side].loadedFlag = 0;
    }
    switch (m_playType) {
    case PLAY_TYPE_STORY:
        settleStory();
        break;
    case PLAY_TYPE_VERSUS:
        settleVersus();
        break;
    case PLAY_TYPE_RANKED:
    case PLAY_TYPE_CASUAL:
        // On the arcade screen these play types only get the marks above; no battle, win or defeat
        // is counted.
        if (arcade())
            m_result.kind = RESULT_KIND_GAME_OVER;
        else
            settleVersus();
        break;
    case PLAY_TYPE_TRAINING:
        m_result.kind = RESULT_KIND_SELECT;
        break;
    default:
        m_result.kind = RESULT_KIND_GAME_OVER;
        break;
    }
    return m_result;
}

void ResultSettler::noteSides() {
    for (std::int32_t side = 0; side < 2; ++side) {
        // An unjoined side keeps its null pointers and zeros, which is what settles() goes by.
        if (!m_state.isSideJoined(side))
            continue;
        NotedSide& noted = m_sides[side];
        noted.entry = m_state.activeEntry(side);
        noted.user = &m_state.profileOfSide(side).userData();
        // Noted even when the entry turns out to be missing.
        noted.rank = noted.user->playerRankId();
        if (!noted.entry)
            continue;
        // The ids are picked by the entry's main and partner slots, so the main character need not
        // be the first one in the array.
        noted.mainId = noted.entry->characterIds[noted.entry->mainSlot()];
        noted.partnerId = noted.entry->characterIds[noted.entry->partnerSlot()];
        noted.mainColour = noted.entry->colourIds[noted.entry->mainSlot()];
        noted.partnerColour = noted.entry->colourIds[noted.entry->partnerSlot()];
    }
}

void ResultSettler::markPlay(std::int32_t side, const DateTime& now) {
    const NotedSide& noted = m_sides[side];
    UserData& user = *noted.user;
    ResultSideRecord& record = m_result.records[side];
    const bool copiesLoaded = arcade() || m_playType == PLAY_TYPE_RANKED;
    record.loadedFlag = copiesLoaded && user.registered() ? 1 : 0;
    record.displayName = user.displayName();
    record.plateNo = user.plateNo();
    record.rankId = noted.rank;
    // countVersusBattle shifts this list later, so the record keeps the one the match started with
    // for the newcomer plates.
    for (int i = 0; i < ResultSideRecord::VERSUS_ID_COUNT; ++i)
        record.versusIds[i] = user.versusTeskId(i);
    record.contWins = user.currentContWinCount(m_recordKind);
    // Stays 0 wherever no points or experience step follows, as in consumer casual play.
    record.pointsBefore = record.pointsAfter = 0;
    record.mainExpBefore = record.mainExpAfter = 0;
    record.partnerExpBefore = record.partnerExpAfter = 0;

    user.setRegionId(RESULT_REGION_ID);
    user.setLastPlayPlaceId(0);
    // The setters store id - 1, so an id of 0 (none) would store character 1: it is skipped.
    if (noted.mainId != 0)
        user.setLastPlayCharaId1(noted.mainId);
    if (noted.partnerId != 0)
        user.setLastPlayCharaId2(noted.partnerId);
    // Colours outside the range are pulled to its ends: 12 is stored as 9.
    user.setLastPlayCharaColorId1(std::clamp(noted.mainColour, 0, COLOUR_ID_MAX));
    user.setLastPlayCharaColorId2(std::clamp(noted.partnerColour, 0, COLOUR_ID_MAX));

    // The bonus counter goes up only on the play that fills the last open weekday; the row is
    // empty again afterwards.
    if (markAndCopy(user, playWeekDayOfDate(now), &UserData::playWeekDay, &UserData::setPlayWeekDay,
                    record.weekdayMarks))
        user.setWeekBonusWorkGame(user.weekBonusWorkGame() + 1);
    if (markAndCopy(user, playTimePeriodOfHour(now.hour), &UserData::playTimePeriod,
                    &UserData::setPlayTimePeriod, record.periodMarks))
        user.setTimeBonusWorkGame(user.timeBonusWorkGame() + 1);

    grant(side, PLATE_RESULT_SEEN);
}

void ResultSettler::settleStory() {
    const std::int32_t local = m_state.localSide();
    const bool localValid = local == 0 || local == 1;
    if (localValid && m_sides[local].settles()) {
        const NotedSide& noted = m_sides[local];
        const UserData& user = *noted.user;
        ResultSideRecord& record = m_result.records[local];
        const std::int32_t mainExp = user.charaStats(noted.mainId).exp();
        const std::int32_t partnerExp = user.charaStats(noted.partnerId).exp();
        // Story play moves neither points nor experience here, so the before and after values are
        // equal.
        record.pointsBefore = record.pointsAfter = user.playerExp();
        record.mainExpBefore = record.mainExpAfter = mainExp;
        record.partnerExpBefore = record.partnerExpAfter = partnerExp;
        record.mainLevel = levelOfExp(mainExp);
        record.partnerLevel = levelOfExp(partnerExp);
        fillCounts(record, user, m_recordKind);
    }
    // A side other than 0 and 1 never wins: its outcome reads as a defeat or a draw.
    if (localValid && m_state.matchOutcomeFor(local) == 0) {
        // A win still counts as one when the side has no entry; only the tally and the character
        // plate are left out.
        m_result.winnerSide = local;
        if (PlayerEntry* entry = m_sides[local].entry) {
            MatchTally& tally = entry->matchTally;
            tally.setStoryWinCount(std::min(tally.storyWinCount() + 1, STORY_WIN_LIMIT));
            grant(local, charaPlate(m_sides[local].mainId, CHARA_PLATE_STORY_WIN));
        }
        m_result.kind = RESULT_KIND_STORY_WON;
        return;
    }
    // Defeats and draws both end up here, and the option alone decides whether a continue is
    // offered.
    m_result.winnerSide = otherSideCode(local);
    m_result.kind =
        m_input.options.continueOffered != 0 ? RESULT_KIND_STORY_CONTINUE : RESULT_KIND_STORY_LOST;
}

void ResultSettler::settleVersus() {
    // Each side is settled completely before the next, and endVersus comes last because it needs
    // the winner and both result codes.
    for (std::int32_t side = 0; side < 2; ++side)
        settleVersusSide(side);
    endVersus();
}

void ResultSettler::settleVersusSide(std::int32_t side) {
    const std::int32_t other = 1 - side;
    NotedSide& noted = m_sides[side];
    if (!noted.settles())
        return;
    UserData& user = *noted.user;
    // Read back from the profile after markPlay stored them. Where the noted id was 0, markPlay
    // skipped the store, so the character from an earlier play is used.
    const std::int32_t mainId = user.lastPlayCharaId1();
    const std::int32_t partnerId = user.lastPlayCharaId2();
    const std::int32_t lastRound = m_state.match().roundsPlayed;
    const float a = m_state.averageRoundValue(lastRound);
    const float b = m_state.averageRoundValueAll(lastRound, side);
    const std::int32_t ownRank = noted.rank;
    // The two rank pairs below differ only in order: ranks 4 and 6 give asWinner 4, 6 and asLoser
    // 6, 4, with the same a and b.
    const std::int32_t otherRank = m_sides[other].rank;
    VersusSide v{side,
                 other,
                 *noted.entry,
                 user,
                 mainId,
                 partnerId,
                 user.charaStats(mainId),
                 user.charaStats(partnerId),
                 m_sides[other].mainId,
                 m_sides[other].partnerId,
                 MatchRanks{ownRank, otherRank, a, b},
                 MatchRanks{otherRank, ownRank, a, b}};

    countVersusBattle(v);
    if (wins(v))
        settleWin(v);
    else
        settleDefeat(v);
    // Comes after the win or defeat was pushed, so this match can complete the pattern.
    if (localVersusClauses() && holdsSeesaw(user))
        grant(side, PLATE_SEESAW);
}

void ResultSettler::countVersusBattle(VersusSide& v) {
    UserData& user = v.user;
    const MatchTally& tally = v.entry.matchTally;
    // Goes from the last slot down so that no id is overwritten before it has moved: 5, 6, 7 ends
    // as 0, 5, 6.
    for (int i = UserData::VERSUS_ID_COUNT - 1; i > 0; --i)
        user.setVersusTeskId(i, user.versusTeskId(i - 1));
    user.setVersusTeskId(0, 0);

    // Kind 0 counts every versus match, online ones too; an online match goes into its own kind as
    // well.
    user.setBattleCount(user.battleCount(RECORD_KIND_OFFLINE) + 1, RECORD_KIND_OFFLINE);
    if (m_recordKind != RECORD_KIND_OFFLINE)
        user.setBattleCount(user.battleCount(m_recordKind) + 1, m_recordKind);
    // The totals stop at the limit: 998 with 3 more gives 999.
    user.setSuperComboKOCount(
        std::min(user.superComboKOCount() + tally.superComboKOs(), SETTLED_COUNT_LIMIT));
    user.setPerfectWinCount(
        std::min(user.perfectWinCount() + tally.fullScoreWins(), SETTLED_COUNT_LIMIT));
    user.setTimeupWinCount(
        std::min(user.timeupWinCount() + tally.timeUpWins(), SETTLED_COUNT_LIMIT));
    // Paid before the result is looked at, so winner and loser both receive it.
    user.setGold(user.gold() + VERSUS_GOLD);

    // The main character's battle counts go up before the battle plates are looked at and the
    // partner's only after: a partner earns them one match late.
    v.main.setTotalBattleCount(v.main.totalBattleCount() + 1);
    v.main.setVsCharaBattleCount(v.opponentMain, v.main.vsCharaBattleCount(v.opponentMain) + 1);
    v.main.setVsCharaBattleCount(v.opponentPartner,
                                 v.main.vsCharaBattleCount(v.opponentPartner) + 1);
    v.main.setMainPlayCount(v.main.mainPlayCount() + 1);

    // These plates look at the counters of the whole match, so one occurrence is enough and
    // several earn nothing more.
    if (tally.opponentFinishA() > 0)
        grant(v.side, PLATE_FINISHED_AT_GAUGE1);
    if (tally.opponentFinishB() > 0)
        grant(v.side, PLATE_FINISHED_AT_GAUGE2);
    if (tally.timeUpWins() > 0)
        grant(v.side, PLATE_TIME_UP_WIN);
    if (tally.doubleKnockOuts() > 0)
        grant(v.side, PLATE_DOUBLE_KNOCK_OUT);
    grant(v.side, PLATE_VERSUS_PLAYED);

    const std::pair<const CharaStatRecord*, std::int32_t> characters[] = {
        {&v.main, v.mainId}, {&v.partner, v.partnerId}};
    // With both characters at 24 battles before the match, the main one now has 25 and earns its
    // plate, for character 1 it is 42 + 1 = 43. The partner still reads 24 here.
    for (const auto& [chara, id] : characters) {
        if (chara->totalBattleCount() >= CHARA_PLATE_BATTLES_1)
            grant(v.side, charaPlate(id, CHARA_PLATE_25_BATTLES));
        if (chara->totalBattleCount() >= CHARA_PLATE_BATTLES_2)
            grant(v.side, charaPlate(id, CHARA_PLATE_50_BATTLES));
    }

    // With a local side of neither 0 nor 1, both sides count as challengers.
    if (localVersusClauses() && v.side != m_state.localSide()) {
        grant(v.side, PLATE_CHALLENGER);
        // Asks the record and not the profile, whose list has already been shifted above.
        if (m_result.records[v.side].hasNoVersusHistory())
            grant(v.side, PLATE_NEW_CHALLENGER);
    }

    v.partner.setTotalBattleCount(v.partner.totalBattleCount() + 1);
    v.partner.setVsCharaBattleCount(v.opponentMain,
                                    v.partner.vsCharaBattleCount(v.opponentMain) + 1);
    v.partner.setVsCharaBattleCount(v.opponentPartner,
                                    v.partner.vsCharaBattleCount(v.opponentPartner) + 1);
    v.partner.setSubPlayCount(v.partner.subPlayCount() + 1);
}

bool ResultSettler::wins(const VersusSide& v) const {
    // 0 is a win and 2 a draw; any other outcome is a defeat.
    const std::int32_t outcome = m_state.matchOutcomeFor(v.side);
    if (outcome != 2)
        return outcome == 0;
    // A draw goes to the local side; online, to the peer's side.
    const std::int32_t local = m_state.localSide();
    // Offline, when the local side is neither 0 nor 1, no side matches, and a draw counts as a
    // defeat for both.
    const std::int32_t drawWinner = onlineType() ? otherSideCode(local) : local;
    return v.side == drawWinner;
}

void ResultSettler::settleWin(VersusSide& v) {
    UserData& user = v.user;
    MatchTally& tally = v.entry.matchTally;
    ResultSideRecord& record = m_result.records[v.side];
    // The counters go up before grantWinPlates, so the third win earns its plate in the same
    // match.
    countWin(user, RECORD_KIND_OFFLINE);
    if (m_recordKind != RECORD_KIND_OFFLINE)
        countWin(user, m_recordKind);
    user.pushVersusResult(RESULT_WIN);
    // Must be raised before the character step, which copies this streak, and before
    // leaveRequested, which compares it with the limit.
    tally.setWinStreak(std::min(tally.winStreak() + 1, MatchTally::COUNTER_LIMIT));

    grantWinPlates(v);
    if (progressRuns()) {
        const RankPointsChange points = applyWinnerPointsStep(user, v.asWinner);
        record.pointsBefore = points.oldPoints;
        record.pointsAfter = points.newPoints;
        // Granted by the rank reached, whether or not it is a new one: points that reach rank 3
        // give plate 6 + 3 = 9.
        grant(v.side, PLATE_RANK_BASE + rankOfPoints(points.newPoints));
    }
    settleWinCharacter(v, v.main, v.mainId, true);
    settleWinCharacter(v, v.partner, v.partnerId, false);
    // The favourite step reads and writes only the favourite values, so running it once for
    // both characters after their other steps gives what running it after each one would.
    applyFavouriteStep(user, v.main, v.partner);
    // Called only after both characters have had their experience step.
    if (progressRuns())
        updateBestCharacter(user);
    fillCounts(record, user, m_recordKind);

    const bool leave = leaveRequested(v);
    m_leaveRequested = m_leaveRequested || leave;
    m_result.resultCodes[v.side] = leave ? RESULT_CODE_LEAVES : RESULT_CODE_STAYS;
    m_result.winnerSide = v.side;
}

// The plates of a win, looked at after the win's counters went up.
void ResultSettler::grantWinPlates(const VersusSide& v) {
    const UserData& user = v.user;
    grant(v.side, PLATE_VERSUS_WIN);
    // Every threshold reached is granted, not just the highest: at 10 wins both 102 and 103 are
    // passed on, and again after each later win.
    for (const PlateThreshold& t : VERSUS_WIN_PLATES)
        if (user.winCount(RECORD_KIND_OFFLINE) >= t.count)
            grant(v.side, t.plate);
    for (const PlateThreshold& t : WIN_STREAK_PLATES)
        if (user.currentContWinCount(RECORD_KIND_OFFLINE) >= t.count)
            grant(v.side, t.plate);
    // The opponent's streak comes from its record. When side 1 wins, side 0 is already settled and
    // its profile's streak is back at 0.
    if (m_result.records[v.other].contWins >= STREAK_BREAKER_STREAK)
        grant(v.side, PLATE_STREAK_BREAKER);
    if (localVersusClauses() && v.side != m_state.localSide() &&
        m_result.records[v.side].hasNoVersusHistory())
        grant(v.side, PLATE_NEW_CHALLENGER_WIN);
}

// A winner leaves when its entry's streak reached the streak limit or every winner must leave;
// never online.
bool ResultSettler::leaveRequested(const VersusSide& v) const {
    if (!localVersusClauses())
        return false;
    // The option is an index, not a number of wins: option 2 means 3, so a streak just raised from
    // 2 to 3 asks to leave. A limit of 0 leaves only the forced flag.
    const std::int32_t limit = streakLimitOfOption(m_input.options.streakLimit);
    return (limit > 0 && v.entry.matchTally.winStreak() >= limit) ||
           m_input.options.forcedLeave == 1;
}

// The counts, plates and experience step of one winning character (the main one first).
void ResultSettler::settleWinCharacter(VersusSide& v, CharaStatRecord& chara, std::int32_t id,
                                       bool isMain) {
    chara.setTotalWinCount(chara.totalWinCount() + 1);
    // Copied from the entry's streak rather than counted up, so both characters get the same
    // value.
    chara.setContWinCount(v.entry.matchTally.winStreak());
    chara.setVsCharaWinCount(v.opponentMain, chara.vsCharaWinCount(v.opponentMain) + 1);
    chara.setVsCharaWinCount(v.opponentPartner, chara.vsCharaWinCount(v.opponentPartner) + 1);
    if (chara.totalWinCount() >= CHARA_PLATE_WINS)
        grant(v.side, charaPlate(id, CHARA_PLATE_25_WINS));
    // The plate belongs to the beaten character k, not to the winner's id: ten wins against
    // character 2 give 47 + 4 = 51. All sixteen are checked, so counts from earlier matches
    // qualify too.
    for (std::int32_t k = 1; k <= 16; ++k)
        if (chara.vsCharaWinCount(k) >= CHARA_PLATE_WINS_AGAINST)
            grant(v.side, charaPlate(k, CHARA_PLATE_10_WINS_AGAINST));
    if (!progressRuns())
        return;
    // The level kept is the one before the gain, so the screen can start from it and show the rise
    // by the two experience values.
    const CharaExpChange change = applyWinnerExperienceStep(chara, v.asWinner);
    ResultSideRecord& record = m_result.records[v.side];
    (isMain ? record.mainExpBefore : record.partnerExpBefore) = change.oldExp;
    (isMain ? record.mainExpAfter : record.partnerExpAfter) = change.newExp;
    (isMain ? record.mainLevel : record.partnerLevel) = change.oldLevel;
}

void ResultSettler::settleDefeat(VersusSide& v) {
    UserData& user = v.user;
    ResultSideRecord& record = m_result.records[v.side];
    countDefeat(user, RECORD_KIND_OFFLINE);
    if (m_recordKind != RECORD_KIND_OFFLINE)
        countDefeat(user, m_recordKind);
    user.pushVersusResult(RESULT_DEFEAT);

    grant(v.side, PLATE_VERSUS_DEFEAT);
    // Battles minus wins, with this battle already counted: 12 battles and 7 wins give 5, which is
    // enough.
    if (user.battleCount(RECORD_KIND_OFFLINE) - user.winCount(RECORD_KIND_OFFLINE) >=
        MANY_DEFEATS_MARGIN)
        grant(v.side, PLATE_MANY_DEFEATS);
    if (user.currentContLoseCount(RECORD_KIND_OFFLINE) >= LOSING_STREAK_PLATE_AT)
        grant(v.side, PLATE_LOSING_STREAK);

    if (progressRuns()) {
        // Takes asLoser, where the opponent's rank comes first, and covers points and both
        // characters in one call.
        const ProgressChange change = applyLoserProgress(user, v.main, v.partner, v.asLoser);
        record.pointsBefore = change.points.oldPoints;
        record.pointsAfter = change.points.newPoints;
        record.mainExpBefore = change.main.oldExp;
        record.mainExpAfter = change.main.newExp;
        record.mainLevel = change.main.oldLevel;
        record.partnerExpBefore = change.partner.oldExp;
        record.partnerExpAfter = change.partner.newExp;
        record.partnerLevel = change.partner.oldLevel;
    } else {
        applyFavouriteStep(user, v.main, v.partner);
    }
    fillCounts(record, user, m_recordKind);
    // A loser is marked as leaving in every versus match, whatever the options say.
    m_result.resultCodes[v.side] = RESULT_CODE_LEAVES;
}

void ResultSettler::endVersus() {
    const std::int32_t winner = m_result.winnerSide;
    if (onlineScreen()) {
        // The local side and the ladder stay as they are; the kind picks the way on.
        if (m_playType == PLAY_TYPE_CASUAL)
            m_result.kind = RESULT_KIND_ONLINE_REMATCH;
        else if (m_state.stash().playType == PLAY_TYPE_TRAINING)
            m_result.kind = RESULT_KIND_ONLINE_TRAINING;
        else
            m_result.kind = RESULT_KIND_ONLINE_TOP;
    } else if (onlineType()) {
        // An online play type settled on a screen that is neither the arcade nor the online one.
        m_result.kind = RESULT_KIND_SELECT;
    } else if (m_leaveRequested) {
        // With nobody staying there is no local side any more, and the ladder is not rebuilt.
        m_state.setLocalSide(SIDE_NONE);
        m_result.kind = arcade() ? RESULT_KIND_VERSUS_LEAVE : RESULT_KIND_SELECT;
    } else {
        // The winner takes over as the local side and gets a ladder built for its main character,
        // after the old one is reset. Without a winner the side and the ladder stay as they are.
        if (winner == 0 || winner == 1) {
            if (winner != m_state.localSide())
                m_state.setLocalSide(winner);
            m_state.resetArcadeLadder();
            m_state.buildArcadeLadder(m_sides[winner].mainId);
        }
        m_result.kind = arcade() ? RESULT_KIND_VERSUS_NEXT : RESULT_KIND_SELECT;
    }
    // Set from the result codes, so it has to follow both settlements; a side that was not settled
    // has no leaving code and gets 0.
    if (arcade())
        for (std::int32_t side = 0; side < 2; ++side)
            m_result.leaveFlags[side] = m_result.resultCodes[side] == RESULT_CODE_LEAVES ? 1 : 0;
}

} // namespace

// GAMEMODE_NONE stands for no mode asked for; only the special play type in run() replaces it.
ResultSettlement::ResultSettlement() : requestedMode(GAMEMODE_NONE) {}

ResultOptions resultOptionsOf(const GameStatManager& state) {
    const PlayOptions options = state.saveBlocks().playOptions();
    ResultOptions result;
    // Still the option's index here; streakLimitOfOption turns it into wins when a winner is
    // settled.
    result.streakLimit = options.streakThreshold;
    result.continueOffered = options.resultScreen;
    result.forcedLeave = options.resultFlag;
    return result;
}

ResultSettlementInput resultSettlementInputFor(std::int32_t mode, GameStatManager& state) {
    ResultSettlementInput input;
    input.mode = mode;
    // Only a pointer is kept, so the state must live until the settlement has run.
    input.state = &state;
    input.options = resultOptionsOf(state);
    input.netPlayStatusExists = netPlayStatusExists();
    return input;
}

ResultSettlement settleResultStatistics(const ResultSettlementInput& input) {
    // Without a state nothing is settled, and the caller gets a default result.
    if (!input.state)
        return ResultSettlement();
    return ResultSettler(input, *input.state).run();
}
