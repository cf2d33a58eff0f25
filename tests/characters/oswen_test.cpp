// Oswen's move set played as whole battles over the generated content: Oswen (character 5)
// against a fighter whose unit is not built (character 1), on either side, or called in as side
// 0's partner. Each step the test records Oswen, her opponent, her owned slots, the battle
// camera's event and the spawns the step made, and reads the moves frame by frame from those
// records; a test may adjust the fighter after a step (her gauge, a slot's shot) before the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/spawn_requests.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/oswen/oswen.h"
#include "game/characters/oswen/oswen_moves.h"
#include "game/characters/oswen/oswen_records.h"
#include "game/characters/shots/flight_moves.h"
#include "game/characters/unit_support.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/reaction_support.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace oswen_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;

struct CameraSnap {
    std::uint32_t eventObject = 0;
    Vec3 eventOffset;
    std::uint16_t eventZoomSteps = 0;
    std::uint16_t eventFrames = 0;
    float eventZoom = 0.0f;
};

struct StepRecord {
    FighterSnap oswen;
    FighterSnap opponent;
    FighterSnap caller; // side 0's main fighter when Oswen is the partner
    CameraSnap camera;
    std::vector<RecordedSpawn> spawns;
    std::vector<std::string> sounds; // "playSe(119,0)" and the like, made in the step
};

struct OswenRun {
    int code = -1;
    bool windowResized = false; // the run's window was given the size its setup asked for
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;

    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].oswen; }
    const StepRecord& step(int i) const { return steps[static_cast<std::size_t>(i)]; }
    // Every spawn of the kind and id, as (step, spawn).
    std::vector<std::pair<int, RecordedSpawn>> spawnsOf(bool shot, std::int32_t id) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const RecordedSpawn& s : steps[i].spawns)
                if (s.id == id && (s.call == SpawnCall::SHOT) == shot)
                    found.emplace_back(static_cast<int>(i), s);
        return found;
    }
    // The first action of the unit's specials or supers she entered, or 0.
    std::uint16_t firstMoveIn(std::uint16_t first, std::uint16_t last) const {
        for (const StepRecord& s : steps)
            if (s.oswen.exists && s.oswen.actionId >= first && s.oswen.actionId <= last)
                return s.oswen.actionId;
        return 0;
    }
};

// What a test adjusts after a step: the step's number and Oswen (null before she exists).
using Tweak = std::function<void(int step, LCharacter* oswen)>;

struct RunSetup {
    int side = 0;
    bool asPartner = false;
    bool simpleInputs = false;
    Tweak tweak;
    // The window's client size the run starts with (0: left as it is).
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
};

// The script language has no input style: for style 1 the test points Oswen's source of it at
// a word of its own once she exists.
constexpr std::int32_t SIMPLE_INPUT_STYLE = 1;

OswenRun playOswen(const std::string& text, const RunSetup& setup = {}) {
    OswenRun run;
    bool windowSet = false;
    SoundRecorder sounds;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            if (!windowSet && setup.windowWidth > 0) {
                if (RGraphicsSystem* graphics = graphicsSystem()) {
                    graphics->setWindowClientSize(setup.windowWidth, setup.windowHeight);
                    run.windowResized = true;
                }
                windowSet = true;
            }
            LCharacter* oswen = runner.fighter(setup.side, !setup.asPartner);
            if (oswen && setup.simpleInputs)
                oswen->inputStyleSource = &SIMPLE_INPUT_STYLE;
            StepRecord step;
            step.oswen = snapOf(oswen);
            step.opponent = snapOf(runner.fighter(1 - setup.side, true));
            if (setup.asPartner)
                step.caller = snapOf(runner.fighter(setup.side, true));
            if (const RRef<EventCamera> camera = battleEventCamera()) {
                step.camera.eventObject = camera->eventObject;
                step.camera.eventOffset = camera->eventOffset;
                step.camera.eventZoomSteps = camera->eventZoomSteps;
                step.camera.eventFrames = camera->eventFrames;
                step.camera.eventZoom = camera->eventZoom;
            }
            step.spawns.assign(spawns.begin(), spawns.end());
            step.sounds = sounds.texts();
            sounds.clear();
            run.steps.push_back(step);
            if (setup.tweak)
                setup.tweak(static_cast<int>(run.steps.size()) - 1, oswen);
        });
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    return run;
}

OswenRun playTwice(const std::string& text, const RunSetup& setup = {}) {
    return script_run::playTwiceAlike([&] { return playOswen(text, setup); });
}

// Versus play (gauge 1 from 0, no refills) or training play with full gauges: Oswen on the side,
// the placeholder on the other. Training play drives side 1 as its dummy, so Oswen on side 1
// plays versus.
constexpr int VERSUS_PLAY = 3;
constexpr int TRAINING_PLAY = 4;
std::string head(int steps, int side = 0, int playType = 0) {
    if (playType == 0)
        playType = side == 0 ? TRAINING_PLAY : VERSUS_PLAY;
    const std::string mains = side == 0 ? "main 0 5\nmain 1 1\n" : "main 0 1\nmain 1 5\n";
    return "seed 31\nstage 1\nplay " + std::to_string(playType) + "\n" + mains + "training " +
           std::to_string(side) + " gauge1 6\nsteps " + std::to_string(steps) + "\n";
}

using script_run::at;
using script_run::during;

// The shot in an owned slot, moved far off the stage or ended.
Tweak atStep(int when, std::function<void(LCharacter&)> change) {
    return [when, change](int step, LCharacter* oswen) {
        if (step == when && oswen)
            change(*oswen);
    };
}
// Past the visible stage but short of the margin beyond its wall where a flying shot ends, and
// held there.
void moveSlotShotOffScreen(LCharacter& oswen, int slot) {
    if (LShot* shot = oswen.ownedShot(slot)) {
        shot->position.x = stageBounds.rightWall + FLIGHT_SIDE_MARGIN - 0.25f;
        shot->speed = 0.0f;
        shot->maxSpeed = 0.0f;
        shot->acceleration = 0.0f;
    }
}
void endSlotShot(LCharacter& oswen, int slot) {
    if (LShot* shot = oswen.ownedShot(slot))
        killObject(shot);
}

// The request's boxes are the record's first count boxes, centre x mirrored for a left-facing
// fighter; its attack record is the record's byte for byte.
void expectRecord(const ShotSpawnRequest& request, const ShotParamRecord& record,
                  std::uint16_t boxCount, bool left) {
    EXPECT_EQ(std::memcmp(&request.attack, &record.attack, sizeof(AttackRecord)), 0);
    ASSERT_EQ(request.boxCount, boxCount);
    for (int i = 0; i < boxCount; ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        EXPECT_FLOAT_EQ(request.boxes[i].centre[0],
                        left ? -record.boxes[i].centre[0] : record.boxes[i].centre[0]);
        EXPECT_FLOAT_EQ(request.boxes[i].centre[1], record.boxes[i].centre[1]);
        EXPECT_FLOAT_EQ(request.boxes[i].halfExtents[0], record.boxes[i].halfExtents[0]);
        EXPECT_FLOAT_EQ(request.boxes[i].halfExtents[1], record.boxes[i].halfExtents[1]);
    }
}

struct NormalCase {
    const char* name;
    std::string script;
    int side;
    Tweak tweak;
    std::uint16_t action;
    int nth; // which start of the action fires the shot looked at (0 the first)
    std::int32_t shotId;
    std::int32_t frame;
    float shotForward, shotUp;
    bool muzzle; // effect 125 with the arrow, none with a flame
    float effectForward, effectUp;
    float angle, speed, range;
    const ShotParamRecord* record;
    std::uint16_t boxCount;
    std::uint8_t reflectable;
    bool kept; // the handle in owned shot slot 0
};

