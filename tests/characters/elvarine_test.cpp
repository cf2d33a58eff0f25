// Elvarine's move set: her installer and partner entries over bare fighters, and her moves played
// as whole battles over the generated content against Dorn (character 7), or called in as the
// partner of Dorn's side. Each step the test records Elvarine, her opponent, the caller, the
// spawns, sounds and camera calls the step made, and reads the moves frame by frame from those
// records; a test may adjust her after a step (gauge 1, the jump direction, a motion, a lock).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/command_input_record.h"
#include "game/battle/fighter_hook_block.h"
#include "game/characters/elvarine/elvarine.h"
#include "game/characters/elvarine/elvarine_moves.h"
#include "game/characters/elvarine/elvarine_records.h"
#include "game/characters/preload_table.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/unit_support.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command_library.h"
#include "tests/battle/shot_test_support.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"
#include "tests/characters/hook_slot_rows.h"

namespace elvarine_tests {

using script_run::at;
using script_run::during;
using script_run::PatternFacing;

// ---------------------------------------------------------------------------------------------
// Bare fighters: the installer, the inline actions, the preload entry, the partner entries.

using hook_slot_rows::actSlot;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

using ElvarineBare = ShotTest;

// The 24 slots she writes hold her table's functions, the shared ones the very functions of the
// other units; the four she must not write (null rows here) keep the constructor's defaults.
TEST_F(ElvarineBare, EveryHookSlotHoldsWhatHerTableNames) {
    using B = FighterHookBlock;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &elvarineActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &elvarineCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &LCharacter::tryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &LCharacter::tryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &elvarineTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &elvarineTryNeutralMove),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &elvarineTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &elvarineTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &elvarinePartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, &elvarinePartnerArrive),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart, nullptr),
        testSlot("onPartnerLeave", &B::onPartnerLeave, nullptr),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &snerravelPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &elvarinePartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &elvarinePartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update,
                 &elvarinePartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &elvarinePartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update,
                 &elvarinePartnerAttack4Update),
    };
    // With the stage-collision slot, whose hook is of its own kind, the block's 28 slots.
    ASSERT_EQ(rows.size() + 1, 28u);
    const auto defaults = std::make_unique<LCharacter>();
    constructFighterDefaults(*defaults);
    const auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    elvarineInstallHooks(*fighter);
    for (const SlotRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.act) {
            EXPECT_EQ(fighter->hooks.*row.act,
                      row.expectedAct ? row.expectedAct : defaults->hooks.*row.act);
        } else {
            EXPECT_EQ(fighter->hooks.*row.test,
                      row.expectedTest ? row.expectedTest : defaults->hooks.*row.test);
        }
    }
    EXPECT_EQ(fighter->hooks.onStageCollision, defaults->hooks.onStageCollision);
    // Entry 11 of the preload table answers true and loads nothing.
    ASSERT_NE(preloadEntry(11), nullptr);
    EXPECT_TRUE(preloadEntry(11)());
    EXPECT_TRUE(preloadAssetsOf(11).empty());
}

// Her charge rows are the 30-frame tables, never the 50-frame ones the same states hold for
// other units; the rest of her rows are the catalogue's.
TEST(ElvarineCommands, TheChargeStatesWatchTheThirtyFrameTables) {
    const MotionCommandStep* const shortCharges[] = {
        MOTION_CHARGE_L_R_1, MOTION_CHARGE_L_R_2, MOTION_CHARGE_L_R_3, MOTION_CHARGE_L_R_23,
        MOTION_CHARGE_R_L_1, MOTION_CHARGE_R_L_2, MOTION_CHARGE_R_L_3, MOTION_CHARGE_R_L_23,
        MOTION_CHARGE_D_U_1, MOTION_CHARGE_D_U_2, MOTION_CHARGE_D_U_3, MOTION_CHARGE_D_U_23};
    std::vector<std::uint8_t> states;
    for (const UnitCommandRow& row : ELVARINE_COMMAND_ROWS) {
        states.push_back(row.state);
        if (row.state >= 52 && row.state <= 63)
            EXPECT_EQ(row.table, shortCharges[row.state - 52]) << "state " << int(row.state);
        else
            EXPECT_EQ(row.table, commandCatalogue(row.state)) << "state " << int(row.state);
    }
    const std::vector<std::uint8_t> expected = {8,  9,  10, 11, 16, 17, 18, 19, 52, 53, 54,
                                                55, 56, 57, 58, 59, 60, 61, 62, 63, 84, 85};
    EXPECT_EQ(states, expected);
}

// The dispatch: 95 to 98, 105 and 106 stand once their motion has ended and not before; the
// EX glow is on while the strength is 3; any action of no move of hers goes to the common actions
// (the stand stays the stand).
TEST_F(ElvarineBare, TheInlineActionsStandAtTheirMotionsEnd) {
    for (const std::uint16_t action : {95, 96, 97, 98, 105, 106}) {
        for (const bool ended : {false, true}) {
            SCOPED_TRACE("action " + std::to_string(action) + (ended ? ", ended" : ""));
            LCharacter* f = makeFighter(0, false);
            ASSERT_NE(f, nullptr);
            elvarineInstallHooks(*f);
            f->actionId = action;
            f->strengthVariant = action == 106 ? 3 : 2;
            f->frameEvents.endPassed = ended ? 1 : 0;
            elvarineActionUpdate(f);
            if (ended) {
                EXPECT_NE(f->actionId, action);
            } else {
                EXPECT_EQ(f->actionId, action);
            }
            objects().destroyAll();
        }
    }
}

// The up attack's release flag: one step without button 3 in the held word sets it, and a locked
// input counts as not held.
TEST_F(ElvarineBare, ALockedInputCountsAsButtonThreeLetGo) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "held");
        LCharacter* f = makeFighter(0, false);
        ASSERT_NE(f, nullptr);
        f->actionId = 103;
        f->strengthVariant = 2;
        f->actionWords[0] = 0;
        f->commandInput.held = CommandInput::BUTTON_3;
        if (locked)
            f->commandInput.flags |= CommandInput::FLAG_INPUT_LOCK;
        f->actionFrame = 10;
        elvarineMove101(*f);
        EXPECT_EQ(elvarineCount(*f, 0), locked ? 1 : 0);
        // The flag stays for the rest of the move, held again or not.
        f->commandInput.flags = 0;
        f->actionFrame = 47;
        elvarineMove101(*f);
        EXPECT_EQ(f->actionId, locked ? 103 : 105);
        objects().destroyAll();
    }
}

