/*
 * Saves and loads files in one virtual folder and reduces each outcome to a save status number. A
 * write first has prepare create and sweep the folder, then copies the current file to its backup
 * name, and only then replaces the file itself. The folder readers check the size before any bytes
 * are read, and the image readers at the end check size first and headers second. The one piece of
 * state that changes along the way is m_swept, which limits the sweep to once per folder.
 */
#include "game/save/save_files.h"

#include <cstring>
#include <utility>

#include "engine/core/file.h"
#include "engine/core/file_system.h"
#include "engine/core/file_thread.h"
#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "engine/core/value_document.h"
#include "platform/native_file.h"

namespace {

constexpr std::uint32_t SAVE_READ_ALIGNMENT = 4;

// Opens a file of the save folder for reading; a status.
std::int32_t openSaveForReading(RFile& file, const std::u16string& path) {
    if (file.open(path, FILE_MODE_READ_WORKING))
        return SAVE_STATUS_DONE;
    return saveStatusOfFileError(file.errorCode());
}

// A save folder that cannot be created: 5 on a full disk, else 7 (a file in its place, a
// read-only parent).
std::int32_t folderFailureStatus() {
    using namespace kq::platform;
    // Reads the platform's last error, so this must run straight after the failed prepare, before
    // another native call can replace that error.
    return nativeErrorKind(lastNativeError()) == NativeErrorKind::diskFull ? SAVE_STATUS_DISK_FULL
                                                                           : SAVE_STATUS_FAILED;
}

} // namespace

std::int32_t saveStatusOfFileError(std::int32_t fileError) {
    switch (fileError) {
    case FILE_ERROR_NONE:
        return SAVE_STATUS_DONE;
    case FILE_ERROR_NOT_FOUND:
        return SAVE_STATUS_NOT_FOUND;
    case FILE_ERROR_DISK_FULL:
        return SAVE_STATUS_DISK_FULL;
    // Codes without a case of their own merge here, so a caller that needs the exact reason has to
    // look at the file's own error code.
    default:
        return SAVE_STATUS_FAILED;
    }
}

SaveFolder::SaveFolder(std::u16string virtualFolder) : m_folder(std::move(virtualFolder)) {}

void SaveFolder::setVirtualFolder(std::u16string virtualFolder) {
    m_folder = std::move(virtualFolder);
    // The new folder has not been swept yet, so the next prepare must do it again.
    m_swept = false;
}

std::u16string SaveFolder::pathOf(std::u16string_view name) const {
    std::u16string path = m_folder;
    // A folder given with a trailing slash is not doubled: "/savedata/win_voxa" and
    // "/savedata/win_voxa/" give the same path for a name. An empty folder gives "/" and the name.
    if (path.empty() || path.back() != u'/')
        path += u'/';
    path += name;
    return path;
}

std::string SaveFolder::nativeFolder() const {
    const std::u16string native = mapVirtualPath(m_folder, FILE_MODE_SAVE);
    // An empty mapping stays empty, which prepare takes as a folder that cannot be had.
    return native.empty() ? std::string() : utf16ToUtf8(native);
}

bool SaveFolder::prepare(bool create) const {
    const std::string native = nativeFolder();
    if (native.empty())
        return false;
    // With create unset a missing folder is no failure here; the open that follows reports the
    // missing file instead.
    if (create && kq::platform::nativePathKind(native) != kq::platform::NativePathKind::folder &&
        !kq::platform::createNativeFolders(native))
        return false;
    // The kind is asked again because the folder may have just been created. The flag is set only
    // once a folder exists, so a read made before the first save does not use up the sweep. It
    // runs ahead of this object's first write, before that write has a temporary of its own.
    if (!m_swept && kq::platform::nativePathKind(native) == kq::platform::NativePathKind::folder) {
        kq::platform::removeStaleTemporariesIn(native);
        m_swept = true;
    }
    return true;
}

std::int32_t SaveFolder::writeReplacing(std::u16string_view name, const void* bytes,
                                        std::uint32_t size) const {
    RFile file;
    if (!file.open(pathOf(name), FILE_MODE_SAVE))
        return saveStatusOfFileError(file.errorCode());
    // With size 0 the write is skipped, so bytes may be null and the result is an empty file. The
    // write is waited for, so the caller's bytes need to live only until this returns.
    if (size && (!file.writeAsync(bytes, size) || !file.wait())) {
        // The code is taken before close, which could change it.
        const std::int32_t error = file.errorCode();
        file.close();
        // A code of 0 would turn into SAVE_STATUS_DONE, so a failed write that left no code is
        // given FILE_ERROR_OTHER.
        return saveStatusOfFileError(error ? error : FILE_ERROR_OTHER);
    }
    if (!file.close())
        return saveStatusOfFileError(file.errorCode());
    return SAVE_STATUS_DONE;
}

std::int32_t SaveFolder::writeFile(std::u16string_view name, const void* bytes,
                                   std::uint32_t size) const {
    if (!prepare(true))
        return folderFailureStatus();
    // The file about to be replaced becomes the backup first, so that at every moment one of
    // the two holds a whole earlier save. A file that cannot be read gives no backup.
    RRef<RMemBlock> previous;
    // The UINT32_MAX limit is there so that an old file is not refused a backup for its size. On
    // the first save nothing is found and the backup step is skipped.
    if (readFile(name, UINT32_MAX, previous) == SAVE_STATUS_DONE) {
        const std::u16string backup = std::u16string(name) + SAVE_BACKUP_SUFFIX;
        // When the backup fails, the function returns before the named file is touched, so the
        // earlier save stays in place.
        if (const std::int32_t status = writeReplacing(backup, previous->data(), previous->size());
            status != SAVE_STATUS_DONE)
            return status;
    }
    return writeReplacing(name, bytes, size);
}

