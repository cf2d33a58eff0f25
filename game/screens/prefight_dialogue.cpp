#include "game/screens/prefight_dialogue.h"

namespace {

PrefightDialoguePair registered[PREFIGHT_LAST_CHARACTER + 1];

void runStart(std::int32_t characterId) {
    if (const PrefightIntroStart start = registered[characterId].start)
        start();
}

bool runUpdate(std::int32_t characterId, bool leaderIsSecond) {
    const PrefightIntroUpdate update = registered[characterId].update;
    return update ? update(leaderIsSecond) : true;
}

constexpr PrefightIntroStart STARTS[PREFIGHT_LAST_CHARACTER + 1] = {
    nullptr,
    &tovanIntroStart,
    &belricIntroStart,
    &garnIntroStart,
    &mirethIntroStart,
    &oswenIntroStart,
    &quellinIntroStart,
    &dornIntroStart,
    &vaskorIntroStart,
    &pimsyIntroStart,
    &harvoIntroStart,
    &elvarineIntroStart,
    &tobrelIntroStart,
    &yessaIntroStart,
    &snerravelIntroStart,
    &mavikIntroStart,
    &liraeIntroStart,
};

constexpr PrefightIntroUpdate UPDATES[PREFIGHT_LAST_CHARACTER + 1] = {
    nullptr,
    &tovanIntroUpdate,
    &belricIntroUpdate,
    &garnIntroUpdate,
    &mirethIntroUpdate,
    &oswenIntroUpdate,
    &quellinIntroUpdate,
    &dornIntroUpdate,
    &vaskorIntroUpdate,
    &pimsyIntroUpdate,
    &harvoIntroUpdate,
    &elvarineIntroUpdate,
    &tobrelIntroUpdate,
    &yessaIntroUpdate,
    &snerravelIntroUpdate,
    &mavikIntroUpdate,
    &liraeIntroUpdate,
};

bool isDialogueCharacter(std::int32_t id) {
    return id >= PREFIGHT_FIRST_CHARACTER && id <= PREFIGHT_LAST_CHARACTER;
}

} // namespace

void registerPrefightDialogue(std::int32_t characterId, const PrefightDialoguePair& pair) {
    if (isDialogueCharacter(characterId))
        registered[characterId] = pair;
}

PrefightIntroStart prefightIntroStart(std::int32_t characterId) {
    return isDialogueCharacter(characterId) ? STARTS[characterId] : nullptr;
}

PrefightIntroUpdate prefightIntroUpdate(std::int32_t characterId) {
    return isDialogueCharacter(characterId) ? UPDATES[characterId] : nullptr;
}

void tovanIntroStart() {
    runStart(1);
}

void belricIntroStart() {
    runStart(2);
}

void garnIntroStart() {
    runStart(3);
}

void mirethIntroStart() {
    runStart(4);
}

void oswenIntroStart() {
    runStart(5);
}

void quellinIntroStart() {
    runStart(6);
}

void dornIntroStart() {
    runStart(7);
}

void vaskorIntroStart() {
    runStart(8);
}

void pimsyIntroStart() {
    runStart(9);
}

void harvoIntroStart() {
    runStart(10);
}

void elvarineIntroStart() {
    runStart(11);
}

void tobrelIntroStart() {
    runStart(12);
}

void yessaIntroStart() {
    runStart(13);
}

void snerravelIntroStart() {
    runStart(14);
}

void mavikIntroStart() {
    runStart(15);
}

void liraeIntroStart() {
    runStart(16);
}

bool tovanIntroUpdate(bool leaderIsSecond) {
    return runUpdate(1, leaderIsSecond);
}

bool belricIntroUpdate(bool leaderIsSecond) {
    return runUpdate(2, leaderIsSecond);
}

bool garnIntroUpdate(bool leaderIsSecond) {
    return runUpdate(3, leaderIsSecond);
}

bool mirethIntroUpdate(bool leaderIsSecond) {
    return runUpdate(4, leaderIsSecond);
}

bool oswenIntroUpdate(bool leaderIsSecond) {
    return runUpdate(5, leaderIsSecond);
}

bool quellinIntroUpdate(bool leaderIsSecond) {
    return runUpdate(6, leaderIsSecond);
}

bool dornIntroUpdate(bool leaderIsSecond) {
    return runUpdate(7, leaderIsSecond);
}

bool vaskorIntroUpdate(bool leaderIsSecond) {
    return runUpdate(8, leaderIsSecond);
}

bool pimsyIntroUpdate(bool leaderIsSecond) {
    return runUpdate(9, leaderIsSecond);
}

bool harvoIntroUpdate(bool leaderIsSecond) {
    return runUpdate(10, leaderIsSecond);
}

bool elvarineIntroUpdate(bool leaderIsSecond) {
    return runUpdate(11, leaderIsSecond);
}

bool tobrelIntroUpdate(bool leaderIsSecond) {
    return runUpdate(12, leaderIsSecond);
}

bool yessaIntroUpdate(bool leaderIsSecond) {
    return runUpdate(13, leaderIsSecond);
}

bool snerravelIntroUpdate(bool leaderIsSecond) {
    return runUpdate(14, leaderIsSecond);
}

bool mavikIntroUpdate(bool leaderIsSecond) {
    return runUpdate(15, leaderIsSecond);
}

bool liraeIntroUpdate(bool leaderIsSecond) {
    return runUpdate(16, leaderIsSecond);
}
