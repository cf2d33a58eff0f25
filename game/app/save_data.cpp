/*
 * Moves the system and game saves between live blocks in memory and their storage: files in the
 * save folder, done on return, or requests that a save thread carries out later. A read fills a
 * separate buffer, and a finish call copies it to the live block once status and headers are good.
 * Operation state sits in one shared object; writeGameSave and readGameSave use it under the save
 * lock, the system operations without it. With the remote backend, start an operation, poll its
 * idle test, take its status, then finish a read.
 */
#include "game/app/save_data.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/call_log.h"
#include "engine/core/heap_table.h"
#include "engine/core/value_document.h"
#include "engine/media/game_sound.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/process_locks.h"
#include "game/app/remote_save.h"
#include "game/profile/player_profile.h"

namespace {

constexpr std::uint32_t RECEIVE_BLOCK_ALIGNMENT = 4;

// One instance carries an operation's state from its start to its finish. The read buffers live
// here because a queued remote read fills them after the starting call has returned.
struct SaveOperations {
    SystemSaveImage systemReadBuffer{};
    PlayData gameReadBuffer{};
    std::int32_t systemWriteStatus = SAVE_STATUS_DONE;
    std::int32_t systemReadStatus = SAVE_STATUS_DONE;
    std::int32_t systemDeleteStatus = SAVE_STATUS_DONE;
    std::int32_t gameWriteStatus = SAVE_STATUS_DONE;
    std::int32_t gameReadStatus = SAVE_STATUS_DONE;
    std::int32_t requestMarker = 0;
    std::int32_t completionWord = 0;
    // The remote game read: the profile text arrives here while the read is pending.
    RRef<RMemBlock> receiveBlock;
    std::uint32_t receivedTextBytes = 0;
    bool remoteReadPending = false;
    // The text of a profile of another version, kept as its backup by the next game save.
    RRef<RMemBlock> otherVersionText;
    std::int32_t otherVersion = 0;
};

SaveOperations& saveOperations() {
    static SaveOperations ops;
    return ops;
}

SaveEnvironment& currentSaveEnvironment() {
    static SaveEnvironment env = standardSaveEnvironment();
    return env;
}

std::atomic<bool> theSystemDataReady{false};

PlayerProfile* applicationFirstProfile() {
    GameApp* app = GameApp::instance();
    if (!app)
        return nullptr;
    const RRef<GameStatManager> state = app->gameStatManager();
    return state ? &state->profile(0) : nullptr;
}

PlayerProfile* savedFirstProfile() {
    return currentSaveEnvironment().firstProfile ? currentSaveEnvironment().firstProfile()
                                                 : nullptr;
}

float volumeFactor(std::uint8_t level) {
    // Levels above the maximum count as the maximum, so the factor stays within 0 to 1. With a
    // maximum of 15, level 6 gives 0.4 and level 200 gives 1.0.
    return static_cast<float>(std::min<int>(level, SAVE_VOLUME_MAX)) / SAVE_VOLUME_MAX;
}

// The remote status when the operation's own word is 0 and the remote backend runs.
std::int32_t remoteStatus(std::int32_t& word) {
    // A failure already stored, such as a refused request, wins over the thread's result.
    if (word != SAVE_STATUS_DONE || !savedata_steam::remoteBackend())
        return word;
    // The result is stored, so a failure stays until the next operation of this kind resets the
    // word: not found turns 0 into 2, and later polls return 2. lastResult is not told which
    // operation is meant, so take a status before starting another request.
    word = saveStatusOfRemoteResult(savedata_steam::lastResult());
    return word;
}

// The read buffer of a game read, zeroed under its header.
void prepareGameReadBuffer(SaveOperations& ops) {
    ops.gameReadBuffer.setHeaderOnly();
}

// The profile read of a game read: the document to the first profile; a profile of another
// version (read as the defaults) leaves its text to be kept by the next save.
void readFirstProfile(SaveOperations& ops, const RVariant& document, const RRef<RMemBlock>& text) {
    const std::int32_t version = profileDocumentVersion(document);
    // Version 0 and the current version leave nothing to keep. Reading such a profile does not
    // clear a text kept earlier, so that backup stays due.
    if (version != 0 && version != PROFILE_DOCUMENT_VERSION && text) {
        ops.otherVersionText = text;
        ops.otherVersion = version;
    }
    if (PlayerProfile* profile = savedFirstProfile())
        profile->readDocument(document);
}

// The caller must know that the save thread no longer writes into the block, since this gives up
// the memory.
void releaseReceiveBlock(SaveOperations& ops) {
    ops.receiveBlock = nullptr;
    ops.receivedTextBytes = 0;
    ops.remoteReadPending = false;
}

// The first write after a read of another version's profile keeps that text once. A failure
// fails the save, so the only copy is not overwritten unkept.
std::int32_t keepOtherVersionProfile(SaveOperations& ops) {
    if (!ops.otherVersionText)
        return SAVE_STATUS_DONE;
    const std::int32_t status =
        saveFolder().keepBackupOnce(profileBackupName(ops.otherVersion),
                                    ops.otherVersionText->data(), ops.otherVersionText->size());
    // The text is dropped only after it was stored; after a failure it stays, and the next save
    // tries the backup again.
    if (status == SAVE_STATUS_DONE)
        ops.otherVersionText = nullptr;
    return status;
}

// Each step runs only when the one before it succeeded, so a failed backup or first file leaves
// the second file as it was.
std::int32_t writeGameFiles(SaveOperations& ops, const RRef<RMemBlock>& text) {
    if (const std::int32_t kept = keepOtherVersionProfile(ops); kept != SAVE_STATUS_DONE)
        return kept;
    const std::int32_t first =
        saveFolder().writeFile(GAME_SAVE_FILE_1, &livePlayData(), PlayData::BLOCK_SIZE);
    if (first != SAVE_STATUS_DONE)
        return first;
    return saveFolder().writeFile(GAME_SAVE_FILE_2, text->data(), text->size());
}

// Done here means that the request was accepted; the outcome shows later in gameSaveWriteStatus.
// The backup of another version's text goes to the save folder even with this backend, before the
// request can replace the remote copy.
std::int32_t queueGameWrite(SaveOperations& ops, const RRef<RMemBlock>& text) {
    if (const std::int32_t kept = keepOtherVersionProfile(ops); kept != SAVE_STATUS_DONE)
        return kept;
    // The request copies the bytes as it is queued: screens go on changing the live block.
    SaveFileEntry entries[2];
    entries[0].fileName = GAME_SAVE_REMOTE_FILE_1;
    entries[0].data = &livePlayData();
    entries[0].size = PlayData::BLOCK_SIZE;
    entries[1].fileName = GAME_SAVE_REMOTE_FILE_2;
    entries[1].data = text->data();
    entries[1].size = text->size();
    entries[1].flags = SaveFileEntry::FLAGS_TEXT;
    return savedata_steam::submitRequest(entries, 2, GAME_SAVE_KEY, savedata_steam::OPERATION_WRITE,
                                         savedata_steam::REQUEST_FLAGS_WRITE)
               ? SAVE_STATUS_DONE
               : SAVE_STATUS_FAILED;
}

std::int32_t queueGameRead(SaveOperations& ops) {
    ops.receiveBlock = RMemBlock_heap::create(PROFILE_TEXT_RECEIVE_LIMIT, RECEIVE_BLOCK_ALIGNMENT,
                                              GENERAL_HEAP_ID);
    if (!ops.receiveBlock)
        return SAVE_STATUS_FAILED;
    // Zeroed before the request goes out, because the save thread may write the count at any time
    // after that.
    ops.receivedTextBytes = 0;
    SaveFileEntry entries[2];
    entries[0].fileName = GAME_SAVE_REMOTE_FILE_1;
    entries[0].data = &ops.gameReadBuffer;
    entries[0].size = PlayData::BLOCK_SIZE;
    entries[1].fileName = GAME_SAVE_REMOTE_FILE_2;
    entries[1].data = ops.receiveBlock->data();
    entries[1].size = ops.receiveBlock->size();
    entries[1].flags = SaveFileEntry::FLAGS_TEXT;
    entries[1].received = &ops.receivedTextBytes;
    if (!savedata_steam::submitRequest(entries, 2, GAME_SAVE_KEY, savedata_steam::OPERATION_READ,
                                       savedata_steam::REQUEST_FLAGS_READ)) {
        releaseReceiveBlock(ops);
        return SAVE_STATUS_FAILED;
    }
    ops.remoteReadPending = true;
    return SAVE_STATUS_DONE;
}

// The received profile text of a finished remote read to the first profile; false when it is
// no document. The size stored in the save is not trusted beyond what arrived.
bool takeReceivedProfile(SaveOperations& ops) {
    // The smallest of the four bounds the copy: a stored size of 5000 with 4800 bytes received
    // copies 4800, and a stored size of 300 with 4800 received copies 300.
    const std::uint32_t length =
        std::min({ops.gameReadBuffer.profileTextSize, ops.receivedTextBytes,
                  PROFILE_TEXT_RECEIVE_LIMIT, ops.receiveBlock->size()});
    // The text gets a block of its exact length, since a later backup writes the block's whole
    // size and the receive block is usually larger.
    RRef<RMemBlock> text = RMemBlock_heap::create(length, RECEIVE_BLOCK_ALIGNMENT, GENERAL_HEAP_ID);
    if (text && length)
        std::memcpy(text->data(), ops.receiveBlock->data(), length);
    // Comes after the length and the copy are taken, as it clears the byte count and drops the
    // block.
    releaseReceiveBlock(ops);
    if (!text)
        return false;
    const RVariant document = parseValueDocument(text);
    if (document.isNull())
        return false;
    readFirstProfile(ops, document, text);
    return true;
}

} // namespace

