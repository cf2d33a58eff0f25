// Fuzz target: a story message of fuzzed UTF-16 text, with or without a speaker name, run
// through the story window's updates with fuzzed presses until the message, its key waits and
// its choice list are over or a bound is reached. Input: a flag byte (bit 0 named, bit 1 the
// colour flag, bit 2 story skip, bit 3 a choice list after the message), the name's length in
// units, the number of press bytes, the press bytes, the name, then the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/fuzz_heaps.h"
#include "game/ui/adv_message_window.h"
#include "game/ui/behavior_passes.h"

namespace {

constexpr int UPDATE_LIMIT = 6000;

class FuzzHost final : public AdvWindowHost {
public:
    std::int32_t runState = SCRIPT_RUNNING;
    bool skip = false;
    std::uint32_t pressed = 0;
    bool covered = false;
    bool fading = false;
    std::int32_t length = 0;
    std::int32_t counter = 0;

    std::int32_t* scriptRunState() override { return &runState; }
    void resetScriptVM() override {}
    bool storySkip() const override { return skip; }
    void setStorySkipAllowed(bool) override {}
    void setStorySkipSpeed(float) override {}
    bool inputPressed(std::uint32_t mask) override { return (pressed & mask) != 0; }
    bool inputRepeated(std::uint32_t mask) override { return (pressed & mask) != 0; }
    void playSe(std::int32_t) override {}
    AdvFadeFields fadeLayer() override { return {&covered, &fading, &length, &counter, nullptr}; }
    bool moviePlaying() override { return false; }
    void requestFrameEnd() override {}
    RRef<LAnimeData> uiSheet() override { return nullptr; }
};

// Press byte bits to input words: decide, back, Start, up, down, left, right, a face button.
FUZZ_HARNESS_CODE std::uint32_t pressWord(std::uint8_t bits) {
    constexpr std::uint32_t WORDS[8] = {0x2, 0x4, 0x800, 0x2000, 0x4000, 0x8000, 0x10000, 0x8};
    std::uint32_t word = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (bits & (1u << bit))
            word |= WORDS[bit];
    return word;
}

FUZZ_HARNESS_CODE void check(const AdvMessageWindow& window) {
    if (window.textLength < 0 || window.textLength > AdvMessageWindow::BUFFER_SIZE ||
        window.readIndex < 0 || window.readIndex > window.textLength ||
        window.cursor < 0 || window.cursor > window.choiceCount)
        __builtin_trap();
}

void ensureState() {
    static const bool ready = [] {
        ensureFuzzHeaps();
        auto* graphics = new RGraphicsSystem;
        graphics->setTextureReleaseDelay(1);
        graphics->initResources(nullptr);
        new R2dScreen(0, 1024);
        return true;
    }();
    (void)ready;
}

std::u16string units(const std::uint8_t* data, std::size_t count) {
    std::u16string text(count, u'\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    ensureState();
    FuzzHost host;
    // A window of its own per input: closing it gives back every layer and its texts.
    AdvMessageWindow window;
    window.setHost(&host);
    window.build();
    const std::uint8_t flags = data[0];
    std::size_t at = 3;
    const std::size_t pressCount = std::min<std::size_t>(data[2], size - at);
    const std::uint8_t* presses = data + at;
    at += pressCount;
    const std::size_t nameUnits = std::min<std::size_t>(data[1], (size - at) / 2);
    const std::u16string name = units(data + at, nameUnits);
    at += nameUnits * 2;
    const std::u16string text = units(data + at, (size - at) / 2);

    host.runState = SCRIPT_RUNNING;
    host.skip = (flags & 4) != 0;
    if (flags & 1)
        window.showNameMessage(name, text, (flags & 2) != 0);
    else
        window.showGuideMessage(text, (flags & 2) != 0);
    if (flags & 8) {
        window.choiceCount = 0;
        window.clearChoices();
        for (int i = 0; i < 1 + (flags >> 4) % 10; ++i)
            window.addChoice(i, name);
        window.runChoices();
    }
    for (int update = 0; update < UPDATE_LIMIT; ++update) {
        host.pressed = pressCount ? pressWord(presses[update % pressCount]) : 0x2;
        window.update();
        check(window);
        if (host.runState == SCRIPT_RUNNING)
            break;
    }
    window.close();
    deleteAllLayerBehaviors();
    return 0;
}
