// The computer opponent's super moves over pinned draws: the try and its gate on gauge 1, the
// press and its mark, each character's two candidates, and the pick among them with the special
// fighter's super input and the vetoes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/fighter/cpu_fixture.h"

namespace cpu_super_tests {

using cpu_fixture::FAIL;
using cpu_fixture::of10001;
using cpu_fixture::of1001;
using cpu_fixture::PASS;
using cpu_fixture::PinnedDraws;

// These literals are OR-ed into cpuState.situation and must stay equal to the bits the tested
// functions read. Each of the constants from here to the last one is a single distinct bit, so a
// row can combine them: R | G gives 0x44000, and both vetoes of the pick then apply.
constexpr std::uint32_t SET_SHOT_ON_TARGET = 0x2000;
constexpr std::uint32_t G = 0x4000;
constexpr std::uint32_t D = 0x8000;
constexpr std::uint32_t P = 0x10000;
constexpr std::uint32_t GETTING_UP = 0x20000;
constexpr std::uint32_t R = 0x40000;
constexpr std::uint32_t MOVE_FLAG = 0x100000;
constexpr std::uint32_t K = 0x400000;
constexpr std::uint32_t OWN_AIR = 0x800000;
constexpr std::uint32_t A = 0x2000000;

// The near-or-far pick's draw when it is not the point of the case: near below gap 1.5, far
// from there.
const float PICK = of1001(500);

// Takes the first list by value, so appending leaves the caller's row unchanged. The candidate
// tables need it because cpuChooseSuper takes the candidates' draws first and its own after them:
// draws {PASS} and pickDraws {PICK} become {PASS, PICK}.
std::vector<float> joined(std::vector<float> first, const std::vector<float>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The shared steps of a case: prepare sets a neutral pair, the row then overwrites what it is
// about, withDraws runs one call over a fixed list of draws, and marked reads back what was
// pressed. Row values have to be written after prepare, because it resets actions, heights, gap
// and facing.
class CpuSuperTest : public cpu_fixture::CpuCameraTest {
protected:
    // The pair as computer and target at the given factors: the first fighter of the given id,
    // both standing and predicted on the floor, the target in its action for long, no command
    // marked.
    void prepare(std::int32_t id, float reactionChance = 1.0f, float levelFactor = 1.0f) {
        // Spawning comes before the assignments below, so the neutral values are the ones that
        // hold, whatever the spawn itself sets.
        spawnOpponents(reactionChance, levelFactor);
        first->setCharacterId(id);
        // With this bit clear, a chosen 84, 87 or 80 is marked under its own number. With it set,
        // the press marks 85, 86 or 81 instead, so a leftover bit would change the expected marks.
        // The cast narrows the int that ~ produces back to the byte.
        first->facingFlags &= static_cast<std::uint8_t>(~LCharacter::FACING_INPUT_LEFT);
        first->actionId = 1;
        second->actionId = 1;
        // Character 14 treats a target's move as just started at 9 frames and no longer at 10, so
        // 100 keeps that rule out of rows that do not ask for it.
        second->actionFrame = 100;
        first->cpuState.predictedY = 0.0f;
        second->cpuState.predictedY = 0.0f;
        // A gap of 1.0 is below the pick's limit of 1.5, so a draw of 500 takes the near command
        // unless a row sets another gap.
        first->cpuState.gap = 1.0f;
        // Tables call prepare once per row within a single test. Without this, a command marked
        // for an earlier row could still be found by marked() and fail a row that expects none.
        cpuClearCommandInput(*first);
    }

    // Both settings are needed for the super input 92: with the bit but a cooldown of 0, or a
    // cooldown of -1 without the bit, the pick is the ordinary one. The bit is OR-ed in, so other
    // flags already set remain.
    void makeSpecial() {
        first->cpuState.flags |= CpuAiState::FLAG_SPECIAL_FIGHTER;
        first->cpuState.gaugeAttackCooldown = -1;
    }

    // Collects the state numbers in ascending order, so an expected list with several entries has
    // to be ascending too. Because the whole list is compared, a second, unwanted mark fails a
    // case as surely as a missing one. The cast to a byte holds as long as the state count is at
    // most 256.
    std::vector<int> marked() const {
        std::vector<int> states;
        for (int state = 0; state < LCharacter::CHARACTER_MATCH_STATE_COUNT; ++state)
            if (first->characterMatchState(static_cast<std::uint8_t>(state)).matched)
                states.push_back(state);
        return states;
    }

    // Pins the draws for the call and checks that it took every one of them and no more.
    template <typename Call> auto withDraws(const std::vector<float>& draws, Call call) {
        // The guard is a local, so it lives through the call and both checks and ends when the
        // function returns. The scripted list is set after it, and each withDraws call starts with
        // its own list.
        PinnedDraws pinned{};
        setScriptedGameDraws(draws.data(), draws.size());
        // The result is kept so that the counters can be read after the call and before returning.
        // For this reason the callable has to return a value; a void function must be wrapped in a
        // lambda that returns something.
        auto answer = call();
        // An exact count pins the order of the checks as well as their outcome: a rule that starts
        // to draw, or stops drawing, fails here even if the answer stays the same. EXPECT is used
        // since the ASSERT macros do not compile in a function that returns a value.
        EXPECT_EQ(scriptedGameDrawsTaken(), draws.size());
        EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        return answer;
    }
};

// --- The try ---

TEST_F(CpuSuperTest, TheTryNeedsGaugeOneAndAChanceOnItAndTheDifficulty) {
    // The threshold is p x 100 x level factor, and a draw strictly below it goes on. The gauge's
    // share fits gauge1 / 200 with the fraction dropped: 2999 gives 14, and 14 + 85 = 99 makes
    // 9900, so 9899 goes on and 9900 does not. The rows also fix the order of draws: the veto for
    // a high or rising target, the chance, the press gate, the candidates, the pick. A gauge of
    // 999 stops before the first draw.
    const struct {
        const char* name;
        std::int16_t gauge1;
        std::uint8_t difficulty;
        float levelFactor;
        std::uint32_t situation;
        std::uint8_t traits;
        float targetY;
        // In the order the code takes them. A short list is itself a claim: {of10001(9900)} says
        // that the press gate was not reached, and "no on both 90" is one draw against 9000, not
        // two.
        std::vector<float> draws;
        bool answer;
        std::vector<int> marks;
    } cases[] = {
        // Character 13 offers 87 near and needs no draw for it; the press gate is 4000 of 10001
        // and the pick then takes near on 500.
        {"2999 at difficulty 4: p = 14 + 85 = 99",
         2999,
         4,
         1.0f,
         0,
         0,
         0.0f,
         {of10001(9899), of10001(3999), PICK},
         true,
         {87}},
        {"2999 at difficulty 4 above 99", 2999, 4, 1.0f, 0, 0, 0.0f, {of10001(9900)}, false, {}},
        {"the chance counts the level factor: int(99 x 100 x 0.5)",
         2999,
         4,
         0.5f,
         0,
         0,
         0.0f,
         {of10001(4950)},
         false,
         {}},
        {"1000 at difficulty 1: p = 5 + 20",
         1000,
         1,
         1.0f,
         0,
         0,
         0.0f,
         {of10001(2499), of10001(3999), PICK},
         true,
         {87}},
        {"1000 at difficulty 1 above 25", 1000, 1, 1.0f, 0, 0, 0.0f, {of10001(2500)}, false, {}},
        {"difficulty 2 adds 40", 1000, 2, 1.0f, 0, 0, 0.0f, {of10001(4500)}, false, {}},
        {"difficulty 3 adds 70", 1000, 3, 1.0f, 0, 0, 0.0f, {of10001(7500)}, false, {}},
        {"any other difficulty adds 16", 1000, 0, 1.0f, 0, 0, 0.0f, {of10001(2100)}, false, {}},
        {"999 never reaches the press", 999, 4, 1.0f, 0, 0, 0.0f, {}, false, {}},
        {"a target high above the head: no on both 90",
         3000,
         4,
         1.0f,
         0,
         0,
         5.0f,
         {of10001(8999)},
         false,
         {}},
        {"a target high above the head, both 90 missed",
         3000,
         4,
         1.0f,
         0,
         0,
         5.0f,
         {of10001(9000), PASS, PASS, PICK},
         true,
         {87}},
        {"a target getting up: no on both 90",
         3000,
         4,
         1.0f,
         GETTING_UP,
         0,
         0.0f,
         {of10001(8999)},
         false,
         {}},
        {"a target getting up does not hold trait B back",
         3000,
         4,
         1.0f,
         GETTING_UP,
         CpuAiState::FLAG_TRAIT_B,
         0.0f,
         {PASS, PASS, PICK},
         true,
         {87}},
        {"the press gate missed: no input",
         3000,
         4,
         1.0f,
         0,
         0,
         0.0f,
         {PASS, of10001(4000)},
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(13, 1.0f, c.levelFactor);
        CpuAiState& cpu = first->cpuState;
        first->gauge1 = c.gauge1;
        cpu.difficulty = c.difficulty;
        cpu.situation = c.situation;
        // Assigned, not OR-ed, so no special-fighter bit can be left over and the pick goes
        // straight to near or far. Trait B takes away the veto draw for a target getting up, which
        // is why that row has one draw fewer than the missed veto for a high target.
        cpu.flags = c.traits;
        // Has to follow prepare, which puts the target back on the floor.
        second->cpuState.predictedY = c.targetY;
        EXPECT_EQ(withDraws(c.draws, [&] { return cpuTrySuper(*first); }), c.answer);
        EXPECT_EQ(marked(), c.marks);
    }
}

TEST_F(CpuSuperTest, WithoutALiveTargetNothingIsTriedOrPressed) {
    prepare(13);
    // With gauge 3000 at difficulty 4 the chance is 15 + 85 = 100, so a refusal cannot come from
    // the gauge or the difficulty. The empty draw lists show that both functions return before
    // their first draw when the target has no hp.
    first->gauge1 = 3000;
    first->cpuState.difficulty = 4;
    second->hp = 0;
    EXPECT_FALSE(withDraws({}, [&] { return cpuTrySuper(*first); }));
    EXPECT_FALSE(withDraws({}, [&] { return cpuPressSuper(*first); }));
    EXPECT_TRUE(marked().empty());
}

TEST_F(CpuSuperTest, AChoiceOfNoneMarksNothingSoTheTryProducesNoInput) {
    // Character 1 in its own air offers nothing.
    prepare(1);
    first->gauge1 = 3000;
    first->cpuState.difficulty = 4;
    first->cpuState.situation = OWN_AIR;
    // The near-or-far draw is taken even though both candidates are -1, hence two draws. A true
    // answer here means that the gate was passed, not that a command was marked, so a caller must
    // not read it as a pressed super.
    EXPECT_TRUE(withDraws({PASS, PICK}, [&] { return cpuPressSuper(*first); }))
        << "the press answers for its gate";
    EXPECT_TRUE(marked().empty());
    // Checked before the next call, because the try below runs on the same fighter without another
    // prepare.
    EXPECT_EQ(first->cpuState.commandIssued, 0);
    // One draw more than the press alone, for the try's own chance. The try answers false where
    // the press answered true, since no command came out of it.
    EXPECT_FALSE(withDraws({PASS, PASS, PICK}, [&] { return cpuTrySuper(*first); }));
}

// --- The press ---

TEST_F(CpuSuperTest, ThePressGateAndTheAirborneVetoAndTheMirroredMark) {
    // The gate is int(reaction chance x 4000 x level factor), passed by a draw strictly below it:
    // 1.0 x 4000 x 0.5 = 2000 lets 1999 through and stops 2000. For a target in action 12 or 60 a
    // veto draw against 800 comes before the gate, so 799 ends the press after one draw. The gate
    // in turn comes before the candidates' draws, as the character 9 row shows with its three
    // draws.
    const struct {
        const char* name;
        std::int32_t id;
        float reactionChance, levelFactor;
        float gap;
        std::uint16_t targetAction;
        bool inputLeft;
        bool special;
        std::vector<float> draws;
        bool answer;
        std::vector<int> marks;
    } cases[] = {
        {"the gate: int(1.0 x 4000 x 0.5)",
         13,
         1.0f,
         0.5f,
         1.0f,
         1,
         false,
         false,
         {of10001(1999), PICK},
         true,
         {87}},
        {"above the gate", 13, 1.0f, 0.5f, 1.0f, 1, false, false, {of10001(2000)}, false, {}},
        {"the gate counts the reaction chance: int(0.16 x 4000)",
         13,
         0.16f,
         1.0f,
         1.0f,
         1,
         false,
         false,
         {of10001(640)},
         false,
         {}},
        {"a jumping target: no on both 8",
         13,
         1.0f,
         1.0f,
         1.0f,
         12,
         false,
         false,
         {of10001(799)},
         false,
         {}},
        {"a target in an air attack, both 8 missed",
         13,
         1.0f,
         1.0f,
         1.0f,
         60,
         false,
         false,
         {of10001(800), PASS, PICK},
         true,
         {87}},
        {"a downed target takes no airborne draw",
         13,
         1.0f,
         1.0f,
         1.0f,
         280,
         false,
         false,
         {PASS, PICK},
         true,
         {87}},
        {"the absolute gap: far at -2.0",
         13,
         1.0f,
         1.0f,
         -2.0f,
         1,
         false,
         false,
         {PASS, PICK},
         true,
         {84}},
        {"84 marks 85 under the input facing bit",
         13,
         1.0f,
         1.0f,
         2.0f,
         1,
         true,
         false,
         {PASS, PICK},
         true,
         {85}},
        {"87 marks 86 under the input facing bit",
         13,
         1.0f,
         1.0f,
         1.0f,
         1,
         true,
         false,
         {PASS, PICK},
         true,
         {86}},
        {"80 marks 81 under the input facing bit",
         9,
         1.0f,
         1.0f,
         0.5f,
         1,
         true,
         false,
         {PASS, PASS, PICK},
         true,
         {81}},
        {"the super input stays 92 under the input facing bit",
         13,
         1.0f,
         1.0f,
         1.0f,
         1,
         true,
         true,
         {PASS, of1001(879)},
         true,
         {92}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.id, c.reactionChance, c.levelFactor);
        // Stored with its sign. The press has to compare the distance without it: at -2.0 the draw
        // of 500 takes far 84, while a signed comparison would find -2.0 below 1.5 and take near
        // 87.
        first->cpuState.gap = c.gap;
        second->actionId = c.targetAction;
        // Set after prepare, which clears this bit. The mirroring belongs to the mark and not to
        // the choice: 84 is still what is chosen, and 85 is what gets marked. The super input 92
        // has no mirrored partner.
        if (c.inputLeft)
            first->facingFlags |= LCharacter::FACING_INPUT_LEFT;
        if (c.special)
            makeSpecial();
        EXPECT_EQ(withDraws(c.draws, [&] { return cpuPressSuper(*first); }), c.answer);
        EXPECT_EQ(marked(), c.marks);
        // The counter goes with the mark: a press stopped by the gate or the airborne veto has to
        // leave it at 0, and a marked command sets it to 1.
        EXPECT_EQ(first->cpuState.commandIssued, c.marks.empty() ? 0 : 1);
    }
}

// --- The candidates by character, and the command chosen from them ---

struct CandidateCase {
    // The tables use designated initialisers, which must follow the declaration order, so moving a
    // field here breaks rows that name it. Fields a row leaves out keep the defaults below, which
    // describe a grounded pair at gap 1.0 with nothing special going on.
    const char* name;
    float gap = 1.0f;
    std::uint32_t situation = 0;
    float ownY = 0.0f;    // the fighter's predicted height
    float targetY = 0.0f; // the target's predicted height
    // Action 1 is the neutral action that prepare gives both fighters. Rows replace it to reach
    // rules on action numbers, such as 256 for a fighter that is guarding itself or 102 for
    // character 11.
    std::uint16_t ownAction = 1;
    std::uint16_t targetAction = 1;
    std::int16_t targetFrame = 100; // frames since the target's action began
    std::int16_t guardHold = 0;
    std::vector<int> shotsInPlay = {}; // owned shot slots holding a shot in play
    std::vector<float> draws = {};     // taken by the candidates
    // -1 stands for no command. It is a real result that can be copied from one slot to the other
    // and can be picked, so a row that omits both commands expects that nothing is offered.
    std::int32_t farCommand = -1;
    std::int32_t nearCommand = -1;
    // When true, the pick skips the veto draw for a recovering target. The second veto, for a
    // target guarding or hit, still applies, as one of character 5's rows shows.
    bool keepOnRecovery = false;
    // Starts after the candidates' own draws. A row whose situation brings a veto must put the
    // veto's draw before the near-or-far one, as in {FAIL, PICK}.
    std::vector<float> pickDraws = {PICK}; // taken after the candidates by the choice
    std::int32_t command = -1;
};

// Runs each row twice over the same fighters: first the candidates alone, to see both slots, then
// the whole choice, to see what comes out of them. A wrong slot is thus reported even when the
// pick would have hidden it by taking the other one.
class CpuSuperCandidateTest : public CpuSuperTest {
protected:
    // The row's values go in after prepare, so they replace the neutral ones. The character number
    // is added to the trace because row names such as "own air: none" recur between tables.
    void runTable(std::int32_t id, const std::vector<CandidateCase>& cases) {
        for (const CandidateCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "character " << id << ": " << c.name);
            prepare(id);
            CpuAiState& cpu = first->cpuState;
            cpu.situation = c.situation;
            cpu.gap = c.gap;
            cpu.predictedY = c.ownY;
            cpu.guardHold = c.guardHold;
            first->actionId = c.ownAction;
            second->cpuState.predictedY = c.targetY;
            second->actionId = c.targetAction;
            second->actionFrame = c.targetFrame;
            for (int slot : c.shotsInPlay)
                cpu_fixture::ownShotInPlay(*first, slot);
            // The gap is handed over as an argument and also stored in the state above, so the two
            // agree whichever of them a rule reads.
            const CpuSuperCandidates got =
                withDraws(c.draws, [&] { return cpuSuperCandidates(*first, *second, c.gap); });
            EXPECT_EQ(got.farCommand, c.farCommand);
            EXPECT_EQ(got.nearCommand, c.nearCommand);
            EXPECT_EQ(got.keepOnRecovery, c.keepOnRecovery);
            // The choice works out the candidates again, so their draws are given a second time in
            // front of the pick's. There is no prepare in between: both calls see the same state
            // only as long as working out the candidates does not change it.
            EXPECT_EQ(withDraws(joined(c.draws, c.pickDraws),
                                [&] { return cpuChooseSuper(*first, *second, c.gap); }),
                      c.command);
        }
    }
};

// The roster tables below cover 1 to 16, so 0 and 17 are the numbers right next to it. The draw of
// 100 at gap 1.0 takes the far slot, which has to be -1 like the near one.
TEST_F(CpuSuperCandidateTest, IdsOutsideTheRosterOfferNothing) {
    for (const std::int32_t id : {0, 17, 22})
        runTable(id, {{.name = "no candidates", .pickDraws = {of1001(100)}}});
}

// Far stays 84 and distance changes the near slot only. At gap 1.2 the pick is still below 1.5, so
// a draw of 500 takes near: 84 if the reaction draw hits, 85 if it misses. In its own air the
// character offers nothing and takes no candidate draw.
TEST_F(CpuSuperCandidateTest, Tovan) {
    runTable(1, {
                    {.name = "far 84, near 85", .farCommand = 84, .nearCommand = 85, .command = 85},
                    {.name = "beyond 1.1: near 84 on react 100",
                     .gap = 1.2f,
                     .draws = {PASS},
                     .farCommand = 84,
                     .nearCommand = 84,
                     .command = 84},
                    {.name = "beyond 1.1, react missed",
                     .gap = 1.2f,
                     .draws = {FAIL},
                     .farCommand = 84,
                     .nearCommand = 85,
                     .command = 85},
                    {.name = "own air: none", .situation = OWN_AIR},
                });
}

// Two ways lead to the same near 84: beyond 0.7 it is set without a draw, and within that distance
// the P bit makes it depend on a reaction draw. Far is 84 in all the grounded rows.
TEST_F(CpuSuperCandidateTest, Belric) {
    runTable(2, {
                    {.name = "close: near 85",
                     .gap = 0.5f,
                     .farCommand = 84,
                     .nearCommand = 85,
                     .command = 85},
                    {.name = "beyond 0.7: near 84",
                     .gap = 0.8f,
                     .farCommand = 84,
                     .nearCommand = 84,
                     .command = 84},
                    {.name = "close, P: near 84 on react 100",
                     .gap = 0.5f,
                     .situation = P,
                     .draws = {PASS},
                     .farCommand = 84,
                     .nearCommand = 84,
                     .command = 84},
                    {.name = "own air: none", .situation = OWN_AIR},
                });
}

// The limits shrink what is offered: both at 1.0, near alone at 1.5, nothing at 1.7. The pick does
// not fall back on the other slot, so at 1.5 a draw of 500 takes far's -1 although near holds 85.
// With P, near copies far after the distance rule has emptied it, which leaves both at -1.
TEST_F(CpuSuperCandidateTest, Garn) {
    runTable(3, {
                    {.name = "below 1.2: far 84, near 85",
                     .farCommand = 84,
                     .nearCommand = 85,
                     .pickDraws = {of1001(199)},
                     .command = 84},
                    {.name = "1.5: near 85 only",
                     .gap = 1.5f,
                     .nearCommand = 85,
                     .pickDraws = {of1001(199)},
                     .command = 85},
                    {.name = "1.5, far picked: none", .gap = 1.5f, .nearCommand = 85},
                    {.name = "1.7: none", .gap = 1.7f, .pickDraws = {of1001(199)}},
                    {.name = "P at 1.5: near takes far's -1",
                     .gap = 1.5f,
                     .situation = P,
                     .draws = {PASS},
                     .pickDraws = {of1001(199)}},
                    {.name = "P, react missed",
                     .situation = P,
                     .draws = {FAIL},
                     .farCommand = 84,
                     .nearCommand = 85,
                     .command = 85},
                    {.name = "own air: none", .situation = OWN_AIR},
                });
}

// The numbers are the other way round from character 1: 85 is far and 84 near. The near slot is
// emptied only for a downed target strictly between the floor and 1.0; at 0.0 and at 1.0 no draw
// is taken. A hit then ends in no command, since 500 at gap 1.0 picks the empty near slot.
TEST_F(CpuSuperCandidateTest, Mireth) {
    runTable(4, {
                    {.name = "far 85, near 84", .farCommand = 85, .nearCommand = 84, .command = 84},
                    {.name = "down and low: near none on react 100",
                     .situation = D,
                     .targetY = 0.5f,
                     .draws = {PASS},
                     .farCommand = 85},
                    {.name = "down on the floor: no draw",
                     .situation = D,
                     .farCommand = 85,
                     .nearCommand = 84,
                     .command = 84},
                    {.name = "down at 1.0: no draw",
                     .situation = D,
                     .targetY = 1.0f,
                     .farCommand = 85,
                     .nearCommand = 84,
                     .command = 84},
                    {.name = "own air: none", .situation = OWN_AIR},
                });
}

// Command 84 needs a free slot among 0 to 6, and one is enough. Command 85 fills both slots and
// sets keepOnRecovery; beyond 2.0 or against a recovering target it also needs slot 6 free. With
// slot 6 in play the choice drops to far 84 without keepOnRecovery, so the recovering row faces
// the veto draw again. The two gap 2.5 rows take far on a draw of 500, since 2.5 is not below 1.5.
TEST_F(CpuSuperCandidateTest, Oswen) {
    const std::vector<int> slotsZeroToSix = {0, 1, 2, 3, 4, 5, 6};
    runTable(5, {
                    {.name = "free shot slots: far 84",
                     .farCommand = 84,
                     .pickDraws = {of1001(199)},
                     .command = 84},
                    {.name = "free shot slots, near picked: none", .farCommand = 84},
                    {.name = "slots 0 to 6 in play: none",
                     .shotsInPlay = slotsZeroToSix,
                     .pickDraws = {of1001(199)}},
                    {.name = "slot 3 free among 0 to 6: far 84",
                     .shotsInPlay = {0, 1, 2, 4, 5, 6},
                     .farCommand = 84,
                     .pickDraws = {of1001(199)},
                     .command = 84},
                    {.name = "beyond 2.0 with slot 6 free: 85 and 85",
                     .gap = 2.5f,
                     .farCommand = 85,
                     .nearCommand = 85,
                     .keepOnRecovery = true,
                     .command = 85},
                    {.name = "beyond 2.0 with slot 6 in play: far 84 from slots 0 to 5",
                     .gap = 2.5f,
                     .shotsInPlay = {6},
                     .farCommand = 84,
                     .command = 84},
                    {.name = "the target recovering, slot 6 empty: 85 and 85, no veto draw",
                     .situation = R,
                     .targetAction = 294,
                     .farCommand = 85,
                     .nearCommand = 85,
                     .keepOnRecovery = true,
                     .command = 85},
                    {.name = "the target recovering, slot 6 in play: vetoed on both 90",
                     .situation = R,
                     .targetAction = 294,
                     .shotsInPlay = {6},
                     .farCommand = 84,
                     .pickDraws = {of10001(8999)}},
                    {.name = "itself guarding: 85 and 85",
                     .ownAction = 256,
                     .farCommand = 85,
                     .nearCommand = 85,
                     .keepOnRecovery = true,
                     .command = 85},
                    {.name = "itself guarding, the target guarding: still vetoed on both 90",
                     .situation = G,
                     .ownAction = 256,
                     .farCommand = 85,
                     .nearCommand = 85,
                     .keepOnRecovery = true,
                     .pickDraws = {of10001(8999)}},
                    {.name = "own air: none", .gap = 2.5f, .situation = OWN_AIR},
                });
}

// Near is 84 in all grounded rows, so the draw of 199 is used to take far and make its change from
// 85 to 84 visible. The recovering row sets the target's action 295 but no situation bit: the
// candidates react to the action, while the pick's veto draw does not appear.
TEST_F(CpuSuperCandidateTest, Quellin) {
    runTable(6, {
                    {.name = "far 85, near 84",
                     .farCommand = 85,
                     .nearCommand = 84,
                     .pickDraws = {of1001(199)},
                     .command = 85},
                    {.name = "the target recovering: far 84 on react 100",
                     .targetAction = 295,
                     .draws = {PASS},
                     .farCommand = 84,
                     .nearCommand = 84,
                     .pickDraws = {of1001(199)},
                     .command = 84},
                    {.name = "P, react missed",
                     .situation = P,
                     .draws = {FAIL},
                     .farCommand = 85,
                     .nearCommand = 84,
                     .pickDraws = {of1001(199)},
                     .command = 85},
                    {.name = "own air: none", .situation = OWN_AIR},
                });
}

// This character still has a super in its own air, taken without a draw. On the ground, far turns
// from 85 to 84 on a reaction draw when the fighter itself is above 0.2 or a downed target is
// below 1.0. The 1.0 row shows that the second limit is exclusive.
TEST_F(CpuSuperCandidateTest, Dorn) {
    runTable(7, {
                    {.name = "ground: far 85, near 84",
                     .farCommand = 85,
                     .nearCommand = 84,
                     .pickDraws = {of1001(199)},
                     .command = 85},
                    {.name = "own air: far 84",
                     .situation = OWN_AIR,
                     .farCommand = 84,
                     .nearCommand = 84,
                     .command = 84},
                    {.name = "itself above 0.2: 84 and 84 on react 100",
                     .ownY = 0.3f,
                     .draws = {PASS},
                     .farCommand = 84,
                     .nearCommand = 84,
                     .pickDraws = {of1001(199)},
                     .command = 84},
                    {.name = "itself above 0.2, react missed",
                     .ownY = 0.3f,
                     .draws = {FAIL},
                     .farCommand = 85,
                     .nearCommand = 84,
                     .pickDraws = {of1001(199)},
                     .command = 85},
                    {.name = "a downed target below 1.0: 84 and 84 on react 100",
                     .situation = D,
                     .targetY = 0.5f,
                     .draws = {PASS},
                     .farCommand = 84,
                     .nearCommand = 84,
                     .command = 84},
                    {.name = "a downed target at 1.0: no draw",
                     .situation = D,
                     .targetY = 1.0f,
                     .farCommand = 85,
                     .nearCommand = 84,
                     .command = 84},
                });
}

// No draw is taken for the candidates in either state. Picking far with 199 shows the difference:
// 84 on the ground, 85 in the air, where both slots hold the same command.
TEST_F(CpuSuperCandidateTest, Vaskor) {
    runTable(8, {
                    {.name = "ground: far 84, near 85",
                     .farCommand = 84,
                     .nearCommand = 85,
                     .pickDraws = {of1001(199)},
                     .command = 84},
                    {.name = "in the air: 85 in both slots",
                     .situation = OWN_AIR,
                     .farCommand = 85,
                     .nearCommand = 85,
                     .pickDraws = {of1001(199)},
                     .command = 85},
                });
}

// On the ground the first draw decides near 80 at any distance, and a miss leaves the slot at -1.
// A chance of 10 means 100 of 1001, so 99 hits and 100 misses. A chance of 0 cannot hit but still
// uses up a draw, so leaving it out would shift the later ones. Beyond 0.7 a second, separate draw
// can replace near by 84. The recovering row needs FAIL first to get past the pick's veto.
TEST_F(CpuSuperCandidateTest, Pimsy) {
    runTable(9, {
                    {.name = "close: near 80 on chance 100",
                     .gap = 0.5f,
                     .draws = {PASS},
                     .farCommand = 84,
                     .nearCommand = 80,
                     .command = 80},
                    {.name = "close, chance 100 missed: near none",
                     .gap = 0.5f,
                     .draws = {FAIL},
                     .farCommand = 84},
                    {.name = "a recovering target: chance 0 still draws",
                     .gap = 0.5f,
                     .situation = R,
                     .draws = {PASS},
                     .farCommand = 84,
                     .pickDraws = {FAIL, of1001(199)},
                     .command = 84},
                    {.name = "an airborne target: chance 0",
                     .gap = 0.5f,
                     .situation = A,
                     .draws = {PASS},
                     .farCommand = 84},
                    {.name = "a reacting target: chance 10",
                     .gap = 0.5f,
                     .situation = K,
                     .draws = {of1001(99)},
                     .farCommand = 84,
                     .nearCommand = 80,
                     .command = 80},
                    {.name = "a downed target: chance 10 missed",
                     .gap = 0.5f,
                     .situation = D,
                     .draws = {of1001(100)},
                     .farCommand = 84},
                    {.name = "beyond 0.7: near 84 on react 100",
                     .draws = {PASS, PASS},
                     .farCommand = 84,
                     .nearCommand = 84,
                     .command = 84},
                    {.name = "beyond 0.7, react missed",
                     .draws = {PASS, FAIL},
                     .farCommand = 84,
                     .nearCommand = 80,
                     .command = 80},
                    {.name = "own air: none", .situation = OWN_AIR},
                });
}

// The draw for 87 is taken only at close range; at gap 1.0 there is none. Unlike character 9, a
// missed chance here leaves near at 84 instead of emptying it. The guarding row lowers the chance
// to 10 and then needs FAIL in the pick to miss the veto.
TEST_F(CpuSuperCandidateTest, Harvo) {
    runTable(10, {
                     {.name = "84 and 84", .farCommand = 84, .nearCommand = 84, .command = 84},
                     {.name = "close: near 87 on chance 100",
                      .gap = 0.5f,
                      .draws = {PASS},
                      .farCommand = 84,
                      .nearCommand = 87,
                      .command = 87},
                     {.name = "close, a guarding target: chance 10",
                      .gap = 0.5f,
                      .situation = G,
                      .draws = {of1001(99)},
                      .farCommand = 84,
                      .nearCommand = 87,
                      .pickDraws = {FAIL, PICK},
                      .command = 87},
                     {.name = "close, an airborne target: chance 0",
                      .gap = 0.5f,
                      .situation = A,
                      .draws = {PASS},
                      .farCommand = 84,
                      .nearCommand = 84,
                      .command = 84},
                     {.name = "own air: none", .gap = 0.5f, .situation = OWN_AIR},
                 });
}

// Far is settled before near, and near may then copy it. At gap 2.5 two hits give far -1 and near
// a copy of that -1, so nothing is left; a missed first draw keeps 84 for both. In the close row
// against a downed target, far is emptied but near keeps 85, because no copying takes place there.
TEST_F(CpuSuperCandidateTest, Elvarine) {
    runTable(11, {
                     {.name = "close: far 84, near 85",
                      .gap = 0.5f,
                      .farCommand = 84,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "in action 102 against a downed target: far none on react 100",
                      .gap = 0.5f,
                      .situation = D,
                      .ownAction = 102,
                      .draws = {PASS},
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "beyond 2.2: far none on react, near takes it on react",
                      .gap = 2.5f,
                      .draws = {PASS, PASS}},
                     {.name = "beyond 2.2: far kept, near takes it",
                      .gap = 2.5f,
                      .draws = {FAIL, PASS},
                      .farCommand = 84,
                      .nearCommand = 84,
                      .command = 84},
                     {.name = "beyond 0.8: near takes far on react 100",
                      .draws = {PASS},
                      .farCommand = 84,
                      .nearCommand = 84,
                      .command = 84},
                     {.name = "beyond 0.8, react missed: near 85",
                      .draws = {FAIL},
                      .farCommand = 84,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "close, P: near takes far on react 100",
                      .gap = 0.5f,
                      .situation = P,
                      .draws = {PASS},
                      .farCommand = 84,
                      .nearCommand = 84,
                      .command = 84},
                     {.name = "own air: none", .situation = OWN_AIR},
                 });
}

// The air rule goes before the distance rule: at gap 1.5, beyond the limit of 1.2, the airborne
// row takes no reaction draw. On the ground at 1.3 the draw decides whether near is 84 or stays
// 85.
TEST_F(CpuSuperCandidateTest, Tobrel) {
    runTable(
        12,
        {
            {.name = "ground: far 84, near 85", .farCommand = 84, .nearCommand = 85, .command = 85},
            {.name = "own air: 84 and 84, no draw",
             .gap = 1.5f,
             .situation = OWN_AIR,
             .farCommand = 84,
             .nearCommand = 84,
             .command = 84},
            {.name = "beyond 1.2: near 84 on react 100",
             .gap = 1.3f,
             .draws = {PASS},
             .farCommand = 84,
             .nearCommand = 84,
             .command = 84},
            {.name = "beyond 1.2, react missed",
             .gap = 1.3f,
             .draws = {FAIL},
             .farCommand = 84,
             .nearCommand = 85,
             .command = 85},
        });
}

// The offer is the same in all rows, so this table isolates the pick. Below 1.5 a draw under 200
// of 1001 takes far and the rest take near; from 1.5 on the two swap, so 199 takes near 87 and 200
// takes far 84. The bits of the airborne row include neither R nor G, so no veto draw is due.
TEST_F(CpuSuperCandidateTest, Yessa) {
    runTable(13, {
                     {.name = "gap 1.0, draw 199: far 84",
                      .farCommand = 84,
                      .nearCommand = 87,
                      .pickDraws = {of1001(199)},
                      .command = 84},
                     {.name = "gap 1.0, draw 200: near 87",
                      .farCommand = 84,
                      .nearCommand = 87,
                      .pickDraws = {of1001(200)},
                      .command = 87},
                     {.name = "gap 1.0, draw 1000: near 87",
                      .farCommand = 84,
                      .nearCommand = 87,
                      .pickDraws = {of1001(1000)},
                      .command = 87},
                     {.name = "far away, in the air: 84 and 87 all the same",
                      .gap = 3.0f,
                      .situation = OWN_AIR | P | K | A | D,
                      .farCommand = 84,
                      .nearCommand = 87,
                      .pickDraws = {of1001(200)},
                      .command = 84},
                     {.name = "far away, draw 199: near 87",
                      .gap = 3.0f,
                      .farCommand = 84,
                      .nearCommand = 87,
                      .pickDraws = {of1001(199)},
                      .command = 87},
                 });
}

// Several rules meet here in a fixed order. Far may be emptied first, beyond 2.1 or with the
// target off the floor, on a reaction draw. Near then copies far: without a draw beyond 2.0,
// otherwise on a draw below 9900. A move the target began less than 10 frames ago empties both, or
// makes both 85 while a guard is held. A downed target, the move flag, an action above 255 or
// frame 10 switches that last rule off.
TEST_F(CpuSuperCandidateTest, Snerravel) {
    runTable(14, {
                     {.name = "react 99 missed: far 84, near 85",
                      .draws = {of10001(9900)},
                      .farCommand = 84,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "react 99: near takes far",
                      .draws = {of10001(9899)},
                      .farCommand = 84,
                      .nearCommand = 84,
                      .command = 84},
                     {.name = "beyond 2.1: far none on react, near takes it without a draw",
                      .gap = 2.2f,
                      .draws = {PASS}},
                     {.name = "beyond 2.0 only: near takes far without a draw",
                      .gap = 2.05f,
                      .farCommand = 84,
                      .nearCommand = 84,
                      .command = 84},
                     {.name = "a target off the floor: far none on react 100",
                      .targetY = 0.1f,
                      .draws = {PASS, of10001(9900)},
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "a move the target just started: none",
                      .targetAction = 40,
                      .targetFrame = 9,
                      .draws = {of10001(9900)}},
                     {.name = "a move the target just started, a guard held: 85 and 85",
                      .targetAction = 40,
                      .targetFrame = 9,
                      .guardHold = 5,
                      .draws = {of10001(9900)},
                      .farCommand = 85,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "a move begun 10 frames ago",
                      .targetAction = 40,
                      .targetFrame = 10,
                      .draws = {of10001(9900)},
                      .farCommand = 84,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "a move of a downed target",
                      .situation = D,
                      .targetAction = 40,
                      .targetFrame = 9,
                      .draws = {of10001(9900)},
                      .farCommand = 84,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "a move with the move flag",
                      .situation = MOVE_FLAG,
                      .targetAction = 40,
                      .targetFrame = 9,
                      .draws = {of10001(9900)},
                      .farCommand = 84,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "an action above 255",
                      .targetAction = 256,
                      .targetFrame = 9,
                      .draws = {of10001(9900)},
                      .farCommand = 84,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "own air: none", .situation = OWN_AIR},
                 });
}

// The first draw changes its meaning with the distance: close up a hit keeps far 84 and a miss
// empties it, while beyond 1.6, or beyond 1.3 with P, a hit empties it. The second draw lets near
// copy far, -1 included. Within 0.4, or within 0.6 of a target high up, that draw is left out.
// Close to a target in a move a third draw can put near back to 85, so PASS, PASS, FAIL ends at
// 84.
TEST_F(CpuSuperCandidateTest, Mavik) {
    runTable(15,
             {
                 {.name = "close: far 84 on both 100, near 85",
                  .draws = {PASS, FAIL},
                  .farCommand = 84,
                  .nearCommand = 85,
                  .command = 85},
                 {.name = "close, both 100 missed: far none, near takes it", .draws = {FAIL, PASS}},
                 {.name = "close with a set shot at the target: no draw for far",
                  .situation = SET_SHOT_ON_TARGET,
                  .draws = {FAIL},
                  .farCommand = 84,
                  .nearCommand = 85,
                  .command = 85},
                 {.name = "beyond 1.6: far none on both 100",
                  .gap = 2.0f,
                  .draws = {PASS, FAIL},
                  .nearCommand = 85,
                  .pickDraws = {of1001(199)},
                  .command = 85},
                 {.name = "beyond 1.3 with P: far none on both 99",
                  .gap = 1.5f,
                  .situation = P,
                  .draws = {of10001(9899), FAIL},
                  .nearCommand = 85,
                  .pickDraws = {of1001(199)},
                  .command = 85},
                 {.name = "beyond 1.3 with P, both 99 missed",
                  .gap = 1.5f,
                  .situation = P,
                  .draws = {of10001(9900), PASS},
                  .farCommand = 84,
                  .nearCommand = 84,
                  .command = 84},
                 {.name = "a target high up: near takes far on react 100",
                  .targetY = 1.5f,
                  .draws = {PASS, PASS},
                  .farCommand = 84,
                  .nearCommand = 84,
                  .command = 84},
                 {.name = "a target high up within 0.6: near 85, no draw",
                  .gap = 0.5f,
                  .targetY = 1.5f,
                  .draws = {PASS},
                  .farCommand = 84,
                  .nearCommand = 85,
                  .command = 85},
                 {.name = "within 0.4: near 85, no draw",
                  .gap = 0.3f,
                  .draws = {PASS},
                  .farCommand = 84,
                  .nearCommand = 85,
                  .command = 85},
                 {.name = "close to a target in a move: near back to 85 on react 100",
                  .gap = 0.5f,
                  .targetAction = 40,
                  .draws = {PASS, PASS, PASS},
                  .farCommand = 84,
                  .nearCommand = 85,
                  .command = 85},
                 {.name = "close to a target in a move, the last react missed",
                  .gap = 0.5f,
                  .targetAction = 40,
                  .draws = {PASS, PASS, FAIL},
                  .farCommand = 84,
                  .nearCommand = 84,
                  .command = 84},
                 {.name = "own air: none", .situation = OWN_AIR},
             });
}

// Near copies a spare 85 kept beside far, not far itself. Beyond 2.5 a single reaction draw
// empties both far and the spare, so a second hit copies -1 into near. If the first draw misses,
// the spare is still 85 and both slots end at 85.
TEST_F(CpuSuperCandidateTest, Lirae) {
    runTable(16, {
                     {.name = "close: far 85, near 84",
                      .gap = 0.5f,
                      .farCommand = 85,
                      .nearCommand = 84,
                      .command = 84},
                     {.name = "beyond 0.8: near takes the spare 85 on react 100",
                      .draws = {PASS},
                      .farCommand = 85,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "beyond 2.5: far and the spare none on react, near takes it",
                      .gap = 3.0f,
                      .draws = {PASS, PASS}},
                     {.name = "beyond 2.5, the first react missed",
                      .gap = 3.0f,
                      .draws = {FAIL, PASS},
                      .farCommand = 85,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "close, P: near takes the spare on react 100",
                      .gap = 0.5f,
                      .situation = P,
                      .draws = {PASS},
                      .farCommand = 85,
                      .nearCommand = 85,
                      .command = 85},
                     {.name = "own air: none", .situation = OWN_AIR},
                 });
}

// --- The pick ---

TEST_F(CpuSuperTest, ThePickTakesTheSuperInputTheVetoesAndNearOrFar) {
    // Two different commands, so the result tells which slot was taken, and neither equals the
    // super input 92 or the -1 for none. The rows show the order: first the special fighter's
    // draws, then the veto for a recovering target, then the one for a target guarding or hit,
    // last near or far. For the special fighter a first draw below 880 gives 92 on the ground;
    // otherwise a second below 900 gives none. In the air the first is still taken but cannot give
    // 92.
    const CpuSuperCandidates offered{84, 87, false};
    const struct {
        const char* name;
        float gap;
        std::uint32_t situation;
        bool special;
        // Any value below zero counts as over. At 0 it is still running, and the special fighter
        // takes neither of its two extra draws.
        std::int16_t cooldown;
        bool keepOnRecovery;
        std::vector<float> draws;
        std::int32_t command;
    } cases[] = {
        {"special on the ground: 92 for draw 0", 1.0f, 0, true, -1, false, {of1001(0)}, 92},
        {"special on the ground: 92 for draw 879", 1.0f, 0, true, -1, false, {of1001(879)}, 92},
        {"special, 880: none below 900", 1.0f, 0, true, -1, false, {of1001(880), of1001(899)}, -1},
        {"special, 880 then 900: the ordinary pick",
         1.0f,
         0,
         true,
         -1,
         false,
         {of1001(880), of1001(900), PICK},
         87},
        {"special in the air: no 92, none below 900",
         1.0f,
         OWN_AIR,
         true,
         -1,
         false,
         {of1001(0), of1001(899)},
         -1},
        {"special in the air, 900: the ordinary pick",
         1.0f,
         OWN_AIR,
         true,
         -1,
         false,
         {of1001(0), of1001(900), PICK},
         87},
        {"special while the cooldown runs: the ordinary pick", 1.0f, 0, true, 0, false, {PICK}, 87},
        {"a cooldown over without the special bit", 1.0f, 0, false, -1, false, {PICK}, 87},
        {"recovering: vetoed on both 90", 1.0f, R, false, -1, false, {of10001(8999)}, -1},
        {"recovering, both 90 missed", 1.0f, R, false, -1, false, {of10001(9000), PICK}, 87},
        {"recovering without the veto", 1.0f, R, false, -1, true, {PICK}, 87},
        {"guarding or hit: vetoed on both 90", 1.0f, G, false, -1, false, {of10001(8999)}, -1},
        {"recovering and guarding: the second veto",
         1.0f,
         R | G,
         false,
         -1,
         false,
         {FAIL, of10001(8999)},
         -1},
        {"below 1.5, draw 199: far", 1.4f, 0, false, -1, false, {of1001(199)}, 84},
        {"below 1.5, draw 200: near", 1.4f, 0, false, -1, false, {of1001(200)}, 87},
        {"at 1.5, draw 199: near", 1.5f, 0, false, -1, false, {of1001(199)}, 87},
        {"at 1.5, draw 200: far", 1.5f, 0, false, -1, false, {of1001(200)}, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(13);
        first->cpuState.situation = c.situation;
        if (c.special)
            makeSpecial();
        // Has to follow makeSpecial, which writes -1: otherwise the row with a cooldown of 0 would
        // run as if it were over.
        first->cpuState.gaugeAttackCooldown = c.cooldown;
        // A copy per row, so that keepOnRecovery set for one row does not carry over to the next
        // and the shared offer stays as it is.
        CpuSuperCandidates candidates = offered;
        candidates.keepOnRecovery = c.keepOnRecovery;
        // Calls the pick directly, without gate or candidates, so the first draw in each row
        // already belongs to the pick.
        EXPECT_EQ(withDraws(c.draws, [&] { return cpuPickSuper(*first, candidates, c.gap); }),
                  c.command);
    }
}

// --- The pressing mode's attack attempt ---

TEST_F(CpuSuperTest, AMarkedSuperEndsTheAttackAttemptAndNoneLetsItGoOn) {
    // Takes the current entries and replaces a single one, so the others stay as they were. The
    // attack attempt then runs the real super try, while calls() still records the attack
    // strengths that show whether it went on.
    CpuDecisionEntries entries = cpuDecisionEntries();
    entries.trySuper = &cpuTrySuper;
    setCpuDecisionEntries(entries);
    const struct {
        const char* name;
        std::uint32_t situation;
        std::vector<float> draws;
        std::vector<int> marks;
        // Empty means that the attempt ended with the super. {0} means that it went on and chose
        // strength 0, on the last of the four draws that follow the super's own.
        std::vector<std::int32_t> strengths;
    } cases[] = {
        {"a super marked: no attack choice", 0, {PASS, PASS, PICK}, {87}, {}},
        // Character 13 in its own air still offers both, character 1 offers none.
        {"the choice of none: strength 0 on react 60",
         OWN_AIR,
         {PASS, PASS, PICK, FAIL, FAIL, FAIL, PASS},
         {},
         {0}},
        {"the try declined: the attack attempt goes on",
         0,
         {of10001(9900), FAIL, FAIL, FAIL, PASS},
         {},
         {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The situation also selects the fighter: character 1 for the airborne row, because it
        // offers nothing there, and 13 for the others. The comparison is for equality, so a row
        // that combined OWN_AIR with another bit would get character 13.
        prepare(c.situation == OWN_AIR ? 1 : 13);
        // 2999 and not 3000, so that the chance is 99 and a draw of 9900 declines. At 3000 it
        // would be 100, the threshold 10000, and the same draw would go on to the press.
        first->gauge1 = 2999;
        first->cpuState.difficulty = 4;
        first->cpuState.situation = c.situation;
        // Clears what the previous row recorded; otherwise its strengths would still be in the
        // list compared below.
        calls() = {};
        // cpuTryAttackOrSuper is wrapped to return 0 because withDraws stores and returns the
        // callable's result. What the attempt did is read from the marks and the recorded
        // strengths.
        withDraws(c.draws, [&] {
            cpuTryAttackOrSuper(*first);
            return 0;
        });
        EXPECT_EQ(marked(), c.marks);
        EXPECT_EQ(calls().attackStrengths, c.strengths);
    }
}

} // namespace cpu_super_tests
