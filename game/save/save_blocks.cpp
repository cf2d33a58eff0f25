/*
 * Prepares, checks and edits the fixed-size save blocks directly in their byte images. A fresh
 * block gets zeros, a header and its defaults, while setHeaderOnly prepares a buffer that a read
 * then fills. After a read the header check comes first, because the fields mean nothing under
 * another version; clampLoadedValues then bounds part of the settings. The bit and key-name
 * accessors check their indexes themselves, so a bad index reads as false or empty and writes
 * nothing.
 */
#include "game/save/save_blocks.h"

#include <algorithm>
#include <cstring>

namespace {

// Four characters without a closing NUL, so these are compared and copied by length; string
// functions would run past the end.
constexpr char SYSTEM_CONFIG_MAGIC[4] = {'V', 'O', 'C', 'F'};
constexpr char SYSTEM_CONFIG_VERSION[4] = {'1', '.', '0', '5'};
constexpr char BOOKKEEPING_MAGIC[4] = {'V', 'O', 'B', 'K'};
constexpr char BOOKKEEPING_VERSION[4] = {'1', '.', '0', '0'};
constexpr char PLAY_DATA_MAGIC[4] = {'V', 'O', 'P', 'Y'};
constexpr char PLAY_DATA_VERSION[4] = {'1', '.', '0', '2'};

// A fresh save's button masks of every device; words 0..13 feed the action slots.
constexpr std::uint32_t DEFAULT_DEVICE_MASKS[PlayData::MASKS_PER_DEVICE] = {
    8, 16, 4, 2, 128, 0, 0, 0, 0, 0, 0, 0, 512, 1024, 4096, 0};
constexpr std::uint8_t DEFAULT_ONLINE_SELECTIONS[2][4] = {{1, 4, 0, 0}, {2, 3, 0, 0}};

// Versions compare exactly: a block of another version is broken, never converted.
bool headerMatches(const char (&magic)[4], const char (&version)[4], std::uint32_t size,
                   const char (&wantMagic)[4], const char (&wantVersion)[4],
                   std::uint32_t wantSize) {
    // The size compared is the one stored inside the block, not the number of bytes read, so this
    // check does not notice a file that was cut short.
    return std::memcmp(magic, wantMagic, 4) == 0 && std::memcmp(version, wantVersion, 4) == 0 &&
           size == wantSize;
}

// keyNames has 32 entries per slot, but only bindings 0..22 pass; the remaining entries cannot be
// reached through the accessors.
bool bindingInTable(int slot, int binding) {
    return slot >= 0 && slot < BINDING_SLOT_COUNT && binding >= 0 && binding < BINDINGS_PER_SLOT;
}

} // namespace

void SystemConfig::setHeaderOnly() {
    // Zeroing must come before the header is written, and it also gives the reserved bytes a
    // defined value in the saved image.
    std::memset(this, 0, sizeof(*this));
    std::memcpy(magic, SYSTEM_CONFIG_MAGIC, 4);
    std::memcpy(version, SYSTEM_CONFIG_VERSION, 4);
    blockSize = BLOCK_SIZE;
}

// Fields not set here keep the zero from setHeaderOnly: no trophies, no valid binding slots and
// empty key names.
void SystemConfig::setDefaults() {
    setHeaderOnly();
    cpuDifficulty = 2;
    versusRoundTime = 1;
    storyRounds = 2;
    versusRounds = 2;
    streakThreshold = 0;
    attractSound = 1;
    resultScreen = 1;
    resultFlag = 0;
    storyRoundTime = 1;
    masterVolume = SAVE_VOLUME_MAX;
    musicVolume = SAVE_VOLUME_MAX;
    seVolume = SAVE_VOLUME_MAX;
    voiceVolume = SAVE_VOLUME_MAX;
    fullscreen = 0;
    verticalSync = 1;
}

bool SystemConfig::hasValidHeader() const {
    return headerMatches(magic, version, blockSize, SYSTEM_CONFIG_MAGIC, SYSTEM_CONFIG_VERSION,
                         BLOCK_SIZE);
}

void SystemConfig::clampLoadedValues() {
    // The bytes are unsigned, so only the upper end needs a limit: 200 becomes 15.
    for (std::uint8_t* volume : {&masterVolume, &musicVolume, &seVolume, &voiceVolume})
        *volume = std::min<std::uint8_t>(*volume, SAVE_VOLUME_MAX);
    for (std::uint8_t* flag : {&attractSound, &fullscreen, &verticalSync})
        *flag = std::min<std::uint8_t>(*flag, 1);
}

bool SystemConfig::trophyBit(int n) const {
    // The range test runs first and short-circuits, so a bad n never indexes the array. Trophy 10
    // is bit 2 of byte 1.
    return n >= 0 && n < TROPHY_BIT_COUNT && (trophyBits[n / 8] >> (n % 8) & 1) != 0;
}

