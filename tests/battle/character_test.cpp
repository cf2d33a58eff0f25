// The fighter as the battle layer declares it: its defaults, the field operations that battle
// code calls before fighter control exists, and the fighter operation table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_operations.h"

namespace {

// Fixes how a fighter behaves before fighter control drives it. The field operations run as pairs
// of an arranging and a checking function, each pair on a newly constructed fighter, so no case
// sees another's changes. For the locator cases this helper fills a group with two boxes, the
// second a decoy at 9, so that reading the wrong box shows. The operation table is global and is
// consulted when a fighter is constructed, so the last test clears its log first, builds one
// fighter before installing and one after, and finally installs an empty table again.
void putLocatorBox(LCharacter& fighter, int group, float x, float y, float z) {
    FrameBoxGroup& boxes = fighter.frameBoxes.groups[group];
    boxes.count = 2;
    boxes.boxes[0] = {{x, y, z}, {0.5f, 0.5f, 0.5f}};
    boxes.boxes[1] = {{9.0f, 9.0f, 9.0f}, {1.0f, 1.0f, 1.0f}};
}

// Exact comparison suits the values used here, such as 1.5 and -0.125, which floats hold exactly
// and the locators pass on unchanged.
void expectPoint(const Vec3& point, float x, float y, float z) {
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
    EXPECT_EQ(point.z, z);
}

TEST(Character, FieldOperations) {
    struct Case {
        const char* name;
        // Plain function pointers accept the lambdas below only because these capture nothing; a
        // case can keep state nowhere but in the fighter.
        void (*arrange)(LCharacter&);
        void (*check)(LCharacter&);
    } cases[] = {
        {"effectiveActionId: an open chain answers its origin",
         [](LCharacter& f) {
             f.actionId = 45;
             f.attackOriginAction = 321;
         },
         [](LCharacter& f) { EXPECT_EQ(f.effectiveActionId(), 321); }},
        {"effectiveActionId: 322 answers the current action",
         [](LCharacter& f) {
             f.actionId = 45;
             // 321 still counts as an origin and 322 no longer does, so the two cases pin the
             // boundary from both sides.
             f.attackOriginAction = 322;
         },
         [](LCharacter& f) { EXPECT_EQ(f.effectiveActionId(), 45); }},
        {"effectiveActionId: the constructed fighter has no chain open",
         [](LCharacter& f) { f.actionId = 7; },
         [](LCharacter& f) { EXPECT_EQ(f.effectiveActionId(), 7); }},
        {"isInDownState over actions 271 to 277, 300 and 301", [](LCharacter&) {},
         [](LCharacter& f) {
             // The down actions have gaps: 274 and 276 are not down although their neighbours are,
             // so a plain range check from 272 to 277 would fail here.
             const struct {
                 std::uint16_t action;
                 bool down;
             } actions[] = {{271, false}, {272, true}, {273, true}, {274, false}, {275, true},
                            {276, false}, {277, true}, {300, true}, {301, false}};
             for (const auto& a : actions) {
                 f.actionId = a.action;
                 EXPECT_EQ(f.isInDownState(), a.down) << "action " << a.action;
             }
         }},
        {"locatorPoint5 and 6 without a box in their group", [](LCharacter&) {},
         [](LCharacter& f) {
             // An empty group has to give the zero point, not whatever its unused boxes hold.
             expectPoint(f.locatorPoint5(), 0.0f, 0.0f, 0.0f);
             expectPoint(f.locatorPoint6(), 0.0f, 0.0f, 0.0f);
         }},
        {"locatorPoint5 reads group 5 only",
         [](LCharacter& f) {
             putLocatorBox(f, BOX_GROUP_LOCATOR_A, 0.25f, 1.5f, -0.125f);
             // A box in another group must not leak into either locator.
             putLocatorBox(f, BOX_GROUP_HURT, 3.0f, 3.0f, 3.0f);
         },
         [](LCharacter& f) {
             expectPoint(f.locatorPoint5(), 0.25f, 1.5f, -0.125f);
             expectPoint(f.locatorPoint6(), 0.0f, 0.0f, 0.0f);
         }},
        {"locatorPoint6 reads group 6 only",
         [](LCharacter& f) { putLocatorBox(f, BOX_GROUP_LOCATOR_B, -0.75f, 2.0f, 0.5f); },
         [](LCharacter& f) {
             expectPoint(f.locatorPoint6(), -0.75f, 2.0f, 0.5f);
             expectPoint(f.locatorPoint5(), 0.0f, 0.0f, 0.0f);
         }},
        {"setKnockdownColor(8)",
         [](LCharacter& f) {
             // The channels start away from 1 and the word away from 2, so the check proves that
             // the call writes them.
             f.colour[0] = 0.25f;
             f.colour[1] = 0.0f;
             f.colour[2] = 0.5f;
             f.colour[3] = 0.0f;
             f.userWord = 7;
         },
         [](LCharacter& f) {
             f.setKnockdownColor(8);
             EXPECT_EQ(f.flashTimer, 8);
             for (const float channel : f.colour)
                 EXPECT_EQ(channel, 1.0f);
             EXPECT_EQ(f.userWord, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter fighter;
        c.arrange(fighter);
        c.check(fighter);
    }
}

TEST(Character, ConstructionSetsTheFighterDefaults) {
    // Being const, the fighter shows what construction alone leaves behind.
    const LCharacter fighter;
    EXPECT_EQ(fighter.typeId(), OBJTYPE_CHARACTER);
    EXPECT_EQ(fighter.fighterKind, LCharacter::KIND_NONE);
    EXPECT_EQ(fighter.side, 2);
    EXPECT_EQ(fighter.actionId, 0);
    EXPECT_EQ(fighter.facingFlags, 0);
    EXPECT_EQ(fighter.fighterFlags, 0);
    EXPECT_EQ(fighter.throwHoldFlags, 0x03);
    EXPECT_EQ(fighter.attackOriginAction, LCharacter::NO_ATTACK_ORIGIN);
    EXPECT_EQ(fighter.flashTimer, -1);
    for (const float channel : fighter.colour)
        EXPECT_EQ(channel, 1.0f);
    EXPECT_EQ(fighter.scale.x, 1.0f);
}

// What the installed entries saw, in call order.
std::vector<std::string> fighterOpsLog;

void recordConstruct(LCharacter& fighter) {
    // Runs after the fields: it sees the constructed defaults and may overwrite them.
    fighterOpsLog.push_back("construct side " + std::to_string(fighter.side));
    // A fighter built without this entry has a null callback, so a non-null one later proves that
    // the entry ran.
    fighter.hitCallback = [](LHit*) {};
    fighter.flashTimer = 3;
}

TEST(Character, TheOperationTableRunsWhatIsInstalledAndNothingElse) {
    fighterOpsLog.clear();
    // Built before the table is installed, so it relies on no earlier test having left entries
    // behind.
    LCharacter bare;
    // Calls without an installed entry must return quietly, as battle code can make them before
    // fighter control exists.
    fighterEnterRoundEndState(bare);
    fighterEnterStand(bare);
    fighterEnterStandAsPartner(bare);
    EXPECT_EQ(bare.hitCallback, nullptr) << "no construction entry installed";

    FighterOperations operations;
    operations.construct = &recordConstruct;
    operations.enterStand = [](LCharacter&) { fighterOpsLog.push_back("stand"); };
    operations.enterStandAsPartner = [](LCharacter&) { fighterOpsLog.push_back("partner"); };
    installFighterOperations(operations);
    // Construction is what runs the entry, so this fighter has to be created after the
    // installation. The flash timer of 3 replaces the default of -1.
    LCharacter fighter;
    EXPECT_NE(fighter.hitCallback, nullptr);
    EXPECT_EQ(fighter.flashTimer, 3);
    fighterEnterStand(fighter);
    fighterEnterRoundEndState(fighter); // not installed: nothing
    fighterEnterStandAsPartner(fighter);
    // The logged side 2 is the constructed default, which shows that the fields were set before
    // the entry ran. The round end call leaves no trace.
    EXPECT_EQ(fighterOpsLog, (std::vector<std::string>{"construct side 2", "stand", "partner"}));

    // The table outlives the test, so an empty one is put back to keep these entries away from
    // fighters made later.
    installFighterOperations({});
    EXPECT_EQ(fighterOperations().construct, nullptr);
    fighterEnterStand(fighter);
    EXPECT_EQ(fighterOpsLog.size(), 3u) << "uninstalled";
}

} // namespace