// The air special's gate: after a forward jump the dive starts only out of motions 2110 to 2140
// (the up attacks and the heavy continuation); after a straight or backward jump out of any
// motion. The quarter circle back + 3 is matched for her facing right, in the air.
TEST_F(ElvarineBare, AfterAForwardJumpTheDiveStartsOnlyOutOfTheUpAttack) {
    struct Case {
        std::int8_t jumpDirection;
        std::uint16_t motion;
        bool starts;
    };
    const Case cases[] = {{1, 2110, true},  {1, 2120, true},  {1, 2130, true}, {1, 2140, true},
                          {1, 2109, false}, {1, 2150, false}, {1, 740, false}, {0, 740, true},
                          {-1, 740, true},  {0, 2150, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("jump " + std::to_string(c.jumpDirection) + ", motion " +
                     std::to_string(c.motion));
        LCharacter* f = makeFighter(0, false);
        ASSERT_NE(f, nullptr);
        elvarineInstallHooks(*f);
        f->position = Vec3{0.0f, 2.0f, 0.0f};
        f->actionId = 12;
        f->motionId = c.motion;
        f->jumpDirection = c.jumpDirection;
        f->characterMatchState(18).matched = 1;
        EXPECT_EQ(elvarineTrySpecial(f), c.starts);
        EXPECT_EQ(f->actionId, c.starts ? 109 : 12);
        objects().destroyAll();
    }
}

struct EnterCase {
    std::uint8_t variant;
    bool callerLeft;
    bool withCaller;
    bool withTarget;
    Vec3 position;
    Vec3 velocity;
    std::uint16_t motion;
};

// The caller at x 1.0, its target at (3.0, 0, 0.5); the partner starts at (7, 0, 0) with the
// velocity (0.3, 0.3, 0.3). Variant 0 is the default entry (checked against it).
TEST_F(ElvarineBare, ThePartnerEntersWhereTheCallsVariantSays) {
    const Vec3 kept{0.3f, 0.3f, 0.3f};
    const EnterCase cases[] = {
        {1, false, true, true, {-2.4f, 2.0f, 0.0f}, {0.2125f, -0.125f, 0.0f}, 740},
        {1, true, true, true, {4.4f, 2.0f, 0.0f}, {-0.2125f, -0.125f, 0.0f}, 740},
        {2, false, true, true, {-2.4f, 3.0f, 0.5f}, kept, 740},
        {2, true, true, true, {8.4f, 3.0f, 0.5f}, kept, 740},
        {3, false, true, true, {0.0f, 1.8f, 0.5f}, {0.12f, -0.1f, 0.0f}, 740},
        {3, true, true, true, {6.0f, 1.8f, 0.5f}, {-0.12f, -0.1f, 0.0f}, 740},
        // Without caller and target: facing right, the target at x 0, z 0.
        {2, true, false, false, {-5.4f, 3.0f, 0.0f}, kept, 740},
        {3, true, false, false, {-3.0f, 1.8f, 0.0f}, {0.12f, -0.1f, 0.0f}, 740},
        // Variant 1 without a caller: nothing moves.
        {1, false, false, true, {7.0f, 0.0f, 0.0f}, kept, 110},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) +
                     (c.callerLeft ? ", left" : ", right") + (c.withCaller ? "" : ", no caller") +
                     (c.withTarget ? "" : ", no target"));
        LCharacter* caller = makeFighter(0, c.callerLeft);
        LCharacter* target = makeFighter(1, !c.callerLeft);
        LCharacter* partner = makeFighter(0, !c.callerLeft);
        ASSERT_TRUE(caller && target && partner);
        caller->position = Vec3{1.0f, 0.0f, 0.0f};
        target->position = Vec3{3.0f, 0.0f, 0.5f};
        partner->position = Vec3{7.0f, 0.0f, 0.0f};
        partner->velocity = kept;
        partner->motionId = 110;
        partner->actionWords[0] = 9;
        partner->mainFighter = c.withCaller ? caller->handle : 0;
        partner->partnerTarget = c.withTarget ? target->handle : 0;
        partner->partnerVariant = c.variant;
        elvarinePartnerEnter(partner);
        EXPECT_NEAR(partner->position.x, c.position.x, 1e-5f);
        EXPECT_NEAR(partner->position.y, c.position.y, 1e-5f);
        EXPECT_NEAR(partner->position.z, c.position.z, 1e-5f);
        EXPECT_NEAR(partner->velocity.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(partner->velocity.y, c.velocity.y, 1e-5f);
        EXPECT_NEAR(partner->velocity.z, c.velocity.z, 1e-5f);
        EXPECT_EQ(partner->motionId, c.motion);
        if (c.motion == 740) {
            const bool left = c.withCaller && c.callerLeft;
            EXPECT_EQ(partner->facingFlags & 0x1f, left ? 0x1f : 0x00);
        }
        if (c.variant >= 2) {
            EXPECT_EQ(partner->actionWords[0], 0);
        }
        objects().destroyAll();
    }
    // Variant 0: exactly the default entry.
    for (const bool left : {false, true}) {
        LCharacter* caller = makeFighter(0, left);
        LCharacter* mine = makeFighter(0, !left);
        LCharacter* theirs = makeFighter(0, !left);
        for (LCharacter* p : {mine, theirs}) {
            p->mainFighter = caller->handle;
            p->partnerVariant = 0;
        }
        elvarinePartnerEnter(mine);
        LCharacter::defaultPartnerEnter(theirs);
        EXPECT_FLOAT_EQ(mine->position.x, theirs->position.x);
        EXPECT_FLOAT_EQ(mine->velocity.x, theirs->velocity.x);
        EXPECT_EQ(mine->facingFlags, theirs->facingFlags);
        objects().destroyAll();
    }
}

