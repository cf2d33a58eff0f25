// The story flow commands: the script constants, the unsupported arithmetic names, conditions,
// jumps, choices and the return to the title.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TatVM;

std::int32_t storyMov(TatVM& vm);
// Add, Sub, Mul, Div, Mod, Inc, Dec and Rnd: a notice naming argument 1.
std::int32_t storyUnsupported(TatVM& vm);
std::int32_t storyTime(TatVM& vm);
std::int32_t storyIf(TatVM& vm);
std::int32_t storyJump(TatVM& vm);
std::int32_t storySltDel(TatVM& vm);
std::int32_t storySltAdd(TatVM& vm);
std::int32_t storySltRun(TatVM& vm);
std::int32_t storyTitleReturn(TatVM& vm);

// Whether the text is a condition, "(" .. ")"; then each of its first three parts (left
// operand, operator, right operand) found replaces its output, one not found leaves it as it
// was: "(== 1)" keeps the left operand. Parts are split at blanks, tabs and parentheses; an
// operator is one of "!<=>", with a following "=" taken along.
bool parseStoryCondition(std::u16string_view text, std::u16string* left, std::u16string* op,
                         std::u16string* right);
