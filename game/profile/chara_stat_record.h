// One player's statistics for one character: streaks, records, battle counts against every
// other character, level, experience and the unlocked colours and voices. Every setter saturates
// to the field's range, so a record holds in-range values whatever a screen or a peer computes.
#pragma once

#include <cstdint>

#include "engine/core/variant.h"

class CharaStatRecord {
public:
    static constexpr int VS_COUNT = 20; // indexed by the opponent's character id - 1
    static constexpr int COLOR_COUNT = 8;
    static constexpr int VOICE_SLOT_COUNT = 32;
    static constexpr int VOICE_FLAG_COUNT = 128;

    // Every field 0, the level 1.
    void reset();

    std::int32_t contWinCount() const { return m_contWinCount; }
    void setContWinCount(std::int32_t value); // 0..99
    std::int32_t maxCombo() const { return m_maxCombo; }
    void setMaxCombo(std::int32_t value); // 0..99
    std::int32_t maxAttackDamage() const { return m_maxAttackDamage; }
    void setMaxAttackDamage(std::int32_t value); // 0..9999
    std::int32_t totalBattleCount() const { return m_totalBattleCount; }
    void setTotalBattleCount(std::int32_t value); // 0..65535
    std::int32_t totalWinCount() const { return m_totalWinCount; }
    void setTotalWinCount(std::int32_t value); // 0..65535

    // Against character id 1..20, values 0..999. Another id reads 0 and is not stored: the ids
    // come from peers too.
    std::int32_t vsCharaBattleCount(std::int32_t id) const;
    void setVsCharaBattleCount(std::int32_t id, std::int32_t value);
    std::int32_t vsCharaWinCount(std::int32_t id) const;
    void setVsCharaWinCount(std::int32_t id, std::int32_t value);

    std::int32_t mainPlayCount() const { return m_mainPlayCount; }
    void setMainPlayCount(std::int32_t value); // 0..999
    std::int32_t subPlayCount() const { return m_subPlayCount; }
    void setSubPlayCount(std::int32_t value); // 0..999
    std::int32_t level() const { return m_level; }
    void setLevel(std::int32_t value); // 0..100
    std::int32_t exp() const { return m_exp; }
    void setExp(std::int32_t value); // 0..999999
    std::int32_t fav() const { return m_fav; }
    void setFav(std::int32_t value); // 0..100

    // Indexes outside the arrays read false or 0 and store nothing.
    bool colorAvailable(int index) const;
    void setColorAvailable(int index, bool available);
    std::int32_t voiceSlot(int index) const;
    void setVoiceSlot(int index, std::int32_t value); // 0..127
    bool voiceAvailable(int index) const;
    void setVoiceAvailable(int index, bool available);

    // The record as one per-character table of the profile document.
    RVariant writeDocument() const;
    // Fills the record from such a table. Anything but a table zeroes the record (the level
    // too); in a table a missing or mistyped key reads as 0, values saturate, and arrays fill
    // at most their field's leading elements (a key that holds no array keeps the field).
    void readDocument(const RVariant& table);

    bool operator==(const CharaStatRecord&) const = default;

private:
    friend struct CharaStatDocument;

    std::int32_t m_contWinCount = 0;
    std::int32_t m_maxCombo = 0;
    std::int32_t m_maxAttackDamage = 0;
    std::int32_t m_totalBattleCount = 0;
    std::int32_t m_totalWinCount = 0;
    std::int32_t m_vsChrBattleCount[VS_COUNT] = {};
    std::int32_t m_vsChrWinCount[VS_COUNT] = {};
    std::int32_t m_mainPlayCount = 0;
    std::int32_t m_subPlayCount = 0;
    std::int32_t m_level = 1;
    std::int32_t m_exp = 0;
    std::int32_t m_fav = 0;
    std::uint8_t m_colorAvailableFlag[COLOR_COUNT] = {};
    std::int32_t m_voiceSlot[VOICE_SLOT_COUNT] = {};
    std::uint8_t m_voiceAvailableFlag[VOICE_FLAG_COUNT] = {};
};