std::int32_t SaveFolder::keepBackupOnce(std::u16string_view backupName, const void* bytes,
                                        std::uint32_t size) const {
    if (!prepare(true))
        return folderFailureStatus();
    // Only the name is checked, not the contents: a file already there with other bytes also
    // counts as done.
    if (fileExists(backupName))
        return SAVE_STATUS_DONE;
    return writeReplacing(backupName, bytes, size);
}

std::int32_t SaveFolder::readFile(std::u16string_view name, std::uint32_t limit,
                                  RRef<RMemBlock>& bytes) const {
    // Cleared first, so after a failure the caller holds null and not a block from an earlier
    // read.
    bytes = nullptr;
    prepare(false);
    RFile file;
    if (const std::int32_t status = openSaveForReading(file, pathOf(name));
        status != SAVE_STATUS_DONE)
        return status;
    // Checked before readAll allocates the block. A file of exactly limit bytes is still accepted.
    if (file.size() > limit)
        return SAVE_STATUS_BROKEN;
    RRef<RMemBlock> block = file.readAll(GENERAL_HEAP_ID, SAVE_READ_ALIGNMENT);
    if (!block)
        return saveStatusOfFileError(file.errorCode() ? file.errorCode() : FILE_ERROR_OTHER);
    bytes = std::move(block);
    return SAVE_STATUS_DONE;
}

std::int32_t SaveFolder::readExactFile(std::u16string_view name, void* destination,
                                       std::uint32_t size) const {
    prepare(false);
    RFile file;
    if (const std::int32_t status = openSaveForReading(file, pathOf(name));
        status != SAVE_STATUS_DONE)
        return status;
    // An exact match keeps the read from running past destination and rejects a short file before
    // a byte is stored.
    if (file.size() != size)
        return SAVE_STATUS_BROKEN;
    if (!file.readAt(destination, size, 0, FILE_ORIGIN_BEGIN))
        return saveStatusOfFileError(file.errorCode());
    return SAVE_STATUS_DONE;
}

std::int32_t SaveFolder::removeFile(std::u16string_view name) const {
    const std::u16string native = mapVirtualPath(pathOf(name), FILE_MODE_SAVE);
    if (native.empty() || !kq::platform::removeNativeFile(utf16ToUtf8(native)))
        return SAVE_STATUS_FAILED;
    return SAVE_STATUS_DONE;
}

bool SaveFolder::fileExists(std::u16string_view name) const {
    // The leading colons pick the global function; without them the name would find this member,
    // which takes no mode.
    return ::fileExists(pathOf(name), FILE_MODE_READ_WORKING);
}

std::int32_t readSystemSaveFile(const SaveFolder& folder, SystemSaveImage& buffer) {
    // The bytes go straight into buffer and the headers are checked afterwards, so a BROKEN answer
    // can leave rejected contents there. Callers must go by the status.
    const std::int32_t status =
        folder.readExactFile(SYSTEM_SAVE_FILE, &buffer, SystemSaveImage::FILE_SIZE);
    if (status != SAVE_STATUS_DONE)
        return status;
    return buffer.hasValidHeaders() ? SAVE_STATUS_DONE : SAVE_STATUS_BROKEN;
}

std::int32_t readGameSaveFiles(const SaveFolder& folder, PlayData& buffer, RVariant& document,
                               RRef<RMemBlock>& text) {
    document = RVariant();
    text = nullptr;
    const std::int32_t first =
        folder.readExactFile(GAME_SAVE_FILE_1, &buffer, PlayData::BLOCK_SIZE);
    // The first file decides: when it is missing or broken, the second is not opened, and document
    // and text stay empty.
    if (first != SAVE_STATUS_DONE)
        return first;
    if (!buffer.hasValidHeader())
        return SAVE_STATUS_BROKEN;
    const std::int32_t second = folder.readFile(GAME_SAVE_FILE_2, PROFILE_TEXT_FILE_LIMIT, text);
    if (second != SAVE_STATUS_DONE)
        return second;
    document = parseValueDocument(text);
    // On a failed parse buffer and text are already filled, so only the status tells that the pair
    // is unusable.
    return document.isNull() ? SAVE_STATUS_BROKEN : SAVE_STATUS_DONE;
}

std::int32_t readSystemSaveImage(const void* bytes, std::size_t size, SystemSaveImage& image) {
    if (!bytes || size != SystemSaveImage::FILE_SIZE)
        return SAVE_STATUS_BROKEN;
    SystemSaveImage read;
    // The size check was against FILE_SIZE but the copy uses sizeof, so the two must stay equal.
    std::memcpy(&read, bytes, sizeof(read));
    if (!read.hasValidHeaders())
        return SAVE_STATUS_BROKEN;
    // The check ran on a local copy, so image keeps its old contents on each failure path.
    image = read;
    return SAVE_STATUS_DONE;
}

std::int32_t readPlayDataImage(const void* bytes, std::size_t size, PlayData& data) {
    if (!bytes || size != PlayData::BLOCK_SIZE)
        return SAVE_STATUS_BROKEN;
    PlayData read;
    std::memcpy(&read, bytes, sizeof(read));
    if (!read.hasValidHeader())
        return SAVE_STATUS_BROKEN;
    // As with the system image, data changes only after the size and the header have passed.
    data = read;
    return SAVE_STATUS_DONE;
}

std::u16string profileBackupName(std::int32_t version) {
    std::u16string name = u"voxa_game2.v";
    // The stem above is spelled out and not taken from GAME_SAVE_FILE_2, so a rename of that file
    // must be repeated here.
    name += utf8ToUtf16(std::to_string(version));
    name += u".sav";
    return name;
}