SaveEnvironment standardSaveEnvironment() {
    SaveEnvironment env;
    env.sound.setVolume = &::setSoundVolume;
    env.sound.setMovieVolume = &::setMovieVolume;
    env.sound.restoreBgmVolume = &::restoreBgmVolume;
    env.firstProfile = &applicationFirstProfile;
    return env;
}

// Replaces every member at once, so a member left null is not filled from the standard
// environment: a null clock falls back to the system time, null sound calls are skipped, and a
// null firstProfile makes writeGameSave fail.
void setSaveEnvironment(const SaveEnvironment& env) {
    currentSaveEnvironment() = env;
}

SaveFolder& saveFolder() {
    static SaveFolder folder;
    return folder;
}

// Drops the receive block without asking whether the save thread is busy, so no remote read may be
// running. The live blocks and the read buffers keep their contents.
void resetSaveOperations() {
    SaveOperations& ops = saveOperations();
    kq::platform::RecursiveLock guard(saveLock());
    ops.systemWriteStatus = ops.systemReadStatus = ops.systemDeleteStatus = SAVE_STATUS_DONE;
    ops.gameWriteStatus = ops.gameReadStatus = SAVE_STATUS_DONE;
    ops.requestMarker = ops.completionWord = 0;
    releaseReceiveBlock(ops);
    ops.otherVersionText = nullptr;
    ops.otherVersion = 0;
}

