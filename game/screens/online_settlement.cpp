/*
 * Settles and saves the local profile after an online match, then sends its scores to the
 * leaderboards. runOnlineFollowUps checks the side, has the profile settled and saved, and in
 * ranked play hands over to uploadRankedScores, which checks the side again before it reads ids,
 * experience and points from the profile. Each board gets its own request through postRankedScore,
 * so one refusal does not stop the rest.
 */
#include "game/screens/online_settlement.h"

#include <cstdio>

#include "engine/online/ranking_man.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/result_settlement.h"

namespace {

constexpr std::int32_t RANKED_UPLOAD_METHOD = 0;

bool isSettledSide(std::int32_t side) {
    return side == 0 || side == 1;
}

bool postsCharacterBoards(std::int32_t character) {
    return character >= 1 && character <= 16;
}

void postRankedScore(RRankingMan& ranking, std::int32_t board, std::int32_t score,
                     std::int32_t first, std::int32_t second) {
    const std::int32_t details[2] = {first, second};
    RRankingMan::UploadRequest request;
    request.board = board;
    request.score = score;
    request.details = details;
    // The size is in bytes, 8 for the two 32-bit values, not a count of them.
    request.detailsSize = static_cast<std::int32_t>(sizeof details);
    request.uploadMethod = RANKED_UPLOAD_METHOD;
    if (ranking.uploadScore(request) < 0)
        std::fprintf(stderr, "leaderboard upload to board %d refused (error 0x%08X); dropped\n",
                     board, static_cast<unsigned>(ranking.lastError()));
}

} // namespace

void uploadRankedScores(GameStatManager& state, std::int32_t side) {
    if (!isSettledSide(side) || !state.isSideJoined(side) || !netPlayStatusExists() ||
        side != state.localSide())
        return;
    RRankingMan* ranking = RRankingMan::instance();
    if (!ranking)
        return;
    const UserData& user = state.profileOfSide(side).userData();
    const std::int32_t mainId = user.lastPlayCharaId1();
    for (const std::int32_t id : {mainId, user.lastPlayCharaId2()}) {
        // Id 17 would turn 1 + id into 18, the player's monthly board, and id 0 would post to the
        // all-character boards twice.
        if (!postsCharacterBoards(id))
            continue;
        const CharaStatRecord& chara = user.charaStats(id);
        for (const std::int32_t board :
             {RANK_BOARD_ID_FIXED_CHARA_ALL, RANK_BOARD_ID_MONTHLY_CHARA_ALL,
              RANK_BOARD_ID_FIXED_CHARA_ALL + id, RANK_BOARD_ID_MONTHLY_CHARA_ALL + id})
            postRankedScore(*ranking, board, chara.exp(), chara.level(), id);
    }
    for (const std::int32_t board : {RANK_BOARD_ID_FIXED_USER, RANK_BOARD_ID_MONTHLY_USER})
        postRankedScore(*ranking, board, user.playerExp(), user.playerRankId(), mainId);
}

void runOnlineFollowUps(GameStatManager& state, const ResultSettlement& settled,
                        void (*startSave)()) {
    const std::int32_t local = state.localSide();
    // local indexes resultCodes and records below, so any value but 0 and 1 has to stop here.
    if (!isSettledSide(local))
        return;
    if (state.isSideJoined(local)) {
        // Settled before startSave runs, so that the save it pushes can include the change.
        state.profileOfSide(local).userData().settlePrechargedDisconnect();
        if (startSave)
            startSave();
    }
    const std::int32_t code = settled.resultCodes[local];
    if (state.playType() == PLAY_TYPE_RANKED &&
        (code == RESULT_CODE_STAYS || code == RESULT_CODE_LEAVES) &&
        settled.records[local].loadedFlag != 0)
        uploadRankedScores(state, local);
}
