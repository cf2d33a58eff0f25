// The RSON binary image of a data tree: the writer, the in-place reader and the element routines
// of packed views, all checked against the image so damaged bytes give failures and nulls only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/rson_layout.h"
#include "engine/core/text_encoding.h"
#include "engine/core/variant.h"

// Header: magic "RSON" (or "RBIN"), total size, root position (0 = null root), string
// encoding (0 UTF-8, 1 UTF-16LE, 2 UTF-16BE); all u32 little-endian.
constexpr std::uint32_t RSON_HEADER_SIZE = 16;
// What the document saver uses: binaries aligned to 4, strings in UTF-16LE.
constexpr std::uint32_t RSON_DOCUMENT_ALIGNMENT = 4;

// The values of the eight one-byte small-integer tags, by the tag's low three bits.
constexpr std::int32_t RSON_SMALL_INTS[8] = {0, 1, -1, 2, -2, 3, -3, 4};

// The header of an image block: magic, total size within the block, a known encoding.
RsonImageView rsonImageOf(const RRef<RMemBlock>& holder);
TextEncoding rsonStringEncoding(const RRef<RMemBlock>& holder);

// True when the bytes start with a sound RSON or RBIN header (length, magic, total size not
// beyond length, root inside the image, encoding 0-2).
bool isRsonImage(const void* bytes, std::size_t length);

// The image of value, binaries aligned to alignment (0 counts as 1), strings in
// stringEncoding (0-2). Null when the encoding is not 0-2, the tree nests deeper than
// RVARIANT_MAX_DEPTH, the image would pass 4 GiB, or heap 0 cannot hold it.
RRef<RMemBlock> writeRsonDocument(const RVariant& value, std::uint32_t alignment,
                                  TextEncoding stringEncoding);

// Children may be shared: the writer stores each string once, and keys and values reach it
// from many places. A hostile image can share containers too, so that a few kilobytes describe
// a tree exponential in their size, which every walk and every rewrite would expand. The
// reader refuses an image whose tree, each shared child counted wherever it is reached, holds
// more stored bytes than this: far more than string sharing gives real documents, and linear
// in the image, so whatever walks a read tree does work bounded by the image's size.
constexpr std::uint64_t RSON_EXPANSION_FACTOR = 64;
constexpr std::uint64_t RSON_EXPANSION_ALLOWANCE = 1 << 16;
constexpr std::uint64_t rsonExpansionLimit(std::uint32_t imageSize) {
    return RSON_EXPANSION_FACTOR * imageSize + RSON_EXPANSION_ALLOWANCE;
}

// Wraps an image: root becomes the root element (a packed view keeping block alive for
// binaries, arrays and tables; strings are ordinary strings, each decoded once per opening and
// shared by every read of it after that), or null for a null root. False, with root
// null, when block is no sound image (wrong magic, short header, total size beyond the block,
// unknown encoding, root outside the image, a damaged root element, a tree past
// rsonExpansionLimit).
bool readRsonImage(const RRef<RMemBlock>& block, RVariant& root);
// The same where failure and a null root need not be told apart.
RVariant readRsonDocument(const RRef<RMemBlock>& block);

// Writer helpers: the bytes of an int element, and the tag and count bytes of a string,
// binary, array or table (typeBits 0x80, 0xA0, 0xC0 or 0xE0; count > 0). They return the
// number of bytes written to out (at most 5).
std::size_t encodeRsonInt(std::int32_t value, std::uint8_t* out);
std::size_t encodeRsonCount(std::uint8_t typeBits, std::uint32_t count, std::uint8_t* out);

// Element routines behind the packed views; positions are tag-byte positions in the image.
struct RsonPayload {
    std::uint32_t count = 0;    // class 0 gives 0
    std::uint32_t position = 0; // the byte after the count bytes
};
bool rsonPayload(const RsonImageView& image, std::uint32_t position, RsonPayload& out);
bool decodeRsonInt(const RsonImageView& image, std::uint32_t position, std::int32_t& value);
// Classes 1 and 2 read as 0.0.
bool decodeRsonFloat(const RsonImageView& image, std::uint32_t position, float& value);
// The value of the element at position; null for a damaged element.
RVariant rsonElementValue(const RsonImageView& image, std::uint32_t position,
                          RsonOpenImage* holder);
RVariant rsonArrayElement(const RsonImageView& image, std::uint32_t array, std::uint32_t index,
                          RsonOpenImage* holder);
// The index of key among the table's entries, or -1.
std::int64_t rsonFindKey(const RsonImageView& image, std::uint32_t table, const char16_t* key,
                         std::uint32_t keyLength);
// Whether the member under key is a string of exactly text, compared in the image's own
// encoding without making a value (so without the opening's string cache).
bool rsonMemberIsText(const RsonImageView& image, std::uint32_t table, const char16_t* key,
                      std::uint32_t keyLength, std::u16string_view text);
// The member under key and whether it exists: one search and one value read.
RVariant rsonFindMember(const RsonImageView& image, std::uint32_t table, const char16_t* key,
                        std::uint32_t keyLength, RsonOpenImage* holder, bool* found);
RVariant rsonTableValue(const RsonImageView& image, std::uint32_t table, std::uint32_t index,
                        RsonOpenImage* holder);
// The layout of the packed array or table at position; false (out left empty, count 0) for
// anything else or a damaged one.
bool rsonContainerLayout(const RsonImageView& image, std::uint32_t position,
                         RsonContainerLayout& out);
// The array element or table value at index of a container whose layout was read; null past
// the count or for a damaged element.
RVariant rsonEntryValue(const RsonImageView& image, const RsonContainerLayout& layout,
                        std::uint32_t index, RsonOpenImage* holder);
// The key of one entry of a table whose layout was read: its units and length, read in place
// where the image holds it as terminated UTF-16 text this host reads as it stands (UTF-16LE,
// aligned, followed by a 0 unit), else decoded once per opening into holder's strings (into
// scratch when memory is short). Valid while holder is. False when the entry or its key is
// damaged.
bool rsonEntryKey(RsonOpenImage* holder, const RsonContainerLayout& layout, std::uint32_t index,
                  const char16_t*& chars, std::uint32_t& length, std::u16string& scratch);
// The key text of one entry; false (out empty) when the entry or its key is damaged.
bool rsonTableKey(const RsonImageView& image, std::uint32_t table, std::uint32_t index,
                  std::u16string& out);
// A string element's text; false (out empty) when it is no string or runs past the image.
bool decodeRsonString(const RsonImageView& image, std::uint32_t position, std::u16string& out);
// Text in an image encoding (0-2), as stored and hashed; false for another encoding.
bool keyBytesForEncoding(TextEncoding encoding, const char16_t* chars, std::uint32_t length,
                         std::string& out);
// The bytes of a packed binary as a window into its image; null when empty or damaged.
RRef<RMemBlock> rsonBinaryBlock(const std::uint8_t* element, const RsonOpenImage* holder);
