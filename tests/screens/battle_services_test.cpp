// The battle mode's services for battle code (background dimming, slow motion, the pair
// cut-in, the finishing blow and the backdrop, the round restart), the pause of the fight and
// the attract demo's end, on the interface tests' application.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/media/input.h"
#include "engine/scene/update_mask.h"
#include "game/battle/character_assets.h"
#include "game/screens/battle_sub_modes.h"
#include "tests/screens/battle_mode_fixture.h"

namespace battle_mode_tests {

class BattleServicesTest : public BattleModeTest {
protected:
    void SetUp() override {
        BattleModeTest::SetUp();
        setUpSides(PLAY_TYPE_VERSUS);
        startMode();
        while (!mode->buildLayers()) {
        }
        for (int side = 0; side < 2; ++side) {
            fighters[side] = addFighter(side);
            fighters[side]->assetRecord = characterAssetRecord(8 + 2 * side);
        }
        // A neutral step: no body, only the guard checks and the tail with its pass.
        putInStep(2);
    }
    // One more object that may ask for slots.
    LCharacter* extraFighter(int side) {
        const std::uint32_t handle = objects().create(OBJTYPE_CHARACTER, "x", nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr);
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        fighter->side = static_cast<std::uint8_t>(side);
        return fighter;
    }
    static std::vector<std::uint32_t> keys(const PresentationSlot (&table)[4]) {
        std::vector<std::uint32_t> out;
        for (const PresentationSlot& slot : table)
            out.push_back(slot.key);
        return out;
    }

