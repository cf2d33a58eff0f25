/*
 * Keeps one character's statistics within fixed ranges and converts them to and from a document
 * table. Values enter either through the setters, which clamp or ignore bad indexes, or through
 * readDocument, which applies the same limits by way of the key tables in CharaStatDocument.
 * Writing and reading walk the same tables, so a scalar added there is handled in both directions.
 * The limits are spelled out in the setters and again on the reading side, so a changed range must
 * be changed in both.
 */
#include "game/profile/chara_stat_record.h"

#include "engine/core/numeric.h"
#include "game/profile/document_fields.h"

namespace {

// Ids 1 to 20 map to elements 0 to 19. The per-opponent getters and setters test this before
// subtracting 1, since id 0 would otherwise address element -1.
bool vsIndexValid(std::int32_t id) {
    return id >= 1 && id <= CharaStatRecord::VS_COUNT;
}

} // namespace

// Assigning a fresh record applies the default member initialisers, so a field added to the class
// is reset without a change here.
void CharaStatRecord::reset() {
    *this = CharaStatRecord();
}

// Out-of-range values are pulled to the nearest limit instead of being rejected: 120 stores 99 and
// -5 stores 0. The other clamping setters work the same way.
void CharaStatRecord::setContWinCount(std::int32_t value) {
    m_contWinCount = clampInt(value, 0, 99);
}

// Replaces the stored value even when the new one is lower; no comparison with the old record
// takes place here.
void CharaStatRecord::setMaxCombo(std::int32_t value) {
    m_maxCombo = clampInt(value, 0, 99);
}

void CharaStatRecord::setMaxAttackDamage(std::int32_t value) {
    m_maxAttackDamage = clampInt(value, 0, 9999);
}

void CharaStatRecord::setTotalBattleCount(std::int32_t value) {
    m_totalBattleCount = clampInt(value, 0, 65535);
}

// Clamped independently of the battle count; nothing here keeps wins at or below battles.
void CharaStatRecord::setTotalWinCount(std::int32_t value) {
    m_totalWinCount = clampInt(value, 0, 65535);
}

std::int32_t CharaStatRecord::vsCharaBattleCount(std::int32_t id) const {
    return vsIndexValid(id) ? m_vsChrBattleCount[id - 1] : 0;
}

void CharaStatRecord::setVsCharaBattleCount(std::int32_t id, std::int32_t value) {
    if (vsIndexValid(id))
        m_vsChrBattleCount[id - 1] = clampInt(value, 0, 999);
}

std::int32_t CharaStatRecord::vsCharaWinCount(std::int32_t id) const {
    return vsIndexValid(id) ? m_vsChrWinCount[id - 1] : 0;
}

void CharaStatRecord::setVsCharaWinCount(std::int32_t id, std::int32_t value) {
    if (vsIndexValid(id))
        m_vsChrWinCount[id - 1] = clampInt(value, 0, 999);
}

void CharaStatRecord::setMainPlayCount(std::int32_t value) {
    m_mainPlayCount = clampInt(value, 0, 999);
}

void CharaStatRecord::setSubPlayCount(std::int32_t value) {
    m_subPlayCount = clampInt(value, 0, 999);
}

void CharaStatRecord::setLevel(std::int32_t value) {
    m_level = clampInt(value, 0, 100);
}

void CharaStatRecord::setExp(std::int32_t value) {
    m_exp = clampInt(value, 0, 999999);
}

void CharaStatRecord::setFav(std::int32_t value) {
    m_fav = clampInt(value, 0, 100);
}

// The bounds are tested first, and short-circuit evaluation keeps a bad index from reaching the
// array.
bool CharaStatRecord::colorAvailable(int index) const {
    return index >= 0 && index < COLOR_COUNT && m_colorAvailableFlag[index] != 0;
}

void CharaStatRecord::setColorAvailable(int index, bool available) {
    if (index >= 0 && index < COLOR_COUNT)
        m_colorAvailableFlag[index] = available ? 1 : 0;
}

std::int32_t CharaStatRecord::voiceSlot(int index) const {
    return index >= 0 && index < VOICE_SLOT_COUNT ? m_voiceSlot[index] : 0;
}

// A bad index is dropped while a bad value is clamped: index 32 stores nothing, but value 200 at
// index 31 stores 127.
void CharaStatRecord::setVoiceSlot(int index, std::int32_t value) {
    if (index >= 0 && index < VOICE_SLOT_COUNT)
        m_voiceSlot[index] = clampInt(value, 0, 127);
}

