/*
 * Encodes interleaved float samples into a complete Ogg Vorbis stream in memory. Samples pass
 * through libvorbis in chunks, the resulting packets enter one Ogg stream, and its pages are
 * appended to the result as they fill. The headers are paged out before any audio, and an end
 * marker followed by a flush releases what is left. Parameters the encoder refuses give an empty
 * vector.
 */
#include "tools/writers/ogg_vorbis_writer.h"

#include <algorithm>

#include <vorbis/vorbisenc.h>

namespace {

constexpr int OGG_WRITER_SERIAL = 0x6D6F7276;
constexpr int OGG_WRITER_CHUNK_FRAMES = 1024;

// The libvorbis and libogg encoder states of one stream, cleared in reverse order.
struct OggEncoderState {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // One flag covers the dsp, block and stream, which are initialised together.
    bool dspReady = false;

    OggEncoderState() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~OggEncoderState() {
        if (dspReady) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The members own heap memory, so a copy would have it freed twice.
    OggEncoderState(const OggEncoderState&) = delete;
    OggEncoderState& operator=(const OggEncoderState&) = delete;
};

// Copied at once, because the page points into the stream's own buffers.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Takes every finished block through analysis into pages.
void drainBlocks(OggEncoderState& state, std::vector<std::uint8_t>& out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&state.dsp, &state.block) == 1) {
        vorbis_analysis(&state.block, nullptr);
        vorbis_bitrate_addblock(&state.block);
        while (vorbis_bitrate_flushpacket(&state.dsp, &packet)) {
            ogg_stream_packetin(&state.stream, &packet);
            // Pageout gives up only pages that are full enough; the remainder waits for later
            // packets or the final flush.
            while (ogg_stream_pageout(&state.stream, &page))
                appendPage(out, page);
        }
    }
}

} // namespace

std::vector<std::uint8_t> encodeOggVorbis(const std::vector<float>& interleaved, int channels,
                                          int sampleRate, float quality) {
    std::vector<std::uint8_t> out;
    OggEncoderState state;
    if (channels < 1 || vorbis_encode_init_vbr(&state.info, channels, sampleRate, quality) != 0)
        return out;
    vorbis_comment_add_tag(&state.comment, "ENCODER", "morvane");
    vorbis_analysis_init(&state.dsp, &state.info);
    vorbis_block_init(&state.dsp, &state.block);
    ogg_stream_init(&state.stream, OGG_WRITER_SERIAL);
    state.dspReady = true;

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&state.dsp, &state.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&state.stream, &header);
    ogg_stream_packetin(&state.stream, &comments);
    ogg_stream_packetin(&state.stream, &codebooks);
    ogg_page page;
    // Flushing forces out a partly filled page, so that audio starts on a fresh page as Vorbis in
    // Ogg requires.
    while (ogg_stream_flush(&state.stream, &page))
        appendPage(out, page);

    // A trailing incomplete frame is dropped: 7 samples in 2 channels make 3 frames.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    for (std::size_t at = 0; at < frames; at += OGG_WRITER_CHUNK_FRAMES) {
        const int count =
            static_cast<int>(std::min<std::size_t>(OGG_WRITER_CHUNK_FRAMES, frames - at));
        float** buffer = vorbis_analysis_buffer(&state.dsp, count);
        // Libvorbis wants one array per channel: in stereo, frame 1026 of channel 1 is read from
        // index 1026 * 2 + 1 = 2053.
        for (int f = 0; f < count; ++f)
            for (int c = 0; c < channels; ++c)
                buffer[c][f] = interleaved[(at + f) * channels + c];
        vorbis_analysis_wrote(&state.dsp, count);
        drainBlocks(state, out);
    }
    // Zero samples marks the end of the stream, letting the last blocks out.
    vorbis_analysis_wrote(&state.dsp, 0);
    drainBlocks(state, out);
    while (ogg_stream_flush(&state.stream, &page))
        appendPage(out, page);
    return out;
}
