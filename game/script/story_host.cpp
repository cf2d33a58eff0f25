// The installed story host, and the one that stands in without it.
#include "game/script/story_host.h"

#include "game/script/script_constants.h"

namespace {

// Commands do nothing; argument constants read as their defaults.
class NoStoryHost final : public StoryHost {
public:
    std::u16string_view constantText(std::int32_t index) override {
        if (index < 0 || index >= SCRIPT_CONSTANTS)
            return {};
        return scriptConstantTable()[static_cast<std::size_t>(index)].defaultText;
    }
    void setConstantText(std::int32_t, std::u16string_view) override {}
    void postNotice(std::u16string_view) override {}
    void requestMode(std::int32_t) override {}
    bool storySkip() override { return false; }
    std::u16string resolveScriptPath(std::u16string_view) override { return {}; }
    void setChoiceCount(std::int32_t) override {}
    void clearChoices() override {}
    void addChoice(std::int32_t, std::u16string_view) override {}
    void runChoices() override {}
    std::int32_t pickedChoice() override { return 0; }
};

NoStoryHost noStoryHost;
StoryHost* installedHost = nullptr;

} // namespace

void setStoryHost(StoryHost* host) {
    installedHost = host;
}

StoryHost& storyHost() {
    return installedHost ? *installedHost : noStoryHost;
}

bool hasStoryHost() {
    return installedHost != nullptr;
}