void SystemConfig::setTrophyBit(int n, bool set) {
    if (n < 0 || n >= TROPHY_BIT_COUNT)
        return;
    // For trophy 10 the mask is 4: setting ORs it into byte 1, clearing ANDs with its complement,
    // and the other seven bits stay.
    const auto bit = static_cast<std::uint8_t>(1u << (n % 8));
    trophyBits[n / 8] =
        static_cast<std::uint8_t>(set ? trophyBits[n / 8] | bit : trophyBits[n / 8] & ~bit);
}

bool SystemConfig::bindingSlotHoldsNames(int slot) const {
    return slot >= 0 && slot < BINDING_SLOT_COUNT && bindingSlotValid[slot] != 0;
}

void SystemConfig::setBindingSlotHoldsNames(int slot, bool holds) {
    if (slot >= 0 && slot < BINDING_SLOT_COUNT)
        bindingSlotValid[slot] = holds ? 1 : 0;
}

// The view points into the block itself, so it is good only while the block lives and this name is
// not overwritten.
std::string_view SystemConfig::bindingKeyName(int slot, int binding) const {
    if (!bindingInTable(slot, binding))
        return {};
    const char* name = keyNames[slot][binding];
    // A stored name without its NUL still ends at the last byte of its field.
    const void* end = std::memchr(name, 0, BINDING_NAME_BYTES - 1);
    const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - name)
                                   : BINDING_NAME_BYTES - 1;
    return {name, length};
}

void SystemConfig::setBindingKeyName(int slot, int binding, std::string_view name) {
    if (!bindingInTable(slot, binding))
        return;
    char* field = keyNames[slot][binding];
    // Clearing first removes the tail of a longer old name and supplies the closing NUL. The name
    // passed in must not be a view of this same field, or it would be erased before the copy.
    std::memset(field, 0, BINDING_NAME_BYTES);
    const std::size_t length = std::min<std::size_t>(name.size(), BINDING_NAME_BYTES - 1);
    std::memcpy(field, name.data(), length);
}

// Zero is the right start for the counters, so the header is all that has to be added.
void BookkeepingRecord::setDefaults() {
    std::memset(this, 0, sizeof(*this));
    std::memcpy(magic, BOOKKEEPING_MAGIC, 4);
    std::memcpy(version, BOOKKEEPING_VERSION, 4);
    blockSize = BLOCK_SIZE;
}

bool BookkeepingRecord::hasValidHeader() const {
    return headerMatches(magic, version, blockSize, BOOKKEEPING_MAGIC, BOOKKEEPING_VERSION,
                         BLOCK_SIZE);
}

// The four gap bytes between the two blocks are not examined.
bool SystemSaveImage::hasValidHeaders() const {
    return config.hasValidHeader() && bookkeeping.hasValidHeader();
}

void PlayData::setHeaderOnly() {
    std::memset(this, 0, sizeof(*this));
    std::memcpy(magic, PLAY_DATA_MAGIC, 4);
    std::memcpy(version, PLAY_DATA_VERSION, 4);
    blockSize = BLOCK_SIZE;
}

// The unlock bits, the save counter and the story clear flags start at the zero left by
// setHeaderOnly.
void PlayData::setDefaults() {
    setHeaderOnly();
    std::memcpy(onlineSelections, DEFAULT_ONLINE_SELECTIONS, sizeof(onlineSelections));
    for (auto& masks : deviceButtonMasks)
        std::copy(std::begin(DEFAULT_DEVICE_MASKS), std::end(DEFAULT_DEVICE_MASKS), masks);
    // Both times need the NO_TIME marker, since the zero left by the clearing would read as an
    // unbeatable time.
    for (BestTimeRecord& record : bestTimes) {
        record.time = BestTimeRecord::NO_TIME;
        record.secondTime = BestTimeRecord::NO_TIME;
    }
}

bool PlayData::hasValidHeader() const {
    return headerMatches(magic, version, blockSize, PLAY_DATA_MAGIC, PLAY_DATA_VERSION, BLOCK_SIZE);
}

bool PlayData::unlockBit(std::int32_t id) const {
    // The last id, 1919, is bit 7 of byte 239, which is exactly the end of the 240-byte array.
    return id >= 0 && id < UNLOCK_ID_COUNT && (unlockBits[id / 8] >> (id % 8) & 1) != 0;
}

void PlayData::setUnlockBit(std::int32_t id, bool set) {
    if (id < 0 || id >= UNLOCK_ID_COUNT)
        return;
    // Only the bit of this id changes. The complement is computed as an int, hence the cast back
    // to a byte.
    const auto bit = static_cast<std::uint8_t>(1u << (id % 8));
    unlockBits[id / 8] =
        static_cast<std::uint8_t>(set ? unlockBits[id / 8] | bit : unlockBits[id / 8] & ~bit);
}
