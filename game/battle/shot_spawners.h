// The entry points of the shot spawners and shot callbacks that belong to the character units:
// the shot factory reaches them through one table that the units fill at start-up, so battle
// code never includes a character header; an id whose entry is empty makes no shot. Also the
// common shape every shot spawner starts with and the display settings the kinds share with the
// factory's own shots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/battle/display.h"
#include "game/battle/shot.h"
#include "game/battle/spawn_requests.h"

// A spawner gets the factory's handle output and the factory's copy of the request (which it
// may change: the factory reads the effect ids back from it); it creates the shot through the
// object manager, installs its callbacks, runs LShot::init and answers the shot (its handle
// written to the output) or null. The factory adds the common steps.
using ShotSpawner = LShot* (*)(std::uint32_t* handleOut, ShotSpawnRequest& request);
// The spawners that are handed the object's name by the factory.
using NamedShotSpawner = LShot* (*)(std::uint32_t* handleOut, ShotSpawnRequest& request,
                                    const char* name);

// One entry per spawner (several ids may share one); the comments give the shot ids.
struct ShotSpawnerTable {
    ShotSpawner magicCircle = nullptr;           // 1
    ShotSpawner kokuryuha = nullptr;             // 2, 14
    ShotSpawner linkHidden = nullptr;            // 3
    ShotSpawner linkGround = nullptr;            // 4
    ShotSpawner linkThunder = nullptr;           // 5
    ShotSpawner linkPoison = nullptr;            // 6
    ShotSpawner hidden = nullptr;                // 7
    ShotSpawner bladeGaither = nullptr;          // 13
    ShotSpawner kokuryuhaEx = nullptr;           // 15
    NamedShotSpawner arrowFire = nullptr;        // 17, 19, 21
    NamedShotSpawner named = nullptr;            // 18, 20, 22, 24, 28, 49, 63
    ShotSpawner arrowBurst = nullptr;            // 23
    NamedShotSpawner namedSpin = nullptr;        // 25, 27
    ShotSpawner maelstrom = nullptr;             // 26
    ShotSpawner hiCost = nullptr;                // 29
    ShotSpawner tornado = nullptr;               // 32
    ShotSpawner belricInazuma = nullptr;         // 34
    ShotSpawner belricDragon = nullptr;          // 35
    ShotSpawner dragonSink = nullptr;            // 36
    ShotSpawner dragonKick = nullptr;            // 37
    ShotSpawner dragonKick2 = nullptr;           // 38
    ShotSpawner belricSuperDragonKick = nullptr; // 39
    ShotSpawner iceDart = nullptr;               // 40
    ShotSpawner iceWall = nullptr;               // 41
    ShotSpawner tovanDragon = nullptr;           // 47
    ShotSpawner kokugaZessoFinish = nullptr;     // 48
    ShotSpawner pimsySpecial = nullptr;          // 50
    ShotSpawner icicleCornIceCream = nullptr;    // 51
    ShotSpawner icicleCornStar = nullptr;        // 52
    ShotSpawner icicleCornSnowman = nullptr;     // 53
    ShotSpawner icicleCornSnowSorbe = nullptr;   // 54
    ShotSpawner icicleCornTarai = nullptr;       // 55
    ShotSpawner icicleCorn16t = nullptr;         // 56
    ShotSpawner icicleCorn = nullptr;            // 57
    ShotSpawner icicleCornEx = nullptr;          // 58
    ShotSpawner iceOnIce = nullptr;              // 59
    ShotSpawner harvoPiratePistol = nullptr;     // 60
    ShotSpawner harvoRoulettePistol = nullptr;   // 61
    ShotSpawner harvoCannon = nullptr;           // 62
    ShotSpawner yessaHappoSyuriken = nullptr;    // 64
    ShotSpawner vaskorHoukou = nullptr;          // 65
    ShotSpawner tobrelAirLaserSide = nullptr;    // 66
    ShotSpawner tobrelAirLaser = nullptr;        // 67
    ShotSpawner tobrelLaserSide = nullptr;       // 68
    ShotSpawner linkThunder2 = nullptr;          // 69
    NamedShotSpawner mavikFireSet = nullptr;     // 70, 71
    ShotSpawner mavikFire = nullptr;             // 72
    NamedShotSpawner mavikDarkSet = nullptr;     // 73, 74
    ShotSpawner mavikDark = nullptr;             // 75

    // The callbacks the factory installs on its own shots (30, 31 and 42 to 45); one not
    // filled is left empty (no move, the empty draw).
    ShotCallback snerravelShotUpdate = nullptr;
    DrawCallback snerravelShotDraw = nullptr;
    ShotCallback garnShotUpdate = nullptr;
    ShotCallback garnShotUpdateAlt = nullptr;
};

