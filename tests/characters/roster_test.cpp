// The roster walk: for every character id 1 to 16 and the follower 22 whose unit is built, what
// must hold whatever the character: its installer registered and writing the slots the table
// below lists (and no other), every motion of its manifest in the generated .rani and .rbox the
// build wrote and at least as long as the manifest asks, every shot id of its manifest made by
// spawnShot, every effect id in the effect table, every preload asset generated and loading.
// Every id has its unit and its row. The checks answer their failures as text, so that a
// fixture of the test's own shows each of them failing; every preload entry 0 to 20 answers
// true over the generated content; and every entry of the two spawner tables is filled once the
// start-up has run the units' fills, so that every shot and effect id is made by its own
// spawner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/utf.h"
#include "game/app/game_app.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect_factory.h"
#include "game/battle/effect_spawners.h"
#include "game/battle/effect_table.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/rani_loader.h"
#include "game/battle/rbox_format.h"
#include "game/battle/rbox_loader.h"
#include "game/battle/shot_factory.h"
#include "game/battle/shot_spawners.h"
#include "game/characters/belric/belric.h"
#include "game/characters/character_units.h"
#include "game/characters/dorn/dorn.h"
#include "game/characters/elvarine/elvarine.h"
#include "game/characters/garn/garn.h"
#include "game/characters/harvo/harvo.h"
#include "game/characters/kalvo/kalvo.h"
#include "game/characters/lirae/lirae.h"
#include "game/characters/mavik/mavik.h"
#include "game/characters/mireth/mireth.h"
#include "game/characters/oswen/oswen.h"
#include "game/characters/pimsy/pimsy.h"
#include "game/characters/preload_table.h"
#include "game/characters/quellin/quellin.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/characters/yessa/yessa.h"
#include "game/devtools/battle_program.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/character_installers.h"
#include "tests/devtools/script_run.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tools/content/fighter_content.h"
#include "tools/content/fighter_manifest.h"
#include "tools/content/unit_manifests.h"
#include "tools/writers/fighter_fixture_writer.h"
#include "tools/writers/rani_writer.h"
#include "tools/writers/rbox_writer.h"

