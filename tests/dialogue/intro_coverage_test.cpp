// The walk over both tables: every ordered pair of ids 1..16 and every story row from both
// sides, with lines of 0 and of 7 calls, each run to its end; what it says must be in the
// generated voice bank of the bank's character, every motion a fighter is in after a call in
// that fighter's generated .rani, and every row of both tables must be reached.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/media/sound_bank.h"
#include "game/battle/rani_loader.h"
#include "game/dialogue/intro_tables.h"
#include "tests/dialogue/dialogue_fixture.h"
#include "tools/content/fighter_content.h"
#include "tools/content/sound_content.h"

namespace dialogue_tests {
namespace {

constexpr int CALL_LIMIT = 2000;

// The generated voice banks by character id, made in the test's own heaps.
std::map<std::int32_t, RRef<RMemBlock>> generatedBanks() {
    std::map<std::int32_t, RRef<RMemBlock>> made;
    std::vector<ContentFile> files;
    appendSoundFiles(files);
    for (std::int32_t row = 1; row <= 16; ++row)
        for (const ContentFile& file : files)
            if (std::u16string_view(file.path) == characterVoiceBankPath(row))
                made[row] = file.make();
    return made;
}

// The character's generated animation (colour 0), as the content generator writes it.
RRef<VOXA_RRaniLoader8888> generatedAnime(std::int32_t id) {
    RRef<VOXA_RRaniLoader8888> anime(new VOXA_RRaniLoader8888);
    const RRef<RMemBlock> file = makeFighterFile(id, 0);
    if (!file || !anime->adoptLoadedData(file))
        return nullptr;
    return anime;
}

class IntroCoverage : public DialogueTest {
protected:
    void afterCall() override {
        if (const IntroPairScript* script = introLastScript())
            reached.insert(script);
        for (const LCharacter* fighter : fighters) {
            const RRef<VOXA_RRaniLoader8888>& anime = animes[fighter->characterId()];
            if (!anime || anime->animeFrameCount(fighter->motionId) == 0)
                failures.push_back(m_name + ": fighter " + std::to_string(fighter->characterId()) +
                                   " in motion " + std::to_string(fighter->motionId) +
                                   ", which its generated .rani lacks");
        }
    }

    // One run of the match as set up: it ends in time and says only generated lines.
    void walk(const std::string& name, int n) {
        m_name = name + ", lines of " + std::to_string(n);
        for (const LCharacter* fighter : fighters)
            if (!animes.count(fighter->characterId()))
                animes[fighter->characterId()] = generatedAnime(fighter->characterId());
        introUnit(leaderId())->start();
        afterCall(); // the opening motions
        voices.steps = n;
        if (runToEnd(CALL_LIMIT) == 0)
            failures.push_back(m_name + ": no end within " + std::to_string(CALL_LIMIT) + " calls");
        for (const SaidLine& said : voices.said) {
            const auto bank = banks.find(said.bank);
            if (bank == banks.end() || !bankMember(bank->second, said.line))
                failures.push_back(m_name + ": line " + std::to_string(said.bank) + ":" +
                                   std::to_string(said.line) + " is not generated");
        }
    }

    std::map<std::int32_t, RRef<RMemBlock>> banks;
    std::map<std::int32_t, RRef<VOXA_RRaniLoader8888>> animes;
    std::set<const IntroPairScript*> reached;
    std::vector<std::string> failures;

private:
    std::string m_name;
};

TEST_F(IntroCoverage, EveryPairAndStoryRowEndsAndSaysWhatIsGenerated) {
    banks = generatedBanks();
    ASSERT_EQ(banks.size(), 16u);
    for (const int n : {0, 7}) {
        for (std::int32_t a = 1; a <= 16; ++a)
            for (std::int32_t b = 1; b <= 16; ++b) {
                resetMatch();
                setUpMatch(a, b);
                walk(std::to_string(a) + " leads " + std::to_string(b), n);
            }
        for (const IntroStoryRow& row : introStoryRows()) {
            // A stage without a script: its opening rule against some opponent.
            const std::int32_t opponent = row.opponent != 0 ? row.opponent : 11;
            const std::string name =
                "story " + std::to_string(row.leader) + "/" + std::to_string(row.stage);
            resetMatch();
            setUpMatch(row.leader, opponent, Control::PERSON, Control::COMPUTER, PLAY_TYPE_STORY,
                       row.stage);
            walk(name + " from side 0", n);
            resetMatch();
            setUpMatch(opponent, row.leader, Control::COMPUTER, Control::PERSON, PLAY_TYPE_STORY,
                       row.stage);
            walk(name + " from side 1", n);
        }
    }
    // The check has teeth: Pimsy's opening motion is hers alone.
    ASSERT_TRUE(animes[9] && animes[2]);
    EXPECT_GT(animes[9]->animeFrameCount(7530), 0);
    EXPECT_EQ(animes[2]->animeFrameCount(7530), 0);
    banks.clear();
    animes.clear();
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    int pairRows = 0;
    for (const IntroPairRow& row : introPairRows()) {
        EXPECT_TRUE(reached.count(&row.script))
            << row.low << "-" << row.high << " led by " << int(row.leader);
        ++pairRows;
    }
    int storyScripts = 0;
    for (const IntroStoryRow& row : introStoryRows()) {
        if (row.opponent == 0)
            continue;
        EXPECT_TRUE(reached.count(&row.script)) << row.leader << "/" << row.stage;
        ++storyScripts;
    }
    EXPECT_EQ(pairRows, 149);
    EXPECT_EQ(storyScripts, 57) << "54 scripts, three of them serving two leaders";
}

} // namespace
} // namespace dialogue_tests
