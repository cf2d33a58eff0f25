// Per-character picture paths of the battle HUD (face icons and name plates) and of the
// character-change sub-mode, by character id 1..16 in roster order.
#pragma once

#include <cstdint>
#include <string_view>

// Each of the three battle-HUD tables holds 20 entries, indexed by character id - 1; entries
// 16..19 (ids 17..20) are empty.
constexpr std::int32_t BATTLE_HUD_PATH_COUNT = 20;

// One character's battle-HUD paths. The icon prefixes are completed by the HUD with
// "/spec_win%ls%1dp.rtex" (the prefix, then a one-digit number); the name plate is a full path.
struct HudPaths {
    std::u16string_view mainIcon;    // "/ui/battle_hud/face/chara_main/battle_icon_<stem>_"
    std::u16string_view supportIcon; // "/ui/battle_hud/face/chara_support/battle_sup_icon_<stem>_"
    std::u16string_view namePlate;   // "/spec_win/ui/battle_hud/face/name/name_<stem>.rtex"
};

// The only way to read the battle-HUD tables: ids 1..16 answer that character's paths, every
// other id (0, 17..20, negative, large) three empty strings. Every view is of a literal, so its
// data() ends in a zero.
HudPaths hudPaths(std::int32_t characterId);

// The two picture names the character-change sub-mode shows for a character.
struct CharacterChangePictures {
    std::u16string_view picture; // "change_<stem>"
    std::u16string_view name;    // "name_<stem>"
};

// The table has 21 entries, ids 0..20; ids 0 and 17..20 (and any id outside the table) answer
// two empty strings.
constexpr std::int32_t CHARACTER_CHANGE_PICTURE_COUNT = 21;
CharacterChangePictures characterChangePictures(std::int32_t characterId);
