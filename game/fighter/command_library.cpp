// Lookups over the shared command library: by name, and by the per-character state layout.
#include <cstring>

#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"

namespace {

// Library families in the order of the per-character blocks 0 to 71, one per block of four.
constexpr const MotionCommandStep* LIBRARY_BLOCKS[][4] = {
    {MOTION_D_N_D_1, MOTION_D_N_D_2, MOTION_D_N_D_3, MOTION_D_N_D_23},
    {MOTION_D_N_D_FAST_1, MOTION_D_N_D_FAST_2, MOTION_D_N_D_FAST_3, MOTION_D_N_D_FAST_23},
    {MOTION_D_DR_R_1, MOTION_D_DR_R_2, MOTION_D_DR_R_3, MOTION_D_DR_R_23},
    {MOTION_D_DR_R_FAST_1, MOTION_D_DR_R_FAST_2, MOTION_D_DR_R_FAST_3, MOTION_D_DR_R_FAST_23},
    {MOTION_D_DL_L_1, MOTION_D_DL_L_2, MOTION_D_DL_L_3, MOTION_D_DL_L_23},
    {MOTION_D_DL_L_FAST_1, MOTION_D_DL_L_FAST_2, MOTION_D_DL_L_FAST_3, MOTION_D_DL_L_FAST_23},
    {MOTION_R_DR_D_1, MOTION_R_DR_D_2, MOTION_R_DR_D_3, MOTION_R_DR_D_23},
    {MOTION_R_DR_D_FAST_1, MOTION_R_DR_D_FAST_2, MOTION_R_DR_D_FAST_3, MOTION_R_DR_D_FAST_23},
    {MOTION_L_DL_D_1, MOTION_L_DL_D_2, MOTION_L_DL_D_3, MOTION_L_DL_D_23},
    {MOTION_L_DL_D_FAST_1, MOTION_L_DL_D_FAST_2, MOTION_L_DL_D_FAST_3, MOTION_L_DL_D_FAST_23},
    {MOTION_R_D_DR_1, MOTION_R_D_DR_2, MOTION_R_D_DR_3, MOTION_R_D_DR_23},
    {MOTION_L_D_DL_1, MOTION_L_D_DL_2, MOTION_L_D_DL_3, MOTION_L_D_DL_23},
    {nullptr, nullptr, nullptr, nullptr},
    {MOTION_CHARGE_L_R_1, MOTION_CHARGE_L_R_2, MOTION_CHARGE_L_R_3, MOTION_CHARGE_L_R_23},
    {MOTION_CHARGE_R_L_1, MOTION_CHARGE_R_L_2, MOTION_CHARGE_R_L_3, MOTION_CHARGE_R_L_23},
    {MOTION_CHARGE_D_U_1, MOTION_CHARGE_D_U_2, MOTION_CHARGE_D_U_3, MOTION_CHARGE_D_U_23},
    {MOTION_R_D_L_1, MOTION_R_D_L_2, MOTION_R_D_L_3, MOTION_R_D_L_23},
    {MOTION_L_D_R_1, MOTION_L_D_R_2, MOTION_L_D_R_3, MOTION_L_D_R_23},
    {MOTION_LONGCHARGE_L_R_1, MOTION_LONGCHARGE_L_R_2, MOTION_LONGCHARGE_L_R_3,
     MOTION_LONGCHARGE_L_R_23},
    {MOTION_LONGCHARGE_R_L_1, MOTION_LONGCHARGE_R_L_2, MOTION_LONGCHARGE_R_L_3,
     MOTION_LONGCHARGE_R_L_23},
};

// States 80 to 91, one motion each.
constexpr const MotionCommandStep* LIBRARY_SINGLES[] = {
    MOTION_R_D_L_R_D_L_3, MOTION_L_D_R_L_D_R_3, MOTION_R_DR_D_L_R_3,    MOTION_L_DL_D_R_L_3,
    MOTION_D_DR_R_D_R_3,  MOTION_D_DL_L_D_L_3,  MOTION_D_DL_L_D_DR_R_3, MOTION_D_DR_R_D_DL_L_3,
    MOTION_D_DR_R_D_R_13, MOTION_D_DR_R_D_R_23, MOTION_D_DL_L_D_L_13,   MOTION_D_DL_L_D_L_23,
};

} // namespace

// Scans the library front to back with an exact, case-sensitive comparison, so the first entry
// wins if two share a name. An unknown name and a null name both give null, and the caller has to
// test for it.
const MotionCommandStep* findMotionLibraryTable(const char* name) {
    if (!name)
        return nullptr;
    for (const MotionLibraryEntry& entry : MOTION_LIBRARY)
        if (std::strcmp(entry.name, name) == 0)
            return entry.table;
    return nullptr;
}

// Maps a per-character state index to its step table. The tests run from the highest range down,
// and each later branch relies on the earlier ones having taken the larger indices. Null comes
// back for negative indices and also for 48 to 51, whose block holds no tables.
const MotionCommandStep* motionLibraryTableForState(int index) {
    if (index < 0)
        return nullptr;
    // There is no upper limit here: an index past the super state also gives the super table.
    if (index >= MATCH_SUPER)
        return MOTION_SUPER;
    // The base is subtracted because the singles array starts at element 0 with this state.
    if (index >= MATCH_R_D_L_R_D_L_3)
        return LIBRARY_SINGLES[index - MATCH_R_D_L_R_D_L_3];
    // Four states per row: index 14 gives row 3, column 2, which is MOTION_D_DR_R_FAST_3.
    // Inserting a row would shift the states of every row after it.
    return LIBRARY_BLOCKS[index / 4][index % 4];
}
