/*
 * Decodes a whole XWMA file from memory into a block of 16-bit PCM with libavformat and
 * libavcodec. The demuxer pulls bytes through the read and seek callbacks, its packets go to the
 * decoder, and the decoded frames are gathered in a vector before being copied to the device heap.
 * The record is written only after the last step that can fail, so a refusal leaves it unchanged.
 * Each library object is held by a smart pointer whose declaration order decides which is released
 * first.
 */
#include "engine/media/xwma_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "engine/core/format.h"
#include "engine/core/heap_table.h"
#include "engine/media/ogg_vorbis.h"
#include "engine/media/pcm16_convert.h"

namespace {

constexpr int XWMA_IO_BUFFER_BYTES = 4096;

// The file as libavformat reads it: a cursor over the block's bytes.
struct XwmaMemoryReader {
    // Borrowed from the file block, which must stay alive while the reader is in use. The position
    // stays between 0 and size.
    const std::uint8_t* data = nullptr;
    std::int64_t size = 0;
    std::int64_t position = 0;
};

int xwmaReadPacket(void* opaque, std::uint8_t* buffer, int wanted) {
    auto* reader = static_cast<XwmaMemoryReader*>(opaque);
    const std::int64_t left = reader->size - reader->position;
    // libavformat expects an error code at the end of the data, not a count of 0.
    if (left <= 0)
        return AVERROR_EOF;
    // A read may return less than wanted: a 5000-byte file read in 4096-byte requests gives 4096,
    // then 904, then the end.
    const int count = static_cast<int>(std::min<std::int64_t>(left, wanted));
    std::memcpy(buffer, reader->data + reader->position, static_cast<std::size_t>(count));
    reader->position += count;
    return count;
}

std::int64_t xwmaSeek(void* opaque, std::int64_t offset, int whence) {
    auto* reader = static_cast<XwmaMemoryReader*>(opaque);
    // This is a question about the size, not a move, so the cursor stays where it is.
    if (whence == AVSEEK_SIZE)
        return reader->size;
    std::int64_t target = offset;
    // AVSEEK_FORCE is a flag that may be combined with the origin, so it is masked off before
    // comparing. An origin that is neither current nor end counts from the start.
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR)
        target = reader->position + offset;
    else if ((whence & ~AVSEEK_FORCE) == SEEK_END)
        target = reader->size + offset;
    // Seeking exactly to the end is allowed and makes the next read report end of file. A refused
    // seek leaves the cursor alone.
    if (target < 0 || target > reader->size)
        return AVERROR(EINVAL);
    reader->position = target;
    return target;
}

struct XwmaIoCloser {
    void operator()(AVIOContext* io) const {
        // Freeing the context does not free its buffer. The pointer is taken from the context
        // because libavformat may have replaced the buffer allocated at the start.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct XwmaFormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct XwmaCodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct XwmaPacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct XwmaFrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Returns false in each case, so a caller can set the message and fail in one statement; a null
// message is simply not filled.
bool xwmaRefuse(std::u16string* message, std::u16string text) {
    if (message)
        *message = std::move(text);
    return false;
}

// Appends a decoded frame's samples interleaved as 16-bit; false for a sample layout the WMA
// decoders do not produce.
bool appendXwmaFrame(const AVFrame& frame, int channels, std::vector<std::int16_t>& out) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int frames = frame.nb_samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // Planar frames keep one plane per channel, packed ones keep all channels in plane 0.
            // For stereo, f = 3 and c = 1 read plane 1 index 3 when planar, and plane 0 index 7
            // when packed.
            const int plane = planar ? c : 0;
            const int index = planar ? f : f * channels + c;
            switch (av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_FLT:
                out.push_back(floatSampleToPcm16(
                    reinterpret_cast<const float*>(frame.extended_data[plane])[index]));
                break;
            case AV_SAMPLE_FMT_S16:
                out.push_back(
                    reinterpret_cast<const std::int16_t*>(frame.extended_data[plane])[index]);
                break;
            default:
                return false;
            }
        }
    return true;
}

} // namespace

