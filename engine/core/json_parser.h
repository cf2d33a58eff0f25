// The JSON reader behind parseJsonBytes: one parse over one JsonTextSource, stopping at the
// first error with a message that names the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_text_source.h"
#include "engine/core/variant.h"

// Prints a warning about a document that still loads (there is no log subsystem yet).
void logJsonWarning(std::uint32_t line, const char* what);

// A stack of values or members being collected for the containers a reader has open, the
// innermost container's at the top. Items hold plain words and pointers, nothing that points at
// itself, so growing moves their bytes as they are.
template <class Item> class JsonScratchStack {
public:
    JsonScratchStack() = default;
    JsonScratchStack(const JsonScratchStack&) = delete;
    JsonScratchStack& operator=(const JsonScratchStack&) = delete;
    ~JsonScratchStack() {
        destroyFrom(0);
        ::operator delete(m_items);
    }

    std::size_t size() const { return m_size; }
    Item* at(std::size_t index) { return m_items + index; }
    Item& back() { return m_items[m_size - 1]; }
    // A new null item at the top; the reference lasts until the next push.
    Item& push() {
        if (m_size == m_capacity)
            grow();
        return *new (m_items + m_size++) Item();
    }
    void push(Item&& item) {
        if (m_size == m_capacity)
            grow();
        new (m_items + m_size++) Item(std::move(item));
    }
    void pop() { std::destroy_at(m_items + --m_size); }
    // Drops the items from base up without destroying them: a record has taken their bytes.
    void forgetFrom(std::size_t base) { m_size = base; }
    void destroyFrom(std::size_t base) {
        while (m_size > base)
            pop();
    }

private:
    void grow() {
        const std::size_t capacity = m_capacity < 64 ? 64 : m_capacity * 2;
        Item* items = static_cast<Item*>(::operator new(sizeof(Item) * capacity));
        if (m_size > 0)
            std::memcpy(static_cast<void*>(items), static_cast<const void*>(m_items),
                        sizeof(Item) * m_size);
        ::operator delete(m_items);
        m_items = items;
        m_capacity = capacity;
    }

    Item* m_items = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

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
        // A copy of a key that is not looked up: the members of a large table rarely repeat.
        Key copy(std::u16string_view text);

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
        RVariantTableShape shape;
        // The shape's keys for matching against the text, side by side: each key's interned
        // text, its bytes where it is plain ASCII (no quote, no backslash; else it never
        // matches), and its first eight bytes as one little-endian word, zeros after the key.
        struct ExpectedKey {
            std::u16string_view key;
            std::uint64_t word = 0;
            std::uint32_t textAt = 0; // in keyText
            bool plain = true;
            bool afterPrevious = false; // sorts after the shape's key before it
        };
        std::vector<ExpectedKey> expected;
        std::string keyText;
        std::uint32_t keyBytesRebuild = UINT32_MAX; // shape.rebuilds they were made for
    };

    // What skipSpace answers when it has stopped on an error.
    static constexpr std::int32_t FAILED = -3;

    bool failed() const { return !m_error.empty(); }
    void fail(const char16_t* format);
    void failWithChar(const char16_t* format, std::int32_t c);
    void failWithText(const char16_t* format, std::u16string_view text);

    [[gnu::always_inline]] std::int32_t skipSpace(bool slashIsError) {
        // Compact text: the next byte is already the token.
        if (m_source.canScanBytes() && m_source.cursor() < m_source.end()) {
            const std::uint8_t b = *m_source.cursor();
            if (b < 0x80 && b > ' ' && b != '/') {
                m_source.setCursor(m_source.cursor() + 1);
                return b;
            }
            // One space, as after ':' and ',' in laid-out text, then the token.
            if (b == ' ' && m_source.end() - m_source.cursor() >= 2) {
                const std::uint8_t after = m_source.cursor()[1];
                if (after < 0x80 && after > ' ' && after != '/') {
                    m_source.setCursor(m_source.cursor() + 2);
                    return after;
                }
            }
            // One line break and the indent of the next line, then the token.
            if (b == '\r' || b == '\n') {
                const std::uint8_t* p = m_source.cursor() + 1;
                const std::uint8_t* end = m_source.end();
                if (b == '\r' && p < end && *p == '\n')
                    ++p;
                while (p < end && (*p == '\t' || *p == ' '))
                    ++p;
                if (p < end && *p < 0x80 && *p > ' ' && *p != '/') {
                    ++m_line;
                    m_source.setCursor(p + 1);
                    return *p;
                }
            }
        }
        return skipSpaceSlowly(slashIsError);
    }
    std::int32_t skipSpaceSlowly(bool slashIsError);
    bool scanSpaceBytes(std::int32_t& c);
    static const std::uint8_t* skipBlankBytes(const std::uint8_t* p, const std::uint8_t* end,
                                              std::uint32_t& line);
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
    const std::uint8_t* scanEscapeBytes(const std::uint8_t* p, const std::uint8_t* end);
    const std::uint8_t* copyPlainRun(const std::uint8_t* p, const std::uint8_t* end);
    bool readEscape();
    bool readHex4(char16_t& unit);
    void readArray(RVariant& out);
    void readTable(RVariant& out);
    bool readMember(TableLevel& level, std::size_t index, bool& keysLast, bool& matched);
    bool matchExpectedKey(TableLevel& level, std::size_t index, std::u16string_view& key,
                          bool& keysLast);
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

    // Elements and members collected before their container is built: one stack of each for
    // every depth, the innermost container's at the top, so the storage in use stays in the
    // cache however deep the text nests.
    JsonScratchStack<RVariant> m_values;
    JsonScratchStack<RVariantTableEntry> m_members;
    std::vector<std::unique_ptr<TableLevel>> m_tables;
};
