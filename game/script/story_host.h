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

    // The entries below answer neutrally unless a host gives them a service, so a host that
    // only records what a command did need not spell out every one of them.

    // ---- music, sound effects and scene voices ----
    // Row of the music table; false when it does not start.
    virtual bool playBgm(std::int32_t) { return false; }
    virtual void stopBgm(std::uint32_t /*milliseconds*/) {}
    virtual bool isBgmPlaying() { return false; }
    // Row of the sound-effect table; the channel it plays on, -1 when it did not start.
    virtual std::int32_t playSe(std::int32_t, bool /*loop*/) { return -1; }
    // Effect channels 6 to 13 only, and never one playing a protected effect.
    virtual void stopSeChannel(std::int32_t /*channel*/, std::uint32_t /*milliseconds*/) {}
    virtual bool isChannelPlayingProtectedSe(std::int32_t /*channel*/) { return false; }
    // Any channel of the sound manager.
    virtual void stopChannel(std::int32_t /*channel*/, std::uint32_t /*milliseconds*/) {}
    virtual void playSceneVoice(std::u16string_view /*name*/) {}
    virtual void stopSceneVoice() {}

    // ---- movies and input ----
    // Full screen; any local device's button of the mask skips it. False when nothing plays.
    virtual bool playMovieById(std::int32_t, std::uint32_t /*skipMask*/) { return false; }
    virtual std::int32_t firstActiveInputDevice() { return 0; }

    // ---- the stage background and the camera ----
    virtual void loadStage(std::u16string_view /*scenePath*/) {}
    virtual void unloadStage() {}
    // The scene of the first stage row whose key is key; empty for none and for "-".
    virtual std::u16string stageScenePath(std::u16string_view /*key*/) { return {}; }
    virtual void applyCamera() {}
    virtual void setCameraTarget2d(float /*x*/, float /*y*/) {}
    virtual void startCameraGlide(float /*durationMs*/, float /*x*/, float /*y*/) {}

    // ---- trophies and fades (fade layer 0 of every screen) ----
    virtual void unlockTrophyByStoryCommand(std::int32_t) {}
    virtual void fadeOutBlack(std::int32_t /*frames*/) {}
    virtual void fadeOutWhite(std::int32_t /*frames*/) {}
    virtual void fadeIn(std::int32_t /*frames*/) {}
    virtual bool isFadedOut() { return false; }
};

// The installed host (not owned); none: storyHost answers a host that does nothing and holds
// the constants' defaults.
void setStoryHost(StoryHost* host);
StoryHost& storyHost();
bool hasStoryHost();
