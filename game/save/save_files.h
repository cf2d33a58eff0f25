// The save files on disk: the save folder under the working directory, the crash-safe writes
// that keep the replaced file as ".bak", and the readers of the system and game save files.
// The readers take any bytes: a file of the wrong size, a bad header or a second file that is
// no document answers SAVE_STATUS_BROKEN, never a partial copy into the live blocks (readers
// fill only the read buffer they are given).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"
#include "game/save/save_blocks.h"

// Where the saves live: a virtual folder under the working directory's root.
constexpr char16_t SAVE_FOLDER_PATH[] = u"/savedata/win_voxa";
constexpr char16_t SYSTEM_SAVE_FILE[] = u"voxa_sys.sav";
constexpr char16_t GAME_SAVE_FILE_1[] = u"voxa_game1.sav";
constexpr char16_t GAME_SAVE_FILE_2[] = u"voxa_game2.sav";
// Appended to a save's name for the copy of the file a save replaced.
constexpr char16_t SAVE_BACKUP_SUFFIX[] = u".bak";

// The largest profile text the game reads: a bigger second file is broken rather than read.
constexpr std::uint32_t PROFILE_TEXT_FILE_LIMIT = 4u << 20;

// A save status for a file error code: not found 2 and disk full 5 keep their numbers, any
// other failure is 7.
std::int32_t saveStatusOfFileError(std::int32_t fileError);

class SaveFolder {
public:
    // A virtual folder under the working directory (SAVE_FOLDER_PATH for the game).
    explicit SaveFolder(std::u16string virtualFolder = SAVE_FOLDER_PATH);

    const std::u16string& virtualFolder() const { return m_folder; }
    void setVirtualFolder(std::u16string virtualFolder);
    // The virtual path of a file in the folder.
    std::u16string pathOf(std::u16string_view name) const;

    // Writes the bytes as the named file: the file it replaces is first copied to the name
    // with ".bak", then the bytes go to a temporary beside the file, are synced and renamed
    // over it. The folder is created on the first write. A status; on failure the old file
    // is whole.
    std::int32_t writeFile(std::u16string_view name, const void* bytes, std::uint32_t size) const;
    // Writes the bytes under backupName unless a file of that name exists already: a backup
    // that later saves never replace. A status (0 when the backup was there before).
    std::int32_t keepBackupOnce(std::u16string_view backupName, const void* bytes,
                                std::uint32_t size) const;
    // The whole named file in a general-heap block; a status. 2 when missing, 4 when larger
    // than limit.
    std::int32_t readFile(std::u16string_view name, std::uint32_t limit,
                          RRef<RMemBlock>& bytes) const;
    // The named file into destination when it is exactly size bytes long: 2 when missing, 4
    // for another size, the file's error as its status when it cannot be read.
    std::int32_t readExactFile(std::u16string_view name, void* destination,
                               std::uint32_t size) const;
    // 0 when the file was removed, 7 otherwise (a missing file included).
    std::int32_t removeFile(std::u16string_view name) const;
    bool fileExists(std::u16string_view name) const;

private:
    // The native folder; empty when the virtual folder maps to nothing.
    std::string nativeFolder() const;
    // Sweeps the temporaries a killed save left, once per folder; creates the folder when
    // create is set. False when the folder cannot be had.
    bool prepare(bool create) const;
    std::int32_t writeReplacing(std::u16string_view name, const void* bytes,
                                std::uint32_t size) const;

    std::u16string m_folder;
    mutable bool m_swept = false;
};

// The system save file into the read buffer, whose config the caller set to a header over
// zeros and whose bookkeeping to its defaults: 2 when the file does not exist, the file's
// error when it cannot be opened or read, 4 when its size is not 2304 or a header is not
// valid, else 0.
std::int32_t readSystemSaveFile(const SaveFolder& folder, SystemSaveImage& buffer);

// The two game files: the first into the read buffer (which the caller zeroed under its
// header), the second parsed into document, its bytes kept in text. 2 when the first file is
// missing, 4 when it is not 1144 bytes or its header is not valid, then 2 when the second is
// missing, 4 when it is larger than PROFILE_TEXT_FILE_LIMIT or no document; file errors as
// their statuses. 0 with a non-null document.
std::int32_t readGameSaveFiles(const SaveFolder& folder, PlayData& buffer, RVariant& document,
                               RRef<RMemBlock>& text);

// The checks of the two readers over bytes already in memory (kqtool reads saves this way):
// 4 unless the bytes are exactly one image with valid headers, which is then copied.
std::int32_t readSystemSaveImage(const void* bytes, std::size_t size, SystemSaveImage& image);
std::int32_t readPlayDataImage(const void* bytes, std::size_t size, PlayData& data);

// The file name of the backup of a profile text of that version: "voxa_game2.v105.sav".
std::u16string profileBackupName(std::int32_t version);
