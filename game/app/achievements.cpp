// The trophies: their table, the per-frame synchronisation with the platform's statistics, the
// unlocks on the platform or in the system save's trophy bits, and the shutdown.
#include "game/app/achievements.h"

#include <array>
#include <string_view>

#include "engine/core/call_log.h"
#include "engine/core/format.h"
#include "engine/core/platform_state.h"
#include "engine/online/steam_achievement.h"
#include "game/app/game_app.h"
#include "game/app/process_locks.h"
#include "game/app/save_data.h"
#include "platform/clock.h"

namespace {

// The row's position is the trophy number that callers, the save bits and the platform manager
// share, so rows cannot be moved or inserted without shifting all three. The id strings are not
// that number: the last row is trophy 18 although its strings carry 036.
constexpr TrophyRow TROPHY_ROWS[TROPHY_COUNT] = {
    {"TROPHY_000", "00_ACHIEVEMENT", 0, u"頂に立つ者", u"全てのトロフィーを獲得した。"},
    {"TROPHY_001", "01_ACHIEVEMENT", 3, u"初陣の勝ち名乗り", u"初めて勝利した"},
    {"TROPHY_002", "02_ACHIEVEMENT", 3, u"トヴァンの物語", u"トヴァンでストーリーをクリアした。"},
    {"TROPHY_003", "03_ACHIEVEMENT", 3, u"ベルリックの物語",
     u"ベルリックでストーリーをクリアした。"},
    {"TROPHY_004", "04_ACHIEVEMENT", 3, u"ガーンの物語", u"ガーンでストーリーをクリアした。"},
    {"TROPHY_005", "05_ACHIEVEMENT", 3, u"ミレスの物語", u"ミレスでストーリーをクリアした。"},
    {"TROPHY_006", "06_ACHIEVEMENT", 3, u"クェリンの物語", u"クェリンでストーリーをクリアした。"},
    {"TROPHY_007", "07_ACHIEVEMENT", 3, u"オズウェンの物語",
     u"オズウェンでストーリーをクリアした。"},
    {"TROPHY_008", "08_ACHIEVEMENT", 3, u"ヴァスコールの物語",
     u"ヴァスコールでストーリーをクリアした。"},
    {"TROPHY_009", "09_ACHIEVEMENT", 3, u"ピムジーの物語", u"ピムジーでストーリーをクリアした。"},
    {"TROPHY_010", "10_ACHIEVEMENT", 3, u"エルヴァリンの物語",
     u"エルヴァリンでストーリーをクリアした。"},
    {"TROPHY_011", "11_ACHIEVEMENT", 3, u"トブレルの物語", u"トブレルでストーリーをクリアした。"},
    {"TROPHY_012", "12_ACHIEVEMENT", 3, u"ドーンの物語", u"ドーンでストーリーをクリアした。"},
    {"TROPHY_013", "13_ACHIEVEMENT", 3, u"ハルヴォの物語", u"ハルヴォでストーリーをクリアした。"},
    {"TROPHY_014", "14_ACHIEVEMENT", 3, u"イェッサの物語", u"イェッサでストーリーをクリアした。"},
    {"TROPHY_015", "15_ACHIEVEMENT", 3, u"スネラヴェルの物語",
     u"スネラヴェルでストーリーをクリアした。"},
    {"TROPHY_016", "16_ACHIEVEMENT", 3, u"マーヴィクの物語",
     u"マーヴィクでストーリーをクリアした。"},
    {"TROPHY_017", "17_ACHIEVEMENT", 1, u"語り継がれる者たち",
     u"すべてのキャラでストーリーをクリア"},
    {"TROPHY_036", "36_ACHIEVEMENT", 3, u"リラエの物語", u"リラエでストーリーをクリアした。"},
};

constexpr char16_t TROPHY_NOTICE_FORMAT[] = u"トロフィーを獲得しました！\n%ls\n";
constexpr std::uint32_t ACHIEVEMENT_WAIT_STEP_MS = 100;
constexpr std::uint32_t ACHIEVEMENT_WAIT_LIMIT_MS = 5000;

// One bit per trophy: trophy n in byte n / 8 at bit n mod 8, as in the system save.
using TrophyBits = std::array<std::uint8_t, (TROPHY_COUNT + 7) / 8>;

// Trophy 17 is bit 1 of byte 2. The index is not checked here, so n must already lie in 0..18.
bool trophyBitOf(const TrophyBits& bits, std::int32_t n) {
    return (bits[static_cast<std::size_t>(n / 8)] >> (n % 8) & 1) != 0;
}

void setTrophyBitOf(TrophyBits& bits, std::int32_t n, bool set) {
    std::uint8_t& byte = bits[static_cast<std::size_t>(n / 8)];
    const auto bit = static_cast<std::uint8_t>(1u << (n % 8));
    byte = static_cast<std::uint8_t>(set ? byte | bit : byte & ~bit);
}

bool isTrophyIndex(std::int32_t n) {
    return n >= 0 && n < TROPHY_COUNT;
}

// Process-wide, guarded by the achievement lock. The local bits are the system save's.
struct AchievementState {
    // Null selects the local route: unlocks and queries then use the system save's bits.
    std::unique_ptr<kq::steam_achievement> manager;
    // The platform's flags as of the last sync, plus the unlocks it has accepted since.
    TrophyBits mirror{};
    TrophyBits queued{};
    // Holds unlocks back until a sync finds the statistics request settled. Without a manager it
    // also starts set, and the first sync clears it.
    bool pending = false;
    bool initialised = false;
    // Kept until the next initialisation, so it can still be read after shutdown.
    std::int32_t lastError = 0;
};

AchievementState& achievementState() {
    static AchievementState state;
    return state;
}

// Read when initAchievements makes the manager, so a replacement has to be set before that call.
std::unique_ptr<kq::steam_achievement> (*achievementMaker)() = nullptr;
void (*achievementSleep)(std::uint32_t milliseconds) = nullptr;
std::uint32_t achievementShutdownLimit = ACHIEVEMENT_WAIT_LIMIT_MS;

// Without an application the notice is dropped, while the trophy bit the caller has set stays set.
void postTrophyNotice(std::int32_t n) {
    if (GameApp* app = GameApp::instance())
        app->postNotice(formatString(TROPHY_NOTICE_FORMAT, TROPHY_ROWS[n].title));
}

// The first frame after the statistics arrived (or at once without the platform): the mirror
// takes the platform's flags and the waiting unlocks are replayed.
void syncAchievementState() {
    // The lock has to be recursive because the replay below calls unlockTrophy, which takes it
    // again.
    kq::platform::RecursiveLock guard(achievementLock());
    AchievementState& state = achievementState();
    if (!state.pending)
        return;
    if (state.manager) {
        const std::int32_t status = state.manager->status();
        if (status == kq::steam_achievement::STATUS_PENDING)
            return;
        // An error ends the wait like a success; the mirror holds what the manager reports.
        if (status < 0)
            state.lastError = status;
    }
    // Cleared before the replay: with pending still set, unlockTrophy would put each request
    // straight back into the queue.
    state.pending = false;
    if (state.manager) {
        // The whole mirror is overwritten before the replay, so that older flags cannot wipe out a
        // replayed unlock.
        std::array<bool, TROPHY_COUNT> flags{};
        state.manager->getUnlocked(flags);
        for (std::int32_t n = 0; n < TROPHY_COUNT; ++n)
            setTrophyBitOf(state.mirror, n, flags[static_cast<std::size_t>(n)]);
    }
    for (std::int32_t n = 0; n < TROPHY_COUNT; ++n) {
        if (trophyBitOf(state.queued, n)) {
            // The request leaves the queue whatever comes of it, so an unlock the platform refuses
            // is not tried again by a later sync.
            setTrophyBitOf(state.queued, n, false);
            unlockTrophy(n);
        }
    }
}

} // namespace