std::vector<NormalCase> normalCases() {
    const std::string twice = at(30, "3") + at(62, "3");
    const std::string crouchTwice = during(28, 120, "D") + at(30, "D 3") + at(80, "D 3");
    const std::string jump = at(30, "U") + at(34, "3");
    const std::string jumpDown = at(30, "U") + during(34, 36, "D") + at(34, "3");
    const std::string jumpAfterArrow = at(20, "3") + at(56, "U") + at(60, "3");
    const std::string jumpDownAfterArrow =
        at(20, "3") + at(56, "U") + during(60, 62, "D") + at(60, "3");
    return {
        {"standing, slot 0 empty",
         head(120) + at(30, "3"),
         0,
         {},
         33,
         0,
         18,
         10,
         0.7f,
         1.15f,
         true,
         0.4f,
         1.15f,
         0.0f,
         0.05f,
         2.6f,
         &OSWEN_A1,
         1,
         1,
         true},
        {"standing, facing left",
         head(120, 1) + at(30, "3", 1),
         1,
         {},
         33,
         0,
         18,
         10,
         0.7f,
         1.15f,
         true,
         0.4f,
         1.15f,
         0.0f,
         0.05f,
         2.6f,
         &OSWEN_A1,
         1,
         1,
         true},
        {"standing, the arrow still on screen",
         head(140) + twice,
         0,
         {},
         33,
         1,
         17,
         10,
         0.4f,
         1.15f,
         false,
         0.0f,
         0.0f,
         0.0f,
         0.0f,
         1.0f,
         &OSWEN_A2,
         1,
         0,
         false},
        {"standing, the arrow still on screen, facing left",
         head(140, 1) + at(30, "3", 1) + at(62, "3", 1),
         1,
         {},
         33,
         1,
         17,
         10,
         0.4f,
         1.15f,
         false,
         0.0f,
         0.0f,
         0.0f,
         0.0f,
         1.0f,
         &OSWEN_A2,
         1,
         0,
         false},
        {"standing, the arrow has left the screen",
         head(140) + twice,
         0,
         atStep(61, [](LCharacter& o) { moveSlotShotOffScreen(o, 0); }),
         33,
         1,
         18,
         10,
         0.7f,
         1.15f,
         true,
         0.4f,
         1.15f,
         0.0f,
         0.05f,
         2.6f,
         &OSWEN_A1,
         1,
         1,
         true},
        {"standing, the arrow has ended",
         head(140) + twice,
         0,
         atStep(61, [](LCharacter& o) { endSlotShot(o, 0); }),
         33,
         1,
         18,
         10,
         0.7f,
         1.15f,
         true,
         0.4f,
         1.15f,
         0.0f,
         0.05f,
         2.6f,
         &OSWEN_A1,
         1,
         1,
         true},
        {"crouching, slot 0 empty",
         head(160) + crouchTwice,
         0,
         {},
         46,
         0,
         18,
         34,
         -0.1f,
         1.2f,
         true,
         -0.1f,
         1.3f,
         80.0f,
         0.08f,
         3.0f,
         &OSWEN_A3,
         4,
         1,
         true},
        {"crouching, facing left",
         head(160, 1) + during(28, 120, "D", 1) + at(30, "D 3", 1),
         1,
         {},
         46,
         0,
         18,
         34,
         -0.1f,
         1.2f,
         true,
         -0.1f,
         1.3f,
         80.0f,
         0.08f,
         3.0f,
         &OSWEN_A3,
         4,
         1,
         true},
        {"crouching, the arrow still on screen",
         head(160) + crouchTwice,
         0,
         {},
         46,
         1,
         17,
         34,
         -0.1f,
         1.3f,
         false,
         0.0f,
         0.0f,
         80.0f,
         0.0f,
         1.0f,
         &OSWEN_A4,
         4,
         0,
         false},
        {"in the air, slot 0 empty",
         head(100) + jump,
         0,
         {},
         58,
         0,
         18,
         16,
         0.35f,
         1.2f,
         true,
         0.25f,
         1.2f,
         0.0f,
         0.05f,
         2.8f,
         &OSWEN_A5,
         1,
         1,
         true},
        {"in the air, facing left",
         head(100, 1) + at(30, "U", 1) + at(34, "3", 1),
         1,
         {},
         58,
         0,
         18,
         16,
         0.35f,
         1.2f,
         true,
         0.25f,
         1.2f,
         0.0f,
         0.05f,
         2.8f,
         &OSWEN_A5,
         1,
         1,
         true},
        {"in the air, the arrow still on screen",
         head(120) + jumpAfterArrow,
         0,
         {},
         58,
         0,
         17,
         16,
         0.25f,
         1.2f,
         false,
         0.0f,
         0.0f,
         0.0f,
         0.0f,
         1.0f,
         &OSWEN_A6,
         1,
         0,
         false},
        {"down in the air, slot 0 empty",
         head(100) + jumpDown,
         0,
         {},
         66,
         0,
         18,
         14,
         0.3f,
         0.3f,
         true,
         0.25f,
         0.4f,
         -50.0f,
         0.08f,
         3.0f,
         &OSWEN_A7,
         4,
         1,
         true},
        {"down in the air, facing left",
         head(100, 1) + at(30, "U", 1) + during(34, 36, "D", 1) + at(34, "3", 1),
         1,
         {},
         66,
         0,
         18,
         14,
         0.3f,
         0.3f,
         true,
         0.25f,
         0.4f,
         -50.0f,
         0.08f,
         3.0f,
         &OSWEN_A7,
         4,
         1,
         true},
        {"down in the air, the arrow still on screen",
         head(120) + jumpDownAfterArrow,
         0,
         {},
         66,
         0,
         17,
         14,
         0.25f,
         0.4f,
         false,
         0.0f,
         0.0f,
         -50.0f,
         0.0f,
         1.0f,
         &OSWEN_A8,
         4,
         1,
         false},
    };
}

// The start of the nth run of the action, or -1.
int nthStart(const OswenRun& run, std::uint16_t action, int nth) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(run.steps.size()); ++i)
        if (run.at(i).actionId == action && (i == 0 || run.at(i - 1).actionId != action ||
                                             run.at(i).actionFrame < run.at(i - 1).actionFrame))
            if (nth-- == 0) {
                found = i;
                break;
            }
    return found;
}

// The shot spawns of the id from the step on while the action runs.
std::vector<std::pair<int, RecordedSpawn>> shotsDuring(const OswenRun& run, int start,
                                                       std::uint16_t action, std::int32_t id) {
    std::vector<std::pair<int, RecordedSpawn>> found;
    for (int i = start; i < static_cast<int>(run.steps.size()) && run.at(i).actionId == action; ++i)
        for (const RecordedSpawn& s : run.step(i).spawns)
            if (s.call == SpawnCall::SHOT && s.id == id)
                found.emplace_back(i, s);
    return found;
}

TEST(OswenNormals, TheButtonThreeNormalsFireAnArrowOrAFlameByWhatSlotZeroHeldAtTheirStart) {
    for (const NormalCase& c : normalCases()) {
        SCOPED_TRACE(c.name);
        const OswenRun run = playTwice(c.script, RunSetup{c.side, false, false, c.tweak});
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = nthStart(run, c.action, c.nth);
        ASSERT_GT(start, 0) << "the move never started";
        const auto shots = shotsDuring(run, start, c.action, c.shotId);
        ASSERT_EQ(shots.size(), 1u);
        const auto other = shotsDuring(run, start, c.action, c.shotId == 18 ? 17 : 18);
        EXPECT_TRUE(other.empty());
        const int step = shots[0].first;
        const FighterSnap& o = run.at(step);
        const FighterSnap& before = run.at(step - 1);
        EXPECT_EQ(o.frame, c.frame);
        const bool left = o.facesLeft();
        EXPECT_EQ(left, c.side == 1);
        const float sign = left ? -1.0f : 1.0f;
        const ShotSpawnRequest& r = shots[0].second.shot;
        EXPECT_EQ(r.ownerHandle, o.handle);
        EXPECT_EQ(r.facingLeft, left ? 1 : 0);
        EXPECT_NEAR(r.position.x, before.x + sign * c.shotForward, 1e-4f);
        EXPECT_NEAR(r.position.y, before.y + c.shotUp, 1e-4f);
        EXPECT_FLOAT_EQ(r.angle, c.angle);
        EXPECT_FLOAT_EQ(r.speed, c.speed);
        EXPECT_FLOAT_EQ(r.maxSpeed, c.speed);
        EXPECT_FLOAT_EQ(r.range, c.range);
        EXPECT_EQ(r.reflectable, c.reflectable);
        EXPECT_EQ(r.hits, 1);
        expectRecord(r, *c.record, c.boxCount, left);
        // The arrow's muzzle effect, turned as the shot flies; none with a flame.
        std::vector<RecordedSpawn> muzzles;
        for (const RecordedSpawn& s : run.step(step).spawns)
            if (s.call != SpawnCall::SHOT && s.id == OSWEN_EFFECT_MUZZLE)
                muzzles.push_back(s);
        ASSERT_EQ(muzzles.size(), c.muzzle ? 1u : 0u);
        if (c.muzzle) {
            EXPECT_NEAR(muzzles[0].effect.position.x, before.x + sign * c.effectForward, 1e-4f);
            EXPECT_NEAR(muzzles[0].effect.position.y, before.y + c.effectUp, 1e-4f);
            EXPECT_FLOAT_EQ(muzzles[0].effect.angle, c.angle);
            EXPECT_EQ(muzzles[0].effect.facingLeft, left ? 1 : 0);
        }
        if (c.kept)
            EXPECT_EQ(o.ownedShots[0], shots[0].second.handle);
        else
            EXPECT_NE(o.ownedShots[0], shots[0].second.handle);
        // The shot is out: counter-hit kind 1 is over.
        EXPECT_EQ(o.counterFlags & LCharacter::COUNTER_KIND_1, 0);
    }
}

// The air normals fall by her gravity and push her on their firing frame: 58 by 0.01 backward
// and 0.02 up, 66 by 0.04 up. Landing ends them in the landing with 4 frames of recovery, the
// motion's end in the air in the fall with the same recovery.
TEST(OswenAirNormals, TheShotPushesHerAndSheLandsOrFallsWithFourFramesOfRecovery) {
    struct Case {
        const char* name;
        std::string script;
        int side;
        std::uint16_t action;
        std::int32_t frame;
        float back, up;
        std::uint16_t endAction; // 14 landing, 18 fall
    } cases[] = {
        {"58 from the rise, landing", head(120) + at(30, "U") + at(50, "3"), 0, 58, 16, 0.01f,
         0.02f, 14},
        {"58 facing left", head(120, 1) + at(30, "U", 1) + at(50, "3", 1), 1, 58, 16, 0.01f, 0.02f,
         14},
        {"66 ends in the air", head(120) + at(30, "U") + during(34, 36, "D") + at(34, "3"), 0, 66,
         14, 0.0f, 0.04f, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OswenRun run = playTwice(c.script, RunSetup{c.side, false, false, {}});
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0);
        const auto shots = shotsDuring(run, start, c.action, 18);
        ASSERT_EQ(shots.size(), 1u);
        const int step = shots[0].first;
        const FighterSnap& o = run.at(step);
        const FighterSnap& b = run.at(step - 1);
        const float gravity = run.at(step - 2).vy - b.vy;
        EXPECT_GT(gravity, 0.0f);
        EXPECT_NEAR(o.vy, b.vy - gravity + c.up, 1e-5f);
        EXPECT_NEAR(o.vx, b.vx - (o.facesLeft() ? -c.back : c.back), 1e-6f);
        // Only x and y move, by the velocity after the frame's changes.
        EXPECT_NEAR(o.y - b.y, o.vy, 1e-5f);
        EXPECT_NEAR(o.x - b.x, o.vx, 1e-5f);
        int end = start;
        while (run.at(end).actionId == c.action)
            ++end;
        EXPECT_EQ(run.at(end).actionId, c.endAction);
        // The landing spends one frame of its recovery on the step it begins.
        EXPECT_EQ(run.at(end).landingRecovery, c.endAction == 14 ? 3 : 4);
        if (c.endAction == 18) {
            EXPECT_GT(run.at(end).y, 0.5f);
            EXPECT_EQ(end - start, 24) << "the fall follows the motion's end";
        }
    }
}

