/*
 * Turns a Vorbis stream held in memory into one block of interleaved 16-bit PCM. The streamer
 * feeds file bytes to libogg, keeps the pages of one logical stream and cuts them into packets;
 * the decoder passes the data packets through libvorbis and converts its float output. The
 * whole-stream decode runs the packets through one decoder twice, first to count the frames and
 * then to fill a block of that size. The headers must be read before either pass, since positions
 * are counted from the first packet after them.
 */
#include "engine/media/ogg_vorbis.h"

#include <algorithm>
#include <cstring>

#include "engine/core/format.h"
#include "engine/core/heap_table.h"
#include "engine/media/pcm16_convert.h"

namespace {

constexpr std::uint32_t VORBIS_HEADER_ALIGNMENT = 4;
constexpr std::uint32_t VORBIS_PCM_ALIGNMENT = 4;

// Answers false whether or not a message is wanted, so a caller can refuse and give its reason in
// one return statement.
bool vorbisRefuse(std::u16string* message, std::u16string text) {
    if (message)
        *message = std::move(text);
    return false;
}

} // namespace

namespace kq::vorbis {

bool Decoder::init(const ogg_packet& identification, const ogg_packet& comments,
                   const ogg_packet& codebooks) {
    clear();
    const ogg_packet* given[3] = {&identification, &comments, &codebooks};
    ogg_packet copies[3];
    for (int i = 0; i < 3; ++i) {
        if (given[i]->bytes < 0 || given[i]->bytes > UINT32_MAX)
            return false;
        const auto bytes = static_cast<std::uint32_t>(given[i]->bytes);
        m_headers[i] = RMemBlock_heap::create(bytes, VORBIS_HEADER_ALIGNMENT, MAIN_HEAP_ID);
        if (!m_headers[i]) {
            clear();
            return false;
        }
        // An empty header skips the copy, as memcpy may not be given a null pointer even for zero
        // bytes.
        if (bytes)
            std::memcpy(m_headers[i]->data(), given[i]->packet, bytes);
        // Keeps the packet's flags, which libvorbis checks (the first header must be marked as the
        // beginning of the stream); just the byte pointer moves to the block held here.
        copies[i] = *given[i];
        copies[i].packet = m_headers[i]->data();
    }
    vorbis_info_init(&m_info);
    vorbis_comment_init(&m_comment);
    // Set before the headers are parsed, so that clear() also frees what a failed parse left in
    // the info and comment.
    m_infoReady = true;
    for (ogg_packet& header : copies)
        if (vorbis_synthesis_headerin(&m_info, &m_comment, &header) != 0) {
            clear();
            return false;
        }
    // m_ready is still false on this path, so clear() leaves the block and DSP state alone and
    // frees the info, the comment and the header copies.
    if (vorbis_synthesis_init(&m_dsp, &m_info) != 0) {
        clear();
        return false;
    }
    vorbis_block_init(&m_dsp, &m_block);
    m_ready = true;
    m_endOfData = true;
    return true;
}

// The first call decodes the packet into the block, the second overlaps that block with the one
// before it, so the first packet after init or restart gives no frames yet. The frames of one
// packet must be taken or dropped before the next submit, or libvorbis refuses the block.
bool Decoder::submit(ogg_packet& packet) {
    if (!m_ready || vorbis_synthesis(&m_block, &packet) != 0)
        return false;
    return vorbis_synthesis_blockin(&m_dsp, &m_block) == 0;
}

std::int32_t Decoder::pendingFrames() {
    if (!m_ready)
        return 0;
    return std::max(vorbis_synthesis_pcmout(&m_dsp, nullptr), 0);
}

void Decoder::discardPending(std::int32_t frames) {
    if (m_ready && frames > 0)
        vorbis_synthesis_read(&m_dsp, frames);
}

std::int32_t Decoder::decodeInto(RMemBlock& block, std::uint32_t offset) {
    if (!m_ready)
        return 0;
    float** pcm = nullptr;
    const int available = vorbis_synthesis_pcmout(&m_dsp, &pcm);
    if (available <= 0) {
        m_endOfData = true;
        return 0;
    }
    m_endOfData = false;
    const int channels = m_info.channels;
    const std::size_t frameBytes = std::size_t(channels) * 2;
    // Counts whole frames: with 2 channels a frame is 4 bytes, so 10 bytes left take 2 frames. An
    // offset at or past the end gives no room instead of a wrapped difference.
    const std::size_t room = offset < block.size() ? (block.size() - offset) / frameBytes : 0;
    const int frames = static_cast<int>(std::min<std::size_t>(available, room));
    std::uint8_t* out = block.data() + offset;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // Going through an unsigned value stores the low byte first on any host: -2 becomes
            // 0xFFFE, written as FE then FF.
            const auto value = static_cast<std::uint16_t>(floatSampleToPcm16(pcm[c][f]));
            *out++ = static_cast<std::uint8_t>(value);
            *out++ = static_cast<std::uint8_t>(value >> 8);
        }
    // Takes just the frames written, so those that did not fit stay pending for the next call.
    vorbis_synthesis_read(&m_dsp, frames);
    return frames;
}

