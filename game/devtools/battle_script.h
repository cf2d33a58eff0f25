// The battle script: a text that describes one headless battle (who fights where, with which
// seed, for how many steps) and the buttons each side holds on every step. The battle runner
// plays it; the parser stands alone so that a fuzz target can drive it over arbitrary bytes.
//
// One statement a line; '#' starts a comment; blank lines are skipped; words are separated by
// spaces or tabs; numbers are decimal. Statements (each at most once unless said otherwise):
//
//   seed N                     the game generator's seed, 1 to 4294967295 (required)
//   stage N                    the stage, 1 to 15 (required)
//   play N                     the play type, 1 to 7 (default 3, versus; 4 is training)
//   main SIDE CHARA [colour C] the side's main character, 1 to 16, colour 0 to 6 (default 0);
//                              required for sides 0 and 1
//   partner SIDE CHARA [colour C]
//                              the side's partner (default none)
//   training SIDE KEY N ...    side 0 or 1's training start values, KEY one of keep-alive
//                              (0 or 1), gauge1 (0 to 6), gauge2 (0 to 4), gauge3 (0 to 100);
//                              may be given once per side
//   training KEY N ...         the shared training settings, KEY one of dummy-control (0 to 2),
//                              dummy-posture (0 to 2), dummy-guard (0 to 4), critical (0 to 2),
//                              counter (0 to 3), cpu-difficulty (0 to 4, the computer dummy's);
//                              once
//   style SIDE N               the side's input style, 0 (the motion commands) or 1 (the
//                              simplified special-move inputs), as the player's option sets
//                              it before the battle (default 0); once per side
//   cpu SIDE DIFFICULTY LEVEL  the side's main fighter is driven by the computer at difficulty
//                              1 to 4 and level 0 to 9; needs play 5, whose match holds its own
//                              difficulty, or play 4, where it is the training difficulty and
//                              the game fixes the level; the game keeps one difficulty and one
//                              level, so two cpu lines must agree on both
//   kind N                     the battle kind of the computer-driven fighters, 0 to 3 (default
//                              0; kind 3 keeps every gauge full); above 0 needs play 5 and a
//                              cpu line
//   rounds N                   the battle ends once N rounds, 1 to 9, have ended (a knock-out
//                              or a time-out; the next round starts as a battle mode starts it)
//                              or at the last step, whichever comes first (default: one round
//                              run to the last step, with no round clock and no restart)
//   recorder STEP STATE        before step STEP the training recorder is set to STATE, one of
//                              off, arm (the dummy's next input starts the recording), hold
//                              (what was recorded is kept) and play (it is played back on the
//                              dummy), as the training menu sets it; needs play 4; any number
//                              of lines, at most one a step
//   steps N                    the number of logic steps, 1 to 1000000 (required)
//
// A match script (morvane --match, played through the battle mode) also takes, each once:
//
//   options ROUNDS TIME        the rounds option 0 to 4 and the round-time option 0 to 2 of
//                              the play (default: the system settings')
//   player SIDE                side 0 or 1 plays on the keyboard or a pad (only in a window);
//                              may be given once per side
//   arcade N                   the arcade stage counter, 0 to 12, of story play (play 2),
//                              which chooses a story stage's pre-fight dialogue (default 0)
//
// and there 'cpu' needs no 'play 5' or 'play 4': a cpu side is a side without an input device,
// which the match's control rules give to the computer.
//   FROM[-TO] SIDE TOKENS...   side 0 or 1 holds the tokens on steps FROM to TO (inclusive,
//                              0-based, below steps); tokens are the directions L R U D and the
//                              buttons 1 to 5, written together or apart ("DR 2" or "D R 2").
//                              Lines may overlap: a step holds what every line gives it.
//
// What is not held is released; presses and releases follow from the changes of the held
// word from one step to the next. Directions are the screen's: L is toward the left wall
// whichever way the fighter faces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Held-word bits as the input slot's device reports them: the fighters' default button mapping
// turns buttons 1 to 5 into the game's buttons 1 to 5; the directions pass through as they are.
constexpr std::uint32_t SCRIPT_BUTTON_1 = 0x10;
constexpr std::uint32_t SCRIPT_BUTTON_2 = 0x8;
constexpr std::uint32_t SCRIPT_BUTTON_3 = 0x2;
constexpr std::uint32_t SCRIPT_BUTTON_4 = 0x4;
constexpr std::uint32_t SCRIPT_BUTTON_5 = 0x80;
constexpr std::uint32_t SCRIPT_UP = 0x2000;
constexpr std::uint32_t SCRIPT_DOWN = 0x4000;
constexpr std::uint32_t SCRIPT_LEFT = 0x8000;
constexpr std::uint32_t SCRIPT_RIGHT = 0x10000;

