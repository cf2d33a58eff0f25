// A machine that runs assembled listings for the interpreter's tests: natives that record the
// caller's frame, mark events with the frame they ran in, wait, suspend and request jumps, and
// a host that records when the wait icon is ended.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/utf.h"
#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"
#include "tools/writers/tat_assembler.h"

namespace tat_test {

struct Event {
    std::int32_t frame;
    std::u16string text;
    bool operator==(const Event&) const = default;
};

class Machine : public TatVMHost {
public:
    Machine() {
        current = this;
        EXPECT_TRUE(vm.init());
        vm.setHost(this);
        vm.registerNative(u"snap", &snap);
        vm.registerNative(u"mark", &mark);
        vm.registerNative(u"wait3", &wait3);
        vm.registerNative(u"suspend", &suspendNative);
        vm.registerNative(u"jump", &jump);
        vm.registerNative(u"choose", &choose);
        vm.registerNative(u"nothing", &nothing);
        vm.registerNative(u"args", &args);
        vm.registerNative(u"empty", &emptyFrame);
        vm.registerNative(u"scriptjump", &scriptJump);
        setTatMessageObserver([this](std::u16string_view m) { messages.emplace_back(m); });
    }
    ~Machine() override {
        setTatMessageObserver(nullptr);
        current = nullptr;
    }

    // Assembles and registers a listing; its id, or -1 with a test failure.
    std::int32_t load(const std::string& listing, const std::u16string& path = u"t.txt") {
        auto record = std::make_unique<TatScriptRecord>();
        record->sourcePath = path;
        const TatListingResult result = assembleTatListing(listing, *record, path);
        EXPECT_TRUE(result.ok) << result.error;
        if (!result.ok)
            return -1;
        return vm.registerScript(std::move(record));
    }
    // Loads and starts it in frame 0.
    bool start(const std::string& listing) {
        const std::int32_t id = load(listing);
        frame = 0;
        return id >= 0 && vm.startScript(id);
    }
    // One more frame.
    void step() {
        ++frame;
        vm.runFrame();
    }
    void endWaitIcon() override { waitIconEnds.push_back(frame); }
    // The caller's frame of the last snap.
    const std::vector<TatValue>& lastSnap() const {
        static const std::vector<TatValue> none;
        return snaps.empty() ? none : snaps.back();
    }

    TatVM vm;
    std::int32_t frame = 0;
    std::vector<std::u16string> messages;
    std::vector<std::vector<TatValue>> snaps;
    std::vector<Event> events;
    std::vector<std::int32_t> waitIconEnds;
    // What args saw: its base, its values and the caller's frame.
    std::int32_t argsBase = -1;
    std::vector<TatValue> argsValues;
    static inline Machine* current = nullptr;

private:
    // The caller's values: from its base to the native's header.
    static std::int32_t snap(TatVM& vm) {
        const std::optional<TatFrame> caller = vm.frameAt(1);
        std::vector<TatValue> values;
        if (caller)
            for (std::int32_t i = caller->base; i < vm.stack()->base - TAT_FRAME_HEADER_WORDS; ++i)
                values.push_back(vm.stack()->words[static_cast<std::size_t>(i)]);
        current->snaps.push_back(values);
        return 0;
    }
    static std::int32_t mark(TatVM& vm) {
        current->events.push_back({current->frame, std::u16string(vm.valueText(1).text())});
        return 0;
    }
    static std::int32_t wait3(TatVM& vm) {
        vm.addWaitFrames(3);
        return 0;
    }
    static std::int32_t suspendNative(TatVM& vm) {
        vm.suspend();
        return 0;
    }
    static std::int32_t jump(TatVM& vm) {
        vm.requestLabelJump(vm.valueText(1));
        return 0;
    }
    static std::int32_t choose(TatVM& vm) {
        vm.setChoice(1, u"", u"L");
        return 0;
    }
    static std::int32_t nothing(TatVM&) { return 0; }
    static std::int32_t args(TatVM& vm) {
        current->argsBase = vm.stack()->base;
        current->argsValues.clear();
        for (std::int32_t i = 1; i <= vm.valueCount(); ++i)
            current->argsValues.push_back(vm.value(i));
        return 0;
    }
    static std::int32_t emptyFrame(TatVM& vm) {
        vm.setTop(0);
        return 0;
    }
    static std::int32_t scriptJump(TatVM& vm) {
        vm.requestScriptJump(u"other.txt", u"L");
        return 0;
    }
};

// "CALL name" with n arguments and r results, as the compiler emits it.
inline std::string call(const std::string& name, int argc = 0, int results = 0) {
    return "PUSH_STRING \"" + name + "\"\nRESOLVE\nCALL " + std::to_string(argc) + " " +
           std::to_string(results) + "\n";
}
inline const std::string SNAP = call("snap");

} // namespace tat_test
