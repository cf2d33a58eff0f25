/*
 * Encodes painted pictures with libvpx and a sine tone with libvorbis, then wraps them as IVF or
 * WebM bytes in memory. Both containers draw on encodeVpxFramesWithKeys: the IVF path drops the
 * key flags, the WebM path passes them on to the muxer. For WebM the whole sound track is encoded
 * before muxing starts, and libavformat writes through callbacks into a growing vector. The movie
 * writers return an empty vector when a stage fails.
 */
#include "tools/writers/movie_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <vorbis/vorbisenc.h>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

constexpr std::uint32_t IVF_FILE_HEADER_BYTES = 32;
constexpr int MOVIE_AUDIO_CHUNK_FRAMES = 1024;
constexpr float MOVIE_TONE_HZ = 440.0f;
constexpr float MOVIE_TONE_LEVEL = 0.2f;
constexpr int MOVIE_MUX_BUFFER_BYTES = 64 * 1024;

// The key flag travels with the bytes because WebM marks key frames in the container, while the
// IVF frame header has no field for it.
struct EncodedVpxFrame {
    MovieBytes bytes;
    bool key = false;
};

// Low byte first, and bits above the sixteenth are dropped: 320 (0x0140) is written as 40 01.
void putMovieLe16(MovieBytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putMovieLe32(MovieBytes& out, std::uint32_t value) {
    putMovieLe16(out, value & 0xFFFF);
    putMovieLe16(out, value >> 16);
}

void putMovieLe64(MovieBytes& out, std::uint64_t value) {
    putMovieLe32(out, static_cast<std::uint32_t>(value));
    putMovieLe32(out, static_cast<std::uint32_t>(value >> 32));
}

// The libvpx encoder context, destroyed with its owner.
struct VpxEncoder {
    vpx_codec_ctx_t context{};
    // Set only once vpx_codec_enc_init has succeeded, so the destructor never destroys a context
    // that was not initialised.
    bool ready = false;
    ~VpxEncoder() {
        if (ready)
            vpx_codec_destroy(&context);
    }
};

// Appends the frames made available by the latest encode call. The bytes are copied because the
// packet memory belongs to the encoder and may be reused by its next call. Packets of other kinds,
// such as statistics, are skipped.
void takeEncodedFrames(vpx_codec_ctx_t& context, std::vector<EncodedVpxFrame>& out) {
    vpx_codec_iter_t iter = nullptr;
    while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&context, &iter)) {
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
            continue;
        const auto* bytes = static_cast<const std::uint8_t*>(packet->data.frame.buf);
        out.push_back({MovieBytes(bytes, bytes + packet->data.frame.sz),
                       (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0});
    }
}

// Rows are stepped by stride, which may exceed the width. Chroma 128 is neutral, and odd sizes
// round up: a 5 by 3 picture has 3 by 2 chroma samples.
void paintSolidGrey(int frame, MoviePicture& picture) {
    const std::uint8_t luma = solidFrameLuma(frame);
    for (int row = 0; row < picture.height; ++row)
        std::memset(picture.y + row * picture.yStride, luma, picture.width);
    const int chromaWidth = (picture.width + 1) / 2;
    for (int row = 0; row < (picture.height + 1) / 2; ++row) {
        std::memset(picture.u + row * picture.uvStride, 128, chromaWidth);
        std::memset(picture.v + row * picture.uvStride, 128, chromaWidth);
    }
}

