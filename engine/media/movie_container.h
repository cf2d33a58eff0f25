// The movie containers the player reads: IVF and WebM, turned into a frame index over the
// file's bytes. Nothing is decoded here; every offset and size the index holds lies inside the
// file it was read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <webm/reader.h>

#include "engine/core/mem_block.h"

enum : std::int32_t {
    MOVIE_CONTAINER_NONE = -1,
    MOVIE_CONTAINER_IVF = 0,
    MOVIE_CONTAINER_WEBM = 1,
};

// One frame (or sound packet) of a movie: where its bytes are in the file and, for WebM, when
// it is shown, in nanoseconds from the start (IVF frames are timed by the frame rate alone).
struct MovieFrameEntry {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::int64_t timeNs = 0;
};

// What a container says about its movie.
struct MovieContainerInfo {
    std::int32_t container = MOVIE_CONTAINER_NONE;
    int codec = 0; // 8 VP8, 9 VP9
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Frames per second as the file states it (the IVF header's rate over its time scale, the
    // WebM track's frame rate or default duration; else frames over the segment's duration);
    // 0 when the file says nothing usable.
    double frameRate = 0.0;
    // The picture frames in decoding order.
    std::vector<MovieFrameEntry> frames;
    // WebM: when the picture ends (the last frame's time plus one frame), nanoseconds.
    std::int64_t endTimeNs = 0;
    // WebM: the first Vorbis track, its codec private data and its packets in file order.
    bool hasVorbisTrack = false;
    std::vector<std::uint8_t> vorbisPrivate;
    std::vector<MovieFrameEntry> soundPackets;
};

// An IVF file whose header (32 bytes) and frame headers (12 bytes) are whole is read as far as
// its last whole frame: a frame whose bytes would run past the end ends the index without being
// added. False, with message saying why, for a file shorter than its header, another signature,
// a FourCC other than VP8 / VP9, a zero size or a frame rate of 0 (which would stand every
// picture still).
bool readIvfContainer(const std::uint8_t* data, std::size_t size, MovieContainerInfo& info,
                      std::u16string* message = nullptr);

// The WebM file must open with a valid EBML header (EBML read version 1, document type "webm"
// or "matroska"); its first video track must be V_VP8 or V_VP9 with a non-zero size. Frames of
// that track, timed by their cluster and block timecodes and the segment's timecode scale, make
// the index in file order; the first A_VORBIS track's packets are listed beside it. A file that
// ends inside an element keeps what came before it. False, with message saying why, for a parse
// error, another codec or no video frames.
bool readWebmContainer(const RRef<RMemBlock>& file, MovieContainerInfo& info,
                       std::u16string* message = nullptr);

// The three Vorbis header packets of a WebM track's codec private data (Xiph lacing: the byte
// 2, the identification header's size (30) and the comment header's size as lacing bytes, then
// the headers back to back; the setup header is the rest). Every size is checked against the
// data before a header is taken, and each header must begin with its packet type and "vorbis".
struct VorbisHeaderSpans {
    const std::uint8_t* data[3] = {};
    std::size_t size[3] = {};
};
bool splitXiphVorbisHeaders(const std::uint8_t* data, std::size_t size, VorbisHeaderSpans& out);

namespace movieWin32_libvpx {

// The demultiplexer's reader over the movie's file block: reads and skips never go past the
// block's end.
class BufferReaderForVpxDecoder : public webm::Reader {
public:
    explicit BufferReaderForVpxDecoder(RRef<RMemBlock> file);

    // Copies min(length, bytes left) from position; 0 when all length bytes were copied, -1
    // for a negative position, a length of 0 or less, a position at or past the end, or a
    // short copy.
    int Read(std::int64_t position, long length, std::uint8_t* buffer) const;
    // The block's size as both the total and the available length; 0.
    int Length(std::int64_t* total, std::int64_t* available) const;

    webm::Status Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* read) override;
    webm::Status Skip(std::uint64_t count, std::uint64_t* skipped) override;
    std::uint64_t Position() const override { return m_position; }
    void setPosition(std::uint64_t position) { m_position = position; }

private:
    RRef<RMemBlock> m_file;
    std::uint64_t m_position = 0;
};

} // namespace movieWin32_libvpx