// Forward + button 2 steps 0.2 over frames 14 to 19; the slide moves and slows by a 24th of its
// start speed over frames 5 to 28 to exactly 0, with effect 31 on the frames whose action frame
// is a multiple of 4; both ground normals end crouching (46 and 53) or standing (38).
TEST(OswenGroundNormals, TheStepAndTheSlideMoveOnTheirFramesOnly) {
    struct Case {
        const char* name;
        std::string script;
        int side;
        std::uint16_t action;
        std::uint16_t endAction;
    } cases[] = {
        {"forward + 2", head(100) + during(30, 32, "R") + at(30, "2"), 0, 38, 1},
        {"forward + 2 facing left", head(100, 1) + during(30, 32, "L", 1) + at(30, "2", 1), 1, 38,
         1},
        // Down stays held so that the crouch the slide ends in lasts.
        {"down-forward + 3", head(100) + during(30, 32, "D R") + during(33, 99, "D") + at(30, "3"),
         0, 53, 6},
        {"down-forward + 3 facing left",
         head(100, 1) + during(30, 32, "D L", 1) + during(33, 99, "D", 1) + at(30, "3", 1), 1, 53,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OswenRun run = playTwice(c.script, RunSetup{c.side, false, false, {}});
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0);
        const float sign = run.at(start).facesLeft() ? -1.0f : 1.0f;
        EXPECT_EQ(run.at(start).facesLeft(), c.side == 1);
        int end = start;
        int dusts = 0;
        for (; run.at(end).actionId == c.action; ++end) {
            const FighterSnap& o = run.at(end);
            const FighterSnap& b = run.at(end - 1);
            const float dx = o.x - b.x;
            const std::string frame = "frame " + std::to_string(o.frame);
            std::vector<RecordedSpawn> dust;
            for (const RecordedSpawn& s : run.step(end).spawns)
                if (s.call != SpawnCall::SHOT && s.id == OSWEN_EFFECT_DUST)
                    dust.push_back(s);
            if (end == start) // the step also carries the walk of the command's direction
                continue;
            if (c.action == 38) {
                const bool moves = o.frame >= 14 && o.frame <= 19;
                EXPECT_NEAR(dx, moves ? sign * 0.2f / 6.0f : 0.0f, 1e-6f) << frame;
                continue;
            }
            const bool slides = o.frame >= 5 && o.frame <= 28;
            if (o.frame == 1) {
                EXPECT_FLOAT_EQ(b.vx, sign * 0.1f);
            }
            EXPECT_NEAR(dx, slides ? b.vx : 0.0f, 1e-6f) << frame;
            if (slides) {
                const float expected = b.vx - sign * 0.1f / 24.0f;
                if (o.vx != 0.0f) {
                    EXPECT_NEAR(o.vx, expected, 1e-6f) << frame;
                }
                EXPECT_GE(sign * o.vx, 0.0f) << frame;
            }
            const bool dustFrame = slides && (o.actionFrame - 1) % 4 == 0;
            ASSERT_EQ(dust.size(), dustFrame ? 1u : 0u) << frame;
            if (dustFrame) {
                ++dusts;
                EXPECT_NEAR(dust[0].effect.position.x, b.x - sign * 0.2f, 1e-5f);
                EXPECT_NEAR(dust[0].effect.position.y, -0.1f, 1e-5f);
                EXPECT_FLOAT_EQ(dust[0].effect.scaleX, 0.4f);
                EXPECT_FLOAT_EQ(dust[0].effect.scaleY, 0.4f);
            }
        }
        if (c.action == 53) {
            EXPECT_EQ(dusts, 6);
            EXPECT_EQ(run.at(end - 1).vx, 0.0f) << "the slide stops exactly";
            EXPECT_EQ(run.at(end).motionId, 220);
        }
        EXPECT_EQ(run.at(end).actionId, c.endAction);
    }
}

// The installer over the whole hook block: the 23 slots it writes (her own functions and the
// defaults written again) and the five it leaves as they were.
class OswenHooks : public BattleTest {};

struct HookRow {
    const char* slot;
    // The slot holds what the installer should leave in it; before is the block it ran on.
    bool (*holds)(const FighterHookBlock& hooks, const FighterHookBlock& defaults);
};

#define OSWEN_WRITES(slot, function)                                                               \
    HookRow {                                                                                      \
#slot,                                                                                     \
            [](const FighterHookBlock& h, const FighterHookBlock&) { return h.slot == function; }  \
    }
#define OSWEN_LEAVES(slot)                                                                         \
    HookRow {                                                                                      \
#slot,                                                                                     \
            [](const FighterHookBlock& h, const FighterHookBlock& d) { return h.slot == d.slot; }  \
    }
const HookRow OSWEN_HOOK_ROWS[] = {
    OSWEN_LEAVES(onApplyHit),
    OSWEN_WRITES(onActionUpdate, &oswenActionUpdate),
    OSWEN_WRITES(onCommandCheck, &oswenCommandCheck),
    OSWEN_WRITES(onTryMovement, &LCharacter::controlMovement),
    OSWEN_WRITES(onTryAttack1, &LCharacter::tryAttack1),
    OSWEN_WRITES(onTryAttack2, &LCharacter::tryAttack2),
    OSWEN_WRITES(onTryAttack3, &oswenTryAttack3),
    OSWEN_WRITES(onTryAttack4, &oswenTryAttack4),
    OSWEN_WRITES(onTryNeutralMove, &oswenTryNeutralMove),
    OSWEN_WRITES(onTryGrab, &LCharacter::tryGrab),
    OSWEN_WRITES(onTrySpecial, &oswenTrySpecial),
    OSWEN_WRITES(onTrySuper, &oswenTrySuper),
    OSWEN_WRITES(onTryGaugeAction, &LCharacter::tryGaugeAction),
    OSWEN_WRITES(onTryPartnerCall, &LCharacter::tryPartnerCall),
    OSWEN_WRITES(onCpuThink, &cpuDecide),
    OSWEN_WRITES(onPartnerEnter, &oswenPartnerEnter),
    OSWEN_LEAVES(onPartnerArrive),
    OSWEN_LEAVES(onPartnerFallbackStart),
    OSWEN_LEAVES(onPartnerLeave),
    OSWEN_WRITES(onPartnerAttack1Start, &oswenPartnerAttack1Start),
    OSWEN_WRITES(onPartnerAttack1Update, &oswenPartnerAttack1Update),
    OSWEN_WRITES(onPartnerAttack2Start, &oswenPartnerAttack2Start),
    OSWEN_WRITES(onPartnerAttack2Update, &oswenPartnerAttack2Update),
    OSWEN_WRITES(onPartnerAttack3Start, &oswenPartnerAttack3Start),
    OSWEN_WRITES(onPartnerAttack3Update, &oswenPartnerAttack3Update),
    OSWEN_WRITES(onPartnerAttack4Start, &oswenPartnerAttack4Start),
    OSWEN_WRITES(onPartnerAttack4Update, &oswenPartnerAttack4Update),
    OSWEN_LEAVES(onStageCollision),
};
#undef OSWEN_WRITES
#undef OSWEN_LEAVES

void sentinelAct(LCharacter*) {}
bool sentinelTest(LCharacter*) {
    return true;
}
bool sentinelStage(LCharacter*, float, float, const float*, float, std::uint8_t) {
    return true;
}

// Every slot of a new fighter holds a sentinel before the installer runs, so that a default
// written again shows as written and a slot left alone still holds its sentinel.
TEST_F(OswenHooks, TheInstallerWritesTwentyThreeSlotsAndLeavesTheOtherFive) {
    static_assert(std::size(OSWEN_HOOK_ROWS) == 28);
    const auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    FighterHookBlock& h = fighter->hooks;
    for (FighterHook* slot : {&h.onApplyHit, &h.onActionUpdate, &h.onCommandCheck,
                              &h.onPartnerEnter, &h.onPartnerFallbackStart})
        *slot = &sentinelAct;
    for (FighterTestHook* slot : {&h.onTryMovement,
                                  &h.onTryAttack1,
                                  &h.onTryAttack2,
                                  &h.onTryAttack3,
                                  &h.onTryAttack4,
                                  &h.onTryNeutralMove,
                                  &h.onTryGrab,
                                  &h.onTrySpecial,
                                  &h.onTrySuper,
                                  &h.onTryGaugeAction,
                                  &h.onTryPartnerCall,
                                  &h.onCpuThink,
                                  &h.onPartnerArrive,
                                  &h.onPartnerLeave,
                                  &h.onPartnerAttack1Start,
                                  &h.onPartnerAttack1Update,
                                  &h.onPartnerAttack2Start,
                                  &h.onPartnerAttack2Update,
                                  &h.onPartnerAttack3Start,
                                  &h.onPartnerAttack3Update,
                                  &h.onPartnerAttack4Start,
                                  &h.onPartnerAttack4Update})
        *slot = &sentinelTest;
    h.onStageCollision = &sentinelStage;
    const FighterHookBlock before = h;
    oswenInstallHooks(*fighter);
    for (const HookRow& row : OSWEN_HOOK_ROWS)
        EXPECT_TRUE(row.holds(h, before)) << row.slot;
}

