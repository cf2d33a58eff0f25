// Pimsy's specials, supers and partner attacks played as whole battles over the generated
// content: Pimsy (character 9) against Quellin (character 6). Each step the test records both
// fighters (and side 0's partner), the spawns, camera calls, sound calls and the two generators'
// states of the step; catches, hits, contacts and reflected shots come from the contact injector
// where a test needs them on a chosen frame. Every motion bound is checked against the manifests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"

namespace pimsy_specials_tests {

using script_run::at;
using script_run::during;
using script_run::FighterRole;
using script_run::InjectedContact;
using script_run::InjectedContactKind;
using script_run::PatternFacing;

struct Snap {
    bool exists = false;
    std::uint32_t handle = 0;
    std::uint16_t actionId = 0;
    std::uint16_t motionId = 0;
    std::int32_t frame = 0; // the motion frame counter after the step
    std::int16_t actionFrame = 0;
    std::uint8_t step = 0;
    std::int16_t gauge1 = 0;
    std::int16_t hp = 0;
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    bool facingLeft = false;
    std::uint8_t hitStateFlags = 0;
    std::uint8_t eventFlags = 0;
    std::uint8_t counterFlags = 0;
    std::uint32_t throwTarget = 0;
    std::uint32_t bubble = 0;
    bool bubbleFading = false;
    std::int16_t knockFramesTotal = 0;
    std::int16_t moveTimer = 0;
};

Snap snapOf(const LCharacter* f) {
    Snap s;
    if (!f)
        return s;
    s.exists = true;
    s.handle = f->handle;
    s.actionId = f->actionId;
    s.motionId = f->motionId;
    s.frame = f->frameEvents.frame;
    s.actionFrame = f->actionFrame;
    s.step = f->actionStep;
    s.gauge1 = f->gauge1;
    s.hp = f->hp;
    s.x = f->position.x;
    s.y = f->position.y;
    s.vx = f->velocity.x;
    s.facingLeft = (f->facingFlags & LCharacter::FACING_LEFT) != 0;
    s.hitStateFlags = f->hitStateFlags;
    s.eventFlags = f->eventFlags;
    s.counterFlags = f->counterFlags;
    s.throwTarget = f->throwTarget;
    s.bubble = f->ownedEffectList[0];
    const LEffect* bubble = f->ownedEffect(0);
    s.bubbleFading = bubble && bubble->endMode == LEffect::END_MODE_FADING;
    s.knockFramesTotal = f->knockFramesTotal;
    s.moveTimer = f->moveTimer;
    return s;
}

struct Step {
    Snap pimsy;
    Snap opponent;
    Snap partner;
    std::vector<RecordedSpawn> spawns;
    std::vector<RecordedCameraCall> camera;
    std::vector<SoundCall> sounds;
    GeneratorState first;
    GeneratorState second;
};

struct PimsyRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<std::string> unlisted;
    std::vector<Step> steps;

    int size() const { return static_cast<int>(steps.size()); }
    const Step& step(int i) const { return steps[static_cast<std::size_t>(i)]; }
    const Snap& at(int i) const { return step(i).pimsy; }
    int first(const std::function<bool(const Step&)>& holds, int from = 0) const {
        for (int i = std::max(from, 0); i < size(); ++i)
            if (holds(step(i)))
                return i;
        return -1;
    }
    int firstAction(std::uint16_t action, int from = 0) const {
        return first([action](const Step& s) { return s.pimsy.actionId == action; }, from);
    }
    int firstMotion(std::uint16_t motion, int from = 0) const {
        return first([motion](const Step& s) { return s.pimsy.motionId == motion; }, from);
    }
    // The spawns of an id and call kind, with their steps.
    std::vector<std::pair<int, RecordedSpawn>> spawnsOf(SpawnCall call, std::int32_t id) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (int i = 0; i < size(); ++i)
            for (const RecordedSpawn& s : step(i).spawns)
                if (s.call == call && s.id == id)
                    found.emplace_back(i, s);
        return found;
    }
    std::vector<std::pair<int, RecordedSpawn>> shots(std::int32_t id) const {
        return spawnsOf(SpawnCall::SHOT, id);
    }
    std::vector<std::pair<int, RecordedSpawn>> effects(std::int32_t id) const {
        return spawnsOf(SpawnCall::EFFECT, id);
    }
    // The steps of the sound calls of a name with the first argument.
    std::vector<int> soundSteps(const std::string& name, std::int64_t id) const {
        std::vector<int> found;
        for (int i = 0; i < size(); ++i)
            for (const SoundCall& call : step(i).sounds)
                if (call.name == name && !call.arguments.empty() && call.arguments[0] == id)
                    found.push_back(i);
        return found;
    }
    std::vector<RecordedCameraCall> raisedShakes() const {
        std::vector<RecordedCameraCall> found;
        for (const Step& s : steps)
            for (const RecordedCameraCall& call : s.camera)
                if (call.kind == RecordedCameraCall::Kind::SHAKE && call.raised)
                    found.push_back(call);
        return found;
    }
};

using Poke =
    std::function<void(int step, LCharacter& pimsy, LCharacter* opponent, LCharacter* partner)>;

