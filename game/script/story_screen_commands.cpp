// The story screen commands.
#include "game/script/story_screen_commands.h"

#include "game/script/story_args.h"
#include "game/script/story_host.h"
#include "game/script/story_message_commands.h"
#include "game/script/tat_vm.h"

// A transition's wait counts its length and these few milliseconds more.
namespace {
constexpr std::int64_t TRANSITION_EXTRA_MS = 4;
} // namespace

const std::array<std::u16string_view, STORY_TRANSITION_COUNT> STORY_TRANSITIONS = {
    u"Normal",    u"Cross",    u"Water",   u"ball_DU",   u"BRD_LR",   u"BRD_SLR",
    u"focus_L",   u"focus_m",  u"focus_s", u"kesa",      u"mosaic",   u"move_LR",
    u"move_RL",   u"puch",     u"puch_LR", u"slash_UD",  u"spiral_L", u"spiral_m",
    u"spiral_mz", u"spiral_s", u"wipe_ur", u"wipe_ur_rv"};

std::int32_t storyTransitionType(std::u16string_view name) {
    for (std::int32_t type = 1; type < STORY_TRANSITION_COUNT; ++type)
        if (STORY_TRANSITIONS[static_cast<std::size_t>(type)] == name)
            return type;
    return 0;
}

// "BLACK" or "WHITE"; any other word does nothing.
std::int32_t storyFadeOut(TatVM& vm) {
    const std::u16string_view colour = storyArgText(vm, 1);
    const std::int32_t frames = storyFadeFrames(storyArgNumber(vm, 2));
    StoryHost& host = storyHost();
    if (colour == u"BLACK")
        host.fadeOutBlack(frames);
    else if (colour == u"WHITE")
        host.fadeOutWhite(frames);
    else
        return 0;
    host.setFadeWait(true);
    return 0;
}

std::int32_t storyFadeOutBlack(TatVM& vm) {
    StoryHost& host = storyHost();
    host.fadeOutBlack(storyFadeFrames(storyArgNumber(vm, 1)));
    host.setFadeWait(true);
    return 0;
}

// The window's fade-in sets the fade wait itself.
std::int32_t storyFadeIn(TatVM& vm) {
    storyHost().windowFadeIn(storyFadeFrames(storyArgNumber(vm, 1)));
    return 0;
}

// The wait is the length plus 4 ms as an unsigned count; a time below -4 would wrap to about
// 2^64 ticks and waits none (the icon still shows, as for any count above 4999).
std::int32_t storyUpdate(TatVM& vm) {
    StoryHost& host = storyHost();
    const std::u16string_view name = storyArgText(vm, 1);
    for (std::int32_t slot = 0; slot < STORY_CAPTURE_EFFECT_SLOTS; ++slot)
        host.stopCaptureEffect(slot);
    const std::int32_t type = storyTransitionType(name);
    if (type == 0)
        return 0;
    const std::int32_t milliseconds = storyArgNumber(vm, 2);
    host.startScreenTransition(type, milliseconds);
    if (milliseconds == 0)
        return 0;
    const std::int64_t total = static_cast<std::int64_t>(milliseconds) + TRANSITION_EXTRA_MS;
    if (static_cast<std::uint64_t>(total) > static_cast<std::uint64_t>(STORY_WAIT_ICON_MS))
        host.setWaitIconState(STORY_WAIT_ICON_SHOW);
    vm.addWaitFrames(total < 0 ? 0 : storyWaitFrames(total));
    return 0;
}