bool decodeXwmaToPcm16(const RRef<RMemBlock>& file, SoundSourceInfo& record,
                       std::u16string* message) {
    static std::once_flag quiet;
    // The log level is global to the library, so it is set once for the process rather than on
    // each decode.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    // Declared before io, which keeps a pointer to it, so it outlives the context on each return
    // path.
    XwmaMemoryReader reader{file->data(), file->size(), 0};
    auto* ioBuffer = static_cast<std::uint8_t*>(av_malloc(XWMA_IO_BUFFER_BYTES));
    if (!ioBuffer)
        return xwmaRefuse(message, u"out of memory for the XWMA reader");
    std::unique_ptr<AVIOContext, XwmaIoCloser> io(avio_alloc_context(
        ioBuffer, XWMA_IO_BUFFER_BYTES, 0, &reader, xwmaReadPacket, nullptr, xwmaSeek));
    if (!io) {
        // No context took ownership of the buffer, so it has to be freed here.
        av_free(ioBuffer);
        return xwmaRefuse(message, u"out of memory for the XWMA reader");
    }
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened)
        return xwmaRefuse(message, u"out of memory for the XWMA reader");
    opened->pb = io.get();
    // Marks the I/O context as the caller's, so closing the container leaves it for XwmaIoCloser
    // to free.
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&opened, nullptr, av_find_input_format("xwma"), nullptr) < 0)
        return xwmaRefuse(message, u"the XWMA container cannot be read");
    // Takes ownership only now, since the open call needs the raw pointer's address. Being
    // declared after io, the container closes while its I/O context still exists.
    std::unique_ptr<AVFormatContext, XwmaFormatCloser> container(opened);
    if (container->nb_streams < 1)
        return xwmaRefuse(message, u"the XWMA file has no audio stream");
    const AVCodecParameters* parameters = container->streams[0]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return xwmaRefuse(message, u"no decoder for the XWMA codec");
    std::unique_ptr<AVCodecContext, XwmaCodecCloser> context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), parameters) < 0 ||
        avcodec_open2(context.get(), codec, nullptr) < 0)
        return xwmaRefuse(message, u"the WMA decoder does not accept the stream's format");
    const int channels = context->ch_layout.nb_channels;
    const int rate = context->sample_rate;
    if (channels < 1 || channels > 8 || rate < 1)
        return xwmaRefuse(message, u"the WMA decoder reports no usable format");
    // Counts samples over all channels, so stereo at 44100 Hz is allowed 88200 per second of the
    // limit. The 64-bit type keeps the product from wrapping.
    const std::uint64_t maxSamples = std::uint64_t(rate) * OGG_MAX_SECONDS * channels;

    std::unique_ptr<AVPacket, XwmaPacketCloser> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, XwmaFrameCloser> frame(av_frame_alloc());
    if (!packet || !frame)
        return xwmaRefuse(message, u"out of memory for the WMA decoder");
    std::vector<std::int16_t> samples;
    bool flushing = false;
    while (!flushing) {
        // Any read failure counts as the end of the stream, so what was decoded up to then is
        // kept. The null packet makes the decoder hand out the frames it still holds, which the
        // loop below collects before the outer loop ends.
        if (av_read_frame(container.get(), packet.get()) < 0) {
            flushing = true;
            avcodec_send_packet(context.get(), nullptr);
        } else {
            // A packet the decoder refuses is skipped, as a player would.
            avcodec_send_packet(context.get(), packet.get());
            av_packet_unref(packet.get());
        }
        // One packet may give no frame or several; taking them all makes room in the decoder for
        // the next packet.
        while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
            // The channel count is compared first, because appendXwmaFrame indexes planes and
            // samples by it and would read past a frame with fewer channels.
            const bool known = frame->ch_layout.nb_channels == channels &&
                               appendXwmaFrame(*frame, channels, samples);
            av_frame_unref(frame.get());
            if (!known)
                return xwmaRefuse(message, u"the WMA decoder gave an unexpected sample layout");
            // Checked after each frame, so a long track stops growing the vector soon after the
            // limit. UINT32_MAX / 2 is 2147483647 samples, or 4294967294 bytes, the most whole
            // samples a 32-bit size can hold.
            if (samples.size() > maxSamples || samples.size() > UINT32_MAX / 2)
                return xwmaRefuse(
                    message, formatString(u"the track is longer than %u seconds", OGG_MAX_SECONDS));
        }
    }

    if (samples.empty())
        return xwmaRefuse(message, u"the WMA stream decodes to no audio");
    const std::uint64_t bytes = std::uint64_t(samples.size()) * 2;
    if (bytes > UINT32_MAX)
        return xwmaRefuse(message, u"the decoded track does not fit in one block");
    RRef<RMemBlock> pcm =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes), 4, DEVICE_HEAP_ID);
    if (!pcm)
        return xwmaRefuse(message,
                          formatString(u"heap %d cannot hold the %llu bytes of PCM", DEVICE_HEAP_ID,
                                       static_cast<unsigned long long>(bytes)));
    std::uint8_t* out = pcm->data();
    // Stored low byte first whatever the host's order: -2 is 0xFFFE and becomes FE, FF.
    for (std::int16_t sample : samples) {
        *out++ = static_cast<std::uint8_t>(sample);
        *out++ = static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8);
    }
    record.data = pcm;
    record.formatCode = SOUND_FORMAT_PCM16;
    record.kind = SOUND_KIND_DECODED_PCM16;
    record.sampleRate = rate;
    record.channels = static_cast<std::uint8_t>(channels);
    return true;
}
