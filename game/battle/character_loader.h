// The character asset cache: per character asset its animation (.rani), box data (.rbox) and
// voice archive, read in the background into 256 slots and handed to display objects; and the
// shared effect animation set of the super moves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "engine/core/file.h"
#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "game/battle/character_assets.h"
#include "game/battle/rani_loader.h"
#include "game/battle/rbox_loader.h"

class RCameraNode;

// The pool the cache comes from while it is active (else heap 0).
RMemPool& characterLoaderPool();

// Main thread only; the reads run on the file thread. Participant kinds 0..3 are 2 x side +
// role (0 main, 1 partner); kind 4 addresses a slot by asset id. A failed load sets failed()
// until the next batch of loads starts, and its slot keeps the error (slotError); busy() clears
// once every started slot has finished, failed or not.
class CharacterLoader : public RObject {
public:
    static constexpr int SLOT_COUNT = 256;
    static constexpr int PARTICIPANT_KINDS = 4;
    static constexpr int KIND_BY_ASSET = 4;
    static constexpr int VOICE_HEAP = 1;
    static constexpr std::uint32_t VOICE_ALIGNMENT = 32;
    // Kept across dropRoundAssets: assets requested at a level above this.
    static constexpr std::uint8_t ROUND_LEVEL_LIMIT = 4;
    // The level loadSync requests at.
    static constexpr std::uint8_t SYNC_LEVEL = 3;
    // dropRoundAssets frees nothing in this game mode.
    static constexpr std::int32_t GAMEMODE_HARIAI = 10;
    static constexpr int SHARED_SET_COUNT = 2;

    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    CharacterLoader();
    // Shuts down: every read is closed before its memory goes.
    ~CharacterLoader() override;
    CharacterLoader(const CharacterLoader&) = delete;
    CharacterLoader& operator=(const CharacterLoader&) = delete;

    // Once after construction: the default pixel scale, the shared effect set, empty tables
    // and a new animation and box loader per slot.
    virtual void init();
    // Releases the shared set, every slot's loaders and voice archive; nothing stays open.
    virtual void shutdown();

    // Starts the load of asset 0..33 for kind 0..4 in colour (used for assets 1..20 and colours
    // 0..6, else colour 0) at keep level. A kind already served only raises the asset's level
    // and answers true. False for a kind or asset outside the ranges, no free slot, or an
    // animation file that does not open (the kind's entry stays -1).
    bool request(int kind, int assetId, int colour, int level);
    // request(4, assetId, 0, 3), then polls with 1 ms sleeps until busy clears: true when no
    // load failed, false as soon as one does.
    bool loadSync(int assetId);
    // Once per frame: advances every started slot.
    virtual void poll();

    // The slot's loaders of kind 0..3 (assetId ignored) or of asset 0..33 for kind 4; null for
    // a kind or asset outside the ranges or no slot.
    RRef<VOXA_RRaniLoader8888> animeDataOf(int kind, int assetId) const;
    RRef<VOXA_RRboxLoader> boxDataOf(int kind, int assetId) const;
    RRef<VOXA_RRaniLoader8888> sharedAnimeData() const { return m_shared[1]; }
    // The voice archive of the first slot (slot order) whose key is the asset id; null when
    // none (and for ids below 1, which have no voices).
    virtual RRef<RMemBlock> findSlotByKey(int assetId);

    // Unloads slot 0..255: its loaders emptied, its voices stopped, its voice file closed and
    // archive released; the slot is free.
    void freeSlot(int slot);
    // Frees the slot animeDataOf would use and sets that entry to -1; false when there is
    // none.
    bool freePlayerSlot(int kind, int assetId);
    // At the end of a match (not in game mode 10): frees the assets at levels 4 and below and
    // the four participant slots.
    virtual void dropRoundAssets();

    // Virtual so that a screen's tests can hold the loader busy.
    virtual bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }
    int slotOfAsset(int assetId) const;
    int slotOfPlayer(int kind) const;
    std::uint8_t assetLevel(int assetId) const;
    bool slotInUse(int slot) const;
    // The last error of the slot's loads (animation, box data or voice archive); 0 for none.
    std::int32_t slotError(int slot) const;
    // The virtual path of the file whose load gave slotError (the .rani, the .rbox or the
    // voice archive of the slot's asset and colour); empty when none failed.
    std::u16string slotFailedPath(int slot) const;
    std::int32_t slotKey(int slot) const;
    RRef<RMemBlock> slotVoiceArchive(int slot) const;

protected:
    // The files of a slot, for naming the one that failed.
    enum class SlotFile : std::uint8_t { NONE, ANIMATION, BOX_DATA, VOICES };
    struct Slot {
        bool inUse = false;
        bool pending = false; // started in the current batch and not finished yet
        RRef<VOXA_RRaniLoader8888> anime;
        RRef<VOXA_RRboxLoader> box;
        RRef<RMemBlock> voiceArchive;
        RFile* voiceFile = nullptr; // open while the archive is read
        std::int32_t key = 0;
        std::int32_t error = 0;
        std::int32_t assetId = -1; // what was started in the slot: the asset and its file colour
        std::int32_t colour = 0;
        SlotFile failedFile = SlotFile::NONE; // the file error came from
    };
    // Tests reach the slot limit through a subclass; the public operations cannot fill more
    // slots than there are table entries.
    Slot& slotAt(int slot) { return m_slots[slot]; }

private:
    int* tableEntry(int kind, int assetId);
    const Slot* slotOf(int kind, int assetId) const;
    bool startSlot(int slot, int assetId, const CharacterAssetRecord& record, int colour,
                   const RRef<RMemBlock>& sharedArchive);
    void startVoiceRead(Slot& slot, int assetId, const std::u16string& path);
    bool pollSlot(Slot& slot);
    static void failSlot(Slot& slot, SlotFile file, std::int32_t error);
    void dropVoiceArchive(const RRef<RMemBlock>& archive);
    void closeVoiceFile(Slot& slot);
    void loadSharedSet();
    // shutdown's work, also run by the destructor.
    void releaseEverything();

    std::array<RRef<VOXA_RRaniLoader8888>, SHARED_SET_COUNT> m_shared;
    std::array<std::int32_t, CHARACTER_ASSET_COUNT> m_slotOfAsset{};
    std::array<std::uint8_t, CHARACTER_ASSET_COUNT> m_assetLevel{};
    std::array<std::int32_t, PARTICIPANT_KINDS> m_slotOfPlayer{};
    bool m_busy = false;
    bool m_failed = false;
    std::array<Slot, SLOT_COUNT> m_slots;
};

// The default pixel scale: the camera set to the standard battle view (field of view
// 0.30717796, eye (0, 1, 10.49), target point (0, 1.25, 0) unless it follows a node), then
// aspect x tan(f / 2) x distance x 2 / layoutWidth with f the clamped field of view times the
// zoom. layoutWidth is the first viewport's layout width, so every window size agrees.
float computeDefaultPixelScale(RCameraNode& camera, std::int32_t layoutWidth);
