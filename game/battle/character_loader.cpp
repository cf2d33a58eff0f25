/*
 * Keeps character animations, box data and voice archives in a fixed array of slots, found through
 * two index tables, one by asset id and one by participant kind. A request claims the first free
 * slot and starts its reads; polling then moves every pending slot on until all its parts have
 * ended. Slots started while others are still loading join the same batch and share one busy and
 * one failed flag. A voice archive can be held by several slots of one asset, so it is counted by
 * reference, while the loaders belong to the slot and are emptied for reuse.
 */
#include "game/battle/character_loader.h"

#include <algorithm>
#include <new>

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/core/file_thread.h"
#include "engine/media/game_sound.h"
#include "game/battle/battle_app_access.h"
#include "platform/clock.h"

namespace {

// Slot 0 is a real slot, so an empty table entry needs a value outside 0..255.
constexpr std::int32_t NO_SLOT = -1;

bool validKind(int kind) {
    return kind >= 0 && kind <= CharacterLoader::KIND_BY_ASSET;
}

bool validAsset(int assetId) {
    return assetId >= 0 && assetId < CHARACTER_ASSET_COUNT;
}

// The colour rule: the requested colour for the coloured assets, else colour 0.
int fileColour(int assetId, int colour) {
    // A colour out of range falls back to 0 and is not clamped: with a highest colour of 6, asset
    // 5 in colour 7 gives 0, and colour 6 gives 6. The result is used directly as an index into
    // animePaths.
    const bool coloured = assetId >= 1 && assetId <= LAST_COLOURED_ASSET && colour >= 0 &&
                          colour <= LAST_COLOURED_COLOUR;
    return coloured ? colour : 0;
}

} // namespace

RMemPool& characterLoaderPool() {
    // Built on first use, so the pool exists before the first allocation whatever the order of
    // static initialisation.
    static RMemPool pool;
    return pool;
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, so whoever creates the loader has to test the pointer.
void* CharacterLoader::operator new(std::size_t size) noexcept {
    return characterLoaderPool().allocObject(size);
}

void* CharacterLoader::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return characterLoaderPool().allocObject(size);
}

void CharacterLoader::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

CharacterLoader::CharacterLoader() {
    // The tables start zero-filled, which would point every asset and participant at slot 0.
    m_slotOfAsset.fill(NO_SLOT);
    m_slotOfPlayer.fill(NO_SLOT);
}

CharacterLoader::~CharacterLoader() {
    releaseEverything();
}

int* CharacterLoader::tableEntry(int kind, int assetId) {
    if (kind == KIND_BY_ASSET)
        return validAsset(assetId) ? &m_slotOfAsset[assetId] : nullptr;
    // The address of the entry is returned, not its value, so that request and freePlayerSlot can
    // rewrite it. Null means the kind or asset has no entry.
    return kind >= 0 && kind < PARTICIPANT_KINDS ? &m_slotOfPlayer[kind] : nullptr;
}

const CharacterLoader::Slot* CharacterLoader::slotOf(int kind, int assetId) const {
    int slot = NO_SLOT;
    // Kind 4 with an invalid asset also fails the second test, as 4 is not below
    // PARTICIPANT_KINDS, and so ends with no slot.
    if (kind == KIND_BY_ASSET && validAsset(assetId))
        slot = m_slotOfAsset[assetId];
    else if (kind >= 0 && kind < PARTICIPANT_KINDS)
        slot = m_slotOfPlayer[kind];
    return slot >= 0 && slot < SLOT_COUNT ? &m_slots[slot] : nullptr;
}

