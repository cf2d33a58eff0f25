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
    const std::int32_t kept13 = counters[13];
    const std::int32_t kept15 = counters[15];
    word = 0;
    flag = 0;
    for (std::int32_t& counter : counters)
        counter = 0;
    counters[13] = kept13;
    counters[15] = kept15;
}

void MatchTally::addFullScoreWin() {
    addSaturating(counters[1]);
}

void MatchTally::addEndKindWin() {
    addSaturating(counters[2]);
}

void MatchTally::addOpponentFinishA() {
    addSaturating(counters[8]);
}

void MatchTally::addOpponentFinishB() {
    addSaturating(counters[9]);
}

void MatchTally::addDoubleKnockOut() {
    addSaturating(counters[0]);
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