// Partner attack 4 ends by granting the caller the defence-up status only when its attack
// touched something and the caller is still a live fighter.
TEST_F(ElvarineBare, PartnerAttackFourGrantsTheCallerOnlyWhenTouchedAndPresent) {
    struct Case {
        const char* name;
        bool touched;
        bool callerAlive;
        bool granted;
    };
    const Case cases[] = {{"touched", true, true, true},
                          {"touched nothing", false, true, false},
                          {"caller gone", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* caller = makeFighter(0, false);
        LCharacter* target = makeFighter(1, true);
        LCharacter* partner = makeFighter(0, false);
        ASSERT_TRUE(caller && target && partner);
        partner->mainFighter = caller->handle;
        SpawnRecorder spawns;
        SoundRecorder sounds;
        ASSERT_TRUE(elvarinePartnerAttack4Start(partner));
        EXPECT_EQ(partner->motionId, 3110);
        if (c.touched)
            partner->damagedTarget = target->handle;
        if (!c.callerAlive) {
            killObject(caller);
            caller = nullptr;
        }
        partner->actionFrame = 1;
        elvarinePartnerAttack4Update(partner);
        partner->damagedTarget = 0;
        partner->actionFrame = 2;
        partner->frameEvents.endPassed = 1;
        EXPECT_TRUE(elvarinePartnerAttack4Update(partner));
        bool sound177 = false;
        for (const std::string& s : sounds.texts())
            sound177 |= s == "playSe(177,0)";
        EXPECT_EQ(sound177, c.granted);
        if (LCharacter* live = c.callerAlive ? caller : nullptr) {
            EXPECT_EQ((live->speedBuffFlags & 4) != 0, c.granted);
            EXPECT_EQ(live->ownedEffectTimers[2], c.granted ? 360 : 0);
        }
        EXPECT_EQ((partner->speedBuffFlags & 4), 0);
        objects().destroyAll();
    }
}

// ---------------------------------------------------------------------------------------------
// Played battles.

struct Snap {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::uint16_t motionId = 0;
    std::int16_t actionFrame = 0;
    std::uint8_t actionStep = 0;
    std::uint8_t variant = 0;
    std::uint8_t counterFlags = 0;
    std::int16_t gauge1 = 0;
    std::int16_t moveTimer = 0;
    std::int16_t word0 = 0;
    float word3 = 0.0f;
    float animationSpeed = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    bool grounded = false;
    std::uint16_t speedBuffFlags = 0;
    std::int32_t defenceTimer = 0;
    std::uint8_t partnerVariant = 0;
};

Snap snapOf(const LCharacter* f) {
    Snap s;
    if (!f)
        return s;
    s.exists = true;
    s.actionId = f->actionId;
    s.motionId = f->motionId;
    s.actionFrame = f->actionFrame;
    s.actionStep = f->actionStep;
    s.variant = f->strengthVariant;
    s.counterFlags = f->counterFlags;
    s.gauge1 = f->gauge1;
    s.moveTimer = f->moveTimer;
    s.word0 = elvarineCount(*f, 0);
    s.word3 = unitWordFloat(*f, 0);
    s.animationSpeed = f->animationSpeed;
    s.x = f->position.x;
    s.y = f->position.y;
    s.vx = f->velocity.x;
    s.grounded = f->position.y <= 0.0f;
    s.speedBuffFlags = f->speedBuffFlags;
    s.defenceTimer = f->ownedEffectTimers[2];
    s.partnerVariant = f->partnerVariant;
    return s;
}

struct Step {
    Snap elvarine;
    Snap opponent;
    Snap caller;
    Snap partner; // side 0's partner
    std::vector<RecordedSpawn> spawns;
    std::vector<std::string> sounds;
    std::vector<RecordedCameraCall> camera;
};

struct ElvarineRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<std::string> unlisted;
    std::vector<Step> steps;

    int size() const { return static_cast<int>(steps.size()); }
    const Snap& at(int i) const { return steps[static_cast<std::size_t>(i)].elvarine; }
    const Step& step(int i) const { return steps[static_cast<std::size_t>(i)]; }
    int firstIn(std::uint16_t action, int from = 0) const {
        for (int i = from < 0 ? 0 : from; i < size(); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    int firstInRange(std::uint16_t first, std::uint16_t last, int from = 0) const {
        for (int i = from < 0 ? 0 : from; i < size(); ++i)
            if (at(i).exists && at(i).actionId >= first && at(i).actionId <= last)
                return i;
        return -1;
    }
    // The steps with a spawn of the effect, each once.
    std::vector<int> effectSteps(std::int32_t id) const {
        std::vector<int> found;
        for (int i = 0; i < size(); ++i)
            for (const RecordedSpawn& s : step(i).spawns)
                if (s.call != SpawnCall::SHOT && s.id == id && (found.empty() || found.back() != i))
                    found.push_back(i);
        return found;
    }
    // The steps with the sound call, each once.
    std::vector<int> soundSteps(const std::string& text) const {
        std::vector<int> found;
        for (int i = 0; i < size(); ++i)
            for (const std::string& s : step(i).sounds)
                if (s == text && (found.empty() || found.back() != i))
                    found.push_back(i);
        return found;
    }
};

// What a test changes on Elvarine after a step (null before she exists).
using Poke = std::function<void(int step, LCharacter& elvarine)>;

struct RunSetup {
    explicit RunSetup(int onSide = 0, bool partner = false, bool simple = false, Poke change = {})
        : side(onSide), asPartner(partner), simpleInputs(simple), poke(std::move(change)) {}
    int side = 0;
    bool asPartner = false;
    bool simpleInputs = false;
    Poke poke;
    std::vector<script_run::InjectedContact> contacts;
};

constexpr std::int32_t SIMPLE_INPUT_STYLE = 1;

ElvarineRun play(const std::string& text, const RunSetup& setup = RunSetup()) {
    ElvarineRun run;
    SoundRecorder sounds;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* elvarine = runner.fighter(setup.side, !setup.asPartner);
            if (elvarine && setup.simpleInputs)
                elvarine->inputStyleSource = &SIMPLE_INPUT_STYLE;
            Step step;
            step.elvarine = snapOf(elvarine);
            step.opponent = snapOf(runner.fighter(1 - setup.side, true));
            if (setup.asPartner)
                step.caller = snapOf(runner.fighter(setup.side, true));
            step.partner = snapOf(runner.fighter(0, false));
            step.spawns.assign(spawns.begin(), spawns.end());
            step.sounds = sounds.texts();
            sounds.clear();
            run.steps.push_back(step);
            if (elvarine && setup.poke)
                setup.poke(static_cast<int>(run.steps.size()) - 1, *elvarine);
        },
        {}, setup.contacts);
    script_run::keepPlayedOutcome(run, played);
    for (std::size_t i = 0; i < run.steps.size() && i < played.cameraByStep.size(); ++i)
        run.steps[i].camera = played.cameraByStep[i];
    return run;
}

