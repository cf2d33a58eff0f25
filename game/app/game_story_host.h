// The story commands' host over the application: the constant texts, notices, mode requests,
// the skip flag, script paths and the story window's choice list. The application installs it
// with the script machine; each entry is one call of the service it names.
#pragma once

#include <string>
#include <string_view>

class StoryHost;

#include <cstddef>

// Whether story text is skipped this tick: R (0x40) held on slot 0, at most one sub-mode
// stacked and the story window's permission.
bool storySkipWanted(bool skipHeld, std::size_t stackedSubModes, bool allowed);

// The one instance; it looks the application up at each call (none: nothing happens).
StoryHost& gameStoryHost();
// Where a script a story names is found: with a script archive the path when the archive holds
// it; without one "/script_tat/en" + path when that file exists; else empty.
std::u16string resolveGameScriptPath(std::u16string_view path);