bool CharacterLoader::request(int kind, int assetId, int colour, int level) {
    if (!validKind(kind) || !validAsset(assetId))
        return false;
    int* entry = tableEntry(kind, assetId);
    // The level is stored in one byte: 300 becomes 255 and -5 becomes 0, where a plain cast would
    // wrap.
    const std::uint8_t keep = static_cast<std::uint8_t>(std::clamp(level, 0, 255));
    if (*entry != NO_SLOT) {
        // A level only rises here: asking at 2 for an asset kept at 5 leaves 5.
        m_assetLevel[assetId] = std::max(m_assetLevel[assetId], keep);
        return true;
    }
    int slot = NO_SLOT;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (!m_slots[i].inUse) {
            slot = i;
            break;
        }
    }
    if (slot == NO_SLOT)
        return false;
    const CharacterAssetRecord& record = *characterAssetRecord(assetId);
    // The archive is looked up before startSlot runs, and this reference keeps it alive meanwhile.
    // A hit saves reading the same voices twice.
    const RRef<RMemBlock> shared = record.voicePath.empty() ? nullptr : findSlotByKey(assetId);
    // The table entry is written only after a successful start, so a failed request leaves it at
    // -1 and can be repeated.
    if (!startSlot(slot, assetId, record, fileColour(assetId, colour), shared))
        return false;
    *entry = slot;
    if (kind == KIND_BY_ASSET)
        m_assetLevel[assetId] = keep;
    return true;
}

bool CharacterLoader::startSlot(int index, int assetId, const CharacterAssetRecord& record,
                                int colour, const RRef<RMemBlock>& sharedArchive) {
    // Clears what an earlier failed start left in the slot, such as its error and asset id.
    freeSlot(index);
    Slot& slot = m_slots[index];
    if (!slot.anime || !slot.box)
        return false;
    slot.assetId = assetId;
    slot.colour = colour;
    // On failure inUse is still false, so the slot stays free, yet its error, asset and colour
    // remain readable until it is claimed again.
    if (!slot.anime->open(record.animePaths[colour], VOXA_RRaniLoader8888::CHARACTER_HEAP)) {
        failSlot(slot, SlotFile::ANIMATION, slot.anime->errorCode());
        return false;
    }
    if (!record.boxPath.empty())
        slot.box->startRead(record.boxPath);
    if (sharedArchive) {
        slot.voiceArchive = sharedArchive;
        slot.key = assetId;
    } else if (!record.voicePath.empty()) {
        startVoiceRead(slot, assetId, record.voicePath);
    }
    // Only the first slot of a batch clears the failure flag. A slot that joins later must not
    // hide a failure already noted.
    if (!m_busy) {
        m_busy = true;
        m_failed = false;
    }
    // An archive that does not open fails the batch at once; the rest of the slot still loads.
    if (slot.error != 0)
        m_failed = true;
    slot.inUse = true;
    slot.pending = true;
    return true;
}

void CharacterLoader::startVoiceRead(Slot& slot, int assetId, const std::u16string& path) {
    RFile* file = new (std::nothrow) RFile;
    if (!file) {
        failSlot(slot, SlotFile::VOICES, FILE_ERROR_OTHER);
        return;
    }
    if (!file->open(path, FILE_MODE_READ_DATA)) {
        failSlot(slot, SlotFile::VOICES,
                 file->errorCode() != 0 ? file->errorCode() : FILE_ERROR_OTHER);
        delete file;
        return;
    }
    const std::uint32_t size = file->size();
    RRef<RMemBlock> archive = RMemBlock_heap::create(size, VOICE_ALIGNMENT, VOICE_HEAP);
    // The read is asynchronous and writes into the archive's memory, so both the file and the
    // archive have to outlive it; the slot takes them over below.
    if (!archive || (size != 0 && !file->readAsync(archive->data(), size, 0, FILE_ORIGIN_BEGIN))) {
        failSlot(slot, SlotFile::VOICES, FILE_ERROR_OTHER);
        delete file;
        return;
    }
    if (size == 0)
        delete file; // nothing to read: the empty archive is complete
    else
        slot.voiceFile = file;
    slot.voiceArchive = archive;
    slot.key = assetId;
}