// The action hook's dispatch: every action of hers reaches its routine (56, the common air
// attack 1, included), every other goes to the common actions.
TEST(OswenDispatch, EveryActionOfHersReachesItsRoutineAndOthersTheCommonActions) {
    struct Row {
        std::uint16_t first, last;
        OswenMoveRoutine routine;
    } rows[] = {
        {33, 33, &oswenMove33}, {38, 38, &oswenMove33},    {46, 46, &oswenMove46},
        {53, 53, &oswenMove46}, {56, 56, &oswenMove58},    {58, 58, &oswenMove58},
        {66, 66, &oswenMove58}, {70, 73, &oswenMove70},    {78, 81, &oswenMove78},
        {87, 90, &oswenMove87}, {197, 197, &oswenMove197}, {208, 208, &oswenMove208},
    };
    for (std::uint32_t action = 0; action <= 330; ++action) {
        OswenMoveRoutine expected = nullptr;
        for (const Row& row : rows)
            if (action >= row.first && action <= row.last)
                expected = row.routine;
        EXPECT_EQ(oswenMoveRoutineOf(static_cast<std::uint16_t>(action)), expected)
            << "action " << action;
    }
}

// The specials' commands facing right, completed on step t (the special starts on t + 1): a
// charge back for hold steps before t, then forward with the buttons; a charge down, then up; a
// quarter circle back.
std::string chargeBackForward(int t, int hold, const std::string& buttons, int side = 0) {
    const std::string back = side == 0 ? "L" : "R";
    const std::string forward = side == 0 ? "R" : "L";
    return during(t - hold, t - 1, back, side) + at(t, forward + " " + buttons, side) +
           at(t + 1, forward, side);
}
std::string chargeDownUp(int t, int hold, const std::string& buttons) {
    return during(t - hold, t - 1, "D") + at(t, "U " + buttons) + at(t + 1, "U");
}
std::string quarterBack(int t, const std::string& buttons) {
    return at(t - 3, "D") + at(t - 2, "D L") + at(t - 1, "L") + during(t, t + 1, "L " + buttons);
}
// Held 29 steps before the forward step, the charge fills the 30-step window.
constexpr int CHARGE_WINDOW_HOLD = 29;

Tweak both(Tweak a, Tweak b) {
    return [a, b](int step, LCharacter* oswen) {
        if (a)
            a(step, oswen);
        if (b)
            b(step, oswen);
    };
}
// Gauge 1 held at the value (and the no-damage bit set) after every step before until.
Tweak gaugeUntil(int until, std::int32_t value, bool noDamage = false) {
    return [=](int step, LCharacter* oswen) {
        if (!oswen || step >= until)
            return;
        LCharacter::setGauge1(*oswen, value);
        if (noDamage)
            oswen->eventFlags |= LCharacter::EVENT_NO_DAMAGE;
    };
}
// Her standing arrow of slot 0 moved into another slot after the step (slot 0 emptied), still on
// screen or moved off it.
Tweak arrowInto(int when, int slot, bool offScreen = false) {
    return atStep(when, [slot, offScreen](LCharacter& o) {
        o.ownedShots[slot] = o.ownedShots[0];
        o.ownedShots[0] = 0;
        if (offScreen)
            moveSlotShotOffScreen(o, slot);
    });
}

struct SpecialCase {
    const char* name;
    std::string script;
    int side;
    bool simple;
    Tweak tweak;
    std::uint16_t action; // 0: none of her specials starts
    std::uint8_t variant;
    std::int32_t gaugeBefore; // -1: not looked at
    std::int32_t gaugeAfter;
    bool exSound;
};

std::vector<SpecialCase> specialCases() {
    const int t = 52;
    const int h = CHARGE_WINDOW_HOLD;
    // Her arrow is out from step 21 (button 3 on step 10) and moved into the slot on step 22.
    const std::string arrowFirst = at(10, "3");
    const std::string versus = head(120, 0, VERSUS_PLAY);
    return {
        {"charge back, forward + 1",
         head(120) + chargeBackForward(t, h, "1"),
         0,
         false,
         {},
         70,
         0,
         -1,
         0,
         false},
        {"charge back let go one step short",
         head(120) + chargeBackForward(t, h - 1, "1"),
         0,
         false,
         {},
         0,
         0,
         -1,
         0,
         false},
        {"charge back, forward + 2",
         head(120) + chargeBackForward(t, h, "2"),
         0,
         false,
         {},
         71,
         1,
         -1,
         0,
         false},
        {"charge back, forward + 3 facing left",
         head(120, 1) + chargeBackForward(t, h, "3", 1),
         1,
         false,
         {},
         72,
         2,
         -1,
         0,
         false},
        {"charge back, forward + 2 3",
         head(120) + chargeBackForward(t, h, "2 3"),
         0,
         false,
         {},
         73,
         3,
         -1,
         0,
         true},
        {"charge down, up + 1",
         head(120) + chargeDownUp(t, h, "1"),
         0,
         false,
         {},
         78,
         0,
         -1,
         0,
         false},
        {"charge down let go one step short",
         head(120) + chargeDownUp(t, h - 1, "1"),
         0,
         false,
         {},
         0,
         0,
         -1,
         0,
         false},
        {"charge down, up + 3",
         head(120) + chargeDownUp(t, h, "3"),
         0,
         false,
         {},
         80,
         2,
         -1,
         0,
         false},
        {"charge down, up + 2 3",
         head(120) + chargeDownUp(t, h, "2 3"),
         0,
         false,
         {},
         81,
         3,
         -1,
         0,
         true},
        {"quarter circle back + 1",
         head(120) + quarterBack(t, "1"),
         0,
         false,
         {},
         87,
         0,
         -1,
         0,
         false},
        {"quarter circle back + 2 3",
         head(120) + quarterBack(t, "2 3"),
         0,
         false,
         {},
         90,
         3,
         -1,
         0,
         true},
        // The arrows in play: slots 1 to 3 gate both charges, slot 4 only the burst.
        {"slot 1 on screen refuses the charge back",
         head(120) + arrowFirst + chargeBackForward(t, h, "1"), 0, false, arrowInto(22, 1), 0, 0,
         -1, 0, false},
        {"slot 2 on screen refuses the charge down",
         head(120) + arrowFirst + chargeDownUp(t, h, "1"), 0, false, arrowInto(22, 2), 0, 0, -1, 0,
         false},
        {"slot 3 on screen refuses the charge back",
         head(120) + arrowFirst + chargeBackForward(t, h, "2"), 0, false, arrowInto(22, 3), 0, 0,
         -1, 0, false},
        {"slot 3 off screen lets the charge back start",
         head(120) + arrowFirst + chargeBackForward(t, h, "2"), 0, false, arrowInto(22, 3, true),
         71, 1, -1, 0, false},
        {"slot 1 on screen leaves the burst alone", head(120) + arrowFirst + quarterBack(t, "1"), 0,
         false, arrowInto(22, 1), 87, 0, -1, 0, false},
        {"slot 4 on screen refuses the burst", head(120) + arrowFirst + quarterBack(t, "1"), 0,
         false, arrowInto(22, 4), 0, 0, -1, 0, false},
        {"slot 4 on screen leaves the charges alone",
         head(120) + arrowFirst + chargeDownUp(t, h, "1"), 0, false, arrowInto(22, 4), 78, 0, -1, 0,
         false},
        // Gauge: the EX versions cost 500 and gain nothing, the others gain by the table.
        {"EX at gauge 500", versus + chargeBackForward(t, h, "2 3"), 0, false, gaugeUntil(t, 500),
         73, 3, 500, 0, true},
        {"EX at gauge 499 falls to button 3", versus + chargeBackForward(t, h, "2 3"), 0, false,
         gaugeUntil(t, 499), 72, 2, 499, 534, false},
        {"the rising arrows' EX at 499 falls to button 3", versus + chargeDownUp(t, h, "2 3"), 0,
         false, gaugeUntil(t, 499), 80, 2, 499, 544, false},
        {"the straight arrow gains 35", versus + chargeBackForward(t, h, "1"), 0, false,
         gaugeUntil(t, 1000), 70, 0, 1000, 1035, false},
        {"the rising arrow gains 45", versus + chargeDownUp(t, h, "1"), 0, false,
         gaugeUntil(t, 1000), 78, 0, 1000, 1045, false},
        {"the burst gains 45", versus + quarterBack(t, "2"), 0, false, gaugeUntil(t, 1000), 88, 1,
         1000, 1045, false},
        {"the burst's EX gains nothing", versus + quarterBack(t, "2 3"), 0, false,
         gaugeUntil(t, 1000), 90, 3, 1000, 500, true},
        {"EX under the no-damage bit spends nothing", versus + chargeDownUp(t, h, "2 3"), 0, false,
         gaugeUntil(t, 1000, true), 81, 3, 1000, 1000, true},
        // Input style 1's simple inputs.
        {"style 1: down + 3",
         head(120) + during(t - 2, t + 1, "D") + at(t, "3"),
         0,
         true,
         {},
         79,
         1,
         -1,
         0,
         false},
        {"style 1: forward + 3",
         head(120) + during(t - 2, t + 1, "R") + at(t, "3"),
         0,
         true,
         {},
         72,
         2,
         -1,
         0,
         false},
        {"style 1: back + 3",
         head(120) + during(t - 2, t + 1, "L") + at(t, "3"),
         0,
         true,
         {},
         88,
         1,
         -1,
         0,
         false},
        {"style 1: down + 3 with slot 2 on screen",
         head(120) + arrowFirst + during(t - 2, t + 1, "D") + at(t, "3"), 0, true, arrowInto(22, 2),
         0, 0, -1, 0, false},
        {"style 0: forward + 3 is no special",
         head(120) + during(t - 2, t + 1, "R") + at(t, "3"),
         0,
         false,
         {},
         0,
         0,
         -1,
         0,
         false},
    };
}

