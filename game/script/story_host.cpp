// The installed story host, and the one that stands in without it.
#include "game/script/story_host.h"

#include "game/script/script_constants.h"

namespace {

// Commands do nothing; argument constants read as their defaults.
class NoStoryHost final : public StoryHostDefaults {};

NoStoryHost noStoryHost;
StoryHost* installedHost = nullptr;

} // namespace

std::u16string_view StoryHostDefaults::constantText(std::int32_t index) {
    if (index < 0 || index >= SCRIPT_CONSTANTS)
        return {};
    return scriptConstantTable()[static_cast<std::size_t>(index)].defaultText;
}

void setStoryHost(StoryHost* host) {
    installedHost = host;
}

StoryHost& storyHost() {
    return installedHost ? *installedHost : noStoryHost;
}

bool hasStoryHost() {
    return installedHost != nullptr;
}