// Returns exactly recipe.frames encoded frames or none at all, so callers can treat a frame's
// index as its time.
std::vector<EncodedVpxFrame> encodeVpxFramesWithKeys(const MovieRecipe& recipe) {
    std::vector<EncodedVpxFrame> out;
    // The frame rate is inverted into a time base below, so both of its parts must be positive,
    // not just the numerator.
    if (recipe.width <= 0 || recipe.height <= 0 || recipe.frames <= 0 ||
        recipe.frameRateNumerator <= 0 || recipe.frameRateDenominator <= 0 ||
        (recipe.codec != 8 && recipe.codec != 9))
        return out;
    vpx_codec_iface_t* iface = recipe.codec == 8 ? vpx_codec_vp8_cx() : vpx_codec_vp9_cx();
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(iface, &config, 0) != VPX_CODEC_OK)
        return out;
    config.g_w = static_cast<unsigned>(recipe.width);
    config.g_h = static_cast<unsigned>(recipe.height);
    // The time base is the inverse of the frame rate, so one tick is one frame: 30000 / 1001
    // frames per second gives ticks of 1001 / 30000 s. That lets the loop pass the frame number as
    // the timestamp and 1 as the duration.
    config.g_timebase.num = recipe.frameRateDenominator;
    config.g_timebase.den = recipe.frameRateNumerator;
    // No lookahead, so the encoder does not hold pictures back to study later ones.
    config.g_lag_in_frames = 0;
    config.g_threads = 1;
    config.rc_end_usage = VPX_Q;
    config.rc_min_quantizer = static_cast<unsigned>(std::clamp(recipe.minQuantizer, 0, 63));
    config.rc_max_quantizer =
        static_cast<unsigned>(std::clamp(recipe.maxQuantizer, recipe.minQuantizer, 63));
    config.rc_target_bitrate = 4000;
    // At most 60 frames between key frames, which is two seconds at 30 frames per second.
    config.kf_max_dist = 60;

    VpxEncoder encoder;
    if (vpx_codec_enc_init(&encoder.context, iface, &config, 0) != VPX_CODEC_OK)
        return out;
    encoder.ready = true;
    vpx_codec_control(&encoder.context, VP8E_SET_CPUUSED, recipe.speed);
    // In VPX_Q mode this level steers the quality; it is set to the low end of the quantizer range
    // configured above.
    vpx_codec_control(&encoder.context, VP8E_SET_CQ_LEVEL, config.rc_min_quantizer);

    vpx_image_t image;
    if (!vpx_img_alloc(&image, VPX_IMG_FMT_I420, config.g_w, config.g_h, 16))
        return {};
    // The picture points straight into the encoder's input image, so painting needs no copy. The
    // same image serves every frame, so pixels a painter leaves alone keep what they held before.
    MoviePicture picture{recipe.width,
                         recipe.height,
                         image.planes[VPX_PLANE_Y],
                         image.planes[VPX_PLANE_U],
                         image.planes[VPX_PLANE_V],
                         image.stride[VPX_PLANE_Y],
                         image.stride[VPX_PLANE_U]};
    // The image has no owner that frees it, so a failed encode ends the loop through this flag and
    // still reaches vpx_img_free.
    bool failed = false;
    for (int frame = 0; frame < recipe.frames && !failed; ++frame) {
        if (recipe.painter)
            recipe.painter(frame, picture);
        else
            paintSolidGrey(frame, picture);
        failed = vpx_codec_encode(&encoder.context, &image, frame, 1, 0, VPX_DL_REALTIME) !=
                 VPX_CODEC_OK;
        takeEncodedFrames(encoder.context, out);
    }
    vpx_img_free(&image);
    // A null image asks the encoder to flush. It is repeated until a call yields no further frame,
    // since one flush need not return everything that is pending.
    while (!failed) {
        const std::size_t before = out.size();
        failed =
            vpx_codec_encode(&encoder.context, nullptr, 0, 1, 0, VPX_DL_REALTIME) != VPX_CODEC_OK;
        takeEncodedFrames(encoder.context, out);
        if (out.size() == before)
            break;
    }
    // Timestamps are later worked out from the index alone, so a dropped picture would shift every
    // frame after it: 7 frames from 8 pictures is treated as a failure.
    if (failed || out.size() != static_cast<std::size_t>(recipe.frames))
        return {};
    return out;
}

// The packets of one Vorbis stream with the sample position each ends at.
struct VorbisTrack {
    MovieBytes headers[3];
    std::vector<MovieBytes> packets;
    // Parallel to packets: endSamples[i] belongs to packets[i], and drainVorbisPackets pushes to
    // both together.
    std::vector<std::int64_t> endSamples;
};

