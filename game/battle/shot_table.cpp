// The shot factory's table by shot id: who makes each shot, its name, the effect ids the
// factory writes into the request and the sound it plays.
#include <array>

#include "game/battle/shot_factory.h"

namespace {

using ShotSlots = ShotSpawnerTable;

// A row made by a spawner of the other share: the name and the ids the factory writes.
constexpr ShotTableEntry shotSpawnerRowFields(const char* name, std::int32_t scene,
                                              std::int32_t end, std::int32_t launch,
                                              std::int32_t sound) {
    // Starts from the default row, so both spawner pointers are null and clearsSceneEffectId is
    // false; the caller must set exactly one of the pointers afterwards.
    ShotTableEntry row;
    row.maker = ShotMaker::SPAWNER;
    row.name = name;
    // An id of 0 leaves the request's own value alone. Shot 17 has 125, 0, 0 and 62: its scene
    // becomes 125, the end and launch ids stay as requested, and sound 62 is played.
    row.sceneEffectId = scene;
    row.endEffectId = end;
    row.launchEffectId = launch;
    row.soundId = sound;
    return row;
}

constexpr ShotTableEntry shotRow(ShotSpawner ShotSlots::*spawner, const char* name,
                                 std::int32_t scene = 0, std::int32_t end = 0,
                                 std::int32_t launch = 0, std::int32_t sound = 0) {
    // For spawners that take no name. The name stays in the row but isn't handed over, so changing
    // it here doesn't rename the object such a spawner makes. Shots 2 and 14 share a spawner and
    // differ only in their ids: 98 alone against 120, 121, 122 and sound 91.
    ShotTableEntry row = shotSpawnerRowFields(name, scene, end, launch, sound);
    // The two spawner kinds are different function types, so passing a named entry such as
    // arrowFire to this helper doesn't compile. namedSpawner stays null.
    row.spawner = spawner;
    return row;
}

constexpr ShotTableEntry shotNamedRow(NamedShotSpawner ShotSlots::*spawner, const char* name,
                                      std::int32_t scene = 0, std::int32_t end = 0,
                                      std::int32_t launch = 0, std::int32_t sound = 0) {
    // For spawners that get the row's name as an argument, which lets one entry serve several ids:
    // named makes shots 18, 20, 22, 24, 28, 49 and 63, each with its own name and ids.
    ShotTableEntry row = shotSpawnerRowFields(name, scene, end, launch, sound);
    // Fills the other pointer and leaves spawner null. The object table keeps 15 characters of a
    // name, so SHOTID_MAVIK_FIRE_SET and SHOTID_MAVIK_FIRE_2_SET would both be stored as
    // SHOTID_MAVIK_FI; tell shots apart by id, not by object name.
    row.namedSpawner = spawner;
    return row;
}

constexpr ShotTableEntry shotFactoryRow(ShotMaker maker, const char* name) {
    // Both spawner pointers stay null here, so code must look at maker before it calls through
    // one. The effect and sound ids stay 0 as well: the scenes of shots 42 to 45 come from
    // SNERRAVEL_B_FIRST_SCENE_ID, 245 for shot 42 up to 248 for shot 45, and not from the row.
    ShotTableEntry row;
    row.maker = maker;
    row.name = name;
    return row;
}

constexpr ShotTableEntry shotHiddenRow() {
    // Shot 3 has the same object name but uses linkHidden and leaves the request's scene id alone,
    // so the two rows can't be merged.
    ShotTableEntry row = shotRow(&ShotSlots::hidden, "SHOTID_HIDDEN_SHOT");
    // A scene id of 0 in a row means "leave the request's value", so it can't also mean "remove
    // it"; that needs this separate flag.
    row.clearsSceneEffectId = true;
    return row;
}

// Used for the gaps in the table and for ids out of range. The table is indexed by position, so
// each gap needs its own row: dropping the one for 8 would move every later shot down an id. The
// number comments beside the rows aren't checked by the compiler. Too many rows fail to compile,
// but missing rows at the end silently become default ones, which make nothing.
constexpr ShotTableEntry SHOT_NONE_ROW{};

// Index = shot id; 0, 8 to 12, 16, 33 and 46 make nothing.
constexpr std::array<ShotTableEntry, LAST_SHOT_ID + 1> SHOT_TABLE = {
    SHOT_NONE_ROW,
    shotRow(&ShotSlots::magicCircle, "SHOTID_MAGIC_CIRCLE"),                                 // 1
    shotRow(&ShotSlots::kokuryuha, "SHOTID_KOKURYUHA", 98),                                  // 2
    shotRow(&ShotSlots::linkHidden, "SHOTID_HIDDEN_SHOT"),                                   // 3
    shotRow(&ShotSlots::linkGround, "EFF_LINK_GROUND"),                                      // 4
    shotRow(&ShotSlots::linkThunder, "EFF_LINK_THUNDER"),                                    // 5
    shotRow(&ShotSlots::linkPoison, "EFF_LINK_POISEN"),                                      // 6
    shotHiddenRow(),                                                                         // 7
    SHOT_NONE_ROW,                                                                           // 8
    SHOT_NONE_ROW,                                                                           // 9
    SHOT_NONE_ROW,                                                                           // 10
    SHOT_NONE_ROW,                                                                           // 11
    SHOT_NONE_ROW,                                                                           // 12
    shotRow(&ShotSlots::bladeGaither, "SHOTID_BRADE_GAITHER01", 236),                        // 13
    shotRow(&ShotSlots::kokuryuha, "SHOTID_KOKURYUHA", 120, 121, 122, 91),                   // 14
    shotRow(&ShotSlots::kokuryuhaEx, "SHOTID_KOKURYUHA_EX", 120, 121, 122, 91),              // 15
    SHOT_NONE_ROW,                                                                           // 16
    shotNamedRow(&ShotSlots::arrowFire, "SHOTID_ARROW01_FIRE", 125, 0, 0, 62),               // 17
    shotNamedRow(&ShotSlots::named, "SHOTID_ARROW01", 126, 127, 128),                        // 18
    shotNamedRow(&ShotSlots::arrowFire, "SHOTID_ARROW02_FIRE", 129, 0, 0, 62),               // 19
    shotNamedRow(&ShotSlots::named, "SHOTID_ARROW02", 130, 131, 128),                        // 20
    shotNamedRow(&ShotSlots::arrowFire, "SHOTID_ARROW03_FIRE", 132, 0, 0, 62),               // 21
    shotNamedRow(&ShotSlots::named, "SHOTID_ARROW03", 133, 134, 135),                        // 22
    shotRow(&ShotSlots::arrowBurst, "SHOTID_ARROWBURST"),                                    // 23
    shotNamedRow(&ShotSlots::named, "SHOTID_ARROWBURST_SUB01", 133, 134, 136),               // 24
    shotNamedRow(&ShotSlots::namedSpin, "SHOTID_SPIRAL_BOWLER", 138, 0, 139, 64),            // 25
    shotRow(&ShotSlots::maelstrom, "SHOTID_MAELSTROM"),                                      // 26
    shotNamedRow(&ShotSlots::namedSpin, "SHOTID_MAELSTROM_SUB01", 140, 0, 0, 62),            // 27
    shotNamedRow(&ShotSlots::named, "SHOTID_MAELSTROM_SUB02", 141, 0, 0, 62),                // 28
    shotRow(&ShotSlots::hiCost, "SHOTID_HICOST"),                                            // 29
    shotFactoryRow(ShotMaker::SNERA, "Shot:Snera"),                                          // 30
    shotFactoryRow(ShotMaker::SNERA, "Shot:Snerra"),                                         // 31
    shotRow(&ShotSlots::tornado, "SHOTID_TORNADO"),                                          // 32
    SHOT_NONE_ROW,                                                                           // 33
    shotRow(&ShotSlots::belricInazuma, "SHOTID_BELRIC_INAZUMA_SHOOT", 113),                  // 34
    shotRow(&ShotSlots::belricDragon, "EFF_DRAGON", 238),                                    // 35
    shotRow(&ShotSlots::dragonSink, "EFF_DRAGON_SINK", 239),                                 // 36
    shotRow(&ShotSlots::dragonKick, "EFF_DRAGON_KICK", 240),                                 // 37
    shotRow(&ShotSlots::dragonKick2, "EFF_DRAGON_KICK", 241),                                // 38
    shotRow(&ShotSlots::belricSuperDragonKick, "EFFECT_BELRIC_ARTS_SUPER_DRAGON_KICK", 242), // 39
    shotRow(&ShotSlots::iceDart, "EFF_ICE_Dart", 243),                                       // 40
    shotRow(&ShotSlots::iceWall, "EFF_ICE_WALL", 244),                                       // 41
    shotFactoryRow(ShotMaker::SNERRAVEL_B, "Shot:Snerravel_B"),                              // 42
    shotFactoryRow(ShotMaker::SNERRAVEL_B, "Shot:Snerravel_B"),                              // 43
    shotFactoryRow(ShotMaker::SNERRAVEL_B, "Shot:Snerravel_B"),                              // 44
    shotFactoryRow(ShotMaker::SNERRAVEL_B, "Shot:Snerravel_B"),                              // 45
    SHOT_NONE_ROW,                                                                           // 46
    shotRow(&ShotSlots::tovanDragon, "EFF_DRAGON"),                                          // 47
    shotRow(&ShotSlots::kokugaZessoFinish, "SHOTID_KOKUGA_ZESSO_FINISH", 251),               // 48
    shotNamedRow(&ShotSlots::named, "SHOTID_PIMSY_REF_SHOT", 160, 161, 162),                 // 49
    shotRow(&ShotSlots::pimsySpecial, "SHOTID_PIMSY_SPATK_F"),                               // 50
    shotRow(&ShotSlots::icicleCornIceCream, "SHOTID_ICICLE_CORN_ICECREAM"),                  // 51
    shotRow(&ShotSlots::icicleCornStar, "SHOTID_ICICLE_CORN_STAR"),                          // 52
    shotRow(&ShotSlots::icicleCornSnowman, "SHOTID_ICICLE_CORN_SNOWMAN"),                    // 53
    shotRow(&ShotSlots::icicleCornSnowSorbe, "SHOTID_ICICLE_CORN_SNOWSORBE"),                // 54
    shotRow(&ShotSlots::icicleCornTarai, "SHOTID_ICICLE_CORN_TARAI"),                        // 55
    shotRow(&ShotSlots::icicleCorn16t, "SHOTID_ICICLE_CORN_16T"),                            // 56
    shotRow(&ShotSlots::icicleCorn, "SHOTID_ICICLE_CORN"),                                   // 57
    shotRow(&ShotSlots::icicleCornEx, "SHOTID_ICICLE_CORN_EX"),                              // 58
    shotRow(&ShotSlots::iceOnIce, "SHOTID_ICE_ON_ICE"),                                      // 59
    shotRow(&ShotSlots::harvoPiratePistol, "SHOTID_HARVO_PIRATE_PISTOL"),                    // 60
    shotRow(&ShotSlots::harvoRoulettePistol, "SHOTID_HARVO_ROULETTE_PISTOL"),                // 61
    shotRow(&ShotSlots::harvoCannon, "SHOTID_HARVO_CANNON"),                                 // 62
    shotNamedRow(&ShotSlots::named, "SHOTID_YESSA_BO_SYURIKEN", 192, 193),                   // 63
    shotRow(&ShotSlots::yessaHappoSyuriken, "SHOTID_YESSA_HAPPO_SYURIKEN"),                  // 64
    shotRow(&ShotSlots::vaskorHoukou, "SHOTID_VASKOR_HOUKOU"),                               // 65
    shotRow(&ShotSlots::tobrelAirLaserSide, "SHOTID_TOBREL_AIR_LASER_SIDE"),                 // 66
    shotRow(&ShotSlots::tobrelAirLaser, "SHOTID_TOBREL_AIR_LASER"),                          // 67
    shotRow(&ShotSlots::tobrelLaserSide, "SHOTID_TOBREL_LASER_SIDE"),                        // 68
    shotRow(&ShotSlots::linkThunder2, "EFF_LINK_THUNDER"),                                   // 69
    shotNamedRow(&ShotSlots::mavikFireSet, "SHOTID_MAVIK_FIRE_SET", 213, 215),               // 70
    shotNamedRow(&ShotSlots::mavikFireSet, "SHOTID_MAVIK_FIRE_2_SET", 214, 216),             // 71
    shotRow(&ShotSlots::mavikFire, "SHOTID_MAVIK_FIRE", 218, 219),                           // 72
    shotNamedRow(&ShotSlots::mavikDarkSet, "SHOTID_MAVIK_DARK_SET", 220, 222),               // 73
    shotNamedRow(&ShotSlots::mavikDarkSet, "SHOTID_MAVIK_DARK_2_SET", 221, 223),             // 74
    shotRow(&ShotSlots::mavikDark, "SHOTID_MAVIK_DARK", 225, 226),                           // 75
};

} // namespace

// The answer refers to a constant with static storage, so it stays valid for the whole run and
// callers may keep it. It is never missing: an id that makes nothing gives a row whose maker is
// NONE.
const ShotTableEntry& shotTableEntry(std::int32_t shotId) {
    // Must come before the cast below: -1 would turn into a huge index, and the array's operator[]
    // isn't required to check it. The upper bound follows LAST_SHOT_ID, which also sizes the
    // table, so 75 is the last id looked up and 76 gets the NONE row.
    if (shotId < 1 || shotId > LAST_SHOT_ID)
        return SHOT_NONE_ROW;
    // Gaps such as 8 or 46 return the table's own copy of the NONE row, not SHOT_NONE_ROW itself.
    // Test maker to see whether an id makes anything; comparing addresses would miss them.
    return SHOT_TABLE[static_cast<std::size_t>(shotId)];
}
