// The roster's move table, one constexpr list a character: each row a move as the character's
// hooks start it from a player's inputs (written for the side facing right), the action it
// reaches first, the steps it may take to end and how it ends. Each list holds what the
// character's move set starts from neutral: every special at every strength and EX, the supers,
// the command normals and the character's own button normals, the air moves, input style 1's
// shortcuts, follow-ups pressed during a move, and moves walked in to the dummy so that they
// branch on contact (grabs, rushes, set shots placed and then exploded or launched); a row's
// step limit is its observed length × 1.25 + 20. A common move every character makes from the
// same inputs (the crouching and air normals, the throw, the gauge attacks, the taunt) is left
// to the common action's own tests, and moves that need the dummy to guard or attack have no
// row: the battles set every dummy up alike.
#include "game/devtools/roster_moves.h"

#include <iterator>

namespace {

using enum RosterMoveKind;
using enum RosterMoveEnd;

// The partner attacks come last in every list. Their caller (ROSTER_CALLER) calls from its
// neutral stance; the follow-up call of variant 3 needs the caller's super 197 to have landed,
// so the caller walks in to the opponent, enters the super from its buttons with down, and
// presses button 4 every third step while the super runs.
constexpr const char* CALL_AFTER_SUPER = "R*110/*7/D 1 2 3*2/"
                                         "*2/4/*2/4/*2/4/*2/4/*2/4/*2/4/"
                                         "*2/4/*2/4/*2/4/*2/4/*2/4/*2/4/"
                                         "*2/4/*2/4/*2/4/*2/4/*2/4/*2/4/"
                                         "*2/4/*2/4/*2/4/*2/4/*2/4/*2/4/"
                                         "*2/4/*2/4/*2/4/*2/4/*2/4/*2/4";

// Tovan (character 1).
constexpr RosterMove MOVES_1[] = {
    {"cmd_2_a32", NORMAL, 0, false, "2*2", 32, 50, COMMON, 0, 0},
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 55, COMMON, 0, 0},
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 58, COMMON, 0, 0},
    {"cmd_dr3_a46", NORMAL, 0, false, "D R 3*2", 46, 55, COMMON, 0, 0},
    {"qcf_1_a70", SPECIAL, 0, false, "D/D R/R 1", 70, 58, COMMON, 0, 0},
    {"qcf_2_a78", SPECIAL, 0, false, "D/D R/R 2", 78, 58, COMMON, 0, 0},
    {"qcf_3_a87", SPECIAL, 0, false, "D/D R/R 3", 87, 58, COMMON, 0, 0},
    {"qcf_ex_a95", SPECIAL, 0, false, "D/D R/R 2 3", 95, 58, COMMON, 0, 0},
    {"qcb_1_a125", SPECIAL, 0, false, "D/D L/L 1", 125, 58, COMMON, 0, 0},
    {"qcb_2_a131", SPECIAL, 0, false, "D/D L/L 2", 131, 63, COMMON, 0, 0},
    {"qcb_3_a137", SPECIAL, 0, false, "D/D L/L 3", 137, 70, COMMON, 0, 0},
    {"qcb_ex_a143", SPECIAL, 0, false, "D/D L/L 2 3", 143, 74, COMMON, 0, 0},
    {"dp_1_a101", SPECIAL, 0, false, "R/D/D R 1", 101, 77, COMMON, 0, 0},
    {"dp_2_a107", SPECIAL, 0, false, "R/D/D R 2", 107, 87, COMMON, 0, 0},
    {"dp_3_a113", SPECIAL, 0, false, "R/D/D R 3", 113, 97, COMMON, 0, 0},
    {"dp_ex_a119", SPECIAL, 0, false, "R/D/D R 2 3", 119, 102, COMMON, 0, 0},
    {"double_84_a208", SUPER, 0, false, "D/D R/R/D/R 3", 208, 195, COMMON, 0, 0},
    {"double_85_a197", SUPER, 0, false, "D/D L/L/D/L 3", 197, 220, COMMON, 0, 0},
    // Walked in to the dummy, the strike connects and plays its finish.
    {"near_double_85_a197", SUPER, 0, false, "R*110/*7/D/D L/L/D/L 3", 197, 268, COMMON, 0, 0},
    // The air dive flies a straight line until it lands.
    {"air_qcb_1_a149", AIR, 0, true, "D/D L/L 1", 149, 58, LANDING, 0, 0},
    {"air_qcb_2_a155", AIR, 0, true, "D/D L/L 2", 155, 58, LANDING, 0, 0},
    {"air_qcb_3_a161", AIR, 0, true, "D/D L/L 3", 161, 58, LANDING, 0, 0},
    {"air_qcb_ex_a167", AIR, 0, true, "D/D L/L 2 3", 167, 60, LANDING, 0, 0},
    {"simple_r3_a87", SIMPLE, 1, false, "R 3*2", 87, 58, COMMON, 0, 0},
    {"simple_l3_a137", SIMPLE, 1, false, "L 3*2", 137, 70, COMMON, 0, 0},
    {"simple_air_l3_a161", SIMPLE, 1, true, "L 3*2", 161, 57, LANDING, 0, 0},
    {"simple_d3_a113", SIMPLE, 1, false, "D 3*2", 113, 97, COMMON, 0, 0},
    {"simple_123_a208", SIMPLE, 1, false, "1 2 3*2", 208, 195, COMMON, 0, 0},
    {"simple_d123_a197", SIMPLE, 1, false, "D 1 2 3*2", 197, 220, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 180, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 180, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 233, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 342, COMMON, 0, 0},
};

// Belric (character 2).
constexpr RosterMove MOVES_2[] = {
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 50, COMMON, 0, 0},
    {"dd_1_a95", SPECIAL, 0, false, "D//D 1", 95, 73, COMMON, 0, 0},
    {"dd_2_a95", SPECIAL, 0, false, "D//D 2", 95, 73, COMMON, 0, 0},
    {"dd_3_a95", SPECIAL, 0, false, "D//D 3", 95, 73, COMMON, 0, 0},
    {"dd_ex_a95", SPECIAL, 0, false, "D//D 2 3", 95, 98, COMMON, 0, 0},
    {"qcf_1_a101", SPECIAL, 0, false, "D/D R/R 1", 101, 45, COMMON, 0, 0},
    {"qcf_2_a102", SPECIAL, 0, false, "D/D R/R 2", 102, 50, COMMON, 0, 0},
    {"qcf_3_a87", SPECIAL, 0, false, "D/D R/R 3", 87, 58, COMMON, 0, 0},
    {"qcf_ex_a101", SPECIAL, 0, false, "D/D R/R 2 3", 101, 72, COMMON, 0, 0},
    {"qcb_1_a70", SPECIAL, 0, false, "D/D L/L 1", 70, 58, COMMON, 0, 0},
    {"qcb_2_a71", SPECIAL, 0, false, "D/D L/L 2", 71, 55, COMMON, 0, 0},
    {"qcb_3_a72", SPECIAL, 0, false, "D/D L/L 3", 72, 100, COMMON, 0, 0},
    // Walked in to the dummy, the heavy slide's kick pulls it in and the hit follow-up runs.
    {"near_qcb_3_a72", SPECIAL, 0, false, "R*110/*7/D/D L/L 3", 72, 135, COMMON, 0, 0},
    {"qcb_ex_a73", SPECIAL, 0, false, "D/D L/L 2 3", 73, 58, COMMON, 0, 0},
    {"dp_1_a78", SPECIAL, 0, false, "R/D/D R 1", 78, 45, COMMON, 0, 0},
    {"dp_2_a79", SPECIAL, 0, false, "R/D/D R 2", 79, 50, COMMON, 0, 0},
    {"dp_3_a81", SPECIAL, 0, false, "R/D/D R 3", 81, 70, COMMON, 0, 0},
    {"dp_ex_a82", SPECIAL, 0, false, "R/D/D R 2 3", 82, 63, COMMON, 0, 0},
    {"double_84_a197", SUPER, 0, false, "D/D R/R/D/R 3", 197, 108, COMMON, 0, 0},
    {"double_85_a208", SUPER, 0, false, "D/D L/L/D/L 3", 208, 195, COMMON, 0, 0},
    {"simple_r3_a102", SIMPLE, 1, false, "R 3*2", 102, 50, COMMON, 0, 0},
    {"simple_l3_a72", SIMPLE, 1, false, "L 3*2", 72, 100, COMMON, 0, 0},
    {"simple_d3_a79", SIMPLE, 1, false, "D 3*2", 79, 50, COMMON, 0, 0},
    {"simple_123_a197", SIMPLE, 1, false, "1 2 3*2", 197, 108, COMMON, 0, 0},
    {"simple_d123_a208", SIMPLE, 1, false, "D 1 2 3*2", 208, 195, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 180, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 180, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 180, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 292, COMMON, 0, 0},
};

