/*
 * Answers the intro functions by character id from one table that fills itself on first use, so a
 * registration takes effect whether it comes before or after the first lookup.
 */
#include "game/screens/prefight_dialogue.h"

#include "game/dialogue/intro_units.h"

namespace {

bool isDialogueCharacter(std::int32_t id) {
    return id >= PREFIGHT_FIRST_CHARACTER && id <= PREFIGHT_LAST_CHARACTER;
}

PrefightDialoguePair unitPair(std::int32_t id) {
    const IntroUnit* unit = introUnit(id);
    return unit ? PrefightDialoguePair{unit->start, unit->update} : PrefightDialoguePair{};
}

// Filled from the dialogue units when first used.
PrefightDialoguePair (&dialogueTable())[PREFIGHT_LAST_CHARACTER + 1] {
    // Ids index the table directly; slot 0 stays an empty pair.
    static PrefightDialoguePair table[PREFIGHT_LAST_CHARACTER + 1] = {};
    // The initialiser runs once, before the first caller gets the table, so it cannot overwrite a
    // registered pair.
    static const bool filled = [] {
        for (std::int32_t id = PREFIGHT_FIRST_CHARACTER; id <= PREFIGHT_LAST_CHARACTER; ++id)
            table[id] = unitPair(id);
        return true;
    }();
    (void)filled;
    return table;
}

} // namespace

void registerPrefightDialogue(std::int32_t characterId, const PrefightDialoguePair& pair) {
    if (!isDialogueCharacter(characterId))
        return;
    // A pair with just one function set is stored as it is; the other function then reads back as
    // null.
    const bool empty = !pair.start && !pair.update;
    dialogueTable()[characterId] = empty ? unitPair(characterId) : pair;
}

PrefightIntroStart prefightIntroStart(std::int32_t characterId) {
    return isDialogueCharacter(characterId) ? dialogueTable()[characterId].start : nullptr;
}

PrefightIntroUpdate prefightIntroUpdate(std::int32_t characterId) {
    return isDialogueCharacter(characterId) ? dialogueTable()[characterId].update : nullptr;
}