constexpr std::int32_t SCRIPT_MAX_STEPS = 1000000;
constexpr std::int32_t SCRIPT_FIRST_CHARACTER = 1;
constexpr std::int32_t SCRIPT_LAST_CHARACTER = 16;
constexpr std::int32_t SCRIPT_LAST_COLOUR = 6;
constexpr std::int32_t SCRIPT_FIRST_CPU_DIFFICULTY = 1;
constexpr std::int32_t SCRIPT_LAST_CPU_DIFFICULTY = 4;
constexpr std::int32_t SCRIPT_LAST_CPU_LEVEL = 9;
constexpr std::int32_t SCRIPT_LAST_BATTLE_KIND = 3;
constexpr std::int32_t SCRIPT_MAX_ROUNDS = 9;
constexpr std::int32_t SCRIPT_LAST_ARCADE_STAGE = 12;
constexpr std::int32_t SCRIPT_LAST_INPUT_STYLE = 1;
// The play type whose match holds its own computer difficulty and battle kind.
constexpr std::int32_t SCRIPT_SPECIAL_PLAY = 5;

// One side's characters; 0 for no character.
struct BattleScriptSide {
    std::int32_t mainCharacter = 0;
    std::int32_t mainColour = 0;
    std::int32_t partnerCharacter = 0;
    std::int32_t partnerColour = 0;
    bool computer = false;       // the main fighter is driven by the computer
    std::int32_t inputStyle = 0; // the player's input style option, 0 or 1
};

// A side's training start values; an absent value keeps the game state's own.
struct BattleScriptTrainingSide {
    std::optional<std::int32_t> keepAlive;
    std::optional<std::int32_t> gauge1Choice;
    std::optional<std::int32_t> gauge2Choice;
    std::optional<std::int32_t> gauge3Value;
};

// The shared training settings; an absent value keeps the game state's own.
struct BattleScriptTraining {
    BattleScriptTrainingSide sides[2];
    std::optional<std::int32_t> dummyControl;
    std::optional<std::int32_t> dummyPosture;
    std::optional<std::int32_t> dummyGuard;
    std::optional<std::int32_t> criticalHits;
    std::optional<std::int32_t> counterHits;
    std::optional<std::int32_t> cpuDifficulty;
};

// The training recorder's states as the game application numbers them.
constexpr std::int32_t SCRIPT_RECORDER_OFF = 0;
constexpr std::int32_t SCRIPT_RECORDER_ARMED = 1;
constexpr std::int32_t SCRIPT_RECORDER_HELD = 3;
constexpr std::int32_t SCRIPT_RECORDER_PLAYBACK = 4;
constexpr std::int32_t SCRIPT_TRAINING_PLAY = 4;

// One recorder line: before step, the recorder goes to state.
struct BattleScriptRecorder {
    std::int32_t step = 0;
    std::int32_t state = 0;
    std::int32_t line = 0;
};

// One input line: side holds bits on steps first to last.
struct BattleScriptHold {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t side = 0;
    std::uint32_t bits = 0;
    std::int32_t line = 0; // where it was written, for messages
};

struct BattleScript {
    std::uint32_t seed = 0;
    std::int32_t stage = 0;
    std::int32_t playType = 3;
    BattleScriptSide sides[2];
    BattleScriptTraining training;
    // The computer's difficulty and level, set with the first cpu line (0 without one).
    std::int32_t cpuDifficulty = 0;
    std::int32_t cpuLevel = 0;
    std::int32_t battleKind = 0;
    std::int32_t rounds = 0; // 0: the battle runs to its last step
    std::int32_t steps = 0;
    std::vector<BattleScriptHold> holds;
    std::vector<BattleScriptRecorder> recorder; // in the order written
    // A match script's play options and the sides on a device (a window's own input).
    std::optional<std::int32_t> roundsOption;
    std::optional<std::int32_t> roundTimeOption;
    std::int32_t arcadeStage = 0;
    bool player[2] = {};

    // The held word of side 0 or 1 on step (0 for a step outside 0..steps-1 or another side).
    std::uint32_t heldWord(std::int32_t side, std::int32_t step) const;
};

// Reads a script. On failure answers nothing and sets error to "line N: what was wrong" (the
// line counted from 1; a statement missing from the whole script is reported at the line after
// the last one).
// What a script is read for: a headless battle (--battle) or a match through the battle mode
// (--match), which takes the match statements.
enum class BattleScriptUse { BATTLE, MATCH };
std::optional<BattleScript> parseBattleScript(std::string_view text, std::string& error,
                                              BattleScriptUse use = BattleScriptUse::BATTLE);
