// The story flow commands.
#include "game/script/story_flow_commands.h"

#include "engine/core/format.h"
#include "game/script/script_constants.h"
#include "game/script/story_args.h"
#include "game/script/story_host.h"
#include "game/script/story_jump.h"
#include "game/script/tat_vm.h"

namespace {

// Implements the script's control flow: setting constants, testing conditions, jumping, offering
// choices and leaving for the title. Handlers read their arguments through the story argument
// helpers, then act on the machine or on the host. Jumps from storyIf and storyJump go through
// jumpToScriptLabel. A choice is built in steps: storySltDel empties the window's list,
// storySltAdd stores each target in the machine and its text in the window, and storySltRun marks
// the choice pending and shows the rows.
constexpr std::int32_t TITLE_MODE = 4;
// Valid row keys are 0 to 9.
constexpr std::int32_t CHOICE_ROWS = 10;

bool isSeparator(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'(' || unit == u')';
}

bool isOperatorUnit(char16_t unit) {
    return unit == u'!' || unit == u'<' || unit == u'=' || unit == u'>';
}

// A condition operand: the number of a constant's current text, else of the word itself.
std::int32_t operandValue(std::u16string_view word) {
    const int constant = findScriptConstant(word);
    return storyTextNumber(constant < 0 ? word : storyHost().constantText(constant));
}

bool holds(std::int32_t left, std::u16string_view op, std::int32_t right) {
    if (op == u"==")
        return left == right;
    if (op == u"!=")
        return left != right;
    if (op == u">=")
        return left >= right;
    if (op == u"<=")
        return left <= right;
    if (op == u">")
        return left > right;
    if (op == u"<")
        return left < right;
    // A lone "=" or "!", or an operator never found, makes the condition false.
    return false;
}

} // namespace

bool parseStoryCondition(std::u16string_view text, std::u16string* left, std::u16string* op,
                         std::u16string* right) {
    // The size test comes first because front and back must not be called on an empty text. "()"
    // passes and yields no parts.
    if (text.size() < 2 || text.front() != u'(' || text.back() != u')')
        return false;
    // An operator part is the operator; a word before it the left operand, after it (or once
    // the left is taken) the right.
    std::int32_t parts = 0;
    bool leftTaken = false;
    bool opTaken = false;
    std::size_t at = 0;
    while (at < text.size() && parts < 3) {
        if (isSeparator(text[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        std::u16string* output = nullptr;
        if (isOperatorUnit(text[at])) {
            // An operator takes one unit plus a following "=", and a word ends at an operator, so
            // blanks are optional: "(ab>=5)" splits into "ab", ">=" and "5".
            ++at;
            if (at < text.size() && text[at] == u'=')
                ++at;
            output = op;
            opTaken = true;
        } else {
            while (at < text.size() && !isSeparator(text[at]) && !isOperatorUnit(text[at]))
                ++at;
            output = leftTaken || opTaken ? right : left;
            leftTaken = true;
        }
        if (output)
            output->assign(text.substr(start, at - start));
        ++parts;
    }
    return true;
}

std::int32_t storyMov(TatVM& vm) {
    if (!storyHasArg(vm, 1))
        return 0;
    // The name is read raw. storyArgText would replace it with the constant's current text, and
    // the lookup would then search for the value instead of the name. Argument 2 does want that
    // substitution, so one constant can be copied to another.
    const int constant = findScriptConstant(vm.valueText(1));
    if (constant < 0)
        return 0;
    storyHost().setConstantText(constant, storyArgText(vm, 2));
    return 0;
}

std::int32_t storyUnsupported(TatVM& vm) {
    // The copy supplies the terminator that the %ls format needs; a view does not promise one.
    const std::u16string name(storyArgText(vm, 1));
    storyHost().postNotice(formatString(u"%ls 命令は使えません\n", name.c_str()));
    return 0;
}

std::int32_t storyTime(TatVM& vm) {
    static_cast<void>(storyArgText(vm, 1));
    return 0;
}

// Reads up to two leading words as the target, then folds the conditions strictly left to right,
// without precedence: true | true & false gives true, then false. Two conditions with no sign
// between them reuse the last mode.
std::int32_t storyIf(TatVM& vm) {
    enum class Mode { None, And, Or };
    std::int32_t targetWords = 2;
    std::u16string script;
    std::u16string label;
    bool result = false;
    Mode mode = Mode::None;
    // These live outside the loop so that a condition lacking a part inherits it: after "(x ==
    // 1)", "(== 2)" tests x again.
    std::u16string left;
    std::u16string op;
    std::u16string right;
    for (std::int32_t n = 1; n <= vm.valueCount(); ++n) {
        const std::u16string_view t = storyArgText(vm, n);
        const bool condition = parseStoryCondition(t, nullptr, nullptr, nullptr);
        if (targetWords > 0) {
            if (condition || t == u"&" || t == u"|") {
                targetWords = 0;
            } else {
                // Each new word pushes the previous one into script. One word leaves script empty,
                // meaning a label in the running script; two words give script, then label.
                script = std::move(label);
                label.assign(t);
                --targetWords;
                continue;
            }
        }
        if (condition) {
            parseStoryCondition(t, &left, &op, &right);
            const bool current = holds(operandValue(left), op, operandValue(right));
            result = mode == Mode::None ? current
                     : mode == Mode::And ? result && current
                                         : result || current;
        } else if (t == u"&") {
            mode = Mode::And;
        } else if (t == u"|") {
            mode = Mode::Or;
        }
    }
    if (result)
        jumpToScriptLabel(vm, script, label);
    return 0;
}

std::int32_t storyJump(TatVM& vm) {
    switch (vm.valueCount()) {
    case 1: jumpToScriptLabel(vm, {}, storyArgText(vm, 1)); break;
    case 2: jumpToScriptLabel(vm, storyArgText(vm, 1), storyArgText(vm, 2)); break;
    // No arguments, or more than two, request a jump to the empty label.
    default: jumpToScriptLabel(vm, {}, {}); break;
    }
    return 0;
}

std::int32_t storySltDel(TatVM&) {
    storyHost().setChoiceCount(0);
    storyHost().clearChoices();
    return 0;
}

// A key outside the window's ten rows adds neither an entry nor a row.
std::int32_t storySltAdd(TatVM& vm) {
    const std::int32_t count = vm.valueCount();
    if (count != 3 && count != 4)
        return 0;
    const std::int32_t key = storyArgNumber(vm, 1);
    if (key < 0 || key >= CHOICE_ROWS)
        return 0;
    // Three arguments are key, label and text; four put a script path before the label. Target and
    // text share the key, which is how processChoiceResult finds the target of the picked row.
    if (count == 3) {
        vm.setChoice(key, {}, storyArgText(vm, 2));
        storyHost().addChoice(key, storyArgText(vm, 3));
    } else {
        vm.setChoice(key, storyArgText(vm, 2), storyArgText(vm, 3));
        storyHost().addChoice(key, storyArgText(vm, 4));
    }
    return 0;
}

// Without the pending mark, processChoiceResult would return early and ignore the pick.
std::int32_t storySltRun(TatVM& vm) {
    vm.setChoicePending();
    storyHost().runChoices();
    return 0;
}

// The script runs on; the mode change ends it.
std::int32_t storyTitleReturn(TatVM&) {
    storyHost().requestMode(TITLE_MODE);
    return 0;
}
