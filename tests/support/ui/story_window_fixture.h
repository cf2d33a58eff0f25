// The story window under test: a fake application seam (a run-state word, scripted presses and
// repeats per update, a fake fade layer, the movie flag, the sound and frame-end records) and a
// built window over the generated window pictures in a temporary data root.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "game/ui/adv_message_window.h"
#include "game/ui/behavior_passes.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tools/content/story_window_content.h"

class FakeStoryHost final : public AdvWindowHost {
public:
    std::int32_t runState = SCRIPT_RUNNING;
    bool machine = true;
    int scriptResets = 0;
    bool skip = false;
    bool skipAllowed = true;
    float skipSpeed = 0.0f;
    // This update's input: newly pressed bits and bits that repeat (a fresh press repeats too).
    std::uint32_t pressed = 0;
    std::uint32_t repeated = 0;
    std::vector<std::int32_t> sounds;
    bool covered = false;
    bool fading = false;
    std::int32_t fadeLength = 0;
    std::int32_t fadeCounter = 0;
    bool movie = false;
    int frameEnds = 0;
    RRef<LAnimeData> sheet;

    std::int32_t* scriptRunState() override { return machine ? &runState : nullptr; }
    void resetScriptVM() override { ++scriptResets; }
    bool storySkip() const override { return skip; }
    void setStorySkipAllowed(bool allowed) override { skipAllowed = allowed; }
    void setStorySkipSpeed(float speed) override { skipSpeed = speed; }
    bool inputPressed(std::uint32_t mask) override { return (pressed & mask) != 0; }
    bool inputRepeated(std::uint32_t mask) override { return ((pressed | repeated) & mask) != 0; }
    void playSe(std::int32_t id) override { sounds.push_back(id); }
    AdvFadeFields fadeLayer() override {
        return {&covered, &fading, &fadeLength, &fadeCounter, nullptr};
    }
    bool moviePlaying() override { return movie; }
    void requestFrameEnd() override { ++frameEnds; }
    RRef<LAnimeData> uiSheet() override { return sheet; }
};

class StoryWindowTest : public UiTest {
protected:
    static constexpr std::int32_t FONT_ID = 1;

    UiAppOptions options() const override {
        UiAppOptions o;
        TestFontShape shape;
        shape.id = FONT_ID;
        shape.withPage = false;
        o.testFonts.push_back(shape);
        return o;
    }
    void SetUp() override {
        UiTest::SetUp();
        ui().graphics().initResources(nullptr);
        files.emplace();
        files->put(u"/spec_win/adv/parts/message_window_namever.rtex", makeStoryWindowPicture());
        files->put(u"/spec_win/adv/parts/pageicon.rtex", makeStoryPageIcon());
        files->put(u"/spec_win/adv/parts/waiticon.rtex", makeStoryWaitIcon());
        window.emplace();
        window->setHost(&host);
        window->build();
    }
    void TearDown() override {
        if (window)
            window->close();
        window.reset();
        deleteAllLayerBehaviors();
        host.sheet = nullptr;
        files.reset();
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }
    // One window update with this input; the input is gone in the next.
    void step(std::uint32_t pressed = 0, std::uint32_t repeated = 0) {
        host.pressed = pressed;
        host.repeated = repeated;
        window->update();
        host.pressed = host.repeated = 0;
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i)
            step();
    }

    FakeStoryHost host;
    std::optional<SheetDataRoot> files;
    std::optional<AdvMessageWindow> window;
};
