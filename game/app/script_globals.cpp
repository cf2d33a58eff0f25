// The text language index and the stored script event.
#include "game/app/script_globals.h"

namespace {
std::int32_t currentTextLanguage = 1;
std::u16string storedEventPath;
std::int32_t storedEventReturnMode = 0;
} // namespace

std::int32_t textLanguageIndex() {
    return currentTextLanguage;
}

// Stored unchecked: an index other than 0 or 1 is handed back as it is.
void setTextLanguageIndex(std::int32_t index) {
    currentTextLanguage = index;
}

// Refers to the stored string itself, so a later setScriptEvent changes what a kept reference
// shows.
const std::u16string& scriptEventPath() {
    return storedEventPath;
}

std::int32_t scriptEventReturnMode() {
    return storedEventReturnMode;
}

void setScriptEvent(std::u16string_view path, std::int32_t returnMode) {
    storedEventPath.assign(path);
    storedEventReturnMode = returnMode;
}
