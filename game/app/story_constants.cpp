// The script archive table.
#include "game/app/story_constants.h"

// The views point at string literals, so they stay valid for the program's whole run.
std::u16string_view scriptArchivePath(int languageIndex) {
    switch (languageIndex) {
    case 0:
        return u"/script_tat/jp.memfs";
    case 1:
        return u"/script_tat/en.memfs";
    default:
        return u"/script_tat/none.memfs";
    }
}