bool CharacterLoader::loadSync(int assetId) {
    if (!request(KIND_BY_ASSET, assetId, 0, SYNC_LEVEL))
        return false;
    // An asset already served with no batch in flight started nothing: its own slot answers,
    // not the failure of an earlier, unrelated batch.
    if (!m_busy) {
        const int slot = slotOfAsset(assetId);
        return slot != NO_SLOT && m_slots[slot].error == 0;
    }
    // The wait covers the whole batch, so an unrelated load in it can delay this call or make it
    // false. It stops at the first failure, possibly with reads still pending, which later polls
    // finish.
    while (m_busy && !m_failed) {
        kq::platform::sleepMilliseconds(1);
        poll();
    }
    return !m_failed;
}

void CharacterLoader::closeVoiceFile(Slot& slot) {
    delete slot.voiceFile; // closing waits for a read in flight
    slot.voiceFile = nullptr;
}

// Every slot that shares an archive whose read failed lets it go: its bytes are incomplete.
void CharacterLoader::dropVoiceArchive(const RRef<RMemBlock>& archive) {
    // The argument may be a reference to a slot's own member, which the loop resets. This copy
    // keeps the address valid for comparing the remaining slots.
    const RRef<RMemBlock> held = archive;
    for (Slot& each : m_slots) {
        if (each.voiceArchive && each.voiceArchive.get() == held.get()) {
            each.voiceArchive.reset();
            each.key = 0;
        }
    }
}

void CharacterLoader::failSlot(Slot& slot, SlotFile file, std::int32_t error) {
    // There is room for one error: a later failure of the same slot replaces the earlier one
    // together with its file name.
    slot.error = error;
    slot.failedFile = file;
}

// True once all three parts of the slot have ended; each error is taken once.
bool CharacterLoader::pollSlot(Slot& slot) {
    std::int32_t error = 0;
    bool done = true;
    // All three parts are polled on each call, even when one is not finished, so none holds up
    // another.
    if (!slot.anime->poll(&error))
        done = false;
    else if (error != 0)
        failSlot(slot, SlotFile::ANIMATION, error);
    if (!slot.box->poll(&error))
        done = false;
    else if (error != 0)
        failSlot(slot, SlotFile::BOX_DATA, error);
    if (slot.voiceFile) {
        if (!slot.voiceFile->isFinished()) {
            done = false;
        } else {
            const bool read =
                slot.voiceFile->state() == RFile::STATE_DONE && slot.voiceFile->errorCode() == 0;
            if (!read) {
                // The error code has to be read before closeVoiceFile deletes the file.
                failSlot(slot, SlotFile::VOICES,
                         slot.voiceFile->errorCode() != 0 ? slot.voiceFile->errorCode()
                                                          : FILE_ERROR_OTHER);
                closeVoiceFile(slot);
                dropVoiceArchive(slot.voiceArchive);
            } else {
                closeVoiceFile(slot);
            }
        }
    }
    // A failed part marks the batch only once the slot's other parts have ended too.
    if (done && slot.error != 0)
        m_failed = true;
    return done;
}

void CharacterLoader::poll() {
    recordCall("CharacterLoader::poll");
    if (!m_busy)
        return;
    bool allDone = true;
    for (Slot& slot : m_slots) {
        if (!slot.inUse || !slot.pending)
            continue;
        if (pollSlot(slot))
            slot.pending = false;
        else
            allDone = false;
    }
    if (allDone)
        m_busy = false;
}

RRef<VOXA_RRaniLoader8888> CharacterLoader::animeDataOf(int kind, int assetId) const {
    const Slot* slot = slotOf(kind, assetId);
    // Neither pending nor error is tested, so the loader returned may still be loading.
    return slot ? slot->anime : nullptr;
}

RRef<VOXA_RRboxLoader> CharacterLoader::boxDataOf(int kind, int assetId) const {
    const Slot* slot = slotOf(kind, assetId);
    return slot ? slot->box : nullptr;
}

