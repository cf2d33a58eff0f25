// Fuzz target: bytes taken as a compiled script's header and data block and bound against a
// code buffer of a fuzzed length. When the binding accepts them, every entry of every table is
// read and printed through a machine, the record registered and unloaded again. Input: the
// code length (u16, little-endian), then the image bytes from the header on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "fuzz/fuzz_harness.h"
#include "game/script/tat_image.h"
#include "game/script/tat_vm.h"

namespace {

// Reads beyond this many array elements add nothing but time.
constexpr std::uint32_t ELEMENT_LIMIT = 1 << 16;

FUZZ_HARNESS_CODE void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint32_t codeLength = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8;
    auto record = std::make_unique<TatScriptRecord>();
    record->sourcePath = u"/script/fuzz.txt";
    static const std::vector<std::uint8_t> code(0x10000, 0x2D);
    record->code.writeBytes(code.data(), codeLength);
    if (!bindTatImageBytes(*record, std::span<const std::uint8_t>(data + 2, size - 2))) {
        check(!record->image);
        return 0;
    }
    const TatImage& image = *record->image;
    TatVM vm;
    check(vm.init());
    for (std::uint32_t i = 0; i < image.stringCount(); ++i)
        check(image.string(i).has_value());
    check(!image.string(image.stringCount()));
    for (std::uint32_t i = 0; i < image.functionCount(); ++i) {
        const std::optional<TatFunctionEntry> f = image.function(i);
        check(f && f->codeOffset + std::uint64_t(f->codeLength) <= codeLength);
        check(image.functionName(i).has_value());
    }
    for (std::uint32_t i = 0; i < image.globalCount(); ++i)
        check(image.string(*image.globalName(i)).has_value());
    for (std::uint32_t i = 0; i < image.labelCount(); ++i)
        check(image.string(image.label(i)->name).has_value() &&
              image.label(i)->codeOffset <= codeLength);
    const std::uint32_t stringCount = image.stringCount();
    const std::uint32_t functionCount = image.functionCount();
    const std::uint32_t arrayCount = image.arrayCount();
    std::uint32_t elements = 0;
    std::vector<TatValue> arrayWords;
    for (std::uint32_t a = 0; a < arrayCount && elements < ELEMENT_LIMIT; ++a) {
        const std::uint32_t count = *image.arrayCount(a);
        for (std::uint32_t i = 0; i < count && elements < ELEMENT_LIMIT; ++i, ++elements)
            arrayWords.push_back(*image.arrayElement(a, i));
    }

    const std::int32_t id = vm.registerScript(std::move(record));
    check(id == 0);
    const auto id32 = static_cast<std::uint32_t>(id);
    for (std::uint32_t i = 0; i < stringCount && i < ELEMENT_LIMIT; ++i) {
        const TatValue word = tatReference(TAT_STRING, id32, i);
        vm.printValue(word);
        check(vm.compare(word, word) == 0);
    }
    for (std::uint32_t i = 0; i < functionCount && i < ELEMENT_LIMIT; ++i)
        vm.printValue(tatReference(TAT_FUNCTION, id32, i));
    for (const TatValue word : arrayWords) {
        vm.printValue(word);
        vm.compare(word, tatReference(TAT_STRING, id32, 0));
    }
    vm.unloadScripts();
    check(vm.scriptCount() == 0);
    return 0;
}
