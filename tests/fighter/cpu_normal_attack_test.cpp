// The default onCpuThink hook as tables of pinned draws: the hesitation, the ground and air
// rules, the trait rules on the characters whose tuning rows hold them, the presses and their
// words, the chain factors of character 7 and character 15's aim at its own set shot.
#include <gtest/gtest.h>

#include <vector>

#include "game/fighter/cpu_entry.h"
#include "tests/fighter/cpu_fixture.h"

namespace cpu_normal_attack_tests {

using cpu_fixture::CpuTest;
using cpu_fixture::FAIL;
using cpu_fixture::giving;
using cpu_fixture::of10001;
using cpu_fixture::of1001;
using cpu_fixture::of101;
using cpu_fixture::PinnedDraws;

// Drives cpuDecide with scripted random draws and checks the commands it leaves on the fighter. A
// DecideCase goes through prepare, which spawns two opponents and overwrites the state the rules
// read. run then scripts the draws, calls cpuDecide once and compares the pressed word, the held
// word and the recorded attack strengths. The rules take their draws in a fixed order, so the
// length and order of a draw list also show which rules were tried before the one under test. The
// chain factor test skips all this and calls cpuNormalChanceFactors directly.
constexpr std::uint32_t RIGHT = CommandInput::DIRECTION_RIGHT;
constexpr std::uint32_t LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t B1 = CommandInput::BUTTON_1;
constexpr std::uint32_t B2 = CommandInput::BUTTON_2;
constexpr std::uint32_t B3 = CommandInput::BUTTON_3;
// Situation bits written out as numbers, so a change to the game's own values has to be repeated
// here. They share one word with the character traits, which the cases below use as 0x1 to 0x400,
// and must not overlap them.
constexpr std::uint32_t SIT_DOWN = 0x8000;
constexpr std::uint32_t SIT_RECOVERING = 0x40000;
constexpr std::uint32_t SIT_OWN_AIR = 0x800000;
constexpr std::uint32_t SIT_SET_SHOT_NEAR = 0x800;

// cpuChance (p) passes on this draw and fails on the next one.
float passes(int percent) {
    // Chance p passes on draws 0 to 10p - 1, so passes(30) is draw 299 and 300 is the first miss.
    // The same draw misses a lower chance: 299 fails at 8 or 10, which the heavy window tests use
    // to tell a main window from a wider one.
    return of1001(percent * 10 - 1);
}

// One call of cpuDecide: the fighter's character, action and situation, the geometry in plain
// units (reaches of 1.0 unless given), its factors and the draws; then what it pressed.
struct DecideCase {
    // The tables use designated initializers, which must follow the declaration order, so moving a
    // field breaks the cases that name it. The name is also the trace printed when a check fails.
    const char* name;
    // Goes into voiceSet, which the rules read as the character. The default 8 is in neither the
    // narrow-reach nor the short-crouch group, so it shows the general windows.
    std::int32_t id = 8;
    // 1 is neutral; 31, 32 and 33 are the light, medium and heavy normals, 12 is a jump action,
    // 100 a special move and 125 character 6's stance.
    std::uint16_t action = 1;
    std::uint32_t situation = 0;
    // The defaults of 100 put the target out of reach, so a case has to bring it close before a
    // normal can be tried.
    float gap = 100.0f;
    float targetDx = 100.0f;
    float targetDy = 0.0f;
    // Standing rules look at rD = gap / tuningD, crouching ones at rE = gap / tuningE. Gap 0.45
    // with tuningD 0.1 gives rD 4.5 and rE 0.45. A reach of 0.01 takes one posture out of play:
    // gap 0.29 then becomes 29.
    float tuningD = 1.0f;
    float tuningE = 1.0f;
    // Divides the hesitation threshold w. At 1.0 in neutral w is 50, so draw 49 hesitates and 50
    // goes on, which is why so many draw lists open with 50.
    float reactionChance = 1.0f;
    float velocityY = 0.0f;
    // Not 0, because the air rules do nothing on an action's first frame.
    std::int16_t actionFrame = 5;
    // Swaps the side that counts as forward: a forward press holds RIGHT when this is false and
    // LEFT when it is true.
    bool inputLeft = false;
    bool locked = false;
    bool loadTraits = false;       // the situation's traits from the character's tuning row
    std::uint8_t chainRunning = 0; // character 7's first chain-step byte
    // In the order cpuDecide takes them. The hesitation usually comes first, but the trait 0x400
    // jump special and character 6's stance draw ahead of it.
    std::vector<float> draws;
    std::uint32_t pressed = 0;
    std::uint32_t held = 0;
    std::vector<std::int32_t> strengths = {};
};

// prepare and run are separate so that a test can change more state between the setup and the
// call, as the set shot test does.
class CpuDecideTest : public CpuTest {
protected:
    void prepare(const DecideCase& c) {
        // Spawning again for each case keeps the table rows independent of their order.
        spawnOpponents(c.reactionChance, 1.0f);
        first->voiceSet = c.id;
        first->actionId = c.action;
        first->actionFrame = c.actionFrame;
        first->velocity = Vec3{0.0f, c.velocityY, 0.0f};
        first->position.y = 0.0f;
        if (c.inputLeft)
            first->facingFlags |= LCharacter::FACING_INPUT_LEFT;
        else
            first->facingFlags &= static_cast<std::uint8_t>(~LCharacter::FACING_INPUT_LEFT);
        // The lock is set here but never cleared, so unlocked cases that follow a locked one rely
        // on spawnOpponents giving an unlocked fighter.
        if (c.locked)
            first->commandInput.flags |= CommandInput::FLAG_INPUT_LOCK;
        // The second byte is the chain step. Leaving it at 0 gives character 7 a light factor of
        // 2.0 in a running chain, so the light's 30 becomes 60.
        first->chainStepByte(0) = c.chainRunning;
        first->chainStepByte(1) = 0;
        second->actionId = 1;
        CpuAiState& cpu = first->cpuState;
        // Must come before the assignments below: the case's situation bits are then added to the
        // loaded traits, and the case's own reaches replace whatever the row supplied.
        if (c.loadTraits)
            cpuLoadTuning(*first);
        cpu.situation |= c.situation;
        cpu.gap = c.gap;
        cpu.targetDx = c.targetDx;
        cpu.targetDy = c.targetDy;
        cpu.tuningD = c.tuningD;
        cpu.tuningE = c.tuningE;
        // Zero on both sides leaves no predicted height difference between the two fighters.
        cpu.predictedY = 0.0f;
        second->cpuState.predictedY = 0.0f;
        second->cpuState.height = 0.0f;
        first->commandInput.held = 0;
        first->commandInput.pressed = 0;
        // Clears the recorded calls so that the strengths compared in run come from this case
        // alone.
        calls() = {};
    }

