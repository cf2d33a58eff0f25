// The save blocks that live for the whole run and the save operations the save-data screens
// call: the live system image (settings, gap, bookkeeping), the live play data, their read
// buffers, one status word per operation, and the writes and reads through the save folder or
// the remote-storage thread (one backend for the whole run). The screens call an operation,
// poll the idle test each frame, then take the status: 0 done, 2 not found, 4 broken, 5 disk
// full, 7 other failure. A failed read leaves the live blocks as they were.
#pragma once

#include <cstdint>

#include "game/profile/profile_clock.h"
#include "game/save/save_blocks.h"
#include "game/save/save_files.h"
#include "platform/mutex.h"

class PlayerProfile;

// Remote storage names: the key and file of the system save, the key and files of the game
// save.
constexpr char SYSTEM_SAVE_KEY[] = "voxa_conf";
constexpr char SYSTEM_SAVE_REMOTE_FILE[] = "data.sav";
constexpr char GAME_SAVE_KEY[] = "voxa_play";
constexpr char GAME_SAVE_REMOTE_FILE_1[] = "GAME1.SAV";
constexpr char GAME_SAVE_REMOTE_FILE_2[] = "GAME2.SAV";
// The receive block of a remote game read: the most profile text a remote read takes.
constexpr std::uint32_t PROFILE_TEXT_RECEIVE_LIMIT = 262144;

// The live blocks. The system image has no lock: all its users run on the main thread. The
// play data is guarded by the save lock (process_locks.h); playData passes it first.
SystemSaveImage& liveSystemImage();
SystemConfig& liveSystemConfig();
BookkeepingRecord& liveBookkeeping();
PlayData& livePlayData();
PlayData& playData();

// Where the settings put the sound levels: the sound facade's four volume slots (0 master,
// 1 music, 2 sound effect, 3 voice), the movie volume, and the re-application of the playing
// track's volume. A null member is skipped.
struct SoundLevelSink {
    void (*setVolume)(int index, float value) = nullptr;
    void (*setMovieVolume)(float value) = nullptr;
    void (*restoreBgmVolume)() = nullptr;
};

// What the saves reach outside themselves; tests hand in their own.
struct SaveEnvironment {
    SoundLevelSink sound;
    // The local time of a save's timestamp.
    ProfileClock clock = &systemLocalTime;
    // The profile saved as the second game file: the game state's first profile by default.
    PlayerProfile* (*firstProfile)() = nullptr;
};
// The sound levels go to the game's sound calls (setSoundVolume, setMovieVolume,
// restoreBgmVolume), the clock is the system's local time.
SaveEnvironment standardSaveEnvironment();
void setSaveEnvironment(const SaveEnvironment& environment);
// At shutdown, once the save thread has stopped: the blocks the saves hold (a receive block, a
// profile text kept for its backup) go back to their heap.
void releaseSaveBuffers();
// Back to a fresh run's operation state: status words 0, no receive block, no backup pending.
void resetSaveOperations();
// The folder of the file backend (SAVE_FOLDER_PATH unless a test moves it).
SaveFolder& saveFolder();

// The defaults of a fresh save: the settings (then applied to the sound), and the play data
// under the save lock. A pending remote read keeps its receive block.
void setSystemConfigDefaults();
void setPlayDataDefaults();

// The volumes of the live settings to the sound: each volume byte / 15 (the music byte also
// for the movie), with the playing track's volume re-applied after the master and the music.
void applySystemConfig();

// The system save. A write with the remote backend queues a copy of the live image; completion
// is polled with isSystemSaveIdle and then the status.
std::int32_t writeSystemSave();
bool isSystemSaveIdle();
std::int32_t systemSaveWriteStatus();
std::int32_t readSystemSave();
std::int32_t systemSaveReadStatus();
// When the read finished with 0 and both headers are valid: the read buffer's blocks, their
// loaded values clamped, become the live ones and are applied; true. Otherwise false and the
// live blocks stay.
bool finishSystemSaveRead();
// 0, or 7 when the file cannot be removed or the remote request is refused.
std::int32_t deleteSystemSave();
std::int32_t systemSaveDeleteStatus();

// The game save: the live play data and the first profile's document. A write stamps the
// local time and counts the save; with the file backend the first file is written, and only
// after it the second. After a read of a profile of another version, the first write keeps
// that profile's text once as profileBackupName(version) in the save folder.
std::int32_t writeGameSave();
bool isGameSaveIdle();
std::int32_t gameSaveWriteStatus();
// With the file backend the profile is read at once; with the remote backend when the read is
// finished.
std::int32_t readGameSave();
std::int32_t gameSaveReadStatus();
// When the read finished with 0 and the read buffer's header is valid: it becomes the live
// play data; a remote read's profile text (at most min(its stored size, the bytes received,
// 262144)) goes to the first profile. False otherwise, or when that text is no document (the
// play data stays copied).
bool finishGameSaveRead();

// The game-save request words: the marker is set to 0 when a save or load starts, and the
// completion word receives it when the request is seen finished.
std::int32_t gameSaveRequestMarker();
std::int32_t gameSaveCompletionWord();

// The remote status of a save thread result: 0 or 1 -> 0, -4 -> 2, -3 -> 4, -2 -> 5, else 7.
std::int32_t saveStatusOfRemoteResult(std::int32_t result);

// Guards the system data against the remote-storage thread.
kq::platform::RecursiveMutex& systemDataLock();
bool systemDataReady();
void setSystemDataReady(bool ready);
