// Ogg Vorbis decoding into 16-bit PCM: a source of Ogg packets, the streamer over an Ogg file in
// memory, the Vorbis decoder, and the whole-file load that sounds and movie sound tracks use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "engine/core/mem_block.h"
#include "engine/media/sound_source_info.h"

namespace kq::vorbis {

// A source of the packets of one Vorbis stream: the three header packets first, then the data
// packets. The position is counted in data packets.
class OggPacketStreamer {
public:
    virtual ~OggPacketStreamer() = default;
    // Back to the first data packet (the headers are not given again).
    virtual void rewindToStart() = 0;
    // The next packet; false at the end or on a broken stream. The packet's bytes stay valid
    // until the next call.
    virtual bool readPacket(ogg_packet& packet) = 0;
    virtual bool isEnd() const = 0;
    // Remembers the position and the end flag; rewindToMark returns to them.
    virtual void mark() = 0;
    virtual void rewindToMark() = 0;
};

// Decodes the data packets of one stream into interleaved 16-bit PCM.
class Decoder {
public:
    Decoder() = default;
    ~Decoder() { clear(); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Keeps copies of the three header packets (heap 0) and sets up the decoder from them.
    // False, with nothing kept, when a header is bad or the copies cannot be made.
    bool init(const ogg_packet& identification, const ogg_packet& comments,
              const ogg_packet& codebooks);
    // Feeds one data packet; false when it is not an audio packet (it is then skipped).
    bool submit(ogg_packet& packet);
    // Frames decoded and not yet taken.
    std::int32_t pendingFrames();
    // Drops the pending frames (the counting pass).
    void discardPending(std::int32_t frames);
    // Converts the pending frames that fit into block from byte offset on, each sample s as
    // floor(s x 32767 + 0.5) clamped to 16 bits, interleaved by channel; answers the frames
    // written. None pending sets endOfData.
    std::int32_t decodeInto(RMemBlock& block, std::uint32_t offset);
    // Back to the state after init, for a second pass over the same packets.
    void restart();
    void clear();

    bool isReady() const { return m_ready; }
    bool endOfData() const { return m_endOfData; }
    const vorbis_info& info() const { return m_info; }

private:
    vorbis_info m_info{};
    vorbis_comment m_comment{};
    vorbis_dsp_state m_dsp{};
    vorbis_block m_block{};
    RRef<RMemBlock> m_headers[3];
    bool m_infoReady = false;
    bool m_ready = false;
    bool m_endOfData = true;
};

} // namespace kq::vorbis

namespace kq::sound {

// The three header packets of a stream, each with its own copy of its bytes (a stream's later
// pages move the bytes that a packet taken out earlier points to).
struct OggHeaderPackets {
    ogg_packet packets[3]{};
    std::vector<std::uint8_t> bytes[3];
};

// The streamer over an Ogg file held in memory, read in pieces of at most 4096 bytes. Only the
// logical stream of the first page is read; pages of other streams are skipped. A seek reads
// again from the start of the file.
class OggPacketStreamerForOggFile : public kq::vorbis::OggPacketStreamer {
public:
    static constexpr std::size_t PIECE_BYTES = 4096;

    // Reads nothing yet; the bytes must outlive the streamer.
    OggPacketStreamerForOggFile(const std::uint8_t* data, std::size_t size);
    ~OggPacketStreamerForOggFile() override;
    OggPacketStreamerForOggFile(const OggPacketStreamerForOggFile&) = delete;
    OggPacketStreamerForOggFile& operator=(const OggPacketStreamerForOggFile&) = delete;

    // Takes out the three header packets from the start of the file. False when the first
    // page or any header packet cannot be had.
    bool readHeaders(OggHeaderPackets& headers);

    void rewindToStart() override;
    bool readPacket(ogg_packet& packet) override;
    bool isEnd() const override { return m_end; }
    void mark() override;
    void rewindToMark() override;

private:
    // Starts over at the file's first byte.
    void resetToFileStart();
    // The next packet of the stream, headers included; 1, 0 at the end, -1 for a hole.
    int nextPacket(ogg_packet& packet);
    bool readPage();
    void seekToDataPacket(std::int64_t index);

    const std::uint8_t* m_start;
    const std::uint8_t* m_cursor;
    std::size_t m_left;
    ogg_sync_state m_sync{};
    ogg_stream_state m_stream{};
    ogg_page m_page{};
    bool m_streamReady = false;
    bool m_end = false;
    bool m_needPage = true;
    std::int64_t m_packetIndex = 0; // packets taken out, headers included
    std::int64_t m_markIndex = 0;
    bool m_markEnd = false;
};

} // namespace kq::sound

// Longest track decoded at load: longer ones are refused before their PCM is allocated.
constexpr std::uint32_t OGG_MAX_SECONDS = 30 * 60;

// Decodes the whole Vorbis stream of streamer (whose headers were read) in two passes: one that
// counts the frames, then one into a block of frames x channels x 2 bytes from heapId. Fills
// record's data, format code 2, kind 12, rate and channels. False for bad headers, a format no
// voice plays (1 to 8 channels, 1,000 to 200,000 Hz), a track longer than OGG_MAX_SECONDS
// (refused before its block is allocated) or a block that cannot be had.
bool decodeVorbisStream(kq::vorbis::OggPacketStreamer& streamer, const ogg_packet headers[3],
                        int heapId, SoundSourceInfo& record, std::u16string* message = nullptr);

// Decodes a whole Ogg Vorbis file into 16-bit PCM in the device heap; record's file is the Ogg
// file block.
bool loadOggVorbis(const RRef<RMemBlock>& file, SoundSourceInfo& record,
                   std::u16string* message = nullptr);
