// The dialogue on two generated fighters spawned by character id: the fighters' files are made
// from the content generator's manifests and loaded through the real character cache, spawned as
// the battle spawns them, and the 13-10 and 2-9 rows run on them as their notation gives.
#include <gtest/gtest.h>

#include <vector>

#include "game/dialogue/intro_units.h"
#include "tests/dialogue/dialogue_fixture.h"
#include "tests/fighter/fighter_spawn_fixture.h"
#include "tools/content/fighter_content.h"

namespace dialogue_tests {
namespace {

class GeneratedFighters : public fighter_fixture::FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        installIntroVoices(&voices);
    }
    void TearDown() override {
        installIntroVoices(nullptr);
        FighterTest::TearDown();
    }

    // Side 0 a person, side 1 the computer; the main fighter of each made from its generated
    // files.
    void spawnPair(std::int32_t a, std::int32_t b) {
        state().setPlayType(PLAY_TYPE_VERSUS);
        const std::int32_t ids[2] = {a, b};
        for (int side = 0; side < 2; ++side) {
            state().resetSide(side);
            state().entry(side).active = 1;
            state().entry(side).controlKind = side == 0 ? 0 : 1;
            const CharacterAssetRecord* row = characterAssetRecord(ids[side]);
            ASSERT_TRUE(row);
            load(
                2 * side, ids[side],
                fighterFixtureOf(fighterManifestOf(ids[side]), *row, fighterColours(ids[side], 0)));
            fighters[side] = spawn(LCharacter::KIND_MAIN, false, side, ids[side]);
            ASSERT_TRUE(fighters[side]);
            ASSERT_EQ(fighters[side]->characterId(), ids[side]);
        }
    }

    int runToEnd() {
        const IntroUnit* unit = introUnit(fighters[0]->characterId());
        for (int call = 1; call <= 2000; ++call) {
            const std::size_t before = voices.said.size();
            const bool done = unit->update(false);
            for (std::size_t i = before; i < voices.said.size(); ++i) {
                SaidLine& line = voices.said[i];
                const LCharacter* speaker = LObject::asCharacter(objectFromHandle(line.owner));
                EXPECT_TRUE(speaker);
                if (!speaker)
                    continue;
                line.side = speaker->side;
                line.action = speaker->actionId;
                line.motion = speaker->motionId;
            }
            if (done)
                return call;
        }
        return 0;
    }

    RecordingVoices voices;
    LCharacter* fighters[2] = {};
};

TEST_F(GeneratedFighters, TheRowsRunOnSpawnedFighters) {
    spawnPair(13, 10);
    introUnit(13)->start();
    EXPECT_EQ(fighters[0]->motionId, 6010) << "13 against 10: no exception, the stance";
    EXPECT_EQ(fighters[1]->motionId, 6010);
    EXPECT_EQ(runToEnd(), 39);
    const std::vector<SaidLine> said = {
        {1, 0, 13, 56, 0, 318, 6210}, {14, 1, 10, 61, 0, 315, 6020}, {27, 0, 13, 57, 0, 320, 7510}};
    EXPECT_EQ(voices.said, said);
    EXPECT_EQ(voices.said[0].owner, fighters[0]->handle);
    EXPECT_EQ(fighters[0]->introStep, 100);
    EXPECT_EQ(fighters[1]->introStep, 0);
}

TEST_F(GeneratedFighters, TwoAndNineLedByTwoSaysThreeLines) {
    spawnPair(2, 9);
    voices.steps = 4;
    // 2:62 in call 1, found ended in 6; 9:69 in 18, found ended in 23; 9:104 in 24.
    EXPECT_EQ(runToEnd(), 40);
    ASSERT_EQ(voices.said.size(), 3u);
    EXPECT_EQ(voices.said[1].call, 18);
    EXPECT_EQ(voices.said[2].call, 24);
    EXPECT_EQ(voices.said[2].line, 104);
}

} // namespace
} // namespace dialogue_tests
