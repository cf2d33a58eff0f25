// The script host's fixed table: the script archive of each text language. The story
// constants themselves are the script system's (game/script/script_constants.h).
#pragma once

#include <string_view>

#include "game/script/script_constants.h"

// The archive of the text language: 0 "/script_tat/jp.memfs", 1 "/script_tat/en.memfs", any
// other "/script_tat/none.memfs".
std::u16string_view scriptArchivePath(int languageIndex);
