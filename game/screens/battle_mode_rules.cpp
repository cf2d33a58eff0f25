// The battle mode's round and match rules: the round's result call, the poses and round wins,
// what a round and a match leave in the game state for the result screens, the next round,
// the match result and the mode a match hands over to.
#include "game/screens/battle_mode.h"

#include <algorithm>
#include <cmath>

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/netplay/net_play_manager.h"

namespace {

// Turns the winner and clock a round leaves behind into a call id, poses, win counts and stored
// statistics. Throughout, a roundWinner other than 0 or 1 means a draw. applyRoundEnd adds the
// wins that matchDecided, advanceRound and matchResult compare with winsNeeded, so it has to run
// before them. endMatch closes the match: it stores the result, carries hit points and gauges over
// in special play, and requests the next mode.
constexpr std::int32_t DRAW_CALL = 22;
constexpr std::int32_t COMPUTER_WIN_CALL = 8;
// Two apart to leave room for the full-HP variants: side 0 uses 4 and 5, side 1 uses 6 and 7.
constexpr std::int32_t SIDE_WIN_CALL[2] = {4, 6};
// The full-HP variant of a win call is the next id.
constexpr std::int32_t FULL_HP_VARIANT = 1;
constexpr float FULL_HP_PERCENT = 100.0f;
// Special play: the clock left plus this many steps, as a share of the full clock, gives back
// this share of the maximum HP.
constexpr std::int32_t CARRY_CLOCK_BONUS = 720;
// An upper bound on the recovery, because the clock share it is multiplied by never exceeds 1.
constexpr float CARRY_HP_SHARE = 0.7f;
constexpr std::int32_t CARRY_GAUGE_BONUS = 1000;

// Gives whoever holds the entry's main slot at the time of the call, or null when that slot has no
// handle.
LCharacter* sideActiveFighter(GameStatManager& state, std::int32_t side) {
    const PlayerEntry& entry = state.entry(side);
    const std::uint32_t handle = entry.fighterHandles[entry.mainSlot()];
    return handle != 0 ? LObject::asCharacter(objectFromHandle(handle)) : nullptr;
}

// False for null as well, so callers need no separate test before using the fighter.
bool notDown(const LCharacter* fighter) {
    return fighter && fighter->hpRecoverLimit > 0;
}

// Adds in 32 bits and caps before narrowing, so only the limit has to fit into 16 bits. 9500 plus
// 1000 with a limit of 10000 gives 10000.
std::int16_t cappedAdd(std::int32_t value, std::int32_t add, std::int32_t limit) {
    return static_cast<std::int16_t>(std::min(value + add, limit));
}

} // namespace

std::int32_t LGameMode_stage::roundResultCall() const {
    GameStatManager* s = state();
    if (roundWinner != 0 && roundWinner != 1)
        return DRAW_CALL;
    const LCharacter* winner = s ? sideActiveFighter(*s, roundWinner) : nullptr;
    // Needs exactly 100 percent; a missing winner gets the plain call.
    const std::int32_t full =
        winner && LCharacter::hpPercent(*winner) == FULL_HP_PERCENT ? FULL_HP_VARIANT : 0;
    // A computer-controlled winner has one call for both sides, so side 1 won by the computer at
    // full HP gives 8 + 1 = 9 and not 7.
    if (winner && winner->controlMode == LCharacter::CONTROL_COMPUTER)
        return COMPUTER_WIN_CALL + full;
    return SIDE_WIN_CALL[roundWinner] + full;
}

