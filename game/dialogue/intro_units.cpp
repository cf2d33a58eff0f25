// The table of the sixteen units by leader id.
#include <iterator>

#include "game/dialogue/intro_units.h"

namespace {

// Maps a leader id to its start and update functions through an array in id order, with id n at
// index n - 1, so a moved row would give a leader another character's unit.
constexpr IntroUnit UNITS[] = {
    {&tovanIntroStart, &tovanIntroUpdate},       {&belricIntroStart, &belricIntroUpdate},
    {&garnIntroStart, &garnIntroUpdate},         {&mirethIntroStart, &mirethIntroUpdate},
    {&oswenIntroStart, &oswenIntroUpdate},       {&quellinIntroStart, &quellinIntroUpdate},
    {&dornIntroStart, &dornIntroUpdate},         {&vaskorIntroStart, &vaskorIntroUpdate},
    {&pimsyIntroStart, &pimsyIntroUpdate},       {&harvoIntroStart, &harvoIntroUpdate},
    {&elvarineIntroStart, &elvarineIntroUpdate}, {&tobrelIntroStart, &tobrelIntroUpdate},
    {&yessaIntroStart, &yessaIntroUpdate},       {&snerravelIntroStart, &snerravelIntroUpdate},
    {&mavikIntroStart, &mavikIntroUpdate},       {&liraeIntroStart, &liraeIntroUpdate},
};
static_assert(std::size(UNITS) == 16);

} // namespace

const IntroUnit* introUnit(std::int32_t id) {
    // Both bounds are tested before indexing: id 0 would read index -1 and id 17 index 16, past
    // the end.
    return id >= 1 && id <= 16 ? &UNITS[id - 1] : nullptr;
}