struct Play {
    int side = 0;         // Pimsy's side
    bool partner = false; // Pimsy is side 0's partner (of character 6) instead
    Poke poke;
    std::vector<InjectedContact> contacts;
};

PimsyRun play(const std::string& text, const Play& options = {}) {
    PimsyRun run;
    SoundRecorder sounds;
    int index = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* pimsy =
                options.partner ? runner.fighter(0, false) : runner.fighter(options.side, true);
            LCharacter* opponent = runner.fighter(options.partner ? 1 : 1 - options.side, true);
            LCharacter* partner = runner.fighter(0, false);
            Step step;
            step.pimsy = snapOf(pimsy);
            step.opponent = snapOf(opponent);
            step.partner = snapOf(partner);
            step.spawns.assign(spawns.begin(), spawns.end());
            step.sounds = sounds.calls();
            sounds.clear();
            step.first = GeneratorState::of(firstGlobalRandom());
            step.second = GeneratorState::of(secondGlobalRandom());
            run.steps.push_back(std::move(step));
            if (pimsy && options.side == 1 && !options.partner)
                pimsy->gauge1 = 3000;
            if (pimsy && options.poke)
                options.poke(index, *pimsy, opponent, partner);
            ++index;
        },
        {}, options.contacts);
    script_run::keepPlayedOutcomeAndCameras(run, played);
    return run;
}

void expectClean(const PimsyRun& run) {
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty()) << run.unlisted.front();
}

// Pimsy against Quellin, Pimsy on the side given: on side 0 in training play (her gauges kept
// full), on side 1 in versus play (training play's side 1 is the dummy, which reads no inputs),
// where the run keeps her gauge 1 full.
std::string head(int steps, int side = 0) {
    return "seed 97\nstage 1\nplay " + std::string(side == 0 ? "4" : "3") + "\nmain " +
           std::to_string(side) + " 9\nmain " + std::to_string(1 - side) + " 6\n" +
           (side == 0 ? "training 0 gauge1 6\n" : "") + "steps " + std::to_string(steps) + "\n";
}

script_run::PatternLines command(int number, int step, int side = 0) {
    return script_run::commandPattern(number, step, side,
                                      side == 1 ? PatternFacing::LEFT : PatternFacing::RIGHT);
}

// The step a start of hers shows its action first; -1 without one.
int startOf(const PimsyRun& run, std::uint16_t action) {
    return run.firstAction(action);
}

// Frame n of her motion is the one her routine reads n + 1 steps after the start; a contact
// injected in the collision pass of step s is read on step s + 1.
int injectionStepFor(int start, int frame) {
    return start + frame;
}

// ---------------------------------------------------------------------------------------------
// The icicle corn.

struct CornCase {
    int command;
    std::uint16_t action;
    std::int32_t shot;
    float ahead;
};