TEST(OswenSpecials, TheirCommandsShotsAndGaugeDecideWhichSpecialStarts) {
    for (const SpecialCase& c : specialCases()) {
        SCOPED_TRACE(c.name);
        const OswenRun run = playTwice(c.script, RunSetup{c.side, false, c.simple, c.tweak});
        ASSERT_EQ(run.code, 0) << run.error;
        const std::uint16_t started = run.firstMoveIn(70, 90);
        EXPECT_EQ(started, c.action);
        if (c.action == 0)
            continue;
        const int start = run.firstIn(c.action);
        EXPECT_EQ(start, 53) << "the special starts the step after its command";
        const FighterSnap& o = run.at(start);
        EXPECT_EQ(o.variant, c.variant);
        EXPECT_EQ(o.facesLeft(), c.side == 1);
        EXPECT_EQ(o.counterFlags & LCharacter::COUNTER_KIND_1, LCharacter::COUNTER_KIND_1);
        if (c.gaugeBefore >= 0) {
            EXPECT_EQ(run.at(start - 1).gauge1, c.gaugeBefore);
            EXPECT_EQ(o.gauge1, c.gaugeAfter);
        }
        bool ex = false;
        for (const std::string& sound : run.step(start).sounds)
            ex = ex || sound == "playSe(119,0)";
        EXPECT_EQ(ex, c.exSound);
        // The start effect of every special.
        EXPECT_EQ(run.spawnsOf(false, UNIT_SPECIAL_START_EFFECT).size(), 1u);
    }
}

// One shot a special fires: the frame, the muzzle point (forward, up), angle, speed, record,
// the slot that keeps it, hits and the spawner's two values.
struct SpecialShot {
    std::int32_t frame;
    float forward, up;
    float angle, speed;
    const ShotParamRecord* record;
    int slot;
    std::int32_t hits;
    std::int32_t spawnerParam, spawnerParam2;
};

struct SpecialShotCase {
    const char* name;
    std::string script;
    int side;
    std::uint16_t action;
    std::int32_t shotId;
    std::int32_t effectId;
    std::vector<SpecialShot> shots; // in firing order
    std::uint16_t endAction;        // 1 standing, 6 crouching
};

std::vector<SpecialShotCase> specialShotCases() {
    const int t = 52;
    const int h = CHARGE_WINDOW_HOLD;
    const ShotParamRecord* b = OSWEN_B;
    const ShotParamRecord* cr = OSWEN_C;
    return {
        {"70",
         head(140) + chargeBackForward(t, h, "1"),
         0,
         70,
         20,
         129,
         {{16, 0.19f, 0.7f, 0.0f, 0.08f, &b[0], 1, 1, 0, 0}},
         6},
        {"71 facing left",
         head(140, 1) + chargeBackForward(t, h, "2", 1),
         1,
         71,
         20,
         129,
         {{16, 0.19f, 0.7f, 0.0f, 0.12f, &b[1], 1, 1, 0, 0}},
         6},
        {"72",
         head(140) + chargeBackForward(t, h, "3"),
         0,
         72,
         20,
         129,
         {{14, 0.6f, 1.15f, 0.0f, 0.14f, &b[2], 1, 1, 0, 0}},
         1},
        {"73 fires twice",
         head(140) + chargeBackForward(t, h, "2 3"),
         0,
         73,
         20,
         129,
         {{10, 0.6f, 1.15f, 0.0f, 0.16f, &b[3], 1, 2, 0, 0},
          {34, 0.19f, 0.7f, 0.0f, 0.16f, &b[3], 2, 2, 0, 0}},
         6},
        {"78",
         head(140) + chargeDownUp(t, h, "1"),
         0,
         78,
         20,
         129,
         {{15, 0.14f, 1.2f, 15.0f, 0.08f, &cr[0], 1, 1, 0, 0}},
         1},
        {"79 facing left",
         head(140, 1) + during(t - h, t - 1, "D", 1) + at(t, "U 2", 1) + at(t + 1, "U", 1),
         1,
         79,
         20,
         129,
         {{13, 0.14f, 1.4f, 30.0f, 0.08f, &cr[1], 1, 1, 0, 0}},
         1},
        {"80",
         head(140) + chargeDownUp(t, h, "3"),
         0,
         80,
         20,
         129,
         {{11, -0.1f, 1.6f, 60.0f, 0.08f, &cr[2], 1, 1, 0, 0}},
         1},
        {"81 fires three from one request",
         head(140) + chargeDownUp(t, h, "2 3"),
         0,
         81,
         20,
         129,
         {{11, 0.14f, 1.2f, 15.0f, 0.08f, &cr[3], 1, 1, 0, 0},
          {11, 0.14f, 1.2f, 30.0f, 0.08f, &cr[4], 2, 1, 0, 0},
          {11, 0.14f, 1.2f, 45.0f, 0.08f, &cr[5], 3, 1, 0, 0}},
         1},
        // The burst's hold count: held through it 12 (36 in the request; the EX version's
        // earlier shot too, its routine having run 12 times by its frame 11), let go after 5
        // frames 5 (15); D1 only for the EX version.
        {"87 held through the count",
         head(140) + quarterBack(t, "1") + during(t + 2, t + 30, "1"),
         0,
         87,
         23,
         132,
         {{17, -0.2f, 1.6f, 90.0f, 0.18f, &OSWEN_D0, 4, 1, 0, 36}},
         1},
        {"88 let go after five frames",
         head(140) + quarterBack(t, "2") + during(t + 2, t + 4, "2"),
         0,
         88,
         23,
         132,
         {{17, -0.2f, 1.6f, 90.0f, 0.18f, &OSWEN_D0, 4, 1, 1, 15}},
         1},
        {"89 facing left",
         head(140, 1) + at(t - 3, "D", 1) + at(t - 2, "D R", 1) + at(t - 1, "R", 1) +
             during(t, t + 30, "R 3", 1),
         1,
         89,
         23,
         132,
         {{17, -0.2f, 1.6f, 90.0f, 0.18f, &OSWEN_D0, 4, 1, 2, 36}},
         1},
        {"90",
         head(140) + quarterBack(t, "2 3") + during(t + 2, t + 30, "2 3"),
         0,
         90,
         23,
         132,
         {{11, -0.2f, 1.6f, 90.0f, 0.18f, &OSWEN_D1, 4, 1, 3, 36}},
         1},
    };
}

TEST(OswenSpecials, EachFiresItsArrowsOnItsFramesIntoItsSlots) {
    for (const SpecialShotCase& c : specialShotCases()) {
        SCOPED_TRACE(c.name);
        const OswenRun run = playTwice(c.script, RunSetup{c.side, false, false, {}});
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the special never started";
        const auto shots = shotsDuring(run, start, c.action, c.shotId);
        ASSERT_EQ(shots.size(), c.shots.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            SCOPED_TRACE("shot " + std::to_string(i));
            const SpecialShot& e = c.shots[i];
            const int step = shots[i].first;
            const FighterSnap& o = run.at(step);
            const FighterSnap& before = run.at(step - 1);
            const bool left = o.facesLeft();
            EXPECT_EQ(left, c.side == 1);
            const float sign = left ? -1.0f : 1.0f;
            EXPECT_EQ(o.frame, e.frame);
            const ShotSpawnRequest& r = shots[i].second.shot;
            EXPECT_EQ(r.ownerHandle, o.handle);
            EXPECT_EQ(r.facingLeft, left ? 1 : 0);
            EXPECT_NEAR(r.position.x, before.x + sign * e.forward, 1e-4f);
            EXPECT_NEAR(r.position.y, before.y + e.up, 1e-4f);
            EXPECT_FLOAT_EQ(r.angle, e.angle);
            EXPECT_FLOAT_EQ(r.speed, e.speed);
            EXPECT_FLOAT_EQ(r.maxSpeed, e.speed);
            EXPECT_FLOAT_EQ(r.range, e.record->range);
            EXPECT_EQ(r.reflectable, e.record->reflectable);
            EXPECT_EQ(r.hits, e.hits);
            EXPECT_EQ(r.spawnerParam, e.spawnerParam);
            EXPECT_EQ(r.spawnerParam2, e.spawnerParam2);
            expectRecord(r, *e.record, e.record->boxCount, left);
            EXPECT_EQ(o.ownedShots[e.slot], shots[i].second.handle);
            EXPECT_EQ(o.counterFlags & LCharacter::COUNTER_KIND_1, 0);
            if (c.shotId == OSWEN_SHOT_BURST) {
                // The hold count (word 0) has stopped (word 3) below its limit (word 2).
                EXPECT_EQ(o.words[0] * 3, e.spawnerParam2);
                EXPECT_EQ(o.words[2], 12);
                EXPECT_EQ(o.words[3], 1);
            }
        }
        // One muzzle effect per firing frame, at the first shot's point.
        const auto muzzles = run.spawnsOf(false, c.effectId);
        std::size_t frames = 0;
        for (std::size_t i = 0; i < shots.size(); ++i)
            frames += i == 0 || shots[i].first != shots[i - 1].first ? 1 : 0;
        EXPECT_EQ(muzzles.size(), frames);
        int end = start;
        while (run.at(end).actionId == c.action)
            ++end;
        // Crouching ends stand up at once when down is not held.
        const std::uint16_t ended = run.at(end).actionId;
        if (c.endAction == 6) {
            EXPECT_TRUE(ended == 6 || ended == 7) << ended;
        } else {
            EXPECT_EQ(ended, c.endAction);
        }
    }
}

