// The pieces of the mode framework that screens build on: the step machine, the defaults of the
// mode interface, the mode-id table and the menu-line arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/game_mode_classes.h"
#include "game/app/mode.h"
#include "game/app/step_controller.h"
#include "game/app/text_entry.h"
#include "tests/support/small_heaps.h"

namespace {

// Drives the building blocks of screens directly, with no application running. One step controller
// is walked through a table of writes, resets and advances, and a screen built on it shows that a
// failed first step is not repeated. Mode names are looked up for known and unknown ids. The last
// test fills an array of menu lines and records the order in which its layers are destroyed.
TEST(StepControllerTest, TheFirstUpdateOfEveryStepSeesPhaseOne) {
    enum Action { ADVANCE, RESET, WRITE_NEXT };
    struct Row {
        const char* name;
        Action action;
        std::int32_t step;
        // After the action.
        std::int8_t phase;
        std::int32_t current;
        std::int32_t previous;
    };
    const Row rows[] = {
        {"constructed", ADVANCE, 0, 1, 0, 0},
        {"second update", ADVANCE, 0, 0, 0, 0},
        {"third update", ADVANCE, 0, 0, 0, 0},
        {"the screen writes step 3", WRITE_NEXT, 3, 0, 0, 0},
        {"the change shows in the next advance", ADVANCE, 0, 1, 3, 0},
        {"once", ADVANCE, 0, 0, 3, 0},
        {"a reset to 5", RESET, 5, 2, 5, 3},
        {"after a reset the first update", ADVANCE, 0, 1, 5, 3},
        {"after a reset a later update", ADVANCE, 0, 0, 5, 3},
        {"writing the current step again is no change", WRITE_NEXT, 5, 0, 5, 3},
        {"so the phase stays", ADVANCE, 0, 0, 5, 3},
        {"a reset to the step it is in", RESET, 5, 2, 5, 5},
        {"still shows phase 1 once", ADVANCE, 0, 1, 5, 5},
    };
    StepController steps;
    // A new controller starts in phase 2, as after a reset, so its first advance gives 1 and its
    // second 0. No step change announces the first update of step 0, so the extra phase has to
    // mark it.
    EXPECT_EQ(steps.firstFrame, 2);
    // One controller runs through all the rows, so each row starts from the state the row above
    // left. Writing 3 leaves the step at 0 until the next advance, which moves to 3 and sets phase
    // 1. The reset to 5 takes effect at once, with 3 as the previous step.
    for (const Row& row : rows) {
        switch (row.action) {
        case ADVANCE:
            steps.advance();
            break;
        case RESET:
            steps.reset(row.step);
            break;
        case WRITE_NEXT:
            steps.requestedStep = row.step;
            break;
        }
        EXPECT_EQ(steps.firstFrame, row.phase) << row.name;
        EXPECT_EQ(steps.isFirstUpdate(), row.phase > 0) << row.name;
        EXPECT_EQ(steps.step, row.current) << row.name;
        EXPECT_EQ(steps.previousStep, row.previous) << row.name;
    }
}

// A screen whose resources fail to load in its first step; it parks and waits for the end.
class ParkingScreen : public LSubMode {
public:
    void start() override { steps.reset(0); }
    bool update() override {
        steps.advance();
        switch (steps.step) {
        case 0:
            ++loadAttempts;
            // The reset takes effect inside this update, so the next advance already runs the
            // parked step and the load is not tried again. The parked step matches neither case 0
            // nor case 1 and falls to the default branch.
            steps.reset(StepController::PARKED_STEP);
            break;
        case 1:
            ++stepOneRuns;
            break;
        default:
            break;
        }
        return finishRequested;
    }
    StepController steps;
    int loadAttempts = 0;
    int stepOneRuns = 0;
};

TEST(StepControllerTest, AParkedScreenOnlyWaitsForItsFinishRequest) {
    ParkingScreen screen;
    screen.start();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(screen.update());
    EXPECT_EQ(screen.loadAttempts, 1);
    EXPECT_EQ(screen.stepOneRuns, 0);
    EXPECT_EQ(screen.steps.step, StepController::PARKED_STEP);
    screen.finishRequested = true;
    EXPECT_TRUE(screen.update());
}

class AnsweringListener : public LDialogListener {
public:
    void onDialogResult(int index) override { last = index; }
    int last = 0;
};

TEST(ModeInterfaceTest, TheDefaultsEndOnRequestAndNameNothing) {
    LSubMode sub;
    EXPECT_FALSE(sub.update());
    sub.finishRequested = true;
    EXPECT_TRUE(sub.update());
    EXPECT_EQ(sub.reservedQuery(), 0);
    EXPECT_EQ(sub.name(), u"-");
    EXPECT_EQ(sub.description(), u"-");

    AnsweringListener listener;
    EXPECT_FALSE(listener.shouldCloseMessage(1));
    EXPECT_FALSE(listener.shouldCloseMessage(1800));
    listener.onDialogResult(-1);
    EXPECT_EQ(listener.last, -1);
}

TEST(ModeInterfaceTest, AGameModeNamesItselfByItsIdsRow) {
    struct Case {
        std::int32_t id;
        std::u16string_view name;
    };
    const Case cases[] = {
        {GAMEMODE_INIT, u"GAMEMODE_INIT"},
        {GAMEMODE_TESK_ACCESSCODE, u"GAMEMODE_TESK_ACCESSCODE"},
        {GAMEMODE_STAGE, u"GAMEMODE_STAGE"},
        {GAMEMODE_CS_ONLINE_VIEW_RANKBOARD, u"GAMEMODE_CS_ONLINE_VIEW_RANKBOARD"},
        {GAMEMODE_CS_ONLINE_RANKING, u"GAMEMODE_CS_ONLINE_RANKING"},
        {GAMEMODE_TEST_SCENARIO, u"GAMEMODE_TEST_SCENARIO"},
        {GAMEMODE_TESTVIEW_PARTICLE_WORLD0_FG, u"GAMEMODE_TESTVIEW_PARTICLE_WORLD0_FG"},
        {GAMEMODE_TEST_008, u"GAMEMODE_TEST_008"},
        {GAMEMODE_NONE, u"-"},
        {-1, u"-"},
        {1 << 30, u"-"},
    };
    // No application runs: the mode scene is not set up.
    LGameMode_titlePlaceholder mode;
    EXPECT_EQ(mode.modeId, GAMEMODE_NONE);
    // One mode object takes each id in turn, so the name has to follow the current modeId and
    // cannot be fixed at construction. Ids without a row, such as -1 and 1 << 30, must give the
    // placeholder.
    for (const Case& c : cases) {
        mode.modeId = c.id;
        EXPECT_EQ(mode.name(), c.name) << c.id;
        EXPECT_EQ(mode.description(), u"-") << c.id;
    }
    // Every id has its own name.
    for (std::int32_t a = 0; a < GAMEMODE_COUNT; ++a) {
        // The placeholder would fail this prefix check, so an id below GAMEMODE_COUNT without a
        // name is caught here. The inner loop then compares each pair once.
        EXPECT_TRUE(gameModeName(a).starts_with(u"GAMEMODE_")) << a;
        for (std::int32_t b = a + 1; b < GAMEMODE_COUNT; ++b)
            EXPECT_NE(gameModeName(a), gameModeName(b)) << a << " " << b;
    }
}

// Records the order in which the layers go.
class RecordedTextLayer : public LTextLayer {
public:
    RecordedTextLayer(std::vector<int>& gone, int index)
        : LTextLayer(0, 0, 0, 0, 0), m_gone(gone), m_index(index) {}
    ~RecordedTextLayer() override { m_gone.push_back(m_index); }

private:
    std::vector<int>& m_gone;
    int m_index;
};

TEST(TextEntryTest, AnArrayBuildsEmptyLinesAndReleasesTheirLayersLastFirst) {
    // Text layers come from the heaps.
    SmallHeaps heaps;
    // Declared outside the inner block because the layers write to it from their destructors when
    // the array goes.
    std::vector<int> gone;
    {
        TextEntryArray<4> lines;
        for (const TextEntry& line : lines) {
            EXPECT_TRUE(line.label.empty());
            EXPECT_TRUE(line.secondText.empty());
            EXPECT_EQ(line.layer.get(), nullptr);
        }
        for (int i = 0; i < 4; ++i) {
            lines[i].label = u"line " + std::u16string(1, static_cast<char16_t>(u'0' + i));
            lines[i].layer = RRef<LTextLayer>(new RecordedTextLayer(gone, i));
        }
        EXPECT_TRUE(gone.empty());
    }
    // Leaving the block destroys the array, whose lines held the last references to the layers.
    // The indexes arrive as 3, 2, 1, 0, the order in which C++ destroys array elements.
    EXPECT_EQ(gone, (std::vector<int>{3, 2, 1, 0}));
    static_assert(isTextEntryArraySize(32) && !isTextEntryArraySize(6));
}

} // namespace
