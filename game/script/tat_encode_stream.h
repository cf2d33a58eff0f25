// The story-script source reader: a whole source file held in memory and handed on one
// character at a time, decoded from UTF-8 the lenient way the shipped scripts are written for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"

// Where sources come from: the whole file at a virtual path as a new block, or null. The
// script system sits below the game application, so the application installs a reader that
// goes through its mounted script archive; tests and tools install readers over bytes they
// hold.
using TatSourceReader = RRef<RMemBlock> (*)(std::u16string_view path);

// The reader every open goes through; null puts the default back.
void setTatSourceReader(TatSourceReader reader);
TatSourceReader tatSourceReader();
// The default: the file at the path on heap 0, aligned to 4, from data root 2 when it holds
// the file, else root 1.
RRef<RMemBlock> readTatSourceFromFileSystem(std::u16string_view path);

// The character the reader gives at the end of the input.
constexpr int TAT_END_OF_INPUT = -1;

class TatEncodeStream {
public:
    TatEncodeStream() = default;
    virtual ~TatEncodeStream();
    TatEncodeStream(const TatEncodeStream&) = delete;
    TatEncodeStream& operator=(const TatEncodeStream&) = delete;

    // This reader writes nothing: closes and answers false.
    virtual bool openForWriting(std::u16string_view path, std::uint32_t flags);
    // Closes, then reads the whole file through the source reader; false when it gives no
    // block. The flags are not used.
    virtual bool open(std::u16string_view path, std::uint32_t flags = 0);
    // Drops the pushed-back characters, the data and the path.
    virtual void close();
    // This reader writes nothing: always false.
    virtual bool putChar(int character);
    // False while characters are pushed back; otherwise true without data or at its end.
    virtual bool isEof() const;
    // The next character's full value (up to 31 bits), or TAT_END_OF_INPUT. Pushed-back
    // characters come first, the last pushed first. U+FEFF is skipped wherever it stands; a
    // sequence cut off by the end of the data ends the input.
    virtual int getChar();
    // Any value, TAT_END_OF_INPUT included.
    virtual void ungetChar(int character);
    virtual bool hasData() const;
    virtual bool atEnd() const;
    // One byte on; false once the cursor is at the end (it never passes it).
    virtual bool advance();

    const std::u16string& path() const { return m_path; }
    std::uint32_t size() const { return m_size; }

private:
    RRef<RMemBlock> m_block;
    std::u16string m_path;
    std::uint32_t m_size = 0;
    const std::uint8_t* m_begin = nullptr;
    // Once started, on the last byte consumed.
    const std::uint8_t* m_cursor = nullptr;
    const std::uint8_t* m_end = nullptr;
    bool m_started = false;
    // The bytes of a sequence that runs past the end of the data.
    std::uint8_t m_partial[6] = {};
    std::int32_t m_partialCount = 0;
    std::vector<int> m_pushedBack;
};