namespace roster_tests {

using Failures = std::vector<std::string>;

// One slot the installer writes with a function of the unit's (or of another unit's); a slot it
// writes again with its default needs no entry.
struct ExpectedSlot {
    // The two constructors let a table row be written as a name and a function address. The
    // function's kind picks the overload, so one of the two pointers is set and the other stays
    // null. writeSlot reads that null as "wrong kind for this slot". They are not explicit,
    // because the nested braces of UNIT_EXPECTATIONS convert through them.
    ExpectedSlot(const char* name, FighterHook hook) : slot(name), act(hook) {}
    ExpectedSlot(const char* name, FighterTestHook hook) : slot(name), test(hook) {}
    // The name is matched as text against HOOK_SLOTS, so the compiler does not catch a misspelt
    // one. It shows up when the check runs, as a slot the table lists but an installer cannot
    // write.
    const char* slot;
    FighterHook act = nullptr;
    FighterTestHook test = nullptr;
};

// One unit's side of the comparison. The installer serves twice in hookFailures: its address is
// compared with the registered one, and it is then run on a new fighter whose hooks are compared
// with the listed slots. A slot missing from the list is a claim too, namely that it still holds
// the constructor's default after the installer has run.
struct UnitExpectation {
    std::int32_t characterId;
    CharacterInstaller install;
    std::vector<ExpectedSlot> slots;
};

// One row per built unit, by rising character id: the id, its installer and each slot it writes
// with a function other than the constructor's default.
const std::vector<UnitExpectation> UNIT_EXPECTATIONS = {
    {1,
     &tovanInstallHooks,
     {{"onActionUpdate", &tovanActionUpdate},
      {"onCommandCheck", &tovanCommandCheck},
      {"onTryAttack2", &tovanTryAttack2},
      {"onTryAttack4", &tovanTryAttack4},
      {"onTryNeutralMove", &tovanTryNeutralMove},
      {"onTrySpecial", &tovanTrySpecial},
      {"onTrySuper", &tovanTrySuper},
      {"onPartnerEnter", &tovanPartnerEnter},
      {"onPartnerAttack1Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &tovanPartnerAttack2Start},
      {"onPartnerAttack2Update", &tovanPartnerAttack2Update},
      {"onPartnerAttack3Start", &tovanPartnerAttack3Start},
      {"onPartnerAttack3Update", &tovanPartnerAttack3Update},
      {"onPartnerAttack4Start", &tovanPartnerAttack4Start},
      {"onPartnerAttack4Update", &tovanPartnerAttack4Update}}},
    {2,
     &belricInstallHooks,
     {{"onActionUpdate", &belricActionUpdate},
      {"onCommandCheck", &vaskorCommandCheck},
      {"onTryAttack4", &belricTryAttack4},
      {"onTryNeutralMove", &LCharacter::tryUniversalTechnique},
      {"onTrySpecial", &belricTrySpecial},
      {"onTrySuper", &belricTrySuper},
      {"onPartnerEnter", &belricPartnerEnter},
      {"onPartnerArrive", &vaskorPartnerArrive},
      {"onPartnerAttack1Start", &snerravelPartnerAttack2Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack2Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack3Start", &belricPartnerAttack3Start},
      {"onPartnerAttack3Update", &belricPartnerAttack3Update},
      {"onPartnerAttack4Start", &belricPartnerAttack4Start},
      {"onPartnerAttack4Update", &belricPartnerAttack4Update}}},
    {3,
     &garnInstallHooks,
     {{"onActionUpdate", &garnActionUpdate},
      {"onCommandCheck", &garnCommandCheck},
      {"onTryNeutralMove", &garnTryNeutralMove},
      {"onTrySpecial", &garnTrySpecial},
      {"onTrySuper", &garnTrySuper},
      {"onPartnerEnter", &garnPartnerEnter},
      {"onPartnerArrive", &vaskorPartnerArrive},
      {"onPartnerAttack1Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &garnPartnerAttack2Start},
      {"onPartnerAttack2Update", &garnPartnerAttack2Update},
      {"onPartnerAttack3Start", &snerravelPartnerAttack3Start},
      {"onPartnerAttack3Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack4Start", &garnPartnerAttack4Start},
      {"onPartnerAttack4Update", &garnPartnerAttack4Update}}},
    {4,
     &mirethInstallHooks,
     {{"onActionUpdate", &mirethActionUpdate},
      {"onCommandCheck", &tovanCommandCheck},
      {"onTryAttack4", &dornTryAttack4},
      {"onTryNeutralMove", &LCharacter::tryUniversalTechnique},
      {"onTrySpecial", &mirethTrySpecial},
      {"onTrySuper", &mirethTrySuper},
      {"onPartnerEnter", &mirethPartnerEnter},
      {"onPartnerAttack1Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &mirethPartnerAttack2Start},
      {"onPartnerAttack2Update", &mirethPartnerAttack2Update},
      {"onPartnerAttack3Start", &mirethPartnerAttack3Start},
      {"onPartnerAttack3Update", &mirethPartnerAttack3Update},
      {"onPartnerAttack4Start", &mirethPartnerAttack4Start},
      {"onPartnerAttack4Update", &mirethPartnerAttack4Update}}},
    {5,
     &oswenInstallHooks,
     {{"onActionUpdate", &oswenActionUpdate},
      {"onCommandCheck", &oswenCommandCheck},
      {"onTryAttack3", &oswenTryAttack3},
      {"onTryAttack4", &oswenTryAttack4},
      {"onTryNeutralMove", &oswenTryNeutralMove},
      {"onTrySpecial", &oswenTrySpecial},
      {"onTrySuper", &oswenTrySuper},
      {"onPartnerEnter", &oswenPartnerEnter},
      {"onPartnerAttack1Start", &oswenPartnerAttack1Start},
      {"onPartnerAttack1Update", &oswenPartnerAttack1Update},
      {"onPartnerAttack2Start", &oswenPartnerAttack2Start},
      {"onPartnerAttack2Update", &oswenPartnerAttack2Update},
      {"onPartnerAttack3Start", &oswenPartnerAttack3Start},
      {"onPartnerAttack3Update", &oswenPartnerAttack3Update},
      {"onPartnerAttack4Start", &oswenPartnerAttack4Start},
      {"onPartnerAttack4Update", &oswenPartnerAttack4Update}}},
    {6,
     &quellinInstallHooks,
     {{"onActionUpdate", &quellinActionUpdate},
      {"onCommandCheck", &tovanCommandCheck},
      {"onTryAttack3", &quellinTryAttack3},
      {"onTryAttack4", &quellinTryAttack4},
      {"onTryNeutralMove", &quellinTryNeutralMove},
      {"onTrySpecial", &quellinTrySpecial},
      {"onTrySuper", &quellinTrySuper},
      {"onPartnerEnter", &quellinPartnerEnter},
      {"onPartnerArrive", &quellinPartnerArrive},
      {"onPartnerAttack1Start", &quellinPartnerAttack1Start},
      {"onPartnerAttack1Update", &quellinPartnerAttack1Update},
      {"onPartnerAttack2Start", &quellinPartnerAttack2Start},
      {"onPartnerAttack2Update", &quellinPartnerAttack2Update},
      {"onPartnerAttack3Start", &quellinPartnerAttack3Start},
      {"onPartnerAttack3Update", &quellinPartnerAttack3Update},
      {"onPartnerAttack4Start", &quellinPartnerAttack4Start},
      {"onPartnerAttack4Update", &quellinPartnerAttack4Update}}},
    {7,
     &dornInstallHooks,
     {{"onActionUpdate", &dornActionUpdate},
      {"onCommandCheck", &dornCommandCheck},
      {"onTryAttack1", &dornTryAttack1},
      {"onTryAttack2", &dornTryAttack2},
      {"onTryAttack3", &dornTryAttack3},
      {"onTryAttack4", &dornTryAttack4},
      {"onTryNeutralMove", &dornTryNeutralMove},
      {"onTrySpecial", &dornTrySpecial},
      {"onTrySuper", &dornTrySuper},
      {"onPartnerEnter", &dornPartnerEnter},
      {"onPartnerArrive", &dornPartnerArrive},
      {"onPartnerAttack1Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &dornPartnerAttack2Start},
      {"onPartnerAttack2Update", &dornPartnerAttack2Update},
      {"onPartnerAttack3Start", &dornPartnerAttack3Start},
      {"onPartnerAttack3Update", &dornPartnerAttack3Update},
      {"onPartnerAttack4Start", &belricPartnerAttack4Start},
      {"onPartnerAttack4Update", &dornPartnerAttack4Update}}},
    {8,
     &vaskorInstallHooks,
     {{"onActionUpdate", &vaskorActionUpdate},
      {"onCommandCheck", &vaskorCommandCheck},
      {"onTryAttack4", &vaskorTryAttack4},
      {"onTryNeutralMove", &vaskorTryNeutralMove},
      {"onTrySpecial", &vaskorTrySpecial},
      {"onTrySuper", &vaskorTrySuper},
      {"onPartnerEnter", &vaskorPartnerEnter},
      {"onPartnerArrive", &vaskorPartnerArrive},
      {"onPartnerAttack1Start", &vaskorPartnerAttack1Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &vaskorPartnerAttack2Start},
      {"onPartnerAttack2Update", &vaskorPartnerAttack2Update},
      {"onPartnerAttack3Start", &vaskorPartnerAttack3Start},
      {"onPartnerAttack3Update", &vaskorPartnerAttack3Update},
      {"onPartnerAttack4Start", &vaskorPartnerAttack4Start},
      {"onPartnerAttack4Update", &vaskorPartnerAttack4Update}}},
    {10,
     &harvoInstallHooks,
     {{"onActionUpdate", &harvoActionUpdate},
      {"onCommandCheck", &harvoCommandCheck},
      {"onTryAttack2", &harvoTryAttack2},
      {"onTryAttack3", &harvoTryAttack3},
      {"onTryAttack4", &harvoTryAttack4},
      {"onTryNeutralMove", &harvoTryNeutralMove},
      {"onTrySpecial", &harvoTrySpecial},
      {"onTrySuper", &harvoTrySuper},
      {"onPartnerEnter", &harvoPartnerEnter},
      {"onPartnerAttack1Start", &harvoPartnerAttack1Start},
      {"onPartnerAttack1Update", &harvoPartnerAttack1Update},
      {"onPartnerAttack2Start", &harvoPartnerAttack2Start},
      {"onPartnerAttack2Update", &harvoPartnerAttack2Update},
      {"onPartnerAttack3Start", &harvoPartnerAttack2Start},
      {"onPartnerAttack3Update", &harvoPartnerAttack2Update},
      {"onPartnerAttack4Start", &harvoPartnerAttack4Start},
      {"onPartnerAttack4Update", &harvoPartnerAttack4Update}}},
    {11,
     &elvarineInstallHooks,
     {{"onActionUpdate", &elvarineActionUpdate},
      {"onCommandCheck", &elvarineCommandCheck},
      {"onTryAttack4", &elvarineTryAttack4},
      {"onTryNeutralMove", &elvarineTryNeutralMove},
      {"onTrySpecial", &elvarineTrySpecial},
      {"onTrySuper", &elvarineTrySuper},
      {"onPartnerEnter", &elvarinePartnerEnter},
      {"onPartnerArrive", &elvarinePartnerArrive},
      {"onPartnerAttack1Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &elvarinePartnerAttack2Start},
      {"onPartnerAttack2Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack3Start", &elvarinePartnerAttack3Start},
      {"onPartnerAttack3Update", &elvarinePartnerAttack3Update},
      {"onPartnerAttack4Start", &elvarinePartnerAttack4Start},
      {"onPartnerAttack4Update", &elvarinePartnerAttack4Update}}},
    {9,
     &pimsyInstallHooks,
     {{"onActionUpdate", &pimsyActionUpdate},
      {"onCommandCheck", &pimsyCommandCheck},
      {"onTryAttack2", &pimsyTryAttack2},
      {"onTryAttack3", &pimsyTryAttack3},
      {"onTryAttack4", &pimsyTryAttack4},
      {"onTryNeutralMove", &pimsyTryNeutralMove},
      {"onTrySpecial", &pimsyTrySpecial},
      {"onTrySuper", &pimsyTrySuper},
      {"onPartnerEnter", &pimsyPartnerEnter},
      {"onPartnerArrive", &pimsyPartnerArrive},
      {"onPartnerLeave", &pimsyPartnerLeave},
      {"onPartnerAttack1Start", &pimsyPartnerAttack1Start},
      {"onPartnerAttack1Update", &pimsyPartnerAttack1Update},
      {"onPartnerAttack2Start", &pimsyPartnerAttack2Start},
      {"onPartnerAttack2Update", &pimsyPartnerAttack2Update},
      {"onPartnerAttack3Start", &pimsyPartnerAttack3Start},
      {"onPartnerAttack3Update", &pimsyPartnerAttack3Update},
      {"onPartnerAttack4Start", &pimsyPartnerAttack4Start},
      {"onPartnerAttack4Update", &pimsyPartnerAttack4Update}}},
    {12,
     &tobrelInstallHooks,
     {{"onActionUpdate", &tobrelActionUpdate},
      {"onCommandCheck", &vaskorCommandCheck},
      {"onTryAttack4", &tobrelTryAttack4},
      {"onTryNeutralMove", &tobrelTryNeutralMove},
      {"onTrySpecial", &tobrelTrySpecial},
      {"onTrySuper", &tobrelTrySuper},
      {"onPartnerEnter", &tobrelPartnerEnter},
      {"onPartnerArrive", &vaskorPartnerArrive},
      {"onPartnerAttack1Start", &tobrelPartnerAttack1Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &snerravelPartnerAttack2Start},
      {"onPartnerAttack2Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack3Start", &tobrelPartnerAttack3Start},
      {"onPartnerAttack3Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack4Start", &tobrelPartnerAttack4Start},
      {"onPartnerAttack4Update", &tobrelPartnerAttack4Update}}},
    {13,
     &yessaInstallHooks,
     {{"onActionUpdate", &yessaActionUpdate},
      {"onCommandCheck", &yessaCommandCheck},
      {"onTryMovement", &yessaTryMovement},
      {"onTryAttack2", &yessaTryAttack2},
      {"onTryAttack4", &yessaTryAttack4},
      {"onTryNeutralMove", &harvoTryNeutralMove},
      {"onTrySpecial", &yessaTrySpecial},
      {"onTrySuper", &yessaTrySuper},
      {"onPartnerEnter", &yessaPartnerEnter},
      {"onPartnerArrive", &yessaPartnerArrive},
      {"onPartnerLeave", &yessaPartnerLeave},
      {"onPartnerAttack1Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack1Update", &yessaPartnerAttack1Update},
      {"onPartnerAttack2Start", &yessaPartnerAttack2Start},
      {"onPartnerAttack2Update", &yessaPartnerAttack2Update},
      {"onPartnerAttack3Start", &yessaPartnerAttack3Start},
      {"onPartnerAttack3Update", &yessaPartnerAttack3Update},
      {"onPartnerAttack4Start", &yessaPartnerAttack4Start},
      {"onPartnerAttack4Update", &yessaPartnerAttack4Update}}},
    {14,
     &snerravelInstallHooks,
     {{"onActionUpdate", &snerravelActionUpdate},
      {"onCommandCheck", &snerravelCommandCheck},
      {"onTryAttack4", &snerravelTryAttack4},
      {"onTryNeutralMove", &LCharacter::tryUniversalTechnique},
      {"onTrySpecial", &snerravelTrySpecial},
      {"onTrySuper", &snerravelTrySuper},
      {"onPartnerEnter", &snerravelPartnerEnter},
      {"onPartnerAttack1Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &snerravelPartnerAttack2Start},
      {"onPartnerAttack2Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack3Start", &snerravelPartnerAttack3Start},
      {"onPartnerAttack3Update", &snerravelPartnerAttack3Update},
      {"onPartnerAttack4Start", &snerravelPartnerAttack4Start},
      {"onPartnerAttack4Update", &snerravelPartnerAttack4Update}}},
    {15,
     &mavikInstallHooks,
     {{"onActionUpdate", &mavikActionUpdate},
      {"onCommandCheck", &mavikCommandCheck},
      {"onTryAttack4", &mavikTryAttack4},
      {"onTryNeutralMove", &mavikTryNeutralMove},
      {"onTrySpecial", &mavikTrySpecial},
      {"onTrySuper", &mavikTrySuper},
      {"onPartnerEnter", &mavikPartnerEnter},
      {"onPartnerAttack1Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack1Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack2Start", &snerravelPartnerAttack2Start},
      {"onPartnerAttack2Update", &tovanPartnerAttack1Update},
      {"onPartnerAttack3Start", &snerravelPartnerAttack3Start},
      {"onPartnerAttack3Update", &mavikPartnerAttack3Update},
      {"onPartnerAttack4Start", &mavikPartnerAttack4Start},
      {"onPartnerAttack4Update", &mavikPartnerAttack4Update}}},
    {16,
     &liraeInstallHooks,
     {{"onActionUpdate", &liraeActionUpdate},
      {"onCommandCheck", &liraeCommandCheck},
      {"onTryAttack4", &liraeTryAttack4},
      {"onTryNeutralMove", &harvoTryNeutralMove},
      {"onTrySpecial", &liraeTrySpecial},
      {"onTrySuper", &liraeTrySuper},
      {"onPartnerEnter", &liraePartnerEnter},
      {"onPartnerArrive", &liraePartnerArrive},
      {"onPartnerAttack1Start", &snerravelPartnerAttack1Start},
      {"onPartnerAttack1Update", &liraePartnerAttack1Update},
      {"onPartnerAttack2Start", &liraePartnerAttack2Start},
      {"onPartnerAttack2Update", &liraePartnerAttack2Update},
      {"onPartnerAttack3Start", &liraePartnerAttack3Start},
      {"onPartnerAttack3Update", &liraePartnerAttack3Update},
      {"onPartnerAttack4Start", &liraePartnerAttack4Start},
      {"onPartnerAttack4Update", &liraePartnerAttack4Update}}},
    {22, &kalvoSetActionHook, {{"onActionUpdate", &kalvoActionUpdate}}},
};

// The slots of the hook block by name: how to compare two blocks in one slot and write an
// expected function into it (false when the function's kind does not fit the slot).
struct HookSlot {
    // This is the member's own spelling, made by ROSTER_SLOT. It is both the key that
    // hookSlotNamed searches and the name printed in a failure.
    const char* name;
    // Compares this one slot of two blocks by function address; neither hook is called.
    bool (*same)(const FighterHookBlock&, const FighterHookBlock&);
    // On false the block is left as it was, so the caller can report the entry and carry on with
    // the default still in that slot.
    bool (*write)(FighterHookBlock&, const ExpectedSlot&);
    // The received-hit slot, the stage-collision slot and the partner fallback start: no
    // installer writes them.
    bool unitWritable;
};

// The member pointer is a template argument, so each slot gets its own instance while all
// instances share one plain signature. That is what lets slots of different function types sit in
// a single array.
template <auto SLOT> bool sameSlot(const FighterHookBlock& a, const FighterHookBlock& b) {
    return a.*SLOT == b.*SLOT;
}

// Applying a member pointer to an lvalue gives a reference type, so the reference has to be
// removed before the type is compared with the hook types. With it left on, neither comparison
// could match and the function would refuse every slot.
template <auto SLOT> bool writeSlot(FighterHookBlock& hooks, const ExpectedSlot& expected) {
    using Hook = std::remove_reference_t<decltype(hooks.*SLOT)>;
    // The branch is chosen at compile time and the others are dropped for that instance. An
    // ordinary if would not compile, since each instance would also have to assign the other kind
    // of function to its slot.
    if constexpr (std::is_same_v<Hook, FighterHook>) {
        // A null here means the entry was built from a test hook, or from a null pointer. Refusing
        // it keeps a wrong table entry from quietly clearing the slot, which could then look like
        // an expected empty one.
        if (!expected.act)
            return false;
        hooks.*SLOT = expected.act;
        return true;
    } else if constexpr (std::is_same_v<Hook, FighterTestHook>) {
        // The same guard for the other kind: an entry that carries an action function is refused
        // in a slot whose function answers a bool.
        if (!expected.test)
            return false;
        hooks.*SLOT = expected.test;
        return true;
    } else {
        // Slots of any further function type end here, as ExpectedSlot has no field that could
        // hold their function. They can be compared but not listed.
        return false;
    }
}

// The member name is given once and becomes both the text and the two template arguments, so a row
// cannot pair one slot's name with another slot's functions. The macro is undefined right after
// the table.
#define ROSTER_SLOT(name, writable)                                                                \
    HookSlot {                                                                                     \
#name, &sameSlot < &FighterHookBlock::name>, &writeSlot < &FighterHookBlock::name>,        \
            writable                                                                               \
    }
// The comparison covers what has a row here, 28 slots at present. A member added to the hook block
// needs its own row, otherwise an installer could write it without the walk noticing. The rows
// marked false are still compared; the flag only stops the expectation table from listing them.
const HookSlot HOOK_SLOTS[] = {
    ROSTER_SLOT(onApplyHit, false),
    ROSTER_SLOT(onActionUpdate, true),
    ROSTER_SLOT(onCommandCheck, true),
    ROSTER_SLOT(onTryMovement, true),
    ROSTER_SLOT(onTryAttack1, true),
    ROSTER_SLOT(onTryAttack2, true),
    ROSTER_SLOT(onTryAttack3, true),
    ROSTER_SLOT(onTryAttack4, true),
    ROSTER_SLOT(onTryNeutralMove, true),
    ROSTER_SLOT(onTryGrab, true),
    ROSTER_SLOT(onTrySpecial, true),
    ROSTER_SLOT(onTrySuper, true),
    ROSTER_SLOT(onTryGaugeAction, true),
    ROSTER_SLOT(onTryPartnerCall, true),
    ROSTER_SLOT(onCpuThink, true),
    ROSTER_SLOT(onPartnerEnter, true),
    ROSTER_SLOT(onPartnerArrive, true),
    ROSTER_SLOT(onPartnerFallbackStart, false),
    ROSTER_SLOT(onPartnerLeave, true),
    ROSTER_SLOT(onPartnerAttack1Start, true),
    ROSTER_SLOT(onPartnerAttack1Update, true),
    ROSTER_SLOT(onPartnerAttack2Start, true),
    ROSTER_SLOT(onPartnerAttack2Update, true),
    ROSTER_SLOT(onPartnerAttack3Start, true),
    ROSTER_SLOT(onPartnerAttack3Update, true),
    ROSTER_SLOT(onPartnerAttack4Start, true),
    ROSTER_SLOT(onPartnerAttack4Update, true),
    ROSTER_SLOT(onStageCollision, false),
};
#undef ROSTER_SLOT

// Returns a pointer into the static array, so it stays valid for the whole run. An unknown name
// gives null, which hookFailures has to test before it uses the result.
const HookSlot* hookSlotNamed(const char* name) {
    for (const HookSlot& slot : HOOK_SLOTS)
        if (std::strcmp(slot.name, name) == 0)
            return &slot;
    return nullptr;
}

// Gives the shared start of the failure texts, for example "character 5" for id 5. The tests
// compare whole texts, so a change of wording here has to be made in their expected strings as
// well.
std::string characterText(std::int32_t characterId) {
    return "character " + std::to_string(characterId);
}

// The hook block of a new fighter: the constructor's defaults. The battle objects' pool must be
// usable.
FighterHookBlock constructorDefaults() {
    // The fighter lives on the heap only for this call. The block is returned by value, so the
    // function addresses in it stay usable after the fighter is gone.
    const auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    return fighter->hooks;
}

// The installer registered for the unit's id is the row's, and a new fighter it ran on holds the
// row's functions in the listed slots and the constructor's defaults in every other.
Failures hookFailures(const UnitExpectation& unit, const CharacterInstallerTable& registered) {
    // Works in three steps: check the registration, build the expected block from defaults plus
    // listed slots, then run the installer on a second fighter and compare slot by slot. Both
    // fighters go through the same construction, so a difference comes from the installer or from
    // the table.
    Failures failures;
    const std::string who = characterText(unit.characterId);
    // A negative row means the id has no place in the installer table. It is tested first in the
    // condition below, because casting it to an unsigned index would read far outside the rows.
    const std::int32_t row = characterInstallerRow(unit.characterId);
    // With the wrong installer registered, a comparison of slots would say nothing about the one
    // the game runs. The function therefore stops here with a single failure.
    if (row < 0 || registered.rows[static_cast<std::size_t>(row)] != unit.install) {
        failures.push_back(who + ": the installer registered for the id is not the table's");
        return failures;
    }
    // Starting from the defaults is what makes the list exact. A slot the installer writes but the
    // table omits differs from the default kept here, and a slot the table lists but the installer
    // skips differs the other way round.
    FighterHookBlock expected = constructorDefaults();
    for (const ExpectedSlot& slot : unit.slots) {
        // Three things are refused with the same text: a name that matches no slot, a slot marked
        // as not writable, and a function of the wrong kind. The tests run in that order, so the
        // null pointer is never followed. The loop goes on, so several bad entries are all named.
        const HookSlot* hook = hookSlotNamed(slot.slot);
        if (!hook || !hook->unitWritable || !hook->write(expected, slot))
            failures.push_back(who + ": the table lists slot " + slot.slot +
                               ", which an installer cannot write with that function");
    }
    const auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    // This calls the row's installer directly. The check above has shown that it is the same
    // function as the registered one.
    unit.install(*fighter);
    // Every row of HOOK_SLOTS is compared, including those marked as not writable. An installer
    // that touches onPartnerFallbackStart is caught here, although the table could not have listed
    // that slot.
    for (const HookSlot& hook : HOOK_SLOTS)
        if (!hook.same(fighter->hooks, expected))
            failures.push_back(who + ": slot " + hook.name + " is not as the table lists");
    return failures;
}

// Every motion of the manifest is in both files, at least as long as the manifest asks.
Failures motionFailures(const FighterManifest& manifest, const VOXA_RRaniLoader8888& anime,
                        const VOXA_RRboxLoader& boxes) {
    // The two files are checked independently, so one motion can add two failures, one for each
    // file. The length is a lower bound for each motion, whatever its atLeast flag says. With 10
    // frames asked, 14 pass and 6 fail.
    Failures failures;
    for (const ManifestMotion& motion : manifest.motions) {
        const std::string what = "motion " + std::to_string(motion.id);
        const std::uint16_t frames = anime.animeFrameCount(motion.id);
        // The loader's count doubles as the presence test: a count of 0 is reported as a missing
        // motion, not as one that is too short.
        if (frames == 0)
            failures.push_back(what + " is not in the .rani");
        else if (frames < motion.frames)
            failures.push_back(what + ": " + std::to_string(frames) +
                               " frames in the .rani, below the manifest's " +
                               std::to_string(motion.frames));
        // The box file shows a missing motion by a null record, so the record has to be tested
        // before its frame count is read.
        const std::uint8_t* record = FrameDataPlayer::findAnime(&boxes, motion.id);
        if (!record)
            failures.push_back(what + " is not in the .rbox");
        else if (rboxAnimeFrameCount(record) < motion.frames)
            failures.push_back(what + ": " + std::to_string(rboxAnimeFrameCount(record)) +
                               " frames in the .rbox, below the manifest's " +
                               std::to_string(motion.frames));
    }
    return failures;
}

// The unit's manifest merges into the common one (the generated files of a unit whose merge is
// refused are made from the common manifest alone, so the refusal is what names the motion).
Failures mergeFailures(std::int32_t characterId) {
    // An id without a manifest of its own gives null. There is then nothing to merge, and that
    // counts as success.
    const FighterManifest* unit = unitFighterManifest(characterId);
    FighterManifest merged;
    std::string failure;
    // The merge runs into a local manifest that is thrown away. Only its answer matters, and the
    // text it leaves in failure when it refuses.
    if (unit && !mergeFighterManifest(commonFighterManifest(), *unit, merged, &failure))
        return {characterText(characterId) + "'s manifest: " + failure};
    return {};
}

// The effect ids beyond the table that the factory hands to the spawners of the other move
// sets (game/battle/effect_spawners.h): a unit may list them though an entry not filled yet
// makes nothing.
bool madeBySpawnerEntry(std::int32_t effectId) {
    // The four single ids are matched exactly, while the status marks form a range with both ends
    // included. Effect 232, which the fake unit lists, fits neither, and
    // TheWalkOfAUnitNamesWhatDoesNotHold depends on that.
    constexpr std::int32_t SPAWNER_EFFECTS[] = {233, 237, 251, 253};
    return std::find(std::begin(SPAWNER_EFFECTS), std::end(SPAWNER_EFFECTS), effectId) !=
               std::end(SPAWNER_EFFECTS) ||
           (effectId >= FIRST_STATUS_MARK_EFFECT && effectId <= LAST_STATUS_MARK_EFFECT);
}

// Every shot id of the manifest makes a shot, every effect id has its row (or its spawner entry).
Failures shotAndEffectFailures(const FighterManifest& manifest) {
    // Shots and effects are checked differently. Each shot is really spawned, so a scene has to be
    // set up beforehand, while an effect id is only looked up and nothing is created for it.
    Failures failures;
    for (const std::int32_t shotId : manifest.shotIds) {
        // A new request for each id keeps anything from one spawn out of the next. Apart from the
        // id, the fields keep their defaults.
        ShotSpawnRequest request;
        request.shotId = shotId;
        // Zero is the answer for "no shot made". Any other value counts as success and is not
        // kept.
        if (spawnShot(&request) == 0)
            failures.push_back("shot " + std::to_string(shotId) + " is made by no spawner");
    }
    for (const std::int32_t effectId : manifest.effectIds)
        if (!effectTableRow(effectId) && !madeBySpawnerEntry(effectId))
            failures.push_back("effect " + std::to_string(effectId) +
                               " is not in the effect table");
    return failures;
}

// The asset's colour-0 animation and its box data as the cache loads them by asset id.
Failures assetLoadFailures(CharacterLoader& cache, std::int32_t assetId) {
    // The steps depend on each other, so the function returns at the first one that fails and
    // gives at most one failure. The row comes first because its path is printed in the next
    // message, and the load comes before the cache is asked for the data.
    const std::string what = "character asset " + std::to_string(assetId);
    const CharacterAssetRecord* row = characterAssetRecord(assetId);
    if (!row)
        return {what + " is not in the asset table"};
    // The path is stored as UTF-16 and is converted for the message. Printing it along with the id
    // shows which file to look for.
    if (!cache.loadSync(assetId))
        return {what + " (" + utf16ToUtf8(row->animePaths[0]) + ") does not load"};
    // Both handles are asked for by asset id, after the load above has succeeded.
    const RRef<VOXA_RRaniLoader8888> anime =
        cache.animeDataOf(CharacterLoader::KIND_BY_ASSET, assetId);
    const RRef<VOXA_RRboxLoader> boxes = cache.boxDataOf(CharacterLoader::KIND_BY_ASSET, assetId);
    // A successful load is not taken as proof of content. Each handle must be set and its loader
    // must report data, and the null tests come first so that an empty handle is not followed.
    if (!anime || !anime->isLoaded() || !boxes || !boxes->hasData())
        return {what + " loaded without its animation or its box data"};
    return {};
}

// The prefix is for checks whose texts do not name the character. Hook and merge failures already
// begin with it and are appended without one, so the name does not appear twice.
void append(Failures& to, const Failures& more, const std::string& prefix = {}) {
    for (const std::string& failure : more)
        to.push_back(prefix + failure);
}

// Everything the walk checks of one built unit, in the running program: against the installers
// registered and the manifest its files were made from.
Failures unitFailures(const UnitExpectation& unit, const CharacterInstallerTable& registered,
                      const FighterManifest& manifest, CharacterLoader& cache) {
    // The checks run in a fixed order: hooks, merge, the unit's own asset, motions, shots,
    // effects, preloads. One failing does not stop the rest. The order shows in the result, and
    // the fake unit's test compares it exactly.
    const std::int32_t id = unit.characterId;
    const std::string who = characterText(id) + ": ";
    Failures failures = hookFailures(unit, registered);
    append(failures, mergeFailures(id));
    append(failures, assetLoadFailures(cache, id), who);
    // The handles are fetched again because assetLoadFailures returns only text. It has to run
    // before this, since it is what loads the asset.
    const RRef<VOXA_RRaniLoader8888> anime = cache.animeDataOf(CharacterLoader::KIND_BY_ASSET, id);
    const RRef<VOXA_RRboxLoader> boxes = cache.boxDataOf(CharacterLoader::KIND_BY_ASSET, id);
    // Without both files there is nothing to compare with the manifest. The missing data has
    // already been reported by the asset check, so the motions are skipped and not each listed as
    // absent.
    if (anime && anime->isLoaded() && boxes && boxes->hasData())
        append(failures, motionFailures(manifest, *anime, *boxes), who);
    append(failures, shotAndEffectFailures(manifest), who);
    // Two sources of preloads are joined: the preload table's list for the id and the manifest's
    // own. An asset named in both is checked twice, and would be reported twice if it failed.
    std::vector<std::int32_t> preloads(preloadAssetsOf(id).begin(), preloadAssetsOf(id).end());
    preloads.insert(preloads.end(), manifest.preloadAssets.begin(), manifest.preloadAssets.end());
    // The prefixes add up, so a bad preload of character 5 reads "character 5: preload: character
    // asset ...". That sets it apart from a failure of the character's own asset.
    for (const std::int32_t asset : preloads)
        append(failures, assetLoadFailures(cache, asset), who + "preload: ");
    return failures;
}

// Searches by id, so the checks do not depend on the order of the rows. If an id had two rows, the
// first would be used and the second never walked; the size comparison in the first Roster test
// guards against that.
const UnitExpectation* expectationOf(std::int32_t characterId) {
    for (const UnitExpectation& unit : UNIT_EXPECTATIONS)
        if (unit.characterId == characterId)
            return &unit;
    return nullptr;
}

// A unit is present once its installer row is registered (character 22's row is the follower's
// hook).
bool unitBuilt(std::int32_t characterId) {
    // The row is tested before it is used as an index. An id without a row counts as not built,
    // the same as an id whose row is still null.
    const std::int32_t row = characterInstallerRow(characterId);
    return row >= 0 && characterUnitInstallers().rows[static_cast<std::size_t>(row)] != nullptr;
}

// These are the ids the walk visits, in this order. A new unit needs its id here and a row in
// UNIT_EXPECTATIONS, as the first Roster test compares the two sizes.
constexpr std::int32_t ROSTER_IDS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 22};

// A fake unit on character 5: its own action hook and special start.
void fakeUnitAction(LCharacter*) {}
// The body hardly matters, because the hook checks compare addresses and do not call the function.
// It answers false only because a test hook must return something.
bool fakeUnitSpecial(LCharacter*) {
    return false;
}
// Writes exactly the two slots that FAKE_UNIT_SLOTS lists, so the pair agrees. The failing cases
// are made by changing one side of it.
void installFakeUnit(LCharacter& fighter) {
    fighter.hooks.onActionUpdate = &fakeUnitAction;
    fighter.hooks.onTrySpecial = &fakeUnitSpecial;
}
// Adds one slot that is marked as not writable, to show that such a write is still noticed.
void installFakeUnitWithFallback(LCharacter& fighter) {
    installFakeUnit(fighter);
    fighter.hooks.onPartnerFallbackStart = &fakeUnitAction;
}

// A real character's id is borrowed because the walk needs an installer row and generated files
// that exist. Only the hooks and the manifest lists are fake.
constexpr std::int32_t FAKE_UNIT_ID = 5;
const std::vector<ExpectedSlot> FAKE_UNIT_SLOTS = {{"onActionUpdate", &fakeUnitAction},
                                                   {"onTrySpecial", &fakeUnitSpecial}};
// A shot whose spawner a unit registered (Oswen's burning arrow) and one the factory does not
// serve; an effect of the table and one beyond it.
constexpr std::int32_t REGISTERED_SHOT = 17;
// Chosen to fail: spawnShot must answer 0 for this id. If a spawner ever serves it, the fake
// unit's expected failures no longer match and another unserved id is needed.
constexpr std::int32_t UNSERVED_SHOT = 76;
// This one must have a row in the effect table, so that the passing side of the effect check is
// exercised too.
constexpr std::int32_t TABLE_EFFECT = 58;
// This one must be outside both the effect table and the ids accepted by madeBySpawnerEntry,
// otherwise the expected failure would not appear.
constexpr std::int32_t UNLISTED_EFFECT = 232;
// A generated preload asset and one that cannot load: every asset with files is generated, and
// row 0 names none.
constexpr std::int32_t GENERATED_PRELOAD = 26;
// Asset 0 does have a row in the asset table, since the test reads its path. The failure is
// therefore "does not load" and not "is not in the asset table".
constexpr std::int32_t UNGENERATED_PRELOAD = 0;

// The walk of one unit over a fake unit on character 5, registered for the walk only, whose
// manifest is the common one with shots, effects and preloads of which one of each fails.
Failures fakeUnitWalk(CharacterLoader& cache) {
    // A local table takes the fake installer, so the program's own registration of character 5 is
    // left alone.
    CharacterInstallerTable registered;
    registered.rows[static_cast<std::size_t>(characterInstallerRow(FAKE_UNIT_ID))] =
        &installFakeUnit;
    // The motions of the common manifest are kept and must be found in character 5's generated
    // files. The merge check and the preload table go by the id and so use character 5's real
    // data, which must hold as well for the result to be just the three planned failures.
    FighterManifest manifest = commonFighterManifest();
    // Each of the three lists is replaced by one entry that holds and one that does not. That
    // shows both that a good entry stays silent and that it does not hide the bad one after it.
    manifest.shotIds = {REGISTERED_SHOT, UNSERVED_SHOT};
    manifest.effectIds = {TABLE_EFFECT, UNLISTED_EFFECT};
    manifest.preloadAssets = {GENERATED_PRELOAD, UNGENERATED_PRELOAD};
    // The same function walks the real units, so what this shows about its reporting applies to
    // them too.
    return unitFailures({FAKE_UNIT_ID, &installFakeUnit, FAKE_UNIT_SLOTS}, registered, manifest,
                        cache);
}

// The spawner tables' entries left empty, by member name.
std::vector<std::string> emptySpawnerEntries() {
    // Goes through both tables by their visitors, shots before effects, and collects names instead
    // of stopping at the first gap. An empty result means that every entry visited is filled.
    std::vector<std::string> empty;
    const ShotSpawnerTable& shots = shotSpawners();
    // The member parameter is auto so that the lambda can take pointers to members of different
    // types. Each one is applied to the table and tested for null.
    forEachShotSpawnerEntry([&](const char* name, auto member) {
        if (!(shots.*member))
            empty.push_back(std::string("shot ") + name);
    });
    const EffectSpawnerTable& effects = effectSpawners();
    forEachEffectSpawnerEntry([&](const char* name, auto member) {
        if (!(effects.*member))
            empty.push_back(std::string("effect ") + name);
    });
    return empty;
}

// What the one program run of the suite found.
struct RosterWalk {
    // Starts at a value that is not success, so a walk that never got a result from the program
    // cannot pass SetUp.
    int code = -1;
    Failures failures;
    // Ids are noted as they are reached, so the test can tell a walk without failures from one
    // that visited nothing.
    std::vector<std::int32_t> checked;
    // The spawner tables' entries that the start-up left empty, by member name.
    std::vector<std::string> emptySpawnerEntries;
    // Per character id 0 to 20: whether its preload entry answered true.
    std::vector<bool> preloadsAnswered;
    // What the walk answers for the fake unit of fakeUnitWalk.
    Failures fakeUnitFailures;
};

// The program is started once and everything the tests need is copied into the result as plain
// text, numbers and flags. The tests can then run after the program and its cache have gone.
RosterWalk walkRoster() {
    RosterWalk walk;
    // Held in a named local so that it lasts until the function returns. An unnamed temporary
    // would end on this line, before the program starts.
    const script_run::InFolder root(script_run::projectRoot());
    // The lambda fills walk by reference, and its return value is meant to come back as the
    // program's exit code. The early return of 1 makes SetUp fail in each Roster test.
    walk.code = runHeadlessProgram([&walk](GameApp& app) {
        const RRef<CharacterLoader> cache = app.characterLoader();
        if (!cache)
            return 1;
        // One answer is stored for each id, a null entry counting as false. The position in the
        // vector is therefore the character id, which is how the preload test reads it.
        for (std::int32_t id = 0; id < PRELOAD_TABLE_COUNT; ++id) {
            const PreloadEntry entry = preloadEntry(id);
            walk.preloadsAnswered.push_back(entry && entry());
        }
        // Shots are made into the battle scene, as in a fight.
        app.setUpModeScene();
        // Problems are collected and the loop goes on, so one run names what is wrong with all
        // units. A unit that is not registered but has a row is still checked; without a row there
        // is nothing to check against.
        for (const std::int32_t id : ROSTER_IDS) {
            const UnitExpectation* unit = expectationOf(id);
            walk.checked.push_back(id);
            if (!unitBuilt(id))
                walk.failures.push_back(characterText(id) + "'s unit is not registered");
            if (!unit)
                walk.failures.push_back(characterText(id) + " has no row in the roster's table");
            else
                append(walk.failures, unitFailures(*unit, characterUnitInstallers(),
                                                   fighterManifestOf(id), *cache));
        }
        // Runs while the battle scene is still up, because the fake manifest also spawns a shot.
        // Its failures are kept apart, as they are expected and must not count against the roster.
        walk.fakeUnitFailures = fakeUnitWalk(*cache);
        // Read inside the running program, after the start-up has had its chance to fill the
        // tables.
        walk.emptySpawnerEntries = emptySpawnerEntries();
        // Closes the scene set up before the loop. The code between has no early return, so the
        // two calls stay paired.
        app.tearDownModeScene();
        return 0;
    });
    return walk;
}

// Joins the ids with single spaces, the separator being left out before the first: ids 1, 2 and 22
// give "1 2 22". An empty list gives "none", so the recorded property is never blank.
std::string idList(const std::vector<std::int32_t>& ids) {
    std::string text;
    for (const std::int32_t id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text.empty() ? "none" : text;
}

// The tests of this suite share one walk and only read it, so they can run in any order or alone.
// It is made before the first of them and deleted after the last.
class Roster : public ::testing::Test {
protected:
    static void SetUpTestSuite() { walk = new RosterWalk(walkRoster()); }
    static void TearDownTestSuite() {
        delete walk;
        walk = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests do not draw
    // conclusions from a half-filled result.
    void SetUp() override { ASSERT_EQ(walk->code, 0) << "the program did not run the walk"; }

    static inline RosterWalk* walk = nullptr;
};

// The collected texts are turned into one test failure each, so a single run lists them all. The
// comparisons after them guard the walk itself: without them, an empty walk would pass.
TEST_F(Roster, EveryBuiltUnitKeepsWhatItsTablesAndContentPromise) {
    for (const std::string& failure : walk->failures)
        ADD_FAILURE() << failure;
    // Compares order as well as content: the walk must have reached each roster id once, in the
    // order of the list.
    EXPECT_EQ(walk->checked,
              std::vector<std::int32_t>(std::begin(ROSTER_IDS), std::end(ROSTER_IDS)));
    // The walk already reports an id without a row. Equal sizes add the other direction: a surplus
    // or doubled row, which the walk would never visit, is noticed here.
    EXPECT_EQ(UNIT_EXPECTATIONS.size(), std::size(ROSTER_IDS));
    for (const UnitExpectation& unit : UNIT_EXPECTATIONS)
        EXPECT_TRUE(unitBuilt(unit.characterId))
            << "the table lists " << characterText(unit.characterId) << ", whose unit is not "
            << "registered";
    // Writes the ids into the test report, so that it shows which characters a passing run
    // covered.
    RecordProperty("checked", idList(walk->checked));
}

// Every shot id of the table but those that make nothing has its spawner (30, 31 and 42 to 45,
// the factory's own shots, their callbacks), and every effect spawner is filled: no id is left
// to the empty entry.
TEST_F(Roster, EverySpawnerEntryIsFilledAtStartUp) {
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // names of the entries left open.
    EXPECT_EQ(walk->emptySpawnerEntries, std::vector<std::string>{});
}

// The walk of a unit in the program answers nothing for what holds of the fake unit (its hooks,
// its files, the registered shot, the table's effect, the generated preload) and names the rest.
TEST_F(Roster, TheWalkOfAUnitNamesWhatDoesNotHold) {
    // The whole list is compared, so the order must be that of unitFailures and nothing may be
    // added. Missing hook, file and motion texts are part of the claim. The path of asset 0 is
    // read from the asset table, so the test does not depend on its spelling.
    const Failures expected = {
        "character 5: shot 76 is made by no spawner",
        "character 5: effect 232 is not in the effect table",
        "character 5: preload: character asset " + std::to_string(UNGENERATED_PRELOAD) + " (" +
            utf16ToUtf8(characterAssetRecord(UNGENERATED_PRELOAD)->animePaths[0]) +
            ") does not load",
    };
    EXPECT_EQ(walk->fakeUnitFailures, expected);
}

TEST_F(Roster, EveryPreloadEntryAnswersTrueOverTheGeneratedContent) {
    // This has to be fatal, because the loop below indexes the vector up to the table's size.
    ASSERT_EQ(walk->preloadsAnswered.size(), static_cast<std::size_t>(PRELOAD_TABLE_COUNT));
    for (std::int32_t id = 0; id < PRELOAD_TABLE_COUNT; ++id)
        EXPECT_TRUE(walk->preloadsAnswered[static_cast<std::size_t>(id)])
            << characterText(id) << "'s preload of " << preloadAssetsOf(id).size() << " assets";
    // The first id past the table must give null and not a stray entry, which pins the upper end
    // of the range.
    EXPECT_EQ(preloadEntry(PRELOAD_TABLE_COUNT), nullptr);
}

// The checks over fixtures of the test's own: each answers nothing for what holds and names what
// does not.
class RosterChecks : public BattleTest {};

// Makes a motion with one default key and one default attack key. Only the id, the length and the
// atLeast flag vary between the fixtures.
ManifestMotion fixtureMotion(std::uint16_t id, std::uint16_t frames, bool atLeast) {
    ManifestMotion motion;
    motion.id = id;
    motion.frames = frames;
    motion.atLeast = atLeast;
    motion.keys = {ManifestKey{}};
    motion.attacks = {ManifestAttackKey{}};
    return motion;
}

constexpr std::uint16_t FIXTURE_MOTION = 1610;

TEST_F(RosterChecks, AGeneratedMotionShorterThanItsManifestMinimumFails) {
    // This manifest is the demand and stays the same for all cases: motion 110 with 4 frames and
    // motion 1610 with 10. What is actually written varies in the second motion only.
    FighterManifest manifest;
    manifest.motions = {fixtureMotion(110, 4, false), fixtureMotion(FIXTURE_MOTION, 10, true)};
    const std::string shorter = "motion 1610: 6 frames in the .r";
    // Each case gives the id and length written in place of the demanded motion, and the exact
    // failures that must follow. Writing 1620 in place of 1610 leaves the demanded id out of both
    // files, which is how the missing motion is made.
    struct Case {
        const char* name;
        std::uint16_t writtenId;
        std::uint16_t writtenFrames;
        std::vector<std::string> failures;
    } cases[] = {
        {"as long as the minimum", FIXTURE_MOTION, 10, {}},
        {"longer than the minimum", FIXTURE_MOTION, 14, {}},
        {"shorter than the minimum",
         FIXTURE_MOTION,
         6,
         {"motion 1610: 6 frames in the .rani, below the manifest's 10",
          "motion 1610: 6 frames in the .rbox, below the manifest's 10"}},
        {"not generated",
         1620,
         10,
         {"motion 1610 is not in the .rani", "motion 1610 is not in the .rbox"}},
    };
    // Dereferenced without a test, so asset 5 must have a row. The row and the colours complete
    // the fixture's description.
    const CharacterAssetRecord& row = *characterAssetRecord(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FighterManifest written;
        // Motion 110 is written at exactly the length asked for, so it adds no failure. It also
        // shows that the check names only the motion that falls short.
        written.motions = {fixtureMotion(110, 4, false),
                           fixtureMotion(c.writtenId, c.writtenFrames, false)};
        // A single description feeds both encoders, so the .rani and the .rbox agree in ids and
        // lengths. That is why a failing case expects the same complaint once for each file.
        const FighterFixtureDesc desc = fighterFixtureOf(written, row, fighterColours(5, 0));
        RRef<VOXA_RRaniLoader8888> anime(new VOXA_RRaniLoader8888);
        RRef<VOXA_RRboxLoader> boxes(new VOXA_RRboxLoader);
        // The encoded bytes go straight into the loaders, so the case does not depend on the files
        // the build generated. The assertion is fatal because the check below needs readable data.
        ASSERT_TRUE(anime->adoptLoadedData(encodeRani(fighterFixtureRaniDesc(desc))));
        ASSERT_TRUE(boxes->adoptData(encodeRbox(fighterFixtureRboxDesc(desc))));
        EXPECT_EQ(motionFailures(manifest, *anime, *boxes), c.failures);
    }
}

// Each case disturbs one part of an agreeing set: the registered installer, the listed slots or
// the function that writes them. The first case leaves all three in agreement and must give no
// failure.
TEST_F(RosterChecks, AnInstallerMustWriteExactlyTheListedSlots) {
    constexpr std::int32_t ID = FAKE_UNIT_ID;
    const std::vector<ExpectedSlot>& listed = FAKE_UNIT_SLOTS;
    struct Case {
        const char* name;
        UnitExpectation unit;
        // Kept apart from the unit's own installer so that the two can differ. In the "not
        // registered" case it is null, and a single text is expected because hookFailures stops
        // there before it compares slots.
        CharacterInstaller registered;
        std::vector<std::string> failures;
    } cases[] = {
        {"as listed", {ID, &installFakeUnit, listed}, &installFakeUnit, {}},
        {"not registered",
         {ID, &installFakeUnit, listed},
         nullptr,
         {"character 5: the installer registered for the id is not the table's"}},
        {"a slot the table leaves out",
         {ID, &installFakeUnit, {{"onActionUpdate", &fakeUnitAction}}},
         &installFakeUnit,
         {"character 5: slot onTrySpecial is not as the table lists"}},
        {"a slot no installer writes",
         {ID, &installFakeUnitWithFallback, listed},
         &installFakeUnitWithFallback,
         {"character 5: slot onPartnerFallbackStart is not as the table lists"}},
        {"a slot the table cannot list",
         {ID,
          &installFakeUnit,
          {{"onActionUpdate", &fakeUnitAction},
           {"onTrySpecial", &fakeUnitSpecial},
           {"onApplyHit", &fakeUnitAction}}},
         &installFakeUnit,
         {"character 5: the table lists slot onApplyHit, which an installer cannot write with "
          "that function"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, so that an installer registered by one cannot carry over into
        // the next.
        CharacterInstallerTable registered;
        // The row is used as an index without a test, so the fake unit's id must have a place in
        // the installer table.
        registered.rows[static_cast<std::size_t>(characterInstallerRow(ID))] = c.registered;
        EXPECT_EQ(hookFailures(c.unit, registered), c.failures);
    }
}

} // namespace roster_tests
