// Fuzz target: the OBJ and MTL character source over arbitrary bytes. The characters it hands
// out, pushed back and read again along the way, must spell the input exactly, and the end
// must stay the end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/obj_text_source.h"
#include "engine/core/text_encoding.h"

namespace {

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

// The bytes one character stands for; a lead byte's character always gets its trail byte here.
void appendCharacter(std::vector<std::uint8_t>& out, std::int32_t c) {
    require(c >= 0 && c <= 0xFFFF);
    if (c < 0x100) {
        require(!isShiftJisLead(static_cast<std::uint8_t>(c)));
        out.push_back(static_cast<std::uint8_t>(c));
        return;
    }
    require(isShiftJisLead(static_cast<std::uint8_t>(c >> 8)));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return 0;
    // An exact-size copy so that the sanitizer sees any read past the given length.
    const std::vector<std::uint8_t> bytes(data, data + size);
    ObjTextSource source(bytes.data(), bytes.size());
    std::vector<std::uint8_t> spelled;
    std::size_t count = 0;
    for (std::int32_t c = source.getChar(); c != -1; c = source.getChar(), ++count) {
        // The characters' own bytes choose how deep to push back, as a reader looking ahead.
        const int depth = static_cast<int>(c % 3);
        for (int i = 0; i < depth; ++i)
            source.pushBack(c);
        for (int i = 0; i < depth; ++i)
            require(source.getChar() == c);
        appendCharacter(spelled, c);
        require(count <= size);
    }
    // A lead byte that ends the text stands alone: its character's zero trail is no byte.
    if (spelled.size() == bytes.size() + 1 && spelled.back() == 0)
        spelled.pop_back();
    require(spelled == bytes);
    require(source.getChar() == -1 && source.getChar() == -1);
    source.pushBack('x');
    require(source.getChar() == 'x' && source.getChar() == -1);
    ObjTextSource empty(nullptr, 16);
    require(empty.getChar() == -1);
    return 0;
}
