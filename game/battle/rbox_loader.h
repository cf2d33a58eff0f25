// The box and frame data of one character (a whole .rbox file in one block) and the bounded
// look-ups that the frame-data player reads it through.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/file.h"
#include "engine/core/mem_block.h"
#include "engine/core/object.h"

// The bytes are checked once, when they are handed over; every look-up below then reads the
// block in place without further checks. Absent data answers like a file whose anime index is
// empty: every look-up fails.
class VOXA_RRboxLoader : public RObject {
public:
    static constexpr int DATA_HEAP = 5;
    // The error of a block that fails validation (the file error code "other").
    static constexpr std::int32_t ERROR_BAD_DATA = 7;

    // Takes the bytes of a whole .rbox file, replacing any earlier data. A block that fails
    // validation is refused whole: the data stays absent, the error becomes 7 and one line on
    // standard error names the table, the entry and the limit. A null block leaves no data
    // and error 0. True when the bytes were accepted.
    bool adoptData(RRef<RMemBlock> block);
    // Drops the data and clears the error.
    void freeData();

    // Starts reading a whole .rbox file in the background: the previous data and any read are
    // dropped, the error cleared, the file opened (mode 0x40040001) and one read of its size
    // into a block of heap 5 queued. False when the file does not open (its error kept), is
    // empty (error 0) or no block can be had (error 7).
    bool startRead(std::u16string_view path);
    // Without a read in flight: true. With one: false while it runs; once it has ended the file
    // is closed, the bytes go through adoptData when the read succeeded (a failed read leaves
    // the data absent with the file's error, 7 when it gave none) and the answer is true.
    // error (when given) receives the stored error.
    bool poll(std::int32_t* error = nullptr);
    bool isReading() const { return m_reading; }
    // Closes the file (waiting for a read in flight), drops the data and clears the error.
    void freeAll();

    bool hasData() const { return static_cast<bool>(m_block); }
    // The accepted block, or null.
    const RRef<RMemBlock>& block() const { return m_block; }
    // The accepted bytes (null when absent) and their count (0 when absent).
    const std::uint8_t* data() const { return m_data; }
    std::uint32_t dataSize() const { return m_size; }
    std::int32_t errorCode() const { return m_error; }

    // The anime index: its count, and the id and record at position 0..count-1.
    std::uint16_t animeCount() const;
    std::uint16_t animeIdAt(std::uint16_t position) const;
    const std::uint8_t* animeRecordAt(std::uint16_t position) const;
    // The record of track slot 0..9 of an anime record: null when the slot is past the
    // record's track count, its track number is above the highest valid one, or the track has
    // no keys (an absent track).
    const std::uint8_t* animeTrack(const std::uint8_t* record, int slot) const;

    // Null when the number is above the header's highest valid track number.
    const std::uint8_t* track(std::uint16_t trackNumber) const;
    // Null when the number is above the header's highest valid payload number.
    const std::uint8_t* payload(std::uint16_t payloadNumber) const;
    // The 24-byte box; null when the number is not below the box table's count.
    const std::uint8_t* box(std::uint16_t boxNumber) const;
    std::uint16_t boxCount() const;

    // The duration of key k (below the track's key count): its payload's head bits 0-14, or 0
    // when the key's payload number is out of range. Empty keys count their duration.
    std::uint16_t keyDuration(const std::uint8_t* track, std::uint32_t key) const;

private:
    std::uint32_t headerField(std::uint32_t at) const;

    RRef<RMemBlock> m_block;
    // Declared before the file, so the file (whose close waits for the read) goes first.
    RRef<RMemBlock> m_readBlock; // the file thread writes into it while m_reading
    RFile m_file;
    bool m_reading = false;
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::int32_t m_error = 0;
};