// Garn (character 3).
constexpr RosterMove MOVES_3[] = {
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 50, COMMON, 0, 0},
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 58, COMMON, 0, 0},
    {"qcf_1_a70", SPECIAL, 0, false, "D/D R/R 1", 70, 50, COMMON, 0, 0},
    {"qcf_2_a78", SPECIAL, 0, false, "D/D R/R 2", 78, 38, COMMON, 0, 0},
    {"qcf_3_a87", SPECIAL, 0, false, "D/D R/R 3", 87, 77, COMMON, 0, 0},
    {"qcf_ex_a71", SPECIAL, 0, false, "D/D R/R 2 3", 71, 77, COMMON, 0, 0},
    {"qcb_1_a95", SPECIAL, 0, false, "D/D L/L 1", 95, 38, COMMON, 0, 0},
    {"qcb_2_a95", SPECIAL, 0, false, "D/D L/L 2", 95, 38, COMMON, 0, 0},
    {"qcb_3_a95", SPECIAL, 0, false, "D/D L/L 3", 95, 38, COMMON, 0, 0},
    {"qcb_ex_a95", SPECIAL, 0, false, "D/D L/L 2 3", 95, 42, COMMON, 0, 0},
    {"double_84_a197", SUPER, 0, false, "D/D R/R/D/R 3", 197, 188, COMMON, 0, 0},
    {"double_85_a208", SUPER, 0, false, "D/D L/L/D/L 3", 208, 162, COMMON, 0, 0},
    {"simple_r3_a70", SIMPLE, 1, false, "R 3*2", 70, 50, COMMON, 0, 0},
    {"simple_l3_a87", SIMPLE, 1, false, "L 3*2", 87, 77, COMMON, 0, 0},
    {"simple_d3_a95", SIMPLE, 1, false, "D 3*2", 95, 38, COMMON, 0, 0},
    {"simple_123_a197", SIMPLE, 1, false, "1 2 3*2", 197, 188, COMMON, 0, 0},
    {"simple_d123_a208", SIMPLE, 1, false, "D 1 2 3*2", 208, 162, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 180, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 200, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 180, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 272, COMMON, 0, 0},
};

// Mireth (character 4).
constexpr RosterMove MOVES_4[] = {
    {"qcf_1_a70", SPECIAL, 0, false, "D/D R/R 1", 70, 43, COMMON, 0, 0},
    {"qcf_2_a78", SPECIAL, 0, false, "D/D R/R 2", 78, 45, COMMON, 0, 0},
    {"qcf_3_a87", SPECIAL, 0, false, "D/D R/R 3", 87, 48, COMMON, 0, 0},
    {"qcf_3_held_a87", SPECIAL, 0, false, "D/D R/R 3/3*70", 87, 109, COMMON, 0, 0},
    {"qcf_3_feint_a87", SPECIAL, 0, false, "D/D R/R 3/3*3/1", 87, 48, COMMON, 0, 0},
    {"qcf_ex_a95", SPECIAL, 0, false, "D/D R/R 2 3", 95, 59, COMMON, 0, 0},
    {"qcb_1_a101", SPECIAL, 0, false, "D/D L/L 1", 101, 48, COMMON, 0, 0},
    {"qcb_2_a107", SPECIAL, 0, false, "D/D L/L 2", 107, 53, COMMON, 0, 0},
    {"qcb_3_a113", SPECIAL, 0, false, "D/D L/L 3", 113, 53, COMMON, 0, 0},
    {"qcb_ex_a119", SPECIAL, 0, false, "D/D L/L 2 3", 119, 45, COMMON, 0, 0},
    {"dp_1_a125", SPECIAL, 0, false, "R/D/D R 1", 125, 68, COMMON, 0, 0},
    {"dp_2_a131", SPECIAL, 0, false, "R/D/D R 2", 131, 78, COMMON, 0, 0},
    {"dp_3_a137", SPECIAL, 0, false, "R/D/D R 3", 137, 88, COMMON, 0, 0},
    {"dp_ex_a143", SPECIAL, 0, false, "R/D/D R 2 3", 143, 87, COMMON, 0, 0},
    {"double_84_a219", SUPER, 0, false, "D/D R/R/D/R 3", 219, 283, COMMON, 0, 0},
    {"double_85_a197", SUPER, 0, false, "D/D L/L/D/L 3", 197, 398, COMMON, 0, 0},
    // Walked in to the dummy: the rush strikes it and goes on into the finishing attack.
    {"near_double_84_a219", SUPER, 0, false, "R*110/*7/D/D R/R/D/R 3", 219, 434, COMMON, 0, 0},
    {"simple_r3_a87", SIMPLE, 1, false, "R 3*2", 87, 48, COMMON, 0, 0},
    {"simple_dr3_a137", SIMPLE, 1, false, "D R 3*2", 137, 88, COMMON, 0, 0},
    {"simple_l3_a113", SIMPLE, 1, false, "L 3*2", 113, 53, COMMON, 0, 0},
    {"simple_d3_a137", SIMPLE, 1, false, "D 3*2", 137, 88, COMMON, 0, 0},
    {"simple_123_a219", SIMPLE, 1, false, "1 2 3*2", 219, 283, COMMON, 0, 0},
    {"simple_d123_a197", SIMPLE, 1, false, "D 1 2 3*2", 197, 398, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 180, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 168, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 223, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 544, COMMON, 0, 0},
};

// Oswen (character 5).
constexpr RosterMove MOVES_5[] = {
    // Her own button-3 normals (the air one among the air moves), each loosing an arrow.
    {"btn_3_a33", NORMAL, 0, false, "3*2", 33, 58, COMMON, 0, 0},
    {"btn_d3_a46", NORMAL, 0, false, "D 3*2", 46, 75, COMMON, 0, 0},
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 55, COMMON, 0, 0},
    {"cmd_dr3_a53", NORMAL, 0, false, "D R 3*2", 53, 63, COMMON, 0, 0},
    {"qcb_1_a87", SPECIAL, 0, false, "D/D L/L 1", 87, 58, COMMON, 0, 0},
    {"qcb_2_a88", SPECIAL, 0, false, "D/D L/L 2", 88, 58, COMMON, 0, 0},
    {"qcb_3_a89", SPECIAL, 0, false, "D/D L/L 3", 89, 58, COMMON, 0, 0},
    {"qcb_ex_a90", SPECIAL, 0, false, "D/D L/L 2 3", 90, 50, COMMON, 0, 0},
    {"double_84_a197", SUPER, 0, false, "D/D R/R/D/R 3", 197, 120, COMMON, 0, 0},
    {"double_85_a208", SUPER, 0, false, "D/D L/L/D/L 3", 208, 108, COMMON, 200, 0},
    {"charge_bf_1_a70", SPECIAL, 0, false, "L*49/R 1/R", 70, 58, COMMON, 0, 0},
    {"charge_bf_2_a71", SPECIAL, 0, false, "L*49/R 2/R", 71, 58, COMMON, 0, 0},
    {"charge_bf_3_a72", SPECIAL, 0, false, "L*49/R 3/R", 72, 55, COMMON, 0, 0},
    {"charge_bf_ex_a73", SPECIAL, 0, false, "L*49/R 2 3/R", 73, 78, COMMON, 0, 0},
    {"charge_du_1_a78", SPECIAL, 0, false, "D*49/U 1/U", 78, 55, COMMON, 0, 0},
    {"charge_du_2_a79", SPECIAL, 0, false, "D*49/U 2/U", 79, 55, COMMON, 0, 0},
    {"charge_du_3_a80", SPECIAL, 0, false, "D*49/U 3/U", 80, 55, COMMON, 0, 0},
    {"charge_du_ex_a81", SPECIAL, 0, false, "D*49/U 2 3/U", 81, 55, COMMON, 0, 0},
    {"air_3_a58", AIR, 0, true, "3*2", 58, 62, LANDING, 0, 0},
    {"air_d3_a66", AIR, 0, true, "D 3*2", 66, 70, LANDING, 0, 0},
    {"simple_r3_a72", SIMPLE, 1, false, "R 3*2", 72, 55, COMMON, 0, 0},
    {"simple_l3_a88", SIMPLE, 1, false, "L 3*2", 88, 58, COMMON, 0, 0},
    {"simple_d3_a79", SIMPLE, 1, false, "D 3*2", 79, 55, COMMON, 0, 0},
    {"simple_123_a197", SIMPLE, 1, false, "1 2 3*2", 197, 120, COMMON, 0, 0},
    {"simple_d123_a208", SIMPLE, 1, false, "D 1 2 3*2", 208, 108, COMMON, 200, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 185, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 180, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 343, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 304, COMMON, 0, 0},
};

