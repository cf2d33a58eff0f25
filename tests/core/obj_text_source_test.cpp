// The OBJ and MTL character source: bytes, joined Shift-JIS pairs and pushed-back characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/obj_text_source.h"

namespace {

std::vector<std::int32_t> readAll(const std::string& text) {
    ObjTextSource source(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::vector<std::int32_t> chars;
    for (std::int32_t c; (c = source.getChar()) != -1;)
        chars.push_back(c);
    EXPECT_EQ(source.getChar(), -1);
    return chars;
}

TEST(ObjTextSource, JoinsShiftJisLeadBytesWithTheirTrail) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::int32_t> chars;
    } cases[] = {
        {"plain bytes", "v 1\r\n", {'v', ' ', '1', '\r', '\n'}},
        {"lead 0x81 and 0x9F", "\x81\x40\x9F\xFC", {0x8140, 0x9FFC}},
        {"lead 0xE0 and 0xFC", "\xE0\x41\xFC\x80", {0xE041, 0xFC80}},
        {"not leads", "\x80\xA0\xDF\xFD\xFF", {0x80, 0xA0, 0xDF, 0xFD, 0xFF}},
        {"lead as the last byte", "a\x88", {'a', 0x8800}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.bytes), c.chars) << c.name;
}

TEST(ObjTextSource, PushedBackCharactersComeFirstLastInFirstOut) {
    const std::string text = "ab";
    ObjTextSource source(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(source.getChar(), 'a');
    source.pushBack('x');
    source.pushBack(0x8140);
    EXPECT_EQ(source.getChar(), 0x8140);
    EXPECT_EQ(source.getChar(), 'x');
    EXPECT_EQ(source.getChar(), 'b');
    EXPECT_EQ(source.getChar(), -1);
    source.pushBack('z');
    EXPECT_EQ(source.getChar(), 'z');
    EXPECT_EQ(source.getChar(), -1);
}

} // namespace