void Decoder::restart() {
    // Drops the overlap left by the last packet but keeps the setup made from the headers, so the
    // same packets give the same frames again.
    if (m_ready)
        vorbis_synthesis_restart(&m_dsp);
    m_endOfData = true;
}

// Frees in the reverse order of init, because the block refers to the DSP state and that to the
// info. The two flags tell how far init came, so a half-built or already cleared decoder can be
// cleared again.
void Decoder::clear() {
    if (m_ready) {
        vorbis_block_clear(&m_block);
        vorbis_dsp_clear(&m_dsp);
    }
    if (m_infoReady) {
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
    }
    m_ready = false;
    m_infoReady = false;
    m_endOfData = true;
    for (RRef<RMemBlock>& header : m_headers)
        header.reset();
}

} // namespace kq::vorbis

namespace kq::sound {

OggPacketStreamerForOggFile::OggPacketStreamerForOggFile(const std::uint8_t* data, std::size_t size)
    : m_start(data), m_cursor(data), m_left(size) {
    ogg_sync_init(&m_sync);
}

OggPacketStreamerForOggFile::~OggPacketStreamerForOggFile() {
    if (m_streamReady)
        ogg_stream_clear(&m_stream);
    ogg_sync_clear(&m_sync);
}

void OggPacketStreamerForOggFile::resetToFileStart() {
    ogg_sync_reset(&m_sync);
    // A reset stream state keeps its serial number, so the streamer stays on the same logical
    // stream after a seek.
    if (m_streamReady)
        ogg_stream_reset(&m_stream);
    // Gives the consumed bytes back: with 4096 of 10000 bytes read, m_left is 5904 and becomes
    // 10000 again. The cursor must still be at its old place here.
    m_left += static_cast<std::size_t>(m_cursor - m_start);
    m_cursor = m_start;
    m_end = false;
    m_needPage = true;
    m_packetIndex = 0;
}

// Asks libogg for a complete page first and feeds it another piece only when it has none, so one
// piece may yield several pages and a large page may take several pieces. False once the file's
// bytes are used up without a further page.
bool OggPacketStreamerForOggFile::readPage() {
    for (;;) {
        const int result = ogg_sync_pageout(&m_sync, &m_page);
        if (result == 1) {
            if (!m_streamReady) {
                // The first page found picks the logical stream by its serial number.
                ogg_stream_init(&m_stream, ogg_page_serialno(&m_page));
                m_streamReady = true;
            }
            if (ogg_page_serialno(&m_page) != m_stream.serialno)
                continue; // a page of another logical stream
            ogg_stream_pagein(&m_stream, &m_page);
            m_needPage = false;
            return true;
        }
        if (result < 0)
            continue; // bytes skipped to find the next page
        if (m_left == 0)
            return false;
        const std::size_t piece = std::min(m_left, PIECE_BYTES);
        char* buffer = ogg_sync_buffer(&m_sync, static_cast<long>(piece));
        if (!buffer)
            return false;
        std::memcpy(buffer, m_cursor, piece);
        ogg_sync_wrote(&m_sync, static_cast<long>(piece));
        m_cursor += piece;
        m_left -= piece;
    }
}

// Takes packets from the pages already handed to the stream state until it runs dry, then reads
// one more page and tries again; a packet that spans pages comes out once its last part is in.
int OggPacketStreamerForOggFile::nextPacket(ogg_packet& packet) {
    for (;;) {
        if (m_streamReady && !m_needPage) {
            const int result = ogg_stream_packetout(&m_stream, &packet);
            if (result == 1) {
                ++m_packetIndex;
                return 1;
            }
            // A hole is not counted, so m_packetIndex stays the number of packets given out.
            if (result < 0)
                return -1;
            m_needPage = true;
        }
        if (!readPage()) {
            m_end = true;
            return 0;
        }
    }
}

bool OggPacketStreamerForOggFile::readHeaders(OggHeaderPackets& headers) {
    resetToFileStart();
    if (!readPage())
        return false;
    for (int i = 0; i < 3; ++i) {
        ogg_packet& packet = headers.packets[i];
        // A hole is refused here, unlike among the data packets, because the decoder cannot be set
        // up without all three headers.
        if (nextPacket(packet) != 1 || packet.bytes < 0)
            return false;
        headers.bytes[i].assign(packet.packet, packet.packet + packet.bytes);
        packet.packet = headers.bytes[i].data();
    }
    return true;
}

void OggPacketStreamerForOggFile::seekToDataPacket(std::int64_t index) {
    resetToFileStart();
    ogg_packet skipped;
    // The three headers count too, so data packet 5 is next after 8 packets are taken out. A hole
    // (-1) does not stop the seek; the end (0) does, even short of the index.
    while (m_packetIndex < 3 + index && nextPacket(skipped) != 0) {
    }
}

void OggPacketStreamerForOggFile::rewindToStart() {
    seekToDataPacket(0);
}

bool OggPacketStreamerForOggFile::readPacket(ogg_packet& packet) {
    for (;;) {
        const int result = nextPacket(packet);
        if (result != -1)
            return result == 1;
        // A hole in the data: the packets after it still decode.
    }
}

void OggPacketStreamerForOggFile::mark() {
    // A mark set before all headers are out falls back to data packet 0.
    m_markIndex = std::max<std::int64_t>(m_packetIndex - 3, 0);
    m_markEnd = m_end;
}

void OggPacketStreamerForOggFile::rewindToMark() {
    seekToDataPacket(m_markIndex);
    // Put back after the seek, which resets the flag on its way.
    m_end = m_markEnd;
}

} // namespace kq::sound