void expectClean(const ElvarineRun& run) {
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty()) << run.unlisted.front();
}

constexpr int VERSUS_PLAY = 3;
// Versus play (gauge 1 from 0, never refilled): Elvarine on the side, Dorn on the other.
std::string head(int steps, int side = 0) {
    const std::string mains = side == 0 ? "main 0 11\nmain 1 7\n" : "main 0 7\nmain 1 11\n";
    return "seed 11\nstage 1\nplay " + std::to_string(VERSUS_PLAY) + "\n" + mains + "steps " +
           std::to_string(steps) + "\n";
}

// Gauge 1 written once on the step given, the jump direction and the motion on another (-1: not
// written).
struct Pokes {
    int gaugeStep = 5;
    std::int16_t gauge = 0;
    int airStep = -1;
    std::int8_t jumpDirection = 0;
    std::uint16_t motion = 0;
};
Poke pokesOf(const Pokes& p) {
    return [p](int step, LCharacter& e) {
        if (step == p.gaugeStep)
            e.gauge1 = p.gauge;
        if (p.airStep >= 0 && step >= p.airStep && step <= p.airStep + 8) {
            e.jumpDirection = p.jumpDirection;
            if (p.motion != 0)
                e.motionId = p.motion;
        }
    };
}

// ----- The move starts, one table.

struct StartCase {
    const char* name;
    std::string inputs; // side 0's, or side 1's when facing left
    bool left;          // Elvarine on side 1, facing left
    std::int16_t gauge;
    bool simple;
    int airStep; // the step the jump direction and motion are written (-1: none)
    std::int8_t jumpDirection;
    std::uint16_t motion; // written with the jump direction (0: left as it is)
    // Expected: the first action of her specials, supers and command normals (0: none started),
    // its motion and strength, and the change of gauge 1 on its first step.
    std::uint16_t action;
    std::uint16_t startMotion;
    std::uint8_t strength;
    int gaugeChange;
};

std::string lines(const script_run::PatternLines& p) {
    return p.text;
}

// The straight, forward and backward jumps from step 20, in the air from step 26 on; the quarter
// circle back after it completes on step 33.
std::string airQcb(const std::string& jump, const std::string& buttons,
                   PatternFacing facing = PatternFacing::RIGHT, int side = 0) {
    return at(20, jump, side) + lines(script_run::quarterBack(30, buttons, side, facing));
}

TEST(ElvarineStarts, EachCommandStartsItsMoveWithItsGain) {
    using script_run::chargeBackForward;
    using script_run::chargeDownUp;
    const PatternFacing L = PatternFacing::LEFT;
    const StartCase cases[] = {
        {"light rush", lines(chargeBackForward(20, 30, "1")), false, 0, false, -1, 0, 0, 70, 2010,
         0, 15},
        {"medium rush", lines(chargeBackForward(20, 30, "2")), false, 0, false, -1, 0, 0, 71, 2010,
         1, 35},
        {"heavy rush", lines(chargeBackForward(20, 30, "3")), false, 0, false, -1, 0, 0, 72, 2070,
         2, 35},
        {"EX rush", lines(chargeBackForward(20, 30, "2 3")), false, 1000, false, -1, 0, 0, 73, 2010,
         3, -500},
        {"medium rush facing left", lines(chargeBackForward(20, 30, "2", 1, L)), true, 0, false, -1,
         0, 0, 71, 2010, 1, 35},
        // One step short of the charge, forward + 2 is the command normal.
        {"a back charge of 29 steps", lines(chargeBackForward(20, 29, "2")), false, 0, false, -1, 0,
         0, 38, 1320, 0, 0},
        {"light up attack", lines(chargeDownUp(20, 30, "1")), false, 0, false, -1, 0, 0, 101, 2110,
         0, 45},
        {"medium up attack", lines(chargeDownUp(20, 30, "2")), false, 0, false, -1, 0, 0, 102, 2120,
         1, 45},
        {"heavy up attack", lines(chargeDownUp(20, 30, "3")), false, 0, false, -1, 0, 0, 103, 2130,
         2, 45},
        {"EX up attack", lines(chargeDownUp(20, 30, "2 3")), false, 1000, false, -1, 0, 0, 104,
         2150, 3, -500},
        {"EX up attack at 499 gives the heavy one", lines(chargeDownUp(20, 30, "2 3")), false, 499,
         false, -1, 0, 0, 103, 2130, 2, 45},
        {"up attack facing left", lines(chargeDownUp(20, 30, "1", 1)), true, 0, false, -1, 0, 0,
         101, 2110, 0, 45},
        {"simple down + 3", during(26, 31, "D") + during(30, 31, "D 3"), false, 0, true, -1, 0, 0,
         102, 2120, 1, 45},
        {"simple forward + 3", during(26, 31, "R") + during(30, 31, "R 3"), false, 0, true, -1, 0,
         0, 71, 2010, 1, 35},
        {"simple back + 3", during(26, 31, "L") + during(30, 31, "L 3"), false, 0, true, -1, 0, 0,
         103, 2130, 2, 45},
        {"forward + 3", during(26, 31, "R") + during(30, 31, "R 3"), false, 0, false, -1, 0, 0, 41,
         1330, 0, 0},
        {"forward + 3 facing left", during(26, 31, "L", 1) + during(30, 31, "L 3", 1), true, 0,
         false, -1, 0, 0, 41, 1330, 0, 0},
        {"forward + 2", during(26, 31, "R") + during(30, 31, "R 2"), false, 0, false, -1, 0, 0, 38,
         1320, 0, 0},
        {"forward + 3 in a crouch", during(26, 30, "D") + at(30, "D R 3"), false, 0, false, -1, 0,
         0, 0, 0, 0, 0},
        {"dive after a straight jump", airQcb("U", "1"), false, 0, false, -1, 0, 0, 107, 2210, 0,
         35},
        {"medium dive after a back jump", airQcb("U L", "2"), false, 0, false, -1, 0, 0, 108, 2210,
         1, 35},
        {"heavy dive facing left", airQcb("U", "3", L, 1), true, 0, false, -1, 0, 0, 109, 2210, 2,
         35},
        {"EX dive", airQcb("U", "2 3"), false, 1000, false, -1, 0, 0, 110, 2210, 3, -500},
        {"simple down + 3 in the air", at(20, "U") + during(30, 33, "D") + during(32, 33, "D 3"),
         false, 0, true, -1, 0, 0, 109, 2210, 2, 35},
        {"no dive after a forward jump", airQcb("U R", "3"), false, 0, false, -1, 0, 0, 0, 0, 0, 0},
        {"straight jump out of any motion", airQcb("U", "3"), false, 0, false, 30, 0, 2150, 109,
         2210, 2, 35},
        {"rush super", lines(script_run::doubleMotion(84, 30)), false, 1000, false, -1, 0, 0, 197,
         3010, 0, -1000},
        {"defence-up super", lines(script_run::doubleMotion(85, 30)), false, 1000, false, -1, 0, 0,
         208, 3110, 0, -1000},
        {"rush super facing left", lines(script_run::doubleMotion(84, 30, 1, L)), true, 1000, false,
         -1, 0, 0, 197, 3010, 0, -1000},
        {"no super at 999", lines(script_run::doubleMotion(84, 30)), false, 999, false, -1, 0, 0, 0,
         0, 0, 0},
        {"simple 1 2 3", at(30, "1 2 3"), false, 1000, true, -1, 0, 0, 197, 3010, 0, -1000},
        {"simple down 1 2 3", during(26, 31, "D") + during(30, 31, "D 1 2 3"), false, 1000, true,
         -1, 0, 0, 208, 3110, 0, -1000},
    };
    const std::uint16_t moves[][2] = {{38, 38}, {41, 41}, {70, 122}, {197, 208}};
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pokes pokes;
        pokes.gauge = c.gauge;
        pokes.airStep = c.airStep;
        pokes.jumpDirection = c.jumpDirection;
        pokes.motion = c.motion;
        const int side = c.left ? 1 : 0;
        const ElvarineRun run =
            play(head(60, side) + c.inputs, RunSetup{side, false, c.simple, pokesOf(pokes)});
        expectClean(run);
        int first = -1;
        for (int i = 0; i < run.size() && first < 0; ++i)
            for (const auto& m : moves)
                if (run.at(i).actionId >= m[0] && run.at(i).actionId <= m[1])
                    first = i;
        if (c.action == 0) {
            EXPECT_LT(first, 0) << "action " << (first >= 0 ? run.at(first).actionId : 0);
            continue;
        }
        std::string seen;
        for (int i = 20; i < run.size() && first < 0; ++i)
            seen += " " + std::to_string(run.at(i).actionId);
        ASSERT_GT(first, 0) << "nothing started; actions from step 20:" << seen;
        const Snap& s = run.at(first);
        EXPECT_EQ(s.actionId, c.action);
        EXPECT_EQ(s.motionId, c.startMotion);
        if (c.action >= 70) {
            EXPECT_EQ(s.variant, c.strength);
        }
        EXPECT_EQ(s.gauge1 - run.at(first - 1).gauge1, c.gaugeChange);
    }
}