// The supers' commands facing right, completed on step t + 6: twice down, down-forward, forward
// (the spiral) or down, down-back, back (the maelstrom), then button 3.
std::string doubleQuarterForward(int t) {
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + at(t + 3, "D") + at(t + 4, "D R") +
           during(t + 5, t + 6, "R 3");
}
std::string doubleQuarterBack(int t) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + at(t + 3, "D") + at(t + 4, "D L") +
           during(t + 5, t + 6, "L 3");
}

// The super's trail on every step of the action from the step on in which her routine ran (a
// partner stopped by the cut-in runs none), in the super colour, the tint left as it was.
void expectSuperTrail(const OswenRun& run, int from, std::uint16_t action) {
    const std::uint8_t tint = run.at(from - 1).tintKind;
    int ran = 0;
    for (int i = from; run.at(i).actionId == action; ++i) {
        const FighterSnap& o = run.at(i);
        if (o.actionFrame == run.at(i - 1).actionFrame)
            continue;
        ++ran;
        EXPECT_EQ(o.trailOn, 1) << "step " << i;
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(o.trailColour[k], UNIT_SUPER_TRAIL_COLOUR[k]) << "step " << i;
        EXPECT_EQ(o.tintKind, tint) << "step " << i;
    }
    EXPECT_GT(ran, 60);
    EXPECT_FLOAT_EQ(UNIT_SUPER_TRAIL_COLOUR[2], 55.0f / 255.0f);
}

bool inSuper(std::uint16_t action) {
    return action >= 197 && action <= 253;
}

// What starts (0: no super) with the command or style 1's buttons, at a gauge and with the
// shots of her slots.
TEST(OswenSupers, GaugeAndHerShotsDecideWhichSuperStarts) {
    struct Case {
        const char* name;
        std::string script;
        bool simple;
        Tweak tweak;
        std::uint16_t action;
        std::int32_t gaugeBefore, gaugeAfter; // -1: not looked at
    };
    const std::string versus = head(200, 0, VERSUS_PLAY);
    // Her standing arrow (button 3 on step 10) is out from step 21.
    const std::string arrowFirst = at(10, "3");
    const Case cases[] = {
        {"the spiral at 1000", versus + doubleQuarterForward(40), false, gaugeUntil(46, 1000), 197,
         1000, 0},
        {"the spiral at 999", versus + doubleQuarterForward(40), false, gaugeUntil(46, 999), 0, 999,
         999},
        {"the maelstrom at 1000", versus + doubleQuarterBack(40), false, gaugeUntil(46, 1000), 208,
         1000, 0},
        {"the spiral under the no-damage bit", versus + doubleQuarterForward(40), false,
         gaugeUntil(46, 1000, true), 197, 1000, 1000},
        {"the maelstrom under the no-damage bit", versus + doubleQuarterBack(40), false,
         gaugeUntil(46, 1000, true), 208, 1000, 1000},
        // The spiral needs every slot free; the maelstrom only slot 6 empty, off screen or not.
        {"the spiral with slot 0's arrow on screen",
         head(200) + arrowFirst + doubleQuarterForward(40),
         false,
         {},
         0,
         -1,
         -1},
        {"the spiral with slot 5 on screen", head(200) + arrowFirst + doubleQuarterForward(40),
         false, arrowInto(22, 5), 0, -1, -1},
        {"the spiral with slot 6 off screen", head(200) + arrowFirst + doubleQuarterForward(40),
         false, arrowInto(22, 6, true), 197, -1, -1},
        {"the maelstrom with slot 0's arrow on screen",
         head(200) + arrowFirst + doubleQuarterBack(40),
         false,
         {},
         208,
         -1,
         -1},
        {"the maelstrom with slot 6 off screen", head(200) + arrowFirst + doubleQuarterBack(40),
         false, arrowInto(22, 6, true), 0, -1, -1},
        {"the maelstrom once slot 6's shot has ended",
         head(200) + arrowFirst + doubleQuarterBack(40), false,
         both(arrowInto(22, 6, true), atStep(30, [](LCharacter& o) { endSlotShot(o, 6); })), 208,
         -1, -1},
        // Input style 1: buttons 1, 2 and 3 together.
        {"style 1: 1 2 3", head(200) + during(44, 45, "1 2 3"), true, {}, 197, -1, -1},
        {"style 1: down + 1 2 3",
         head(200) + during(42, 46, "D") + during(44, 45, "1 2 3"),
         true,
         {},
         208,
         -1,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OswenRun run = playTwice(c.script, RunSetup{0, false, c.simple, c.tweak});
        ASSERT_EQ(run.code, 0) << run.error;
        std::uint16_t started = 0;
        int start = -1;
        for (int i = 0; i < static_cast<int>(run.steps.size()) && started == 0; ++i)
            if (inSuper(run.at(i).actionId)) {
                started = run.at(i).actionId;
                start = i;
            }
        EXPECT_EQ(started, c.action);
        if (c.gaugeBefore < 0)
            continue;
        const int at = start > 0 ? start : 46;
        EXPECT_EQ(run.at(at - 1).gauge1, c.gaugeBefore);
        EXPECT_EQ(run.at(at).gauge1, c.gaugeAfter);
    }
}

// The spiral: its first frame starts the camera event, the freeze of 54, the two effects and the
// super effect; frame 15 its charge into effect slot 0; frame 62 the shot into slot 5, the
// charge's fade and the call window of 40 frames, through which the super state stays 2.
TEST(OswenSupers, TheSpiralStartsOnItsFirstFrameAndFiresOnFrame62) {
    for (const int side : {0, 1}) {
        SCOPED_TRACE("side " + std::to_string(side));
        std::string script = head(200, side);
        if (side == 0)
            script += doubleQuarterForward(40);
        else
            script += at(40, "D", 1) + at(41, "D L", 1) + at(42, "L", 1) + at(43, "D", 1) +
                      at(44, "D L", 1) + during(45, 46, "L 3", 1);
        const OswenRun run = playTwice(
            script, RunSetup{side, false, false, side == 1 ? gaugeUntil(46, 1000) : Tweak{}});
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(197);
        ASSERT_GT(start, 0);
        const FighterSnap& o = run.at(start);
        const bool left = o.facesLeft();
        EXPECT_EQ(left, side == 1);
        const float sign = left ? -1.0f : 1.0f;
        const CameraSnap& camera = run.step(start).camera;
        EXPECT_EQ(camera.eventObject, o.handle);
        EXPECT_FLOAT_EQ(camera.eventOffset.x, 0.0f);
        EXPECT_FLOAT_EQ(camera.eventOffset.y, -0.2f);
        EXPECT_FLOAT_EQ(camera.eventOffset.z, 0.0f);
        EXPECT_EQ(camera.eventZoomSteps, 6);
        EXPECT_EQ(camera.eventFrames, 60);
        EXPECT_FLOAT_EQ(camera.eventZoom, 1.2f);
        EXPECT_EQ(run.step(start).opponent.stopCount, 54);
        EXPECT_EQ(run.step(start - 1).camera.eventObject, 0u);
        EXPECT_EQ(o.counterFlags & UNIT_COUNTER_SUPER_UNDER_WAY, UNIT_COUNTER_SUPER_UNDER_WAY);
        const auto aura = run.spawnsOf(false, UNIT_SUPER_AURA_EFFECT);
        const auto circle = run.spawnsOf(false, UNIT_SUPER_CIRCLE_EFFECT);
        ASSERT_EQ(aura.size(), 1u);
        ASSERT_EQ(circle.size(), 1u);
        EXPECT_EQ(aura[0].first, start);
        EXPECT_EQ(circle[0].first, start);
        EXPECT_GT(aura[0].second.effect.position.y, 0.3f) << "half the body height";
        EXPECT_FLOAT_EQ(circle[0].second.effect.position.y, 0.0f);
        EXPECT_EQ(aura[0].second.effect.facingLeft, left ? 1 : 0);
        // The charge on frame 15, kept in effect slot 0.
        const auto charges = run.spawnsOf(false, OSWEN_EFFECT_CHARGE);
        ASSERT_EQ(charges.size(), 1u);
        const int chargeStep = charges[0].first;
        EXPECT_EQ(run.at(chargeStep).frame, 15);
        EXPECT_EQ(run.at(chargeStep).ownedEffects[0], charges[0].second.handle);
        EXPECT_NEAR(charges[0].second.effect.position.x, o.x + sign * 0.6f, 1e-4f);
        EXPECT_NEAR(charges[0].second.effect.position.y, 1.15f, 1e-4f);
        EXPECT_FALSE(run.at(chargeStep).effectFading[0]);
        // The shot on frame 62.
        const auto shots = run.spawnsOf(true, OSWEN_SHOT_SPIRAL);
        ASSERT_EQ(shots.size(), 1u);
        const int fire = shots[0].first;
        const FighterSnap& f = run.at(fire);
        EXPECT_EQ(f.frame, 62);
        const ShotSpawnRequest& r = shots[0].second.shot;
        EXPECT_NEAR(r.position.x, o.x + sign * 0.8f, 1e-4f);
        EXPECT_NEAR(r.position.y, 1.15f, 1e-4f);
        EXPECT_FLOAT_EQ(r.angle, 0.0f);
        EXPECT_FLOAT_EQ(r.speed, 0.2f);
        EXPECT_FLOAT_EQ(r.maxSpeed, 0.2f);
        EXPECT_FLOAT_EQ(r.range, 12.0f);
        EXPECT_EQ(r.reflectable, 0);
        expectRecord(r, OSWEN_F0, 1, left);
        EXPECT_EQ(f.ownedShots[OSWEN_SPIRAL_SLOT], shots[0].second.handle);
        EXPECT_TRUE(f.effectFading[0]);
        // moveTimer 40 from the firing frame (counted down in the same step) to the move's end,
        // the super state held at 2 throughout.
        EXPECT_EQ(f.moveTimer, 39);
        EXPECT_EQ(f.counterFlags & LCharacter::COUNTER_KIND_1, 0);
        expectSuperTrail(run, start, 197);
        for (int i = start; run.at(i).actionId == 197; ++i) {
            EXPECT_EQ(run.at(i).eventFlags & 0x0c, 0x08) << "step " << i;
            if (i > fire) {
                EXPECT_EQ(run.at(i).moveTimer, 39 - (i - fire));
            }
        }
    }
}

// The maelstrom: its freeze of 70 and its charge on motion frame 19, its shot on frame 53 from a
// request that is a reset one but for the id, owner, point, no speed, the opponent as the
// spawner's target and hit type 2.
TEST(OswenSupers, TheMaelstromStartsOnFrame19AndSendsANearlyResetRequestOnFrame53) {
    const OswenRun run = playTwice(head(200) + doubleQuarterBack(40));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(208);
    ASSERT_GT(start, 0);
    EXPECT_EQ(run.step(start).camera.eventObject, 0u) << "no camera event before frame 19";
    const auto aura = run.spawnsOf(false, UNIT_SUPER_AURA_EFFECT);
    ASSERT_EQ(aura.size(), 1u);
    const int event = aura[0].first;
    const FighterSnap& e = run.at(event);
    EXPECT_EQ(e.frame, 19);
    EXPECT_EQ(run.step(event).camera.eventObject, e.handle);
    EXPECT_EQ(run.step(event).camera.eventFrames, 60);
    EXPECT_EQ(run.step(event).opponent.stopCount, 70);
    EXPECT_EQ(run.step(event - 1).opponent.stopCount < 1, true);
    EXPECT_EQ(e.counterFlags & UNIT_COUNTER_SUPER_UNDER_WAY, UNIT_COUNTER_SUPER_UNDER_WAY);
    const auto charges = run.spawnsOf(false, OSWEN_EFFECT_CHARGE);
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0].first, event);
    EXPECT_EQ(e.ownedEffects[1], charges[0].second.handle);
    EXPECT_NEAR(charges[0].second.effect.position.x, e.x - 0.2f, 1e-4f);
    EXPECT_NEAR(charges[0].second.effect.position.y, 1.6f, 1e-4f);

    const auto shots = run.spawnsOf(true, OSWEN_SHOT_MAELSTROM);
    ASSERT_EQ(shots.size(), 1u);
    const int fire = shots[0].first;
    const FighterSnap& f = run.at(fire);
    EXPECT_EQ(f.frame, 53);
    EXPECT_EQ(f.ownedShots[OSWEN_MAELSTROM_SLOT], shots[0].second.handle);
    EXPECT_TRUE(f.effectFading[1]);
    EXPECT_EQ(f.moveTimer, 34) << "35 from the firing frame, counted down in the same step";
    const ShotSpawnRequest& r = shots[0].second.shot;
    ShotSpawnRequest expected;
    expected.shotId = OSWEN_SHOT_MAELSTROM;
    expected.ownerHandle = f.handle;
    expected.position = Vec3{run.at(fire - 1).x - 0.2f, 1.6f, 0.0f};
    expected.speed = 0.0f;
    expected.shotParam = static_cast<std::int32_t>(run.step(fire).opponent.handle);
    expected.attack.hitType = 2;
    EXPECT_NE(expected.shotParam, 0);
    EXPECT_EQ(r.shotId, expected.shotId);
    EXPECT_EQ(r.ownerHandle, expected.ownerHandle);
    EXPECT_EQ(r.shotParam, expected.shotParam);
    EXPECT_EQ(r.facingLeft, expected.facingLeft);
    EXPECT_NEAR(r.position.x, expected.position.x, 1e-4f);
    EXPECT_NEAR(r.position.y, expected.position.y, 1e-4f);
    EXPECT_FLOAT_EQ(r.position.z, expected.position.z);
    EXPECT_FLOAT_EQ(r.scaleX, expected.scaleX);
    EXPECT_FLOAT_EQ(r.scaleY, expected.scaleY);
    EXPECT_FLOAT_EQ(r.angle, expected.angle);
    EXPECT_FLOAT_EQ(r.speed, 0.0f);
    EXPECT_FLOAT_EQ(r.maxSpeed, expected.maxSpeed);
    EXPECT_FLOAT_EQ(r.acceleration, expected.acceleration);
    EXPECT_FLOAT_EQ(r.range, expected.range);
    EXPECT_EQ(std::memcmp(&r.attack, &expected.attack, sizeof(AttackRecord)), 0);
    EXPECT_EQ(r.attack.unread[0] | r.attack.unread[1] | r.attack.unread[2], 0);
    EXPECT_EQ(r.attack.newAttack, 0);
    EXPECT_EQ(r.attack.angleA, 0);
    EXPECT_EQ(r.attack.angleB, 0);
    EXPECT_EQ(r.boxCount, expected.boxCount);
    EXPECT_EQ(std::memcmp(r.boxes, expected.boxes, sizeof(r.boxes)), 0);
    EXPECT_EQ(r.hits, expected.hits);
    EXPECT_EQ(r.sceneEffectId, expected.sceneEffectId);
    EXPECT_EQ(r.endEffectId, expected.endEffectId);
    EXPECT_EQ(r.trailEffectId, expected.trailEffectId);
    EXPECT_EQ(r.launchEffectId, expected.launchEffectId);
    EXPECT_EQ(r.actionOwnerHandle, expected.actionOwnerHandle);
    EXPECT_EQ(r.reflectable, expected.reflectable);
    EXPECT_EQ(r.breaksOnClash, expected.breaksOnClash);
    EXPECT_EQ(r.cpuIgnores, expected.cpuIgnores);
    EXPECT_EQ(r.spawnerParam, expected.spawnerParam);
    EXPECT_EQ(r.spawnerParam2, expected.spawnerParam2);
    EXPECT_EQ(r.keepOwner, expected.keepOwner);
    EXPECT_EQ(r.altTable, expected.altTable);
    for (int i = start; run.at(i).actionId == 208; ++i)
        EXPECT_EQ(run.at(i).eventFlags & 0x0c, i >= event ? 0x08 : run.at(i).eventFlags & 0x0c);
    expectSuperTrail(run, start, 208);
}