bool decodeVorbisStream(kq::vorbis::OggPacketStreamer& streamer, const ogg_packet headers[3],
                        int heapId, SoundSourceInfo& record, std::u16string* message) {
    kq::vorbis::Decoder decoder;
    if (!decoder.init(headers[0], headers[1], headers[2]))
        return vorbisRefuse(message, u"the Vorbis header packets are not valid");
    const int channels = decoder.info().channels;
    const long rate = decoder.info().rate;
    // The decoded PCM becomes a voice's format as it is.
    if (channels < 1 || channels > 8)
        return vorbisRefuse(message, formatString(u"a Vorbis stream of %d channels; 1 to 8 can "
                                                  u"play",
                                                  channels));
    if (rate < 1000 || rate > 200000)
        return vorbisRefuse(message, formatString(u"a Vorbis stream at %lld Hz; 1000 to 200000 "
                                                  u"Hz can play",
                                                  static_cast<long long>(rate)));
    // At 48000 Hz this is 86,400,000 frames.
    const std::uint64_t maxFrames = std::uint64_t(rate) * OGG_MAX_SECONDS;

    // Counting pass: the block is allocated once, at its final size.
    streamer.mark();
    streamer.rewindToStart();
    std::uint64_t frames = 0;
    ogg_packet packet;
    while (streamer.readPacket(packet)) {
        if (!decoder.submit(packet))
            continue;
        const std::int32_t decoded = decoder.pendingFrames();
        frames += static_cast<std::uint64_t>(decoded);
        decoder.discardPending(decoded);
        // Checked after each packet, so an overlong track is refused without being decoded to its
        // end.
        if (frames > maxFrames)
            return vorbisRefuse(
                message, formatString(u"the track is longer than %u seconds", OGG_MAX_SECONDS));
    }
    // The second pass needs a decoder without leftover overlap. The streamer returns to where the
    // caller left it, which is the first data packet when only the headers were read.
    decoder.restart();
    streamer.rewindToMark();

    if (frames == 0)
        return vorbisRefuse(message, u"the Vorbis stream holds no audio");
    const std::uint64_t bytes = frames * std::uint64_t(channels) * 2;
    // The block size is a 32-bit number, and the time limit alone does not keep to it: 30 minutes
    // of 8 channels at 200000 Hz would be 5,760,000,000 bytes.
    if (bytes > UINT32_MAX)
        return vorbisRefuse(message, u"the decoded track does not fit in one block");
    RRef<RMemBlock> pcm =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes), VORBIS_PCM_ALIGNMENT, heapId);
    if (!pcm)
        return vorbisRefuse(message, formatString(u"heap %d cannot hold the %llu bytes of PCM",
                                                  heapId, static_cast<unsigned long long>(bytes)));

    std::uint32_t offset = 0;
    while (streamer.readPacket(packet)) {
        if (!decoder.submit(packet))
            continue;
        // Stops at 0, which means nothing is pending or the block has no room for another frame.
        while (const std::int32_t written = decoder.decodeInto(*pcm, offset))
            offset +=
                static_cast<std::uint32_t>(written) * static_cast<std::uint32_t>(channels) * 2;
    }
    // The passes decode the same packets alike; should they not, the tail is silence.
    if (offset < pcm->size())
        std::memset(pcm->data() + offset, 0, pcm->size() - offset);
    decoder.clear();

    // Filled after the last refusal, so a false answer leaves the record as it was.
    record.data = pcm;
    record.formatCode = SOUND_FORMAT_PCM16;
    record.kind = SOUND_KIND_DECODED_PCM16;
    record.sampleRate = static_cast<std::int32_t>(rate);
    record.channels = static_cast<std::uint8_t>(channels);
    return true;
}

bool loadOggVorbis(const RRef<RMemBlock>& file, SoundSourceInfo& record, std::u16string* message) {
    if (!file)
        return vorbisRefuse(message, u"no file");
    kq::sound::OggPacketStreamerForOggFile streamer(file->data(), file->size());
    kq::sound::OggHeaderPackets headers;
    if (!streamer.readHeaders(headers))
        return vorbisRefuse(message, u"no Ogg stream with three header packets");
    if (!decodeVorbisStream(streamer, headers.packets, DEVICE_HEAP_ID, record, message))
        return false;
    record.file = file;
    return true;
}
