// The script host's fixed tables: the script archive of each text language and the 44 story
// constants (names the story commands look up, and the texts the slots start from).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

struct StoryConstant {
    const char16_t* name;
    const char16_t* defaultText;
};

constexpr int STORY_CONSTANTS = 44;
// A slot's units: 31 of text and the terminator.
constexpr std::size_t STORY_CONSTANT_SLOT_UNITS = 32;

// Slot order: picture x positions, blend modes, editions, trophy indexes.
const std::array<StoryConstant, STORY_CONSTANTS>& storyConstantTable();
// The slot of the name, 0..43; -1 for a name the table does not hold (names match exactly).
int storyConstantIndex(std::u16string_view name);
// Overwrites a slot of STORY_CONSTANT_SLOT_UNITS units with at most 31 units of text and a
// terminator.
void writeStoryConstant(char16_t* slot, std::u16string_view text);

// The archive of the text language: 0 "/script_tat/jp.memfs", 1 "/script_tat/en.memfs", any
// other "/script_tat/none.memfs".
std::u16string_view scriptArchivePath(int languageIndex);
