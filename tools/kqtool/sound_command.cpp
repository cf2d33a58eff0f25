#include "tools/kqtool/sound_command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <system_error>

#include "engine/core/byte_order.h"
#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "engine/media/sound_bank.h"
#include "engine/media/sound_data.h"
#include "tools/kqtool/kqtool.h"
#include "tools/writers/sound_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t SOUND_INPUT_ALIGNMENT = 32;
// How many MS ADPCM predictors a block may name: the standard table's seven pairs.
constexpr int MS_ADPCM_PREDICTORS = 7;
constexpr int MS_ADPCM_COEFFICIENT_1[MS_ADPCM_PREDICTORS] = {256, 512, 0, 192, 240, 460, 392};
constexpr int MS_ADPCM_COEFFICIENT_2[MS_ADPCM_PREDICTORS] = {0, -256, 0, 64, 0, -208, -232};
constexpr int MS_ADPCM_MAX_DELTA = 1 << 20;
constexpr int MS_ADPCM_ADAPTATION[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                         768, 614, 512, 409, 307, 230, 230, 230};

struct MsAdpcmChannel {
    int coefficient1 = 0;
    int coefficient2 = 0;
    int delta = 0;
    int sample1 = 0;
    int sample2 = 0;

    std::int16_t next(int nibble) {
        const int predicted = (sample1 * coefficient1 + sample2 * coefficient2) >> 8;
        const int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
        const int sample = std::clamp(predicted + signedNibble * delta, -32768, 32767);
        sample2 = sample1;
        sample1 = sample;
        // Bounded so that a hostile block cannot overflow the step size.
        delta = std::clamp((MS_ADPCM_ADAPTATION[nibble] * delta) >> 8, 16, MS_ADPCM_MAX_DELTA);
        return static_cast<std::int16_t>(sample);
    }
};

// One block: the channels' headers (predictor, delta, sample 1, sample 2), the two header
// samples (older first), then a nibble per sample, high nibble first, channels interleaved.
bool decodeMsAdpcmBlock(const std::uint8_t* block, std::uint32_t size, int channels,
                        std::vector<std::int16_t>& out) {
    MsAdpcmChannel state[2];
    const std::uint8_t* p = block;
    for (int c = 0; c < channels; ++c) {
        if (p[c] >= MS_ADPCM_PREDICTORS)
            return false;
        state[c].coefficient1 = MS_ADPCM_COEFFICIENT_1[p[c]];
        state[c].coefficient2 = MS_ADPCM_COEFFICIENT_2[p[c]];
    }
    p += channels;
    for (int c = 0; c < channels; ++c)
        state[c].delta =
            std::clamp<int>(static_cast<std::int16_t>(readLe16(p + 2 * c)), 16, MS_ADPCM_MAX_DELTA);
    p += 2 * channels;
    for (int c = 0; c < channels; ++c)
        state[c].sample1 = static_cast<std::int16_t>(readLe16(p + 2 * c));
    p += 2 * channels;
    for (int c = 0; c < channels; ++c)
        state[c].sample2 = static_cast<std::int16_t>(readLe16(p + 2 * c));
    p += 2 * channels;
    for (int c = 0; c < channels; ++c)
        out.push_back(static_cast<std::int16_t>(state[c].sample2));
    for (int c = 0; c < channels; ++c)
        out.push_back(static_cast<std::int16_t>(state[c].sample1));
    int channel = 0;
    for (; p < block + size; ++p)
        for (int nibble : {*p >> 4, *p & 0x0F}) {
            out.push_back(state[channel].next(nibble));
            channel = (channel + 1) % channels;
        }
    return true;
}

// The bytes of a sound to convert and the format hint they are parsed with; on failure the
// block is null and error says why, naming the input.
struct SoundInput {
    RRef<RMemBlock> block;
    std::int32_t hint = 0;
    std::string error;
};

// The input in the music heap, where the engine reads sound files; null, with problem naming
// the path, when it is not a readable regular file.
RRef<RMemBlock> readSoundInput(const fs::path& path, std::string& problem) {
    return readHostInput(path, SOUND_INPUT_ALIGNMENT, BGM_HEAP_ID, UINT32_MAX, problem);
}