// Oswen as side 0's partner (the caller is the placeholder), called by button 4 with buttons 1
// (attack 1), 2 (attack 2) or 1 and 3 (attack 3) on step 40; she arrives on step 41.
std::string partnerHead(int steps, int gauge1Choice = 6) {
    return "seed 31\nstage 1\nplay 4\nmain 0 1\npartner 0 5\nmain 1 1\ntraining 0 gauge1 " +
           std::to_string(gauge1Choice) + " gauge2 4\nsteps " + std::to_string(steps) + "\n";
}
constexpr int PARTNER_ARRIVAL_STEP = 41;
constexpr std::uint16_t PARTNER_EXIT = 314;

// Arrival modes 1 to 3 place her 3.4 behind a point near the caller and 2.0 up, flying a
// sixteenth of the way there each frame, facing as the caller does; the entry is called
// directly on the arriving partner for each mode and caller facing.
TEST(OswenPartner, TheEntryOfModesOneToThreeStartsBehindTheCaller) {
    struct Entry {
        std::uint8_t mode;
        bool callerLeft;
        float callerX;
        Vec3 position, velocity;
        std::uint8_t facing;
        std::uint16_t motion;
    };
    std::vector<Entry> entries;
    const Tweak enter = [&](int step, LCharacter* oswen) {
        if (step != PARTNER_ARRIVAL_STEP || !oswen)
            return;
        LCharacter* caller = liveFighterOf(oswen->mainFighter);
        ASSERT_NE(caller, nullptr);
        const std::uint8_t facing = caller->facingFlags;
        for (const bool left : {false, true})
            for (std::uint8_t mode = 1; mode <= 3; ++mode) {
                caller->facingFlags = static_cast<std::uint8_t>(
                    left ? facing | LCharacter::FACING_LEFT : facing & ~LCharacter::FACING_LEFT);
                oswen->partnerMode = mode;
                oswenPartnerEnter(oswen);
                entries.push_back({mode, left, caller->position.x, oswen->position, oswen->velocity,
                                   oswen->facingFlags, oswen->motionId});
            }
        caller->facingFlags = facing;
    };
    const OswenRun run = playOswen(partnerHead(120) + at(40, "4"), RunSetup{0, true, false, enter});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(entries.size(), 6u);
    const float offsets[] = {0.0f, -0.5f, 0.3f, -0.5f};
    for (const Entry& e : entries) {
        SCOPED_TRACE("mode " + std::to_string(e.mode) + (e.callerLeft ? ", left" : ", right"));
        const float offset = e.callerLeft ? -offsets[e.mode] : offsets[e.mode];
        const float target = e.callerX + offset;
        const float startX = e.callerLeft ? target + 3.4f : target - 3.4f;
        EXPECT_EQ(e.motion, 740);
        EXPECT_NEAR(e.position.x, startX, 1e-5f);
        EXPECT_FLOAT_EQ(e.position.y, 2.0f);
        EXPECT_FLOAT_EQ(e.position.z, 0.0f);
        EXPECT_NEAR(e.velocity.x, (target - startX) * 0.0625f, 1e-6f);
        EXPECT_FLOAT_EQ(e.velocity.y, -0.125f);
        EXPECT_FLOAT_EQ(e.velocity.z, 0.0f);
        // Every facing bit on the caller's side.
        EXPECT_EQ(e.facing & 0x1f, e.callerLeft ? 0x1f : 0x00);
    }
}