bool CharaStatRecord::voiceAvailable(int index) const {
    return index >= 0 && index < VOICE_FLAG_COUNT && m_voiceAvailableFlag[index] != 0;
}

void CharaStatRecord::setVoiceAvailable(int index, bool available) {
    if (index >= 0 && index < VOICE_FLAG_COUNT)
        m_voiceAvailableFlag[index] = available ? 1 : 0;
}

// The scalar keys with their fields and ranges, in the order the writer stores them.
struct CharaStatDocument {
    // Binds a document key to a field through a member pointer, so one loop can serve fields of
    // the same type. The fields are private, which is why the class names the enclosing struct as
    // a friend.
    struct Scalar {
        const char16_t* key;
        std::int32_t CharaStatRecord::*field;
        std::int32_t low;
        std::int32_t high;
    };
    // The scalars are split in two because the writer places the per-opponent arrays between them.
    static constexpr Scalar LEADING[] = {
        {u"contWinCount", &CharaStatRecord::m_contWinCount, 0, 99},
        {u"maxCombo", &CharaStatRecord::m_maxCombo, 0, 99},
        {u"maxAttackDamage", &CharaStatRecord::m_maxAttackDamage, 0, 9999},
        {u"totalBattleCount", &CharaStatRecord::m_totalBattleCount, 0, 65535},
        {u"totalWinCount", &CharaStatRecord::m_totalWinCount, 0, 65535},
    };
    static constexpr Scalar TRAILING[] = {
        {u"mainPlayCount", &CharaStatRecord::m_mainPlayCount, 0, 999},
        {u"subPlayCount", &CharaStatRecord::m_subPlayCount, 0, 999},
        {u"level", &CharaStatRecord::m_level, 0, 100},
        {u"exp", &CharaStatRecord::m_exp, 0, 999999},
        {u"fav", &CharaStatRecord::m_fav, 0, 100},
    };
};

// The variant is made an empty table before any key is set. Values are written unclamped, relying
// on the setters and readDocument having kept them in range.
RVariant CharaStatRecord::writeDocument() const {
    using namespace profile_document;
    RVariant table;
    table.setEmptyTable();
    for (const auto& scalar : CharaStatDocument::LEADING)
        table.set(scalar.key, RVariant(this->*scalar.field));
    table.set(u"vsChrBattleCount", intArray(m_vsChrBattleCount, VS_COUNT));
    table.set(u"vsChrWinCount", intArray(m_vsChrWinCount, VS_COUNT));
    for (const auto& scalar : CharaStatDocument::TRAILING)
        table.set(scalar.key, RVariant(this->*scalar.field));
    table.set(u"colorAvailableFlag", flagArray(m_colorAvailableFlag, COLOR_COUNT));
    table.set(u"voiceSlot", intArray(m_voiceSlot, VOICE_SLOT_COUNT));
    table.set(u"voiceAvailableFlag", flagArray(m_voiceAvailableFlag, VOICE_FLAG_COUNT));
    return table;
}

void CharaStatRecord::readDocument(const RVariant& table) {
    using namespace profile_document;
    if (!table.isTable()) {
        *this = CharaStatRecord();
        // A fresh record starts at level 1, so the level is zeroed separately. This agrees with a
        // table that lacks the level key, which also gives 0.
        m_level = 0;
        return;
    }
    for (const auto& scalar : CharaStatDocument::LEADING)
        this->*scalar.field = clampedMember(table, scalar.key, scalar.low, scalar.high);
    // Lookups go by key. Scalars are always overwritten, but an array whose key holds no array
    // keeps its earlier contents, so reading into a used record can leave old counts behind; call
    // reset first where that matters.
    readIntArray(table, u"vsChrBattleCount", m_vsChrBattleCount, VS_COUNT, 0, 999);
    readIntArray(table, u"vsChrWinCount", m_vsChrWinCount, VS_COUNT, 0, 999);
    for (const auto& scalar : CharaStatDocument::TRAILING)
        this->*scalar.field = clampedMember(table, scalar.key, scalar.low, scalar.high);
    readFlagArray(table, u"colorAvailableFlag", m_colorAvailableFlag, COLOR_COUNT);
    readIntArray(table, u"voiceSlot", m_voiceSlot, VOICE_SLOT_COUNT, 0, 127);
    readFlagArray(table, u"voiceAvailableFlag", m_voiceAvailableFlag, VOICE_FLAG_COUNT);
}
