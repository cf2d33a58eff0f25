// The blocks of the save files as they lie on disk and in memory: the system image (settings,
// a four-byte gap and the bookkeeping record, 2304 bytes) and the play data of the first game
// file (1144 bytes). The structs are the byte images themselves, little-endian, so a block is
// read and written whole; no block carries a checksum, so a reader trusts only the header
// check below and the fixed size.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

static_assert(std::endian::native == std::endian::little,
              "the save blocks are little-endian byte images");

// What every save operation answers, for files and remote storage alike.
constexpr std::int32_t SAVE_STATUS_DONE = 0;
constexpr std::int32_t SAVE_STATUS_NOT_FOUND = 2;
constexpr std::int32_t SAVE_STATUS_BROKEN = 4; // wrong size, bad header, or no document
constexpr std::int32_t SAVE_STATUS_DISK_FULL = 5;
constexpr std::int32_t SAVE_STATUS_FAILED = 7; // anything else, a busy save thread included

constexpr int SAVE_VOLUME_MAX = 15;
constexpr int TROPHY_BIT_COUNT = 19;
constexpr int BINDING_SLOT_COUNT = 4;
constexpr int BINDINGS_PER_SLOT = 23;
// Each position's names take 512 bytes of the 2048-byte area: 23 used, 9 stored as they are.
constexpr int BINDING_NAME_ENTRIES = 32;
constexpr int BINDING_NAME_BYTES = 16; // NUL-terminated, so at most 15 characters

// The settings block at the start of the system image.
struct SystemConfig {
    static constexpr std::uint32_t BLOCK_SIZE = 2244;

    char magic[4];   // "VOCF"
    char version[4]; // "1.05"
    std::uint32_t blockSize;
    std::uint32_t reserved0;
    std::uint8_t cpuDifficulty;
    std::uint8_t versusRoundTime;
    std::uint8_t storyRounds;
    std::uint8_t versusRounds;
    std::uint8_t streakThreshold;
    std::uint8_t attractSound; // 0 silences the attract mode
    std::uint8_t resultScreen;
    std::uint8_t resultFlag;
    std::uint8_t storyRoundTime;
    std::uint8_t masterVolume; // volumes 0..15
    std::uint8_t musicVolume;  // also the movie sound's volume
    std::uint8_t seVolume;
    std::uint8_t voiceVolume;
    std::uint8_t reserved1[2];
    std::uint8_t optionFlags;
    std::uint8_t trophyBits[3];
    std::uint8_t reserved2[153];
    std::uint8_t bindingSlotValid[BINDING_SLOT_COUNT];
    char keyNames[BINDING_SLOT_COUNT][BINDING_NAME_ENTRIES][BINDING_NAME_BYTES];
    std::uint8_t fullscreen;   // 0 windowed, 1 full screen
    std::uint8_t verticalSync; // 1 on, 0 off
    std::uint8_t reserved3[2];

    // Zeroes the block and writes its header and the defaults of a fresh save.
    void setDefaults();
    // Writes only the header over a zeroed block (the read buffer before a read).
    void setHeaderOnly();
    bool hasValidHeader() const;
    // What a loaded block may hold: volumes to 0..15, the attract-sound, full-screen and
    // vertical-sync bytes to 0..1.
    void clampLoadedValues();

    // Trophy n (0..18) in byte 32 + n / 8 at bit n mod 8; other n read false and store nothing.
    bool trophyBit(int n) const;
    void setTrophyBit(int n, bool set);
    // Slot 0..3 holds saved key names; other slots read false and store nothing.
    bool bindingSlotHoldsNames(int slot) const;
    void setBindingSlotHoldsNames(int slot, bool holds);
    // The key name of a binding (slot 0..3, binding 0..22) up to its NUL or its 15th byte;
    // empty outside the table. Storing cuts the name to 15 bytes and pads with NULs.
    std::string_view bindingKeyName(int slot, int binding) const;
    void setBindingKeyName(int slot, int binding, std::string_view name);
};

// The play counters after the settings and the gap.
struct BookkeepingRecord {
    static constexpr std::uint32_t BLOCK_SIZE = 56;

    char magic[4];   // "VOBK"
    char version[4]; // "1.00"
    std::uint32_t blockSize;
    std::uint32_t playCount; // at most 1,000,000
    // Logic-step units the game has run (the frame hooks count them).
    std::uint64_t operatingTime;
    std::uint64_t playTime;
    std::uint64_t averagePlayTime;
    std::uint64_t reservedCounter;
    std::uint64_t currentPlayTime;

