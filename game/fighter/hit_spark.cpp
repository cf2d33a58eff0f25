// The spark and sound of a landed hit, by the kind of box that landed and the attack's strength.
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/fighter/hit_damage.h"

namespace {

constexpr int HIT_SPARK_STRENGTHS = 4;

// One row of box kinds: the effect (0 none) and the sound (0 none) of each strength.
struct HitSparkRow {
    std::int32_t effects[HIT_SPARK_STRENGTHS];
    std::int32_t sounds[HIT_SPARK_STRENGTHS];
};

// The rows of the box kinds that show a spark or play a sound; the throw kinds 2 and 7 and any
// other kind do neither.
constexpr HitSparkRow HIT_SPARK_KINDS_0_3{{4, 5, 6, 6}, {191, 192, 193, 194}};
constexpr HitSparkRow HIT_SPARK_KIND5{{7, 8, 9, 9}, {191, 192, 193, 194}};
constexpr HitSparkRow HIT_SPARK_KIND6{{10, 11, 12, 12}, {191, 192, 193, 194}};
constexpr HitSparkRow HIT_SPARK_KIND8{{0, 0, 0, 0}, {191, 192, 193, 194}};
constexpr HitSparkRow HIT_SPARK_KINDS_1_4{{1, 2, 3, 3}, {187, 188, 189, 190}};
constexpr HitSparkRow HIT_SPARK_KIND9{{0, 0, 0, 0}, {187, 188, 189, 190}};

const HitSparkRow* hitSparkRow(std::uint8_t boxKind) {
    switch (boxKind) {
    case 0:
    case 3:
        return &HIT_SPARK_KINDS_0_3;
    case 5:
        return &HIT_SPARK_KIND5;
    case 6:
        return &HIT_SPARK_KIND6;
    case 8:
        return &HIT_SPARK_KIND8;
    case 1:
    case 4:
        return &HIT_SPARK_KINDS_1_4;
    case 9:
        return &HIT_SPARK_KIND9;
    default:
        return nullptr;
    }
}

} // namespace

void spawnHitSpark(LCharacter* attacker, LCharacter* defender) {
    if (!attacker || !defender || defender->hitStrength >= HIT_SPARK_STRENGTHS)
        return;
    const HitSparkRow* row = hitSparkRow(defender->hitBoxKind);
    if (!row)
        return;
    const std::int32_t effect = row->effects[defender->hitStrength];
    if (effect != 0)
        spawnEffectAt(effect, 0, 0, defender->hitPosition, defender->attackerOnRight ? 1 : 0, 0,
                      0.0f);
    const std::int32_t sound = row->sounds[defender->hitStrength];
    if (sound != 0)
        playSe(sound, false);
}
