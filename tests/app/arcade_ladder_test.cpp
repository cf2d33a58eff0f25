// The arcade ladder: the built-in table's shape and scripts, and the properties of every build
// over many seeds and every row.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "game/app/arcade_ladder.h"
#include "game/app/game_stat_manager.h"
#include "tests/support/small_heaps.h"

namespace {

// Both ends count, so a ladder has eight fights, steps 2 to 9. The table test compares this with
// the stored fight flag, and the build test uses it to pick the steps that must be filled in.
bool isFightStep(int step) {
    return step >= 2 && step <= 9;
}

TEST(ArcadeLadderTable, StoryRowsHoldTheirScriptsAndTheFinalFight) {
    // The row is indexed by step. A stage script carries the step number minus one, so step 4
    // reads "03" and step 9 reads "08".
    const ArcadeLadderTableStep* tovan = arcadeLadderRow(1);
    EXPECT_EQ(tovan[0].script, u"");
    EXPECT_EQ(tovan[1].script, u"/tovan/ac_tovan_prologue.txt");
    EXPECT_EQ(tovan[4].script, u"/tovan/ac_tovan_03.txt");
    EXPECT_EQ(tovan[9].script, u"/tovan/ac_tovan_08.txt");
    EXPECT_EQ(tovan[10].script, u"/tovan/ac_tovan_ending.txt");
    EXPECT_EQ(tovan[11].script, u"/ac_credit.txt");
    EXPECT_EQ(tovan[12].script, u"/tovan/ac_tovan_epilogue.txt");
    EXPECT_EQ(arcadeLadderRow(2)[4].script, u"/belric/ac_belric_stg03.txt");

    for (std::int32_t k = 0; k < ARCADE_LADDER_ROW_COUNT; ++k) {
        const ArcadeLadderTableStep* row = arcadeLadderRow(k);
        // This holds for every row, including those without a story, so the shape of a ladder does
        // not depend on its id.
        for (int step = 0; step < ARCADE_LADDER_STEP_COUNT; ++step)
            EXPECT_EQ(row[step].fight != 0, isFightStep(step)) << k << " step " << step;
        // Only ids 1 to 16 have a story. Row 0 and the rows from 17 up leave everything to the
        // draw.
        const bool story = k >= 1 && k <= 16;
        if (story) {
            // The final fight of a story row is against the row's own id. Its partner stays 0 in
            // the table, and the build puts a number from 1 to 15 there.
            EXPECT_EQ(row[9].opponent, k);
            EXPECT_EQ(row[9].partner, 0);
            EXPECT_EQ(row[9].value1, 6);
            EXPECT_EQ(row[9].value2, 6);
            EXPECT_EQ(row[9].stage, 7);
        }
        for (int step = 0; step < ARCADE_LADDER_STEP_COUNT; ++step) {
            const bool scripted = !row[step].script.empty();
            // Row 16 is a story row with scripts at steps 11 and 12 only, so its steps before 11
            // must be empty like those of a row without a story.
            if (!story || (k == 16 && step < 11)) {
                EXPECT_FALSE(scripted) << k << " step " << step;
            } else if (step >= 10 || step == 1) {
                EXPECT_TRUE(scripted) << k << " step " << step;
            }
            // Before the final, a scene and a fixed opponent come together or not at all. Row 16
            // is left out because its final names opponent 16 but has no script, and step 9
            // because it has its own checks above.
            if (story && k < 16 && isFightStep(step) && step != 9) {
                EXPECT_EQ(scripted, row[step].opponent != 0) << k << " step " << step;
            }
        }
    }
}

// The fights before the final with a scene, a fixed opponent and a fixed stage, as the story
// table gives them (steps 4, 6, 7 and 8; an opponent of 0 is an open fight without a scene).
TEST(ArcadeLadderTable, TheFixedFightsAndTheSharedRowsAreAsTheStoryGivesThem) {
    struct Fixed {
        std::int32_t opponent, stage;
    };
    constexpr int STEPS[4] = {4, 6, 7, 8};
    // Indexed by row id, then by position in STEPS, each pair being opponent and stage. Entry 0 is
    // a filler so that the id can be used directly: table[3][0] is {4, 8}, so row 3 meets opponent
    // 4 on stage 8 at step 4. Row 16 is all zeros, so these four fights are open.
    const Fixed table[17][4] = {
        {},
        {{8, 8}, {2, 2}, {2, 2}, {12, 2}},  {{8, 9}, {1, 2}, {1, 2}, {12, 2}},
        {{4, 8}, {11, 5}, {0, 0}, {12, 2}}, {{3, 6}, {11, 5}, {0, 0}, {12, 2}},
        {{6, 3}, {3, 6}, {0, 0}, {9, 5}},   {{10, 6}, {5, 4}, {0, 0}, {12, 2}},
        {{2, 1}, {1, 2}, {0, 0}, {3, 6}},   {{2, 9}, {0, 0}, {1, 2}, {12, 2}},
        {{1, 2}, {6, 3}, {0, 0}, {5, 8}},   {{1, 9}, {4, 8}, {0, 0}, {12, 2}},
        {{5, 4}, {3, 3}, {0, 0}, {12, 2}},  {{10, 5}, {0, 0}, {0, 0}, {4, 2}},
        {{3, 8}, {0, 0}, {6, 3}, {14, 3}},  {{9, 5}, {3, 8}, {13, 2}, {12, 2}},
        {{7, 2}, {5, 4}, {0, 0}, {10, 6}},  {},
    };
    for (std::int32_t k = 1; k <= 16; ++k) {
        const ArcadeLadderTableStep* row = arcadeLadderRow(k);
        for (int i = 0; i < 4; ++i) {
            const ArcadeLadderTableStep& step = row[STEPS[i]];
            EXPECT_EQ(step.opponent, table[k][i].opponent) << k << " step " << STEPS[i];
            EXPECT_EQ(step.stage, table[k][i].stage) << k << " step " << STEPS[i];
            EXPECT_EQ(step.partner, 0);
            EXPECT_EQ(step.value1, 0);
            EXPECT_EQ(step.value2, 0);
        }
    }
    // The rows of ids 0 and 17 to 20: fights at steps 2 to 9, every script empty, every
    // number 0 (everything drawn when the ladder is built); an id outside reads row 0.
    for (const std::int32_t k : {0, 17, 18, 19, 20, -1, 21, 1000}) {
        const ArcadeLadderTableStep* row = arcadeLadderRow(k);
        for (int step = 0; step < ARCADE_LADDER_STEP_COUNT; ++step) {
            EXPECT_EQ(row[step].script, u"") << k;
            // The OR of the five numbers is 0 only when each of them is 0, so one check covers
            // them all.
            EXPECT_EQ(row[step].opponent | row[step].partner | row[step].value1 |
                          row[step].value2 | row[step].stage,
                      0)
                << k << " step " << step;
        }
    }
    EXPECT_EQ(arcadeLadderRow(3)[4].script, u"/garn/ac_garn_stg03.txt");
    EXPECT_EQ(arcadeLadderRow(14)[7].script, u"/snerravel/ac_snerravel_stg06.txt");
    EXPECT_EQ(arcadeLadderRow(16)[12].script, u"/lirae/ac_lirae_epilogue.txt");
}

TEST(ArcadeLadderBuild, RandomDrawsAvoidTheOwnAndReservedCharactersAndStages) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        for (std::int32_t k = 0; k < ARCADE_LADDER_ROW_COUNT; ++k) {
            // The generator is made anew for each row, so a failure depends only on the printed
            // seed and row and can be repeated without the rows before it. Seed 1 gives the words
            // 1, 8, 18 and 0x5A5A5A5B.
            RRandomXor32 random(seed, seed * 7 + 1, seed * 13 + 5, seed ^ 0x5A5A5A5A);
            ArcadeLadderStep steps[ARCADE_LADDER_STEP_COUNT];
            ASSERT_EQ(buildArcadeLadderSteps(k, random, steps), 0) << k;
            const ArcadeLadderTableStep* row = arcadeLadderRow(k);

            // Holds drawn opponents only, because fixed ones may repeat: row 1 has opponent 2 at
            // both step 6 and step 7.
            std::set<std::int32_t> drawnOpponents;
            for (int step = 0; step < ARCADE_LADDER_STEP_COUNT; ++step) {
                const ArcadeLadderStep& built = steps[step];
                if (!isFightStep(step)) {
                    // The build must leave the steps that are not fights at their default value.
                    EXPECT_EQ(built, ArcadeLadderStep()) << k << " step " << step;
                    continue;
                }
                ASSERT_NE(built.opponent, 0) << k << " step " << step;
                // A partner is required in every fight, even where the opponent is fixed, and must
                // differ from that opponent.
                EXPECT_GE(built.partner, 1);
                EXPECT_LE(built.partner, 15);
                EXPECT_NE(built.partner, built.opponent);
                EXPECT_EQ(built.value1, row[step].value1);

                // A table opponent counts as fixed only from 1 to 15. Row 16's final names 16, so
                // it takes the other branch and must get a drawn opponent like an open fight.
                const bool fixedOpponent = row[step].opponent >= 1 && row[step].opponent <= 15;
                if (fixedOpponent) {
                    EXPECT_EQ(built.opponent, row[step].opponent);
                } else {
                    EXPECT_NE(built.opponent, k) << "seed " << seed;
                    EXPECT_GE(built.opponent, 1);
                    EXPECT_LE(built.opponent, 15);
                    // insert reports false in second when the number is already there, which means
                    // the same opponent was drawn twice in one ladder.
                    EXPECT_TRUE(drawnOpponents.insert(built.opponent).second)
                        << "a repeated draw, seed " << seed << " row " << k;
                    // The whole row is searched, later steps included, so an early draw may not
                    // take an opponent that is fixed further on. Open steps hold 0 and cannot
                    // match a draw of at least 1.
                    for (int other = 0; other < ARCADE_LADDER_STEP_COUNT; ++other)
                        EXPECT_NE(built.opponent, row[other].opponent)
                            << "a fixed opponent drawn, seed " << seed << " row " << k;
                }
                if (row[step].stage != 0) {
                    EXPECT_EQ(built.stage, row[step].stage);
                } else {
                    // Stage 7 is kept for the final of the story rows and is refused in every row,
                    // even one without a story. Stages fixed elsewhere in the row are refused too:
                    // in row 1 a draw may not give 2, 7 or 8. Two drawn stages may be equal,
                    // unlike drawn opponents.
                    EXPECT_GE(built.stage, 1);
                    EXPECT_LE(built.stage, 9);
                    EXPECT_NE(built.stage, 7);
                    for (int other = 0; other < ARCADE_LADDER_STEP_COUNT; ++other)
                        EXPECT_NE(built.stage, row[other].stage)
                            << "a fixed stage drawn, seed " << seed << " row " << k;
                }
            }
        }
    }
}

TEST(ArcadeLadderBuild, TheGameStateBuildsAndResetsItsLadder) {
    SmallHeaps heaps;
    // Declared after the heaps, so it is destroyed before them.
    GameStatManager state;
    state.buildArcadeLadder(3);
    EXPECT_TRUE(state.ladderBuilt());
    // Only values fixed in row 3 are compared, since the state draws the rest from a generator
    // this test does not seed.
    EXPECT_EQ(state.ladderStep(9).opponent, 3);
    EXPECT_EQ(state.ladderStep(9).stage, 7);
    EXPECT_EQ(state.ladderStep(4).opponent, 4);
    EXPECT_EQ(state.ladderStep(13), ArcadeLadderStep());
    // A stage other than 0 is set first, so that the check after the reset shows it was cleared.
    state.setArcadeStage(5);
    state.resetArcadeLadder();
    EXPECT_FALSE(state.ladderBuilt());
    EXPECT_EQ(state.arcadeStage(), 0);
    EXPECT_EQ(state.ladderStep(9), ArcadeLadderStep());
}

} // namespace
