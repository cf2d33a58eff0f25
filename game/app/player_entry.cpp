#include "game/app/player_entry.h"

#include "engine/core/numeric.h"

namespace {

constexpr ConfigKeyData::Slot DEFAULT_KEY_SLOTS[ConfigKeyData::SLOT_COUNT] = {
    {0x10, 0x1}, {0x8, 0x2}, {0x2, 0x4},     {0x4, 0x8},     {0x80, 0x100},
    {0, 0x3},    {0, 0x5},   {0, 0x6},       {0, 0x7},       {0, 0x9},
    {0, 0xA},    {0, 0xC},   {0x200, 0x400}, {0x400, 0x800}, {0x1000, 0x200},
};

void addSaturating(std::int32_t& counter) {
    counter = clampInt(counter + (counter < MatchTally::COUNTER_LIMIT ? 1 : 0), 0,
                       MatchTally::COUNTER_LIMIT);
}

} // namespace

void MatchTally::reset() {
    const std::int32_t streak = counters[WIN_STREAK];
    const std::int32_t storyWins = counters[STORY_WIN_COUNT];
    word = 0;
    flag = 0;
    for (std::int32_t& counter : counters)
        counter = 0;
    counters[WIN_STREAK] = streak;
    counters[STORY_WIN_COUNT] = storyWins;
}

void MatchTally::setWinStreak(std::int32_t value) {
    counters[WIN_STREAK] = clampInt(value, 0, COUNTER_LIMIT);
}

void MatchTally::setStoryWinCount(std::int32_t value) {
    counters[STORY_WIN_COUNT] = clampInt(value, 0, COUNTER_LIMIT);
}

void MatchTally::addFullScoreWin() {
    addSaturating(counters[FULL_SCORE_WINS]);
}

void MatchTally::addEndKindWin() {
    addSaturating(counters[TIME_UP_WINS]);
}

void MatchTally::addOpponentFinishA() {
    addSaturating(counters[OPPONENT_FINISH_A]);
}

void MatchTally::addOpponentFinishB() {
    addSaturating(counters[OPPONENT_FINISH_B]);
}

void MatchTally::addDoubleKnockOut() {
    addSaturating(counters[DOUBLE_KNOCK_OUTS]);
}

ConfigKeyData::ConfigKeyData() {
    for (int i = 0; i < SLOT_COUNT; ++i)
        slots[i] = DEFAULT_KEY_SLOTS[i];
}

ConfigKeyData::Slot ConfigKeyData::defaultSlot(int index) {
    return index >= 0 && index < SLOT_COUNT ? DEFAULT_KEY_SLOTS[index] : Slot();
}

void PlayerEntry::reset() {
    active = 0;
    spawnByte = 4;
    controlKind = 2;
    controlWord = 0;
    controlShort = 0;
    entryWord = 0;
    scaleFactor = 1.0f;
    for (int slot = 0; slot < 2; ++slot) {
        characterIds[slot] = 0;
        colourIds[slot] = 0;
        fighterHandles[slot] = 0;
        sideWords[slot] = 0;
        sideBytes[slot] = 0;
        entryWords[slot] = 0;
        entryTail[slot] = 0;
    }
    orderFlag = 0;
    roundShort = 0;
    roundByte = 0;
    roundWins = 0;
    entryShort2 = 0;
    active = 1;
}
