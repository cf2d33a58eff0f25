// Fuzz target: the input as a story-script source, compiled and run on the real machine and
// story commands for up to 600 ticks over a host that records nothing and answers everything.
// A script jump resolves only to the input itself, so jumps compile it again into the pending
// list; the window resumes the machine at the end of every tick, and a shown choice list is
// answered with the input's bytes in turn. A bad read, a write past a constant's text or the
// stack, or a use of freed code is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_tat_source.h"
#include "game/script/script_constants.h"
#include "game/script/story_commands.h"
#include "game/script/story_host.h"
#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"

namespace {

constexpr std::int32_t TICKS = 600;
constexpr std::uint32_t BUDGET = 100000;
constexpr char16_t SOURCE_PATH[] = u"/fuzz.txt";

class FuzzHost final : public StoryHost {
public:
    void reset(const std::uint8_t* data, std::size_t size) {
        m_data = data;
        m_size = size;
        m_next = 0;
        for (int i = 0; i < SCRIPT_CONSTANTS; ++i)
            writeStoryConstant(m_texts[i], scriptConstantTable()[std::size_t(i)].defaultText);
        choicesShown = false;
        m_picked = 0;
    }
    std::u16string_view constantText(std::int32_t index) override {
        return index >= 0 && index < SCRIPT_CONSTANTS ? std::u16string_view(m_texts[index])
                                                      : std::u16string_view();
    }
    void setConstantText(std::int32_t index, std::u16string_view text) override {
        if (index >= 0 && index < SCRIPT_CONSTANTS)
            writeStoryConstant(m_texts[index], text);
    }
    void postNotice(std::u16string_view) override {}
    void requestMode(std::int32_t) override {}
    bool storySkip() override { return m_size != 0 && (m_data[0] & 1); }
    std::u16string resolveScriptPath(std::u16string_view path) override {
        return path == SOURCE_PATH ? std::u16string(path) : std::u16string();
    }
    void setChoiceCount(std::int32_t) override {}
    void clearChoices() override {}
    void addChoice(std::int32_t, std::u16string_view) override {}
    void runChoices() override { choicesShown = true; }
    std::int32_t pickedChoice() override { return m_picked; }
    // The window's end of a tick: a shown list gets the next byte's pick (0 .. 11).
    void endTick(TatVM& vm) {
        if (choicesShown && m_size != 0) {
            m_picked = m_data[m_next++ % m_size] % 12;
            choicesShown = false;
        }
        vm.resume();
    }

    bool choicesShown = false;

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_next = 0;
    std::int32_t m_picked = 0;
    char16_t m_texts[SCRIPT_CONSTANTS][SCRIPT_CONSTANT_UNITS] = {};
};

FuzzHost host;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        setTatMessageObserver([](std::u16string_view) {});
        setStoryHost(&host);
        return true;
    }();
    (void)installed;
    if (!fuzz_tat::holdFuzzSource(data, size))
        return 0;
    host.reset(data, size);
    {
        TatVM vm;
        if (vm.init()) {
            vm.setInstructionBudget(BUDGET);
            registerStoryCommands(vm);
            const std::int32_t id = vm.loadScript(SOURCE_PATH);
            if (id >= 0 && vm.startScript(id)) {
                for (std::int32_t tick = 0; tick < TICKS; ++tick) {
                    host.endTick(vm);
                    if (vm.state == TATVM_IDLE && vm.jumpRequest() == JUMP_NONE)
                        break;
                    vm.processChoiceResult();
                    if (host.storySkip())
                        vm.clearWait();
                    vm.runFrame();
                }
            }
        }
    }
    fuzz_tat::releaseFuzzSource();
    return 0;
}
