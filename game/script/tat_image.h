// A compiled script: the growable code buffer the compiler writes into, the 188-byte image
// header, the loaded image (tables and pools in one data block) and the record that owns them.
// Images exist only in memory, but the machine indexes them on every instruction, so binding
// an image checks every table, string, array and function range against what is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/date_time.h"
#include "game/script/tat_value.h"

// One past the highest opcode: a buffer's last opcode when none was written.
constexpr std::int32_t TAT_NO_OPCODE = 52;
// Buffers grow in multiples of this.
constexpr std::size_t TAT_BUFFER_STEP = 1024;

class TatDataBuffer {
public:
    TatDataBuffer() = default;
    virtual ~TatDataBuffer() = default;
    TatDataBuffer(const TatDataBuffer&) = delete;
    TatDataBuffer& operator=(const TatDataBuffer&) = delete;

    // Makes the block hold at least n bytes (rounded up to 1024); what was written stays.
    // False when the memory cannot be had.
    bool reserve(std::size_t n);
    void writeOpcode(std::uint8_t opcode) {
        writeByte(opcode);
        m_lastOpcode = opcode;
    }
    // The compiler writes every byte through these two, so their common case stays inline.
    void writeByte(std::uint8_t byte) {
        if (m_cursor >= m_capacity && !room(1))
            return;
        m_block[m_cursor++] = byte;
        if (m_cursor > m_size)
            m_size = m_cursor;
    }
    void writeU32BE(std::uint32_t word) {
        if (m_capacity - m_cursor < 4 && !room(4))
            return;
        std::uint8_t* p = m_block.get() + m_cursor;
        p[0] = static_cast<std::uint8_t>(word >> 24);
        p[1] = static_cast<std::uint8_t>(word >> 16);
        p[2] = static_cast<std::uint8_t>(word >> 8);
        p[3] = static_cast<std::uint8_t>(word);
        m_cursor += 4;
        if (m_cursor > m_size)
            m_size = m_cursor;
    }
    void writeU32LE(std::uint32_t word);
    void writeBytes(const void* bytes, std::size_t count);
    // The jump displacement from the operand's own position to the target code offset.
    void writeJumpOperand(std::int32_t target);
    // Reads four bytes most significant first and advances; past the written data it answers 0
    // and leaves the cursor at the end.
    std::uint32_t readU32BE();

    std::size_t offset() const { return m_cursor; }
    // Moves the cursor; a position past the written data is taken as its end.
    void seek(std::size_t offset) { m_cursor = offset < m_size ? offset : m_size; }
    // The high-water mark: bytes written so far.
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    const std::uint8_t* data() const { return m_block.get(); }
    std::int32_t lastOpcode() const { return m_lastOpcode; }
    // After a function's closing return, so that the next function gets its own.
    void forgetLastOpcode() { m_lastOpcode = TAT_NO_OPCODE; }
    // Whether a write was dropped because the block could not grow: the code is incomplete.
    bool writeFailed() const { return m_writeFailed; }
    // Back to the empty state: no block, offsets 0, no last opcode.
    void clear();

private:
    // Room for width bytes at the cursor, growing to at least twice the block.
    bool room(std::size_t width);

    std::unique_ptr<std::uint8_t[]> m_block;
    std::size_t m_size = 0;
    std::size_t m_cursor = 0;
    std::size_t m_capacity = 0;
    std::int32_t m_lastOpcode = TAT_NO_OPCODE;
    bool m_writeFailed = false;
};

constexpr std::uint32_t TAT_IMAGE_MAGIC = 0xC0DEABC1;
constexpr std::uint32_t TAT_IMAGE_VERSION = 100;
constexpr std::uint32_t TAT_IMAGE_HEADER_SIZE = 188;
constexpr std::size_t TAT_SOURCE_NAME_UNITS = 32;
constexpr std::size_t TAT_COMPILE_TIME_UNITS = 17;

struct TatImageHeader {
    std::uint32_t magic = TAT_IMAGE_MAGIC;
    std::uint8_t tag[4] = {'K', 'U', 'V', ' '};
    std::uint32_t version = TAT_IMAGE_VERSION;
    std::uint32_t headerSize = TAT_IMAGE_HEADER_SIZE;
    std::uint32_t stringCount = 0;
    std::uint32_t arrayCount = 0;
    std::uint32_t functionCount = 0;
    std::uint32_t globalCount = 0;
    std::uint32_t labelCount = 0;
    std::uint32_t stringTable = TAT_IMAGE_HEADER_SIZE;
    std::uint32_t arrayTable = 0;
    std::uint32_t functionTable = 0;
    std::uint32_t globalTable = 0;
    std::uint32_t labelTable = 0;
    std::uint32_t stringPool = 0;
    std::uint32_t arrayPool = 0;
    std::uint32_t codeOffset = 0;
    std::uint32_t codeLength = 0;
    std::uint8_t reserved[16] = {};
    // The source's file name, zero-padded; 32 units have no terminator.
    char16_t sourceName[TAT_SOURCE_NAME_UNITS] = {};
    char16_t compileTime[TAT_COMPILE_TIME_UNITS] = {};

