// One side's player profile inside the game state: a joined flag, the profile values and the
// entry state that the play screens keep.
#pragma once

#include <cstdint>

#include "engine/core/variant.h"
#include "game/profile/user_data.h"

// Entry states: what the play screens record about the side's player.
constexpr std::int32_t PROFILE_ENTRY_NONE = 0;
constexpr std::int32_t PROFILE_ENTRY_PLAYING = 1;
// 2 and 3 are further states of the result screens; the status panel hides such a side.

class PlayerProfile {
public:
    UserData& userData() { return m_userData; }
    const UserData& userData() const { return m_userData; }

    std::uint8_t flag() const { return m_flag; }
    void setFlag(std::uint8_t flag) { m_flag = flag; }
    std::int32_t entryState() const { return m_entryState; }
    void setEntryState(std::int32_t state) { m_entryState = state; }

    // The profile document of the user data; the reader runs in normal mode (the daily bonus
    // ends it) and is false when the document's values were not kept.
    bool readDocument(const RVariant& document) { return m_userData.readDocument(document, false); }
    RVariant writeDocument() const { return m_userData.writeDocument(); }

private:
    std::uint8_t m_flag = 0;
    UserData m_userData;
    std::int32_t m_entryState = PROFILE_ENTRY_NONE;
};
