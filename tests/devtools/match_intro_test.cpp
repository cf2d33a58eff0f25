// The pre-fight dialogue through the real battle mode: a local match of 13 against 10, with real
// sound output (FAudio on SDL's dummy driver) twice and without sound once, gives the same hash
// line on every world step from the round's set-up to the fight, also when a person's button
// cuts the dialogue at a fixed step; and the dialogue's state is in those hashes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/battle/character.h"
#include "game/devtools/battle_script.h"
#include "game/devtools/match_program.h"
#include "game/dialogue/intro_observer.h"
#include "game/dialogue/intro_voices.h"
#include "game/screens/battle_mode.h"
#include "platform/audio_backend.h"
#include "tests/devtools/script_run.h"
#include "tests/support/scripted_input.h"

namespace match_intro_tests {
namespace {

using script_run::InFolder;
using script_run::projectRoot;

// Yessa against Harvo, both the computer's unless a test gives side 0 a pad.
const char* const MATCH = "seed 5\nstage 1\nplay 3\nmain 0 13\nmain 1 10\noptions 0 0\nsteps 900\n";
constexpr std::int32_t FIGHT_STEP = 13;
// The world steps the fight is followed into.
constexpr int FIGHT_STEPS_KEPT = 30;

enum class Sound { DUMMY_DEVICE, NONE };

// One line said: the world steps when the step that said it ended, the line, and its length
// in steps as the voice clock reads it from the loaded bank.
struct SaidInMatch {
    std::int32_t worldSteps = 0;
    std::int32_t bank = 0;
    std::int32_t line = 0;
    std::int64_t steps = 0;
};

class SaidRecorder final : public IntroSayObserver {
public:
    SaidRecorder() { setIntroSayObserver(this); }
    ~SaidRecorder() override { setIntroSayObserver(nullptr); }
    SaidRecorder(const SaidRecorder&) = delete;
    SaidRecorder& operator=(const SaidRecorder&) = delete;
    void lineSaid(const LCharacter&, std::int32_t bank, std::int32_t line,
                  const IntroPose&) override {
        said.push_back({-1, bank, line, voiceLineSteps(bank, line)});
    }
    std::vector<SaidInMatch> said;
};

struct IntroRun {
    std::vector<std::pair<std::int32_t, std::uint64_t>> lines; // (world step, hash)
    std::int32_t fightWorldStep = -1;
    std::int32_t dialogueEndWorldStep = -1;
    bool voiceSounded = false; // a channel played one of the dialogue's lines
    std::vector<SaidInMatch> said;
};

struct RunSetup {
    Sound sound = Sound::DUMMY_DEVICE;
    // Side 0 plays on a scripted pad that presses A on this world step; -1: both sides are the
    // computer's.
    std::int32_t cutAtWorldStep = -1;
    // Changes the state after that world step (a test of the hash); null for none.
    void (*change)(LGameMode_stage&) = nullptr;
    std::int32_t changeAtWorldStep = -1;
};

IntroRun playMatch(const RunSetup& setup) {
    std::string error;
    std::optional<BattleScript> script = parseBattleScript(MATCH, error, BattleScriptUse::MATCH);
    EXPECT_TRUE(script) << error;
    if (!script)
        return {};
    const bool person = setup.cutAtWorldStep >= 0;
    script->player[0] = person;
    std::unique_ptr<kq::platform::AudioBackend> audio;
    if (setup.sound == Sound::DUMMY_DEVICE) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = kq::platform::createFAudioBackend();
    }
    ScriptedInput pad;
    SaidRecorder recorder;
    IntroRun run;
    MatchRunOptions options;
    options.audio = audio.get();
    options.beforeMatch = [&](GameApp&) {
        if (person) {
            pad.reset();
            inputManager()->setSlot(0, &pad);
        }
    };
    options.onStep = [&](LGameMode_stage& mode, const MatchStepLine& line) {
        if (line.worldStep < 0)
            return true;
        if (setup.change && line.worldStep == setup.changeAtWorldStep)
            setup.change(mode);
        // What the next poll of the pad reads: A down on the cut's step only.
        pad.next.buttons = line.worldStep + 1 == setup.cutAtWorldStep ? 0x2 : 0;
        run.voiceSounded |= isVoicePlaying(13) || isVoicePlaying(10);
        for (SaidInMatch& said : recorder.said)
            if (said.worldSteps < 0)
                said.worldSteps = mode.worldSteps;
        if (run.dialogueEndWorldStep < 0 && mode.step == 10 && mode.requestedStep != 10)
            run.dialogueEndWorldStep = line.worldStep;
        if (run.fightWorldStep < 0 && line.modeStep == FIGHT_STEP)
            run.fightWorldStep = line.worldStep;
        return run.fightWorldStep < 0 || line.worldStep < run.fightWorldStep + FIGHT_STEPS_KEPT;
    };
    MatchRunResult result;
    int code = 0;
    {
        InFolder inRoot(projectRoot());
        code = runMatchProgram(
            *script, "",
            [&](const MatchStepLine& line) {
                if (line.worldStep >= 0)
                    run.lines.emplace_back(line.worldStep, line.hash);
            },
            result, error, options);
    }
    if (person && inputManager())
        inputManager()->setSlot(0, nullptr);
    EXPECT_EQ(code, 0) << error;
    run.said = recorder.said;
    return run;
}

TEST(MatchDialogue, TheDialogueEndsOnTheSameStepWithSoundOrWithout) {
    const IntroRun first = playMatch({Sound::DUMMY_DEVICE});
    const IntroRun second = playMatch({Sound::DUMMY_DEVICE});
    const IntroRun silent = playMatch({Sound::NONE});
    ASSERT_GT(first.fightWorldStep, 0);
    EXPECT_TRUE(first.voiceSounded) << "the dummy device plays the lines";
    EXPECT_FALSE(silent.voiceSounded);
    // The three lines of 13-10 take 24, 42 and 42 steps: the fight is well after the set-up.
    EXPECT_GT(first.dialogueEndWorldStep, 24 + 42 + 42);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.lines, silent.lines);
    EXPECT_EQ(first.dialogueEndWorldStep, silent.dialogueEndWorldStep);
    // The lines fall where the clock puts them for the generated lengths: each 13 steps after
    // the previous one's end (the call that finds it ended, the pause), the end 12 after the
    // last one's.
    ASSERT_EQ(first.said.size(), 3u);
    const std::int64_t lengths[] = {24, 42, 42}; // 0.4 s, 0.7 s, 0.7 s
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(first.said[k].steps, lengths[k]) << k;
    for (std::size_t k = 1; k < 3; ++k)
        EXPECT_EQ(first.said[k].worldSteps,
                  first.said[k - 1].worldSteps + first.said[k - 1].steps + 13)
            << k;
    EXPECT_EQ(first.dialogueEndWorldStep + 1, first.said[2].worldSteps + first.said[2].steps + 12);
}