    // Zeroes the record and writes its header.
    void setDefaults();
    bool hasValidHeader() const;
};

// The whole system save file.
struct SystemSaveImage {
    static constexpr std::uint32_t FILE_SIZE = 2304;

    SystemConfig config;
    std::uint8_t gap[4];
    BookkeepingRecord bookkeeping;

    // Both headers valid (magic, size and version each).
    bool hasValidHeaders() const;
};

// A timestamp as the profiles store it: year, month, day, hour, minute, second, one spare 0.
struct SaveTimestamp {
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    std::uint8_t spare;
};

// One story best time: times in logic steps (216000 = 60:00:00 shown), values as stored.
struct BestTimeRecord {
    static constexpr std::uint32_t NO_TIME = 216000;

    std::uint32_t time;
    std::uint16_t value;
    std::uint16_t reserved;
    std::uint32_t secondTime;
    std::uint16_t secondValue;
    std::uint16_t reserved2;
};

// The first game file.
struct PlayData {
    static constexpr std::uint32_t BLOCK_SIZE = 1144;
    static constexpr int DEVICE_COUNT = 4;
    static constexpr int MASKS_PER_DEVICE = 16;
    static constexpr int BEST_TIME_COUNT = 21;
    static constexpr std::int32_t UNLOCK_ID_COUNT = 1920;

    char magic[4];   // "VOPY"
    char version[4]; // "1.02"
    std::uint32_t blockSize;
    std::uint8_t reserved0[12];
    SaveTimestamp saveTimestamp; // local time of the last save
    std::uint32_t saveCounter;   // +1 per save
    std::uint8_t reserved1[256];
    std::uint8_t onlineSelections[2][4];
    std::uint32_t deviceButtonMasks[DEVICE_COUNT][MASKS_PER_DEVICE];
    BestTimeRecord bestTimes[BEST_TIME_COUNT];
    std::uint8_t unlockBits[240];
    std::uint32_t mainMenuRow;
    std::uint32_t storyClearFlags; // bit n: a story ladder cleared at CPU difficulty n
    std::uint32_t profileTextSize; // bytes of the profile text saved with this block

    // Zeroes the block and writes its header and the defaults of a fresh save.
    void setDefaults();
    bool hasValidHeader() const;
    // Writes only the header over a zeroed block (the read buffer before a read).
    void setHeaderOnly();

    // Unlock id 0..1919 in byte id / 8 at bit id mod 8; other ids read false, store nothing.
    bool unlockBit(std::int32_t id) const;
    void setUnlockBit(std::int32_t id, bool set);
};

static_assert(sizeof(SystemConfig) == SystemConfig::BLOCK_SIZE);
static_assert(offsetof(SystemConfig, cpuDifficulty) == 16);
static_assert(offsetof(SystemConfig, masterVolume) == 25);
static_assert(offsetof(SystemConfig, optionFlags) == 31);
static_assert(offsetof(SystemConfig, trophyBits) == 32);
static_assert(offsetof(SystemConfig, bindingSlotValid) == 188);
static_assert(offsetof(SystemConfig, keyNames) == 192);
static_assert(offsetof(SystemConfig, fullscreen) == 2240);
static_assert(sizeof(BookkeepingRecord) == BookkeepingRecord::BLOCK_SIZE);
static_assert(offsetof(BookkeepingRecord, operatingTime) == 16);
static_assert(offsetof(BookkeepingRecord, currentPlayTime) == 48);
static_assert(sizeof(SystemSaveImage) == SystemSaveImage::FILE_SIZE);
static_assert(offsetof(SystemSaveImage, bookkeeping) == 2248);
static_assert(sizeof(SaveTimestamp) == 8 && sizeof(BestTimeRecord) == 16);
static_assert(sizeof(PlayData) == PlayData::BLOCK_SIZE);
static_assert(offsetof(PlayData, saveTimestamp) == 24);
static_assert(offsetof(PlayData, onlineSelections) == 292);
static_assert(offsetof(PlayData, deviceButtonMasks) == 300);
static_assert(offsetof(PlayData, bestTimes) == 556);
static_assert(offsetof(PlayData, unlockBits) == 892);
static_assert(offsetof(PlayData, mainMenuRow) == 1132);
static_assert(offsetof(PlayData, profileTextSize) == 1140);
