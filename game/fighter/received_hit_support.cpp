// What a received hit gives besides its reaction: the gauges of the fighter that took or guarded
// it and of the fighter that landed it, the draw order of the two after a hit, and the colour
// flash of a hit's attribute.
#include <algorithm>

#include "game/battle/battle_app_access.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"

namespace {

// The comeback factor: the gauge-2 gain of a hit grows by up to this share as the other side
// gets closer to winning the match.
constexpr float HIT_SUPPORT_COMEBACK = 0.2f;
constexpr float HIT_SUPPORT_TAKEN_GAUGE1_SHARE = 0.5f;
// Hits of finisher type 2 and above give the landing fighter no gauge.
constexpr std::uint8_t HIT_SUPPORT_NO_GAIN_TYPE = 2;
// Owner links are followed this far at most from a hit's source to its fighter.
constexpr int HIT_SUPPORT_OWNER_HOPS = 16;
constexpr std::int32_t HIT_SUPPORT_ATTACKER_SORT_BIAS = -2;
constexpr std::int32_t HIT_SUPPORT_DEFENDER_SORT_BIAS = -3;

// n = the rounds to win - 1 (the battle mode's, else the game state's): 0.2 when n is 0, else
// 0.2 × the other side's round wins / n.
float hitSupportComebackFactor(const LCharacter& fighter) {
    const RunningBattleMode* mode = battleModeLink();
    const std::int32_t rounds = mode ? mode->roundsToWin() : battleRoundsToWin();
    const std::int32_t n = std::max(rounds - 1, 0);
    if (n == 0)
        return HIT_SUPPORT_COMEBACK;
    const std::int32_t otherSide = fighter.side == 0 ? 1 : fighter.side == 1 ? 0 : -1;
    const auto wins = static_cast<float>(battleSideRoundWins(otherSide));
    return HIT_SUPPORT_COMEBACK * wins / static_cast<float>(n);
}

// The fighter behind a hit's source: the object itself when it is a fighter, else the first
// fighter up its owner links (a shot's owner, a shot's shot's owner, ...).
LCharacter* hitSupportSourceFighter(std::uint32_t handle) {
    LObject* object = objectFromHandle(handle);
    for (int hop = 0; object && hop < HIT_SUPPORT_OWNER_HOPS; ++hop) {
        if (LCharacter* fighter = LObject::asCharacter(object))
            return fighter;
        object = objectFromHandle(object->ownerHandle);
    }
    return nullptr;
}

// The display colour of a tint type; null for the types without one.
const float* hitSupportTint(std::int32_t type) {
    static constexpr float RED[4] = {1.0f, 0.3f, 0.3f, 1.0f};
    static constexpr float BLUE[4] = {0.3f, 0.3f, 1.0f, 1.0f};
    static constexpr float YELLOW[4] = {1.0f, 1.0f, 0.3f, 1.0f};
    static constexpr float GREY[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    switch (type) {
    case 1:
        return RED;
    case 2:
        return BLUE;
    case 3:
        return YELLOW;
    case 4:
    case 7:
    case 8:
        return GREY;
    default:
        return nullptr;
    }
}

} // namespace

void LCharacter::awardHitGauges(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    const float comeback = hitSupportComebackFactor(f);
    addGauge1(f, static_cast<std::int32_t>(static_cast<float>(f.gaugeGain) *
                                           HIT_SUPPORT_TAKEN_GAUGE1_SHARE));
    addGauge2(f,
              static_cast<std::int32_t>((1.0f + comeback) * static_cast<float>(f.damageGaugeGain)));
    LCharacter* source = hitSupportSourceFighter(f.damagedBy != 0 ? f.damagedBy : f.guardedBy);
    if (!source)
        return;
    if (f.comboCounter < 2)
        source->hitLandedFlags[0] = source->hitLandedFlags[1] = 1;
    if (f.hitType < HIT_SUPPORT_NO_GAIN_TYPE)
        addGauge1(*source, f.gaugeGain);
}

void LCharacter::applyHitSortBias(LCharacter* fighter) {
    if (!fighter)
        return;
    if (fighter->isRegisteredMain() && fighter->mainNode)
        fighter->mainNode->setSortBias(HIT_SUPPORT_ATTACKER_SORT_BIAS);
    LCharacter* opponent = LObject::asCharacter(objectFromHandle(fighter->opponentHandle));
    if (opponent && opponent->isRegisteredMain() && opponent->mainNode)
        opponent->mainNode->setSortBias(HIT_SUPPORT_DEFENDER_SORT_BIAS);
}

// A type without a colour counts as no tint at all: status kind 0 and no count.
void LCharacter::setHitTint(LCharacter* fighter, std::int16_t frames, std::int32_t type) {
    if (!fighter)
        return;
    const float* tint = hitSupportTint(type);
    if (!tint) {
        fighter->statusKind = 0;
        return;
    }
    std::copy(tint, tint + 4, fighter->colour);
    fighter->statusKind = static_cast<std::uint8_t>(type);
    fighter->colorResetCount = frames;
    fighter->statusColorStart = frames;
}