TEST(MatchDialogue, AButtonCutsTheDialogueOnTheSameStepWithSoundOrWithout) {
    constexpr std::int32_t CUT = 90; // inside the second line
    const IntroRun first = playMatch({Sound::DUMMY_DEVICE, CUT});
    const IntroRun second = playMatch({Sound::DUMMY_DEVICE, CUT});
    const IntroRun silent = playMatch({Sound::NONE, CUT});
    ASSERT_GT(first.fightWorldStep, 0);
    EXPECT_EQ(first.dialogueEndWorldStep, CUT);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.lines, silent.lines);
}

// The dialogue's own state feeds the hash: the clock's counters through the battle mode's share,
// the two fighter fields through the fighter's.
TEST(MatchDialogue, TheDialoguesStateIsInTheHash) {
    constexpr std::int32_t AT = 80;
    const IntroRun plain = playMatch({Sound::NONE});
    const struct {
        const char* name;
        void (*change)(LGameMode_stage&);
    } cases[] = {
        {"the voice clock", [](LGameMode_stage&) { resetIntroDialogue(); }},
        {"introStep", [](LGameMode_stage&) { battlePlayerFighter(1)->introStep ^= 1; }},
        {"introFrame", [](LGameMode_stage&) { battlePlayerFighter(1)->introFrame += 3; }},
    };
    for (const auto& c : cases) {
        RunSetup setup{Sound::NONE};
        setup.change = c.change;
        setup.changeAtWorldStep = AT;
        const IntroRun changed = playMatch(setup);
        // The change follows step AT's line: the next line shows it.
        ASSERT_GT(changed.lines.size(), static_cast<std::size_t>(AT + 1)) << c.name;
        EXPECT_EQ(plain.lines.at(AT), changed.lines.at(AT)) << c.name;
        EXPECT_NE(plain.lines.at(AT + 1), changed.lines.at(AT + 1)) << c.name;
    }
}

} // namespace
} // namespace match_intro_tests