void releaseSaveBuffers() {
    SaveOperations& ops = saveOperations();
    kq::platform::RecursiveLock guard(saveLock());
    if (!savedata_steam::isBusy())
        releaseReceiveBlock(ops);
    ops.otherVersionText = nullptr;
}

SystemSaveImage& liveSystemImage() {
    static SystemSaveImage image{};
    return image;
}

SystemConfig& liveSystemConfig() {
    return liveSystemImage().config;
}

BookkeepingRecord& liveBookkeeping() {
    return liveSystemImage().bookkeeping;
}

PlayData& livePlayData() {
    static PlayData block{};
    return block;
}

// The lock is taken and given back before the return, so the call waits out another thread that
// holds it, but the reference comes back unlocked.
PlayData& playData() {
    { kq::platform::RecursiveLock guard(saveLock()); }
    return livePlayData();
}

void setSystemConfigDefaults() {
    liveSystemConfig().setDefaults();
    applySystemConfig();
}

void setPlayDataDefaults() {
    recordCall("setPlayDataDefaults");
    SaveOperations& ops = saveOperations();
    kq::platform::RecursiveLock guard(saveLock());
    // The save thread may still be filling the receive block: it stays until the read ends.
    if (!(ops.remoteReadPending && savedata_steam::isBusy()))
        releaseReceiveBlock(ops);
    livePlayData().setDefaults();
}

