/*
 * Turns the text of a battle script into a BattleScript, or into one error message that names a
 * line. The parser reads the text line by line, dispatches on the first word, checks the values
 * and stores them in a single script object. Rules that span statements wait until the whole text
 * is read, so statements may come in any order. The first failure ends the parse, and a
 * half-filled script is never handed out. Afterwards the stored input lines are queried step by
 * step for the word a side holds.
 */
#include "game/devtools/battle_script.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/battle/stage_table.h"
#include "game/devtools/script_words.h"

namespace {

// The highest stage a script may name is the last row of the stage table, so the accepted range
// follows the table's size. Row 0 cannot be chosen, because 'stage' starts at 1.
constexpr std::int32_t SCRIPT_LAST_STAGE = STAGE_TABLE_ROW_COUNT - 1;
constexpr std::int32_t SCRIPT_LAST_PLAY_TYPE = 7;
// What a token character of an input line holds.
struct TokenBit {
    char token;
    std::uint32_t bits;
};
// Each entry needs nonzero bits: hold() takes a result of 0 to mean that the character is not in
// this table. A new token must also be added to the list in hold()'s error message.
constexpr TokenBit TOKEN_BITS[] = {
    {'L', SCRIPT_LEFT},     {'R', SCRIPT_RIGHT},    {'U', SCRIPT_UP},
    {'D', SCRIPT_DOWN},     {'1', SCRIPT_BUTTON_1}, {'2', SCRIPT_BUTTON_2},
    {'3', SCRIPT_BUTTON_3}, {'4', SCRIPT_BUTTON_4}, {'5', SCRIPT_BUTTON_5},
};

// Holds the state of one parse. Nothing resets the script, the seen flags or the line numbers, so
// each text needs a new parser.
class ScriptParser {
public:
    explicit ScriptParser(BattleScriptUse use) : m_use(use) {}
    std::optional<BattleScript> parse(std::string_view text, std::string& error);

private:
    bool statement(const std::vector<std::string_view>& words);
    bool number(std::string_view word, std::int64_t low, std::int64_t high, std::string_view what,
                std::int64_t& out);
    bool once(bool& seen, std::string_view keyword);
    bool expectCount(const std::vector<std::string_view>& words, std::size_t count);
    bool sideNumber(std::string_view word, std::int32_t& side);
    bool character(const std::vector<std::string_view>& words, bool main);
    bool inputStyle(const std::vector<std::string_view>& words);
    // Ties a setting's name to the field of m_script that receives it. The optional doubles as the
    // duplicate check: once it holds a value, even 0, the name counts as given.
    struct NamedValue {
        std::string_view name;
        std::int64_t high; // the values run from 0 to high
        std::optional<std::int32_t>* value;
    };
    bool namedValues(const std::vector<std::string_view>& words, std::size_t first,
                     std::span<const NamedValue> names, std::string_view what);
    bool training(const std::vector<std::string_view>& words);
    bool trainingSide(const std::vector<std::string_view>& words, std::int32_t side);
    bool trainingShared(const std::vector<std::string_view>& words);
    bool hold(const std::vector<std::string_view>& words);
    bool computer(const std::vector<std::string_view>& words);
    bool recorder(const std::vector<std::string_view>& words);
    bool finish();
    bool fail(std::string message);

    bool matchStatement(const std::vector<std::string_view>& words);