// Frame 9: the corn 2.5 above her at 1.0, 1.8 and 2.6 by strength; the EX's 1.6 ahead aimed at
// the opponent from the second table.
TEST(PimsyIcicleCorn, EachStrengthDropsItsCornAheadOnFrame9) {
    const CornCase cases[] = {
        {0, 70, 57, 1.0f}, {1, 71, 57, 1.8f}, {2, 72, 57, 2.6f}, {3, 73, 58, 1.6f}};
    for (const CornCase& c : cases) {
        for (int side : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.action) + " side " + std::to_string(side));
            const PimsyRun run = play(head(140, side) + command(c.command, 60, side).text,
                                      Play{side, false, {}, {}});
            expectClean(run);
            const int start = startOf(run, c.action);
            ASSERT_GT(start, 0);
            const auto corns = run.shots(c.shot);
            ASSERT_FALSE(corns.empty());
            EXPECT_EQ(corns[0].first, start + 10);
            const Snap& s = run.at(corns[0].first);
            const ShotSpawnRequest& r = corns[0].second.shot;
            EXPECT_NEAR(r.position.x, s.x + (side == 1 ? -c.ahead : c.ahead), 1e-4f);
            EXPECT_NEAR(r.position.y, s.y + 2.5f, 1e-4f);
            EXPECT_EQ(r.ownerHandle, s.handle);
            EXPECT_EQ(r.altTable, c.shot == 58 ? 1 : 0);
            EXPECT_EQ(r.shotParam, c.shot == 58
                                       ? static_cast<std::int32_t>(run.step(start).opponent.handle)
                                       : 0);
            EXPECT_EQ(run.at(corns[0].first).counterFlags & 0x01, 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The reflector.

struct ReflectCase {
    int command;
    std::uint16_t action;
    int frame; // the motion frame on which the routine reads the taken-over shot
    float angle;
    float speed;
    float entryAirKnock; // the entry's float at 20: 1.4, 1.8 or 2.8
};

// A taken-over shot read on a strength's two level frames goes back level, on any other frame it
// climbs at 20 degrees; the speed and the entry are the strength's; the flag is cleared; effect
// 59 and sound 96 go with it.
TEST(PimsyReflector, ATakenOverShotGoesBackByTheStrengthsFrames) {
    const ReflectCase cases[] = {{8, 78, 8, 0.0f, 0.1f, 1.4f},    {8, 78, 9, 0.0f, 0.1f, 1.4f},
                                 {8, 78, 12, 20.0f, 0.1f, 1.4f},  {9, 79, 18, 0.0f, 0.15f, 1.8f},
                                 {9, 79, 20, 20.0f, 0.15f, 1.8f}, {10, 80, 29, 0.0f, 0.2f, 2.8f},
                                 {10, 80, 27, 20.0f, 0.2f, 2.8f}, {11, 81, 21, 0.0f, 0.2f, 2.8f},
                                 {11, 81, 22, 20.0f, 0.2f, 2.8f}};
    for (const ReflectCase& c : cases) {
        for (int side : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.action) + " frame " + std::to_string(c.frame) + " side " +
                         std::to_string(side));
            const std::string text = head(140, side) + command(c.command, 60, side).text;
            const PimsyRun probe = play(text, Play{side, false, {}, {}});
            const int start = startOf(probe, c.action);
            ASSERT_GT(start, 0);
            Play options{side, false, {}, {}};
            options.contacts = {{injectionStepFor(start, c.frame), FighterRole{side, true},
                                 InjectedContactKind::REFLECTED, FighterRole{1 - side, true},
                                 Vec3{1.0f, 1.0f, 0.0f}}};
            const PimsyRun run = play(text, options);
            expectClean(run);
            const auto shots = run.shots(49);
            ASSERT_EQ(shots.size(), 1u);
            const int answered = shots[0].first;
            EXPECT_EQ(answered, start + c.frame + 1);
            const Snap& s = run.at(answered);
            EXPECT_EQ(s.frame, c.frame + 1) << "read on frame " << c.frame;
            const ShotSpawnRequest& r = shots[0].second.shot;
            const float forward = side == 1 ? -1.0f : 1.0f;
            EXPECT_FLOAT_EQ(r.angle, c.angle);
            EXPECT_FLOAT_EQ(r.speed, c.speed);
            EXPECT_FLOAT_EQ(r.maxSpeed, c.speed);
            EXPECT_FLOAT_EQ(r.attack.airKnockSpeed, c.entryAirKnock);
            EXPECT_EQ(r.reflectable, 1);
            EXPECT_EQ(r.facingLeft, side == 1 ? 1 : 0);
            EXPECT_FLOAT_EQ(r.boxes[0].centre[0], -0.6f * forward);
            EXPECT_EQ(s.eventFlags & LCharacter::EVENT_REFLECTED_SHOT, 0);
            const auto answer = run.effects(59);
            ASSERT_EQ(answer.size(), 1u);
            EXPECT_EQ(answer[0].first, answered);
            EXPECT_NEAR(answer[0].second.effect.position.y, s.y - 0.1f, 1e-4f);
            EXPECT_EQ(run.soundSteps("playSe", 96), std::vector<int>{answered});
        }
    }
}

struct ShakeCase {
    const char* name;
    int command;
    std::uint16_t action;
    std::vector<int> contactFrames;
    float amplitude; // 0: no shake
    float decay;
};

// The shake comes once per move, only for a contact read inside the strength's window; strength
// 0 never shakes.
TEST(PimsyReflector, TheShakeComesOnceInsideTheWindow) {
    const ShakeCase cases[] = {{"strength 0 never", 8, 78, {8, 10, 14}, 0.0f, 0.0f},
                               {"strength 1 twice in its window", 9, 79, {18, 21}, 0.06f, 0.002f},
                               {"strength 1 after its window", 9, 79, {24}, 0.0f, 0.0f},
                               {"strength 2", 10, 80, {28, 33}, 0.08f, 0.0026666667f},
                               {"strength 2 after its window", 10, 80, {34}, 0.0f, 0.0f},
                               {"EX", 11, 81, {25}, 0.1f, 0.0033333334f}};
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = head(140) + command(c.command, 60).text;
        const int start = startOf(play(text), c.action);
        ASSERT_GT(start, 0);
        Play options;
        for (const int frame : c.contactFrames)
            options.contacts.push_back({injectionStepFor(start, frame),
                                        FighterRole{0, true},
                                        InjectedContactKind::DAMAGED,
                                        FighterRole{1, true},
                                        {}});
        const PimsyRun run = play(text, options);
        expectClean(run);
        const auto shakes = run.raisedShakes();
        if (c.amplitude == 0.0f) {
            EXPECT_TRUE(shakes.empty());
            continue;
        }
        ASSERT_EQ(shakes.size(), 1u);
        EXPECT_FLOAT_EQ(shakes[0].amplitude, c.amplitude);
        EXPECT_FLOAT_EQ(shakes[0].decay, c.decay);
    }
}

// ---------------------------------------------------------------------------------------------
// The capture special.

struct CaptureCase {
    int command;
    std::uint16_t action;
    int side;
    std::int16_t burstDamage; // the entry's damage: 1800, 2200, 2500 (3 to 6)
    std::uint8_t burstHitType;
    std::int16_t recoverFrom; // the actionFrame the recovery motion starts on
};

