// The headless battle runner: plays a battle script on the running game application without
// drawing anything, one logic step at a time, and reports the battle state's hash after every
// step. Two runs of one script agree step by step on every machine; the determinism checks and
// every later fighter's tests compare such runs with each other.
//
// The set-up (start): the battle-mode stand-in is registered; both player entries are filled
// from the script (device control on input slots 0 and 1, teams 1 and 2, the default button
// mapping, no button configuration of their own); the training settings the script names are
// applied; the training recorder is emptied and stopped (its loop flag cleared); the mode scene
// is set up and the stage bounds taken from the script's stage; the four participants' assets
// (main and partner per side, and character 22 after a character 9) are requested and waited
// for until every one of them and the shared effect set are loaded, so that no step depends on
// load timing; the preload entry of each side's main and partner character (ids below 21) runs
// and must answer true; the game generator is seeded; the fighter-creation command is queued.
// Each step then feeds the script's held words into the two input slots, runs the stage command
// queue, sets the training recorder where the script says so, runs the battle world's step,
// then the stand-in battle mode's round step when the script asks for rounds, optionally the
// layer list's update pass, and optionally draws the objects.
// The creation command waits out the frame latency, so the fighters exist from step 2 on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/battle/state_hasher.h"
#include "game/devtools/battle_script.h"
#include "game/devtools/headless_battle_mode.h"
#include "game/fighter/character_installers.h"

class CharacterLoader;
class GameApp;
class GameStatManager;
class LCharacter;
class ObjectManager;

struct BattleRunOptions {
    // ObjectManager::render after every step, as the frame's late update does; drawing never
    // feeds battle state, so the hashes stay the same.
    bool render = false;
    // With render: the frames carry 0 to 3 logic steps each in a pattern drawn from this seed
    // (a generator of the runner's own, not the game's), and a frame is drawn only when it
    // ends; a frame of 0 steps draws again with no step between. None: a frame every step.
    std::optional<std::uint32_t> pacingSeed;
    // Seeds the first (engine) generator just before step 0; none keeps the seed the
    // application's start-up took from the clock. The first generator feeds no battle state.
    std::optional<std::uint32_t> firstGeneratorSeed;
    // The layer list's passes as the application's frame runs them: the update pass after
    // every step's logic (where the fighters' cut-ins play) and, with render, the advance pass
    // after every drawn frame. Layers never feed battle state, so the hashes stay the same.
    bool layerPasses = false;
    // Hashes the state after every step; off, the steps' digests stay empty (for measuring the
    // step alone).
    bool hashSteps = true;
    // The character installer rows the battle's fighters are spawned with, in place of those
    // the application's start-up installed (a test's own character unit); the previous rows
    // come back when the runner goes. None keeps the application's rows.
    std::optional<CharacterInstallerTable> characterInstallers;
    // Test builds' fault injection, run in every step with its number: before the step's
    // logic, and at its end after any drawing (a render-side write), before the hash. The
    // runner itself never writes state.
    std::function<void(std::int32_t step)> beforeStepFault;
    std::function<void(std::int32_t step)> afterRenderFault;
};

// What one step left: its number and the state digest after it.
struct BattleStepResult {
    std::int32_t step = 0;
    BattleStateDigest digest;
};

// The step's line of the runner's output: the step number and the hash as 16 hex digits,
// "12 00c0ffee00c0ffee". The first generator's words are not on it.
std::string formatBattleStepLine(const BattleStepResult& result);

class BattleRunner {
public:
    // The application must be initialised and stay so while the runner lives; the script is
    // copied.
    BattleRunner(GameApp& app, const BattleScript& script, const BattleRunOptions& options = {});
    // Gives the mode scene back (every battle object destroyed, the round's assets dropped),
    // clears the input slots and unregisters the battle-mode stand-in.
    ~BattleRunner();
    BattleRunner(const BattleRunner&) = delete;
    BattleRunner& operator=(const BattleRunner&) = delete;

    // The set-up before step 0. False, with the reason on error, when the application lacks a
    // battle singleton or the input slots, or an asset the battle needs (a participant's or
    // one its character's preload names) cannot be loaded ("missing content: ..."). Called once.
    bool start(std::string& error);
    // Whether every step of the script has run, or every round it asks for.
    bool finished() const {
        return m_nextStep >= m_script.steps || (m_mode && m_mode->roundsDone(m_script.rounds));
    }
    std::int32_t nextStep() const { return m_nextStep; }
    // Runs the next step (after a successful start, before finished). False, with the reason
    // on error, when the fighter-creation command ended in this step without creating a fighter
    // that the script names; the step has still run and out holds it.
    bool step(BattleStepResult& out, std::string& error);

    const HeadlessBattleMode& mode() const { return *m_mode; }
    const BattleScript& script() const { return m_script; }
    // The side's main (or partner) fighter while it exists; null before its creation and for a
    // side without one.
    LCharacter* fighter(std::int32_t side, bool main) const;

private:
    struct Participant;
    std::vector<Participant> participants() const;
    bool haveServices(std::string& error);
    void fillPlayerEntries();
    void applyTraining();
    bool requestAssets(std::string& error);
    bool waitForAssets(std::string& error);
    bool checkLoaded(std::string& error);
    bool runPreloads(std::string& error);
    std::int32_t firstPreloadMissing(std::int32_t character) const;
    std::string unloadedFile(int kind, std::int32_t assetId, std::int32_t colour) const;
    bool checkFightersCreated(std::string& error);
    void feedInputs(std::int32_t step);
    void clearInputSlots();
    void drawFrames();
    void drawFrame();
    std::int32_t nextFrameSteps();

    GameApp& m_app;
    BattleScript m_script;
    BattleRunOptions m_options;
    std::unique_ptr<HeadlessBattleMode> m_mode;
    RRef<ObjectManager> m_objects;
    RRef<CharacterLoader> m_loader;
    RRef<GameStatManager> m_state;
    // Each side's held word per step, worked out once at the start.
    std::vector<std::uint32_t> m_held[2];
    bool m_started = false;
    bool m_sceneSetUp = false;
    bool m_fightersChecked = false;
    std::int32_t m_checkedRound = 0; // the round whose fighters were checked
    std::int32_t m_nextStep = 0;
    // Paced drawing: the pattern generator's state and the steps left in the current frame.
    std::uint32_t m_pacingState = 0;
    std::int32_t m_frameStepsLeft = 0;
    // The rows in place before the options' rows replaced them.
    std::optional<CharacterInstallerTable> m_previousInstallers;
};

// The side's main (or partner) fighter of the running application's battle, as
// BattleRunner::fighter finds it; null without an application, before the fighter's creation and
// for a side without one. For test pieces that run inside a step (a collision pass of a test's).
LCharacter* runningBattleFighter(std::int32_t side, bool main);

// Starts the runner and runs every step, handing each to afterStep (may be empty). False, with
// the reason on error, when the start or a step fails; the steps before stay reported.
bool runBattleScript(
    GameApp& app, const BattleScript& script, const BattleRunOptions& options,
    const std::function<void(const BattleRunner&, const BattleStepResult&)>& afterStep,
    std::string& error);
