// The process record of platform facts and the start-up that fills it.
#include "engine/core/platform_state.h"

#include <cstring>
#include <mutex>

#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/string_util.h"
#include "engine/core/utf.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/message_box.h"
#include "platform/mutex.h"
#include "platform/online_service.h"
#include "platform/thread_id.h"

std::atomic<bool> renderSuspended{false};

namespace {

// Created on first use, which is before main runs anything that can take it, and never
// destroyed: a thread still finishing while the process exits may read the record.
kq::platform::RecursiveMutex& platformLock() {
    // Recursive because startPlatformWith calls setProductCode, which takes this lock again, while
    // already holding it; a plain mutex would deadlock there.
    static auto* lock = new kq::platform::RecursiveMutex;
    return *lock;
}

// Use the reference only while holding platformLock. platformState returns a copy, so its callers
// can read the fields after the lock is released.
PlatformState& state() {
    static auto* record = new PlatformState;
    return *record;
}

// Separate from platformLock because startPlatformWith shows its boxes with that lock held;
// another thread can still read the button text while such a box is open.
std::mutex buttonTextLock;
std::u16string buttonText;

constexpr const char16_t* WINDOW_TITLE = u"MORVANE";
// The first character sits in the lowest byte: 'V' 0x56, 'O' 0x4F, 'X' 0x58 and 'A' 0x41 give
// 0x41584F56.
constexpr std::uint32_t PRODUCT_CODE_VOXA = 'V' | ('O' << 8) | ('X' << 16) | ('A' << 24);
constexpr std::uint32_t CLOCK_FREQUENCY = 1000000; // the microsecond clock's ticks per second

// One comparison decides all the version flags together: kernel 3.1 leaves them clear, 3.2 sets
// them. The bit-width flags are filled either way.
OsFlags readOsFlags(const kq::platform::SystemInfo& system) {
    OsFlags flags;
    // Every facility the listed versions introduced is present on a supported kernel; there is
    // no analogue of a service pack past the newest version, so the first flag stays clear.
    const bool supported =
        isSystemVersionOrLater(system, MIN_SYSTEM_VERSION_MAJOR, MIN_SYSTEM_VERSION_MINOR);
    flags.win10 = flags.win81 = flags.win8 = flags.win7Sp1 = flags.win7 = supported;
    flags.vistaSp2 = flags.vistaSp1 = flags.vista = supported;
    flags.xpSp3 = flags.xpSp2 = flags.xpSp1 = flags.xp = supported;
    flags.is64Bit = system.is64Bit;
    flags.is32Bit = !system.is64Bit;
    return flags;
}

// Needs flags already filled by readOsFlags. An empty name with major version 0 on a 64-bit system
// gives "Unknown Unknown ver. 64bit".
std::u16string buildVersionText(const kq::platform::SystemInfo& system, const OsFlags& flags) {
    std::u16string text = system.systemName.empty() ? u"Unknown" : utf8ToUtf16(system.systemName);
    if (system.versionMajor > 0)
        text += formatString(u" %d.%d", system.versionMajor, system.versionMinor);
    else
        text += u" Unknown ver.";
    text += flags.is64Bit ? u" 64bit" : flags.is32Bit ? u" 32bit" : u" Unknown bit";
    return text;
}

// The call blocks until the box closes, so the button text and the suspend flag are set before it
// and undone after it. buttonTextLock is held only for each assignment; holding it across the call
// would block messageBoxButtonText for as long as the box is open.
void showBox(const std::u16string& caption, const std::u16string& text,
             kq::platform::MessageBoxIcon icon) {
    {
        std::lock_guard guard(buttonTextLock);
        buttonText = u"OK";
    }
    renderSuspended = true;
    kq::platform::showMessageBox({utf16ToUtf8(caption), utf16ToUtf8(text), "OK", icon});
    {
        std::lock_guard guard(buttonTextLock);
        buttonText.clear();
    }
    renderSuspended = false;
}

} // namespace

bool isSystemVersionOrLater(const kq::platform::SystemInfo& system, int major, int minor) {
    // The minor number counts only when the majors are equal: against 3.2, version 4.0 passes
    // although its minor is lower, while 3.1 fails.
    if (system.versionMajor != major)
        return system.versionMajor > major;
    return system.versionMinor >= minor;
}

bool startPlatform() {
    return startPlatformWith({kq::platform::readSystemInfo(), kq::platform::readCpuFeatures()});
}

