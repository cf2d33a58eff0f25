// The story commands: the native functions every command tag and message of a story script
// calls by name, all arguments passed as strings. Their effects reach the game through the
// story host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/script/tat_vm.h"

struct StoryCommand {
    const char16_t* name;
    TatNative handler;
};

constexpr std::size_t STORY_COMMANDS = 124;

// In the order of the compiler's command-name table; several rows share a handler.
const std::array<StoryCommand, STORY_COMMANDS>& storyCommandTable();
// Registers every row in order: on a freshly initialised machine command k is native k.
void registerStoryCommands(TatVM& vm);

// The shared handlers of the rows without an effect.
std::int32_t storyDoNothing(TatVM& vm);
std::int32_t storyReadArguments(TatVM& vm);
std::int32_t storyReadFirstArgument(TatVM& vm);
