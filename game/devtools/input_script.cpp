/*
 * Parses a script of timed input and plays it against what the game is seen to do.
 * InputScriptParser checks the script line by line and stops at the first error.
 * InputScriptSchedule then waits for the moment each line names: afterStep turns a matching line
 * into an entry with a due step, and slotWord builds a slot's buttons for a step from those
 * entries. afterStep has to be called once for each step in order, because it counts mode entries,
 * remembers the last mode step and reports a shot or quit only when its due step equals the step
 * passed in.
 */
#include "game/devtools/input_script.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

#include "game/devtools/script_words.h"

namespace {

// Upper limits for scriptDecimal; they all fit std::int32_t, to which the parsed values are cast.
constexpr std::int64_t LAST_MODE_ID = 49;
constexpr std::int64_t LAST_MODE_STEP = 0x7fffffff;
constexpr std::int64_t LAST_ENTRY = 1000000;
constexpr std::size_t MAX_SHOT_NAME = 100;

class InputScriptParser {
public:
    std::optional<InputScript> parse(std::string_view text, std::string& error) {
        ScriptLineReader reader(text, ScriptLineReader::Comments::AT_WORD_START);
        std::vector<std::string_view> words;
        std::string problem;
        bool ok = true;
        while (ok && reader.next(words, problem)) {
            // Taken over before the checks, since fail writes it into the message and statement
            // stores it in the script line.
            m_line = reader.lineNumber();
            if (!problem.empty())
                ok = fail(problem);
            else if (!words.empty())
                ok = statement(words);
        }
        if (!ok) {
            error = m_error;
            return std::nullopt;
        }
        error.clear();
        // The script is moved out of the member, so a parser is good for one text.
        return std::move(m_script);
    }

private:
    bool fail(const std::string& message) {
        m_error = "line " + std::to_string(m_line) + ": " + message;
        return false;
    }

    bool statement(const std::vector<std::string_view>& words) {
        if (words[0] == "limit") {
            if (m_seenLimit)
                return fail("'limit' is given a second time");
            m_seenLimit = true;
            const auto value = words.size() == 2
                                   ? scriptDecimal(words[1], 1, INPUT_SCRIPT_MAX_COUNT)
                                   : std::nullopt;
            if (!value)
                return fail("'limit' takes a count of steps from 1 to " +
                            std::to_string(INPUT_SCRIPT_MAX_COUNT));
            m_script.limit = static_cast<std::int32_t>(*value);
            return true;
        }
        if (words[0] != "at")
            return fail("unknown statement " + quotedScriptWord(words[0]) + " (at, limit)");
        InputScriptLine line;
        line.line = m_line;
        // The shortest complete line has four words, as in "at 3 +0 quit". action relies on this
        // when it reads words[3].
        if (words.size() < 4)
            return fail("an 'at' line takes a moment, +N and an action");
        // The parts are read from left to right and the first failure stops the rest, so its
        // message is the one reported.
        if (!moment(words[1], line) || !delay(words[2], line) || !action(words, line))
            return false;
        m_script.lines.push_back(std::move(line));
        return true;
    }

    // MODE[.STEP][#ENTRY]
    bool moment(std::string_view word, InputScriptLine& line) {
        // The word is taken apart from its end: "12.5#2" gives entry 2, is cut to "12.5", gives
        // step 5, and leaves "12" as the mode.
        const std::size_t hash = word.find('#');
        if (hash != std::string_view::npos) {
            const auto entry = scriptDecimal(word.substr(hash + 1), 1, LAST_ENTRY);
            if (!entry)
                return fail("the entry after '#' in " + quotedScriptWord(word) +
                            " is a count from 1");
            line.entry = static_cast<std::int32_t>(*entry);
            word = word.substr(0, hash);
        }
        const std::size_t dot = word.find('.');
        if (dot != std::string_view::npos) {
            // A parsed step is 0 or more, which leaves negative values free to mean in begins that
            // the line names no step.
            const auto step = scriptDecimal(word.substr(dot + 1), 0, LAST_MODE_STEP);
            if (!step)
                return fail("the step after '.' in " + quotedScriptWord(word) + " is not a number");
            line.step = static_cast<std::int32_t>(*step);
            word = word.substr(0, dot);
        }
        const auto mode = scriptDecimal(word, 0, LAST_MODE_ID);
        if (!mode)
            return fail("the game mode " + quotedScriptWord(word) + " is not 0 to " +
                        std::to_string(LAST_MODE_ID));
        line.mode = static_cast<std::int32_t>(*mode);
        return true;
    }