// Every entry of the table with its member name, in declaration order, as
// visit(name, &ShotSpawnerTable::entry): for code that handles the entries one by one (the
// units' fill merges its fillers' tables through it). An entry added to the table is added
// here too; the size check below catches one that is not.
template <class Visit> void forEachShotSpawnerEntry(Visit&& visit) {
    visit("magicCircle", &ShotSpawnerTable::magicCircle);
    visit("kokuryuha", &ShotSpawnerTable::kokuryuha);
    visit("linkHidden", &ShotSpawnerTable::linkHidden);
    visit("linkGround", &ShotSpawnerTable::linkGround);
    visit("linkThunder", &ShotSpawnerTable::linkThunder);
    visit("linkPoison", &ShotSpawnerTable::linkPoison);
    visit("hidden", &ShotSpawnerTable::hidden);
    visit("bladeGaither", &ShotSpawnerTable::bladeGaither);
    visit("kokuryuhaEx", &ShotSpawnerTable::kokuryuhaEx);
    visit("arrowFire", &ShotSpawnerTable::arrowFire);
    visit("named", &ShotSpawnerTable::named);
    visit("arrowBurst", &ShotSpawnerTable::arrowBurst);
    visit("namedSpin", &ShotSpawnerTable::namedSpin);
    visit("maelstrom", &ShotSpawnerTable::maelstrom);
    visit("hiCost", &ShotSpawnerTable::hiCost);
    visit("tornado", &ShotSpawnerTable::tornado);
    visit("belricInazuma", &ShotSpawnerTable::belricInazuma);
    visit("belricDragon", &ShotSpawnerTable::belricDragon);
    visit("dragonSink", &ShotSpawnerTable::dragonSink);
    visit("dragonKick", &ShotSpawnerTable::dragonKick);
    visit("dragonKick2", &ShotSpawnerTable::dragonKick2);
    visit("belricSuperDragonKick", &ShotSpawnerTable::belricSuperDragonKick);
    visit("iceDart", &ShotSpawnerTable::iceDart);
    visit("iceWall", &ShotSpawnerTable::iceWall);
    visit("tovanDragon", &ShotSpawnerTable::tovanDragon);
    visit("kokugaZessoFinish", &ShotSpawnerTable::kokugaZessoFinish);
    visit("pimsySpecial", &ShotSpawnerTable::pimsySpecial);
    visit("icicleCornIceCream", &ShotSpawnerTable::icicleCornIceCream);
    visit("icicleCornStar", &ShotSpawnerTable::icicleCornStar);
    visit("icicleCornSnowman", &ShotSpawnerTable::icicleCornSnowman);
    visit("icicleCornSnowSorbe", &ShotSpawnerTable::icicleCornSnowSorbe);
    visit("icicleCornTarai", &ShotSpawnerTable::icicleCornTarai);
    visit("icicleCorn16t", &ShotSpawnerTable::icicleCorn16t);
    visit("icicleCorn", &ShotSpawnerTable::icicleCorn);
    visit("icicleCornEx", &ShotSpawnerTable::icicleCornEx);
    visit("iceOnIce", &ShotSpawnerTable::iceOnIce);
    visit("harvoPiratePistol", &ShotSpawnerTable::harvoPiratePistol);
    visit("harvoRoulettePistol", &ShotSpawnerTable::harvoRoulettePistol);
    visit("harvoCannon", &ShotSpawnerTable::harvoCannon);
    visit("yessaHappoSyuriken", &ShotSpawnerTable::yessaHappoSyuriken);
    visit("vaskorHoukou", &ShotSpawnerTable::vaskorHoukou);
    visit("tobrelAirLaserSide", &ShotSpawnerTable::tobrelAirLaserSide);
    visit("tobrelAirLaser", &ShotSpawnerTable::tobrelAirLaser);
    visit("tobrelLaserSide", &ShotSpawnerTable::tobrelLaserSide);
    visit("linkThunder2", &ShotSpawnerTable::linkThunder2);
    visit("mavikFireSet", &ShotSpawnerTable::mavikFireSet);
    visit("mavikFire", &ShotSpawnerTable::mavikFire);
    visit("mavikDarkSet", &ShotSpawnerTable::mavikDarkSet);
    visit("mavikDark", &ShotSpawnerTable::mavikDark);
    visit("snerravelShotUpdate", &ShotSpawnerTable::snerravelShotUpdate);
    visit("snerravelShotDraw", &ShotSpawnerTable::snerravelShotDraw);
    visit("garnShotUpdate", &ShotSpawnerTable::garnShotUpdate);
    visit("garnShotUpdateAlt", &ShotSpawnerTable::garnShotUpdateAlt);
}
inline constexpr std::size_t SHOT_SPAWNER_ENTRY_COUNT = 53;
static_assert(sizeof(ShotSpawnerTable) == SHOT_SPAWNER_ENTRY_COUNT * sizeof(ShotSpawner),
              "every entry of ShotSpawnerTable is listed in forEachShotSpawnerEntry");

// Replaces every entry. Main thread, before battles run.
void setShotSpawners(const ShotSpawnerTable& table);
const ShotSpawnerTable& shotSpawners();

// Steps 1 to 3 of every shot spawner (the units' and the factory's own shots):
// null for a null output or request; otherwise a shot of that name (the object table keeps 15
// characters) made through the battle's object manager with LShot::update as its phase 8
// callback and no other, its handle written to the output. Null, with the output 0, when no
// manager is reached or the object table is full.
LShot* beginShotSpawn(std::uint32_t* handleOut, const ShotSpawnRequest* request, const char* name);

// The display settings the spawners share (step 4).
// Binds the character asset cache's animation set of that index (slot kind 4, no cell slots)
// and starts the motion; false when the set is not loaded (the motion is set all the same, and
// the display shows nothing).
bool bindShotAnimation(LDisplay& display, std::int32_t setIndex, std::uint16_t motion);
// The mirror bit: set when the wanted facing (facingLeft not 0) differs from the facing the
// pictures are drawn for (baseFacing not 0).
void mirrorForFacing(LDisplay& display, std::uint8_t facingLeft);
// The sprite-shot look: the main node in blend preset 2 with 255; with distortionLayer also the
// effect layer, in the distortion pass, coloured (1, 1, 1, 0.5) with user word 4; with
// overDistortion the main node drawn over the distortion result first.
void applySpriteShotLook(LDisplay& display, bool distortionLayer, bool overDistortion);
// The request's scale on x and y (z stays) and the animation at speed 1.
void takeRequestScale(LDisplay& display, const ShotSpawnRequest& request);

