// Test helper: sound fixtures made at test time and reference decodes to compare with. Test
// signals, a plain libvorbisfile decode of an Ogg file in memory, and WMA v2 packets from
// libavcodec's encoder wrapped as XWMA by the project's writer. Programs that include it link
// vorbisfile, libavcodec and libavutil.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <vorbis/vorbisfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "tools/writers/sound_writer.h"

namespace sound_files {

// Interleaved sines in [-0.5, 0.5]: channel c at 220 x (c + 1) Hz.
inline std::vector<float> sineWave(std::size_t frames, int channels, int rate) {
    std::vector<float> samples(frames * channels);
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[f * channels + c] =
                0.5f *
                static_cast<float>(std::sin(2.0 * M_PI * 220.0 * (c + 1) * double(f) / rate));
    return samples;
}

// What libvorbisfile makes of a file: its own frame count and its 16-bit samples.
struct VorbisFileDecode {
    int channels = 0;
    long rate = 0;
    std::int64_t totalFrames = 0; // ov_pcm_total
    std::vector<std::int16_t> samples;
};

struct VorbisMemoryCursor {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position = 0;
};

inline std::size_t vorbisMemoryRead(void* out, std::size_t size, std::size_t count, void* source) {
    auto* cursor = static_cast<VorbisMemoryCursor*>(source);
    const std::size_t wanted = size * count;
    const std::size_t left = cursor->bytes->size() - cursor->position;
    const std::size_t taken = std::min(wanted, left);
    std::memcpy(out, cursor->bytes->data() + cursor->position, taken);
    cursor->position += taken;
    return size ? taken / size : 0;
}

inline int vorbisMemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* cursor = static_cast<VorbisMemoryCursor*>(source);
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? std::int64_t(cursor->position)
                                                   : std::int64_t(cursor->bytes->size());
    const std::int64_t target = base + offset;
    if (target < 0 || target > std::int64_t(cursor->bytes->size()))
        return -1;
    cursor->position = static_cast<std::size_t>(target);
    return 0;
}

inline long vorbisMemoryTell(void* source) {
    return static_cast<long>(static_cast<VorbisMemoryCursor*>(source)->position);
}

// Decodes with ov_read in one pass (16-bit little-endian, signed). False when libvorbisfile
// cannot open the bytes.
inline bool decodeWithVorbisfile(const std::vector<std::uint8_t>& ogg, VorbisFileDecode& out,
                                 bool keepSamples = true) {
    VorbisMemoryCursor cursor{&ogg};
    OggVorbis_File file;
    const ov_callbacks callbacks{vorbisMemoryRead, vorbisMemorySeek, nullptr, vorbisMemoryTell};
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0)
        return false;
    const vorbis_info* info = ov_info(&file, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    out.totalFrames = ov_pcm_total(&file, -1);
    out.samples.clear();
    if (keepSamples)
        out.samples.reserve(static_cast<std::size_t>(out.totalFrames) * out.channels);
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got <= 0)
            break;
        if (keepSamples) {
            const std::size_t at = out.samples.size();
            out.samples.resize(at + static_cast<std::size_t>(got) / 2);
            std::memcpy(out.samples.data() + at, buffer, static_cast<std::size_t>(got));
        }
    }
    ov_clear(&file);
    return true;
}

// WMA v2 packets from libavcodec's encoder, as an XWMA file stores them.
struct WmaEncoding {
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int byteRate = 0;
    int frameSize = 0; // samples per channel a packet decodes to
    // What the encoder says its packets hold: their durations added up, the first
    // initialPadding frames of which are its delay, not signal.
    std::int64_t totalDuration = 0;
    int initialPadding = 0;
    std::vector<std::uint8_t> extradata;
    std::vector<std::uint8_t> packets; // packetCount x blockAlign bytes
    int packetCount = 0;
};

struct WmaCodecContextCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};

inline bool encodeWma2(const std::vector<float>& interleaved, int channels, int rate,
                       WmaEncoding& out) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!codec)
        return false;
    std::unique_ptr<AVCodecContext, WmaCodecContextCloser> context(avcodec_alloc_context3(codec));
    context->sample_rate = rate;
    av_channel_layout_default(&context->ch_layout, channels);
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->bit_rate = 64000;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return false;
    out.channels = channels;
    out.rate = rate;
    out.blockAlign = context->block_align;
    out.byteRate = static_cast<int>(context->bit_rate / 8);
    out.frameSize = context->frame_size;
    out.initialPadding = context->initial_padding;
    out.extradata.assign(context->extradata, context->extradata + context->extradata_size);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    const std::size_t frames = interleaved.size() / channels;
    auto drain = [&] {
        while (avcodec_receive_packet(context.get(), packet) == 0) {
            std::vector<std::uint8_t> bytes(packet->data, packet->data + packet->size);
            bytes.resize(static_cast<std::size_t>(out.blockAlign), 0);
            out.packets.insert(out.packets.end(), bytes.begin(), bytes.end());
            out.totalDuration += packet->duration;
            ++out.packetCount;
            av_packet_unref(packet);
        }
    };
    for (std::size_t at = 0; at < frames; at += static_cast<std::size_t>(out.frameSize)) {
        frame->nb_samples = out.frameSize;
        frame->format = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        av_frame_get_buffer(frame, 0);
        for (int c = 0; c < channels; ++c) {
            auto* plane = reinterpret_cast<float*>(frame->extended_data[c]);
            for (int f = 0; f < out.frameSize; ++f)
                plane[f] = at + f < frames ? interleaved[(at + f) * channels + c] : 0.0f;
        }
        avcodec_send_frame(context.get(), frame);
        av_frame_unref(frame);
        drain();
    }
    avcodec_send_frame(context.get(), nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    return out.packetCount > 0;
}

// The "fmt " of the encoded stream.
inline WaveFormat wmaFormat(const WmaEncoding& wma) {
    WaveFormat format;
    format.tag = WAVE_TAG_WMA2;
    format.channels = static_cast<std::uint16_t>(wma.channels);
    format.sampleRate = static_cast<std::uint32_t>(wma.rate);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<std::uint16_t>(wma.blockAlign);
    format.byteRate = static_cast<std::uint32_t>(wma.byteRate);
    format.extension = SoundBytes(wma.extradata.begin(), wma.extradata.end());
    return format;
}

// The packet table: the decoded bytes (16-bit) up to the end of each packet.
inline std::vector<std::uint32_t> wmaPacketTable(const WmaEncoding& wma) {
    std::vector<std::uint32_t> table;
    for (int i = 1; i <= wma.packetCount; ++i)
        table.push_back(static_cast<std::uint32_t>(i) * wma.frameSize * wma.channels * 2);
    return table;
}

inline SoundBytes xwmaOf(const WmaEncoding& wma, bool withPacketTable = true) {
    return xwmaFile(wmaFormat(wma),
                    withPacketTable ? std::optional(wmaPacketTable(wma)) : std::nullopt,
                    wma.packets);
}

} // namespace sound_files