    // The little-endian form, 188 bytes.
    void write(std::uint8_t* out) const;
    // Reads the form back; false when fewer than 188 bytes are given.
    bool read(std::span<const std::uint8_t> bytes);
    // The source name up to its terminator or its 32 units.
    std::u16string_view name() const;
};

struct TatFunctionEntry {
    std::uint32_t name = 0; // string index
    std::uint32_t codeOffset = 0;
    std::uint32_t codeLength = 0;
};

struct TatLabelEntry {
    std::uint32_t name = 0; // string index
    std::uint32_t codeOffset = 0;
};

struct TatScriptRecord;

// The loaded image: the bytes from the end of the header to the start of the code.
class TatImage {
public:
    // Gives the record a new zeroed image with a zeroed data block of that size; false (and no
    // image) when it cannot be had.
    static bool create(TatScriptRecord& record, std::size_t dataSize);

    // Copies bytes (the data block's size) into the data block, unless they are the block
    // itself, and takes the header's tables and pools as the image's, checking that each lies
    // inside the block, each string with its zero unit inside the string pool, each array
    // inside the array pool, each name a string, and each function's code inside codeLength
    // bytes. False leaves the image without tables.
    bool bind(const TatImageHeader& header, std::span<const std::uint8_t> bytes,
              std::uint32_t codeLength);

    std::size_t dataSize() const { return m_dataSize; }
    std::uint8_t* data() { return m_data.get(); }
    std::uint32_t stringCount() const { return m_stringCount; }
    std::uint32_t arrayCount() const { return m_arrayCount; }
    std::uint32_t functionCount() const { return m_functionCount; }
    std::uint32_t globalCount() const { return m_globalCount; }
    std::uint32_t labelCount() const { return m_labelCount; }

    // Entries by index; none outside their table.
    // Inline: story commands read every argument through it.
    std::optional<std::u16string_view> string(std::uint32_t index) const {
        if (index >= m_stringCount)
            return std::nullopt;
        const std::uint8_t* entry = m_data.get() + m_stringTable + 8 * std::size_t(index);
        const std::size_t at = m_stringPool + littleEndian(entry);
        const std::size_t length = littleEndian(entry + 4) / 2;
        // bind checked the units are aligned and inside the pool.
        return std::u16string_view(reinterpret_cast<const char16_t*>(m_data.get() + at), length);
    }
    std::optional<TatFunctionEntry> function(std::uint32_t index) const;
    std::optional<std::u16string_view> functionName(std::uint32_t index) const;
    std::optional<std::uint32_t> globalName(std::uint32_t index) const;
    std::optional<TatLabelEntry> label(std::uint32_t index) const;
    std::optional<std::uint32_t> arrayCount(std::uint32_t array) const;
    // The element as stored (script index 255 standing for the owning script).
    std::optional<TatValue> arrayElement(std::uint32_t array, std::uint32_t index) const;

private:
    static std::uint32_t littleEndian(const std::uint8_t* in) {
        return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 |
               std::uint32_t(in[3]) << 24;
    }
    std::uint32_t word(std::size_t at) const;

    std::size_t m_dataSize = 0;
    std::uint32_t m_stringCount = 0;
    std::uint32_t m_arrayCount = 0;
    std::uint32_t m_functionCount = 0;
    std::uint32_t m_globalCount = 0;
    std::uint32_t m_labelCount = 0;
    // Offsets into the data block (header offsets minus 188).
    std::size_t m_stringTable = 0;
    std::size_t m_arrayTable = 0;
    std::size_t m_functionTable = 0;
    std::size_t m_globalTable = 0;
    std::size_t m_labelTable = 0;
    std::size_t m_stringPool = 0;
    std::size_t m_arrayPool = 0;
    std::unique_ptr<std::uint8_t[]> m_data;
};

struct TatScriptRecord {
    std::int32_t id = -1;
    std::u16string sourcePath;
    TatImageHeader header;
    std::unique_ptr<TatImage> image;
    TatDataBuffer code;
};

// What the compiler hands over for the image; the code is already in the record's buffer.
struct TatImageSections {
    std::vector<std::u16string> strings;
    std::vector<std::vector<TatValue>> arrays;
    std::vector<TatFunctionEntry> functions;
    std::vector<std::uint32_t> globalNames;
    std::vector<TatLabelEntry> labels;
};

// The file name part of a source path: what follows its last '/'.
std::u16string_view tatFileName(std::u16string_view path);

// Lays out header, tables and pools (each section padded to 16 bytes), fills the record's
// header with the file name of sourceName and the compile time, creates the image and binds
// it. False when the sections do not fit or do not hold together; the record then has no
// image.
bool layoutTatImage(TatScriptRecord& record, const TatImageSections& sections,
                    std::u16string_view sourceName, const DateTime& compiledAt);

// The whole image as bytes (header, tables, pools, padding), as layoutTatImage laid it out;
// empty without an image.
std::vector<std::uint8_t> tatImageBytes(const TatScriptRecord& record);

// Binds a record to image bytes given whole (188 header bytes, then the data block), against
// its code buffer's size. False when they are short or inconsistent; the record then has no
// image.
bool bindTatImageBytes(TatScriptRecord& record, std::span<const std::uint8_t> bytes);