    LCharacter* fighters[2] = {};
};

TEST_F(BattleServicesTest, ADimRequestDimsTheStageForItsStepsAndStopsOnlyItsClock) {
    LCharacter* a = fighters[0];
    LCharacter* b = fighters[1];
    // 0.5 from 1.0 in 8 steps of 1/16.
    mode->requestBackgroundDim(a, 30, 0.5f);
    std::vector<float> levels;
    for (int i = 0; i < 9; ++i) {
        mode->update();
        levels.push_back(mode->brightness);
    }
    EXPECT_FLOAT_EQ(levels[6], 0.5625f);
    EXPECT_FLOAT_EQ(levels[7], 0.5f);
    EXPECT_FLOAT_EQ(levels[8], 0.5f);
    // A second object's lighter request does not lift it while the first lasts; once the
    // first ends, the brightness goes to the second's.
    mode->requestBackgroundDim(b, 60, 0.75f);
    int steps = 0;
    while (mode->dimTarget == 0.5f && steps < 100) {
        mode->update();
        ++steps;
    }
    EXPECT_EQ(steps, 22) << "the first request's 30 steps, plus one";
    EXPECT_FLOAT_EQ(mode->dimTarget, 0.75f);
    // Once nothing counts, back to 1.0 in steps of 1/16.
    mode->resetDimSlots();
    const float from = mode->brightness;
    int up = 0;
    for (; up < 50 && mode->brightness < 1.0f; ++up)
        mode->update();
    EXPECT_LT(from, 1.0f);
    EXPECT_EQ(up, static_cast<int>((1.0f - from) / 0.0625f));
    // A 1-step request holds its slot through the step it was asked in and the next one, and
    // the round clock stands still while it does.
    mode->clockRunning = true;
    mode->roundTimer = 500;
    state().match().lockWord = 0;
    mode->requestBackgroundDim(a, 1, 0.5f);
    mode->update();
    EXPECT_EQ(mode->roundTimer, 500);
    EXPECT_EQ(mode->dimSlots[0].key, a->handle);
    mode->update();
    EXPECT_EQ(mode->dimSlots[0].key, 0u);
    EXPECT_EQ(mode->roundTimer, 499);
    // A request with negative frames holds its slot but neither dims nor stops the clock.
    mode->requestBackgroundDim(a, -1, 0.5f);
    mode->update();
    EXPECT_EQ(mode->roundTimer, 498);
    EXPECT_FLOAT_EQ(mode->dimTarget, 1.0f);
    EXPECT_EQ(mode->dimSlots[0].key, a->handle);
    // A fifth object's request finds no slot.
    mode->resetDimSlots();
    std::vector<std::uint32_t> asked;
    for (int i = 0; i < 5; ++i) {
        LCharacter* f = extraFighter(i % 2);
        asked.push_back(f->handle);
        mode->requestBackgroundDim(f, 10, 0.5f);
    }
    EXPECT_EQ(keys(mode->dimSlots),
              (std::vector<std::uint32_t>{asked[0], asked[1], asked[2], asked[3]}));
}

TEST_F(BattleServicesTest, SlowMotionEasesToTheSmallestRequestAndBack) {
    LCharacter* a = fighters[0];
    // A repeated request of one object replaces its earlier one.
    mode->requestSlowMotion(a, 5, 0.75f);
    mode->requestSlowMotion(a, 60, 0.5f);
    EXPECT_EQ(keys(mode->slowMotionSlots), (std::vector<std::uint32_t>{a->handle, 0, 0, 0}));
    EXPECT_FLOAT_EQ(mode->targetTimeScale, 0.5f);
    std::vector<float> scales;
    for (int i = 0; i < 9; ++i) {
        mode->update();
        scales.push_back(mode->timeScale());
    }
    EXPECT_FLOAT_EQ(scales[0], 0.9375f);
    EXPECT_FLOAT_EQ(scales[7], 0.5f);
    EXPECT_FLOAT_EQ(scales[8], 0.5f);
    // Its 60 frames run out, and the scale comes back up by 1/16 a step.
    int steps = 0;
    while (mode->timeScale() < 1.0f && steps < 200) {
        mode->update();
        ++steps;
    }
    // From the request: its 60 frames and the step that frees it, then 8 steps up.
    EXPECT_EQ(9 + steps, 61 + 8);
    // Four objects fill the slots, a fifth is dropped; the smallest scale leads.
    std::vector<std::uint32_t> asked;
    const float scaleOf[5] = {0.9f, 0.6f, 0.8f, 0.7f, 0.1f};
    for (int i = 0; i < 5; ++i) {
        LCharacter* f = extraFighter(i % 2);
        asked.push_back(f->handle);
        mode->requestSlowMotion(f, 10, scaleOf[i]);
    }
    EXPECT_EQ(keys(mode->slowMotionSlots),
              (std::vector<std::uint32_t>{asked[0], asked[1], asked[2], asked[3]}));
    EXPECT_FLOAT_EQ(mode->targetTimeScale, 0.6f);
    // The application's game speed follows the battle's scale once the mode is running.
    setRunningBattleMode(mode);
    mode->currentTimeScale = 0.5f;
    app().preUpdate(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(app().speedFactor(), 0.5f);
}

TEST_F(BattleServicesTest, APairCutInEndsTheOneRunningWithItsSpecialBackground) {
    LCharacter* a = fighters[0];
    LCharacter* b = fighters[1];
    LCharacter* partnerA = extraFighter(0);
    LCharacter* partnerB = extraFighter(1);
    state().entry(0).fighterHandles[1] = partnerA->handle;
    state().entry(1).fighterHandles[1] = partnerB->handle;
    mode->showPairCutIn(a);
    EXPECT_EQ(mode->cutInSlots[0].key, a->handle);
    EXPECT_EQ(mode->cutInSlots[0].frames, 50);
    EXPECT_EQ(mode->backgroundSlots[0].key, a->handle);
    EXPECT_TRUE(mode->cutInLayer(0)->isVisible());
    EXPECT_TRUE(mode->cutInLayer(1)->isVisible());
    EXPECT_TRUE(mode->specialBackgroundLayer()->isVisible());
    EXPECT_EQ(mode->backdropState, 1);
    EXPECT_FALSE(mode->stageAttached);
    for (int i = 0; i < 10; ++i)
        mode->update();
    mode->showPairCutIn(b);
    EXPECT_EQ(keys(mode->cutInSlots), (std::vector<std::uint32_t>{b->handle, 0, 0, 0}));
    EXPECT_EQ(keys(mode->backgroundSlots), (std::vector<std::uint32_t>{b->handle, 0, 0, 0}));
    EXPECT_EQ(mode->cutInSlots[0].frames, 50);
    EXPECT_TRUE(mode->cutInLayer(0)->isVisible());
    // 50 steps on the cut-in ends; the backdrop returns over 21 steps.
    for (int i = 0; i < 51; ++i)
        mode->update();
    EXPECT_EQ(keys(mode->cutInSlots), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    EXPECT_FALSE(mode->cutInLayer(0)->isVisible());
    EXPECT_EQ(mode->backdropState, 2);
    EXPECT_TRUE(mode->stageAttached);
}

TEST_F(BattleServicesTest, TheFinishCoversTheSpecialBackgroundAndBothFadeOutAfterward) {
    EXPECT_EQ(mode->showFinishEffect(), 0);
    mode->showSpecialBackground(fighters[0], 100);
    EXPECT_TRUE(mode->finishLayer()->isVisible());
    EXPECT_FALSE(mode->specialBackgroundLayer()->isVisible()) << "the finish covers it";
    EXPECT_EQ(mode->finishSlots[0].frames, 180);
    EXPECT_EQ(mode->backdropState, 1);
    EXPECT_FALSE(mode->stageAttached);
    std::vector<float> alphas;
    int steps = 0;
    for (; steps < 400 && mode->finishLayer()->isVisible(); ++steps) {
        mode->update();
        if (mode->backdropState == 2)
            alphas.push_back(mode->finishLayer()->color2()[3]);
        if (steps < 150) {
            EXPECT_FALSE(mode->specialBackgroundLayer()->isVisible()) << steps;
        }
    }
    // The finish's 180 steps and the one that frees it, then 21 steps of fading, the last of
    // which hides both layers.
    EXPECT_EQ(steps, 181 + 21);
    ASSERT_EQ(alphas.size(), 21u);
    for (int i = 0; i < 21; ++i)
        EXPECT_FLOAT_EQ(alphas[i], static_cast<float>(21 - i) / 22.0f) << i;
    EXPECT_FALSE(mode->specialBackgroundLayer()->isVisible());
    EXPECT_FLOAT_EQ(mode->finishLayer()->color2()[3], 1.0f);
    EXPECT_EQ(mode->backdropState, 0);
    EXPECT_TRUE(mode->stageAttached);
}

TEST_F(BattleServicesTest, TheRoundRestartWorksOnlyInTheFight) {
    putInStep(12);
    mode->restartRound();
    EXPECT_EQ(mode->requestedStep, 12);
    EXPECT_FALSE(mode->skipIntro);
    EXPECT_FALSE(mode->roundOver);
    putInStep(13);
    mode->restartRound();
    EXPECT_EQ(mode->requestedStep, 19);
    EXPECT_TRUE(mode->skipIntro);
    EXPECT_TRUE(mode->roundOver);
}

class BattlePauseTest : public BattleServicesTest {
protected:
    // The fight's step, fighting, with the clock at timer.
    void fight(std::int32_t timer = 500) {
        putInStep(13);
        mode->roundState = LGameMode_stage::ROUND_FIGHTING;
        mode->roundTimer = timer;
        mode->frameResult = 0;
    }
    bool paused() const {
        return !const_cast<BattlePauseTest*>(this)->app().subModes().empty() &&
               dynamic_cast<LSubMode_pauseMenu*>(
                   const_cast<BattlePauseTest*>(this)->app().subModes().back()) != nullptr;
    }
};

TEST_F(BattlePauseTest, StartPausesTheFightUnlessLockedOrTheRoundJustEnded) {
    struct Case {
        const char* name;
        std::int32_t lockWord;
        std::int32_t timer;
        bool pauses;
    };
    const Case cases[] = {
        {"fighting", 0, 500, true},
        {"the round call's lock", 1, 500, false},
        {"the step of a time up", 0, 0, false},
    };
    TickDriver ticks(app());
    for (const Case& c : cases) {
        fight(c.timer);
        state().match().lockWord = c.lockWord;
        TickInput start;
        start.buttons[0] = 0x800;
        ticks.step(start);
        mode->update();
        EXPECT_EQ(paused(), c.pauses) << c.name;
        if (paused()) {
            EXPECT_EQ(activeUpdateMask(), LSubMode_pauseMenu::UPDATE_MASK) << c.name;
            // Start again closes it.
            ticks.step();
            ticks.step(start);
            EXPECT_EQ(app().subModes().size(), 0u) << c.name;
            EXPECT_EQ(activeUpdateMask(), 0xFFFFFFFFu) << c.name;
        }
        ticks.step();
    }
}

TEST_F(BattlePauseTest, OnlineAPressOnAnInactiveSlotNeitherPausesNorMovesTheLocalSide) {
    installSession(18, 29);
    state().setPlayType(PLAY_TYPE_RANKED);
    state().match().netMatch = 1;
    state().setLocalSide(1);
    TickDriver ticks(app());
    TickInput start;
    start.buttons[0] = 0x800;
    ticks.input(0).active = false;
    fight();
    ticks.step(start);
    mode->update();
    EXPECT_FALSE(paused());
    EXPECT_EQ(state().localSide(), 1);
    EXPECT_EQ(mode->step, 13);
    // The same press on an active slot pauses, for that side.
    ticks.input(0).active = true;
    ticks.step();
    ticks.step(start);
    mode->update();
    EXPECT_TRUE(paused());
    EXPECT_EQ(state().localSide(), 0);
}

class BattleDemoTest : public BattleServicesTest {
protected:
    void SetUp() override {
        BattleServicesTest::SetUp();
        mode->finish();
        delete mode;
        setUpSides(PLAY_TYPE_DEMO);
        for (int side = 0; side < 2; ++side)
            state().setSideJoined(side, true);
        startMode();
        fighters[0] = addFighter(0);
        fighters[1] = addFighter(1);
        // The fight's step with a round still loading: the body does nothing.
        putInStep(13);
        mode->roundState = LGameMode_stage::ROUND_LOADING;
    }
    // Runs until the update answers true (at most limit steps), pressing Start on slot 1 in
    // the step after the countdown reaches pressAt; the steps run.
    int runDemo(int limit, std::int32_t pressAt = -1) {
        TickDriver ticks(app());
        for (int i = 1; i <= limit; ++i) {
            TickInput input;
            if (mode->demoFrames == pressAt)
                input.buttons[1] = 0x800;
            ticks.step(input);
            if (mode->update())
                return i;
        }
        return limit;
    }
    void expectSidesEnded() {
        for (int side = 0; side < 2; ++side) {
            EXPECT_FALSE(state().isSideJoined(side)) << side;
            EXPECT_EQ(state().activeEntry(side), nullptr) << side;
            EXPECT_FALSE(state().sideFlag(side)) << side;
        }
        EXPECT_EQ(state().localSide(), SIDE_NONE);
    }
};

TEST_F(BattleDemoTest, TheDemoEndsAfterItsTimeWithASixtyStepFade) {
    const int steps = runDemo(5000);
    EXPECT_EQ(steps, 4320 + 60);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_BOOT_LOGO);
    expectSidesEnded();
}

TEST_F(BattleDemoTest, StartEndsTheDemoForTheTitleExceptInItsLastSixtySteps) {
    const int steps = runDemo(5000, 100);
    EXPECT_EQ(steps, 4320 - 100 + 1 + 60) << "the press's step, then the fade";
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_TITLE);
    EXPECT_TRUE(mode->demoToTitle);
}

TEST_F(BattleDemoTest, AStartInTheLastSixtyStepsIsIgnored) {
    const int steps = runDemo(5000, 50);
    EXPECT_EQ(steps, 4320 + 60);
    EXPECT_FALSE(mode->demoToTitle);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_BOOT_LOGO);
}

TEST_F(BattleDemoTest, ADemoWhoseRoundEndsFirstGoesToTheLogo) {
    putInStep(17);
    mode->roundWinner = 0;
    mode->update();
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_BOOT_LOGO);
    expectSidesEnded();
}

} // namespace battle_mode_tests