    bool delay(std::string_view word, InputScriptLine& line) {
        // The length test refuses a lone "+" and guards word[0].
        const auto after = word.size() > 1 && word[0] == '+'
                               ? scriptDecimal(word.substr(1), 0, INPUT_SCRIPT_MAX_COUNT)
                               : std::nullopt;
        if (!after)
            return fail("expected +N, the steps after the moment, found " + quotedScriptWord(word));
        line.after = static_cast<std::int32_t>(*after);
        return true;
    }

    bool action(const std::vector<std::string_view>& words, InputScriptLine& line) {
        const std::string_view name = words[3];
        // The words after the action's name; each action checks this count before it reads
        // words[4] and beyond.
        const std::size_t rest = words.size() - 4;
        if (name == "press" || name == "hold") {
            const bool hold = name == "hold";
            const std::size_t wanted = hold ? 3 : 2;
            if (rest != wanted)
                return fail("'" + std::string(name) + "' takes " +
                            (hold ? "a slot, buttons and a count of steps" : "a slot and buttons"));
            // A press has no word for its length, so line.steps keeps the value InputScriptLine
            // starts with.
            line.action = hold ? InputScriptAction::HOLD : InputScriptAction::PRESS;
            const auto slot = scriptDecimal(words[4], 0, INPUT_SCRIPT_SLOT_COUNT - 1);
            if (!slot)
                return fail("the slot " + quotedScriptWord(words[4]) + " is not 0 to 3");
            line.slot = static_cast<std::int32_t>(*slot);
            if (!buttons(words[5], line.buttons))
                return false;
            if (hold) {
                const auto steps = scriptDecimal(words[6], 1, INPUT_SCRIPT_MAX_COUNT);
                if (!steps)
                    return fail("the steps of a hold are a count from 1");
                line.steps = static_cast<std::int32_t>(*steps);
            }
            return true;
        }
        if (name == "shot") {
            if (rest != 1)
                return fail("'shot' takes a name");
            const std::string_view shot = words[4];
            const bool plain =
                shot.size() <= MAX_SHOT_NAME && std::all_of(shot.begin(), shot.end(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
                });
            // The name becomes a file name inside the shots folder: no separators, no dots.
            if (!plain)
                return fail("a shot's name is letters, digits, '_' and '-', at most " +
                            std::to_string(MAX_SHOT_NAME));
            line.action = InputScriptAction::SHOT;
            line.shotName = std::string(shot);
            return true;
        }
        if (name == "quit") {
            if (rest != 0)
                return fail("'quit' takes nothing");
            line.action = InputScriptAction::QUIT;
            return true;
        }
        return fail("unknown action " + quotedScriptWord(name) + " (press, hold, shot, quit)");
    }

    // Names and hexadecimal bits joined with "+".
    bool buttons(std::string_view word, std::uint32_t& bits) {
        bits = 0;
        std::size_t start = 0;
        // The <= lets the loop look at the empty part after a trailing plus: in "up+" the second
        // part starts at 3, the word's size, and is refused as an unknown button. After a last
        // part that is good, start is size + 1 and the loop ends.
        while (start <= word.size()) {
            // find gives npos when no plus is left, and the minimum turns that into the end of the
            // word.
            const std::size_t plus = std::min(word.find('+', start), word.size());
            const std::string_view part = word.substr(start, plus - start);
            const std::uint32_t bit = button(part);
            // Zero is button's sign for "not a button", so "0x0" is refused as well.
            if (bit == 0)
                return fail("unknown button " + quotedScriptWord(part) +
                            " (decide, back, x, y, record, start, up, down, left, right or 0x...)");
            bits |= bit;
            start = plus + 1;
        }
        return true;
    }

    static std::uint32_t button(std::string_view part) {
        for (const InputScriptButton& b : INPUT_SCRIPT_BUTTONS)
            if (b.name == part)
                return b.bit;
        // Three characters are "0x" and one digit, ten are "0x" and eight digits, which is as much
        // as 32 bits hold.
        if (part.size() < 3 || part.size() > 10 || part[0] != '0' ||
            (part[1] != 'x' && part[1] != 'X'))
            return 0;
        std::uint32_t value = 0;
        const auto [end, code] =
            std::from_chars(part.data() + 2, part.data() + part.size(), value, 16);
        // from_chars stops at the first character that is no hex digit, so the end must be checked
        // too: "0x1g" reads 1 but stops short and gives 0.
        return code == std::errc() && end == part.data() + part.size() ? value : 0;
    }

