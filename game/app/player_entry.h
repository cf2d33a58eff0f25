// The per-side entry of the game state: what a side plays with (characters, colours, fighter
// handles, the button map) and what a match tallies for it.
#pragma once

#include <cstdint>

// Counters a battle's play tallies for one side. The battle mode decides when they count; the
// tally is reset when a battle's play starts.
struct MatchTally {
    static constexpr int COUNTER_COUNT = 18;
    static constexpr std::int32_t COUNTER_LIMIT = 999;

    // What the counters hold. The win streak and the story win count outlive a match: the
    // result screens carry them from one match of a play to the next.
    static constexpr int DOUBLE_KNOCK_OUTS = 0;
    static constexpr int FULL_SCORE_WINS = 1;
    static constexpr int TIME_UP_WINS = 2;
    static constexpr int SUPER_COMBO_KOS = 3;
    // Rounds lost with the active fighter's gauge 1 full (A) or gauge 2 full (B).
    static constexpr int OPPONENT_FINISH_A = 8;
    static constexpr int OPPONENT_FINISH_B = 9;
    static constexpr int WIN_STREAK = 13;
    static constexpr int STORY_WIN_COUNT = 15;

    std::uint32_t word = 0;
    std::uint8_t flag = 0;
    std::uint8_t spare[3] = {};
    std::int32_t counters[COUNTER_COUNT] = {};

    // Clears the word, the flag and every counter but the win streak (c13) and the story win
    // count (c15).
    void reset();

    std::int32_t doubleKnockOuts() const { return counters[DOUBLE_KNOCK_OUTS]; }
    std::int32_t fullScoreWins() const { return counters[FULL_SCORE_WINS]; }
    std::int32_t timeUpWins() const { return counters[TIME_UP_WINS]; }
    std::int32_t superComboKOs() const { return counters[SUPER_COMBO_KOS]; }
    std::int32_t opponentFinishA() const { return counters[OPPONENT_FINISH_A]; }
    std::int32_t opponentFinishB() const { return counters[OPPONENT_FINISH_B]; }
    // The versus wins in a row of the side's player, 0..COUNTER_LIMIT.
    std::int32_t winStreak() const { return counters[WIN_STREAK]; }
    void setWinStreak(std::int32_t value);
    // The story fights the side's player has won in this play, 0..COUNTER_LIMIT.
    std::int32_t storyWinCount() const { return counters[STORY_WIN_COUNT]; }
    void setStoryWinCount(std::int32_t value);
    // Each adds one to its counter, saturating at COUNTER_LIMIT.
    void addFullScoreWin();    // c1
    void addEndKindWin();      // c2
    void addOpponentFinishA(); // c8
    void addOpponentFinishB(); // c9
    void addDoubleKnockOut();  // c0
};

// The side's button map: fifteen action slots, each a device input mask and the game button
// bits it produces, set from the built-in defaults at construction.
class ConfigKeyData {
public:
    static constexpr int SLOT_COUNT = 15;
    // The slots whose device masks come from the game save's per-device rows; slot 14 keeps its
    // default.
    static constexpr int DEVICE_SLOT_COUNT = 14;

    struct Slot {
        std::uint32_t deviceMask = 0;
        std::uint32_t gameButtons = 0;
        bool operator==(const Slot&) const = default;
    };

    ConfigKeyData();
    virtual ~ConfigKeyData() = default;
    ConfigKeyData(const ConfigKeyData&) = default;
    ConfigKeyData& operator=(const ConfigKeyData&) = default;

    // The built-in default of a slot (0..14).
    static Slot defaultSlot(int index);

    Slot slots[SLOT_COUNT];
};

struct PlayerEntry {
    std::uint8_t active = 0;
    // The input slot the side's player started on (the title's Start); a reset keeps it.
    std::uint8_t inputDevice = 0;
    std::uint8_t spawnByte = 0;   // passed to the fighter creation
    std::int32_t controlKind = 0; // the main fighter's control kind; partners get 2
    std::int32_t controlWord = 0; // passed by reference to the fighter creation
    std::int16_t controlShort = 0;
    std::int32_t entryWord = 0;
    float scaleFactor = 0.0f;          // multiplies the scale of the side's fighters
    std::uint8_t characterIds[2] = {}; // per slot, 1-based, 0 none
    std::uint8_t colourIds[2] = {};
    std::uint32_t fighterHandles[2] = {}; // object handles of the side's fighters
    std::uint8_t orderFlag = 0;           // the slot of the main character
    std::int32_t sideWords[2] = {};
    std::uint8_t sideBytes[2] = {};
    std::uint16_t roundShort = 0;
    std::uint8_t roundByte = 0;
    std::uint8_t roundWins = 0; // rounds taken in this match, at most 255
    std::uint16_t entryShort2 = 0;
    std::int32_t entryWords[2] = {};
    MatchTally matchTally;
    ConfigKeyData buttonMap;
    std::int32_t entryTail[2] = {};
    // Special play carries the local fighter's HP and gauges 1 to 3 from one fight to the next.
    std::int16_t carriedHp = 0;
    std::int16_t carriedGauges[3] = {};

    // Clears the active byte, then sets the entry up for a new play (active, spawn byte 4,
    // control kind 2, scale 1.0, the rest 0). The tally and the button map keep their contents.
    void reset();

    int mainSlot() const { return orderFlag & 1; }

    // What the select screens store and the pause menu reads: the chosen characters as two
    // words (0 main, 1 partner) beside their bytes, and the side's option value (0 or 1).
    std::int32_t chosenCharacter(int which) const { return sideWords[which & 1]; }
    void setChosenCharacter(int which, std::int32_t id) { sideWords[which & 1] = id; }
    std::uint16_t optionValue() const { return entryShort2; }
    void setOptionValue(std::uint16_t value) { entryShort2 = value; }
    int partnerSlot() const { return (orderFlag + 1) % 2; }
};
