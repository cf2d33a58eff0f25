// The status marks (effects 254 to 265) a fighter shows while one of its values is raised or
// lowered: an invisible mark that follows the fighter and lives as long as its first child, the
// mark's scene; the lettering and, for a grounded fighter, a ring on the ground come with it.
#pragma once

#include <array>
#include <cstdint>

class LEffect;

// One mark: its sound and the effect ids of the mark's scene, its lettering and its ground ring
// (0 none).
struct StatusMarkRow {
    std::int32_t effectId;
    std::int32_t soundId;
    std::int32_t mark;
    std::int32_t lettering;
    std::int32_t groundRing;
};

inline constexpr std::int32_t FIRST_STATUS_MARK = 254;
inline constexpr std::int32_t SE_STATUS_RAISED = 177;
inline constexpr std::int32_t SE_STATUS_LOWERED = 178;
// The mark's scene outlives the status by this many frames, so its fade can play.
inline constexpr std::int32_t STATUS_MARK_EXTRA_LIFETIME = 30;
// endMode of a mark that has passed its fade on to its children.
inline constexpr std::uint8_t STATUS_MARK_FADE_PASSED = 251;

// By effect id from 254: speed, strength, defence, life, force and link, each up then down.
inline constexpr std::array<StatusMarkRow, 12> STATUS_MARK_ROWS = {{
    {254, SE_STATUS_RAISED, 63, 65, 64},
    {255, SE_STATUS_LOWERED, 66, 68, 67},
    {256, SE_STATUS_RAISED, 69, 71, 70},
    {257, SE_STATUS_LOWERED, 72, 74, 73},
    {258, SE_STATUS_RAISED, 75, 77, 76},
    {259, SE_STATUS_LOWERED, 78, 80, 79},
    {260, SE_STATUS_RAISED, 81, 83, 82},
    {261, SE_STATUS_LOWERED, 84, 86, 85},
    {262, SE_STATUS_RAISED, 91, 93, 92},
    {263, SE_STATUS_LOWERED, 94, 96, 95},
    {264, SE_STATUS_RAISED, 87, 0, 88},
    {265, SE_STATUS_LOWERED, 89, 0, 90},
}};

// The row of a mark's effect id; null outside 254 to 265.
const StatusMarkRow* statusMarkRow(std::int32_t effectId);

// A fade started on the mark goes on to its live children; the mark follows its fighter and is
// gone once none of its children lives.
void statusMarkBehaviour(LEffect* effect);
