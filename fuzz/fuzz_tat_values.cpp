// Fuzz target: the script values. Input: a mode byte, then its data.
// Mode 0: pairs of 32-bit words (little-endian) through every operation, compare and the text
// form, on a machine with two small scripts so that references resolve or go stale.
// Mode 1: UTF-16 units as text through the hex and binary readers, each against a reference
// that reads the trailing digits forwards.
// Mode 2: name-table operations (byte: operation and name length, then the name's units from a
// small alphabet) against a multimap model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fuzz/fuzz_harness.h"
#include "game/script/tat_image.h"
#include "game/script/tat_name_table.h"
#include "game/script/tat_vm.h"

namespace {

FUZZ_HARNESS_CODE void check(bool condition) {
    if (!condition)
        std::abort();
}

// Bytes join lowest first, so 01 02 00 80 reads as 0x80000201. Each byte is widened to unsigned
// before its shift, because a byte of 0x80 or more shifted left by 24 does not fit a signed int.
FUZZ_HARNESS_CODE std::uint32_t word32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Builds the image in memory from its sections. The two functions split the eight code bytes at
// offset 4, and the one array holds an integer and the raw word 9. The scripts are registered but
// never started, so the zero code bytes are only there to give the functions a range.
FUZZ_HARNESS_CODE std::unique_ptr<TatScriptRecord> smallScript(const char16_t* path,
                                                               std::vector<std::u16string> texts) {
    auto record = std::make_unique<TatScriptRecord>();
    record->sourcePath = path;
    for (int i = 0; i < 8; ++i)
        record->code.writeByte(0);
    TatImageSections sections;
    sections.strings = std::move(texts);
    sections.functions = {{0, 0, 4}, {1, 4, 4}};
    sections.arrays = {{tatInt(1), 9}};
    layoutTatImage(*record, sections, path, DateTime{});
    return record;
}

// Built at the first call and kept for the whole run, so every later input meets the same two
// scripts. Their last strings, "abc" and "abd", have equal length and differ only at the end,
// which makes a comparison across scripts look at the contents.
TatVM& machine() {
    // Not through TatVM's own new, which takes heap 0: this target makes no heap table.
    static TatVM* vm = [] {
        static TatVM one;
        TatVM* m = &one;
        m->init();
        m->registerScript(smallScript(u"/s/a.txt", {u"", u"f", u"abc"}));
        m->registerScript(smallScript(u"/s/b.txt", {u"", u"g", u"abd"}));
        m->registerNative(u"n", nullptr);
        return m;
    }();
    return *vm;
}

FUZZ_HARNESS_CODE bool isDigit(char16_t c, std::uint32_t radix) {
    if (radix == 2)
        return c == u'0' || c == u'1';
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Takes one leading sign, then walks back from the end to find where the trailing run of digits
// starts. The sign counts even when other characters stand between: "-x1F" in radix 16 gives -31.
// Text that does not end in a digit gives 0.
FUZZ_HARNESS_CODE std::int32_t referenceRead(std::u16string_view text, std::uint32_t radix) {
    bool negative = false;
    if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        text.remove_prefix(1);
    }
    std::size_t start = text.size();
    while (start > 0 && isDigit(text[start - 1], radix))
        --start;
    std::uint32_t value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Only characters that passed isDigit get here, so anything above '9' is a letter. Setting
        // bit 0x20 folds the case: 'F' becomes 'f' and gives 15.
        const std::uint32_t d = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
        // Unsigned arithmetic wraps, so long digit runs keep their low 32 bits: hex "100000001"
        // gives 1.
        value = value * radix + d;
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

void values(const std::uint8_t* data, std::size_t size) {
    using Op = TatValue (*)(TatValue, TatValue);
    // The order matters: the check on the result's tag below treats the first five entries as
    // arithmetic and the rest as bit operations.
    static const Op ops[] = {TatVM::opAdd,    TatVM::opSub,       TatVM::opMul,
                             TatVM::opDiv,    TatVM::opMod,       TatVM::opBitAnd,
                             TatVM::opBitOr,  TatVM::opBitXor,    TatVM::opShiftLeft,
                             TatVM::opShiftRight};
    TatVM& vm = machine();
    // A tail shorter than eight bytes is ignored.
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        const TatValue l = word32(data + at);
        const TatValue r = word32(data + at + 4);
        for (std::size_t i = 0; i < std::size(ops); ++i) {
            const TatValue result = ops[i](l, r);
            // Holds for operands of any tag, a zero divisor included.
            check(tatTag(result) == TAT_INT || tatTag(result) == TAT_FIXED);
            // Arithmetic gives a fixed result exactly when at least one operand is fixed. Entries
            // from index 5 on are exempt.
            check(i >= 5 || (tatTag(result) == TAT_FIXED) ==
                                (tatTag(l) == TAT_FIXED || tatTag(r) == TAT_FIXED));
        }
        check(tatTag(TatVM::opBitNot(l)) == TAT_INT);
        const std::int32_t c = vm.compare(l, r);
        check(c >= -2 && c <= 1);
        // A word equals itself whatever its tag, even a reference that resolves to nothing.
        check(vm.compare(l, l) == 0);
        vm.printValue(l);
        vm.printValue(r);
    }
}

void texts(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t at = 0; at + 2 <= size; at += 2)
        text.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
    // Both readers get the same text, so hex letters also serve as the non-digits that end a
    // binary run.
    check(tatHexTextToInt(text) == referenceRead(text, 16));
    check(tatBinaryTextToInt(text) == referenceRead(text, 2));
}

// The model keeps a stack of values per name. A repeated insert hides the earlier value, find must
// see the newest, and remove must uncover the one before it.
void names(const std::uint8_t* data, std::size_t size) {
    TatNameTable table;
    std::unordered_map<std::u16string, std::vector<std::int32_t>> model;
    std::int32_t count = 0;
    std::size_t at = 0;
    // The step number is the inserted value, so two entries under one name never hold the same
    // value and a wrong one shows up.
    for (std::int32_t step = 0; at < size; ++step) {
        const std::uint8_t op = data[at++];
        std::u16string name;
        // The upper six bits give a length of 0 to 63, cut short when the input ends. Byte 9 means
        // operation 1 with two units, and the bytes 0 and 5 after it spell "ab". Four letters make
        // repeated names likely.
        for (std::size_t n = op >> 2; n > 0 && at < size; --n)
            name.push_back(static_cast<char16_t>(u'a' + data[at++] % 4));
        // A name not seen before gets an empty stack here, so remove and find treat it like one
        // whose entries are all gone.
        std::vector<std::int32_t>& values = model[name];
        switch (op & 3) {
        case 0:
        case 1:
            table.insert(name, step);
            values.push_back(step);
            ++count;
            break;
        case 2:
            table.remove(name);
            // Removing an absent name must leave the table's count unchanged.
            if (!values.empty()) {
                values.pop_back();
                --count;
            }
            break;
        default: {
            const TatNameEntry* e = table.find(name);
            check((e != nullptr) == !values.empty());
            check(!e || (e->value == values.back() && e->name() == name));
        }
        }
        // The count includes hidden duplicates, not just distinct names.
        check(table.count() == count);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The remainder gives every byte a mode: 7 selects the text readers.
    switch (data[0] % 3) {
    case 0: values(data + 1, size - 1); break;
    case 1: texts(data + 1, size - 1); break;
    default: names(data + 1, size - 1); break;
    }
    return 0;
}