RRef<RMemBlock> CharacterLoader::findSlotByKey(int assetId) {
    recordCall("CharacterLoader::findSlotByKey", assetId);
    // Key 0 marks a slot without an archive, so searching for 0 would match such a slot.
    if (assetId <= 0)
        return nullptr;
    for (const Slot& slot : m_slots) {
        if (slot.key == assetId)
            return slot.voiceArchive;
    }
    return nullptr;
}

void CharacterLoader::freeSlot(int index) {
    if (index < 0 || index >= SLOT_COUNT)
        return;
    // The slot's table entry is not touched here; the caller has to reset it, or it would go on
    // naming a freed slot.
    Slot& slot = m_slots[index];
    if (slot.anime)
        slot.anime->unload();
    if (slot.box)
        slot.box->freeAll();
    if (slot.key != 0)
        stopVoicesByKey(slot.key);
    // The file is closed before the archive is released, because a read in flight still writes
    // into that memory.
    closeVoiceFile(slot);
    slot.voiceArchive.reset();
    slot.key = 0;
    slot.error = 0;
    slot.assetId = -1;
    slot.colour = 0;
    slot.failedFile = SlotFile::NONE;
    slot.inUse = false;
    slot.pending = false;
}

bool CharacterLoader::freePlayerSlot(int kind, int assetId) {
    if (!validKind(kind))
        return false;
    int* entry = tableEntry(kind, assetId);
    if (!entry || *entry == NO_SLOT)
        return false;
    freeSlot(*entry);
    *entry = NO_SLOT;
    return true;
}

void CharacterLoader::dropRoundAssets() {
    recordCall("CharacterLoader::dropRoundAssets");
    if (battleGameModeId() == GAMEMODE_HARIAI)
        return;
    for (int assetId = 0; assetId < CHARACTER_ASSET_COUNT; ++assetId) {
        // An asset loaded by loadSync at level 3 goes, as does one at 4; one at 5 stays.
        if (m_slotOfAsset[assetId] != NO_SLOT && m_assetLevel[assetId] <= ROUND_LEVEL_LIMIT) {
            freeSlot(m_slotOfAsset[assetId]);
            m_slotOfAsset[assetId] = NO_SLOT;
        }
    }
    // Participant slots go whatever level their asset has.
    for (std::int32_t& entry : m_slotOfPlayer) {
        if (entry != NO_SLOT)
            freeSlot(entry);
        entry = NO_SLOT;
    }
}

int CharacterLoader::slotOfAsset(int assetId) const {
    return validAsset(assetId) ? m_slotOfAsset[assetId] : NO_SLOT;
}

int CharacterLoader::slotOfPlayer(int kind) const {
    return kind >= 0 && kind < PARTICIPANT_KINDS ? m_slotOfPlayer[kind] : NO_SLOT;
}

std::uint8_t CharacterLoader::assetLevel(int assetId) const {
    return validAsset(assetId) ? m_assetLevel[assetId] : 0;
}

bool CharacterLoader::slotInUse(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT && m_slots[slot].inUse;
}

std::int32_t CharacterLoader::slotError(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? m_slots[slot].error : 0;
}

std::u16string CharacterLoader::slotFailedPath(int slot) const {
    if (slot < 0 || slot >= SLOT_COUNT)
        return {};
    const Slot& s = m_slots[slot];
    // A slot that holds nothing has asset id -1, and without a record the path is empty.
    const CharacterAssetRecord* record = characterAssetRecord(s.assetId);
    if (!record)
        return {};
    switch (s.failedFile) {
    case SlotFile::ANIMATION:
        return record->animePaths[s.colour];
    case SlotFile::BOX_DATA:
        return record->boxPath;
    case SlotFile::VOICES:
        return record->voicePath;
    case SlotFile::NONE:
        break;
    }
    return {};
}

std::int32_t CharacterLoader::slotKey(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? m_slots[slot].key : 0;
}

RRef<RMemBlock> CharacterLoader::slotVoiceArchive(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? m_slots[slot].voiceArchive : nullptr;
}