// An injected catch seals the opponent in action 282 for 240 frames inside the bubble that
// follows it; the burst spawns the strength's hidden shot once with sound 147 and effect 159, and
// on actionFrame 50 launches the victim into 289 by the entry (16 frames, toward her facing); the
// recovery motion 2250 starts at actionFrame 100 for strength 0 and 80 for the others, then she
// stands.
TEST(PimsyCapture, TheCatchSealsBurstsAndLaunches) {
    const CaptureCase cases[] = {{64, 113, 0, 1800, 1, 100},
                                 {65, 119, 0, 2200, 1, 80},
                                 {66, 125, 0, 2500, 1, 80},
                                 {67, 131, 0, 2500, 3, 80},
                                 {64, 113, 1, 1800, 1, 100}};
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + " side " + std::to_string(c.side));
        const std::string text = head(260, c.side) + command(c.command, 60, c.side).text;
        const int start = startOf(play(text, Play{c.side, false, {}, {}}), c.action);
        ASSERT_GT(start, 0);
        Play options{c.side, false, {}, {}};
        options.contacts = {{injectionStepFor(start, 6),
                             FighterRole{c.side, true},
                             InjectedContactKind::THROW,
                             FighterRole{1 - c.side, true},
                             {}}};
        const PimsyRun run = play(text, options);
        expectClean(run);
        const int caught = start + 7;
        EXPECT_EQ(run.at(caught).step, 20);
        EXPECT_EQ(run.at(caught).motionId, 2230);
        EXPECT_EQ(run.step(caught).opponent.actionId, 282);
        EXPECT_FLOAT_EQ(run.step(caught).opponent.y, 0.0f);
        EXPECT_NE(run.at(caught).counterFlags & 0x40, 0);
        const auto bubbles = run.effects(155);
        ASSERT_EQ(bubbles.size(), 1u);
        EXPECT_EQ(bubbles[0].first, caught);
        EXPECT_EQ(bubbles[0].second.effect.attachHandle, run.step(caught).opponent.handle);
        EXPECT_EQ(bubbles[0].second.effect.followMode, 1);
        EXPECT_EQ(bubbles[0].second.effect.followLocator, 1);
        EXPECT_EQ(run.at(caught).bubble, bubbles[0].second.handle);

        const auto bursts = run.shots(7);
        ASSERT_EQ(bursts.size(), 1u);
        const int burst = bursts[0].first;
        EXPECT_EQ(run.at(burst).actionFrame, 50) << "read on actionFrame 49";
        const ShotSpawnRequest& r = bursts[0].second.shot;
        EXPECT_EQ(r.attack.damage, c.burstDamage);
        EXPECT_EQ(r.attack.hitType, c.burstHitType);
        EXPECT_EQ(r.keepOwner, 1);
        EXPECT_EQ(r.spawnerParam, 2);
        EXPECT_EQ(r.reflectable, 0);
        EXPECT_EQ(run.soundSteps("playSe", 147), std::vector<int>{burst});
        std::vector<int> burstEffects;
        for (const auto& [step, spawn] : run.effects(159))
            burstEffects.push_back(step);
        ASSERT_GE(burstEffects.size(), 2u);
        EXPECT_EQ(burstEffects[0], caught);
        EXPECT_EQ(burstEffects[1], burst);
        EXPECT_TRUE(run.at(burst).bubbleFading);

        // The burst's hit stops her; her next frame (actionFrame 50) launches the victim.
        const int launch = run.first([](const Step& s) { return s.pimsy.step == 40; }, burst);
        ASSERT_GT(launch, burst);
        EXPECT_EQ(run.at(launch).actionFrame, 51);
        const Snap& launched = run.step(launch).opponent;
        EXPECT_EQ(launched.actionId, 289);
        EXPECT_EQ(launched.knockFramesTotal, 16);
        EXPECT_EQ(launched.vx > 0.0f, c.side == 0);
        const int recovery = run.firstMotion(2250, burst);
        ASSERT_GT(recovery, launch);
        EXPECT_EQ(run.at(recovery).actionFrame, c.recoverFrom + 1);
        EXPECT_GT(run.firstAction(1, burst), recovery);
    }
}

// A victim knocked into another reaction while sealed ends the move in its recovery with the
// bubble burst and no burst shot; without a catch the reach ends in 2220 and she stands.
TEST(PimsyCapture, AnEscapedOrMissedCatchEndsWithoutTheBurst) {
    const std::string text = head(200) + command(64, 60).text;
    const int start = startOf(play(text), 113);
    ASSERT_GT(start, 0);
    Play options;
    options.contacts = {{injectionStepFor(start, 6),
                         FighterRole{0, true},
                         InjectedContactKind::THROW,
                         FighterRole{1, true},
                         {}}};
    const int knocked = start + 20;
    options.poke = [&](int step, LCharacter&, LCharacter* opponent, LCharacter*) {
        if (step == knocked && opponent)
            opponent->enterAction273(20, 0.0f, 1.0f);
    };
    const PimsyRun escaped = play(text, options);
    expectClean(escaped);
    EXPECT_EQ(escaped.at(knocked).step, 20);
    EXPECT_EQ(escaped.at(knocked + 1).step, 50);
    EXPECT_TRUE(escaped.at(knocked + 1).bubbleFading);
    ASSERT_EQ(escaped.effects(159).size(), 2u);
    EXPECT_EQ(escaped.effects(159)[1].first, knocked + 1);
    EXPECT_TRUE(escaped.shots(7).empty());
    EXPECT_TRUE(escaped.soundSteps("playSe", 147).empty());
    EXPECT_GT(escaped.firstAction(1, knocked), knocked);

    const PimsyRun missed = play(text);
    expectClean(missed);
    const int miss = missed.firstMotion(2220);
    ASSERT_GT(miss, start);
    EXPECT_EQ(missed.at(miss).step, 10);
    EXPECT_TRUE(missed.effects(155).empty());
    EXPECT_GT(missed.firstAction(1, miss), miss);
}