bool startPlatformWith(const PlatformFacts& facts) {
    kq::platform::RecursiveLock guard(platformLock());
    PlatformState& s = state();
    s.mainThreadId = kq::platform::currentThreadId();
    s.shutDown = false;
    s.firstRandom = &firstGlobalRandom();
    s.secondRandom = &secondGlobalRandom();

    s.os = readOsFlags(facts.system);
    s.versionText = buildVersionText(facts.system, s.os);
    // The xp flag stands for the whole supported baseline here. The version text is built before
    // this test because the box quotes it.
    if (!s.os.xp) {
        showMessageBox(
            formatString(u"エラー : %ls", WINDOW_TITLE),
            formatString(u"初期化に失敗しました。\nWindows XP以降で実行してください。\n\n"
                         u"このWindowsのバージョン: %ls\n",
                         s.versionText.c_str()));
        return false;
    }

    // SSE2 and SSSE3 are reported in CPUID leaf 1, so the bits count only if the processor has
    // that leaf. Lacking SSE2 brings up a notice, but start-up goes on.
    s.sse2 = facts.cpu.highestBasicLeaf >= 1 && facts.cpu.sse2;
    s.ssse3 = facts.cpu.highestBasicLeaf >= 1 && facts.cpu.ssse3;
    if (!s.sse2)
        showInformationBox(formatString(u"警告: %ls", WINDOW_TITLE),
                           u"このPCは、SSE2命令に対応していません。\n"
                           u"一部の機能が使用できない場合があります。\n");

    // Matches currentMicroseconds: a difference of 2500000 ticks divided by this frequency is 2.5
    // seconds.
    s.hasPerformanceCounter = true;
    s.performanceFrequency = CLOCK_FREQUENCY;
    // A repeated start keeps a service that is already up. A failed one only leaves the flag
    // false, which runProgram checks afterwards.
    if (!s.platformServiceUp)
        s.platformServiceUp = kq::platform::startOnlineService();

    s.windowTitle = WINDOW_TITLE;
    setProductCode(PRODUCT_CODE_VOXA);
    s.initialised = true;
    return true;
}

// Clears the flags, main thread and generator pointers, but keeps the title, product code, version
// text and CPU facts. The service is stopped only if it was up, so a second call does not stop it
// again.
void shutdownPlatform() {
    kq::platform::RecursiveLock guard(platformLock());
    PlatformState& s = state();
    s.os = OsFlags{};
    s.initialised = false;
    s.shutDown = true;
    if (s.platformServiceUp) {
        kq::platform::shutdownOnlineService();
        s.platformServiceUp = false;
    }
    s.firstRandom = nullptr;
    s.secondRandom = nullptr;
    s.mainThreadId = 0;
}

PlatformState platformState() {
    kq::platform::RecursiveLock guard(platformLock());
    return state();
}

bool isMainThread() {
    kq::platform::RecursiveLock guard(platformLock());
    const std::uint32_t mainId = state().mainThreadId;
    // Id 0 means no main thread is recorded, so every caller passes.
    return mainId == 0 || mainId == kq::platform::currentThreadId();
}

std::uint32_t currentMilliseconds() {
    return kq::platform::monotonicMilliseconds();
}

std::uint64_t currentMicroseconds() {
    return kq::platform::monotonicMicroseconds();
}

void yieldThread() {
    bool vistaOrLater = false;
    {
        // The lock is released before yielding or sleeping, so waiting threads can take it
        // meanwhile. With the flags clear, before start-up or after shutdown, the 1 ms sleep is
        // used.
        kq::platform::RecursiveLock guard(platformLock());
        vistaOrLater = state().os.vista;
    }
    if (vistaOrLater)
        kq::platform::yieldProcessor();
    else
        kq::platform::sleepMilliseconds(1);
}

std::u16string windowTitle() {
    kq::platform::RecursiveLock guard(platformLock());
    return state().windowTitle;
}

void setProductCode(std::uint32_t code) {
    // The fifth byte stays 0 and ends the string. The copy follows host byte order, so 0x41584F56
    // reads "VOXA" on a little-endian machine; a zero byte within the code ends the text early.
    char bytes[5] = {};
    std::memcpy(bytes, &code, 4);
    kq::platform::RecursiveLock guard(platformLock());
    state().productCode = code;
    state().productCodeText = widenBytes(formatNarrow("%.4s", bytes));
}

std::string platformServiceLanguage() {
    kq::platform::RecursiveLock guard(platformLock());
    // Asked under the lock, so shutdownPlatform cannot stop the service between the test and the
    // call.
    return state().platformServiceUp ? kq::platform::onlineServiceLanguage() : std::string();
}

bool userDefaultLanguageIsJapanese() {
    // The first locale variable that is set decides, as the C library does.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty value counts as unset: empty LC_ALL with LANG "ja_JP.UTF-8" gives true, while
        // LC_ALL "C" gives false whatever LANG says.
        const std::string value = kq::platform::environmentVariable(name).value_or("");
        if (!value.empty())
            return value.rfind("ja", 0) == 0;
    }
    return false;
}

void showMessageBox(const std::u16string& caption, const std::u16string& text) {
    showBox(caption, text, kq::platform::MessageBoxIcon::Error);
}

void showInformationBox(const std::u16string& caption, const std::u16string& text) {
    showBox(caption, text, kq::platform::MessageBoxIcon::Information);
}

std::u16string messageBoxButtonText() {
    std::lock_guard guard(buttonTextLock);
    return buttonText;
}