std::span<const TrophyRow, TROPHY_COUNT> trophyTable() {
    return std::span<const TrophyRow, TROPHY_COUNT>(TROPHY_ROWS);
}

void initAchievements() {
    kq::platform::RecursiveLock guard(achievementLock());
    AchievementState& state = achievementState();
    if (state.initialised)
        return;
    state.manager.reset();
    if (platformState().platformServiceUp) {
        std::array<std::string_view, TROPHY_COUNT> ids{};
        for (std::int32_t n = 0; n < TROPHY_COUNT; ++n)
            ids[static_cast<std::size_t>(n)] = TROPHY_ROWS[n].platformId;
        state.manager = achievementMaker ? achievementMaker() : kq::makeSteamAchievement();
        // A manager that fails to initialise is dropped, which sends the trophies to the local
        // bits.
        if (state.manager && !state.manager->initialize(ids))
            state.manager.reset();
    }
    state.mirror = {};
    state.queued = {};
    state.lastError = 0;
    // Without a manager there is no request to wait for, but pending still starts set: unlocks
    // made before the first sync are queued and reach the local bits there.
    state.pending = state.manager ? state.manager->poll() : true;
    state.initialised = true;
}

// A request takes one of three routes: queued while pending, handed to the manager, or written to
// the save's bits. Grade 0 is turned away first because unlockTrophyLocal grants it by its own
// rule.
void unlockTrophy(std::int32_t n) {
    if (!isTrophyIndex(n) || TROPHY_ROWS[n].grade == 0)
        return;
    kq::platform::RecursiveLock guard(achievementLock());
    AchievementState& state = achievementState();
    if (state.pending) {
        setTrophyBitOf(state.queued, n, true);
        return;
    }
    if (state.manager) {
        // A refused unlock is not mirrored: the trophy is not held on the platform.
        if (!state.manager->unlock(n))
            return;
    } else {
        unlockTrophyLocal(n);
    }
    setTrophyBitOf(state.mirror, n, true);
}

