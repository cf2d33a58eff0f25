// Process-wide state of the story scenes: the text language the scripts and screens are in,
// and the script event that the script-event game mode is to run next. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 0 Japanese, 1 English; the program runs with 1. The setter is for tests.
std::int32_t textLanguageIndex();
void setTextLanguageIndex(std::int32_t index);

// The script the script-event mode loads (an archive path, or a plain file's full path) and the
// game mode it returns to when the script ends; empty and 0 until an event is stored.
const std::u16string& scriptEventPath();
std::int32_t scriptEventReturnMode();
void setScriptEvent(std::u16string_view path, std::int32_t returnMode);