// Quellin (character 6).
constexpr RosterMove MOVES_6[] = {
    {"btn_3_a33", NORMAL, 0, false, "3*2", 33, 70, COMMON, 0, 0},
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 48, COMMON, 0, 0},
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 55, COMMON, 0, 0},
    {"qcf_1_a101", SPECIAL, 0, false, "D/D R/R 1", 101, 60, COMMON, 0, 0},
    {"qcf_2_a102", SPECIAL, 0, false, "D/D R/R 2", 102, 63, COMMON, 0, 0},
    {"qcf_3_a103", SPECIAL, 0, false, "D/D R/R 3", 103, 65, COMMON, 0, 0},
    {"qcf_ex_a104", SPECIAL, 0, false, "D/D R/R 2 3", 104, 73, COMMON, 0, 0},
    {"qcb_1_a70", SPECIAL, 0, false, "D/D L/L 1", 70, 50, COMMON, 0, 0},
    {"qcb_2_a78", SPECIAL, 0, false, "D/D L/L 2", 78, 55, COMMON, 0, 0},
    {"qcb_3_a87", SPECIAL, 0, false, "D/D L/L 3", 87, 70, COMMON, 0, 0},
    {"qcb_ex_a95", SPECIAL, 0, false, "D/D L/L 2 3", 95, 70, COMMON, 0, 0},
    // The jump special rises, falls and ends only when she lands.
    {"dp_1_a125", SPECIAL, 0, false, "R/D/D R 1", 125, 62, LANDING, 0, 0},
    {"dp_2_a125", SPECIAL, 0, false, "R/D/D R 2", 125, 62, LANDING, 0, 0},
    {"dp_3_a125", SPECIAL, 0, false, "R/D/D R 3", 125, 62, LANDING, 0, 0},
    {"dp_ex_a125", SPECIAL, 0, false, "R/D/D R 2 3", 125, 62, LANDING, 0, 0},
    {"dp_1_air3_a137", AIR, 0, false, "R/D/D R 1/*6/3", 137, 50, COMMON, 0, 0},
    // The dive from the jump's fall ends only when she lands.
    {"dp_1_air2_a131", AIR, 0, false, "R/D/D R 1/*26/2", 131, 38, LANDING, 0, 0},
    {"dp_1_air1_a143", SPECIAL, 0, false, "R/D/D R 1/*26/1/*2/1", 143, 50, COMMON, 0, 0},
    {"dp_ex_air3_a138", AIR, 0, false, "R/D/D R 2 3/*6/3", 138, 50, COMMON, 0, 0},
    {"qcf_1_chain_a107", SPECIAL, 0, false, "D/D R/R 1/*8/D/D R/R 1", 107, 58, COMMON, 0, 0},
    {"qcf_1_chain_a113", SPECIAL, 0, false, "D/D R/R 1/*8/D/D R/R 1/*12/D/D R/R 1", 113, 50, COMMON,
     0, 0},
    {"qcf_ex_chain_a119", SPECIAL, 0, false,
     "D/D R/R 2 3/*8/D/D R/R 2 3/*12/D/D R/R 2 3/*14/D/D R/R 2 3", 119, 69, COMMON, 0, 0},
    {"double_84_a197", SUPER, 0, false, "D/D R/R/D/R 3", 197, 148, COMMON, 0, 0},
    {"double_85_a208", SUPER, 0, false, "D/D L/L/D/L 3", 208, 158, COMMON, 0, 0},
    // Walked in to the dummy: the strikes connect and branch into their follow-ups; the EX
    // kick-off's speed-up status shows for its 480 frames.
    {"near_double_84_a197", SUPER, 0, false, "R*110/*7/D/D R/R/D/R 3", 197, 339, COMMON, 0, 0},
    {"near_double_85_a208", SUPER, 0, false, "R*110/*7/D/D L/L/D/L 3", 208, 307, COMMON, 0, 0},
    {"near_qcb_ex_a95", SPECIAL, 0, false, "R*110/*7/D/D L/L 2 3", 95, 115, COMMON, 500, 0},
    {"simple_r3_a102", SIMPLE, 1, false, "R 3*2", 102, 63, COMMON, 0, 0},
    {"simple_l3_a87", SIMPLE, 1, false, "L 3*2", 87, 70, COMMON, 0, 0},
    {"simple_d3_a125", SIMPLE, 1, false, "D 3*2", 125, 62, LANDING, 0, 0},
    {"simple_123_a197", SIMPLE, 1, false, "1 2 3*2", 197, 148, COMMON, 0, 0},
    {"simple_d123_a208", SIMPLE, 1, false, "D 1 2 3*2", 208, 158, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 178, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 184, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 238, COMMON, 380, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 372, COMMON, 0, 0},
};

// Dorn (character 7).
constexpr RosterMove MOVES_7[] = {
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 65, COMMON, 0, 0},
    {"cmd_l3_a80", SPECIAL, 0, false, "L 3*2", 80, 58, COMMON, 0, 0},
    {"cmd_dr3_a41", SPECIAL, 0, false, "D R 3*2", 41, 50, COMMON, 0, 0},
    {"cmd_dr23_a41", SPECIAL, 0, false, "D R 2 3*2", 41, 55, COMMON, 0, 0},
    {"cmd_123_a208", SUPER, 0, false, "1 2 3*2", 208, 269, COMMON, 0, 0},
    {"cmd_d123_a197", SUPER, 0, false, "D 1 2 3*2", 197, 135, COMMON, 0, 0},
    {"cmd_l23_a81", SPECIAL, 0, false, "L 2 3*2", 81, 63, COMMON, 0, 0},
    {"double_84_a208", SUPER, 0, false, "D/D R/R/D/R 3", 208, 269, COMMON, 0, 0},
    {"double_85_a197", SUPER, 0, false, "D/D L/L/D/L 3", 197, 135, COMMON, 0, 0},
    // The air special hovers, dives and ends only when he lands; so does the air super's slam.
    {"air_d3_a87", AIR, 0, true, "D 3*2", 87, 84, LANDING, 0, 0},
    {"air_dr3_a87", AIR, 0, true, "D R 3*2", 87, 84, LANDING, 0, 0},
    {"air_d23_a91", AIR, 0, true, "D 2 3*2", 91, 74, LANDING, 0, 0},
    // Button 3 during the dive: the rising follow-up falls at its motion's end and ends only when
    // he lands.
    {"air_d3_rise_a90", AIR, 0, true, "D 3*2/*10/3/*2/3/*2/3/*2/3/*2/3/*2/3/*2/3", 90, 82, LANDING,
     0, 0},
    {"air_d23_rise_a94", AIR, 0, true, "D 2 3*2/*4/3/*2/3/*2/3/*2/3/*2/3/*2/3/*2/3", 94, 82,
     LANDING, 0, 0},
    {"air_d3_rise_123_a211", AIR, 0, true, "D 3*2/*10/3/*2/3/*2/3/*2/3/*2/3/*2/3/*2/3/*2/1 2 3",
     211, 109, LANDING, 0, 0},
    {"air_123_a211", AIR, 0, true, "1 2 3*2", 211, 99, LANDING, 0, 0},
    {"air_double_84_a211", AIR, 0, true, "D/D R/R/D/R 3", 211, 99, LANDING, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 180, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 188, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 243, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 278, COMMON, 0, 0},
};