// The third attack supports the caller: 3 of gauge 1 on each of 120 frames with effect 91 on the
// caller and sound 108, her own effect 61 throughout (spawned again when it is gone); entered
// through the rescue (action 310) it shows only effect 61 and gives nothing. Every attack leaves
// with the exit jump.
TEST(OswenPartner, TheSupportFeedsTheCallersGaugeExceptInTheRescue) {
    for (const bool rescue : {false, true}) {
        SCOPED_TRACE(rescue ? "rescue" : "called");
        const std::uint16_t action = rescue ? 310 : 309;
        bool supportBegun = false;
        const Tweak tweak = [&](int step, LCharacter* oswen) {
            if (step == 0)
                supportBegun = false;
            if (!oswen)
                return;
            LCharacter* caller = liveFighterOf(oswen->mainFighter);
            if (rescue && step == PARTNER_ARRIVAL_STEP)
                oswen->actionId = 306; // the rescue's arrival, into attack 3's rescue form
            if (oswen->actionId == action && oswen->actionStep != 0)
                supportBegun = true;
            if (caller && !supportBegun)
                LCharacter::setGauge1(*caller, 0);
            // Training refills the gauges once the call's spending delay runs out: held off.
            if (caller)
                caller->refillDelay = -1;
            // Her own effect ends once, half-way: it comes back.
            if (supportBegun && oswen->actionId == action && oswen->actionFrame == 60)
                if (LEffect* effect = oswen->ownedEffect(0))
                    killObject(effect);
        };
        const OswenRun run =
            playTwice(partnerHead(400) + at(40, "1 3 4"), RunSetup{0, true, false, tweak});
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(action);
        ASSERT_GT(start, 0);
        int support = -1;
        for (int i = start; run.at(i).actionId == action; ++i)
            if (run.at(i).actionStep == 10) {
                support = i;
                break;
            }
        ASSERT_GT(support, start);
        EXPECT_EQ(run.at(support).motionId, 7320);
        // Gauge: what the caller gains over the support, frame by frame (training's refill held
        // off, and the caller's gauge 1 held at 0 until the support begins).
        int gained = 0, frames = 0;
        int i = support;
        for (; run.at(i).actionId == action && run.at(i).actionStep == 10; ++i) {
            const int d = run.step(i).caller.gauge1 - run.step(i - 1).caller.gauge1;
            if (d != 0) {
                ++frames;
                EXPECT_EQ(d, 3) << "step " << i;
            }
            gained += d;
        }
        EXPECT_EQ(gained, rescue ? 0 : 360);
        EXPECT_EQ(frames, rescue ? 0 : 120);
        EXPECT_EQ(run.at(i).actionStep, 20);
        EXPECT_EQ(run.at(i).motionId, 7330);
        const auto callerEffects = run.spawnsOf(false, OSWEN_EFFECT_CALLER_SUPPORT);
        ASSERT_EQ(callerEffects.size(), rescue ? 0u : 1u);
        if (!rescue) {
            const EffectSpawnRequest& e = callerEffects[0].second.effect;
            EXPECT_EQ(e.attachHandle, run.step(support).caller.handle);
            EXPECT_EQ(e.lifetime, 120);
            EXPECT_EQ(e.facingLeft, run.step(support).caller.facesLeft() ? 1 : 0);
        }
        bool sound = false;
        for (const StepRecord& s : run.steps)
            for (const std::string& text : s.sounds)
                sound = sound || text == "playSe(108,0)";
        EXPECT_EQ(sound, !rescue);
        // Effect 61 follows her: once at the support's start, once more after it ended.
        const auto own = run.spawnsOf(false, OSWEN_EFFECT_SUPPORT);
        ASSERT_EQ(own.size(), 2u);
        EXPECT_EQ(own[0].first, support);
        EXPECT_EQ(own[0].second.effect.attachHandle, run.at(support).handle);
        EXPECT_GT(run.firstIn(PARTNER_EXIT, i), i);
    }
}

// Attacks 1, 2 and 4 (the fourth called as the follow-up variant): their motions, the shots of
// 2 and 4 (the spiral on frame 62 without a call window) and the exit jump at their end.
TEST(OswenPartner, EachAttackPlaysItsMotionFiresAndLeaves) {
    struct Case {
        const char* name;
        std::string input;
        std::uint8_t variant; // forced at the arrival (-1 leaves the call's)
        std::uint16_t action, motion;
        std::int32_t shotId; // 0: none
        std::int32_t frame;
    } cases[] = {
        {"attack 1", at(40, "1 4"), 0xff, 307, 7111, 0, 0},
        {"attack 2", at(40, "2 4"), 0xff, 308, 7210, OSWEN_SHOT_BURST, 17},
        {"attack 4", at(40, "4"), 3, 311, 3010, OSWEN_SHOT_SPIRAL, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tweak tweak = atStep(PARTNER_ARRIVAL_STEP, [&c](LCharacter& o) {
            if (c.variant != 0xff)
                o.partnerVariant = c.variant;
        });
        const OswenRun run = playTwice(partnerHead(300) + c.input, RunSetup{0, true, false, tweak});
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the attack never started";
        int end = start;
        while (end + 1 < static_cast<int>(run.steps.size()) && run.at(end).actionId == c.action)
            ++end;
        using character_tests::SnapExpect;
        const SnapExpect attack[] = {
            SnapExpect(start).action(c.action).motion(c.motion),
            SnapExpect(end).action(PARTNER_EXIT),
        };
        character_tests::expectSnapRows(
            [&](int step) -> const FighterSnap& { return run.at(step); },
            static_cast<int>(run.steps.size()), attack, "Oswen");
        if (c.shotId == 0)
            continue;
        const auto shots = run.spawnsOf(true, c.shotId);
        ASSERT_EQ(shots.size(), 1u);
        const int fire = shots[0].first;
        EXPECT_EQ(run.at(fire).frame, c.frame);
        EXPECT_EQ(run.at(fire).ownedShots[c.shotId == OSWEN_SHOT_BURST ? 4 : 5],
                  shots[0].second.handle);
        const ShotSpawnRequest& r = shots[0].second.shot;
        if (c.shotId == OSWEN_SHOT_BURST) {
            expectRecord(r, OSWEN_E0, 1, false);
            EXPECT_FLOAT_EQ(r.range, 12.0f);
            EXPECT_EQ(r.reflectable, 1);
            EXPECT_EQ(r.spawnerParam, 3);
            EXPECT_EQ(r.spawnerParam2, 0);
            EXPECT_EQ(run.at(start).variant, 3);
        } else {
            expectRecord(r, OSWEN_F0, 1, false);
            EXPECT_FLOAT_EQ(r.speed, 0.2f);
            EXPECT_FLOAT_EQ(r.range, 12.0f);
            // No call window: the timer stays as the attack's start left it.
            for (int i = start; i < end; ++i)
                EXPECT_EQ(run.at(i).moveTimer, run.at(start).moveTimer) << "step " << i;
            EXPECT_LE(run.at(start).moveTimer, 0);
            // Its charge on frame 15, faded once the shot is out.
            const auto charges = run.spawnsOf(false, OSWEN_EFFECT_CHARGE);
            ASSERT_EQ(charges.size(), 1u);
            EXPECT_EQ(run.at(charges[0].first).frame, 15);
            EXPECT_TRUE(run.at(fire).effectFading[0]);
            // From the first update on (the start hook runs in the arrival's last step).
            expectSuperTrail(run, start + 1, c.action);
        }
    }
}

// One battle against Vaskor that starts every move of hers: two plays give the same hash lines
// step by step, and a third with a window of another size gives them too (the shot gates read the
// battle camera's logical view, never the window).
TEST(OswenDeterminism, EveryMoveAgainstVaskorPlaysAlikeTwiceAndWhateverTheWindow) {
    std::string script =
        "seed 77\nstage 1\nplay 4\nmain 0 5\nmain 1 8\ntraining 0 gauge1 6\nsteps 2500\n";
    script += at(20, "3");
    script += during(80, 82, "R") + at(80, "2");
    script += during(128, 175, "D") + at(130, "D 3");
    script += during(190, 192, "D R") + at(190, "3");
    script += at(240, "U") + at(244, "1");
    script += at(300, "U") + at(304, "3");
    script += at(360, "U") + during(364, 366, "D") + at(364, "3");
    int t = 450;
    for (const char* buttons : {"1", "2", "3", "2 3"}) {
        script += chargeBackForward(t, CHARGE_WINDOW_HOLD, buttons);
        t += 120;
    }
    for (const char* buttons : {"1", "2", "3", "2 3"}) {
        script += chargeDownUp(t, CHARGE_WINDOW_HOLD, buttons);
        t += 120;
    }
    for (const char* buttons : {"1", "2", "3", "2 3"}) {
        script += quarterBack(t, buttons);
        t += 120;
    }
    script += doubleQuarterForward(t);
    t += 250;
    script += doubleQuarterBack(t);
    ASSERT_LT(t + 200, 2500);

    const OswenRun first = playTwice(script);
    ASSERT_EQ(first.code, 0) << first.error;
    EXPECT_EQ(first.steps.size(), 2500u);
    EXPECT_EQ(first.lines.size(), 2500u);
    const std::uint16_t moves[] = {33, 38, 46, 53, 56, 58, 66, 70, 71,  72, 73,
                                   78, 79, 80, 81, 87, 88, 89, 90, 197, 208};
    for (const std::uint16_t action : moves)
        EXPECT_GE(first.firstIn(action), 0) << "action " << action << " never started";
    EXPECT_EQ(first.steps.front().opponent.exists || first.steps.back().opponent.exists, true);

    RunSetup wide;
    wide.windowWidth = 2560;
    wide.windowHeight = 1080;
    const OswenRun resized = playOswen(script, wide);
    ASSERT_EQ(resized.code, 0) << resized.error;
    EXPECT_TRUE(resized.windowResized);
    EXPECT_EQ(resized.lines, first.lines);
}

} // namespace oswen_tests
