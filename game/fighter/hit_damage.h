// What a landed hit or throw does beyond its hit result: the combo scaling of its damage, with
// the round's first-hit and first-combo gauge bonuses, and the spark and sound where it landed.
// The collision pass reaches both through the fighter-operation table.
#pragma once

#include <cstdint>

class LCharacter;

// Scales damage and limitDamage in place for a hit or throw of attacker on defender and keeps
// the defender's combo state (counter, scales, moves used, partner-attack marks); shows the
// damage popup of displayKind for a main defender. Every product is truncated and held to the
// signed 16-bit range; a value that was not 0 never ends at 0 unless both were 0. Nothing when
// either fighter is null.
void computeHitDamage(LCharacter* attacker, LCharacter* defender, std::int32_t displayKind,
                      std::int32_t& damage, std::int32_t& limitDamage, std::int32_t hitsThisStep);

// The effect and sound of a landed hit at the defender's hit position, chosen by its box kind and
// strength (strength 0 to 3; above it nothing). Nothing without both fighters.
void spawnHitSpark(LCharacter* attacker, LCharacter* defender);
