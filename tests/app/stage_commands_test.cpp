// The stage command queue and its six kinds over a game application: the run order, the fades
// and the lock, the announcements' timing and button wait, the stage-map load and the fighter
// creation over a fake creator that records what it is given.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_mode_classes.h"
#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"
#include "game/app/stage_command.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/stage_bounds.h"
#include "game/battle/stage_table.h"
#include "game/fighter/spawn_character.h"
#include "tests/app/game_app_fixture.h"

namespace {

// What the fake creator was given, and the fighters it made (it owns them).
struct StageCmdSpawn {
    // In these tests kind 1 is a side's main fighter, 2 its partner and 3 a companion that follows
    // one of them.
    std::int32_t kind;
    // Set on both fighters of a side whose orderFlag is 1, not just on the one that moved to the
    // front.
    bool swapped;
    std::int32_t side;
    std::int32_t characterId;
    std::int32_t colour;
    std::uint8_t inputSlot;
    std::int32_t controlMode;
    // Kept as an address and never read through here, so a test can check that it points into the
    // side's own PlayerEntry. buttonConfig is held the same way.
    const std::int32_t* styleSource;
    const ConfigKeyData* buttonConfig;
    std::int16_t team;
    LCharacter* fighter; // null when the creation failed
};

// The state is static because setSpawnCharacterFunc is given the address of a static function,
// with no object to carry the records. It therefore outlives a test, and the fixture resets it
// both before and after each one.
struct StageCmdSpawner {
    static inline std::vector<StageCmdSpawn> spawns;
    // Held through pointers so that a fighter keeps its address when the vector grows. The raw
    // pointers in the spawn records rely on that.
    static inline std::vector<std::unique_ptr<LCharacter>> fighters;
    // Characters the creator refuses.
    static inline std::vector<std::int32_t> failingIds;
    // The guard flags every new fighter starts with.
    static inline std::uint8_t initialGuardFlags = 0;

    // Destroys the fighters as well as the records, so every fighter pointer taken earlier is
    // dangling afterwards. Tests that loop over cases call it first, which makes find count from
    // the case's own spawns.
    static void reset() {
        spawns.clear();
        fighters.clear();
        failingIds.clear();
        initialGuardFlags = 0;
    }

    // Builds a bare fighter holding just the handle, side, character id and guard flags. What a
    // test later reads in position, scale, opponent or vitals was therefore written by the command
    // under test.
    static LCharacter* spawn(std::int32_t kind, bool swapped, std::int32_t side,
                             std::int32_t characterId, std::int32_t colour, std::uint8_t inputSlot,
                             std::int32_t controlMode, const std::int32_t* styleSource,
                             const ConfigKeyData* buttonConfig, std::int16_t team) {
        // Goes into the same log as the engine's recorded calls, which lets a test check how
        // spawns interleave with releaseFighters and initVitals.
        recordCall("spawnCharacter", kind);
        LCharacter* made = nullptr;
        if (std::find(failingIds.begin(), failingIds.end(), characterId) == failingIds.end()) {
            fighters.push_back(std::make_unique<LCharacter>());
            made = fighters.back().get();
            // The size is read after the push, so the first fighter gets 0x1002 and the next
            // 0x1003. Handles are non-zero and distinct between resets, which matters because the
            // tests read 0 as no opponent or no follower.
            made->handle = 0x1001 + static_cast<std::uint32_t>(fighters.size());
            made->side = static_cast<std::uint8_t>(side);
            made->setCharacterId(characterId);
            made->guardFlags = initialGuardFlags;
        }
        // A refused spawn is recorded too, with a null fighter, so that a test can tell a creation
        // that failed from one that was never asked for.
        spawns.push_back({kind, swapped, side, characterId, colour, inputSlot, controlMode,
                          styleSource, buttonConfig, team, made});
        return made;
    }