// ---------------------------------------------------------------------------------------------
// Ice on ice.

// The pause on motion frame 12 (camera on her, freeze 64, effects 47, 48 and the super effect),
// the pose held on frame 16 to actionFrame 77 without damage, the drop 56 frames into the pose
// with entry 7 and its box mirrored facing left, kept by its owner; then 3020, 3030 and stand.
TEST(PimsyIceOnIce, ThePausePoseAndDrop) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        const PimsyRun run =
            play(head(300, side) + command(84, 60, side).text, Play{side, false, {}, {}});
        expectClean(run);
        const int start = startOf(run, 197);
        ASSERT_GT(start, 0);
        const int opening = start + 13;
        const Step& o = run.step(opening);
        ASSERT_EQ(o.camera.size(), 1u);
        EXPECT_EQ(o.camera[0].object, o.pimsy.handle);
        EXPECT_FLOAT_EQ(o.camera[0].offset.y, -0.2f);
        EXPECT_EQ(o.camera[0].zoomSteps, 6);
        EXPECT_EQ(o.camera[0].frames, 60);
        EXPECT_FLOAT_EQ(o.camera[0].zoom, 1.2f);
        EXPECT_EQ(run.effects(47).size(), 1u);
        EXPECT_EQ(run.effects(47)[0].first, opening);
        EXPECT_EQ(run.effects(48)[0].first, opening);
        EXPECT_NE(o.pimsy.counterFlags & 0x40, 0);
        // The pose: the frame stays while actionFrame is below 77; no damage from the pause on.
        const int pose = run.first([](const Step& s) { return s.pimsy.frame >= 17; }, opening);
        ASSERT_GT(pose, opening);
        const int released = run.first(
            [](const Step& s) { return s.pimsy.actionId == 197 && s.pimsy.actionFrame > 77; },
            pose);
        ASSERT_GT(released, pose);
        for (int i = pose; i < released - 1; ++i)
            EXPECT_EQ(run.at(i).frame, run.at(pose).frame) << i;
        for (int i = opening; i < released - 1; ++i)
            EXPECT_EQ(run.at(i).hitStateFlags & 0x10, 0) << i;
        EXPECT_NE(run.at(released).hitStateFlags & 0x10, 0);

        const auto drops = run.shots(59);
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0].first - pose, 55) << "the 56th frame of the pose";
        const ShotSpawnRequest& r = drops[0].second.shot;
        EXPECT_EQ(r.keepOwner, 1);
        EXPECT_EQ(r.reflectable, 0);
        EXPECT_EQ(r.attack.damage, 3000);
        EXPECT_FLOAT_EQ(r.boxes[0].centre[0], side == 1 ? 0.25f : -0.25f);
        EXPECT_NEAR(r.position.x, run.at(drops[0].first).x + (side == 1 ? -1.6f : 1.6f), 1e-4f);
        const int wait = run.firstMotion(3020, start);
        const int recover = run.firstMotion(3030, start);
        ASSERT_GT(wait, drops[0].first);
        EXPECT_EQ(recover - wait, 61);
        EXPECT_GT(run.firstAction(1, recover), recover);
    }
}

// A hit read during the held pose (below actionFrame 77) takes no HP; one read after takes it.
TEST(PimsyIceOnIce, AHitInThePoseTakesNoHp) {
    const std::string text = head(300) + command(84, 60).text;
    const int start = startOf(play(text), 197);
    ASSERT_GT(start, 0);
    struct Case {
        int actionFrame;
        bool hurts;
    } cases[] = {{40, false}, {76, false}, {82, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionFrame);
        Play options;
        const int hitStep = start + c.actionFrame;
        InjectedContact hit{
            hitStep, FighterRole{1, true}, InjectedContactKind::HIT, FighterRole{0, true}, {}};
        hit.damage = 500;
        options.contacts = {hit};
        const PimsyRun run = play(text, options);
        expectClean(run);
        EXPECT_EQ(run.at(hitStep - 1).actionFrame, c.actionFrame);
        EXPECT_EQ(run.at(hitStep).hp, run.at(hitStep - 1).hp - (c.hurts ? 500 : 0));
    }
}

// ---------------------------------------------------------------------------------------------
// The capture super.

struct MissCase {
    const char* name;
    int command;
    int pauseFrame;
    int missedFrames;
};