void applySystemConfig() {
    const SystemConfig& config = liveSystemConfig();
    const SoundLevelSink& sound = currentSaveEnvironment().sound;
    auto setVolume = [&sound](int index, std::uint8_t level) {
        if (sound.setVolume)
            sound.setVolume(index, volumeFactor(level));
    };
    auto restoreTrack = [&sound] {
        if (sound.restoreBgmVolume)
            sound.restoreBgmVolume();
    };
    setVolume(0, config.masterVolume);
    restoreTrack();
    setVolume(1, config.musicVolume);
    restoreTrack();
    setVolume(2, config.seVolume);
    setVolume(3, config.voiceVolume);
    if (sound.setMovieVolume)
        sound.setMovieVolume(volumeFactor(config.musicVolume));
}

std::int32_t saveStatusOfRemoteResult(std::int32_t result) {
    switch (result) {
    case savedata_steam::RESULT_OK:
    case savedata_steam::RESULT_OK_UPDATED:
        return SAVE_STATUS_DONE;
    case savedata_steam::RESULT_NOT_FOUND:
        return SAVE_STATUS_NOT_FOUND;
    case savedata_steam::RESULT_BROKEN:
        return SAVE_STATUS_BROKEN;
    case savedata_steam::RESULT_DISK_FULL:
        return SAVE_STATUS_DISK_FULL;
    default:
        return SAVE_STATUS_FAILED;
    }
}

std::int32_t writeSystemSave() {
    SaveOperations& ops = saveOperations();
    ops.systemWriteStatus = SAVE_STATUS_DONE;
    if (savedata_steam::remoteBackend()) {
        SaveFileEntry entry;
        entry.fileName = SYSTEM_SAVE_REMOTE_FILE;
        entry.data = &liveSystemImage();
        entry.size = SystemSaveImage::FILE_SIZE;
        if (!savedata_steam::requestSave(entry, SYSTEM_SAVE_KEY))
            ops.systemWriteStatus = SAVE_STATUS_FAILED;
        return ops.systemWriteStatus;
    }
    ops.systemWriteStatus =
        saveFolder().writeFile(SYSTEM_SAVE_FILE, &liveSystemImage(), SystemSaveImage::FILE_SIZE);
    return ops.systemWriteStatus;
}

bool isSystemSaveIdle() {
    if (!savedata_steam::remoteBackend())
        return true;
    if (savedata_steam::isBusy())
        return false;
    // This test also stops the idle save thread, unlike isGameSaveIdle, which leaves it alone.
    savedata_steam::stopThread();
    return true;
}

std::int32_t systemSaveWriteStatus() {
    SaveOperations& ops = saveOperations();
    // Stops the thread before its last result is taken. A stored failure needs no thread result,
    // so the stop is then skipped.
    if (ops.systemWriteStatus == SAVE_STATUS_DONE && savedata_steam::remoteBackend())
        savedata_steam::stopThread();
    return remoteStatus(ops.systemWriteStatus);
}

