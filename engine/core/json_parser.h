// The JSON reader behind parseJsonBytes: one parse over one JsonTextSource, stopping at the
// first error with a message that names the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_text_source.h"
#include "engine/core/variant.h"

// Prints a warning about a document that still loads (there is no log subsystem yet).
void logJsonWarning(std::uint32_t line, const char* what);

class JsonParser {
public:
    explicit JsonParser(const JsonTextSource& source);
    ~JsonParser();
    JsonParser(const JsonParser&) = delete;
    JsonParser& operator=(const JsonParser&) = delete;

    // The root array or table; null after an error, whose message goes to *errorText when
    // it is given.
    RVariant readDocument(std::u16string* errorText);
    // 1 at the start; CR, LF and CR LF outside strings count one each.
    std::uint32_t line() const { return m_line; }

private:
    // Text of a string literal being read: grows once and is reused by every string.
    class UnitBuffer {
    public:
        void clear() { m_size = 0; }
        // Room for count more units at the end (their values are the caller's to write).
        char16_t* extend(std::size_t count) {
            if (m_size + count > m_units.size())
                grow(count);
            char16_t* units = m_units.data() + m_size;
            m_size += count;
            return units;
        }
        void dropLast(std::size_t count) { m_size -= count; }
        void push(char16_t unit) { *extend(1) = unit; }
        void pushCodePoint(std::int32_t c);
        std::u16string_view view() const { return {m_units.data(), m_size}; }

    private:
        void grow(std::size_t count);
        std::vector<char16_t> m_units;
        std::size_t m_size = 0;
    };

    // The document's keys, each distinct text stored once: in the record pool when there is
    // one (the tables cut from it keep pointing at it), else in chunks of its own that last
    // for the parse (the tables then copy their keys).
    class KeyTable {
    public:
        explicit KeyTable(RVariantRecordPool* pool) : m_pool(pool) {}
        struct Key {
            const char16_t* chars = nullptr; // terminated
            bool lasting = false;            // in the pool's storage
        };
        Key intern(std::u16string_view text);

    private:
        struct Slot {
            const char16_t* chars = nullptr;
            std::uint32_t length = 0;
            std::uint32_t hash = 0;
            bool lasting = false;
        };
        char16_t* store(std::size_t units, bool& lasting);
        void grow();

        RVariantRecordPool* m_pool;
        std::vector<Slot> m_slots; // open addressing, a power of two, at most half full
        std::size_t m_used = 0;
        std::vector<std::unique_ptr<char16_t[]>> m_ownText;
    };

    // The members of a table being read at one depth, and what the last table read at that
    // depth had: rows of one game table repeat its keys, so they are matched against the text
    // before anything is copied, and its order is reused.
    struct TableLevel {
        RVariantTableEntries members;
        RVariantTableShape shape;
        // The shape's keys as bytes, where a key is plain ASCII (no quote, no backslash).
        std::vector<std::string> keyBytes;
        std::vector<bool> keyPlain;
        // Keys of up to eight bytes as one little-endian word, zeros after the key.
        std::vector<std::uint64_t> keyWords;
        std::uint32_t keyBytesRebuild = UINT32_MAX; // shape.rebuilds they were made for
    };

    // What skipSpace answers when it has stopped on an error.
    static constexpr std::int32_t FAILED = -3;

    bool failed() const { return !m_error.empty(); }
    void fail(const char16_t* format);
    void failWithChar(const char16_t* format, std::int32_t c);
    void failWithText(const char16_t* format, std::u16string_view text);

    std::int32_t skipSpace(bool slashIsError) {
        // Compact text: the next byte is already the token.
        if (m_source.canScanBytes() && m_source.cursor() < m_source.end()) {
            const std::uint8_t b = *m_source.cursor();
            if (b < 0x80 && b > ' ' && b != '/') {
                m_source.setCursor(m_source.cursor() + 1);
                return b;
            }
        }
        return skipSpaceSlowly(slashIsError);
    }
    std::int32_t skipSpaceSlowly(bool slashIsError);
    bool scanSpaceBytes(std::int32_t& c);
    const std::uint8_t* skipCommentBytes(const std::uint8_t* p, const std::uint8_t* end,
                                         std::uint32_t& line);
    void takeLineFeedAfterReturn();
    bool skipLineComment();
    bool skipBlockComment();

    void readRoot(RVariant& out);
    void checkRest();
    void readValue(std::int32_t first, RVariant& out);
    void readIdentifier(std::int32_t first, RVariant& out);
    bool readWordBytes(std::int32_t first, RVariant& out);
    void readNumber(std::int32_t first, RVariant& out);
    bool scanNumberBytes(std::int32_t first, RVariant& out);
    bool readString();
    bool scanStringBytes();
    const std::uint8_t* copyPlainRun(const std::uint8_t* p, const std::uint8_t* end);
    bool readEscape();
    bool readHex4(char16_t& unit);
    void readArray(RVariant& out);
    void readTable(RVariant& out);
    bool readMember(TableLevel& level, bool& keysLast);
    bool matchExpectedKey(TableLevel& level, std::u16string_view& key, bool& keysLast);
    void readBinaryMember(std::u16string_view text, RVariant& out);
    bool enterContainer();

    JsonTextSource m_source;
    std::uint32_t m_line = 1;
    std::uint32_t m_depth = 0;
    std::u16string m_error;
    UnitBuffer m_text;
    // The records of the document's strings, arrays and tables (null when memory was short:
    // then they come from the heaps one by one).
    RVariantRecordPool* m_records = nullptr;
    KeyTable m_keys;

    // Elements and members collected at each container depth before the container is built,
    // kept so their storage is reused (each level on its own, so deeper levels never move the
    // outer ones).
    std::vector<std::unique_ptr<std::vector<RVariant>>> m_elements;
    std::vector<std::unique_ptr<TableLevel>> m_tables;
};
