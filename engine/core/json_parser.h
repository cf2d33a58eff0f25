// The JSON reader behind parseJsonBytes: one parse over one JsonTextSource, stopping at the
// first error with a message that names the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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

    // Key text of the tables being read, in chunks that never move: a key stays where it is
    // until the table it belongs to has been built (which copies it) and its mark is released.
    class KeyStack {
    public:
        struct Mark {
            std::size_t chunk = 0;
            std::size_t used = 0;
        };
        Mark mark() const { return {m_chunk, m_used}; }
        void release(Mark mark) { m_chunk = mark.chunk, m_used = mark.used; }
        // A terminated copy of text, valid until a mark taken before it is released.
        const char16_t* push(std::u16string_view text);

    private:
        struct Chunk {
            std::unique_ptr<char16_t[]> units;
            std::size_t capacity = 0;
        };
        std::vector<Chunk> m_chunks;
        std::size_t m_chunk = 0;
        std::size_t m_used = 0;
    };

    // What skipSpace answers when it has stopped on an error.
    static constexpr std::int32_t FAILED = -3;

    bool failed() const { return !m_error.empty(); }
    void fail(const char16_t* format);
    void failWithChar(const char16_t* format, std::int32_t c);
    void failWithText(const char16_t* format, std::u16string_view text);

    std::int32_t skipSpace(bool slashIsError);
    bool scanSpaceBytes(std::int32_t& c);
    void takeLineFeedAfterReturn();
    bool skipLineComment();
    bool skipBlockComment();

    void readRoot(RVariant& out);
    void checkRest();
    void readValue(std::int32_t first, RVariant& out);
    void readIdentifier(std::int32_t first, RVariant& out);
    void readNumber(std::int32_t first, RVariant& out);
    bool scanNumberBytes(std::int32_t first, RVariant& out);
    bool readString();
    bool scanStringBytes();
    const std::uint8_t* copyPlainRun(const std::uint8_t* p, const std::uint8_t* end);
    bool readEscape();
    bool readHex4(char16_t& unit);
    void readArray(RVariant& out);
    void readTable(RVariant& out);
    bool readMember(RVariantTableEntries& members);
    void readBinaryMember(std::u16string_view text, RVariant& out);
    bool enterContainer();

    JsonTextSource m_source;
    std::uint32_t m_line = 1;
    std::uint32_t m_depth = 0;
    std::u16string m_error;
    UnitBuffer m_text;
    KeyStack m_keys;
    // The records of the document's arrays and tables (null when memory was short: then
    // they come from the global heap one by one).
    RVariantRecordPool* m_records = nullptr;
    // Elements and members collected at each container depth before the container is built,
    // kept so their storage is reused (deques, so deeper levels never move the outer ones).
    std::deque<std::vector<RVariant>> m_elements;
    std::deque<RVariantTableEntries> m_members;
};
