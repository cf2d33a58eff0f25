// What the story commands reach of the game: one abstract class, installed process-wide by the
// application. The script system links engine libraries only, so every effect a command has on
// the window, the application or the sound, stage and camera services goes through here; each
// entry is one call of one service, so a recording host shows exactly what a command did.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class StoryHost {
public:
    virtual ~StoryHost() = default;

    // ---- the script constants' current texts (44 slots of 31 units and a terminator) ----
    virtual std::u16string_view constantText(std::int32_t index) = 0;
    // At most 31 units are kept.
    virtual void setConstantText(std::int32_t index, std::u16string_view text) = 0;

    // ---- the application ----
    virtual void postNotice(std::u16string_view text) = 0;
    virtual void requestMode(std::int32_t mode) = 0;
    // Whether the player is skipping story text this tick.
    virtual bool storySkip() = 0;
    // The path a script names, as the application finds its scripts (the archive, else the
    // plain script folder); empty when there is no such script.
    virtual std::u16string resolveScriptPath(std::u16string_view path) = 0;

    // ---- the story window's choice list ----
    virtual void setChoiceCount(std::int32_t count) = 0;
    virtual void clearChoices() = 0;
    virtual void addChoice(std::int32_t key, std::u16string_view text) = 0;
    // Shows the rows; the window suspends the machine until the pick.
    virtual void runChoices() = 0;
    // The picked row numbered from 1; 0 while nothing is picked.
    virtual std::int32_t pickedChoice() = 0;
};

// The installed host (not owned); none: storyHost answers a host that does nothing and holds
// the constants' defaults.
void setStoryHost(StoryHost* host);
StoryHost& storyHost();
bool hasStoryHost();