// Vaskor (character 8).
constexpr RosterMove MOVES_8[] = {
    {"cmd_r1_a35", NORMAL, 0, false, "R 1*2", 35, 55, COMMON, 0, 0},
    {"cmd_l3_a41", NORMAL, 0, false, "L 3*2", 41, 60, COMMON, 0, 0},
    {"cmd_dr3_a42", NORMAL, 0, false, "D R 3*2", 42, 58, COMMON, 0, 0},
    {"dd_1_a70", SPECIAL, 0, false, "D//D 1", 70, 70, COMMON, 0, 0},
    {"dd_2_a71", SPECIAL, 0, false, "D//D 2", 71, 70, COMMON, 0, 0},
    {"dd_3_a72", SPECIAL, 0, false, "D//D 3", 72, 70, COMMON, 0, 0},
    {"dd_ex_a73", SPECIAL, 0, false, "D//D 2 3", 73, 70, COMMON, 0, 0},
    {"qcf_1_a95", SPECIAL, 0, false, "D/D R/R 1", 95, 78, COMMON, 0, 0},
    {"qcf_2_a96", SPECIAL, 0, false, "D/D R/R 2", 96, 78, COMMON, 0, 0},
    {"qcf_3_a97", SPECIAL, 0, false, "D/D R/R 3", 97, 92, COMMON, 0, 0},
    {"qcf_ex_a98", SPECIAL, 0, false, "D/D R/R 2 3", 98, 127, COMMON, 0, 0},
    {"qcb_1_a78", SPECIAL, 0, false, "D/D L/L 1", 78, 68, COMMON, 0, 0},
    {"qcb_2_a79", SPECIAL, 0, false, "D/D L/L 2", 79, 68, COMMON, 0, 0},
    {"qcb_3_a80", SPECIAL, 0, false, "D/D L/L 3", 80, 84, COMMON, 0, 0},
    {"qcb_ex_a81", SPECIAL, 0, false, "D/D L/L 2 3", 81, 70, COMMON, 0, 0},
    {"double_84_a208", SUPER, 0, false, "D/D R/R/D/R 3", 208, 270, COMMON, 0, 0},
    {"double_85_a197", SUPER, 0, false, "D/D L/L/D/L 3", 197, 277, COMMON, 0, 0},
    // The rush ends falling (the fall with recovery), so only the landing ends it.
    {"air_double_84_a208", AIR, 0, true, "D/D R/R/D/R 3", 208, 242, LANDING, 0, 0},
    {"simple_r3_a97", SIMPLE, 1, false, "R 3*2", 97, 92, COMMON, 0, 0},
    {"simple_l3_a80", SIMPLE, 1, false, "L 3*2", 80, 84, COMMON, 0, 0},
    {"simple_d3_a72", SIMPLE, 1, false, "D 3*2", 72, 70, COMMON, 0, 0},
    {"simple_123_a208", SIMPLE, 1, false, "1 2 3*2", 208, 270, COMMON, 0, 0},
    {"simple_d123_a197", SIMPLE, 1, false, "D 1 2 3*2", 197, 277, COMMON, 0, 0},
    // The rush from the air ends falling too.
    {"simple_air_123_a208", SIMPLE, 1, true, "1 2 3*2", 208, 282, LANDING, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 188, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 193, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 202, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 398, COMMON, 0, 0},
};

// Pimsy (character 9).
constexpr RosterMove MOVES_9[] = {
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 58, COMMON, 0, 0},
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 62, COMMON, 0, 0},
    {"dd_1_a70", SPECIAL, 0, false, "D//D 1", 70, 50, COMMON, 0, 0},
    {"dd_2_a71", SPECIAL, 0, false, "D//D 2", 71, 50, COMMON, 0, 0},
    {"dd_3_a72", SPECIAL, 0, false, "D//D 3", 72, 50, COMMON, 0, 0},
    {"dd_ex_a73", SPECIAL, 0, false, "D//D 2 3", 73, 50, COMMON, 0, 0},
    {"qcf_1_a78", SPECIAL, 0, false, "D/D R/R 1", 78, 80, COMMON, 0, 0},
    {"qcf_2_a79", SPECIAL, 0, false, "D/D R/R 2", 79, 80, COMMON, 0, 0},
    {"qcf_3_a80", SPECIAL, 0, false, "D/D R/R 3", 80, 80, COMMON, 0, 0},
    {"qcf_ex_a81", SPECIAL, 0, false, "D/D R/R 2 3", 81, 80, COMMON, 0, 0},
    {"hcb_1_a113", SPECIAL, 0, false, "R/D/L 1", 113, 88, COMMON, 0, 0},
    {"hcb_2_a119", SPECIAL, 0, false, "R/D/L 2", 119, 88, COMMON, 0, 0},
    {"hcb_3_a125", SPECIAL, 0, false, "R/D/L 3", 125, 88, COMMON, 0, 0},
    {"hcb_ex_a131", SPECIAL, 0, false, "R/D/L 2 3", 131, 88, COMMON, 0, 0},
    // Walked in to the dummy, the captures catch it and run their sealing and burst.
    {"near_hcb_1_a113", SPECIAL, 0, false, "R*110/D/L 1", 113, 238, COMMON, 0, 0},
    {"near_hcb_ex_a131", SPECIAL, 0, false, "R*110/D/L 2 3", 131, 213, COMMON, 0, 0},
    {"double_84_a197", SUPER, 0, false, "D/D R/R/D/R 3", 197, 252, COMMON, 0, 0},
    {"double_85_a208", SUPER, 0, false, "D/D L/L/D/L 3", 208, 243, COMMON, 0, 0},
    {"double_80_a208", SUPER, 0, false, "R/D/L/R/D/L 3", 208, 195, COMMON, 0, 0},
    // Walked in to the dummy: the series of the first form, the heavy burst of the second.
    {"near_double_80_a208", SUPER, 0, false, "R*110/D/L/R/D/L 3", 208, 675, COMMON, 0, 0},
    {"near_double_85_a208", SUPER, 0, false, "R*110/D/D L/L/D/L 3", 208, 339, COMMON, 0, 0},
    {"simple_r3_a79", SIMPLE, 1, false, "R 3*2", 79, 80, COMMON, 0, 0},
    {"simple_l3_a125", SIMPLE, 1, false, "L 3*2", 125, 88, COMMON, 0, 0},
    {"simple_d3_a71", SIMPLE, 1, false, "D 3*2", 71, 50, COMMON, 0, 0},
    {"simple_123_a197", SIMPLE, 1, false, "1 2 3*2", 197, 252, COMMON, 0, 0},
    {"simple_d123_a208", SIMPLE, 1, false, "D 1 2 3*2", 208, 195, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 173, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 203, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 173, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 348, COMMON, 0, 0},
};

