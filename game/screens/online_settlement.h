// What an online match leaves behind on this machine besides the settlement itself: for the
// local side the disconnect charged in advance is settled and the play data saved, and after a
// ranked match the local player's scores go to the leaderboards. Only the local side's profile
// is saved or posted; the copy of the peer's profile lives in memory only.
#pragma once

#include <cstdint>

#include "game/screens/sub_mode_save_data.h"

class GameStatManager;
struct ResultSettlement;

// The leaderboard rows the uploads post to.
constexpr std::int32_t RANK_BOARD_ID_FIXED_USER = 0;
constexpr std::int32_t RANK_BOARD_ID_FIXED_CHARA_ALL = 1;
constexpr std::int32_t RANK_BOARD_ID_MONTHLY_USER = 18;
constexpr std::int32_t RANK_BOARD_ID_MONTHLY_CHARA_ALL = 19;

// The local side's follow-ups, run once the result sheet is built: with its profile joined, the
// pre-charged disconnect settled and the play-data save pushed (the screen waits for it); in
// ranked play, with a result code of 1 or 2 and the record's loaded flag, the uploads. startSave
// pushes the save (the play-data save sub-mode; tests pass a recorder).
void runOnlineFollowUps(GameStatManager& state, const ResultSettlement& settled,
                        void (*startSave)() = &LSubMode_saveData_playData::startSave);

// Posts the side's scores: only for a joined side, during a net-play session and for the local
// side. Per character (main, then partner, the profile's last-played ids) its experience with
// {level, id} to the all-character boards 1 and 19 and to its own boards 1 + id and 19 + id,
// then the player's rank points with {rank, main id} to boards 0 and 18; nothing waits for
// them. A character id outside the roster (1..16) would land on another board, so that
// character posts nothing. A refused upload is logged with its error and not retried.
void uploadRankedScores(GameStatManager& state, std::int32_t side);