    // The spawn of the kind for the side; null when there was none.
    static const StageCmdSpawn* find(std::int32_t kind, std::int32_t side, int nth = 0) {
        // nth is lowered only when kind and side both match, since the && stops earlier otherwise.
        // With nth 1 the first match compares 1 with 0 and goes on, and the second compares 0 with
        // 0 and is returned. The pointer leads into the vector, so a later spawn or reset can
        // invalidate it.
        for (const StageCmdSpawn& s : spawns) {
            if (s.kind == kind && s.side == side && nth-- == 0)
                return &s;
        }
        return nullptr;
    }
    // Null has two meanings here: no such spawn, or a spawn that was refused. Use find where the
    // difference matters.
    static LCharacter* fighter(std::int32_t kind, std::int32_t side, int nth = 0) {
        const StageCmdSpawn* s = find(kind, side, nth);
        return s ? s->fighter : nullptr;
    }
};

std::vector<std::int32_t> stageCmdSounds;
// A looped sound is stored with its id negated, so 319 played in a loop would show as -319. A
// plain list of positive ids thus also proves that nothing was looped.
int recordStageCmdSound(std::int32_t id, bool loop) {
    stageCmdSounds.push_back(loop ? -id : id);
    return 6;
}

// The stage manager that remembers the paths it was asked to load.
class PathRecordingStage : public BGStageManager {
public:
    // Static, so that the tests can read it without reaching the stage object, which the factory
    // creates.
    static inline std::vector<std::u16string> loads;
    // Copies the path, because the view need not outlive the call, and does not call the base
    // class, so no scene is really loaded.
    void load(std::u16string_view scenePath) override { loads.emplace_back(scenePath); }
};

// A command that logs "tag:run" and "tag:destroyed" and is done after its nth run (0: never).
class ScriptedCmd : public LCmd {
public:
    // The log is kept by reference, so it must outlive the command. A command still queued when
    // its test returns would write to a destroyed vector, which is why the tests here empty the
    // queue before they end.
    ScriptedCmd(std::vector<std::string>& log, std::string tag, int doneAfter)
        : m_log(log), m_tag(std::move(tag)), m_doneAfter(doneAfter) {}
    // Logged from the destructor, so the log shows the moment the queue gives the command up,
    // whether it had run or not.
    ~ScriptedCmd() override { m_log.push_back(m_tag + ":destroyed"); }
    void execute() override {
        m_log.push_back(m_tag + ":run");
        // The count is raised before the comparison, so doneAfter 1 finishes in the first run and
        // 3 in the third. With 0 the first comparison is already 1 against 0, so it never matches.
        if (++m_runs == m_doneAfter)
            m_done = true;
    }

private:
    std::vector<std::string>& m_log;
    std::string m_tag;
    int m_doneAfter;
    int m_runs = 0;
};

// An input slot whose pressed word the test sets.
class StageCmdInput : public RInput {
public:
    // Left empty so that reading a frame cannot overwrite the pressed word the test has set.
    void readFrame(InputFrame&, const InputFrame&) override {}
};

// Starts an app per test with the fake creator, sound recorder and stage in place, and holds the
// helpers that fill the side entries and drive the queue. Nothing but the test itself runs the
// queue step by step, so run counts can be checked exactly.
class StageCommands : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        factory.gameMode = nullptr;
        // The factory has to be filled in before startApp, as does everything else the app may use
        // while it starts.
        factory.bgStageManager = [] { return RRef<BGStageManager>(new PathRecordingStage); };
        PathRecordingStage::loads.clear();
        StageCmdSpawner::reset();
        stageCmdSounds.clear();
        setSpawnCharacterFunc(&StageCmdSpawner::spawn);
        setStageCommandSoundFunc(&recordStageCmdSound);
        // A global that the map and fighter commands look at. While it is false they finish
        // without doing their work, so the tests need it raised.
        stageBoundsLoaded = true;
        startApp();
        state = app->gameStatManager();
        ASSERT_TRUE(state);
    }

    // The order matters: input slots are emptied first, then the test's own reference and fighters
    // go, then the app, and the input manager last. The hooks and the bounds flag are global, so
    // they are put back for whichever test comes next.
    void TearDown() override {
        if (inputs) {
            // The slots point at slotInputs, which are members of this fixture, so no pointer to
            // them may stay behind.
            for (int slot = 0; slot < RInputManager::SLOT_COUNT; ++slot)
                inputs->setSlot(slot, nullptr);
        }
        // Drops the test's reference to the manager before the app that handed it out is torn
        // down.
        state.reset();
        // The fake's fighters are battle objects from the pools, which go with the app.
        StageCmdSpawner::reset();
        GameAppTest::TearDown();
        inputs.reset();
        setSpawnCharacterFunc(nullptr);
        setStageCommandSoundFunc(nullptr);
        stageBoundsLoaded = false;
    }

    // Runs the queue up to limit times; the run in which it became empty, or 0.
    int runUntilEmpty(int limit) {
        // Counts from 1 and tests for emptiness after a run, so an already empty queue also
        // answers 1. After a 0 the unfinished command keeps its progress, and a further call
        // carries on from there, which the timing tests use to stop one run short of the end.
        for (int run = 1; run <= limit; ++run) {
            app->runCommandQueue();
            if (app->commandQueue().empty())
                return run;
        }
        return 0;
    }

    // An input in the slot with the pressed word.
    void pressOn(int slot, std::uint32_t pressed) {
        // The manager is created on first use, so a test that never presses anything runs without
        // one.
        if (!inputs)
            inputs.emplace();
        // The word stays as set until the test changes it, so the button counts as pressed in
        // every following run.
        slotInputs[slot].pressed = pressed;
        inputs->setSlot(slot, &slotInputs[slot]);
    }

    // Side entries ready for a fight: active, both slots filled.
    PlayerEntry& prepareSide(int side, std::uint8_t main, std::uint8_t partner) {
        // The entry is reset first, so that nothing from an earlier case remains and a test sets
        // what it cares about afterwards. Colours come out as 1 and 2 for side 0 and 3 and 4 for
        // side 1: all four differ, so a mix-up of sides or slots shows.
        PlayerEntry& entry = state->entry(side);
        entry.reset();
        entry.characterIds[0] = main;
        entry.characterIds[1] = partner;
        entry.colourIds[0] = static_cast<std::uint8_t>(side * 2 + 1);
        entry.colourIds[1] = static_cast<std::uint8_t>(side * 2 + 2);
        return entry;
    }

    // Queues the fighter creation and runs it to its end (three runs).
    void createFighters() {
        // A failed ASSERT returns from this helper alone and the calling test goes on, so tests
        // still check the fighters they fetch.
        ASSERT_TRUE(queueCreateStagePlayerCharaCommand());
        ASSERT_EQ(runUntilEmpty(3), 3);
    }

    RRef<GameStatManager> state;
    std::optional<RInputManager> inputs;
    StageCmdInput slotInputs[RInputManager::SLOT_COUNT];
};

