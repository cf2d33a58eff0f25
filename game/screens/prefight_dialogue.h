// The battle mode's pre-fight dialogue table: per character id 1..16 the start and the update of
// the dialogue that character leads. It starts out filled with the dialogue units of
// game/dialogue; tests may register a pair of their own in a unit's place.
#pragma once

#include <cstdint>

using PrefightIntroStart = void (*)();
// True once the dialogue is over. leaderIsSecond: the leader is entry 1 of the player list.
using PrefightIntroUpdate = bool (*)(bool leaderIsSecond);

struct PrefightDialoguePair {
    PrefightIntroStart start = nullptr;
    PrefightIntroUpdate update = nullptr;
};

constexpr std::int32_t PREFIGHT_FIRST_CHARACTER = 1;
constexpr std::int32_t PREFIGHT_LAST_CHARACTER = 16;

// Registers the dialogue of a character 1..16 in place of its unit; an empty pair puts the
// unit back. Other ids are ignored.
void registerPrefightDialogue(std::int32_t characterId, const PrefightDialoguePair& pair);
// The table's operations of a character 1..16, null for any other id.
PrefightIntroStart prefightIntroStart(std::int32_t characterId);
PrefightIntroUpdate prefightIntroUpdate(std::int32_t characterId);