struct VorbisEncoderState {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    // The info and comment are set up by the constructor and always cleared; the dsp and block
    // exist only after encodeVorbisTrack has initialised them. They are cleared in reverse because
    // the block refers to the dsp and the dsp to the info.
    bool dspReady = false;
    VorbisEncoderState() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisEncoderState() {
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// Copies the packet, whose memory belongs to libvorbis and is reused by later calls.
MovieBytes vorbisPacketBytes(const ogg_packet& packet) {
    return MovieBytes(packet.packet, packet.packet + packet.bytes);
}

// Has to run after each vorbis_analysis_wrote. Blockout returns 1 as long as enough samples are
// buffered for another block; analysis gets a null packet because the finished ones are fetched
// from the bitrate stage instead.
void drainVorbisPackets(VorbisEncoderState& state, VorbisTrack& track) {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&state.dsp, &state.block) == 1) {
        vorbis_analysis(&state.block, nullptr);
        vorbis_bitrate_addblock(&state.block);
        while (vorbis_bitrate_flushpacket(&state.dsp, &packet)) {
            track.packets.push_back(vorbisPacketBytes(packet));
            track.endSamples.push_back(packet.granulepos);
        }
    }
}

// Fills track with the headers and packets of the tone. False when libvorbis refuses the
// parameters or no packet came out.
bool encodeVorbisTrack(const MovieRecipe& recipe, VorbisTrack& track) {
    VorbisEncoderState state;
    const int channels = recipe.audioChannels;
    if (channels < 1 ||
        vorbis_encode_init_vbr(&state.info, channels, recipe.audioSampleRate, 0.1f) != 0)
        return false;
    vorbis_comment_add_tag(&state.comment, "ENCODER", "morvane");
    vorbis_analysis_init(&state.dsp, &state.info);
    vorbis_block_init(&state.dsp, &state.block);
    state.dspReady = true;
    ogg_packet header, comments, codebooks;
    // The headers must be taken before any audio is submitted. They come out as identification,
    // comments and codebooks, the order xiphLaceVorbisHeaders expects.
    vorbis_analysis_headerout(&state.dsp, &state.comment, &header, &comments, &codebooks);
    track.headers[0] = vorbisPacketBytes(header);
    track.headers[1] = vorbisPacketBytes(comments);
    track.headers[2] = vorbisPacketBytes(codebooks);

    // Sample frames, counted per channel: 0.5 s at 22050 Hz gives 11025.
    const auto frames =
        static_cast<std::int64_t>(std::lround(recipe.audioSeconds * float(recipe.audioSampleRate)));
    for (std::int64_t at = 0; at < frames; at += MOVIE_AUDIO_CHUNK_FRAMES) {
        // The last chunk may be shorter: 2500 frames go in as 1024, 1024 and 452.
        const int count =
            static_cast<int>(std::min<std::int64_t>(MOVIE_AUDIO_CHUNK_FRAMES, frames - at));
        float** buffer = vorbis_analysis_buffer(&state.dsp, count);
        for (int f = 0; f < count; ++f) {
            // The phase comes from the absolute position, so the tone runs on without a click at
            // chunk borders. Every channel gets the same sample.
            const float phase =
                2.0f * float(M_PI) * MOVIE_TONE_HZ * float(at + f) / float(recipe.audioSampleRate);
            for (int c = 0; c < channels; ++c)
                buffer[c][f] = MOVIE_TONE_LEVEL * std::sin(phase);
        }
        vorbis_analysis_wrote(&state.dsp, count);
        drainVorbisPackets(state, track);
    }
    // A count of zero marks the end of the stream. Without it the samples still buffered would
    // never become packets.
    vorbis_analysis_wrote(&state.dsp, 0);
    drainVorbisPackets(state, track);
    return !track.packets.empty();
}

// The muxer's output: a growing byte vector with a write position the muxer may move back.
struct MovieMemoryOutput {
    MovieBytes bytes;
    std::int64_t position = 0;
};