TEST_F(StageCommands, TheOldestRunsFirstAndAnUnfinishedCommandHoldsTheRest) {
    std::vector<std::string> log;
    // The queue takes the command over and deletes it once it is done or cleared, so the tests
    // keep no pointer.
    app->queueCommand(new ScriptedCmd(log, "A", 1));
    app->queueCommand(new ScriptedCmd(log, "B", 3));
    app->queueCommand(new ScriptedCmd(log, "C", 1));
    // New commands enter at the front, so back() is the oldest, here A. ScriptedCmd does not
    // override typeId, which leaves the base's 0.
    EXPECT_EQ(app->commandQueue().back()->typeId(), 0);

    // One call keeps going while commands finish: A ends and is destroyed, B then gets its first
    // run, and being unfinished it stops the call.
    app->runCommandQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"A:run", "A:destroyed", "B:run"}));
    log.clear();
    app->runCommandQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"B:run"})) << "C has not run";
    log.clear();
    // B finishing lets C run, and finish, in the same run.
    app->runCommandQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"B:run", "B:destroyed", "C:run", "C:destroyed"}));
    EXPECT_TRUE(app->commandQueue().empty());
}

TEST_F(StageCommands, ClearingDestroysQueuedCommandsUnrunOldestFirst) {
    std::vector<std::string> log;
    app->queueCommand(new ScriptedCmd(log, "A", 0));
    app->queueCommand(new ScriptedCmd(log, "B", 0));
    app->queueCommand(new ScriptedCmd(log, "C", 0));
    // A has begun but never finishes, so it shows that clearing treats a started command like
    // those that have not run.
    app->runCommandQueue();
    ASSERT_TRUE(queueFadeOutCommand(0.0f, 0.0f, 0.0f, 1.0f));
    app->clearCommandQueue();
    EXPECT_EQ(log,
              (std::vector<std::string>{"A:run", "A:destroyed", "B:destroyed", "C:destroyed"}));
    EXPECT_TRUE(app->commandQueue().empty());
    EXPECT_FALSE(app->isFadedOut(1, 1)) << "the cleared fade-out never ran";

    // Destroying a game mode (the battle mode's placeholder) empties the queue the same way.
    LGameMode* battle = new LGameMode_stagePlaceholder;
    ASSERT_TRUE(battle);
    log.clear();
    app->queueCommand(new ScriptedCmd(log, "D", 0));
    app->queueCommand(new ScriptedCmd(log, "E", 0));
    // The mode's destructor clears the queue, so commands queued for a mode do not run on after
    // it.
    delete battle;
    EXPECT_EQ(log, (std::vector<std::string>{"D:destroyed", "E:destroyed"}));
    EXPECT_TRUE(app->commandQueue().empty());
}