    void run(const DecideCase& c) {
        SCOPED_TRACE(c.name);
        prepare(c);
        {
            PinnedDraws draws{};
            setScriptedGameDraws(c.draws.data(), c.draws.size());
            cpuDecide(first);
            // Together the two counts pin the exact number of draws. A rule that draws once more
            // or once less fails here even when the final press is the same.
            EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
            EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        }
        // The two words differ under the input lock: a crouching light still has B1 in pressed,
        // but held keeps DOWN without the button.
        EXPECT_EQ(first->commandInput.pressed, c.pressed);
        EXPECT_EQ(first->commandInput.held, c.held);
        EXPECT_EQ(calls().attackStrengths, c.strengths);
    }
};

// A draw below w hesitates and ends the decision. Several cases therefore sit on the last draw
// that hesitates or the first that goes on, such as 69 for a w of 70.
TEST_F(CpuDecideTest, TheHesitation) {
    // Read from the game's difficulty table, so changing its factors also changes the w worked out
    // in the comments below.
    const float difficulty1 = cpuReactionChanceOf(1);
    const float lowest = cpuReactionChanceOf(0);
    const DecideCase cases[] = {
        // int(50 / (0.0484 x 2.5)) = 413: no draw of 0 to 100 gets past it.
        {.name = "difficulty 1, a downed target: w 413",
         .situation = SIT_DOWN,
         .gap = 0.1f,
         .reactionChance = difficulty1,
         .draws = {of101(100)}},
        {.name = "difficulty 4 in neutral: draw 49 hesitates",
         .gap = 0.29f,
         .reactionChance = cpuReactionChanceOf(4),
         .draws = {of101(49)}},
        {.name = "difficulty 4 in neutral: draw 50 goes on",
         .gap = 0.29f,
         .reactionChance = cpuReactionChanceOf(4),
         .draws = {of101(50), passes(30)},
         .pressed = B1,
         .held = B1},
        // 888, then 19733, then past 65535 before the cap: still a hesitation.
        {.name = "lowest factors, a light normal in the air against a downed target",
         .action = 31,
         .situation = SIT_DOWN | SIT_OWN_AIR,
         .gap = 0.1f,
         .reactionChance = lowest,
         .velocityY = -0.5f,
         .draws = {of101(100)}},
        {.name = "a recovering target: w 70",
         .situation = SIT_RECOVERING,
         .gap = 0.29f,
         .draws = {of101(69)}},
        {.name = "a heavy normal on the ground: w 70",
         .action = 33,
         .gap = 0.29f,
         .draws = {of101(69)}},
        {.name = "in a special move: 50 + int(48 x 1.0)",
         .action = 100,
         .gap = 0.29f,
         .draws = {of101(97)}},
        {.name = "character 7 in a chain: w / 2, and the light's chance 60",
         .id = 7,
         .gap = 0.29f,
         .chainRunning = 1,
         .draws = {of101(25), passes(60)},
         .pressed = B1,
         .held = B1},
        {.name = "character 7 in a chain: draw 24 hesitates",
         .id = 7,
         .gap = 0.29f,
         .chainRunning = 1,
         .draws = {of101(24)}},
        {.name = "character 6's stance holds below 96",
         .id = 6,
         .action = 125,
         .gap = 0.29f,
         .draws = {of101(95)}},
        // Action 125 counts as a special move: w 98 next.
        {.name = "character 6's stance goes on at 96",
         .id = 6,
         .action = 125,
         .gap = 0.29f,
         .draws = {of101(96), of101(98), passes(30)},
         .pressed = B1,
         .held = B1},
        // randomIndex (4): strength 0 to 4.
        {.name = "the jump special of trait 0x400 on 20 %",
         .id = 13,
         .action = 12,
         .loadTraits = true,
         .draws = {of101(19), giving(3, 5.0f)},
         .strengths = {3}},
        {.name = "the jump special missed: the hesitation next",
         .id = 13,
         .action = 12,
         .loadTraits = true,
         .draws = {of101(20), of101(49)}},
    };
    for (const DecideCase& c : cases)
        run(c);
}

// With no stored target, cpuDecide falls back on the opponent handle. A target with no hp makes it
// return false before the first draw, yet the handle has been stored by then.
TEST_F(CpuDecideTest, WithoutALiveTargetNothingIsDrawn) {
    spawnOpponents();
    first->cpuState.targetHandle = 0;
    first->opponentHandle = second->handle;
    second->hp = 0;
    PinnedDraws draws{};
    EXPECT_FALSE(cpuDecide(first));
    draws.expectAllTaken();
    EXPECT_EQ(first->cpuState.targetHandle, second->handle) << "the opponent is stored back";
}

TEST_F(CpuDecideTest, TheGroundNormals) {
    // The main and wider windows meet at rD 0.3: 0.29 is tried at 30, 0.3 at 5. In the third case,
    // action 31 raises the medium's factor to 3.0, so its 40 becomes 120 and even FAIL passes.
    const DecideCase cases[] = {
        {.name = "standing light at rD 0.29: main window",
         .gap = 0.29f,
         .tuningE = 0.01f,
         .draws = {of101(50), passes(30)},
         .pressed = B1,
         .held = B1},
        {.name = "standing light at rD 0.3: only the wider window, chance 5",
         .gap = 0.3f,
         .tuningE = 0.01f,
         .draws = {of101(50), passes(5)},
         .pressed = B1,
         .held = B1},
        {.name = "inside a light normal: the standing medium's 120 passes any draw",
         .action = 31,
         .gap = 1.0f,
         .draws = {of101(50), FAIL},
         .pressed = B2,
         .held = B2},
        {.name = "crouching light",
         .gap = 0.6f,
         .tuningD = 0.01f,
         .tuningE = 1.0f,
         .draws = {of101(50), passes(30)},
         .pressed = B1,
         .held = B1 | DOWN},
        {.name = "character 5 far: the heavy on 70",
         .id = 5,
         .gap = 2.0f,
         .draws = {of101(50), passes(70)},
         .pressed = B3,
         .held = B3},
        {.name = "under the input lock only the direction is held",
         .gap = 0.6f,
         .tuningD = 0.01f,
         .locked = true,
         .draws = {of101(50), passes(30)},
         .pressed = B1,
         .held = DOWN},
    };
    for (const DecideCase& c : cases)
        run(c);
}

// The standing and crouching heavy windows by the narrow-reach and short-crouch characters.
TEST_F(CpuDecideTest, TheHeavyWindowsByCharacter) {
    // Standing: rE far out of reach; the two medium draws fail first.
    for (const std::int32_t id : {6, 9, 15, 16}) {
        // The two runs below have the same names for each character, so the id in the trace tells
        // which one failed.
        SCOPED_TRACE(id);
        // Draw 299 would pass the main window's 30. No press here shows that 0.5 was tried at 8
        // instead.
        run({.name = "narrow: 0.5 misses the main window, 8 % in the wider",
             .id = id,
             .gap = 0.5f,
             .tuningE = 0.01f,
             .draws = {of101(50), FAIL, FAIL, of1001(299)}});
        run({.name = "narrow: 0.59 in the wider window",
             .id = id,
             .gap = 0.59f,
             .tuningE = 0.01f,
             .draws = {of101(50), FAIL, FAIL, passes(8)},
             .pressed = B3,
             .held = B3});
    }
    // The counterpart of the narrow case: same gap and same last draw of 299, but here it presses
    // the heavy.
    run({.name = "wide: 0.5 in the main window, 30 %",
         .id = 8,
         .gap = 0.5f,
         .tuningE = 0.01f,
         .draws = {of101(50), FAIL, FAIL, passes(30)},
         .pressed = B3,
         .held = B3});
    // Crouching at rE 0.45 (rD far): two crouching lights and two mediums fail first.
    const std::vector<float> crouchFails = {of101(50), FAIL, FAIL, FAIL, FAIL};
    for (const std::int32_t id : {5, 9}) {
        SCOPED_TRACE(id);
        std::vector<float> draws = crouchFails;
        // Goes in at index 1 so that the hesitation draw stays first. At gap 0.45 and tuningD 0.1
        // the standing ratio is 4.5, which is far enough for this rule to draw.
        if (id == 5)
            draws.insert(draws.begin() + 1, FAIL); // its far heavy
        // A copy, so the failing 299 does not stay in the list that gets the passing draw below.
        std::vector<float> missed = draws;
        missed.push_back(of1001(299));
        run({.name = "short crouch: 0.45 past the main window",
             .id = id,
             .gap = 0.45f,
             .tuningD = 0.1f,
             .draws = missed});
        // 99 is the last draw that passes at 10. With the miss on 299 above, this places 0.45 in
        // the wider window for characters 5 and 9.
        draws.push_back(passes(10));
        run({.name = "short crouch: the wider window's 10",
             .id = id,
             .gap = 0.45f,
             .tuningD = 0.1f,
             .draws = draws,
             .pressed = B3,
             .held = B3 | DOWN});
    }
    std::vector<float> wide = crouchFails;
    wide.push_back(passes(30));
    run({.name = "long crouch: 0.45 in the main window",
         .id = 8,
         .gap = 0.45f,
         .tuningD = 0.1f,
         .draws = wide,
         .pressed = B3,
         .held = B3 | DOWN});
}

// Each trait rule on a character whose tuning row holds the trait (0x2 is in no row and is set
// on its own); rE out of reach, so before the trait rules only the standing mediums and heavies
// draw, and fail.
TEST_F(CpuDecideTest, TheTraitRules) {
    // Builds a list that passes the hesitation, misses n rules and ends on the draw under test:
    // fails(4, passes(20)) is 50, four FAILs, then 199.
    const auto fails = [](int n, float last) {
        std::vector<float> d = {of101(50)};
        d.insert(d.end(), static_cast<std::size_t>(n), FAIL);
        d.push_back(last);
        return d;
    };
    // The miss count follows from the rules tried earlier. Character 8 at 0.5 draws for two
    // mediums and two heavies, so 0x40 needs four misses, and 0x1 needs five because 0x40 draws
    // before it. Narrow character 9 draws for one heavy and needs three; character 16 at 1.0 draws
    // for none and needs two. Giving a character another trait in its tuning row can shift these
    // counts.
    const DecideCase cases[] = {
        {.name = "0x100 (character 8): down-forward heavy",
         .id = 8,
         .gap = 2.0f,
         .tuningE = 0.01f,
         .loadTraits = true,
         .draws = {of101(50), passes(20)},
         .pressed = B3,
         .held = B3 | DOWN | RIGHT},
        {.name = "0x100 with the input facing left",
         .id = 8,
         .gap = 2.0f,
         .tuningE = 0.01f,
         .inputLeft = true,
         .loadTraits = true,
         .draws = {of101(50), passes(20)},
         .pressed = B3,
         .held = B3 | DOWN | LEFT},
        {.name = "0x100 under the input lock",
         .id = 8,
         .gap = 2.0f,
         .tuningE = 0.01f,
         .inputLeft = true,
         .locked = true,
         .loadTraits = true,
         .draws = {of101(50), passes(20)},
         .pressed = B3,
         .held = DOWN | LEFT},
        {.name = "0x40 (character 8): close back heavy",
         .id = 8,
         .gap = 0.5f,
         .tuningE = 0.01f,
         .loadTraits = true,
         .draws = fails(4, passes(20)),
         .pressed = B3,
         .held = B3 | LEFT},
        {.name = "0x1 (character 8): close forward light",
         .id = 8,
         .gap = 0.5f,
         .tuningE = 0.01f,
         .loadTraits = true,
         .draws = fails(5, passes(20)),
         .pressed = B1,
         .held = B1 | RIGHT},
        {.name = "0x1 (character 12)",
         .id = 12,
         .gap = 0.5f,
         .tuningE = 0.01f,
         .loadTraits = true,
         .draws = fails(4, passes(20)),
         .pressed = B1,
         .held = B1 | RIGHT},
        {.name = "0x2 (set on its own)",
         .id = 4,
         .situation = 0x2,
         .gap = 0.5f,
         .tuningE = 0.01f,
         .draws = fails(4, passes(28)),
         .pressed = B1,
         .held = B1 | RIGHT},
        {.name = "0x4 (character 9, narrow: one heavy draw)",
         .id = 9,
         .gap = 0.5f,
         .tuningE = 0.01f,
         .loadTraits = true,
         .draws = fails(3, passes(20)),
         .pressed = B2,
         .held = B2 | RIGHT},
        {.name = "0x8 (character 3)",
         .id = 3,
         .gap = 1.0f,
         .tuningE = 0.01f,
         .loadTraits = true,
         .draws = fails(4, passes(36)),
         .pressed = B2,
         .held = B2 | RIGHT},
        {.name = "0x10 (character 14, after its 0x8)",
         .id = 14,
         .gap = 1.0f,
         .tuningE = 0.01f,
         .loadTraits = true,
         .draws = fails(5, passes(40)),
         .pressed = B2,
         .held = B2 | LEFT},
        {.name = "0x20 (character 16, narrow: no heavy draw)",
         .id = 16,
         .gap = 1.0f,
         .tuningE = 0.01f,
         .loadTraits = true,
         .draws = fails(2, passes(10)),
         .pressed = B3,
         .held = B3 | RIGHT},
        {.name = "0x80 (character 15, narrow)",
         .id = 15,
         .gap = 1.0f,
         .tuningE = 0.01f,
         .loadTraits = true,
         .draws = fails(2, passes(50)),
         .pressed = B3,
         .held = B3 | LEFT},
    };
    for (const DecideCase& c : cases)
        run(c);
}

TEST_F(CpuDecideTest, TheAirRules) {
    // Draw 6 gets past the hesitation while falling, and draw 12 does so while rising. Character 5
    // draws once for button 3 and again for holding down: 989 passes the 99 and 990 misses it, but
    // the button is pressed either way. In the last case 10 is the first draw to miss a 1 %
    // chance.
    const DecideCase cases[] = {
        {.name = "nothing in action 11",
         .action = 11,
         .situation = SIT_OWN_AIR,
         .draws = {of101(12)}},
        {.name = "nothing on an action's first frame",
         .action = 12,
         .situation = SIT_OWN_AIR,
         .actionFrame = 0,
         .draws = {of101(12)}},
        {.name = "character 5: down held on 99, button 3",
         .id = 5,
         .action = 12,
         .situation = SIT_OWN_AIR,
         .gap = 1.0f,
         .velocityY = -0.5f,
         .draws = {of101(6), passes(50), passes(99)},
         .pressed = B3,
         .held = B3 | DOWN},
        {.name = "character 5: the 99 missed, button 3 alone",
         .id = 5,
         .action = 12,
         .situation = SIT_OWN_AIR,
         .gap = 1.0f,
         .velocityY = -0.5f,
         .draws = {of101(6), passes(50), of1001(990)},
         .pressed = B3,
         .held = B3},
        {.name = "rule 5 falling",
         .action = 12,
         .situation = SIT_OWN_AIR,
         .targetDx = 1.0f,
         .velocityY = -0.5f,
         .draws = {of101(6), passes(30)},
         .pressed = B3,
         .held = B3},
        {.name = "rule 5 needs the fall (rising, the 1 % missed)",
         .action = 12,
         .situation = SIT_OWN_AIR,
         .targetDx = 1.0f,
         .velocityY = 0.5f,
         .draws = {of101(12), of1001(10)}},
    };
    for (const DecideCase& c : cases)
        run(c);
}

TEST_F(CpuDecideTest, CharacterSevensChainFactors) {
    // The expected values are filled in by position as m1, m2, m3, m1s, so reordering
    // CpuNormalFactors would change what these rows mean. A factor multiplies a rule's base
    // chance.
    const struct {
        const char* name;
        std::uint8_t step;
        std::uint16_t targetAction;
        std::uint32_t situation;
        CpuNormalFactors expected;
    } cases[] = {
        {"step 0", 0, 1, 0, {2.0f, 0.25f, 3.0f, 2.0f}},
        {"step 0, target down", 0, 1, SIT_DOWN, {2.0f, 0.5f, 3.0f, 2.0f}},
        {"step 0, target crouching", 0, 5, 0, {2.0f, 1.0f, 3.0f, 0.1f}},
        {"step 1", 1, 1, 0, {2.0f, 0.25f, 0.25f, 2.0f}},
        {"step 1, target guarding", 1, 256, 0x4000, {2.0f, 0.25f, 0.0f, 2.0f}},
        {"step 2", 2, 1, 0, {1.0f, 0.25f, 0.25f, 1.0f}},
        {"step 2, target down", 2, 1, SIT_DOWN, {1.0f, 0.5f, 3.0f, 1.0f}},
        {"step 3", 3, 1, 0, {2.0f, 2.0f, 2.0f, 2.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents();
        first->voiceSet = 7;
        first->actionId = 1;
        // The first byte marks the chain as running and the second holds the step. Both are
        // needed, since step 0 of a running chain has factors of its own.
        first->chainStepByte(0) = 1;
        first->chainStepByte(1) = c.step;
        // Assigned rather than combined, so the factors see just the bits in the row.
        first->cpuState.situation = c.situation;
        second->actionId = c.targetAction;
        const CpuNormalFactors f = cpuNormalChanceFactors(*first, *second);
        EXPECT_FLOAT_EQ(f.m1, c.expected.m1);
        EXPECT_FLOAT_EQ(f.m2, c.expected.m2);
        EXPECT_FLOAT_EQ(f.m3, c.expected.m3);
        EXPECT_FLOAT_EQ(f.m1s, c.expected.m1s);
    }
    // Outside a chain: a light normal lifts the medium, a medium the heavy.
    spawnOpponents();
    second->actionId = 1;
    first->voiceSet = 8;
    first->actionId = 31;
    EXPECT_FLOAT_EQ(cpuNormalChanceFactors(*first, *second).m2, 3.0f);
    // Continues with the same pair of fighters; the change of action alone moves the lift from m2
    // to m3.
    first->actionId = 32;
    EXPECT_FLOAT_EQ(cpuNormalChanceFactors(*first, *second).m3, 3.0f);
}

TEST_F(CpuDecideTest, CharacterFifteenAimsAtItsOwnSetShot) {
    // The target far and high: only the set shot 1.5 ahead (gap 1.5 - (0.24 + 0.33) = 0.93, dy
    // -0.1) brings the standing medium into its window; w 50 - 90 passes every draw.
    const auto aim = [this](float setShotDy, std::uint16_t targetAction, bool expectPress) {
        // The target at 5.0 across and 3.0 up is out of reach, so a press can only come from
        // measuring to the set shot. The draws stay empty because this test scripts its own list
        // and does not go through run.
        DecideCase c{.name = "set shot",
                     .id = 15,
                     .situation = SIT_SET_SHOT_NEAR,
                     .gap = 5.0f,
                     .targetDx = 5.0f,
                     .targetDy = 3.0f,
                     .tuningE = 0.01f,
                     .draws = {}};
        prepare(c);
        // These have to follow prepare, which also puts the target back in action 1 and would undo
        // the targetAction set below.
        first->cpuState.halfWidth = 0.24f;
        first->cpuState.setShotDx = 1.5f;
        first->cpuState.setShotDy = setShotDy;
        second->actionId = targetAction;
        // Draw 0 hesitates at any w above 0. It goes on only when the set shot lowers w to 50 - 90
        // = -40, so a press proves the lowering as well as the aim.
        std::vector<float> draws = {of101(0)};
        if (expectPress)
            draws.push_back(passes(40));
        PinnedDraws pinned{};
        setScriptedGameDraws(draws.data(), draws.size());
        cpuDecide(first);
        // With no press expected the list holds one draw, so this also checks that no normal was
        // tried after it.
        EXPECT_EQ(scriptedGameDrawsTaken(), draws.size());
        EXPECT_EQ(first->commandInput.pressed, expectPress ? B2 : 0u);
    };
    {
        SCOPED_TRACE("low shot on the ground: aimed at");
        aim(0.5f, 1, true);
    }
    {
        SCOPED_TRACE("target in action 289: no lowering, draw 0 hesitates");
        aim(0.5f, 289, false);
    }
    {
        SCOPED_TRACE("high shot while on the ground: the target's own gap, nothing in reach");
        aim(1.0f, 1, false);
    }
}

} // namespace cpu_normal_attack_tests