// With countWins false the fighters still take their poses, but the score stays as it is.
void LGameMode_stage::applyRoundEnd(bool countWins) {
    GameStatManager* s = state();
    GameApp* app = GameApp::instance();
    const RRef<ObjectManager> objects = app ? app->objectManager() : nullptr;
    if (!s || !objects)
        return;
    if (roundWinner != 0 && roundWinner != 1) {
        // In a draw every player fighter still standing takes action 318, not just the active one
        // of each side.
        for (const std::uint32_t handle : objects->playerHandles())
            if (LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
                notDown(fighter))
                fighter->enterAction318();
        // A drawn final round gives no wins, so that the extra round decides.
        const bool drawnFinal = finalRound && extraRound == 0;
        // Any other draw gives both sides a win. If the extra round is drawn too, 1-1 becomes 2-2,
        // which decides the match when winsNeeded is 2.
        if (countWins && !drawnFinal)
            for (std::int32_t side = 0; side < 2; ++side)
                s->addRoundWin(side);
        return;
    }
    LCharacter* winner = sideActiveFighter(*s, roundWinner);
    LCharacter* loser = sideActiveFighter(*s, 1 - roundWinner);
    if (notDown(winner))
        winner->enterAction317();
    // A loser can still be standing, for example after a time over; one that is down is left as it
    // is.
    if (notDown(loser))
        loser->enterAction318();
    if (countWins)
        s->addRoundWin(roundWinner);
}

// Files its values under roundIndex, so it has to run before advanceRound moves the index on.
void LGameMode_stage::recordRound() {
    GameStatManager* s = state();
    if (!s)
        return;
    if (roundIndex >= 0 && roundIndex < ROUND_VALUE_COUNT) {
        // Stores the clock as a share of the full time: 1800 of 5400 gives about 0.33. A round
        // time of 0 stores 0 and avoids the division.
        s->setRoundValue(roundIndex, roundTime != 0 ? static_cast<float>(roundTimer) /
                                                          static_cast<float>(roundTime)
                                                    : 0.0f);
        // Each side's slot holds its own fighter's HP percentage, 0 without one: a clock
        // value there would read as a percentage on the result screens.
        for (std::int32_t side = 0; side < 2; ++side) {
            const LCharacter* fighter = sideActiveFighter(*s, side);
            s->match().roundHpPercent[side][roundIndex] =
                fighter ? LCharacter::hpPercent(*fighter) : 0.0f;
        }
    }
    if (roundWinner == 0 || roundWinner == 1) {
        MatchTally& won = s->entry(roundWinner).matchTally;
        if (frameResult == FRAME_TIME_UP)
            won.addEndKindWin();
        if (const LCharacter* winner = sideActiveFighter(*s, roundWinner);
            winner && LCharacter::hpPercent(*winner) >= FULL_HP_PERCENT)
            won.addFullScoreWin();
        const std::int32_t other = 1 - roundWinner;
        MatchTally& lost = s->entry(other).matchTally;
        if (const LCharacter* loser = sideActiveFighter(*s, other)) {
            // Counted on the losing side's entry when that fighter ends the round with the gauge
            // at its maximum.
            if (loser->gauge1 == loser->gauge1Max)
                lost.addOpponentFinishA();
            if (loser->gauge2 == loser->gauge2Max)
                lost.addOpponentFinishB();
        }
    } else if (frameResult == FRAME_KNOCK_OUT) {
        // Only a draw by knock-out is tallied; a draw on time adds nothing here.
        for (std::int32_t side = 0; side < 2; ++side)
            if (PlayerEntry* entry = s->activeEntry(side))
                entry->matchTally.addDoubleKnockOut();
    }
}

bool LGameMode_stage::matchDecided() const {
    GameStatManager* s = state();
    return s && (s->entry(0).roundWins >= winsNeeded || s->entry(1).roundWins >= winsNeeded);
}

// Works with the score after applyRoundEnd, while finalRound still describes the round just
// played.
void LGameMode_stage::advanceRound() {
    const bool k = finalRound;
    const bool drawn = roundWinner != 0 && roundWinner != 1;
    // A drawn final round keeps its index, so recordRound writes the extra round over it. The
    // index never passes maxRounds.
    if (!(drawn && k) && roundIndex < maxRounds)
        ++roundIndex;
    // A drawn final gives no wins, so at 1-1 with winsNeeded 2 isFinalRound still holds and the
    // extra round follows.
    if (isFinalRound() && k)
        extraRound = 1;
}