// Harvo (character 10).
constexpr RosterMove MOVES_10[] = {
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 60, COMMON, 0, 0},
    {"dd_1_a70", SPECIAL, 0, false, "D//D 1", 70, 60, COMMON, 0, 0},
    {"dd_2_a71", SPECIAL, 0, false, "D//D 2", 71, 60, COMMON, 0, 0},
    {"dd_3_a72", SPECIAL, 0, false, "D//D 3", 72, 60, COMMON, 0, 0},
    {"dd_ex_a73", SPECIAL, 0, false, "D//D 2 3", 73, 60, COMMON, 0, 0},
    {"qcf_1_a87", SPECIAL, 0, false, "D/D R/R 1", 87, 50, COMMON, 0, 0},
    {"qcf_2_a88", SPECIAL, 0, false, "D/D R/R 2", 88, 53, COMMON, 0, 0},
    {"qcf_3_a89", SPECIAL, 0, false, "D/D R/R 3", 89, 58, COMMON, 0, 0},
    {"qcf_ex_a90", SPECIAL, 0, false, "D/D R/R 2 3", 90, 53, COMMON, 0, 0},
    // The dash's follow-ups, each chosen by the button pressed while the dash slides.
    {"qcf_1_then_1_a95", SPECIAL, 0, false, "D/D R/R 1/*7/1", 95, 50, COMMON, 0, 0},
    {"qcf_1_then_2_a107", SPECIAL, 0, false, "D/D R/R 1/*7/2", 107, 70, COMMON, 0, 0},
    {"qcf_1_then_3_a101", SPECIAL, 0, false, "D/D R/R 1/*7/3", 101, 53, COMMON, 0, 0},
    // Walked in to the dummy: the punch that hits chains into the second dash while forward is
    // held, the launcher that hits rises, the grab that catches throws.
    {"near_qcf_1_then_1_a91", SPECIAL, 0, false, "R*60/D/D R/R 1/*7/1/R*25", 91, 58, COMMON, 0, 0},
    {"near_qcf_1_then_3_a101", SPECIAL, 0, false, "R*60/D/D R/R 1/*7/3", 101, 148, COMMON, 0, 0},
    {"near_qcf_1_then_2_a107", SPECIAL, 0, false, "R*70/D/D R/R 1/*7/2", 107, 92, COMMON, 0, 0},
    {"hcb_1_a113", SPECIAL, 0, false, "R/D/L 1", 113, 65, COMMON, 0, 0},
    {"hcb_2_a114", SPECIAL, 0, false, "R/D/L 2", 114, 74, COMMON, 0, 0},
    {"hcb_3_a115", SPECIAL, 0, false, "R/D/L 3", 115, 110, COMMON, 0, 0},
    // The running grab that catches, and the follow-up chosen by the button pressed in its throw;
    // the first follow-up goes on into the dash while forward is held.
    {"near_hcb_1_then_1_a120", SPECIAL, 0, false, "R*85/R/D/L 1/*10/1*28", 120, 70, COMMON, 0, 0},
    {"near_hcb_1_then_2_a121", SPECIAL, 0, false, "R*85/R/D/L 1/*10/2*28", 121, 78, COMMON, 0, 0},
    {"near_hcb_1_then_3_a122", SPECIAL, 0, false, "R*85/R/D/L 1/*10/3*28", 122, 83, COMMON, 0, 0},
    {"near_hcb_1_then_1_fwd_a87", SPECIAL, 0, false, "R*85/R/D/L 1/*10/1*28/R*20", 87, 50, COMMON,
     0, 0},
    {"hcb_ex_a116", SPECIAL, 0, false, "R/D/L 2 3", 116, 103, COMMON, 0, 0},
    {"double_84_a197", SUPER, 0, false, "D/D R/R/D/R 3", 197, 207, COMMON, 0, 0},
    {"double_87_a208", SUPER, 0, false, "D/D R/R/D/D L/L 3", 208, 130, COMMON, 0, 0},
    // The dive keeps falling until it lands.
    // The grab super that catches, taken on through its second and third stages by the
    // continuation command in the flurries (the set-up's gauge pays all three).
    {"near_double_87_stages_a208", SUPER, 0, false,
     "R*85/D/D R/R/D/D L/L 3/*90/D/D R/R 3/*60/D/D R/R 3", 208, 505, COMMON, 0, 0},
    {"air_qcb_1_a78", AIR, 0, true, "D/D L/L 1", 78, 73, LANDING, 0, 0},
    {"air_qcb_2_a79", AIR, 0, true, "D/D L/L 2", 79, 73, LANDING, 0, 0},
    {"air_qcb_3_a80", AIR, 0, true, "D/D L/L 3", 80, 73, LANDING, 0, 0},
    {"air_qcb_ex_a81", AIR, 0, true, "D/D L/L 2 3", 81, 73, LANDING, 0, 0},
    {"simple_r3_a88", SIMPLE, 1, false, "R 3*2", 88, 53, COMMON, 0, 0},
    {"simple_l3_a114", SIMPLE, 1, false, "L 3*2", 114, 74, COMMON, 0, 0},
    {"simple_d3_a72", SIMPLE, 1, false, "D 3*2", 72, 60, COMMON, 0, 0},
    // The dive from the simple input also falls until it lands.
    {"simple_air_d3_a80", SIMPLE, 1, true, "D 3*2", 80, 72, LANDING, 0, 0},
    {"simple_123_a208", SIMPLE, 1, false, "1 2 3*2", 208, 130, COMMON, 0, 0},
    {"simple_d123_a197", SIMPLE, 1, false, "D 1 2 3*2", 197, 207, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 168, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 188, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 283, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 319, COMMON, 0, 0},
};

// Elvarine (character 11).
constexpr RosterMove MOVES_11[] = {
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 50, COMMON, 0, 0},
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 83, COMMON, 0, 0},
    {"double_84_a197", SUPER, 0, false, "D/D R/R/D/R 3", 197, 129, COMMON, 0, 0},
    {"double_85_a208", SUPER, 0, false, "D/D L/L/D/L 3", 208, 135, COMMON, 0, 0},
    // Reaching the dummy, the second super grants the defence-up status, whose mark stays 360
    // steps.
    {"near_double_85_a208", SUPER, 0, false, "R*110/*7/D/D L/L/D/L 3", 208, 162, COMMON, 360, 0},
    {"charge_bf_1_a70", SPECIAL, 0, false, "L*49/R 1/R", 70, 90, COMMON, 0, 0},
    {"charge_bf_2_a71", SPECIAL, 0, false, "L*49/R 2/R", 71, 100, COMMON, 0, 0},
    {"charge_bf_3_a72", SPECIAL, 0, false, "L*49/R 3/R", 72, 108, COMMON, 0, 0},
    {"charge_bf_ex_a73", SPECIAL, 0, false, "L*49/R 2 3/R", 73, 78, COMMON, 0, 0},
    {"charge_du_1_a101", SPECIAL, 0, false, "D*49/U 1/U", 101, 83, COMMON, 0, 0},
    {"charge_du_2_a102", SPECIAL, 0, false, "D*49/U 2/U", 102, 83, COMMON, 0, 0},
    {"charge_du_3_a103", SPECIAL, 0, false, "D*49/U 3/U", 103, 83, COMMON, 0, 0},
    {"charge_du_ex_a104", SPECIAL, 0, false, "D*49/U 2 3/U", 104, 65, COMMON, 0, 0},
    // Button 3 held on from the heavy and EX up attacks carries them into their continuation.
    {"charge_du_3hold_a103", SPECIAL, 0, false, "D*49/U 3/U 3/3*60", 103, 109, COMMON, 0, 0},
    {"charge_du_exhold_a104", SPECIAL, 0, false, "D*49/U 2 3/U 3/3*60", 104, 92, COMMON, 0, 0},
    // The air dive hovers, then dives until it lands and slides out.
    {"air_qcb_1_a107", AIR, 0, true, "D/D L/L 1", 107, 100, LANDING, 0, 0},
    {"air_qcb_2_a108", AIR, 0, true, "D/D L/L 2", 108, 100, LANDING, 0, 0},
    {"air_qcb_3_a109", AIR, 0, true, "D/D L/L 3", 109, 100, LANDING, 0, 0},
    {"air_qcb_ex_a110", AIR, 0, true, "D/D L/L 2 3", 110, 94, LANDING, 0, 0},
    {"simple_r3_a71", SIMPLE, 1, false, "R 3*2", 71, 100, COMMON, 0, 0},
    {"simple_l3_a103", SIMPLE, 1, false, "L 3*2", 103, 83, COMMON, 0, 0},
    {"simple_d3_a102", SIMPLE, 1, false, "D 3*2", 102, 83, COMMON, 0, 0},
    {"simple_air_d3_a109", SIMPLE, 1, true, "D 3*2", 109, 99, LANDING, 0, 0},
    {"simple_123_a197", SIMPLE, 1, false, "1 2 3*2", 197, 129, COMMON, 0, 0},
    {"simple_d123_a208", SIMPLE, 1, false, "D 1 2 3*2", 208, 135, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 180, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 180, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 189, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 254, COMMON, 0, 0},
};

