// Fuzzes the profile document reader over trees parsed from JSON text, in both of its modes:
// afterwards every field lies in its range, and the profile's own document reads back to the
// same profile.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/json.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/fuzz_heaps.h"
#include "game/profile/profile_text.h"
#include "game/profile/user_data.h"

namespace {

// Far more than the JSON text of a whole profile (twenty full character records).
constexpr std::size_t MAX_DOCUMENT_BYTES = 1 << 16;

DateTime fixedClock() {
    DateTime now;
    now.year = 2024;
    now.month = 5;
    now.day = 15;
    now.hour = 10;
    return now;
}

FUZZ_HARNESS_CODE void check(bool condition) {
    if (!condition)
        std::abort();
}

FUZZ_HARNESS_CODE void checkWithin(std::int32_t value, std::int32_t low, std::int32_t high) {
    check(value >= low && value <= high);
}

FUZZ_HARNESS_CODE void checkRecord(const CharaStatRecord& record) {
    checkWithin(record.contWinCount(), 0, 99);
    checkWithin(record.maxCombo(), 0, 99);
    checkWithin(record.maxAttackDamage(), 0, 9999);
    checkWithin(record.totalBattleCount(), 0, 65535);
    checkWithin(record.totalWinCount(), 0, 65535);
    for (std::int32_t id = 1; id <= CharaStatRecord::VS_COUNT; ++id) {
        checkWithin(record.vsCharaBattleCount(id), 0, 999);
        checkWithin(record.vsCharaWinCount(id), 0, 999);
    }
    checkWithin(record.mainPlayCount(), 0, 999);
    checkWithin(record.subPlayCount(), 0, 999);
    checkWithin(record.level(), 0, 100);
    checkWithin(record.exp(), 0, 999999);
    checkWithin(record.fav(), 0, 100);
    for (int i = 0; i < CharaStatRecord::VOICE_SLOT_COUNT; ++i)
        checkWithin(record.voiceSlot(i), 0, 127);
}

FUZZ_HARNESS_CODE void checkRanges(const UserData& user) {
    check(user.rawName().size() <= PROFILE_TEXT_LIMIT);
    check(user.rawComment().size() <= PROFILE_TEXT_LIMIT);
    for (char16_t unit : user.displayName())
        check(unit != u'%');
    for (char16_t unit : user.displayComment())
        check(unit != u'%');
    checkWithin(user.plateNo(), 0, 499);
    checkWithin(user.basePlaceId(), 0, 65535);
    checkWithin(user.regionId(), 0, 48);
    checkWithin(user.gold(), 0, 999999);
    for (std::int32_t kind = 0; kind < RECORD_KIND_COUNT; ++kind) {
        checkWithin(user.battleCount(kind), 0, 65535);
        checkWithin(user.winCount(kind), 0, 65535);
        checkWithin(user.currentContWinCount(kind), 0, 999);
        checkWithin(user.maxContWinCount(kind), 0, 999);
        checkWithin(user.currentContLoseCount(kind), 0, 255);
    }
    checkWithin(user.maxClearCharaId(), 0, 20);
    checkWithin(user.lastPlayCharaId1(), 0, 20);
    checkWithin(user.lastPlayCharaId2(), 0, 20);
    checkWithin(user.lastPlayCharaColorId1(), 0, 9);
    checkWithin(user.lastPlayCharaColorId2(), 0, 9);
    checkWithin(user.playerRankId(), 0, 15);
    checkWithin(user.playerExp(), 0, 999999);
    checkWithin(user.superComboKOCount(), 0, 999);
    checkWithin(user.perfectWinCount(), 0, 999);
    checkWithin(user.timeupWinCount(), 0, 999);
    checkWithin(user.doubleKOCount(), 0, 999);
    checkWithin(user.totalPlayDayCount(), 0, 999);
    checkWithin(user.heartCount(), 0, 99);
    checkWithin(user.weekBonusWorkGame(), 0, 255);
    checkWithin(user.weekBonusWorkTesk(), 0, 255);
    checkWithin(user.timeBonusWorkGame(), 0, 65535);
    checkWithin(user.timeBonusWorkTesk(), 0, 65535);
    checkWithin(user.charaContUseWork1(), 0, 255);
    checkWithin(user.charaContUseWork2(), 0, 255);
    checkWithin(user.dayPlayCount(), 0, 255);
    checkWithin(user.myCharacterId(), 0, 255);
    checkWithin(user.disconnectNextIndex(), 0, UserData::DISCONNECT_RING_SIZE - 1);
    checkWithin(user.disconnectCount(), 0, UserData::DISCONNECT_RING_SIZE);
    check(user.disconnectRatio() >= 0.0f && user.disconnectRatio() <= 100.0f);
    for (std::int32_t id = 1; id <= PROFILE_CHARA_COUNT; ++id)
        checkRecord(user.charaStats(id));
}

// Writing a profile's document and reading it back costs several times the read of a fuzzed
// document: the written one holds every record of the twenty characters in full. Most inputs
// (text that is no JSON, documents of another version, trees of the wrong shape) read to a
// profile that an earlier input read to as well, and the round trip depends on the profile's
// values alone (the writer reads no context), so the last 32 profiles checked are kept and an
// equal one is not checked again.
class CheckedProfiles {
public:
    // Looks from the profile found last, which most inputs read to again.
    FUZZ_HARNESS_CODE bool contains(const UserData& user) {
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_users[m_order[i]] == user) {
                std::rotate(m_order.begin(), m_order.begin() + i, m_order.begin() + i + 1);
                return true;
            }
        }
        return false;
    }
    // Takes the place of the one found longest ago.
    void add(const UserData& user) {
        if (m_count < m_users.size())
            ++m_count;
        std::rotate(m_order.begin(), m_order.begin() + m_count - 1, m_order.begin() + m_count);
        m_users[m_order[0]] = user;
        m_users[m_order[0]].setContext(nullptr); // the input's context ends with it
    }

private:
    static constexpr std::size_t SIZE = 32;
    std::array<UserData, SIZE> m_users;
    std::array<std::size_t, SIZE> m_order = [] {
        std::array<std::size_t, SIZE> order{};
        for (std::size_t i = 0; i < SIZE; ++i)
            order[i] = i;
        return order;
    }();
    std::size_t m_count = 0;
};

// Whatever was read writes a document that reads back to the same values.
FUZZ_HARNESS_CODE void checkRoundTrip(const UserData& user) {
    static CheckedProfiles* checked = new CheckedProfiles;
    if (checked->contains(user))
        return;
    UserData again;
    again.readDocument(user.writeDocument(), true);
    again.setRegistered(user.registered());
    check(again == user);
    checked->add(user);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    if (size > MAX_DOCUMENT_BYTES)
        return 0;
    const RVariant document = parseJsonBytes(data, size);

    // The defaults a reset would read: the fuzzed document itself, so that the fallbacks of
    // both modes read hostile trees too.
    ProfileContext context;
    context.clock = &fixedClock;
    context.defaultDocument = document;
    UserData user;
    user.setContext(&context);
    const bool defaultMode = (size & 1) != 0;
    user.readDocument(document, defaultMode);
    checkRanges(user);
    checkRoundTrip(user);

    // The operations the result screens and peers use keep the ranges too.
    user.recordDisconnect();
    user.undoDisconnect();
    user.pushVersusResult(user.versusResult(0));
    checkRanges(user);
    return 0;
}
