// The generated sound content read back as the game reads it: the effect bank fills the ids it
// names with playable sounds, the voice archive holds its scene lines, and every music track
// parses inside a music heap of the program's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/core/file_loader.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/media/game_sound.h"
#include "tests/support/text_bytes.h"
#include "tools/content/content_files.h"
#include "tools/content/sound_content.h"

namespace {

// The program's music heap (4.5 MiB) beside test-sized others.
class MusicSizedHeaps {
public:
    MusicSizedHeaps() : m_setup(HeapTableConfig{32 << 20, 4 << 20, 0x480000, 1 << 20}) {
        m_setup.create();
    }
    ~MusicSizedHeaps() {
        releaseAllPools();
        m_setup.releaseRegions();
        m_setup.destroyHeaps();
    }

private:
    HeapTableSetup m_setup;
};

RRef<RMemBlock> generatedFile(std::u16string_view path) {
    for (const ContentFile& file : contentFiles())
        if (path == file.path)
            return file.make();
    return nullptr;
}

// The bytes copied into a block of heapId, as the loaders read a file.
RRef<RMemBlock> copyToHeap(const RRef<RMemBlock>& bytes, int heapId) {
    RRef<RMemBlock> block = RMemBlock_heap::create(bytes->size(), 32, heapId);
    if (block)
        std::memcpy(block->data(), bytes->data(), bytes->size());
    return block;
}

bool playable(const RRef<RMemBlock>& bytes, SoundSourceInfo& record) {
    return bytes && parseSoundData(bytes, record, 0) && record.formatCode == SOUND_FORMAT_PCM16;
}

TEST(SoundContent, TheBankFillsItsIdsAndLeavesTheRestEmpty) {
    MusicSizedHeaps heaps;
    const RRef<RMemBlock> bank = generatedFile(COMMON_SE_BANK_PATH);
    ASSERT_TRUE(bank);
    ASSERT_EQ(bankMemberCount(bank), static_cast<std::uint32_t>(SOUND_EFFECT_COUNT));
    const auto ids = generatedSoundEffectIds();
    for (const std::int32_t id :
         {1, 2, 3, 4, 5, 6, 18, 19, 20, 319, 333, 336, 339, 349, 363, 368, 369})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    for (std::int32_t id = 0; id < SOUND_EFFECT_COUNT; ++id) {
        const bool filled = std::find(ids.begin(), ids.end(), id) != ids.end();
        SoundSourceInfo record;
        EXPECT_EQ(playable(bankMember(bank, id), record), filled) << id;
        if (filled) {
            EXPECT_EQ(record.sampleRate, 22050) << id;
        }
    }
}

// Every line a record or variant of the row names is a sound of the row's bank.
TEST(SoundContent, EachCharactersVoiceBankHoldsTheLinesTheTableNames) {
    MusicSizedHeaps heaps;
    EXPECT_EQ(narrow(characterVoiceBankPath(1)), "/spec_win/sound/VO_TOVAN.rarc");
    EXPECT_EQ(characterVoiceBankPath(0), nullptr);
    EXPECT_EQ(characterVoiceBankPath(17), nullptr);
    for (std::int32_t row = 1; row <= 16; ++row) {
        SCOPED_TRACE(row);
        const RRef<RMemBlock> bank = generatedFile(characterVoiceBankPath(row));
        ASSERT_TRUE(bank);
        ASSERT_EQ(bankMemberCount(bank), characterVoiceBankLines(row) + 1u);
        EXPECT_FALSE(bankMember(bank, 0)) << "lines count from 1";
        std::vector<std::uint16_t> named;
        for (std::int32_t v = 0; v < VOICE_IDS_PER_ROW; ++v)
            for (const std::uint16_t line : characterVoiceEntry(row, v)->lines)
                named.push_back(line);
        for (std::int32_t w = 0; w < VOICE_VARIANTS_PER_ROW; ++w)
            for (const std::uint16_t line : characterVoiceVariant(row, w)->lines)
                named.push_back(line);
        for (const std::uint16_t line : named) {
            SoundSourceInfo record;
            if (line != 0) {
                ASSERT_TRUE(playable(bankMember(bank, line), record)) << "line " << line;
            }
        }
    }
}

TEST(SoundContent, TheVoiceArchiveHoldsItsSceneLines) {
    MusicSizedHeaps heaps;
    const RRef<RMemBlock> archive = generatedFile(u"/spec_win/adv/sound/voice.memfs");
    ASSERT_TRUE(archive);
    const RRef<RFileLoader> loader = RExpandedMemfsFileLoader::create(archive);
    ASSERT_TRUE(loader);
    ASSERT_FALSE(generatedSceneVoiceNames().empty());
    for (const char16_t* name : generatedSceneVoiceNames()) {
        SoundSourceInfo record;
        EXPECT_TRUE(playable(loader->read(name, MAIN_HEAP_ID, 32), record)) << narrow(name);
    }
}

TEST(SoundContent, EveryMusicTrackFitsTheMusicHeap) {
    MusicSizedHeaps heaps;
    int tracks = 0;
    for (std::int32_t row = 1; row < BGM_TABLE_ROWS; ++row) {
        const BgmRow* entry = bgmTableRow(row);
        SCOPED_TRACE(narrow(entry->path));
        const RRef<RMemBlock> bytes = generatedFile(entry->path);
        ASSERT_TRUE(bytes);
        const RRef<RMemBlock> inMusicHeap = copyToHeap(bytes, BGM_HEAP_ID);
        ASSERT_TRUE(inMusicHeap);
        SoundSourceInfo record;
        ASSERT_TRUE(playable(inMusicHeap, record));
        EXPECT_EQ(record.channels, 2);
        EXPECT_LT(bytes->size(), 0x480000u / 4) << "room for the next track while one fades";
        // A looped track wraps around no harder than it steps anywhere else (no click); a
        // track that plays once ends in silence.
        const auto* samples = reinterpret_cast<const std::int16_t*>(record.data->data());
        const std::size_t frames = record.data->size() / 4;
        int steepest = 0;
        for (std::size_t f = 1; f < frames; ++f)
            steepest = std::max(steepest, std::abs(samples[2 * f] - samples[2 * f - 2]));
        const int wrap = std::abs(samples[0] - samples[2 * frames - 2]);
        if (entry->loop)
            EXPECT_LE(wrap, steepest);
        else
            EXPECT_LT(std::abs(samples[2 * frames - 2]), 100);
        ++tracks;
    }
    EXPECT_EQ(tracks, 47);
}

} // namespace
