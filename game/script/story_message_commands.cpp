// The story message and wait commands.
#include "game/script/story_message_commands.h"

#include "game/script/story_args.h"
#include "game/script/story_host.h"
#include "game/script/tat_vm.h"

namespace {

// The size the text scale is measured against: 26 prints at the normal scale.
constexpr float NORMAL_TEXT_SIZE = 26.0f;
constexpr float SCALE_PERCENT = 100.0f;

// A message shows the screen at once when fade layer 0 is covered.
void uncoverForMessage(StoryHost& host) {
    if (host.isFadedOut())
        host.fadeIn(0);
}

} // namespace

std::int32_t storyGuideMess(TatVM& vm) {
    StoryHost& host = storyHost();
    const std::u16string_view text = storyArgText(vm, 1);
    uncoverForMessage(host);
    host.showGuideMessage(text, vm.alreadyRead());
    return 0;
}

std::int32_t storyNameMess(TatVM& vm) {
    StoryHost& host = storyHost();
    const std::u16string_view name = storyArgText(vm, 1);
    const std::u16string_view text = storyArgText(vm, 2);
    uncoverForMessage(host);
    host.showNameMessage(name, text, vm.alreadyRead());
    return 0;
}

// Only a call of one or two arguments looks at its first; the second is never read.
std::int32_t storyWinFrame(TatVM& vm) {
    const std::int32_t count = vm.valueCount();
    if ((count == 1 || count == 2) && !storyArgSwitch(vm, 1))
        storyHost().clearMessage();
    return 0;
}

// Nothing is pending afterwards, so the window resumes the machine at the end of the tick.
std::int32_t storyWinClear(TatVM& vm) {
    storyHost().clearPrinter();
    vm.suspend();
    return 0;
}

std::int32_t storyWinFontSize(TatVM& vm) {
    storyHost().setTextSizeFactor(static_cast<float>(storyArgNumber(vm, 1)) / NORMAL_TEXT_SIZE);
    return 0;
}

std::int32_t storyWinFontSizeEnd(TatVM&) {
    StoryHost& host = storyHost();
    host.setTextSizeFactor(1.0f);
    host.setPrinterScale(host.defaultTextScale());
    return 0;
}

std::int32_t storySetFontSize(TatVM& vm) {
    storyHost().setDefaultTextScale(static_cast<float>(storyArgNumber(vm, 1)) / SCALE_PERCENT);
    return 0;
}

std::int32_t storySetTextOffset(TatVM& vm) {
    storyHost().setTextOffset(storyArgNumber(vm, 1), storyArgNumber(vm, 2));
    return 0;
}

std::int32_t storyKW(TatVM& vm) {
    StoryHost& host = storyHost();
    if (host.storySkip())
        return 0;
    host.setKeyWaitState(STORY_KEY_WAIT_START);
    vm.suspend();
    return 0;
}

// A negative time would convert to about 2^64 ticks: it waits none, and still shows the icon
// as a long wait does.
std::int32_t storyTW(TatVM& vm) {
    StoryHost& host = storyHost();
    const std::int64_t milliseconds = storyArgNumber(vm, 1);
    if (host.storySkip())
        return 0;
    const std::uint64_t frames = milliseconds < 0 ? 0 : storyWaitFrames(milliseconds);
    if (milliseconds < 0 || milliseconds > STORY_WAIT_ICON_MS)
        host.setWaitIconState(STORY_WAIT_ICON_SHOW);
    vm.addWaitFrames(frames);
    return 0;
}
