// The pre-fight dialogue table: per character id 1..16 the start and the update of the dialogue
// that character leads. The dialogue units register their pair; until one does, its start does
// nothing and its update answers true at once (no dialogue).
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

// Registers (or, with an empty pair, removes) the dialogue of a character 1..16; other ids are
// ignored.
void registerPrefightDialogue(std::int32_t characterId, const PrefightDialoguePair& pair);
// The table's operations of a character 1..16, null for any other id.
PrefightIntroStart prefightIntroStart(std::int32_t characterId);
PrefightIntroUpdate prefightIntroUpdate(std::int32_t characterId);

void tovanIntroStart();
void belricIntroStart();
void garnIntroStart();
void mirethIntroStart();
void oswenIntroStart();
void quellinIntroStart();
void dornIntroStart();
void vaskorIntroStart();
void pimsyIntroStart();
void harvoIntroStart();
void elvarineIntroStart();
void tobrelIntroStart();
void yessaIntroStart();
void snerravelIntroStart();
void mavikIntroStart();
void liraeIntroStart();

bool tovanIntroUpdate(bool leaderIsSecond);
bool belricIntroUpdate(bool leaderIsSecond);
bool garnIntroUpdate(bool leaderIsSecond);
bool mirethIntroUpdate(bool leaderIsSecond);
bool oswenIntroUpdate(bool leaderIsSecond);
bool quellinIntroUpdate(bool leaderIsSecond);
bool dornIntroUpdate(bool leaderIsSecond);
bool vaskorIntroUpdate(bool leaderIsSecond);
bool pimsyIntroUpdate(bool leaderIsSecond);
bool harvoIntroUpdate(bool leaderIsSecond);
bool elvarineIntroUpdate(bool leaderIsSecond);
bool tobrelIntroUpdate(bool leaderIsSecond);
bool yessaIntroUpdate(bool leaderIsSecond);
bool snerravelIntroUpdate(bool leaderIsSecond);
bool mavikIntroUpdate(bool leaderIsSecond);
bool liraeIntroUpdate(bool leaderIsSecond);