// Without a catch: 1000 spent at the pause (motion frame 2 for the first form, 4 for the second),
// the missed pose 3120 for 20 or 60 frames, 3121 and stand.
TEST(PimsyCaptureSuper, WithoutACatchItPaysAndRecovers) {
    const MissCase cases[] = {{"first form", 80, 2, 20}, {"second form", 85, 4, 60}};
    for (const MissCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PimsyRun run = play(head(260) + command(c.command, 60).text);
        expectClean(run);
        const int start = startOf(run, 208);
        ASSERT_GT(start, 0);
        const int paid = run.first([](const Step& s) { return s.pimsy.gauge1 < 3000; }, start);
        EXPECT_EQ(paid, start + c.pauseFrame + 1);
        EXPECT_EQ(run.at(paid).gauge1, 2000);
        const int missed = run.firstMotion(3120, start);
        const int after = run.firstMotion(3121, start);
        ASSERT_GT(missed, paid);
        EXPECT_EQ(after - missed, c.missedFrames);
        EXPECT_GT(run.firstAction(1, after), after);
    }
}

struct CatchCase {
    const char* name;
    int command;
    int pauseFrame;
};

// A catch from the pose: the victim put 1.6 before her on the ground in 282, the bubble (157)
// following it. The first form's approach, effect 158, 30 hail hits with entry 8 on the
// actionFrames that are multiples of 4 from 90 to 210 of 3160, each around the victim's middle,
// its burst with entry 9 at 270 and the launch, then 3170. The second form's voice line 95 and
// its heavy burst with entry 10 at actionFrame 60 of 3161, then 3171. The super state is held at
// 2 from the pause on.
TEST(PimsyCaptureSuper, ACatchIsSealedHailedAndBurst) {
    const CatchCase cases[] = {{"first form", 80, 2}, {"second form", 85, 4}};
    for (const CatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool first = c.command == 80;
        const std::string text = head(760) + command(c.command, 60).text;
        const int start = startOf(play(text), 208);
        ASSERT_GT(start, 0);
        Play options;
        options.contacts = {{start + c.pauseFrame + 2,
                             FighterRole{0, true},
                             InjectedContactKind::THROW,
                             FighterRole{1, true},
                             {}}};
        const PimsyRun run = play(text, options);
        expectClean(run);
        const int sealed = run.firstMotion(first ? 3130 : 3131, start);
        ASSERT_GT(sealed, start);
        EXPECT_EQ(run.at(sealed - 1).actionFrame, 63) << "from actionFrame 63";
        const Snap& victim = run.step(sealed).opponent;
        EXPECT_EQ(victim.actionId, 282);
        EXPECT_NEAR(victim.x, run.at(sealed).x + 1.6f, 1e-4f);
        EXPECT_FLOAT_EQ(victim.y, 0.0f);
        const auto bubbles = run.effects(157);
        ASSERT_EQ(bubbles.size(), 1u);
        EXPECT_EQ(bubbles[0].first, sealed + 1);
        EXPECT_EQ(bubbles[0].second.effect.attachHandle, victim.handle);
        for (int i = run.first([](const Step& s) { return s.pimsy.gauge1 < 3000; }, start);
             i < run.size() && run.at(i).actionId == 208; ++i)
            EXPECT_EQ((run.at(i).eventFlags >> 2) & 3, 2) << i;

        const auto hidden = run.shots(7);
        const int launchAt = first ? run.firstMotion(3160) : run.firstMotion(3161);
        ASSERT_GT(launchAt, sealed);
        if (first) {
            EXPECT_EQ(run.effects(158).size(), 1u);
            ASSERT_EQ(hidden.size(), 31u);
            for (std::size_t k = 0; k < 30; ++k) {
                SCOPED_TRACE(k);
                const int step = hidden[k].first;
                EXPECT_EQ(run.at(step).actionFrame, static_cast<std::int16_t>(93 + 4 * k));
                const ShotSpawnRequest& r = hidden[k].second.shot;
                EXPECT_EQ(r.attack.damage, 60);
                const Snap& held = run.step(step).opponent;
                EXPECT_LE(std::fabs(r.position.x - held.x), 0.5f);
            }
            EXPECT_EQ(hidden[30].second.shot.attack.damage, 2000);
            EXPECT_EQ(run.at(hidden[30].first - 1).actionFrame, 270);
            EXPECT_EQ(run.soundSteps("playSe", 218).size(), 1u);
            EXPECT_EQ(run.soundSteps("playSe", 219).size(), 1u);
        } else {
            ASSERT_EQ(hidden.size(), 1u);
            EXPECT_EQ(hidden[0].second.shot.attack.damage, 2800);
            EXPECT_EQ(run.at(hidden[0].first - 1).actionFrame, 60);
            const std::vector<int> voices = run.soundSteps("playVoice", 9);
            ASSERT_EQ(voices.size(), 1u);
            const SoundCall* voice = nullptr;
            for (const SoundCall& call : run.step(voices[0]).sounds)
                if (call.name == "playVoice")
                    voice = &call;
            ASSERT_NE(voice, nullptr);
            ASSERT_GE(voice->arguments.size(), 3u);
            EXPECT_EQ(voice->arguments[1], 95);
            EXPECT_EQ(voice->arguments[2], run.at(voices[0]).handle);
        }
        const int burst = hidden.back().first;
        EXPECT_EQ(run.soundSteps("playSe", 147), std::vector<int>{burst});
        EXPECT_EQ(run.step(burst).opponent.actionId, 289);
        EXPECT_TRUE(run.at(burst).bubbleFading);
        const int ending = run.firstMotion(first ? 3170 : 3171, burst);
        ASSERT_GT(ending, burst);
        EXPECT_EQ(run.at(ending).actionFrame, 31) << "30 frames after the burst";
        EXPECT_GT(run.firstAction(1, ending), ending);
    }
}