// AVIO write callback: overwrites from the current position and grows the vector only past its
// end. With 100 bytes held, 10 bytes at position 40 leave the length at 100, while 10 at position
// 95 make it 105.
int writeMovieMemoryOutput(void* opaque, std::uint8_t* buffer, int size) {
    auto* output = static_cast<MovieMemoryOutput*>(opaque);
    const auto end = static_cast<std::size_t>(output->position) + static_cast<std::size_t>(size);
    if (end > output->bytes.size())
        output->bytes.resize(end);
    std::memcpy(output->bytes.data() + output->position, buffer, static_cast<std::size_t>(size));
    output->position = static_cast<std::int64_t>(end);
    return size;
}

// AVIO seek callback. AVSEEK_SIZE is a query that returns the length and moves nothing, and
// AVSEEK_FORCE is only a modifier bit, so it is masked off first. A position past the end is
// accepted; a later write then fills the gap with zeros.
std::int64_t seekMovieMemoryOutput(void* opaque, std::int64_t offset, int whence) {
    auto* output = static_cast<MovieMemoryOutput*>(opaque);
    const auto size = static_cast<std::int64_t>(output->bytes.size());
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += output->position;
        break;
    case SEEK_END:
        offset += size;
        break;
    default:
        return -1;
    }
    if (offset < 0)
        return -1;
    output->position = offset;
    return offset;
}

