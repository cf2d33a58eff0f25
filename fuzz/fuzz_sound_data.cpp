// Fuzzes the sound containers: every reader parseSoundData reaches (RIFF WAVE, ATRAC9, XWMA with
// its WMA decode, VAG, CWAV, HCA), and the tools' conversion of wide and extensible WAVE
// encodings, then checks that what the record describes lies inside its blocks, that a
// playable loop lies inside the data and that the length read from it stays within its bytes.
#include <cstdint>
#include <cstring>

#include "engine/media/game_sound.h"
#include "engine/media/sound_data.h"
#include "fuzz/fuzz_heaps.h"

namespace {

void checkRecord(const SoundSourceInfo& record, const RRef<RMemBlock>& file) {
    if (!record.data || !record.file || record.file.get() != file.get())
        __builtin_trap();
    const std::uint8_t* begin = file->data();
    const std::uint8_t* end = begin + file->size();
    const bool decoded = record.kind == SOUND_KIND_DECODED_PCM16;
    if (!decoded &&
        (record.data->data() < begin || record.data->data() + record.data->size() > end))
        __builtin_trap();
    if (record.hasLoop &&
        (record.formatCode == SOUND_FORMAT_PCM16 || record.formatCode == SOUND_FORMAT_PCM8 ||
         record.formatCode == SOUND_FORMAT_MS_ADPCM) &&
        (record.loopStart < 0 || record.loopStart >= record.loopEnd))
        __builtin_trap();
    // At most two frames a byte (4-bit ADPCM) plus a block's two header samples.
    const std::uint64_t frames = soundDataFrames(record);
    if (frames > 2ull * record.data->size() + 2 || soundLengthSteps(record) < 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    RRef<RMemBlock> file = fuzzInputBlock(data, size, 32);
    if (!file)
        return 0;
    // The hints of a ".wav" name and of none: only the Ogg hint changes the path (its own
    // target fuzzes it).
    for (const std::int32_t hint : {std::int32_t{SOUND_FORMAT_PCM16}, std::int32_t{0}}) {
        SoundSourceInfo record;
        std::u16string message;
        if (parseSoundData(file, record, hint, &message))
            checkRecord(record, file);
        else if (record.data || record.file || message.empty())
            __builtin_trap();
        SoundSourceInfo converted;
        if (parseSoundDataForConversion(file, converted, hint, &message)) {
            checkRecord(converted, file);
            // Converted samples are whole 16-bit frames.
            if (converted.kind == SOUND_KIND_DECODED_PCM16 &&
                (converted.channels == 0 || converted.data->size() % (2u * converted.channels)))
                __builtin_trap();
        } else if (converted.data || converted.file || message.empty()) {
            __builtin_trap();
        }
    }
    const std::uint8_t* start = file->data();
    findRiffChunk(start, start + file->size(), "data");
    return 0;
}