// Tobrel (character 12).
constexpr RosterMove MOVES_12[] = {
    {"cmd_r1_a35", NORMAL, 0, false, "R 1*2", 35, 55, COMMON, 0, 0},
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 53, COMMON, 0, 0},
    {"dd_1_a78", SPECIAL, 0, false, "D//D 1", 78, 83, COMMON, 0, 0},
    {"dd_2_a80", SPECIAL, 0, false, "D//D 2", 80, 50, COMMON, 0, 0},
    {"dd_3_a81", SPECIAL, 0, false, "D//D 3", 81, 80, COMMON, 0, 0},
    {"dd_ex_a82", SPECIAL, 0, false, "D//D 2 3", 82, 70, COMMON, 0, 0},
    {"qcf_1_a87", SPECIAL, 0, false, "D/D R/R 1", 87, 90, COMMON, 0, 0},
    {"qcf_2_a95", SPECIAL, 0, false, "D/D R/R 2", 95, 90, COMMON, 0, 0},
    {"qcf_3_a96", SPECIAL, 0, false, "D/D R/R 3", 96, 70, COMMON, 0, 0},
    {"qcf_ex_a97", SPECIAL, 0, false, "D/D R/R 2 3", 97, 70, COMMON, 0, 0},
    // Walked in to the dummy, the grab of the strong and EX dashes catches and throws.
    {"near_qcf_3_a96", SPECIAL, 0, false, "R*60/D/D R/R 3", 96, 140, COMMON, 0, 0},
    {"near_qcf_ex_a97", SPECIAL, 0, false, "R*80/D/D R/R 2 3", 97, 164, COMMON, 0, 0},
    {"qcb_1_a70", SPECIAL, 0, false, "D/D L/L 1", 70, 50, COMMON, 0, 0},
    {"qcb_2_a70", SPECIAL, 0, false, "D/D L/L 2", 70, 50, COMMON, 0, 0},
    {"qcb_3_a70", SPECIAL, 0, false, "D/D L/L 3", 70, 50, COMMON, 0, 0},
    {"qcb_ex_a70", SPECIAL, 0, false, "D/D L/L 2 3", 70, 50, COMMON, 0, 0},
    {"double_84_a197", SUPER, 0, false, "D/D R/R/D/R 3", 197, 108, COMMON, 0, 0},
    {"double_85_a219", SUPER, 0, false, "D/D L/L/D/L 3", 219, 142, COMMON, 0, 0},
    {"double_84_123_a198", SUPER, 0, false, "D/D R/R/D/R 1 2 3", 198, 238, COMMON, 0, 0},
    // The air lasers end in the common fall, so only the landing ends them.
    {"air_double_84_a208", AIR, 0, true, "D/D R/R/D/R 3", 208, 109, LANDING, 0, 0},
    {"air_double_85_a209", AIR, 0, true, "D/D L/L/D/L 3", 209, 109, LANDING, 0, 0},
    {"simple_r3_a96", SIMPLE, 1, false, "R 3*2", 96, 70, COMMON, 0, 0},
    {"simple_l3_a70", SIMPLE, 1, false, "L 3*2", 70, 50, COMMON, 0, 0},
    {"simple_d3_a81", SIMPLE, 1, false, "D 3*2", 81, 80, COMMON, 0, 0},
    {"simple_123_a197", SIMPLE, 1, false, "1 2 3*2", 197, 108, COMMON, 0, 0},
    {"simple_d123_a219", SIMPLE, 1, false, "D 1 2 3*2", 219, 142, COMMON, 0, 0},
    // The simple air lasers end in the common fall as the commanded ones do.
    {"simple_air_123_a208", SIMPLE, 1, true, "1 2 3*2", 208, 107, LANDING, 0, 0},
    {"simple_air_d123_a209", SIMPLE, 1, true, "D 1 2 3*2", 209, 107, LANDING, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 180, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 194, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 194, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 303, COMMON, 0, 0},
};

// Yessa (character 13).
constexpr RosterMove MOVES_13[] = {
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 58, COMMON, 0, 0},
    {"dd_1_a101", SPECIAL, 0, false, "D//D 1", 101, 102, COMMON, 0, 0},
    {"dd_2_a101", SPECIAL, 0, false, "D//D 2", 101, 102, COMMON, 0, 0},
    {"dd_3_a101", SPECIAL, 0, false, "D//D 3", 101, 113, COMMON, 0, 0},
    {"dd_ex_a102", SPECIAL, 0, false, "D//D 2 3", 102, 102, COMMON, 0, 0},
    {"qcf_1_a70", SPECIAL, 0, false, "D/D R/R 1", 70, 60, COMMON, 0, 0},
    {"qcf_2_a70", SPECIAL, 0, false, "D/D R/R 2", 70, 80, COMMON, 0, 0},
    {"qcf_3_a70", SPECIAL, 0, false, "D/D R/R 3", 70, 89, COMMON, 0, 0},
    {"qcf_ex_a70", SPECIAL, 0, false, "D/D R/R 2 3", 70, 83, COMMON, 0, 0},
    {"qcf_1_then_2_a71", SPECIAL, 0, false, "D/D R/R 1/*8/2", 71, 63, COMMON, 0, 0},
    {"qcf_1_then_3_a72", SPECIAL, 0, false, "D/D R/R 1/*8/3", 72, 68, COMMON, 0, 0},
    {"dp_1_a95", SPECIAL, 0, false, "R/D/D R 1", 95, 45, COMMON, 0, 0},
    {"dp_2_a95", SPECIAL, 0, false, "R/D/D R 2", 95, 45, COMMON, 0, 0},
    {"dp_3_a95", SPECIAL, 0, false, "R/D/D R 3", 95, 45, COMMON, 0, 0},
    {"dp_ex_a96", SPECIAL, 0, false, "R/D/D R 2 3", 96, 112, COMMON, 0, 0},
    {"rdp_1_a97", SPECIAL, 0, false, "L/D/D L 1", 97, 45, COMMON, 0, 0},
    {"rdp_2_a97", SPECIAL, 0, false, "L/D/D L 2", 97, 45, COMMON, 0, 0},
    {"rdp_3_a97", SPECIAL, 0, false, "L/D/D L 3", 97, 45, COMMON, 0, 0},
    {"rdp_ex_a98", SPECIAL, 0, false, "L/D/D L 2 3", 98, 72, COMMON, 0, 0},
    {"hcb_1_a78", SPECIAL, 0, false, "R/D/L 1", 78, 63, COMMON, 0, 0},
    {"hcb_2_a79", SPECIAL, 0, false, "R/D/L 2", 79, 50, COMMON, 0, 0},
    {"hcb_3_a80", SPECIAL, 0, false, "R/D/L 3", 80, 60, COMMON, 0, 0},
    {"hcb_ex_a81", SPECIAL, 0, false, "R/D/L 2 3", 81, 60, COMMON, 0, 0},
    {"double_84_a219", SUPER, 0, false, "D/D R/R/D/R 3", 219, 120, COMMON, 0, 0},
    {"double_87_a197", SUPER, 0, false, "D/D R/R/D/D L/L 3", 197, 272, COMMON, 0, 0},
    // Air down + button 1 holds its pose until she lands.
    {"air_d1_a60", AIR, 0, true, "D 1*2", 60, 40, LANDING, 0, 0},
    {"air_d2_a126", AIR, 0, true, "D 2*2", 126, 53, LANDING, 0, 0},
    {"air_d3_a127", AIR, 0, true, "D 3*2", 127, 53, LANDING, 0, 0},
    {"air_d23_a128", AIR, 0, true, "D 2 3*2", 128, 53, LANDING, 0, 0},
    {"air_qcf_1_a107", AIR, 0, true, "D/D R/R 1", 107, 77, LANDING, 0, 0},
    {"air_qcf_2_a108", AIR, 0, true, "D/D R/R 2", 108, 77, LANDING, 0, 0},
    {"air_qcf_3_a109", AIR, 0, true, "D/D R/R 3", 109, 77, LANDING, 0, 0},
    {"air_qcf_ex_a110", AIR, 0, true, "D/D R/R 2 3", 110, 77, LANDING, 0, 0},
    {"air_qcb_1_a119", AIR, 0, true, "D/D L/L 1", 119, 80, LANDING, 0, 0},
    {"air_qcb_2_a120", AIR, 0, true, "D/D L/L 2", 120, 64, LANDING, 0, 0},
    {"air_qcb_3_a121", AIR, 0, true, "D/D L/L 3", 121, 73, LANDING, 0, 0},
    {"air_qcb_ex_a122", AIR, 0, true, "D/D L/L 2 3", 122, 65, LANDING, 0, 0},
    {"air_double_84_a230", AIR, 0, true, "D/D R/R/D/R 3", 230, 162, LANDING, 0, 0},
    {"air_double_87_a208", AIR, 0, true, "D/D R/R/D/D L/L 3", 208, 133, LANDING, 0, 0},
    {"simple_r3_a70", SIMPLE, 1, false, "R 3*2", 70, 60, COMMON, 0, 0},
    {"simple_air_r3_a109", SIMPLE, 1, true, "R 3*2", 109, 79, LANDING, 0, 0},
    {"simple_l3_a79", SIMPLE, 1, false, "L 3*2", 79, 50, COMMON, 0, 0},
    {"simple_air_l3_a121", SIMPLE, 1, true, "L 3*2", 121, 73, LANDING, 0, 0},
    {"simple_d3_a101", SIMPLE, 1, false, "D 3*2", 101, 113, COMMON, 0, 0},
    {"simple_123_a197", SIMPLE, 1, false, "1 2 3*2", 197, 272, COMMON, 0, 0},
    {"simple_air_123_a208", SIMPLE, 1, true, "1 2 3*2", 208, 130, LANDING, 0, 0},
    {"simple_d123_a219", SIMPLE, 1, false, "D 1 2 3*2", 219, 120, COMMON, 0, 0},
    {"simple_air_d123_a230", SIMPLE, 1, true, "D 1 2 3*2", 230, 147, LANDING, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 173, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 185, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 202, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 260, COMMON, 0, 0},
};