std::int32_t readSystemSave() {
    SaveOperations& ops = saveOperations();
    ops.systemReadStatus = SAVE_STATUS_DONE;
    // A busy save thread may be filling the read buffer: it is left alone.
    if (savedata_steam::remoteBackend() && savedata_steam::isBusy()) {
        ops.systemReadStatus = SAVE_STATUS_FAILED;
        return ops.systemReadStatus;
    }
    SystemSaveImage& buffer = ops.systemReadBuffer;
    // Wiped first, so a read that fills less than the image leaves no values from an earlier read
    // in the buffer.
    std::memset(&buffer, 0, sizeof(buffer));
    buffer.config.setHeaderOnly();
    buffer.bookkeeping.setDefaults();
    if (savedata_steam::remoteBackend()) {
        SaveFileEntry entry;
        entry.fileName = SYSTEM_SAVE_REMOTE_FILE;
        entry.data = &buffer;
        entry.size = SystemSaveImage::FILE_SIZE;
        if (!savedata_steam::requestLoad(entry, SYSTEM_SAVE_KEY))
            ops.systemReadStatus = SAVE_STATUS_FAILED;
        return ops.systemReadStatus;
    }
    ops.systemReadStatus = readSystemSaveFile(saveFolder(), buffer);
    return ops.systemReadStatus;
}

std::int32_t systemSaveReadStatus() {
    SaveOperations& ops = saveOperations();
    if (ops.systemReadStatus == SAVE_STATUS_DONE && savedata_steam::remoteBackend())
        savedata_steam::stopThread();
    return remoteStatus(ops.systemReadStatus);
}

bool finishSystemSaveRead() {
    SaveOperations& ops = saveOperations();
    if (systemSaveReadStatus() != SAVE_STATUS_DONE || !ops.systemReadBuffer.hasValidHeaders())
        return false;
    SystemSaveImage& live = liveSystemImage();
    // The two blocks are copied one by one, so what lies between them in the live image stays as
    // it is.
    live.config = ops.systemReadBuffer.config;
    live.config.clampLoadedValues();
    live.bookkeeping = ops.systemReadBuffer.bookkeeping;
    applySystemConfig();
    return true;
}

std::int32_t deleteSystemSave() {
    SaveOperations& ops = saveOperations();
    if (savedata_steam::remoteBackend()) {
        ops.systemDeleteStatus =
            savedata_steam::requestDelete(SYSTEM_SAVE_KEY) ? SAVE_STATUS_DONE : SAVE_STATUS_FAILED;
        return ops.systemDeleteStatus;
    }
    ops.systemDeleteStatus = saveFolder().removeFile(SYSTEM_SAVE_FILE);
    return ops.systemDeleteStatus;
}

std::int32_t systemSaveDeleteStatus() {
    return remoteStatus(saveOperations().systemDeleteStatus);
}

std::int32_t writeGameSave() {
    SaveOperations& ops = saveOperations();
    kq::platform::RecursiveLock guard(saveLock());
    ops.gameWriteStatus = SAVE_STATUS_DONE;
    ops.requestMarker = 0;
    PlayData& data = livePlayData();
    const DateTime now =
        currentSaveEnvironment().clock ? currentSaveEnvironment().clock() : systemLocalTime();
    data.saveTimestamp = {now.year, now.month, now.day, now.hour, now.minute, now.second, 0};
    // Time and count go into the live block before the profile is encoded, so a save that fails
    // later still counts: from 7, a failed save leaves 8 and the next one writes 9.
    ++data.saveCounter;
    const PlayerProfile* profile = savedFirstProfile();
    const RRef<RMemBlock> text =
        profile ? encodeValueDocument(profile->writeDocument(), true) : nullptr;
    if (!text) {
        ops.gameWriteStatus = SAVE_STATUS_FAILED;
        return ops.gameWriteStatus;
    }
    // Set before the write, because this block is the first file and its size field later limits
    // how much received text takeReceivedProfile uses.
    data.profileTextSize = text->size();
    ops.gameWriteStatus =
        savedata_steam::remoteBackend() ? queueGameWrite(ops, text) : writeGameFiles(ops, text);
    return ops.gameWriteStatus;
}