    InputScript m_script;
    std::string m_error;
    std::int32_t m_line = 0;
    bool m_seenLimit = false;
};

} // namespace

std::optional<InputScript> parseInputScript(std::string_view text, std::string& error) {
    return InputScriptParser().parse(text, error);
}

// m_started is sized from m_script because the parameter has been moved from by then; this needs
// m_script to be declared before it. m_scheduled later points into m_script.lines, so the lines
// must not be moved or resized while the schedule is in use.
InputScriptSchedule::InputScriptSchedule(InputScript script)
    : m_script(std::move(script)), m_started(m_script.lines.size(), false) {}

// Looks at the whole script, started lines or not, so the answer for a slot stays the same
// throughout the run.
bool InputScriptSchedule::drivesSlot(std::int32_t slot) const {
    return std::any_of(
        m_script.lines.begin(), m_script.lines.end(), [slot](const InputScriptLine& l) {
            return (l.action == InputScriptAction::PRESS || l.action == InputScriptAction::HOLD) &&
                   l.slot == slot;
        });
}

// Lines that overlap on the same slot are combined, so one line can hold a direction while another
// presses a button.
std::uint32_t InputScriptSchedule::slotWord(std::int32_t slot, std::int32_t step) const {
    std::uint32_t word = 0;
    for (const Scheduled& s : m_scheduled) {
        const InputScriptLine& l = *s.line;
        // A line covers l.steps steps from its due step: due 10 with 3 steps holds at 10, 11 and
        // 12. Comparing the difference avoids adding due and steps, which could overflow.
        if ((l.action == InputScriptAction::PRESS || l.action == InputScriptAction::HOLD) &&
            l.slot == slot && step >= s.due && step - s.due < l.steps)
            word |= l.buttons;
    }
    return word;
}

bool InputScriptSchedule::begins(const InputScriptLine& line,
                                 const InputScriptObservation& seen) const {
    // The modes are compared first: afterStep has checked seen.mode against the table's size, so
    // an equal line.mode is a valid index. The entry must match exactly, so a line for entry 2
    // does not begin during entry 3.
    if (seen.mode != line.mode || m_modeEntries[line.mode] != line.entry)
        return false;
    if (line.step < 0)
        return seen.newEntry;
    // Begins when the mode's step arrives at the wanted number, not while it rests there: 5 after
    // 4 matches, 5 after 5 does not unless the mode was just entered again. A step number the
    // observations jump over is not matched.
    return seen.step == line.step && (seen.newEntry || m_lastStep != line.step);
}

InputScriptDue InputScriptSchedule::afterStep(std::int32_t step,
                                              const InputScriptObservation& seen) {
    // Counted before the lines are compared, so that the first entry seen is number 1 and a line
    // for it can begin in this very call.
    if (seen.newEntry && seen.mode >= 0 &&
        seen.mode < static_cast<std::int32_t>(std::size(m_modeEntries)))
        ++m_modeEntries[seen.mode];
    if (seen.mode >= 0 && seen.mode < static_cast<std::int32_t>(std::size(m_modeEntries))) {
        for (std::size_t i = 0; i < m_script.lines.size(); ++i) {
            // A line begins at most once, even if its moment comes round again.
            if (m_started[i] || !begins(m_script.lines[i], seen))
                continue;
            m_started[i] = true;
            // The moment's own step has run already: +0 is the one after it.
            m_scheduled.push_back({&m_script.lines[i], step + 1 + m_script.lines[i].after});
        }
    }
    // Updated after the loop, since begins compares with the step of the previous call.
    m_lastStep = seen.step;
    InputScriptDue due;
    // What was scheduled above is due at step + 1 at the earliest, so it cannot be reported in
    // this call: a moment seen after step 20 with +0 is due at 21, with +3 at 24. Several shots
    // may fall due together, and they are listed in the order their lines began.
    for (const Scheduled& s : m_scheduled) {
        if (s.due != step)
            continue;
        if (s.line->action == InputScriptAction::SHOT)
            due.shots.push_back(s.line->shotName);
        else if (s.line->action == InputScriptAction::QUIT)
            due.quit = true;
    }
    return due;
}