// Snerravel (character 14).
constexpr RosterMove MOVES_14[] = {
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 48, COMMON, 0, 0},
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 58, COMMON, 0, 0},
    {"cmd_l2_a39", NORMAL, 0, false, "L 2*2", 39, 48, COMMON, 0, 0},
    // The rows with the button on the motion's last direction start the fast variants; the
    // "late" rows press it a few steps after, within the plain command's window.
    {"dd_1_a78", SPECIAL, 0, false, "D//D 1", 78, 65, COMMON, 0, 0},
    {"dd_late_1_a78", SPECIAL, 0, false, "D//D*5/D 1", 78, 65, COMMON, 0, 0},
    {"dd_2_a79", SPECIAL, 0, false, "D//D 2", 79, 65, COMMON, 0, 0},
    {"dd_late_2_a79", SPECIAL, 0, false, "D//D*5/D 2", 79, 65, COMMON, 0, 0},
    {"dd_3_a80", SPECIAL, 0, false, "D//D 3", 80, 65, COMMON, 0, 0},
    {"dd_late_3_a80", SPECIAL, 0, false, "D//D*5/D 3", 80, 65, COMMON, 0, 0},
    {"dd_ex_a81", SPECIAL, 0, false, "D//D 2 3", 81, 83, COMMON, 0, 0},
    {"dd_late_ex_a81", SPECIAL, 0, false, "D//D*5/D 2 3", 81, 83, COMMON, 0, 0},
    {"qcf_1_a70", SPECIAL, 0, false, "D/D R/R 1", 70, 58, COMMON, 0, 0},
    {"qcf_late_1_a70", SPECIAL, 0, false, "D/D R/R*5/R 1", 70, 58, COMMON, 0, 0},
    {"qcf_2_a71", SPECIAL, 0, false, "D/D R/R 2", 71, 58, COMMON, 0, 0},
    {"qcf_late_2_a71", SPECIAL, 0, false, "D/D R/R*5/R 2", 71, 58, COMMON, 0, 0},
    {"qcf_3_a72", SPECIAL, 0, false, "D/D R/R 3", 72, 58, COMMON, 0, 0},
    {"qcf_late_3_a72", SPECIAL, 0, false, "D/D R/R*5/R 3", 72, 58, COMMON, 0, 0},
    {"qcf_ex_a101", SPECIAL, 0, false, "D/D R/R 2 3", 101, 45, COMMON, 0, 0},
    {"qcf_late_ex_a101", SPECIAL, 0, false, "D/D R/R*5/R 2 3", 101, 45, COMMON, 0, 0},
    {"double_84_a219", SUPER, 0, false, "D/D R/R/D/R 3", 219, 125, COMMON, 0, 0},
    {"double_85_a197", SUPER, 0, false, "D/D L/L/D/L 3", 197, 83, COMMON, 0, 0},
    // Walked in to the dummy: the grab super that grabs, and the EX chain that hits, continued
    // by button 2 and then button 1 in its windows.
    {"near_double_84_a219", SUPER, 0, false, "R*85/D/D R/R/D/R 3", 219, 202, COMMON, 0, 0},
    {"near_qcf_late_ex_then_2_1_a103", SPECIAL, 0, false,
     "R*60/D/D R/R*5/R 2 3/*3/2/*1/2/*1/2/*1/2/*1/2/*1/1/*1/1/*1/1/*1/1/*1/1/*1/1/*1/1", 103, 64,
     COMMON, 0, 0},
    // The air special falls until it lands.
    {"air_f_df_d_1_a95", AIR, 0, true, "R/D R/D 1", 95, 72, LANDING, 0, 0},
    {"air_f_df_d_late_1_a95", AIR, 0, true, "R/D R/D*5/D 1", 95, 50, LANDING, 0, 0},
    {"air_f_df_d_2_a96", AIR, 0, true, "R/D R/D 2", 96, 72, LANDING, 0, 0},
    {"air_f_df_d_late_2_a96", AIR, 0, true, "R/D R/D*5/D 2", 96, 50, LANDING, 0, 0},
    {"air_f_df_d_3_a97", AIR, 0, true, "R/D R/D 3", 97, 62, LANDING, 0, 0},
    {"air_f_df_d_late_3_a97", AIR, 0, true, "R/D R/D*5/D 3", 97, 49, LANDING, 0, 0},
    {"air_f_df_d_ex_a98", AIR, 0, true, "R/D R/D 2 3", 98, 65, LANDING, 0, 0},
    {"air_f_df_d_late_ex_a98", AIR, 0, true, "R/D R/D*5/D 2 3", 98, 49, LANDING, 0, 0},
    {"simple_r3_a71", SIMPLE, 1, false, "R 3*2", 71, 58, COMMON, 0, 0},
    {"simple_l3_a70", SIMPLE, 1, false, "L 3*2", 70, 58, COMMON, 0, 0},
    {"simple_d3_a79", SIMPLE, 1, false, "D 3*2", 79, 65, COMMON, 0, 0},
    // The simple air special falls until it lands too.
    {"simple_air_d3_a97", SIMPLE, 1, true, "D 3*2", 97, 62, LANDING, 0, 0},
    {"simple_123_a219", SIMPLE, 1, false, "1 2 3*2", 219, 125, COMMON, 0, 0},
    {"simple_d123_a197", SIMPLE, 1, false, "D 1 2 3*2", 197, 83, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 180, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 180, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 228, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 242, COMMON, 60, 0},
};

// Mavik (character 15).
constexpr RosterMove MOVES_15[] = {
    {"cmd_r2_a38", NORMAL, 0, false, "R 2*2", 38, 70, COMMON, 0, 0},
    {"cmd_l3_a41", NORMAL, 0, false, "L 3*2", 41, 50, COMMON, 0, 0},
    {"dd_1_a113", SPECIAL, 0, false, "D//D 1", 113, 48, COMMON, 0, 0},
    {"dd_2_a113", SPECIAL, 0, false, "D//D 2", 113, 48, COMMON, 0, 0},
    {"dd_3_a113", SPECIAL, 0, false, "D//D 3", 113, 48, COMMON, 0, 0},
    {"dd_ex_a113", SPECIAL, 0, false, "D//D 2 3", 113, 48, COMMON, 0, 0},
    {"qcf_1_a70", SPECIAL, 0, false, "D/D R/R 1", 70, 45, COMMON, 620, 0},
    // A set shot placed first: button 2's down-down special and super 208 explode it, button 1's
    // leaves it standing for its lifetime.
    {"qcf_1_dd_2_a113", SPECIAL, 0, false, "D/D R/R 1/*24/D//D 2", 113, 48, COMMON, 0, 0},
    {"qcf_1_dd_1_a113", SPECIAL, 0, false, "D/D R/R 1/*24/D//D 1", 113, 48, COMMON, 620, 0},
    {"qcf_2_double_84_a208", SUPER, 0, false, "D/D R/R 2/*24/D/D R/R/D/R 3", 208, 137, COMMON, 0,
     0},
    {"qcf_2_a71", SPECIAL, 0, false, "D/D R/R 2", 71, 45, COMMON, 620, 0},
    {"qcf_3_a72", SPECIAL, 0, false, "D/D R/R 3", 72, 45, COMMON, 620, 0},
    {"qcf_ex_a73", SPECIAL, 0, false, "D/D R/R 2 3", 73, 45, COMMON, 620, 0},
    // A set shot placed first and launched by the attack that touches it; the strike sends it
    // up out of the stage, where its end effect stays 80 frames.
    {"qcf_1_launch_a87", SPECIAL, 0, false, "D/D R/R 1/*24/D/D L/L 2", 87, 53, COMMON, 100, 0},
    {"qcf_1_launch_a41", NORMAL, 0, false, "D/D R/R 1/*24/L 3*2", 41, 50, COMMON, 0, 0},
    {"qcf_1_launch_a38", NORMAL, 0, false, "D/D R/R 1/*24/R 2*2", 38, 70, COMMON, 0, 0},
    {"qcb_1_a78", SPECIAL, 0, false, "D/D L/L 1", 78, 50, COMMON, 0, 0},
    {"qcb_2_a87", SPECIAL, 0, false, "D/D L/L 2", 87, 53, COMMON, 0, 0},
    {"qcb_3_a95", SPECIAL, 0, false, "D/D L/L 3", 95, 75, COMMON, 0, 0},
    {"qcb_ex_a96", SPECIAL, 0, false, "D/D L/L 2 3", 96, 70, COMMON, 0, 0},
    {"qcb_ex_follow_a97", SPECIAL, 0, false, "D/D L/L 2 3/*5/1", 97, 50, COMMON, 0, 0},
    {"double_84_a208", SUPER, 0, false, "D/D R/R/D/R 3", 208, 137, COMMON, 0, 0},
    {"double_85_a197", SUPER, 0, false, "D/D L/L/D/L 3", 197, 158, COMMON, 0, 0},
    // Walked in to the dummy: the hold places three set shots, a connected strike throws one.
    {"near_double_85_a197", SUPER, 0, false, "R*110/*7/D/D L/L/D/L 3", 197, 234, COMMON, 620, 0},
    {"near_qcb_1_a78", SPECIAL, 0, false, "R*110/*7/D/D L/L 1", 78, 62, COMMON, 620, 0},
    {"near_qcb_ex_a96", SPECIAL, 0, false, "R*110/*7/D/D L/L 2 3", 96, 84, COMMON, 620, 0},
    // The air placement stands on landing and otherwise falls at its motion's end: it ends when
    // he lands.
    {"air_qcf_1_a101", AIR, 0, true, "D/D R/R 1", 101, 80, LANDING, 620, 0},
    {"air_qcf_2_a102", AIR, 0, true, "D/D R/R 2", 102, 80, LANDING, 620, 0},
    {"air_qcf_3_a103", AIR, 0, true, "D/D R/R 3", 103, 80, LANDING, 620, 0},
    {"air_qcf_ex_a104", AIR, 0, true, "D/D R/R 2 3", 104, 80, LANDING, 620, 0},
    {"simple_r3_a72", SIMPLE, 1, false, "R 3*2", 72, 45, COMMON, 620, 0},
    {"simple_air_r3_a103", SIMPLE, 1, true, "R 3*2", 103, 83, LANDING, 620, 0},
    {"simple_l3_a95", SIMPLE, 1, false, "L 3*2", 95, 75, COMMON, 0, 0},
    {"simple_d3_a113", SIMPLE, 1, false, "D 3*2", 113, 48, COMMON, 0, 0},
    {"simple_123_a208", SIMPLE, 1, false, "1 2 3*2", 208, 137, COMMON, 0, 0},
    {"simple_d123_a197", SIMPLE, 1, false, "D 1 2 3*2", 197, 158, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 180, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 194, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 193, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 303, COMMON, 0, 0},
};