std::int32_t LGameMode_stage::matchResult() const {
    GameStatManager* s = state();
    if (!s)
        return SIDE_NONE;
    const std::int32_t wins0 = s->entry(0).roundWins;
    const std::int32_t wins1 = s->entry(1).roundWins;
    if (wins0 == wins1) {
        // Story and special play never end drawn: the player's side takes the match.
        if (s->playType() == PLAY_TYPE_STORY || s->playType() == PLAY_TYPE_SPECIAL)
            for (std::int32_t side = 0; side < 2; ++side)
                if (const PlayerEntry* entry = s->activeEntry(side);
                    entry && entry->controlKind ==
                                 static_cast<std::int32_t>(LCharacter::CONTROL_DEVICE))
                    return side;
        return SIDE_NONE;
    }
    if (wins0 >= winsNeeded)
        return 0;
    if (wins1 >= winsNeeded)
        return 1;
    // The scores differ but neither is high enough, such as 1-0 with winsNeeded at 2.
    return SIDE_NONE;
}

void LGameMode_stage::endMatch() {
    GameStatManager* s = state();
    GameApp* app = GameApp::instance();
    if (!s || !app)
        return;
    // The fighter that fought for the local side, taken before the active index goes back.
    LCharacter* local = s->localSide() == 0 || s->localSide() == 1
                            ? sideActiveFighter(*s, s->localSide())
                            : nullptr;
    s->clearBothSideFlags();
    const std::int32_t result = matchResult();
    // advanceRound does not move the index after a drawn final round, so that round adds nothing
    // to this count.
    s->match().roundsPlayed = roundIndex;
    s->markPlayEnd(result);
    for (std::int32_t side = 0; side < 2; ++side)
        if (PlayerEntry* entry = s->activeEntry(side))
            entry->orderFlag = 0;
    if (s->playType() == PLAY_TYPE_SPECIAL) {
        PlayerEntry* entry = s->activeEntry(s->localSide());
        // Only a local side played from a device carries anything over; the mode request below
        // happens either way.
        if (entry && local &&
            entry->controlKind == static_cast<std::int32_t>(LCharacter::CONTROL_DEVICE)) {
            // With 1800 left of 5400 this is 2520 / 5400, about 0.467. For a maximum of 10000 HP
            // that gives back 3266, so 5000 HP become 8266. Without a round time the ratio is 0
            // and the hit points carry over without recovery.
            const float ratio =
                roundTime != 0
                    ? std::min(static_cast<float>(roundTimer + CARRY_CLOCK_BONUS) /
                                   static_cast<float>(roundTime),
                               1.0f)
                    : 0.0f;
            const auto regained = static_cast<std::int32_t>(
                std::floor(static_cast<float>(local->hpMax) * ratio * CARRY_HP_SHARE));
            entry->carriedHp = cappedAdd(local->hp, regained, local->hpMax);
            entry->carriedGauges[0] = cappedAdd(local->gauge1, CARRY_GAUGE_BONUS, local->gauge1Max);
            entry->carriedGauges[1] = cappedAdd(local->gauge2, CARRY_GAUGE_BONUS, local->gauge2Max);
            // The third gauge is carried as it stands, without the bonus the other two get.
            entry->carriedGauges[2] = local->gauge3;
        }
        app->requestMode(GAMEMODE_ARCADE_STGCTRL);
        // Leaves here so that the result-screen request below does not follow the arcade one.
        return;
    }
    const NetPlayManager* manager = NetPlayManager::instance();
    app->requestMode(manager && manager->onlineMatch() ? GAMEMODE_CS_ONLINE_RESULT
                                                       : GAMEMODE_CS_RESULT);
}
