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

    // ---- the story window's messages and the values the commands set ----
    // Both print from the start and suspend a running machine until printed.
    virtual void showGuideMessage(std::u16string_view /*text*/, bool /*alreadyRead*/) {}
    virtual void showNameMessage(std::u16string_view /*name*/, std::u16string_view /*text*/,
                                 bool /*alreadyRead*/) {}
    // Clears the text and hides the frame; suspends until hidden.
    virtual void clearMessage() {}
    // The printer's glyphs released and its pen back at the origin.
    virtual void clearPrinter() {}
    // The window's fade-in of fade layer 0 over frames steps; sets the fade wait.
    virtual void windowFadeIn(std::int32_t /*frames*/) {}
    // The factor of the next message's text scale (1.0 normal) and the default scale it
    // multiplies (0.85 at build); the printer's own scale, used as it stands.
    virtual void setTextSizeFactor(float) {}
    virtual float defaultTextScale() { return 0.85f; }
    virtual void setDefaultTextScale(float) {}
    virtual void setPrinterScale(float) {}
    virtual void setTextOffset(std::int32_t /*x*/, std::int32_t /*y*/) {}
    // 1 starts the page-key wait; the window runs it on.
    virtual void setKeyWaitState(std::int32_t) {}
    // 1 shows the wait icon, 3 hides it.
    virtual void setWaitIconState(std::int32_t) {}
    // While set, the window counts the application's running fade as pending.
    virtual void setFadeWait(bool) {}

    // ---- the window's sixteen picture slots (the window ignores a slot outside 0..15) ----
    // path without extension.
    virtual void loadImage(std::int32_t /*slot*/, std::u16string_view /*path*/) {}
    virtual void loadImagePart(std::int32_t /*slot*/, std::u16string_view /*path*/,
                               std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void clearImage(std::int32_t /*slot*/) {}
    virtual void setImagePriority(std::int32_t /*slot*/, std::int32_t /*priority*/) {}
    // Motions over ticks (fewer than 1 taken as 1); with wait the window suspends the machine
    // until the motion ends.
    virtual void moveImage(std::int32_t /*slot*/, std::int32_t /*ticks*/, bool /*wait*/,
                           float /*x*/, float /*y*/, std::int32_t /*easeX*/,
                           std::int32_t /*easeY*/) {}
    virtual void fadeImage(std::int32_t /*slot*/, std::int32_t /*ticks*/, bool /*wait*/,
                           bool /*fadeIn*/) {}
    virtual void shakeImage(std::int32_t /*slot*/, std::int32_t /*ticks*/, bool /*wait*/,
                            std::int32_t /*amplitudeX*/, std::int32_t /*amplitudeY*/) {}
    virtual void shakeImage2(std::int32_t /*slot*/, std::int32_t /*ticks*/, bool /*wait*/,
                             std::int32_t /*amplitudeX*/, std::int32_t /*amplitudeY*/,
                             std::int32_t /*speedX*/, std::int32_t /*speedY*/) {}
    virtual void moveRotateImage(std::int32_t /*slot*/, bool /*on*/, std::int32_t /*speed*/,
                                 std::int32_t /*amplitude*/, float /*x*/, float /*y*/,
                                 bool /*keepAngle*/) {}
    // The slot record's position and scale rate, stored whether or not it holds a picture.
    virtual void setPicturePosition(std::int32_t /*slot*/, float /*x*/, float /*y*/) {}
    virtual void setPictureScale(std::int32_t /*slot*/, float /*rate*/) {}
    virtual bool hasPicture(std::int32_t /*slot*/) { return false; }
    // The blend field (0..63) and depth of the slot's sprite; nothing without a picture.
    virtual std::int32_t pictureBlendMode(std::int32_t /*slot*/) { return 0; }
    virtual void setPictureBlendMode(std::int32_t /*slot*/, std::int32_t /*mode*/) {}
    virtual float pictureDepth(std::int32_t /*slot*/) { return 0.0f; }
    virtual void setPictureDepth(std::int32_t /*slot*/, float /*depth*/) {}

    // ---- the screen: capture effects and transitions ----
    // Slot 0..3 of the application's capture utility.
    virtual void stopCaptureEffect(std::int32_t /*slot*/) {}
    // Type 1..21 over milliseconds.
    virtual void startScreenTransition(std::int32_t /*type*/, std::int32_t /*milliseconds*/) {}
};

// A host whose flow entries do nothing and whose argument constants read as their defaults: the
// stand-in without an installed host, and the base of hosts that count or record only some
// entries.
class StoryHostDefaults : public StoryHost {
public:
    std::u16string_view constantText(std::int32_t index) override;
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

// The installed host (not owned); none: storyHost answers a host that does nothing and holds
// the constants' defaults.
void setStoryHost(StoryHost* host);
StoryHost& storyHost();
bool hasStoryHost();