    BattleScriptUse m_use;
    BattleScript m_script;
    // The line that fail() puts in its message. It follows the reader during parsing; finish()
    // moves it to the line of the statement at fault.
    std::int32_t m_line = 0;
    bool m_seenOptions = false;
    bool m_seenArcade = false;
    std::string m_error;
    // Separate flags are needed because a stored value cannot tell whether its statement was
    // given: 'play 3', for one, stores what is already the default.
    bool m_seenSeed = false;
    bool m_seenStage = false;
    bool m_seenPlay = false;
    bool m_seenSteps = false;
    bool m_seenMain[2] = {};
    bool m_seenPartner[2] = {};
    bool m_seenTrainingSide[2] = {};
    bool m_seenStyle[2] = {};
    bool m_seenTrainingShared = false;
    bool m_seenKind = false;
    bool m_seenRounds = false;
    // Line of the 'kind' statement, kept so that finish() can report a conflict there.
    std::int32_t m_kindLine = 0;
    // Line of the first 'cpu' statement. 0 means there was none, and finish() relies on that to
    // skip the computer checks.
    std::int32_t m_cpuLine = 0;
};

// Returns false in every case, so that a caller can record the message and leave with a single
// 'return fail(...)'. The line number is taken at the time of the call, so m_line must be set
// first.
bool ScriptParser::fail(std::string message) {
    m_error = "line " + std::to_string(m_line) + ": " + std::move(message);
    return false;
}

// On failure out keeps its old value and the message states the permitted range. Bounds are 64
// bits wide so that the full unsigned 32-bit range of the seed fits; callers narrow the result
// after the check.
bool ScriptParser::number(std::string_view word, std::int64_t low, std::int64_t high,
                          std::string_view what, std::int64_t& out) {
    const std::optional<std::int64_t> value = scriptDecimal(word, low, high);
    if (!value)
        return fail(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not " + quotedScriptWord(word));
    out = *value;
    return true;
}

// Sets the flag before the statement's values have been checked. That does no harm, since a bad
// value ends the whole parse anyway.
bool ScriptParser::once(bool& seen, std::string_view keyword) {
    if (seen)
        return fail("'" + std::string(keyword) + "' is given a second time");
    seen = true;
    return true;
}

// count includes the keyword itself, while the message counts only the values: for 'cpu' count is
// 4 and the text says it takes 3 values.
bool ScriptParser::expectCount(const std::vector<std::string_view>& words, std::size_t count) {
    if (words.size() != count)
        return fail("'" + std::string(words[0]) + "' takes " + std::to_string(count - 1) +
                    (count == 2 ? " value" : " values") + ", found " +
                    std::to_string(words.size() - 1));
    return true;
}

// Success guarantees 0 or 1. Callers use the side to index two-element arrays, so this check must
// come before any such access.
bool ScriptParser::sideNumber(std::string_view word, std::int32_t& side) {
    std::int64_t value = 0;
    if (!number(word, 0, 1, "the side", value))
        return false;
    side = static_cast<std::int32_t>(value);
    return true;
}

// main SIDE CHARA [colour C] / partner SIDE CHARA [colour C]
bool ScriptParser::character(const std::vector<std::string_view>& words, bool main) {
    // Three words are the form without a colour, five the form with one. Four would be 'colour'
    // without its number, or a number without 'colour'.
    if (words.size() != 3 && words.size() != 5)
        return fail("'" + std::string(words[0]) + "' takes a side, a character and optionally " +
                    "'colour' and a colour");
    std::int32_t side = 0;
    if (!sideNumber(words[1], side))
        return false;
    // The conditional yields the array element itself, not a copy, so once() can set the flag.
    // Main and partner of a side are tracked apart, which lets each appear once for each side.
    if (!once(main ? m_seenMain[side] : m_seenPartner[side],
              std::string(words[0]) + " " + std::to_string(side)))
        return false;
    const std::optional<std::int64_t> id =
        scriptDecimal(words[2], SCRIPT_FIRST_CHARACTER, SCRIPT_LAST_CHARACTER);
    if (!id)
        return fail("unknown character " + quotedScriptWord(words[2]) + " (the characters are " +
                    std::to_string(SCRIPT_FIRST_CHARACTER) + " to " +
                    std::to_string(SCRIPT_LAST_CHARACTER) + ")");
    // Stays 0 when no colour is written, which is the documented default.
    std::int64_t colour = 0;
    if (words.size() == 5) {
        if (words[3] != "colour")
            return fail("expected 'colour', found " + quotedScriptWord(words[3]));
        if (!number(words[4], 0, SCRIPT_LAST_COLOUR, "the colour", colour))
            return false;
    }
    BattleScriptSide& entry = m_script.sides[side];
    (main ? entry.mainCharacter : entry.partnerCharacter) = static_cast<std::int32_t>(*id);
    (main ? entry.mainColour : entry.partnerColour) = static_cast<std::int32_t>(colour);
    return true;
}

// style SIDE N
bool ScriptParser::inputStyle(const std::vector<std::string_view>& words) {
    std::int32_t side = 0;
    std::int64_t value = 0;
    // The order of these tests matters: the count makes words[1] and words[2] valid, and the side
    // must be known to lie in range before it indexes m_seenStyle.
    if (!expectCount(words, 3) || !sideNumber(words[1], side) ||
        !once(m_seenStyle[side], "style " + std::to_string(side)) ||
        !number(words[2], 0, SCRIPT_LAST_INPUT_STYLE, "the input style", value))
        return false;
    m_script.sides[side].inputStyle = static_cast<std::int32_t>(value);
    return true;
}

// Pairs of a name and a number from words[first] on, each name at most once.
bool ScriptParser::namedValues(const std::vector<std::string_view>& words, std::size_t first,
                               std::span<const NamedValue> names, std::string_view what) {
    // training() has already made sure that the words from first on form complete pairs. For
    // 'training 0 gauge1 3 gauge2 2' there are six words and first is 2, so i takes the values 2
    // and 4.
    for (std::size_t i = first; i + 1 < words.size(); i += 2) {
        const NamedValue* named = nullptr;
        // The permitted names are gathered during the search, so that the message for an unknown
        // name can list them all.
        std::string list;
        for (const NamedValue& candidate : names) {
            named = candidate.name == words[i] ? &candidate : named;
            list += (list.empty() ? "" : ", ") + std::string(candidate.name);
        }
        if (!named)
            return fail("unknown " + std::string(what) + " " + quotedScriptWord(words[i]) + " (" +
                        list + ")");
        // Works as a duplicate check only because the optionals start out empty and once() admits
        // a single 'training' line for each side and one for the shared settings.
        if (named->value->has_value())
            return fail("'" + std::string(named->name) + "' is given a second time");
        std::int64_t value = 0;
        if (!number(words[i + 1], 0, named->high, named->name, value))
            return false;
        *named->value = static_cast<std::int32_t>(value);
    }
    return true;
}

bool ScriptParser::trainingSide(const std::vector<std::string_view>& words, std::int32_t side) {
    if (!once(m_seenTrainingSide[side], "training " + std::to_string(side)))
        return false;
    BattleScriptTrainingSide& out = m_script.training.sides[side];
    // The pointers lead straight into m_script, so namedValues() fills in the script without a
    // copying step. Names left out stay empty and keep the game state's own value.
    const NamedValue names[] = {{"keep-alive", 1, &out.keepAlive},
                                {"gauge1", 6, &out.gauge1Choice},
                                {"gauge2", 4, &out.gauge2Choice},
                                {"gauge3", 100, &out.gauge3Value}};
    return namedValues(words, 2, names, "training value");
}

bool ScriptParser::trainingShared(const std::vector<std::string_view>& words) {
    if (!once(m_seenTrainingShared, "training"))
        return false;
    BattleScriptTraining& out = m_script.training;
    const NamedValue names[] = {
        {"dummy-control", 2, &out.dummyControl}, {"dummy-posture", 2, &out.dummyPosture},
        {"dummy-guard", 4, &out.dummyGuard},     {"critical", 2, &out.criticalHits},
        {"counter", 3, &out.counterHits},        {"cpu-difficulty", 4, &out.cpuDifficulty}};
    return namedValues(words, 1, names, "training setting");
}

// training SIDE KEY N ... / training KEY N ...
bool ScriptParser::training(const std::vector<std::string_view>& words) {
    // Accepts any digit from 0 to 9 as a side here, though only 0 and 1 are valid. 'training 2
    // gauge1 3' is thereby refused by sideNumber() with a message about the side, instead of '2'
    // being taken for a setting's name.
    const bool perSide = words.size() > 1 && scriptDecimal(words[1], 0, 9).has_value();
    const std::size_t first = perSide ? 2 : 1;
    // Requires at least one pair and no leftover word. 'training 0 gauge1' has three words and
    // first is 2, which leaves one word and fails.
    if (words.size() <= first || (words.size() - first) % 2 != 0)
        return fail("'training' takes " + std::string(perSide ? "a side and " : "") +
                    "pairs of a name and a number");
    if (!perSide)
        return trainingShared(words);
    std::int32_t side = 0;
    return sideNumber(words[1], side) && trainingSide(words, side);
}

// cpu SIDE DIFFICULTY LEVEL
bool ScriptParser::computer(const std::vector<std::string_view>& words) {
    if (!expectCount(words, 4))
        return false;
    std::int32_t side = 0;
    std::int64_t difficulty = 0;
    std::int64_t level = 0;
    if (!sideNumber(words[1], side))
        return false;
    BattleScriptSide& entry = m_script.sides[side];
    // The computer flag itself serves as the seen flag, since nothing else in the parser sets it.
    if (entry.computer)
        return fail("'cpu " + std::to_string(side) + "' is given a second time");
    if (!number(words[2], SCRIPT_FIRST_CPU_DIFFICULTY, SCRIPT_LAST_CPU_DIFFICULTY, "the difficulty",
                difficulty) ||
        !number(words[3], 0, SCRIPT_LAST_CPU_LEVEL, "the level", level))
        return false;
    // Both sides share one difficulty and one level in the script. After 'cpu 0 3 5', the line
    // 'cpu 1 3 5' passes but 'cpu 1 3 6' fails, and the message points back to the first line.
    if (m_cpuLine != 0 && (difficulty != m_script.cpuDifficulty || level != m_script.cpuLevel))
        return fail("the computer plays both sides at one difficulty and level (line " +
                    std::to_string(m_cpuLine) + " gave " + std::to_string(m_script.cpuDifficulty) +
                    " " + std::to_string(m_script.cpuLevel) + ")");
    entry.computer = true;
    m_script.cpuDifficulty = static_cast<std::int32_t>(difficulty);
    m_script.cpuLevel = static_cast<std::int32_t>(level);
    if (m_cpuLine == 0)
        m_cpuLine = m_line;
    return true;
}

// recorder STEP STATE
bool ScriptParser::recorder(const std::vector<std::string_view>& words) {
    static constexpr struct {
        std::string_view name;
        std::int32_t state;
    } STATES[] = {{"off", SCRIPT_RECORDER_OFF},
                  {"arm", SCRIPT_RECORDER_ARMED},
                  {"hold", SCRIPT_RECORDER_HELD},
                  {"play", SCRIPT_RECORDER_PLAYBACK}};
    std::int64_t step = 0;
    // Checks only against the largest possible script, because 'steps' may still follow further
    // down. finish() compares the step with the real count.
    if (!expectCount(words, 3) || !number(words[1], 0, SCRIPT_MAX_STEPS - 1, "the step", step))
        return false;
    // Two states for the same step would leave it open which one applies, so the second is refused
    // wherever it stands in the script.
    for (const BattleScriptRecorder& earlier : m_script.recorder)
        if (earlier.step == step)
            return fail("the recorder is set twice before step " + std::to_string(step) +
                        " (line " + std::to_string(earlier.line) + ")");
    for (const auto& named : STATES) {
        if (named.name == words[2]) {
            m_script.recorder.push_back(
                BattleScriptRecorder{static_cast<std::int32_t>(step), named.state, m_line});
            return true;
        }
    }
    return fail("unknown recorder state " + quotedScriptWord(words[2]) + " (off, arm, hold, play)");
}

// FROM[-TO] SIDE TOKENS...
bool ScriptParser::hold(const std::vector<std::string_view>& words) {
    if (words.size() < 3)
        return fail("an input line takes steps, a side and the held tokens");
    const std::string_view range = words[0];
    const std::size_t dash = range.find('-');
    // Without a dash, dash is npos and substr() takes the whole word; to then equals from. So '5'
    // covers step 5 alone, while '0-59' splits into '0' and '59'.
    const std::string_view from = range.substr(0, dash);
    const std::string_view to = dash == std::string_view::npos ? from : range.substr(dash + 1);
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (!number(from, 0, SCRIPT_MAX_STEPS - 1, "the first step", first) ||
        !number(to, 0, SCRIPT_MAX_STEPS - 1, "the last step", last))
        return false;
    // Equal ends are allowed and mean a single step. Because first never exceeds last, finish()
    // needs to test only last against the number of steps.
    if (last < first)
        return fail("the steps " + std::string(range) + " run backwards");
    std::int32_t side = 0;
    if (!sideNumber(words[1], side))
        return false;
    // Tokens are combined with OR, so spacing, order and repeats make no difference. 'DR 2' gives
    // 0x4000 | 0x10000 | 0x8 = 0x14008.
    std::uint32_t bits = 0;
    for (std::size_t i = 2; i < words.size(); ++i) {
        for (const char c : words[i]) {
            std::uint32_t bit = 0;
            for (const TokenBit& token : TOKEN_BITS)
                bit = token.token == c ? token.bits : bit;
            if (bit == 0)
                return fail("unknown input token " + quotedScriptWord(std::string_view(&c, 1)) +
                            " in " + quotedScriptWord(words[i]) + " (L, R, U, D, 1 to 5)");
            bits |= bit;
        }
    }
    m_script.holds.push_back(BattleScriptHold{static_cast<std::int32_t>(first),
                                              static_cast<std::int32_t>(last), side, bits, m_line});
    return true;
}

// Needs at least one word, and a first word that is not empty, because it reads keyword[0] at
// once; parse() skips lines without words.
bool ScriptParser::statement(const std::vector<std::string_view>& words) {
    const std::string_view keyword = words[0];
    // Input lines have no keyword. A leading digit marks them, so no keyword may ever start with
    // one.
    if (keyword[0] >= '0' && keyword[0] <= '9') {
        // A match reads its sides from the computer or a pad, never from held tokens; a line
        // it would ignore is refused.
        if (m_use == BattleScriptUse::MATCH)
            return fail("a match plays no input lines: its sides are 'cpu' or 'player'");
        return hold(words);
    }
    std::int64_t value = 0;
    if (keyword == "seed") {
        // The repeat check comes before the count and the value, here and in the branches below,
        // so a second 'seed' is reported as a repeat even if its value is bad as well.
        if (!once(m_seenSeed, keyword) || !expectCount(words, 2) ||
            !number(words[1], 1, UINT32_MAX, "the seed", value))
            return false;
        m_script.seed = static_cast<std::uint32_t>(value);
    } else if (keyword == "stage") {
        if (!once(m_seenStage, keyword) || !expectCount(words, 2) ||
            !number(words[1], 1, SCRIPT_LAST_STAGE, "the stage", value))
            return false;
        m_script.stage = static_cast<std::int32_t>(value);
    } else if (keyword == "play") {
        if (!once(m_seenPlay, keyword) || !expectCount(words, 2) ||
            !number(words[1], 1, SCRIPT_LAST_PLAY_TYPE, "the play type", value))
            return false;
        m_script.playType = static_cast<std::int32_t>(value);
    } else if (keyword == "steps") {
        if (!once(m_seenSteps, keyword) || !expectCount(words, 2) ||
            !number(words[1], 1, SCRIPT_MAX_STEPS, "the number of steps", value))
            return false;
        m_script.steps = static_cast<std::int32_t>(value);
    } else if (keyword == "kind") {
        if (!once(m_seenKind, keyword) || !expectCount(words, 2) ||
            !number(words[1], 0, SCRIPT_LAST_BATTLE_KIND, "the battle kind", value))
            return false;
        m_script.battleKind = static_cast<std::int32_t>(value);
        m_kindLine = m_line;
    } else if (keyword == "rounds") {
        if (!once(m_seenRounds, keyword) || !expectCount(words, 2) ||
            !number(words[1], 1, SCRIPT_MAX_ROUNDS, "the number of rounds", value))
            return false;
        m_script.rounds = static_cast<std::int32_t>(value);
    } else if (m_use == BattleScriptUse::MATCH &&
               (keyword == "options" || keyword == "player" || keyword == "arcade")) {
        return matchStatement(words);
    } else if (keyword == "style") {
        return inputStyle(words);
    } else if (keyword == "cpu") {
        return computer(words);
    } else if (keyword == "recorder") {
        return recorder(words);
    } else if (keyword == "main" || keyword == "partner") {
        return character(words, keyword == "main");
    } else if (keyword == "training") {
        return training(words);
    } else {
        return fail("unknown statement " + quotedScriptWord(keyword));
    }
    return true;
}

// statement() passes on only 'options', 'arcade' and 'player', so whatever is neither of the first
// two is handled as 'player' without another test.
bool ScriptParser::matchStatement(const std::vector<std::string_view>& words) {
    std::int64_t value = 0;
    if (words[0] == "options") {
        if (!once(m_seenOptions, words[0]) || !expectCount(words, 3) ||
            !number(words[1], 0, 4, "the rounds option", value))
            return false;
        // Stored before the second option has been checked. If that one fails, parse() drops the
        // whole script, so the half-set pair is never seen.
        m_script.roundsOption = static_cast<std::int32_t>(value);
        if (!number(words[2], 0, 2, "the round-time option", value))
            return false;
        m_script.roundTimeOption = static_cast<std::int32_t>(value);
        return true;
    }
    if (words[0] == "arcade") {
        if (!once(m_seenArcade, words[0]) || !expectCount(words, 2) ||
            !number(words[1], 0, SCRIPT_LAST_ARCADE_STAGE, "the arcade stage", value))
            return false;
        m_script.arcadeStage = static_cast<std::int32_t>(value);
        return true;
    }
    std::int32_t side = 0;
    if (!expectCount(words, 2) || !sideNumber(words[1], side))
        return false;
    if (m_script.player[side])
        return fail("'player " + std::to_string(side) + "' is given twice");
    m_script.player[side] = true;
    return true;
}

// What only the whole script can tell: the required statements and the input lines' steps.
bool ScriptParser::finish() {
    ++m_line;
    if (!m_seenSeed)
        return fail("the script has no 'seed'");
    if (!m_seenStage)
        return fail("the script has no 'stage'");
    // Only the main characters are required. A side without a 'partner' line keeps partner
    // character 0, which means none.
    for (int side = 0; side < 2; ++side)
        if (!m_seenMain[side])
            return fail("the script has no 'main " + std::to_string(side) + "'");
    if (!m_seenSteps)
        return fail("the script has no 'steps'");
    const std::int32_t end = m_line;
    for (int side = 0; side < 2; ++side)
        if (m_script.player[side] && m_script.sides[side].computer)
            return fail("side " + std::to_string(side) + " is given to the computer and a player");
    // Applies to headless battles only; a match accepts 'cpu' with any play type. Without a 'play'
    // line the type is 3, so a battle script with 'cpu' must name its play type.
    if (m_cpuLine != 0 && m_use == BattleScriptUse::BATTLE &&
        m_script.playType != SCRIPT_SPECIAL_PLAY && m_script.playType != SCRIPT_TRAINING_PLAY) {
        m_line = m_cpuLine;
        return fail("'cpu' needs 'play " + std::to_string(SCRIPT_SPECIAL_PLAY) + "' or 'play " +
                    std::to_string(SCRIPT_TRAINING_PLAY) +
                    "', which hold the computer's difficulty");
    }
    // The two values clash only if both are given and differ. 'training cpu-difficulty 0' clashes
    // with any 'cpu' line, whose difficulty starts at 1.
    if (m_cpuLine != 0 && m_script.training.cpuDifficulty &&
        *m_script.training.cpuDifficulty != m_script.cpuDifficulty) {
        m_line = m_cpuLine;
        return fail("'cpu' and 'training cpu-difficulty' give two difficulties");
    }
    // An explicit 'kind 0' passes like no 'kind' at all. A nonzero kind can come only from a
    // 'kind' line, so m_kindLine is set whenever this fails. The rule holds for matches too.
    if (m_script.battleKind != 0 && (m_script.playType != SCRIPT_SPECIAL_PLAY || m_cpuLine == 0)) {
        m_line = m_kindLine;
        return fail("a battle kind above 0 needs 'play " + std::to_string(SCRIPT_SPECIAL_PLAY) +
                    "' and a 'cpu' side, the fighters it is given to");
    }
    for (const BattleScriptRecorder& set : m_script.recorder) {
        m_line = set.line;
        if (m_script.playType != SCRIPT_TRAINING_PLAY)
            return fail("'recorder' needs 'play " + std::to_string(SCRIPT_TRAINING_PLAY) + "'");
        // Steps count from 0, so with 'steps 60' the last one is 59 and step 60 is refused.
        if (set.step >= m_script.steps)
            return fail("step " + std::to_string(set.step) + " is past the last step " +
                        std::to_string(m_script.steps - 1));
    }
    m_line = end;
    for (const BattleScriptHold& hold : m_script.holds) {
        if (hold.last >= m_script.steps) {
            m_line = hold.line;
            return fail("step " + std::to_string(hold.last) + " is past the last step " +
                        std::to_string(m_script.steps - 1));
        }
    }
    return true;
}

// The result holds numbers and flags but no views, so the script does not depend on text after the
// call.
std::optional<BattleScript> ScriptParser::parse(std::string_view text, std::string& error) {
    ScriptLineReader reader(text);
    std::vector<std::string_view> words;
    std::string problem;
    bool ok = true;
    // ok is tested first, so that no further line is read after a failure and the first error is
    // the one reported.
    while (ok && reader.next(words, problem)) {
        m_line = reader.lineNumber();
        if (!problem.empty())
            ok = fail(problem);
        else if (!words.empty())
            ok = statement(words);
    }
    // Runs only after every line was accepted; otherwise a complaint about a missing statement
    // could replace the real error in m_error.
    if (ok)
        ok = finish();
    if (!ok) {
        error = m_error;
        return std::nullopt;
    }
    // Clears what an earlier failed call may have left in the caller's string.
    error.clear();
    return m_script;
}

} // namespace

// Goes through every input line on each call and merges those that cover the step. With '0-9 0 R'
// and '5 0 1', side 0 holds 0x10000 | 0x10 = 0x10010 on step 5 and only 0x10000 on step 6. A step
// that no line covers gives 0, everything released.
std::uint32_t BattleScript::heldWord(std::int32_t side, std::int32_t step) const {
    if (step < 0 || step >= steps)
        return 0;
    std::uint32_t word = 0;
    for (const BattleScriptHold& hold : holds)
        if (hold.side == side && step >= hold.first && step <= hold.last)
            word |= hold.bits;
    return word;
}

// Builds a new parser for every call, so successive scripts share no state.
std::optional<BattleScript> parseBattleScript(std::string_view text, std::string& error,
                                              BattleScriptUse use) {
    ScriptParser parser(use);
    return parser.parse(text, error);
}