// None of these commands waits for its effect: a fade is started and the command is done, which is
// why the whole queue drains in one run.
TEST_F(StageCommands, FadesAndTheLockCompleteTogetherInOneRun) {
    ASSERT_TRUE(queueFadeOutCommand(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(queueChangeLockCommand(2));
    EXPECT_EQ(app->commandQueue().back()->typeId(), LCmd_FADEOUT::TYPE_ID);
    EXPECT_EQ(app->commandQueue().front()->typeId(), LCmd_CHANGE_LOCK::TYPE_ID);
    app->runCommandQueue();
    EXPECT_TRUE(app->commandQueue().empty());
    EXPECT_EQ(state->match().lockWord, 2);
    // The fade-out covers layer 1 over its 5 steps; layer 0 stays as it was.
    EXPECT_TRUE(app->isFadedOut(1, 1));
    // Both answers are true straight after the start, so isFadedOut tells that the layer is being
    // or has been covered, not that the covering has ended. isFading tells whether it is still
    // moving.
    EXPECT_TRUE(app->isFading(1, 1));
    EXPECT_FALSE(app->isFadedOut(1, 0));

    // A fade-out and a fade-in: the fade-in finds the layer covered and starts uncovering it.
    app->clearFades();
    // The two fades run one after the other in the same call, so the later one decides the layer's
    // direction: isFadedOut turns false while isFading stays true.
    ASSERT_TRUE(queueFadeOutCommand(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(queueFadeInCommand(1));
    ASSERT_TRUE(queueChangeLockCommand(0));
    EXPECT_EQ(app->commandQueue().front()->typeId(), LCmd_CHANGE_LOCK::TYPE_ID);
    app->runCommandQueue();
    EXPECT_TRUE(app->commandQueue().empty());
    EXPECT_FALSE(app->isFadedOut(1, 1));
    EXPECT_TRUE(app->isFading(1, 1));
    EXPECT_EQ(state->match().lockWord, 0);
}

TEST_F(StageCommands, AnAnnouncementCompletesThreeRunsAfterItsDisplayFrames) {
    struct Case {
        std::int32_t type;
        // The display frames plus three: type 0 shows for 150 frames and ends in run 153, type 21
        // for 60 and ends in run 63.
        int completingRun;
        std::vector<std::int32_t> sounds;
    };
    const Case cases[] = {
        {0, 153, {}},    {2, 163, {319}}, {8, 163, {}},    {10, 93, {324}},
        {19, 93, {333}}, {20, 93, {333}}, {21, 63, {368}}, {25, 93, {339}},
    };
    for (const Case& c : cases) {
        stageCmdSounds.clear();
        ASSERT_TRUE(queueShowQuestMessageCommand(c.type)) << c.type;
        EXPECT_EQ(app->commandQueue().front()->typeId(), LCmd_SHOW_QUEST_MESSAGE::TYPE_ID);
        // Stopping one run short and then making a single further run pins the exact number. An
        // announcement ending early or late fails one of the two checks.
        EXPECT_EQ(runUntilEmpty(c.completingRun - 1), 0) << c.type;
        EXPECT_EQ(runUntilEmpty(1), 1) << c.type;
        EXPECT_EQ(stageCmdSounds, c.sounds) << c.type << ": once, not looped, in run 1";
    }
}

TEST_F(StageCommands, AButtonWaitingAnnouncementCompletesOnlyOnAConfirmPressAfterItsFrames) {
    struct Case {
        const char* name;
        bool subModeOpen; // the cases without a sub-mode come first: a push stays counted
        int slot;         // -1: no input anywhere
        std::uint32_t pressed;
        bool completes;
    };
    // Either confirm bit will do, but the slot that is listened to depends on the mode: slot 0
    // normally, slot 7 while a sub-mode is open. A confirm press on the other slot is ignored in
    // both situations.
    const Case cases[] = {
        {"0x02 on slot 0", false, 0, 0x02, true},
        {"0x04 on slot 0", false, 0, 0x04, true},
        {"another button on slot 0", false, 0, 0x01 | 0x08, false},
        {"no input in the slot", false, -1, 0, false},
        {"slot 7 without a sub-mode", false, 7, 0x02, false},
        {"0x04 on slot 7 under a sub-mode", true, 7, 0x04, true},
        {"slot 0 under a sub-mode", true, 0, 0x02, false},
    };
    for (const Case& c : cases) {
        // Pushed once, for the first case that needs it. The sub-mode then stays open for the last
        // case too.
        if (c.subModeOpen && app->openSubModeCount() == 0) {
            ASSERT_TRUE(app->pushSubMode(new LSubMode));
        }
        for (const std::int32_t type : {1, 24}) {
            if (c.slot >= 0)
                pressOn(c.slot, c.pressed);
            ASSERT_TRUE(queueShowQuestMessageCommand(type));
            // Held from the first run, the press counts only once the 120 frames are over.
            EXPECT_EQ(runUntilEmpty(122), 0) << type << ": " << c.name;
            // The 120 frames plus three make run 123 the earliest end. With 122 runs made, the
            // first further run must finish a confirmed message, while an unconfirmed one must
            // still be waiting after 100 more.
            EXPECT_EQ(runUntilEmpty(100), c.completes ? 1 : 0) << type << ": " << c.name;
            // Empties the slot so that this press cannot reach the next message, above all in the
            // case that expects no input anywhere.
            if (c.slot >= 0)
                inputs->setSlot(c.slot, nullptr);
            // Messages that were never confirmed are still queued, and would hold back the next
            // one.
            app->clearCommandQueue();
        }
    }
    EXPECT_TRUE(stageCmdSounds.empty()) << "types 1 and 24 play nothing";
}

TEST_F(StageCommands, AMessageTypeWithoutARowQueuesNothing) {
    // The rows end at 25, so 26 is the first type past them. The queue function checks the type
    // before anything is queued.
    for (const std::int32_t type : {-1, 26, 1000}) {
        EXPECT_FALSE(queueShowQuestMessageCommand(type)) << type;
        EXPECT_TRUE(app->commandQueue().empty()) << type;
    }
    // Built directly, such a message shows nothing and waits for nothing.
    app->queueCommand(new LCmd_SHOW_QUEST_MESSAGE(26));
    // Without a row there are no display frames, which leaves just the three runs every
    // announcement takes: 0 + 3.
    EXPECT_EQ(runUntilEmpty(10), 3);
    EXPECT_TRUE(stageCmdSounds.empty());
}

// The scene path comes from the table row and cannot be worked out from the id: 10 gives m1000 but
// 11 gives m5100. Ids without a scene, such as 0, 16 and -1, are still queued and take the same
// two runs, so what follows them in the queue is not held up.
TEST_F(StageCommands, TheMapCommandLoadsItsRowsSceneAndCompletesInItsSecondRun) {
    struct Case {
        std::int32_t mapId;
        std::vector<std::u16string> loads;
    };
    const Case cases[] = {
        {1, {u"/spec_win/map/m0100.rscn"}},
        {10, {u"/spec_win/map/m1000.rscn"}},
        {11, {u"/spec_win/map/m5100.rscn"}},
        {15, {u"/spec_win/map/m9900.rscn"}},
        {0, {}},
        {16, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        PathRecordingStage::loads.clear();
        ASSERT_TRUE(queueChangeMapCommand(c.mapId));
        EXPECT_EQ(app->commandQueue().front()->typeId(), LCmd_CHANGE_MAP::TYPE_ID);
        // The load happens in this first run, and the second run merely ends the command. The size
        // check afterwards makes sure that it did not load again.
        app->runCommandQueue();
        EXPECT_EQ(PathRecordingStage::loads, c.loads) << c.mapId;
        EXPECT_EQ(runUntilEmpty(1), 1) << c.mapId;
        EXPECT_EQ(PathRecordingStage::loads.size(), c.loads.size()) << c.mapId << ": once";
    }
    // There are two ways to have no scene: row 0 exists with a null path, while an index at the
    // row count has no row at all. Code reading the table must check the row before its path.
    EXPECT_EQ(stageTableRow(0)->scenePath, nullptr);
    EXPECT_EQ(stageTableRow(STAGE_TABLE_ROW_COUNT), nullptr);
    EXPECT_EQ(std::u16string(stageTableRow(14)->idText), u"STAGE_EVENT_5400");
}

TEST_F(StageCommands, WithoutStageBoundsTheMapAndFighterCommandsCompleteWithoutEffect) {
    stageBoundsLoaded = false;
    prepareSide(0, 1, 2);
    prepareSide(1, 3, 4);
    ASSERT_TRUE(queueChangeMapCommand(1));
    ASSERT_TRUE(queueCreateStagePlayerCharaCommand());
    // Drops the events of the start-up, so the releaseFighters check at the end concerns these two
    // commands alone.
    log->clear();
    app->runCommandQueue();
    ASSERT_EQ(app->commandQueue().size(), 1u) << "the map command completes in its first run";
    EXPECT_EQ(app->commandQueue().back()->typeId(), LCmd_CREATE_STAGE_PLAYER_CHARA::TYPE_ID);
    // The fighter command still waits out the frame latency before it looks at the bounds.
    EXPECT_EQ(runUntilEmpty(3), 2);
    EXPECT_TRUE(PathRecordingStage::loads.empty());
    EXPECT_TRUE(StageCmdSpawner::spawns.empty());
    // The bounds are checked before the old fighters are released, so a creation that cannot go
    // ahead leaves those in place.
    EXPECT_FALSE(has(log->events(), "ObjectManager::releaseFighters"));
}

// The two sides get different values on purpose, so that each argument of a spawn can be traced to
// its own entry field: spawnByte to the input slot, controlShort to the team, scaleFactor to all
// three scale axes.
TEST_F(StageCommands, FightersAreCreatedInTheThirdRunAfterTwoRunsThatEndTheirFrames) {
    PlayerEntry& left = prepareSide(0, 3, 5);
    PlayerEntry& right = prepareSide(1, 7, 11);
    // Reaches the main fighter alone as its control mode. The partner is created with mode 2
    // whatever the entry says.
    left.controlKind = 7;
    left.spawnByte = 0;
    left.controlShort = 12;
    right.spawnByte = 1;
    right.scaleFactor = 2.0f;
    ASSERT_TRUE(queueCreateStagePlayerCharaCommand());
    EXPECT_EQ(app->commandQueue().front()->typeId(), LCmd_CREATE_STAGE_PLAYER_CHARA::TYPE_ID);
    for (int run = 1; run <= 2; ++run) {
        app->update(0.0f); // a new frame clears the request
        ASSERT_FALSE(app->stopSteppingRequested());
        app->runCommandQueue();
        // Each waiting run asks the app to stop stepping for the frame. The third run does the
        // work and makes no such request.
        EXPECT_TRUE(app->stopSteppingRequested()) << run;
        EXPECT_TRUE(StageCmdSpawner::spawns.empty()) << run;
        EXPECT_EQ(app->commandQueue().size(), 1u) << run;
    }
    app->update(0.0f);
    log->clear();
    app->runCommandQueue();
    EXPECT_FALSE(app->stopSteppingRequested());
    EXPECT_TRUE(app->commandQueue().empty());

    // The old fighters are released before any new one is made. Side 0 comes before side 1, the
    // main fighter before its partner, and each one's vitals are set before the next spawn.
    EXPECT_EQ(eventsWithPrefix(""),
              (std::vector<std::string>{
                  "ObjectManager::releaseFighters", "spawnCharacter(1)", "LCharacter::initVitals",
                  "spawnCharacter(2)", "LCharacter::initVitals", "spawnCharacter(1)",
                  "LCharacter::initVitals", "spawnCharacter(2)", "LCharacter::initVitals"}));
    struct Expected {
        std::int32_t kind;
        std::int32_t side;
        std::int32_t characterId;
        std::int32_t colour;
        std::uint8_t inputSlot;
        std::int32_t controlMode;
        std::int16_t team;
        // Mains stand 1.5 from the centre and partners 60 further out at 61.5, with side 0 on the
        // negative half and side 1, facing left, on the positive one.
        float x;
        bool mirrored;
        float scale;
    };
    const Expected expected[] = {
        {1, 0, 3, 1, 0, 7, 12, -1.5f, false, 1.0f},
        {2, 0, 5, 2, 0, 2, 12, -61.5f, false, 1.0f},
        {1, 1, 7, 3, 1, 2, 0, 1.5f, true, 2.0f},
        {2, 1, 11, 4, 1, 2, 0, 61.5f, true, 2.0f},
    };
    ASSERT_EQ(StageCmdSpawner::spawns.size(), 4u);
    // Taken from the records, as handles exist only once the fake has made the fighters.
    const std::uint32_t mains[2] = {StageCmdSpawner::fighter(1, 0)->handle,
                                    StageCmdSpawner::fighter(1, 1)->handle};
    for (const Expected& e : expected) {
        const StageCmdSpawn* s = StageCmdSpawner::find(e.kind, e.side);
        ASSERT_TRUE(s && s->fighter) << e.kind << "/" << e.side;
        const PlayerEntry& entry = state->entry(e.side);
        EXPECT_FALSE(s->swapped);
        EXPECT_EQ(s->characterId, e.characterId);
        EXPECT_EQ(s->colour, e.colour);
        EXPECT_EQ(s->inputSlot, e.inputSlot);
        EXPECT_EQ(s->controlMode, e.controlMode);
        // The addresses are compared, not the values: the creator must be given the live entry's
        // own fields and not a copy.
        EXPECT_EQ(s->styleSource, &entry.controlWord);
        EXPECT_EQ(s->buttonConfig, &entry.buttonMap);
        EXPECT_EQ(s->team, e.team);
        const LCharacter& f = *s->fighter;
        EXPECT_FLOAT_EQ(f.position.x, e.x) << e.kind << "/" << e.side;
        EXPECT_EQ((f.facingFlags & LCharacter::FACING_LEFT) != 0, e.mirrored);
        for (const float component : {f.scale.x, f.scale.y, f.scale.z})
            EXPECT_FLOAT_EQ(component, e.scale);
        EXPECT_FLOAT_EQ(f.cpuFactor, 32.0f / 255.0f);
        // Main and partner alike target the other side's main fighter, so for side 0 the index 1 -
        // 0 picks side 1's. This can be written only after both sides have been created.
        EXPECT_EQ(f.opponentHandle, mains[1 - e.side]);
        EXPECT_EQ(f.battleKind, 0);
        EXPECT_EQ(f.trainingMarks, 0) << "no training options outside training play";
    }
}

TEST_F(StageCommands, AnActiveFighterOfOneSwapsTheSlots) {
    PlayerEntry& left = prepareSide(0, 3, 5);
    // Character and colour move together: slot 1's character 5 with colour 2 becomes the main
    // fighter, and slot 0's character 3 with colour 1 the partner.
    left.orderFlag = 1;
    createFighters();
    const StageCmdSpawn* main = StageCmdSpawner::find(1, 0);
    const StageCmdSpawn* partner = StageCmdSpawner::find(2, 0);
    ASSERT_TRUE(main && partner);
    EXPECT_EQ(main->characterId, 5);
    EXPECT_EQ(main->colour, 2);
    EXPECT_TRUE(main->swapped);
    EXPECT_EQ(partner->characterId, 3);
    EXPECT_EQ(partner->colour, 1);
    EXPECT_TRUE(partner->swapped);
    // The place belongs to the role and not to the entry slot, so character 3 now stands where
    // partners do.
    EXPECT_FLOAT_EQ(partner->fighter->position.x, -61.5f);
}

TEST_F(StageCommands, CharacterNineInBothSlotsGetsTwoCompanions) {
    prepareSide(0, 1, 2);
    PlayerEntry& right = prepareSide(1, 9, 9);
    // Two different colours, so that it shows which fighter a companion took its colour from.
    right.colourIds[0] = 6;
    right.colourIds[1] = 4;
    right.scaleFactor = 1.5f;
    log->clear();
    createFighters();
    // A companion is made straight after its own master, before the next fighter of the side. The
    // bindAnimeData event appears for the main fighter's companion alone, not for the partner's.
    EXPECT_EQ(eventsWithPrefix(""),
              (std::vector<std::string>{
                  "ObjectManager::releaseFighters", "spawnCharacter(1)", "LCharacter::initVitals",
                  "spawnCharacter(2)", "LCharacter::initVitals", "spawnCharacter(1)",
                  "LCharacter::initVitals", "spawnCharacter(3)", "LDisplay::bindAnimeData(4,24,0)",
                  "LCharacter::initVitals", "spawnCharacter(2)", "LCharacter::initVitals",
                  "spawnCharacter(3)", "LCharacter::initVitals"}));
    const std::uint32_t leftMain = StageCmdSpawner::fighter(1, 0)->handle;
    for (int position = 0; position < 2; ++position) {
        // Position 0 is the main fighter, kind 1, and position 1 the partner, kind 2. The
        // companions share kind 3, so they are told apart by the order in which they were spawned.
        const LCharacter* master = StageCmdSpawner::fighter(position + 1, 1);
        const StageCmdSpawn* s = StageCmdSpawner::find(3, 1, position);
        ASSERT_TRUE(master && s && s->fighter) << position;
        EXPECT_EQ(s->characterId, 22);
        EXPECT_EQ(s->colour, position == 0 ? 6 : 4);
        EXPECT_EQ(s->controlMode, 2);
        EXPECT_EQ(s->inputSlot, state->entry(1).spawnByte);
        const LCharacter& companion = *s->fighter;
        // The link is kept on both ends by handle: the master names its follower and the follower
        // its owner.
        EXPECT_EQ(master->followerHandle, companion.handle);
        EXPECT_EQ(companion.ownerHandle, master->handle);
        // A companion starts on the very spot of its master, with the same facing and scale.
        EXPECT_FLOAT_EQ(companion.position.x, position == 0 ? 1.5f : 61.5f);
        EXPECT_EQ(companion.facingFlags & LCharacter::FACING_LEFT, LCharacter::FACING_LEFT);
        for (const float component : {companion.scale.x, companion.scale.y, companion.scale.z})
            EXPECT_FLOAT_EQ(component, 1.5f);
        EXPECT_EQ(companion.opponentHandle, leftMain);
    }
}

// A follower that cannot be made (a full object table, its asset not loaded) leaves the master
// without one and is written nothing.
TEST_F(StageCommands, AFollowerThatCannotBeMadeLeavesTheMasterWithoutOne) {
    prepareSide(0, 1, 2);
    // Just the main slot holds character 9, so a single companion is asked for, and 22 is the id
    // that gets refused.
    prepareSide(1, 9, 2);
    StageCmdSpawner::failingIds = {22};
    createFighters();
    const LCharacter* master = StageCmdSpawner::fighter(1, 1);
    ASSERT_NE(master, nullptr);
    const StageCmdSpawn* follower = StageCmdSpawner::find(3, 1);
    ASSERT_NE(follower, nullptr) << "the follower was never asked for";
    EXPECT_EQ(follower->fighter, nullptr);
    EXPECT_EQ(master->followerHandle, 0u);
}

TEST_F(StageCommands, TrainingOptionsMarkTheMainFighterAndSetItsDummyGuard) {
    struct Case {
        std::int32_t playType;
        // A non-zero value switches off both the mark and the guard, even in training play.
        std::uint8_t sharedFlag;
        std::int32_t guardWord;
        // Only the bits under 0x30 change and 0x01 is kept: word 0 gives 0x01, word 3 gives 0x11
        // and word 4 gives 0x31. Words 2 and 7 both end at 0x21, the value the fighter started
        // with.
        std::uint8_t mainGuardFlags; // from 0x21
        bool marked;
    };
    const Case cases[] = {
        {PLAY_TYPE_TRAINING, 0, 0, 0x01, true}, {PLAY_TYPE_TRAINING, 0, 3, 0x11, true},
        {PLAY_TYPE_TRAINING, 0, 2, 0x21, true}, {PLAY_TYPE_TRAINING, 0, 4, 0x31, true},
        {PLAY_TYPE_TRAINING, 0, 7, 0x21, true}, {PLAY_TYPE_TRAINING, 1, 0, 0x21, false},
        {PLAY_TYPE_VERSUS, 0, 0, 0x21, false},
    };
    for (const Case& c : cases) {
        StageCmdSpawner::reset();
        // Has to follow the reset, which sets the flags back to 0.
        StageCmdSpawner::initialGuardFlags = 0x21;
        prepareSide(0, 1, 2);
        prepareSide(1, 3, 4);
        state->setPlayType(c.playType);
        TrainingState& training = state->training();
        training.sharedFlag = c.sharedFlag;
        training.guardWord = c.guardWord;
        // The mark is a choice per side, so just side 0 asks for it, while the guard word is
        // common to both.
        training.sides[0].value1 = 1;
        training.sides[1].value1 = 0;
        createFighters();
        const LCharacter* leftMain = StageCmdSpawner::fighter(1, 0);
        const LCharacter* rightMain = StageCmdSpawner::fighter(1, 1);
        ASSERT_TRUE(leftMain && rightMain);
        EXPECT_EQ(leftMain->guardFlags, c.mainGuardFlags) << c.guardWord;
        EXPECT_EQ(leftMain->trainingMarks, c.marked ? LCharacter::TRAINING_MARK : 0);
        EXPECT_EQ(rightMain->guardFlags, c.mainGuardFlags) << "the guard applies to both";
        EXPECT_EQ(rightMain->trainingMarks, 0) << "its side's option is off";
        for (int side = 0; side < 2; ++side) {
            const LCharacter* partner = StageCmdSpawner::fighter(2, side);
            EXPECT_EQ(partner->guardFlags, 0x21) << "partners keep theirs";
            EXPECT_EQ(partner->trainingMarks, 0);
        }
    }
}

TEST_F(StageCommands, SpecialPlayTakesTheSpecialLevelFromTheSpecialMatchNumber) {
    // A level needs special play, control kind 1 and a listed match number all at once. Number 25
    // lies between 24 and 27 yet gives 0, so the numbers are matched singly and not as ranges.
    struct Case {
        std::int32_t playType;
        std::int32_t controlKind;
        std::int32_t matchNumber;
        std::int32_t level;
    };
    const Case cases[] = {
        {PLAY_TYPE_SPECIAL, 1, 21, 1}, {PLAY_TYPE_SPECIAL, 1, 24, 1}, {PLAY_TYPE_SPECIAL, 1, 27, 2},
        {PLAY_TYPE_SPECIAL, 1, 30, 3}, {PLAY_TYPE_SPECIAL, 1, 25, 0}, {PLAY_TYPE_SPECIAL, 2, 30, 0},
        {PLAY_TYPE_VERSUS, 1, 30, 0},
    };
    for (const Case& c : cases) {
        StageCmdSpawner::reset();
        PlayerEntry& left = prepareSide(0, 1, 2);
        left.controlKind = c.controlKind;
        state->setPlayType(c.playType);
        state->match().specialMatchNumber = c.matchNumber;
        createFighters();
        // The partner gets the same level as the main fighter, since it follows the side's control
        // kind and not the mode the partner was spawned with.
        for (const std::int32_t kind : {1, 2}) {
            const LCharacter* fighter = StageCmdSpawner::fighter(kind, 0);
            ASSERT_TRUE(fighter);
            EXPECT_EQ(fighter->battleKind, c.level) << c.matchNumber << " kind " << kind;
            EXPECT_FLOAT_EQ(fighter->cpuFactor, 32.0f / 255.0f) << "whatever the control kind";
        }
    }
}

// The level comes from the match record, held to 0..12, whatever this machine's arcade stage.
TEST_F(StageCommands, EveryFighterTakesTheComputerLevelOfTheMatch) {
    const std::pair<std::int32_t, std::uint8_t> cases[] = {{0, 0},   {7, 7},  {12, 12},
                                                           {13, 12}, {-4, 0}, {1000, 12}};
    for (const auto& [matchLevel, level] : cases) {
        StageCmdSpawner::reset();
        prepareSide(0, 1, 2);
        prepareSide(1, 3, 4);
        // Stage 5 differs from every level expected above, so a level taken from the arcade stage
        // would fail each case.
        state->setArcadeStage(5);
        state->match().cpuLevel = matchLevel;
        createFighters();
        for (const std::int32_t kind : {1, 2})
            for (int side = 0; side < 2; ++side) {
                const LCharacter* fighter = StageCmdSpawner::fighter(kind, side);
                ASSERT_TRUE(fighter);
                EXPECT_EQ(fighter->cpuLevel, level) << matchLevel << " kind " << kind;
            }
    }
    // The last case left 1000 in the record, so the 0 shows that the reset really clears it.
    state->resetMatchState();
    EXPECT_EQ(state->match().cpuLevel, 0);
}

TEST_F(StageCommands, AFighterThatCannotBeCreatedLeavesItsPositionEmpty) {
    prepareSide(0, 1, 2);
    prepareSide(1, 3, 4);
    StageCmdSpawner::failingIds = {3};
    createFighters();
    // A refusal does not end the command: the remaining fighters are still asked for, which makes
    // four records with one of them null.
    EXPECT_EQ(StageCmdSpawner::spawns.size(), 4u);
    EXPECT_EQ(StageCmdSpawner::fighter(1, 1), nullptr);
    // Side 1 has no main fighter, so side 0 keeps no target; side 1's partner targets side 0.
    EXPECT_EQ(StageCmdSpawner::fighter(1, 0)->opponentHandle, 0u);
    EXPECT_EQ(StageCmdSpawner::fighter(2, 0)->opponentHandle, 0u);
    EXPECT_EQ(StageCmdSpawner::fighter(2, 1)->opponentHandle,
              StageCmdSpawner::fighter(1, 0)->handle);

    // An inactive side and an empty slot are skipped.
    StageCmdSpawner::reset();
    // The reset above also emptied failingIds, so side 1 is now missing because it is inactive and
    // not because character 3 is refused. An id of 0 marks the empty slot, which is skipped
    // without asking the creator.
    state->entry(1).active = 0;
    state->entry(0).characterIds[1] = 0;
    createFighters();
    ASSERT_EQ(StageCmdSpawner::spawns.size(), 1u);
    EXPECT_EQ(StageCmdSpawner::spawns[0].kind, 1);
    EXPECT_EQ(StageCmdSpawner::spawns[0].side, 0);
}

TEST_F(StageCommands, AnExhaustedMainHeapQueuesNothing) {
    HeapTable* table = heapTable();
    ASSERT_TRUE(table);
    table->active = false;
    // The answers are collected first and checked once the table is active again, so no
    // expectation runs while the heap is switched off.
    const bool queued[] = {queueFadeOutCommand(1.0f, 1.0f, 1.0f, 1.0f),
                           queueFadeInCommand(-1),
                           queueChangeLockCommand(1),
                           queueShowQuestMessageCommand(10),
                           queueChangeMapCommand(1),
                           queueCreateStagePlayerCharaCommand()};
    table->active = true;
    for (const bool q : queued)
        EXPECT_FALSE(q);
    EXPECT_TRUE(app->commandQueue().empty());
    // A null command is ignored, so the result of a failed allocation does no harm to the queue.
    app->queueCommand(nullptr);
    EXPECT_TRUE(app->commandQueue().empty());
}

} // namespace
