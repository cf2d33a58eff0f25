// The fighter operations' entry points. The repelled attacker's action 288 begins with the
// motion still running and the table's motion; the others do nothing yet, apart from the
// round's end, which is the fighter's own entry point.
#include "game/fighter/fighter_operation_entries.h"

#include "game/battle/character.h"
#include "game/fighter/common_action_table.h"

namespace {

constexpr std::uint16_t REPELLED_ACTION = 288;

} // namespace

void fighterEntryEnterAction288(LCharacter& fighter) {
    fighter.beginAction(false, true);
    fighter.actionId = REPELLED_ACTION;
    if (const CommonActionRow* row = commonActionRow(REPELLED_ACTION))
        fighter.motionId = row->motion;
}

void fighterEntryEnterAction290(LCharacter&, std::int32_t, float, float, float, std::int32_t) {}
void fighterEntryComputeHitDamage(LCharacter*, LCharacter*, std::int32_t, std::int32_t&,
                                  std::int32_t&, std::int32_t) {}
void fighterEntrySpawnHitSpark(LCharacter*, LCharacter*) {}

void fighterEntryEnterRoundEndState(LCharacter& fighter) {
    fighter.enterRoundEndState();
}
