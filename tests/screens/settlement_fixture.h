// The offline settlement's test fixture over a game state built in code, shared by the tests of
// the offline and the online settlement.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "game/app/arcade_ladder.h"
#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"
#include "game/profile/play_bonus.h"
#include "game/screens/result_settlement.h"
#include "tests/profile/profile_test_support.h"
#include "tests/support/option_save_blocks.h"
#include "tests/support/small_heaps.h"

namespace result_settlement_tests {

// The two result modes that tests hand to settle(), winnerBase() and modeName(). Those helpers
// compare only against ARCADE, so any other value is treated as CONSUMER.
constexpr std::int32_t ARCADE = GAMEMODE_RESULT;
constexpr std::int32_t CONSUMER = GAMEMODE_CS_RESULT;
using Plates = std::set<std::int32_t>;

using OptionBlocks = OptionSaveBlocks;
using profile_test::date;
using profile_test::testClock;
using profile_test::testNow;

// Without a default profile document a joining side's profile starts cleared.
class SettlementState : public GameStatManager {
protected:
    RVariant loadDefaultProfileDocument() override { return RVariant(); }
};

// Asks for each id from 0 up to PLATE_COUNT, so comparing the set catches a plate granted by
// mistake as well as one left out.
inline Plates ownedPlates(const UserData& user) {
    Plates plates;
    for (std::int32_t id = 0; id < UserData::PLATE_COUNT; ++id)
        if (user.ownsPlate(id))
            plates.insert(id);
    return plates;
}

// Works on its own copy of the set, so the caller's base set is unchanged. An id already present
// is kept once.
inline Plates unite(Plates plates, std::initializer_list<std::int32_t> more) {
    plates.insert(more);
    return plates;
}

inline const char* modeName(std::int32_t mode) {
    return mode == ARCADE ? "mode 13" : "mode 17";
}

class SettlementTest : public ::testing::Test {
protected:
    SettlementTest() {
        // The clock is fixed before the state is initialized, so no result depends on the day the
        // tests run.
        testNow() = date(2024, 6, 12, 12); // a Wednesday, before 15:00
        state.setSaveBlocks(&blocks);
        state.initialize();
    }

    void join(std::int32_t side, std::int32_t main, std::int32_t partner, bool loaded = true) {
        state.joinSide(side);
        PlayerEntry& entry = state.entry(side);
        entry.characterIds[0] = static_cast<std::uint8_t>(main);
        entry.characterIds[1] = static_cast<std::uint8_t>(partner);
        entry.colourIds[0] = 1;
        entry.colourIds[1] = 12; // stored clamped to 9
        // Joining clears the tally, so a test writes its tally numbers after join() or versus()
        // and before settle(). Numbers written earlier are lost.
        entry.matchTally = MatchTally();
        user(side).setRegistered(loaded);
    }

    // Marks a whole match in order: the play type and local side are set before the start and end
    // marks. Both sides should have joined by then, as versus() does.
    void finishMatch(std::int32_t playType, std::int32_t localSide, std::int32_t resultCode) {
        state.setPlayType(playType);
        state.setLocalSide(localSide);
        state.markPlayStart();
        state.markPlayEnd(resultCode);
    }

    // Side 0 plays characters 3 and 5, side 1 characters 7 and 9.
    void versus(std::int32_t resultCode, std::int32_t localSide = 0,
                std::int32_t playType = PLAY_TYPE_VERSUS) {
        join(0, 3, 5);
        join(1, 7, 9);
        finishMatch(playType, localSide, resultCode);
    }

    ::ResultSettlement settle(std::int32_t mode) {
        // Reads options and netStatus at the call, so a test changes them beforehand. The input
        // points at the fixture's own state, so grants show up through user().
        ResultSettlementInput input;
        input.mode = mode;
        input.state = &state;
        input.options = options;
        input.clock = &testClock;
        input.netPlayStatusExists = netStatus;
        return settleResultStatistics(input);
    }

    UserData& user(std::int32_t side) { return state.profileOfSide(side).userData(); }
    MatchTally& tally(std::int32_t side) { return state.entry(side).matchTally; }
    std::int32_t offlineWins(std::int32_t side) { return user(side).winCount(RECORD_KIND_OFFLINE); }

    // What a fresh versus match grants each side when side 0 (the local side) wins.
    static Plates winnerBase(std::int32_t mode) {
        // The arcade mode adds plate 6 to the three plates that both modes grant.
        return mode == ARCADE ? Plates{6, 97, 101, 155} : Plates{97, 101, 155};
    }
    static Plates challengerLoserBase() { return {97, 100, 108, 112, 155}; }

    // Members are destroyed in reverse order: the state goes before the blocks it was pointed at,
    // and the heaps outlive both. Keep this order when adding members.
    SmallHeaps heaps;
    OptionBlocks blocks;
    SettlementState state;
    ResultOptions options;
    bool netStatus = false;
};

} // namespace result_settlement_tests