// The muxer's contexts, freed in reverse.
struct WebmMuxer {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    ~WebmMuxer() {
        if (io) {
            // Freed through the context, not through the pointer first allocated, because
            // libavformat may have replaced the buffer. avio_context_free does not release it.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        avformat_free_context(format);
    }
};

// Times are in the stream's own time base, so the caller must have rescaled them.
bool writeMovieMuxPacket(WebmMuxer& muxer, AVStream* stream, const MovieBytes& bytes,
                         std::int64_t pts, std::int64_t duration, bool key) {
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    bool ok = av_new_packet(packet, static_cast<int>(bytes.size())) == 0;
    if (ok) {
        std::memcpy(packet->data, bytes.data(), bytes.size());
        // Frames are handed over in display order, so decoding and presentation times are equal.
        packet->pts = packet->dts = pts;
        packet->duration = duration;
        packet->stream_index = stream->index;
        if (key)
            packet->flags |= AV_PKT_FLAG_KEY;
        // The muxer takes over the packet's data here and leaves the packet blank; av_packet_free
        // below then frees just the shell. If an earlier step failed, it frees the data as well.
        ok = av_interleaved_write_frame(muxer.format, packet) == 0;
    }
    av_packet_free(&packet);
    return ok;
}

AVStream* addVideoStream(WebmMuxer& muxer, const MovieRecipe& recipe) {
    AVStream* stream = avformat_new_stream(muxer.format, nullptr);
    if (!stream)
        return nullptr;
    // A request for milliseconds only: the muxer may choose another time base when it writes the
    // header.
    stream->time_base = AVRational{1, 1000};
    stream->avg_frame_rate = AVRational{recipe.frameRateNumerator, recipe.frameRateDenominator};
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = recipe.codec == 8 ? AV_CODEC_ID_VP8 : AV_CODEC_ID_VP9;
    parameters->width = recipe.width;
    parameters->height = recipe.height;
    return stream;
}

AVStream* addVorbisStream(WebmMuxer& muxer, const MovieRecipe& recipe, const VorbisTrack& track) {
    AVStream* stream = avformat_new_stream(muxer.format, nullptr);
    if (!stream)
        return nullptr;
    stream->time_base = AVRational{1, recipe.audioSampleRate};
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = AV_CODEC_ID_VORBIS;
    parameters->sample_rate = recipe.audioSampleRate;
    av_channel_layout_default(&parameters->ch_layout, recipe.audioChannels);
    const MovieBytes laced =
        xiphLaceVorbisHeaders(track.headers[0], track.headers[1], track.headers[2]);
    // Allocated with libavutil because avformat_free_context frees it along with the stream. The
    // zeroed padding is there for parsers that read a little past the end, and is not counted in
    // extradata_size.
    parameters->extradata =
        static_cast<std::uint8_t*>(av_mallocz(laced.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!parameters->extradata)
        return nullptr;
    std::memcpy(parameters->extradata, laced.data(), laced.size());
    parameters->extradata_size = static_cast<int>(laced.size());
    return stream;
}

// The order is fixed: add the streams, attach the output, write the header, the packets and then
// the trailer. Whatever is created on the way belongs to muxer, so the early returns leak nothing.
bool muxWebm(WebmMuxer& muxer, const MovieRecipe& recipe,
             const std::vector<EncodedVpxFrame>& frames, const VorbisTrack* sound) {
    AVStream* video = addVideoStream(muxer, recipe);
    AVStream* audio = sound ? addVorbisStream(muxer, recipe, *sound) : nullptr;
    if (!video || (sound && !audio))
        return false;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(MOVIE_MUX_BUFFER_BYTES));
    if (!buffer)
        return false;
    // The callbacks get format->opaque, which writeWebmMovie must have pointed at its
    // MovieMemoryOutput beforehand. Once this call succeeds the buffer is released by muxer; until
    // then it is freed here.
    muxer.io = avio_alloc_context(buffer, MOVIE_MUX_BUFFER_BYTES, 1, muxer.format->opaque, nullptr,
                                  &writeMovieMemoryOutput, &seekMovieMemoryOutput);
    if (!muxer.io) {
        av_free(buffer);
        return false;
    }
    muxer.format->pb = muxer.io;
    if (avformat_write_header(muxer.format, nullptr) < 0)
        return false;

    const AVRational frameTime{recipe.frameRateDenominator, recipe.frameRateNumerator};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Read from the stream after the header was written, when the time base is final. Each
        // time is computed from the frame number, so rounding never adds up: at 30 frames per
        // second in milliseconds the frames start at 0, 33, 67 and 100, with durations 33, 34 and
        // 33.
        const std::int64_t pts = av_rescale_q(std::int64_t(i), frameTime, video->time_base);
        const std::int64_t next = av_rescale_q(std::int64_t(i + 1), frameTime, video->time_base);
        if (!writeMovieMuxPacket(muxer, video, frames[i].bytes, pts, next - pts, frames[i].key))
            return false;
    }
    if (sound) {
        const AVRational sampleTime{1, recipe.audioSampleRate};
        std::int64_t start = 0;
        for (std::size_t i = 0; i < sound->packets.size(); ++i) {
            // A packet starts where the one before it ended, and the maximum keeps durations from
            // going negative. Ends of 0, 576 and 1600 would give starts of 0, 0 and 576 and
            // durations of 0, 576 and 1024.
            const std::int64_t end = std::max(start, sound->endSamples[i]);
            if (!writeMovieMuxPacket(muxer, audio, sound->packets[i],
                                     av_rescale_q(start, sampleTime, audio->time_base),
                                     av_rescale_q(end - start, sampleTime, audio->time_base), true))
                return false;
            start = end;
        }
    }
    // Also writes out packets still queued for interleaving, so it has to follow the last one.
    return av_write_trailer(muxer.format) == 0;
}

} // namespace

// Nine levels: frame 8 gives 16 + 8 * 24 = 208 and frame 9 is back at 16, so frames nine apart
// look the same.
std::uint8_t solidFrameLuma(int frame) {
    return static_cast<std::uint8_t>(16 + (frame % 9) * 24);
}

MoviePainter solidColourPainter(std::uint8_t y, std::uint8_t u, std::uint8_t v) {
    // The colour is captured by value, so the painter can outlive this call.
    return [y, u, v](int, MoviePicture& picture) {
        for (int row = 0; row < picture.height; ++row)
            std::memset(picture.y + row * picture.yStride, y, picture.width);
        const int chromaWidth = (picture.width + 1) / 2;
        for (int row = 0; row < (picture.height + 1) / 2; ++row) {
            std::memset(picture.u + row * picture.uvStride, u, chromaWidth);
            std::memset(picture.v + row * picture.uvStride, v, chromaWidth);
        }
    };
}

std::vector<MovieBytes> encodeVpxFrames(const MovieRecipe& recipe) {
    std::vector<MovieBytes> out;
    for (EncodedVpxFrame& frame : encodeVpxFramesWithKeys(recipe))
        out.push_back(std::move(frame.bytes));
    return out;
}

