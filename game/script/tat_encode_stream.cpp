/*
 * Decodes one UTF-8 source at a time from memory, fetched through a reader function that can be
 * swapped at run time. open() keeps a reference to the block so that the raw cursor pointers stay
 * good, and close() drops both together. getChar() leaves the cursor on the last byte it consumed,
 * so a later call first steps on; m_started marks whether there is such a byte. Pushed-back
 * characters form a stack that is served before the data.
 */
#include "game/script/tat_encode_stream.h"

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"

namespace {

constexpr std::uint32_t TAT_SOURCE_ALIGNMENT = 4;
constexpr std::uint32_t BYTE_ORDER_MARK = 0xFEFF;

// Not null at any time: the setter turns null into the default, so open() calls it without a
// check.
TatSourceReader installedSourceReader = &readTatSourceFromFileSystem;

// The length of the sequence a lead byte begins. Bytes 80-BF and FE-FF stand alone.
std::int32_t sequenceLength(std::uint8_t lead) {
    if (lead < 0xC0 || lead >= 0xFE)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    return 6;
}

// Following bytes are not checked to be continuation bytes; a six-byte sequence fills 31 bits.
std::uint32_t decodeSequence(const std::uint8_t* bytes, std::int32_t length) {
    // A sequence of n bytes (n > 1) keeps the low 7 - n bits of its lead: C3 A9 gives (3 << 6) |
    // 29h = E9h. A lone byte keeps seven, so a stray 93h comes out as 13h.
    const std::uint32_t mask = length == 1 ? 0x7Fu : 0x7Fu >> length;
    std::uint32_t value = bytes[0] & mask;
    for (std::int32_t i = 1; i < length; ++i)
        value = (value << 6) | (bytes[i] & 0x3Fu);
    return value;
}

} // namespace

void setTatSourceReader(TatSourceReader reader) {
    installedSourceReader = reader ? reader : &readTatSourceFromFileSystem;
}

TatSourceReader tatSourceReader() {
    return installedSourceReader;
}

RRef<RMemBlock> readTatSourceFromFileSystem(std::u16string_view path) {
    return loadFileToMemBlock(path, MAIN_HEAP_ID, TAT_SOURCE_ALIGNMENT, FILE_MODE_READ_DATA,
                              nullptr, nullptr);
}

TatEncodeStream::~TatEncodeStream() {
    TatEncodeStream::close();
}

bool TatEncodeStream::openForWriting(std::u16string_view, std::uint32_t) {
    close();
    return false;
}

bool TatEncodeStream::open(std::u16string_view path, std::uint32_t) {
    // The old source is gone even when the new one cannot be read.
    close();
    RRef<RMemBlock> block = installedSourceReader(path);
    if (!block)
        return false;
    m_block = block;
    m_path.assign(path);
    m_size = block->size();
    m_begin = block->data();
    m_cursor = m_begin;
    m_end = m_begin + m_size;
    m_started = false;
    m_partialCount = 0;
    return true;
}

void TatEncodeStream::close() {
    m_pushedBack.clear();
    m_block = nullptr;
    m_size = 0;
    m_begin = nullptr;
    m_cursor = nullptr;
    m_end = nullptr;
    m_path.clear();
    m_started = false;
    m_partialCount = 0;
}

bool TatEncodeStream::putChar(int) {
    return false;
}

bool TatEncodeStream::isEof() const {
    if (!m_pushedBack.empty())
        return false;
    // After the last character the cursor still stands on its final byte, so this turns true only
    // once a further step has run off the end.
    return !m_begin || m_cursor == m_end;
}

int TatEncodeStream::getChar() {
    // The common case, the steps below in short: nothing pushed back and an ASCII byte next.
    if (m_started && m_pushedBack.empty() && m_end - m_cursor > 1 && m_cursor[1] < 0x80)
        return *++m_cursor;
    if (!m_pushedBack.empty()) {
        const int character = m_pushedBack.back();
        m_pushedBack.pop_back();
        return character;
    }
    for (;;) {
        if (m_started)
            advance();
        if (!hasData())
            return TAT_END_OF_INPUT;
        m_started = true;
        const std::int32_t length = sequenceLength(*m_cursor);
        if (m_end - m_cursor < length) {
            // Cut off by the end of the data: keep what there is and end the input.
            m_partialCount = 0;
            // Fewer than length bytes remain, so at most five go into the six of m_partial.
            do
                m_partial[m_partialCount++] = *m_cursor;
            while (advance());
            return TAT_END_OF_INPUT;
        }
        const std::uint32_t value = decodeSequence(m_cursor, length);
        // Leaves the cursor on the sequence's last byte, as the advance() above expects; a skipped
        // mark goes round the loop the same way.
        m_cursor += length - 1;
        if (value != BYTE_ORDER_MARK)
            return static_cast<int>(value);
    }
}

void TatEncodeStream::ungetChar(int character) {
    m_pushedBack.push_back(character);
}

bool TatEncodeStream::hasData() const {
    return m_begin && m_cursor != m_end;
}

bool TatEncodeStream::atEnd() const {
    return m_cursor == m_end;
}

bool TatEncodeStream::advance() {
    if (m_cursor == m_end)
        return false;
    ++m_cursor;
    return m_cursor != m_end;
}