bool isBankName(std::string_view name) {
    constexpr std::string_view extension = ".rarc";
    if (name.size() < extension.size())
        return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// Member number of the bank at bankPath, parsed as the game parses a bank's members: from the
// bytes alone (hint 0), so an Ogg Vorbis member is not recognised.
SoundInput readBankMember(const std::string& name, const std::string& bankPath,
                          std::string_view number) {
    SoundInput input;
    std::uint32_t index = 0;
    const char* end = number.data() + number.size();
    const auto [last, error] = std::from_chars(number.data(), end, index);
    if (number.empty() || error != std::errc() || last != end) {
        input.error = name + ": a bank's sound is named BANK.rarc:N, N a member number from 0";
        return input;
    }
    std::string problem;
    const RRef<RMemBlock> bank = readSoundInput(bankPath, problem);
    if (!bank) {
        input.error = name + ": cannot read the bank: " + problem;
        return input;
    }
    const std::uint32_t count = bankMemberCount(bank);
    if (index >= count) {
        input.error = name + ": no member " + std::to_string(index) + "; the bank holds " +
                      std::to_string(count) + (count == 1 ? " member" : " members");
        return input;
    }
    input.block = bankMember(bank, index);
    if (!input.block)
        input.error =
            name + ": member " + std::to_string(index) + " is empty or lies outside the bank";
    return input;
}

// A file, or "BANK.rarc:N" (when no file has that name) for member N of a sound bank.
SoundInput readSound(const std::string& name) {
    std::error_code error;
    const std::size_t colon = name.rfind(':');
    if (!fs::is_regular_file(name, error) && colon != std::string::npos &&
        isBankName(std::string_view(name).substr(0, colon)))
        return readBankMember(name, name.substr(0, colon),
                              std::string_view(name).substr(colon + 1));
    SoundInput input;
    std::string problem;
    input.block = readSoundInput(name, problem);
    if (!input.block) {
        input.error = problem;
    } else if (isBankName(name)) {
        input.error = name + ": a sound bank of " + std::to_string(bankMemberCount(input.block)) +
                      " members; name one of its sounds as " + name + ":N";
        input.block.reset();
    }
    input.hint = formatCodeFromPath(utf8ToUtf16(name));
    return input;
}

// The engine's record as 16-bit PCM samples; false, with the reason in message, for a format
// the output cannot play.
bool pcm16Samples(const SoundSourceInfo& record, std::vector<std::int16_t>& samples,
                  std::string& message) {
    const std::uint8_t* data = record.data->data();
    const std::uint32_t size = record.data->size();
    switch (record.formatCode) {
    case SOUND_FORMAT_PCM16:
        samples.resize(size / 2);
        for (std::uint32_t i = 0; i < size / 2; ++i)
            samples[i] = static_cast<std::int16_t>(readLe16(data + 2 * i));
        return true;
    case SOUND_FORMAT_PCM8:
        samples.resize(size);
        for (std::uint32_t i = 0; i < size; ++i)
            samples[i] = static_cast<std::int16_t>((data[i] - 128) * 256);
        return true;
    case SOUND_FORMAT_MS_ADPCM: {
        const std::uint8_t* file = record.file->data();
        const auto fmt = findRiffChunk(file, file + record.file->size(), "fmt ");
        if (fmt && fmt->size >= 14 &&
            decodeMsAdpcm(data, size, record.channels, readLe16(fmt->body + 12), samples))
            return true;
        message = "the MS ADPCM blocks cannot be decoded";
        return false;
    }
    default:
        message = "the engine recognises format code " + std::to_string(record.formatCode) +
                  " but cannot play it on this platform";
        return false;
    }
}

} // namespace

bool decodeMsAdpcm(const std::uint8_t* data, std::uint32_t size, int channels,
                   std::uint32_t blockAlign, std::vector<std::int16_t>& out) {
    if (channels < 1 || channels > 2 || blockAlign < 7u * channels)
        return false;
    for (std::uint32_t at = 0; at < size; at += blockAlign) {
        const std::uint32_t length = std::min(blockAlign, size - at);
        if (length < 7u * channels)
            break; // a trailing piece too short for its headers holds no samples
        if (!decodeMsAdpcmBlock(data + at, length, channels, out))
            return false;
    }
    return true;
}

int runSoundCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    const std::string& input = arguments[1];
    const fs::path output = arguments[2];
    const SoundInput sound = readSound(input);
    if (!sound.block) {
        err << "kqtool sound: " << sound.error << "\n";
        return 1;
    }
    SoundSourceInfo record;
    std::u16string message;
    if (!parseSoundDataForConversion(sound.block, record, sound.hint, &message)) {
        err << "kqtool sound: " << input << ": " << utf16ToUtf8(message) << "\n";
        return 1;
    }
    std::vector<std::int16_t> samples;
    std::string refusal;
    if (!pcm16Samples(record, samples, refusal)) {
        err << "kqtool sound: " << input << ": " << refusal << "\n";
        return 1;
    }
    WaveFormat format;
    format.channels = record.channels;
    format.sampleRate = static_cast<std::uint32_t>(record.sampleRate);
    format.bitsPerSample = 16;
    const SoundBytes wave = waveFile(format, pcm16Bytes(samples));
    if (!writeHostFile(output, wave.data(), wave.size())) {
        err << "kqtool sound: cannot write " << output.string() << "\n";
        return 1;
    }
    out << samples.size() / std::max<std::size_t>(record.channels, 1) << " frames, "
        << int(record.channels) << " channels, " << record.sampleRate << " Hz"
        << (record.hasLoop ? ", loop " + std::to_string(record.loopStart) + " to " +
                                 std::to_string(record.loopEnd)
                           : std::string())
        << "\n";
    return 0;
}