// The fields up to the first frame add up to the 32 bytes the header states for itself. Any codec
// other than 9 is labelled VP80.
MovieBytes writeIvfFile(int codec, int width, int height, std::uint32_t rate, std::uint32_t scale,
                        const std::vector<MovieBytes>& frames) {
    MovieBytes out;
    out.insert(out.end(), {'D', 'K', 'I', 'F'});
    putMovieLe16(out, 0);
    putMovieLe16(out, IVF_FILE_HEADER_BYTES);
    out.insert(out.end(), {'V', 'P', static_cast<std::uint8_t>(codec == 9 ? '9' : '8'), '0'});
    putMovieLe16(out, static_cast<std::uint32_t>(width));
    putMovieLe16(out, static_cast<std::uint32_t>(height));
    putMovieLe32(out, rate);
    putMovieLe32(out, scale);
    putMovieLe32(out, static_cast<std::uint32_t>(frames.size()));
    putMovieLe32(out, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The size leaves out this 12-byte frame header. The timestamp is the frame's index in
        // units of scale / rate seconds: index 30 at 30000 / 1001 stands for 1.001 s.
        putMovieLe32(out, static_cast<std::uint32_t>(frames[i].size()));
        putMovieLe64(out, i);
        out.insert(out.end(), frames[i].begin(), frames[i].end());
    }
    return out;
}

MovieBytes writeIvfMovie(const MovieRecipe& recipe) {
    const std::vector<MovieBytes> frames = encodeVpxFrames(recipe);
    if (frames.empty())
        return {};
    return writeIvfFile(recipe.codec, recipe.width, recipe.height,
                        static_cast<std::uint32_t>(recipe.frameRateNumerator),
                        static_cast<std::uint32_t>(recipe.frameRateDenominator), frames);
}

MovieBytes xiphLaceVorbisHeaders(const MovieBytes& identification, const MovieBytes& comments,
                                 const MovieBytes& codebooks) {
    // The number of packets less one. Only two sizes are laced, as the third follows from the
    // total length.
    MovieBytes out{2};
    for (const MovieBytes* header : {&identification, &comments}) {
        // A size is a run of 255s closed by one byte below 255: 600 becomes 255, 255, 90. An exact
        // 255 becomes 255, 0, since without the closing byte the run would continue into the next
        // size.
        std::size_t size = header->size();
        for (; size >= 255; size -= 255)
            out.push_back(255);
        out.push_back(static_cast<std::uint8_t>(size));
    }
    for (const MovieBytes* header : {&identification, &comments, &codebooks})
        out.insert(out.end(), header->begin(), header->end());
    return out;
}

MovieBytes writeWebmMovie(const MovieRecipe& recipe) {
    const std::vector<EncodedVpxFrame> frames = encodeVpxFramesWithKeys(recipe);
    if (frames.empty())
        return {};
    VorbisTrack sound;
    const bool withSound = recipe.audioSeconds > 0.0f;
    if (withSound && !encodeVorbisTrack(recipe, sound))
        return {};

    // The muxer warns each time a cluster's 16-bit block timestamps run out (every 32 seconds),
    // which long movies always do; only its errors are worth printing.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    // Declared before muxer so that it is destroyed after it, since the muxer's I/O context holds
    // a pointer to it.
    MovieMemoryOutput output;
    WebmMuxer muxer;
    if (avformat_alloc_output_context2(&muxer.format, nullptr, "webm", nullptr) < 0 ||
        !muxer.format)
        return {};
    muxer.format->opaque = &output;
    // Every written byte depends on the input alone: no muxer or encoder version strings.
    muxer.format->flags |= AVFMT_FLAG_BITEXACT;
    if (!muxWebm(muxer, recipe, frames, withSound ? &sound : nullptr))
        return {};
    // The last bytes may still sit in the I/O buffer; flushing sends them through the write
    // callback before the vector is moved out.
    avio_flush(muxer.io);
    return std::move(output.bytes);
}