// ---------------------------------------------------------------------------------------------
// The partner attacks: Pimsy as the partner of character 6, called by button 4 (attack 1), 2 + 4
// (attack 2) and 3 + 4 (attack 3); attack 4 is the call's variant set to 3 as the partner
// arrives.

std::string partnerHead(int steps) {
    return "seed 97\nstage 1\nplay 4\nmain 0 6\npartner 0 9\nmain 1 6\n"
           "training 0 gauge1 6 gauge2 4\nsteps " +
           std::to_string(steps) + "\n";
}

Play asPartner() {
    Play options;
    options.partner = true;
    return options;
}

int partnerStart(const PimsyRun& run, std::uint16_t action) {
    return run.firstAction(action);
}

// Attack 1 slides 0.08 braked by an eighth on frames 8 to 14; every attack leaves through the
// partner-leave action at its end.
TEST(PimsyPartner, AttackOneSlidesAndEveryAttackLeaves) {
    const PimsyRun run = play(partnerHead(200) + at(40, "4"), asPartner());
    expectClean(run);
    const int start = partnerStart(run, 307);
    ASSERT_GT(start, 0);
    EXPECT_EQ(run.at(start).motionId, 7110);
    EXPECT_NEAR(run.at(start + 8).x, run.at(start).x, 1e-5f);
    float speed = 0.08f;
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(run.at(start + 9 + k).x - run.at(start + 8 + k).x, speed, 1e-5f);
        speed -= 0.01f;
    }
    EXPECT_NEAR(run.at(start + 16).x, run.at(start + 15).x, 1e-5f);
    const int leave = partnerStart(run, 314);
    EXPECT_EQ(run.at(leave - 1).actionId, 307);
}

// Attack 2 answers an injected reflect result with shot 49 of entry 13 at 0.2, level on frames
// 28 and 29 and at 30 degrees otherwise, without a shake even on a contact.
TEST(PimsyPartner, AttackTwoSendsShotsBackWithoutAShake) {
    const std::string text = partnerHead(200) + at(40, "2 4");
    const int start = partnerStart(play(text, asPartner()), 308);
    ASSERT_GT(start, 0);
    struct Case {
        int frame;
        float angle;
    } cases[] = {{28, 0.0f}, {29, 0.0f}, {31, 30.0f}, {25, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Play options = asPartner();
        options.contacts = {{start + c.frame,
                             FighterRole{0, false},
                             InjectedContactKind::REFLECTED,
                             FighterRole{1, true},
                             {}},
                            {start + c.frame,
                             FighterRole{0, false},
                             InjectedContactKind::DAMAGED,
                             FighterRole{1, true},
                             {}}};
        const PimsyRun run = play(text, options);
        expectClean(run);
        const auto shots = run.shots(49);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(run.at(shots[0].first).frame, c.frame + 1);
        EXPECT_FLOAT_EQ(shots[0].second.shot.angle, c.angle);
        EXPECT_FLOAT_EQ(shots[0].second.shot.speed, 0.2f);
        EXPECT_FLOAT_EQ(shots[0].second.shot.attack.airKnockSpeed, 2.8f);
        EXPECT_EQ(run.effects(59).size(), 1u);
        for (int i = start; i < partnerStart(run, 314); ++i)
            for (const RecordedCameraCall& call : run.step(i).camera)
                EXPECT_NE(call.kind, RecordedCameraCall::Kind::SHAKE) << i;
        EXPECT_EQ(run.at(partnerStart(run, 314) - 1).actionId, 308);
    }
}

// Attack 3 drops the EX corn 2.2 ahead with variant 1; attack 4 shows the super's effects and
// drops ice on ice on 3020's first frame without keepOwner; both leave at their end.
TEST(PimsyPartner, AttacksThreeAndFourDropTheirShots) {
    const PimsyRun corn = play(partnerHead(200) + at(40, "3 4"), asPartner());
    expectClean(corn);
    const int third = partnerStart(corn, 309);
    ASSERT_GT(third, 0);
    const auto corns = corn.shots(58);
    ASSERT_FALSE(corns.empty());
    EXPECT_EQ(corns[0].first, third + 10);
    EXPECT_EQ(corns[0].second.shot.spawnerParam, 1);
    EXPECT_NEAR(corns[0].second.shot.position.x, corn.at(corns[0].first).x + 2.2f, 1e-4f);
    EXPECT_EQ(corn.at(partnerStart(corn, 314) - 1).actionId, 309);

    Play options = asPartner();
    options.poke = [](int, LCharacter& partner, LCharacter*, LCharacter*) {
        if (partner.actionId == 305)
            partner.partnerVariant = 3;
    };
    const PimsyRun ice = play(partnerHead(300) + at(40, "4"), options);
    expectClean(ice);
    const int fourth = partnerStart(ice, 311);
    ASSERT_GT(fourth, 0);
    EXPECT_EQ(ice.at(fourth).motionId, 3010);

    // Called with the cut-in, whose stop holds her first frame: the effects come on her first
    // update all the same.
    ASSERT_EQ(ice.effects(47).size(), 1u);
    EXPECT_GE(ice.effects(47)[0].first, fourth);
    EXPECT_LT(ice.effects(47)[0].first, ice.firstMotion(3020, fourth));
    const auto drops = ice.shots(59);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].second.shot.keepOwner, 0);
    EXPECT_EQ(drops[0].first, ice.firstMotion(3020, fourth) + 1);
    EXPECT_EQ(ice.firstMotion(3030, fourth) - ice.firstMotion(3020, fourth), 51);
    EXPECT_EQ(ice.at(partnerStart(ice, 314) - 1).actionId, 311);
    EXPECT_EQ(ice.effects(50).size(), 0u) << "no super pause";
}

