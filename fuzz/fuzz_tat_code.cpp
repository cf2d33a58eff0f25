// Fuzz target: the input as the main function's code of a script beside a fixed image (strings
// naming the natives and labels, two functions, an array, a global and tag labels), run for up
// to 64 frames. The interpreter must fault cleanly on whatever the bytes are: no sanitizer
// report, and the machine ends idle or with a consistent stack.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_tat_machine.h"
#include "tools/writers/tat_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TatAssembler a;
    // Strings 1.. in a fixed order, so that seeds can name them by index.
    for (const char16_t* text :
         {u"push", u"pop", u"wait", u"suspend", u"jump", u"text", u"L0", u"L1", u"f", u"g", u"gv"})
        a.string(text);
    a.global(u"gv");
    a.array(u"a", {tatInt(1), a.stringElement(u"text"), tatFixed(6144), TAT_NULL_VALUE});
    const std::size_t half = size / 2;
    a.tagLabel(u"L0");
    a.bytes(std::vector<std::uint8_t>(data, data + half));
    a.tagLabel(u"L1");
    a.bytes(std::vector<std::uint8_t>(data + half, data + size));
    a.beginFunction(u"f", 1, 1);
    a.loadLocal(0);
    a.op(OP_RET);
    a.beginFunction(u"g", 0, 0);
    a.pushInt(5);
    a.pushString(u"text");
    a.op(OP_RESOLVE);
    a.call(0, 0);
    a.op(OP_RET);
    auto record = std::make_unique<TatScriptRecord>();
    record->sourcePath = u"/script/fuzz.txt";
    fuzz_tat::check(a.finish(*record, record->sourcePath));
    fuzz_tat::run(std::move(record));
    setTatMessageObserver(nullptr);
    return 0;
}