bool isGameSaveIdle() {
    if (savedata_steam::remoteBackend() && savedata_steam::isBusy())
        return false;
    SaveOperations& ops = saveOperations();
    kq::platform::RecursiveLock guard(saveLock());
    ops.completionWord = ops.requestMarker;
    return true;
}

// Does not stop the save thread, unlike systemSaveWriteStatus. Take it after isGameSaveIdle is
// true; earlier, the thread's last result may belong to the request before.
std::int32_t gameSaveWriteStatus() {
    return remoteStatus(saveOperations().gameWriteStatus);
}

std::int32_t readGameSave() {
    SaveOperations& ops = saveOperations();
    kq::platform::RecursiveLock guard(saveLock());
    ops.gameReadStatus = SAVE_STATUS_DONE;
    ops.requestMarker = 0;
    // A busy save thread may be filling the read buffer and the receive block: both stay.
    if (savedata_steam::remoteBackend() && savedata_steam::isBusy()) {
        ops.gameReadStatus = SAVE_STATUS_FAILED;
        return ops.gameReadStatus;
    }
    prepareGameReadBuffer(ops);
    if (savedata_steam::remoteBackend()) {
        ops.gameReadStatus = queueGameRead(ops);
        return ops.gameReadStatus;
    }
    RVariant document;
    RRef<RMemBlock> text;
    ops.gameReadStatus = readGameSaveFiles(saveFolder(), ops.gameReadBuffer, document, text);
    // The profile is already taken here, while the play data waits in the read buffer for
    // finishGameSaveRead.
    if (ops.gameReadStatus == SAVE_STATUS_DONE)
        readFirstProfile(ops, document, text);
    return ops.gameReadStatus;
}

std::int32_t gameSaveReadStatus() {
    SaveOperations& ops = saveOperations();
    // An idle thread is stopped before its result is taken; a busy one is left to finish.
    if (savedata_steam::remoteBackend() && !savedata_steam::isBusy())
        savedata_steam::stopThread();
    const std::int32_t status = remoteStatus(ops.gameReadStatus);
    kq::platform::RecursiveLock guard(saveLock());
    if (status == SAVE_STATUS_DONE)
        ops.completionWord = ops.requestMarker;
    // A failed remote read is over: its receive block goes.
    else if (ops.remoteReadPending && !savedata_steam::isBusy())
        releaseReceiveBlock(ops);
    return status;
}

bool finishGameSaveRead() {
    SaveOperations& ops = saveOperations();
    // Takes the save lock itself and gives it back before the lock below; after a failure it may
    // already have released the receive block.
    const std::int32_t status = gameSaveReadStatus();
    kq::platform::RecursiveLock guard(saveLock());
    if (status != SAVE_STATUS_DONE || !ops.gameReadBuffer.hasValidHeader()) {
        if (!savedata_steam::isBusy())
            releaseReceiveBlock(ops);
        return false;
    }
    livePlayData() = ops.gameReadBuffer;
    // The file backend delivered the profile in readGameSave. With the remote one, no receive
    // block means that the text was already taken, so a repeated call copies the play data again
    // and returns true.
    if (!savedata_steam::remoteBackend() || !ops.receiveBlock)
        return true;
    return takeReceivedProfile(ops);
}

std::int32_t gameSaveRequestMarker() {
    return saveOperations().requestMarker;
}

std::int32_t gameSaveCompletionWord() {
    return saveOperations().completionWord;
}

// The save operations above do not take this lock, so a caller sharing the system data with
// another thread has to hold it.
kq::platform::RecursiveMutex& systemDataLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

bool systemDataReady() {
    return theSystemDataReady.load();
}

void setSystemDataReady(bool ready) {
    // A thread that reads true also sees what was written before this store, since the atomic uses
    // its default ordering.
    theSystemDataReady.store(ready);
}