// ---------------------------------------------------------------------------------------------
// The whole move set in one battle, twice.

// Pimsy (with a second Pimsy as her partner) against Quellin with Tovan as his partner, in versus
// play with the gauges and Quellin's HP kept up by the run: Tovan's wave (called by 2 + 4) taken
// over by her reflector 1, the icicle corns 0 and EX, the reflectors 0, 2 and EX, the capture
// special with a catch after a walk, the capture super's first form missed, ice on ice, the first
// form with a catch, the second form with a catch and missed after a walk back, then her four
// partner attacks (the first call's variant made 3 as it arrives).
std::string battleText() {
    return "seed 97\nstage 1\nplay 3\nmain 0 9\npartner 0 9 colour 2\nmain 1 6\npartner 1 1\n"
           "steps 3600\n" +
           at(40, "2 4", 1) + command(9, 74).text + command(0, 200).text + command(3, 260).text +
           command(8, 320).text + command(10, 380).text + command(11, 440).text +
           during(500, 590, "R") + command(64, 600).text + command(80, 900).text +
           command(84, 1050).text + during(1250, 1340, "R") + command(80, 1350).text +
           during(2000, 2090, "R") + command(85, 2100).text + during(2380, 2430, "L") +
           command(85, 2450).text + at(2650, "4") + at(2950, "4") + at(3150, "2 4") +
           at(3350, "3 4");
}

Play battleOptions() {
    Play options;
    options.poke = [](int step, LCharacter& pimsy, LCharacter* opponent, LCharacter* partner) {
        pimsy.gauge1 = 3000;
        pimsy.gauge2 = 4000;
        if (opponent) {
            opponent->gauge1 = 3000;
            opponent->gauge2 = 4000;
            opponent->hp = opponent->hpMax;
        }
        if (step >= 2650 && step < 2700 && partner && partner->actionId == 305)
            partner->partnerVariant = 3;
    };
    return options;
}

// The draws of a generator between two of its states; -1 beyond the limit.
int drawsBetween(const GeneratorState& from, const GeneratorState& to) {
    RRandomXor32 walker(from.w, from.x, from.y, from.z);
    for (int n = 0; n < 1 << 16; ++n) {
        if (GeneratorState::of(walker) == to)
            return n;
        walker.nextInt();
    }
    return -1;
}

std::vector<int> drawsPerStep(const PimsyRun& run, bool first) {
    std::vector<int> draws;
    for (int i = 1; i < run.size(); ++i)
        draws.push_back(first ? drawsBetween(run.step(i - 1).first, run.step(i).first)
                              : drawsBetween(run.step(i - 1).second, run.step(i).second));
    return draws;
}

// Played twice from one seed and one input, the battle hashes alike on every step and both
// generators take as many draws on every step; every move of hers was in it.
TEST(PimsySpecialsBattle, EveryMovePlaysAlikeTwice) {
    const PimsyRun first = play(battleText(), battleOptions());
    const PimsyRun second = play(battleText(), battleOptions());
    expectClean(first);
    ASSERT_EQ(second.code, 0) << second.error;
    EXPECT_EQ(first.lines, second.lines);
    const std::vector<int> gameDraws = drawsPerStep(first, false);
    EXPECT_EQ(gameDraws, drawsPerStep(second, false));
    EXPECT_EQ(drawsPerStep(first, true), drawsPerStep(second, true));
    EXPECT_EQ(std::count(gameDraws.begin(), gameDraws.end(), -1), 0);

    for (const std::uint16_t action : {70, 73, 78, 79, 80, 81, 113, 197, 208})
        EXPECT_GE(first.firstAction(action), 0) << "action " << action;
    for (const std::uint16_t motion : {3110, 3111, 3120, 3130, 3131, 3160, 3161})
        EXPECT_GE(first.firstMotion(motion), 0) << "motion " << motion;
    for (const std::uint16_t action : {307, 308, 309, 311})
        EXPECT_GE(first.first([action](const Step& s) { return s.partner.actionId == action; }), 0)
            << "partner action " << action;
    EXPECT_FALSE(first.shots(14).empty()) << "Tovan's wave";
    EXPECT_EQ(first.shots(49).size(), 1u) << "the wave sent back";
    EXPECT_GE(first.shots(7).size(), 31u);
    int launches = 0;
    for (int i = 1; i < first.size(); ++i)
        launches +=
            first.step(i - 1).opponent.actionId == 282 && first.step(i).opponent.actionId == 289;
    EXPECT_EQ(launches, 3) << "the capture special and both forms of the super";
}

} // namespace pimsy_specials_tests
