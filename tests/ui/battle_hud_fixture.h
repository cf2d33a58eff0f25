// The battle HUD tests' fixture: the UI fixture with the generated HUD pictures, sheets and part
// animations in a data root, a scripted HUD feed (a fake battle mode, side records, fighter
// handles and actions, play type, sub-mode and rounds) and the two tasks, stepped as the
// application steps them (upper, lower, the layer behaviours, the layers).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/scene_node.h"
#include "game/app/frame_draw_passes.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "game/ui/hud_feed.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ss_files.h"
#include "tests/support/ui/ui_app_fixture.h"

class ScriptedHudFeed : public HudFeed {
public:
    bool running = true;
    std::int32_t step = 12;
    std::int32_t timer = 2160;
    std::optional<HudSideRecord> records[2];
    std::uint32_t active[2] = {0x10001, 0x20001};
    std::uint32_t other[2] = {0x10002, 0x20002};
    // Handles without an entry are no fighters.
    std::map<std::uint32_t, std::int32_t> actions;
    std::int32_t play = 3;
    bool subMode = false;
    std::int32_t rounds = 2;
    std::set<std::u16string> missingScenes;
    mutable std::vector<std::string> logLines;
    mutable std::map<std::u16string, std::vector<RRef<RNode>>> loaded;
    // A side without members has no active entry.
    std::optional<HudMembers> members[2];
    bool netPlay = false;
    const UserData* profiles[2] = {};

    // Both sides at 10000 of 10000 HP, gauges empty of their maxima 3000, 4000 and 100, both
    // fighters standing.
    void fillBothSides();

    bool battleRunning() const override { return running; }
    std::int32_t battleStep() const override { return step; }
    std::int32_t roundTimer() const override { return timer; }
    bool sideRecord(std::int32_t side, HudSideRecord& record) const override;
    std::uint32_t activeHandle(std::int32_t side) const override { return active[side]; }
    std::uint32_t otherHandle(std::int32_t side) const override { return other[side]; }
    std::int32_t fighterAction(std::uint32_t handle) const override;
    std::int32_t playType() const override { return play; }
    bool subModeStacked() const override { return subMode; }
    std::int32_t roundsToWin() const override { return rounds; }
    RRef<LAnimeData> uiSheet(std::int32_t id) const override;
    RRef<RNode> loadScene(std::u16string_view path, float x, float y) const override;
    void log(const std::string& line) const override { logLines.push_back(line); }
    bool sideMembers(std::int32_t side, HudMembers& out) const override;
    bool netPlayActive() const override { return netPlay; }
    const UserData* sideProfile(std::int32_t side) const override;
    std::u16string rankTextureKey(std::int32_t rank) const override;
};

// The members of an active entry with the roster's picture paths.
HudMembers hudMembers(std::int32_t mainId, std::int32_t mainColour, std::int32_t partnerId,
                      std::int32_t partnerColour, std::int32_t selected = 0);

// The fake scene is playing: restarted and not stopped since.
bool scenePlays(const RRef<RSceneNode>& scene);

class BattleHudTest : public UiTest {
protected:
    // The application's own sheet maker and UI file reader, over the test's data root.
    UiAppOptions options() const override;
    void SetUp() override;
    void TearDown() override;

    // Builds the tasks (after the feed is scripted for the construction).
    void build();
    // One logic step of the HUD as the application runs it.
    void step(int count = 1);
    // Steps until the lower HUD's drawn force and support values reach their targets.
    void settleLower(int limit = 400);
    ScreenProbe probe(std::uint16_t renderGroup);
    // The probed sprite of a layer; fails the test when the layer is not listed.
    ProbedObject probed(std::uint16_t renderGroup, const LLayer* layer);

    HudSideRecord& record(int side);

    ScriptedHudFeed feed;
    std::optional<SheetDataRoot> files;
    // The HUD's sheets, pinned as the application's start-up preload pins them.
    std::vector<RRef<LAnimeData>> pinnedSheets;
    std::optional<SsEntries> entries;
    std::unique_ptr<LBgTask_gaugeUpper> upper;
    std::unique_ptr<LBgTask_gaugeBottom> lower;
};