// Lirae (character 16).
constexpr RosterMove MOVES_16[] = {
    {"cmd_r3_a41", NORMAL, 0, false, "R 3*2", 41, 48, COMMON, 0, 0},
    {"cmd_l23_a113", SPECIAL, 0, false, "L 2 3*2", 113, 49, COMMON, 0, 0},
    {"dd_1_a101", SPECIAL, 0, false, "D//D 1", 101, 90, COMMON, 0, 0},
    {"dd_2_a103", SPECIAL, 0, false, "D//D 2", 103, 90, COMMON, 0, 0},
    {"dd_3_a104", SPECIAL, 0, false, "D//D 3", 104, 90, COMMON, 0, 0},
    {"dd_ex_a105", SPECIAL, 0, false, "D//D 2 3", 105, 82, COMMON, 0, 0},
    {"qcf_1_a70", SPECIAL, 0, false, "D/D R/R 1", 70, 55, COMMON, 0, 0},
    {"qcf_2_a72", SPECIAL, 0, false, "D/D R/R 2", 72, 68, COMMON, 0, 0},
    {"qcf_3_a73", SPECIAL, 0, false, "D/D R/R 3", 73, 78, COMMON, 0, 0},
    {"qcf_ex_a74", SPECIAL, 0, false, "D/D R/R 2 3", 74, 85, COMMON, 0, 0},
    // Walked in, the rush hits the dummy; button 3 in its window adds the follow-up blow.
    {"near_qcf_1_then_3_a70", SPECIAL, 0, false, "R*110/D/D R/R 1/*21/3", 70, 93, COMMON, 0, 0},
    {"qcb_1_a78", SPECIAL, 0, false, "D/D L/L 1", 78, 50, COMMON, 0, 0},
    {"qcb_2_a80", SPECIAL, 0, false, "D/D L/L 2", 80, 58, COMMON, 0, 0},
    {"qcb_3_a81", SPECIAL, 0, false, "D/D L/L 3", 81, 65, COMMON, 0, 0},
    {"qcb_ex_a82", SPECIAL, 0, false, "D/D L/L 2 3", 82, 58, COMMON, 0, 0},
    {"qcb_1_then_1_a87", SPECIAL, 0, false, "D/D L/L 1/*4/1", 87, 58, COMMON, 0, 0},
    // The rising strike (button 2, here and after the EX step) ends only once she is back on
    // the ground.
    {"qcb_1_then_2_a90", SPECIAL, 0, false, "D/D L/L 1/*4/2", 90, 60, COMMON, 0, 0},
    {"qcb_1_then_3_a92", SPECIAL, 0, false, "D/D L/L 1/*4/3", 92, 60, COMMON, 0, 0},
    {"qcb_ex_then_1_a89", SPECIAL, 0, false, "D/D L/L 2 3/*4/1", 89, 60, COMMON, 0, 0},
    {"qcb_ex_then_2_a91", SPECIAL, 0, false, "D/D L/L 2 3/*4/2", 91, 68, COMMON, 0, 0},
    {"qcb_ex_then_3_a93", SPECIAL, 0, false, "D/D L/L 2 3/*4/3", 93, 70, COMMON, 0, 0},
    {"double_84_a208", SUPER, 0, false, "D/D R/R/D/R 3", 208, 223, COMMON, 0, 0},
    {"double_85_a197", SUPER, 0, false, "D/D L/L/D/L 3", 197, 180, COMMON, 0, 0},
    {"air_d1_a107", AIR, 0, true, "D 1*2", 107, 68, LANDING, 0, 0},
    {"air_d2_a109", AIR, 0, true, "D 2*2", 109, 68, LANDING, 0, 0},
    {"air_d3_a110", AIR, 0, true, "D 3*2", 110, 68, LANDING, 0, 0},
    {"air_d23_a111", AIR, 0, true, "D 2 3*2", 111, 70, LANDING, 0, 0},
    {"simple_r3_a73", SIMPLE, 1, false, "R 3*2", 73, 78, COMMON, 0, 0},
    {"simple_l3_a81", SIMPLE, 1, false, "L 3*2", 81, 65, COMMON, 0, 0},
    {"simple_d3_a104", SIMPLE, 1, false, "D 3*2", 104, 90, COMMON, 0, 0},
    {"simple_123_a208", SIMPLE, 1, false, "1 2 3*2", 208, 223, COMMON, 0, 0},
    {"simple_d123_a197", SIMPLE, 1, false, "D 1 2 3*2", 197, 180, COMMON, 0, 0},
    {"partner_0", PARTNER, 0, false, "4", 307, 160, COMMON, 0, 0},
    {"partner_1", PARTNER, 0, false, "2 4", 308, 200, COMMON, 0, 0},
    {"partner_2", PARTNER, 0, false, "3 4", 309, 197, COMMON, 0, 0},
    {"partner_3", PARTNER, 0, false, CALL_AFTER_SUPER, 311, 360, COMMON, 0, 0},
};

constexpr std::span<const RosterMove> ROSTER_MOVES[] = {
    MOVES_1, MOVES_2,  MOVES_3,  MOVES_4,  MOVES_5,  MOVES_6,  MOVES_7,  MOVES_8,
    MOVES_9, MOVES_10, MOVES_11, MOVES_12, MOVES_13, MOVES_14, MOVES_15, MOVES_16,
};
static_assert(std::size(ROSTER_MOVES) == ROSTER_LAST_CHARACTER - ROSTER_FIRST_CHARACTER + 1);

} // namespace

std::span<const RosterMove> rosterMovesOf(std::int32_t character) {
    if (character < ROSTER_FIRST_CHARACTER || character > ROSTER_LAST_CHARACTER)
        return {};
    return ROSTER_MOVES[character - ROSTER_FIRST_CHARACTER];
}