bool isTrophyUnlocked(std::int32_t n) {
    if (!isTrophyIndex(n))
        return false;
    kq::platform::RecursiveLock guard(achievementLock());
    const AchievementState& state = achievementState();
    // Even a trophy already held in the save reads as locked until the first sync has run.
    if (state.pending)
        return false;
    if (state.manager)
        return trophyBitOf(state.mirror, n);
    return liveSystemConfig().trophyBit(n);
}

bool achievementStatisticsArrived() {
    kq::platform::RecursiveLock guard(achievementLock());
    const AchievementState& state = achievementState();
    // pending alone is not enough, as it is also false before initialisation and after shutdown.
    return state.initialised && !state.pending;
}

void unlockTrophyLocal(std::int32_t n) {
    if (!isTrophyIndex(n))
        return;
    kq::platform::RecursiveLock guard(achievementLock());
    SystemConfig& config = liveSystemConfig();
    if (!config.trophyBit(n)) {
        config.setTrophyBit(n, true);
        postTrophyNotice(n);
    }
    // This check runs even when bit n was already set, so a save that holds trophies 1 to 18 but
    // not trophy 0 gains trophy 0 on the next call.
    for (std::int32_t k = 0; k < TROPHY_COUNT; ++k) {
        if (TROPHY_ROWS[k].grade != 0 && !config.trophyBit(k))
            return;
    }
    for (std::int32_t k = 0; k < TROPHY_COUNT; ++k) {
        if (TROPHY_ROWS[k].grade == 0 && !config.trophyBit(k)) {
            config.setTrophyBit(k, true);
            postTrophyNotice(k);
        }
    }
}

void unlockTrophyByStoryCommand(std::int32_t id) {
    if (id < 1 || id >= TROPHY_COUNT)
        return;
    kq::platform::RecursiveLock guard(achievementLock());
    unlockTrophy(id);
    // Trophy 1 is for a first win and does not count, hence the start at 2. Trophy 17 is skipped
    // because it is the one about to be granted.
    for (std::int32_t n = 2; n < TROPHY_COUNT; ++n) {
        if (n != TROPHY_ALL_STORIES && !isTrophyUnlocked(n))
            return;
    }
    unlockTrophy(TROPHY_ALL_STORIES);
}

std::int32_t lastAchievementPlatformError() {
    kq::platform::RecursiveLock guard(achievementLock());
    return achievementState().lastError;
}

// The pointer is borrowed: shutdownAchievements destroys the object, so it must not be kept past
// that.
kq::steam_achievement* achievementManager() {
    kq::platform::RecursiveLock guard(achievementLock());
    return achievementState().manager.get();
}

void setAchievementManagerMaker(std::unique_ptr<kq::steam_achievement> (*maker)()) {
    achievementMaker = maker;
}

void setAchievementShutdownSleep(void (*sleep)(std::uint32_t milliseconds)) {
    achievementSleep = sleep;
}

// The limit is compared before each sleep and so rounds up to whole steps: while statistics stay
// pending, 250 gives three sleeps of 100 ms and 0 gives none.
void setAchievementShutdownLimit(std::uint32_t milliseconds) {
    achievementShutdownLimit = milliseconds;
}

void GameApp::syncAchievements() {
    recordCall("GameApp::syncAchievements");
    syncAchievementState();
}

// Waits for pending statistics in 100 ms sleeps, at most the shutdown limit: a service that
// never answers must not hold the program's exit. The manager is terminated either way.
void GameApp::shutdownAchievements() {
    recordCall("GameApp::shutdownAchievements");
    kq::platform::RecursiveLock guard(achievementLock());
    AchievementState& state = achievementState();
    if (!state.initialised)
        return;
    void (*sleep)(std::uint32_t) =
        achievementSleep ? achievementSleep : &kq::platform::sleepMilliseconds;
    for (std::uint32_t waited = 0; state.pending && waited < achievementShutdownLimit;
         waited += ACHIEVEMENT_WAIT_STEP_MS) {
        sleep(ACHIEVEMENT_WAIT_STEP_MS);
        // Nothing else clears pending during this wait, so the loop runs the sync itself. That
        // also replays queued unlocks before the manager goes.
        syncAchievements();
    }
    if (state.manager) {
        // Taken while the achievement lock is held; code that needs both must keep this order, or
        // two threads could block each other.
        kq::platform::RecursiveLock serviceGuard(achievementServiceLock());
        state.manager->terminate();
        state.manager.reset();
    }
    state.pending = false;
    // Cleared so that a later initAchievements starts afresh instead of returning at once.
    state.initialised = false;
}
