// What the battle HUD reads of the game: the running battle mode, the two sides' HUD records,
// the handles of their fighters and a few settings. The application installs its feed; the HUD
// only reads through it, so nothing of the HUD reaches battle state. Tests install their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.h"

class LAnimeData;
class RNode;
class UserData;

// A side's values as the HUD reads them, from its active fighter.
struct HudSideRecord {
    std::int16_t hp = 0;
    std::int16_t hpLimit = 0; // the recoverable-HP limit
    std::int16_t hpMax = 0;
    std::int16_t gauge[3] = {};
    std::int16_t gaugeMax[3] = {};
    std::int16_t hitCount = 0; // hits the fighter has taken in the running combo
    std::uint8_t roundWins = 0;
    // Technique bits: bit k of the first byte, and bit 0 of the second.
    std::uint8_t techniqueBits[2] = {};
};

// One member of a side as the portraits show it: its character and colour, and the picture
// paths of the character (empty outside the roster, whose pictures do not exist).
struct HudMember {
    std::int32_t characterId = 0;
    std::int32_t colourId = 0;
    // Completed with "/spec_win%ls%1dp.rtex" by the colour id + 1.
    std::u16string_view mainIconStem;
    std::u16string_view supportIconStem;
    std::u16string_view namePicture; // a whole path
};

// The two members of a side's player entry: member 0 the main character, 1 the partner; and
// which of them is the active fighter.
struct HudMembers {
    HudMember member[2];
    std::int32_t selected = 0; // 0 or 1
};

class HudFeed {
public:
    virtual ~HudFeed() = default;

    // A battle mode is running.
    virtual bool battleRunning() const = 0;
    // The battle mode's step number and round clock (logic steps).
    virtual std::int32_t battleStep() const = 0;
    virtual std::int32_t roundTimer() const = 0;
    // False when the side has no fighter.
    virtual bool sideRecord(std::int32_t side, HudSideRecord& record) const = 0;
    // The handle of the side's active fighter and of its other member.
    virtual std::uint32_t activeHandle(std::int32_t side) const = 0;
    virtual std::uint32_t otherHandle(std::int32_t side) const = 0;
    // The action id of the fighter behind the handle; -1 when it is no fighter.
    virtual std::int32_t fighterAction(std::uint32_t handle) const = 0;
    virtual std::int32_t playType() const = 0;
    // A sub-mode (the pause menu, a dialog) is stacked on the game mode.
    virtual bool subModeStacked() const = 0;
    // The rounds a side needs to win: the session's setting in net play, else the option's.
    virtual std::int32_t roundsToWin() const = 0;
    // The UI sprite sheet of that id; null when none.
    virtual RRef<LAnimeData> uiSheet(std::int32_t id) const = 0;
    // The scene file placed at a screen position; null when it cannot be loaded.
    virtual RRef<RNode> loadScene(std::u16string_view path, float x, float y) const = 0;
    virtual void log(const std::string& line) const = 0;

    // The side's members; false when the side's player entry is not active.
    virtual bool sideMembers(std::int32_t /*side*/, HudMembers& /*members*/) const {
        return false;
    }
    // A lockstep net-play session runs.
    virtual bool netPlayActive() const { return false; }
    // The profile of a side that is in use; null otherwise.
    virtual const UserData* sideProfile(std::int32_t /*side*/) const { return nullptr; }
    // The emblem picture name of a rank (rank 0's for a rank outside 0..15).
    virtual std::u16string rankTextureKey(std::int32_t /*rank*/) const { return {}; }
};

// The installed feed, null when none; the HUD then does nothing in its updates.
HudFeed* hudFeed();
void setHudFeed(HudFeed* feed);