// ----- The up attack's continuation, one table over the steps of release.

struct ReleaseCase {
    const char* name;
    std::string buttons; // of the command
    std::int16_t gauge;
    int gapFrom; // button 3 let go on the steps [gapFrom, gapTo] after the release step (0: none)
    int gapTo;
    std::uint16_t continuation; // 0: none ever
    std::uint16_t continuationMotion;
    std::int16_t fromFrame;
};

TEST(ElvarineUpAttack, TheContinuationNeedsButtonThreeNeverLetGo) {
    const ReleaseCase cases[] = {
        {"heavy, held throughout", "3", 0, 0, 0, 105, 2140, 47},
        {"heavy, let go one step at frame 20", "3", 0, 20, 20, 0, 0, 0},
        {"heavy, let go from frame 44", "3", 0, 44, 80, 0, 0, 0},
        {"EX, held throughout", "2 3", 1000, 0, 0, 106, 2160, 33},
        {"EX, let go one step at frame 10", "2 3", 1000, 10, 10, 0, 0, 0},
        {"medium, held throughout", "2", 0, 0, 0, 0, 0, 0},
        {"2 and 3 below 500: heavy, held throughout", "2 3", 0, 0, 0, 105, 2140, 47},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Down charged for 29 steps, up with the buttons on step 49, then button 3 held (but for
        // the gap) to step 140; the move starts on step 50.
        constexpr int release = 49;
        std::string text =
            during(20, release - 1, "D") + at(release, "U " + c.buttons) + at(release + 1, "U 3");
        for (int t = release + 2; t <= 140; ++t)
            if (c.gapFrom == 0 || t < release + 1 + c.gapFrom || t > release + 1 + c.gapTo)
                text += at(t, "3");
        Pokes pokes;
        pokes.gauge = c.gauge;
        const ElvarineRun run = play(head(200) + text, RunSetup{0, false, false, pokesOf(pokes)});
        expectClean(run);
        const int start = run.firstInRange(101, 104);
        ASSERT_GT(start, 0);
        if (c.buttons == "2 3" && c.gauge == 0) {
            EXPECT_EQ(run.at(start).actionId, 103) << "2 and 3 below 500 is the heavy one";
        }
        const int next = run.firstInRange(105, 106, start);
        if (c.continuation == 0) {
            EXPECT_LT(next, 0) << "continued on step " << next;
            EXPECT_GT(run.firstIn(1, start), start) << "the up attack never ended in the stand";
            continue;
        }
        ASSERT_GT(next, start);
        EXPECT_EQ(run.at(next).actionId, c.continuation);
        EXPECT_EQ(run.at(next).motionId, c.continuationMotion);
        EXPECT_EQ(run.at(next - 1).actionFrame, c.fromFrame);
        EXPECT_EQ(run.at(next - 1).word0, 0);
    }
}

// ----- The rush and the dive step by step.

TEST(ElvarineRush, TheWindUpHoldsTwentyStepsThenDashesWithFrictionIntoTheRecovery) {
    struct Case {
        const char* name;
        std::string buttons;
        std::int16_t gauge;
        std::uint16_t windUp, dash, recovery;
        int hold;
        float divisor;
    };
    const Case cases[] = {{"medium", "2", 0, 71, 79, 88, 20, 15.0f},
                          {"heavy", "3", 0, 72, 80, 89, 20, 25.0f},
                          {"EX", "2 3", 1000, 73, 81, 90, 0, 25.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pokes pokes;
        pokes.gauge = c.gauge;
        const ElvarineRun run =
            play(head(160) + lines(script_run::chargeBackForward(20, 30, c.buttons)),
                 RunSetup{0, false, false, pokesOf(pokes)});
        expectClean(run);
        const int windUp = run.firstIn(c.windUp);
        const int dash = run.firstIn(c.dash, windUp);
        ASSERT_GT(windUp, 0);
        ASSERT_GT(dash, windUp);
        // The hold: the steps of the wind-up whose count fell below its start.
        int held = 0;
        for (int i = windUp; i < dash; ++i)
            held += run.at(i).word0 < c.hold ? 1 : 0;
        EXPECT_EQ(held, c.hold);
        // The dash: 0.25 forward, the friction a fixed part of it against the motion, the speed
        // falling by it each step to 0, x moving by the speed.
        EXPECT_NEAR(run.at(dash).word3, -0.25f / c.divisor, 1e-6f);
        const int recovery = run.firstIn(c.recovery, dash);
        ASSERT_GT(recovery, dash);
        for (int i = dash + 1; i < recovery; ++i) {
            const float expected = std::max(0.0f, run.at(i - 1).vx - 0.25f / c.divisor);
            EXPECT_NEAR(run.at(i).vx, expected, 1e-5f) << "step " << i;
            EXPECT_NEAR(run.at(i).x - run.at(i - 1).x, run.at(i).vx, 1e-5f) << "step " << i;
        }
        // The recovery carries the speed over with a fourteenth of it as its friction: the
        // dash's last friction step, then the recovery's first in the same step.
        EXPECT_EQ(run.at(recovery).motionId, 2040);
        const float carried = std::max(0.0f, run.at(recovery - 1).vx - 0.25f / c.divisor);
        EXPECT_NEAR(run.at(recovery).word3, -carried / 14.0f, 1e-6f);
        EXPECT_NEAR(run.at(recovery).vx, carried > 0.0f ? carried - carried / 14.0f : 0.0f, 1e-6f);
        EXPECT_GT(run.firstIn(1, recovery), recovery) << "the recovery never stood";
    }
    // The light rush strikes from the wind-up (95) without a dash.
    const ElvarineRun light = play(head(160) + lines(script_run::chargeBackForward(20, 30, "1")));
    expectClean(light);
    const int strike = light.firstIn(95);
    ASSERT_GT(strike, 0);
    EXPECT_EQ(light.at(strike).motionId, 2050);
    EXPECT_LT(light.firstInRange(78, 90), 0);
}

TEST(ElvarineDive, HoversDivesLandsOnItsFirstGroundedStepAndDriftsBack) {
    for (const auto& [buttons, strength, step] :
         {std::tuple{"1", 0, 0.05f}, std::tuple{"3", 2, 0.2f}}) {
        SCOPED_TRACE(buttons);
        // Dorn walks away first, so that no push-out shifts her slide.
        const ElvarineRun run = play(head(200) + during(1, 60, "R", 1) + airQcb("U", buttons));
        expectClean(run);
        const int hover = run.firstIn(static_cast<std::uint16_t>(107 + strength));
        const int dive = run.firstIn(static_cast<std::uint16_t>(113 + strength), hover);
        const int landing = run.firstIn(static_cast<std::uint16_t>(119 + strength), dive);
        ASSERT_GT(hover, 0);
        ASSERT_GT(dive, hover);
        ASSERT_GT(landing, dive);
        int held = 0;
        for (int i = hover; i < dive; ++i)
            held += run.at(i).word0 < 10 ? 1 : 0;
        EXPECT_EQ(held, 10);
        for (int i = dive + 1; i < landing; ++i) {
            EXPECT_NEAR(run.at(i).x - run.at(i - 1).x, step, 1e-5f);
            EXPECT_NEAR(run.at(i).y - run.at(i - 1).y, -0.1f, 1e-5f);
        }
        // The landing comes on the first step that reaches the ground.
        EXPECT_GT(run.at(landing - 1).y, 0.0f);
        EXPECT_FLOAT_EQ(run.at(landing).y, 0.0f);
        EXPECT_EQ(run.at(landing).motionId, 2230);
        // The slide: 0.05 less 0.002 a frame, backward after action frame 25 (the frame the
        // routine saw, one below the one recorded after the step).
        bool back = false;
        for (int i = landing + 1; i < run.size() && run.at(i).actionId == 119 + strength; ++i) {
            const float dx = run.at(i).x - run.at(i - 1).x;
            const int frame = run.at(i).actionFrame - 1;
            EXPECT_NEAR(dx, 0.05f - 0.002f * static_cast<float>(frame), 1e-5f);
            if (frame > 25) {
                EXPECT_LT(dx, 0.0f);
                back = true;
            }
        }
        EXPECT_TRUE(back) << "the landing ended before action frame 26";
    }
}

// ----- The supers.

// Dorn walks away first, so that nothing but the injected contacts touches anything.
std::string superHead(int steps) {
    return head(steps) + during(1, 20, "R", 1);
}
script_run::InjectedContact damaged(int step, bool main = true) {
    script_run::InjectedContact c;
    c.step = step;
    c.fighter = script_run::FighterRole{0, main};
    c.kind = script_run::InjectedContactKind::DAMAGED;
    c.other = script_run::FighterRole{1, true};
    return c;
}

TEST(ElvarineSupers, TheRushSuperHoldsItsPoseRushesAndShakesOnEveryContact) {
    Pokes pokes;
    pokes.gauge = 1000;
    RunSetup setup{0, false, false, pokesOf(pokes)};
    // The rush runs from step 75; contacts on two steps of it.
    setup.contacts = {damaged(80), damaged(84)};
    const ElvarineRun run = play(superHead(240) + lines(script_run::doubleMotion(84, 30)), setup);
    expectClean(run);
    const int start = run.firstIn(197);
    ASSERT_GT(start, 0);
    const Step& first = run.step(start);
    ASSERT_FALSE(first.camera.empty());
    EXPECT_EQ(first.camera[0].kind, RecordedCameraCall::Kind::EVENT);
    EXPECT_EQ(first.camera[0].frames, 30);
    EXPECT_FLOAT_EQ(first.camera[0].zoom, 1.2f);
    EXPECT_EQ(first.camera[0].zoomSteps, 6);
    EXPECT_FLOAT_EQ(first.camera[0].offset.y, -0.2f);
    const std::vector<std::string> voices(first.sounds.begin(), first.sounds.end());
    int voice112 = -1, voice97 = -1;
    for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
        if (voices[i].rfind("playCharacterVoice(", 0) == 0 &&
            voices[i].find(",112,") != std::string::npos && voice112 < 0)
            voice112 = i;
        if (voices[i].rfind("playCharacterVoice(", 0) == 0 &&
            voices[i].find(",97,") != std::string::npos)
            voice97 = i;
    }
    EXPECT_GE(voice112, 0);
    EXPECT_GT(voice97, voice112);
    EXPECT_EQ(run.effectSteps(47).front(), start);
    EXPECT_EQ(run.effectSteps(48).front(), start);
    EXPECT_NE(run.at(start).counterFlags & 0x40, 0);
    const int rush = run.firstIn(198, start);
    ASSERT_GT(rush, start);
    for (int i = start; i < rush; ++i)
        if (run.at(i).actionFrame < 28) {
            EXPECT_FLOAT_EQ(run.at(i).animationSpeed, 0.0f) << "step " << i;
        }
    EXPECT_EQ(run.at(rush).motionId, 3020);
    // The call window of 14, counted down once in its first step.
    EXPECT_EQ(run.at(rush).moveTimer, 13);
    EXPECT_NE(run.at(rush).counterFlags & 0x40, 0);
    EXPECT_NEAR(run.at(rush).vx, 0.15f, 1e-6f);
    // Effects 57 and 27 on action frame 1.
    const std::vector<int> dash = run.effectSteps(57);
    ASSERT_FALSE(dash.empty());
    EXPECT_EQ(run.at(dash[0]).actionId, 198);
    // Action frame 1 as the routine saw it, one below the frame recorded after the step.
    EXPECT_EQ(run.at(dash[0]).actionFrame, 2);
    ASSERT_FALSE(run.effectSteps(27).empty());
    EXPECT_EQ(run.effectSteps(27).front(), dash[0]);
    // The shake on every step of the rush from the one that reads the first contact on (the
    // contact handle stays set for the action), none before it and none after the rush.
    const int recovery = run.firstIn(199, rush);
    ASSERT_GT(recovery, rush);
    std::vector<int> shakes;
    for (int i = rush; i < run.size(); ++i)
        for (const RecordedCameraCall& call : run.step(i).camera)
            if (call.kind == RecordedCameraCall::Kind::SHAKE) {
                EXPECT_FLOAT_EQ(call.amplitude, 0.1f);
                EXPECT_FLOAT_EQ(call.decay, 0.005f);
                shakes.push_back(i);
            }
    ASSERT_FALSE(shakes.empty());
    EXPECT_GE(shakes.front(), 80);
    EXPECT_LE(shakes.front(), 81);
    EXPECT_GE(shakes.size(), 2u);
    // The step that ends the rush still runs its routine once; the recovery never shakes.
    EXPECT_LE(shakes.back(), recovery);
    EXPECT_EQ(run.at(recovery).motionId, 3030);
    EXPECT_NEAR(run.at(recovery).word3, -run.at(recovery - 1).vx / 14.0f, 1e-6f);
    ASSERT_EQ(dash.size(), 2u);
    EXPECT_EQ(run.at(dash[1]).actionId, 199);
    EXPECT_EQ(run.at(dash[1]).actionFrame, 8);
    EXPECT_GT(run.firstIn(1, recovery), recovery);
}

TEST(ElvarineSupers, TheDefenceUpSuperGrantsTheStatusOnlyWhenItsAttackTouched) {
    for (const bool touched : {true, false}) {
        SCOPED_TRACE(touched ? "touched" : "touched nothing");
        Pokes pokes;
        pokes.gauge = 1000;
        RunSetup setup{0, false, false, pokesOf(pokes)};
        const std::string text = superHead(300) + lines(script_run::doubleMotion(85, 30));
        if (touched) {
            // A contact a few steps into the attack stage, found by a first run without it.
            const ElvarineRun probe = play(text, setup);
            int attackStage = -1;
            for (int i = 0; i < probe.size() && attackStage < 0; ++i)
                if (probe.at(i).actionId == 208 && probe.at(i).actionStep == 10)
                    attackStage = i;
            ASSERT_GT(attackStage, 0);
            setup.contacts = {damaged(attackStage + 5)};
        }
        const ElvarineRun run = play(text, setup);
        expectClean(run);
        const int start = run.firstIn(208);
        ASSERT_GT(start, 0);
        int opening = -1, attack = -1;
        for (int i = start; i < run.size() && run.at(i).actionId == 208; ++i) {
            if (opening < 0 && run.at(i).actionStep == 2)
                opening = i;
            if (attack < 0 && run.at(i).actionStep == 10)
                attack = i;
        }
        ASSERT_GT(opening, start);
        ASSERT_GT(attack, opening);
        ASSERT_FALSE(run.step(opening).camera.empty());
        EXPECT_EQ(run.step(opening).camera[0].frames, 60);
        for (int i = opening; i < attack; ++i)
            EXPECT_FLOAT_EQ(run.at(i).animationSpeed, 0.0f);
        EXPECT_EQ(run.at(attack - 1).actionFrame, 52);
        EXPECT_EQ(run.soundSteps("playSe(204,0)"), std::vector<int>{attack});
        EXPECT_EQ(run.effectSteps(166), std::vector<int>{attack});
        const int stand = run.firstIn(1, attack);
        ASSERT_GT(stand, attack);
        EXPECT_EQ(run.at(stand).speedBuffFlags & 4, touched ? 4 : 0);
        // Counted down once in the step that started it.
        if (touched) {
            EXPECT_EQ(run.at(stand).defenceTimer, 359);
        }
        EXPECT_EQ(run.soundSteps("playSe(177,0)"),
                  touched ? std::vector<int>{stand} : std::vector<int>{});
        // The mark of the status is effect 258, spawned by the status-mark spawner.
        EXPECT_EQ(run.effectSteps(258), touched ? std::vector<int>{stand} : std::vector<int>{});
        // moveTimer 14 on motion frame 22 of the attack.
        bool window = false;
        for (int i = attack; i < stand; ++i)
            window |= run.at(i).moveTimer == 13;
        EXPECT_TRUE(window);
    }
}

// ----- The partner.

// Dorn leads side 0 with Elvarine as his partner; side 1 is Dorn. Called on step 40.
std::string partnerHead(int steps) {
    return "seed 11\nstage 1\nplay 4\nmain 0 7\npartner 0 11\nmain 1 7\ntraining 0 gauge2 4\n"
           "steps " +
           std::to_string(steps) + "\n";
}

TEST(ElvarinePartner, EachAttackPlaysItsMotionAndLeaves) {
    struct Case {
        const char* name;
        std::string call;
        std::uint16_t attack;
        std::uint16_t motion;
    };
    const Case cases[] = {{"attack 1", at(40, "4"), 307, 7110},
                          {"attack 2", at(40, "2 4"), 308, 7210},
                          {"attack 3", at(40, "3 4"), 309, 7310}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElvarineRun run = play(partnerHead(300) + c.call, RunSetup{0, true, false, {}});
        expectClean(run);
        const int attack = run.firstIn(c.attack);
        ASSERT_GT(attack, 0);
        EXPECT_EQ(run.at(attack).motionId, c.motion);
        const int exit = run.firstIn(314, attack);
        ASSERT_GT(exit, attack) << "never left";
        if (c.attack != 309)
            continue;
        // Variant 2 waits 30 steps where it appeared, 3.0 up.
        const int arrive = run.firstIn(305);
        ASSERT_GT(arrive, 0);
        EXPECT_FLOAT_EQ(run.at(arrive).y, 3.0f);
        EXPECT_EQ(attack - arrive, 30);
        EXPECT_FLOAT_EQ(run.at(attack - 1).y, 3.0f);
        // The dive until grounded, the slide of 11 steps, then the leave.
        int slide = -1;
        for (int i = attack; i < exit; ++i)
            if (slide < 0 && run.at(i).motionId == 7320)
                slide = i;
        ASSERT_GT(slide, attack);
        // Each step 0.4 forward and 0.2 down, but for the steps her hit on Dorn stops her.
        for (int i = attack + 1; i < slide; ++i) {
            const float dx = run.at(i).x - run.at(i - 1).x;
            const float dy = run.at(i).y - run.at(i - 1).y;
            if (dx == 0.0f && dy == 0.0f)
                continue;
            EXPECT_NEAR(dx, 0.4f, 1e-5f) << "step " << i;
            EXPECT_NEAR(dy, -0.2f, 1e-5f) << "step " << i;
        }
        EXPECT_FLOAT_EQ(run.at(slide).y, 0.0f);
        for (int i = slide + 1; i <= slide + 11; ++i)
            EXPECT_NEAR(run.at(i).x - run.at(i - 1).x,
                        0.05f - 0.002f * static_cast<float>(i - slide - 1), 1e-5f);
        EXPECT_FLOAT_EQ(run.at(slide + 12).x, run.at(slide + 11).x);
        EXPECT_LE(exit, slide + 13);
    }
}

// Attack 4 (the call's variant made 3 while she arrives, and her entry placed again for it): the
// contact of its attack grants the caller the defence-up status at the attack's end, with its
// sound and mark, and not the partner herself. (Without a contact, or without a caller, nothing
// is granted: the bare test above.)
TEST(ElvarinePartner, AttackFourGrantsTheCallerTheDefenceUpStatusOnContact) {
    const Poke fourth = [](int, LCharacter& p) {
        if (p.actionId == 305 && p.partnerVariant == 2) {
            p.partnerVariant = 3;
            elvarinePartnerEnter(&p);
        }
    };
    RunSetup setup{0, true, false, fourth};
    const std::string text = partnerHead(300) + at(40, "3 4");
    const ElvarineRun probe = play(text, setup);
    expectClean(probe);
    const int attack = probe.firstIn(311);
    ASSERT_GT(attack, 0) << "attack 4 never started";
    EXPECT_EQ(probe.at(attack).motionId, 3110);
    setup.contacts = {damaged(attack + 5, false)};
    const ElvarineRun run = play(text, setup);
    expectClean(run);
    const int exit = run.firstIn(314, attack);
    ASSERT_GT(exit, attack);
    EXPECT_EQ(run.step(exit).caller.speedBuffFlags & 4, 4);
    EXPECT_GE(run.step(exit).caller.defenceTimer, 359);
    EXPECT_EQ(run.at(exit).speedBuffFlags & 4, 0);
    EXPECT_EQ(run.soundSteps("playSe(177,0)"), std::vector<int>{exit});
    EXPECT_EQ(run.effectSteps(258), std::vector<int>{exit});
    EXPECT_EQ(run.effectSteps(166).size(), 1u);
}

// ----- Determinism.

// The committed battle script (every special at every strength, the continuation held and let
// go, the dive after a straight and a forward jump, both supers with and without a contact, each
// partner attack of a second Elvarine): twice alike, every move reached, the defence-up mark shown.
TEST(ElvarineDeterminism, TheCommittedBattlePlaysAlikeTwice) {
    const std::string text = script_run::committedScript("elvarine.battle");
    ASSERT_FALSE(text.empty());
    const ElvarineRun run = script_run::playTwiceAlike([&] { return play(text); });
    expectClean(run);
    for (const std::uint16_t action :
         {70,  71,  72,  73,  79,  80,  81,  88,  89,  90,  95,  101, 102, 103, 104, 105, 106,
          107, 108, 109, 110, 113, 114, 115, 116, 119, 120, 121, 122, 197, 198, 199, 208})
        EXPECT_GE(run.firstIn(action), 0) << "action " << action << " never reached";
    for (const std::uint16_t attack : {307, 308, 309, 311}) {
        bool seen = false;
        for (const Step& step : run.steps)
            seen |= step.partner.actionId == attack;
        EXPECT_TRUE(seen) << "partner action " << attack << " never reached";
    }
    EXPECT_FALSE(run.effectSteps(258).empty());
}

} // namespace elvarine_tests
