// Platform start-up and the small platform services the engine calls from any thread: the
// main-thread test, clocks, yield, window title, product code and the fatal message box.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/system_info.h"

class RRandom32;

// Operating-system facts. The flag names keep the versions whose facilities readers test for
// (the Vista flag picks the yield length, the Windows 7 flag is read by the window); on this
// platform each says that the running system provides what that version provided.
struct OsFlags {
    bool win10OrLaterWithServicePack = false;
    bool win10 = false;
    bool win81 = false;
    bool win8 = false;
    bool win7Sp1 = false;
    bool win7 = false;
    bool vistaSp2 = false;
    bool vistaSp1 = false;
    bool vista = false;
    bool xpSp3 = false;
    bool xpSp2 = false;
    bool xpSp1 = false;
    bool xp = false;
    bool is64Bit = false;
    bool is32Bit = false;
};

// Snapshot of the process record; all fields are guarded by the platform lock.
struct PlatformState {
    std::uint32_t mainThreadId = 0; // 0 before start-up and after shutdown
    bool initialised = false;
    bool shutDown = false;
    OsFlags os;
    bool sse2 = false;
    bool ssse3 = false;
    bool hasPerformanceCounter = false;
    std::int64_t performanceFrequency = 0;
    bool platformServiceUp = false;
    std::u16string windowTitle;
    std::uint32_t productCode = 0; // "VOXA", first character in the lowest byte
    std::u16string productCodeText;
    std::u16string versionText;        // "Linux 6.1 64bit"
    RRandom32* firstRandom = nullptr;  // the global generators, published between start-up
    RRandom32* secondRandom = nullptr; // and shutdown
};

// The facts start-up reads from the machine; tests pass their own.
struct PlatformFacts {
    kq::platform::SystemInfo system;
    kq::platform::CpuFeatures cpu;
};

// Oldest kernel treated as the supported baseline (what the system's C library requires).
constexpr int MIN_SYSTEM_VERSION_MAJOR = 3;
constexpr int MIN_SYSTEM_VERSION_MINOR = 2;

// Runs the platform start-up on the calling thread, which becomes the main thread. False when
// the system is too old (a box has then been shown). A failing platform service is not a
// failure here: it only leaves platformServiceUp clear.
bool startPlatform();
bool startPlatformWith(const PlatformFacts& facts);
void shutdownPlatform();

PlatformState platformState();
bool isSystemVersionOrLater(const kq::platform::SystemInfo& system, int major, int minor);

// True on the main thread, and on every thread while the platform is not started.
bool isMainThread();
std::uint32_t currentMilliseconds();
std::uint64_t currentMicroseconds();
void yieldThread();
std::u16string windowTitle();
void setProductCode(std::uint32_t code);

// The platform service's interface language name ("english", "japanese"); empty while the
// service is down.
std::string platformServiceLanguage();
// True when the user's default interface language (the locale variables) is Japanese.
bool userDefaultLanguageIsJapanese();

// Set while a fatal or error box is open and while the display mode changes; the render
// callback draws nothing while it is set.
extern std::atomic<bool> renderSuspended;

// Shows a task-modal error box and returns when it is closed. The button always reads "OK".
void showMessageBox(const std::u16string& caption, const std::u16string& text);
void showInformationBox(const std::u16string& caption, const std::u16string& text);
// "OK" while a box is open, empty otherwise.
std::u16string messageBoxButtonText();
