// The spawner frame on the factories' side: the dispatch of every shot id to its entry with the
// factory's copy, the effect ids it writes, its name and its sound; the contract that a spawner
// changes the factory's copy and the factory reads it back; the common shapes of a shot and an
// effect spawner; a request at its defaults through a spawner; the spawner state's words.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/effect_factory.h"
#include "game/battle/effect_loader.h"
#include "tests/battle/effect_test_support.h"
#include "tests/battle/shot_test_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/support/battle/sound_recorder.h"

namespace spawner_frame_tests {
namespace {

// What the recording spawners saw of their last call.
struct DispatchSeen {
    int calls = 0;
    // Kept to be compared with the address of the caller's request. It is not read through after
    // the call.
    const ShotSpawnRequest* address = nullptr;
    std::string name;
    std::int32_t sceneEffectId = 0;
    std::int32_t endEffectId = 0;
    std::int32_t launchEffectId = 0;
    // How many sounds had been played when the spawner was entered; zero shows that the factory
    // plays its sound afterwards.
    std::size_t soundsBefore = 0;
    std::uint32_t handle = 0;
};
// Spawners are plain functions without a context argument, so they can report to the test only
// through state at file level. It must be cleared before each spawn whose calls are counted.
DispatchSeen dispatchSeen;
// Points to a recorder on the test's stack and must be null again before that recorder dies. While
// it is null, soundsBefore is reported as 0.
const SoundRecorder* dispatchSounds = nullptr;

// Common body of the four spawners below. It notes the request before making the shot, so what it
// saw is what the factory wrote and not what the making may have changed.
LShot* dispatchRecord(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name,
                      bool makes) {
    ++dispatchSeen.calls;
    dispatchSeen.address = &request;
    dispatchSeen.name = name ? name : "(no name)";
    dispatchSeen.sceneEffectId = request.sceneEffectId;
    dispatchSeen.endEffectId = request.endEffectId;
    dispatchSeen.launchEffectId = request.launchEffectId;
    dispatchSeen.soundsBefore = dispatchSounds ? dispatchSounds->calls().size() : 0;
    if (!makes) {
        *handleOut = 0;
        // A refusing spawner answers in both ways, a zero handle and a null shot.
        return nullptr;
    }
    LShot* shot = testPlainShot(handleOut, request);
    // Read only after the shot is made, so that the test can check that the factory passes on this
    // very handle.
    dispatchSeen.handle = *handleOut;
    return shot;
}

// The plain kind of entry receives no name from the factory, which is recorded as "(no name)". The
// four functions cover both kinds of entry, each once making a shot and once refusing.
LShot* dispatchPlain(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return dispatchRecord(handleOut, request, nullptr, true);
}
LShot* dispatchNamed(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name) {
    return dispatchRecord(handleOut, request, name, true);
}
LShot* dispatchPlainRefusing(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return dispatchRecord(handleOut, request, nullptr, false);
}
LShot* dispatchNamedRefusing(std::uint32_t* handleOut, ShotSpawnRequest& request,
                             const char* name) {
    return dispatchRecord(handleOut, request, name, false);
}

// How an id gets its shot: NONE makes nothing, ENTRY goes through a member of the spawner table,
// and OWN is made by the factory without looking at that table.
enum class Maker { NONE, ENTRY, OWN };

// One shot id as the shot table of the spawner frame gives it.
struct DispatchRow {
    std::int32_t id;
    Maker maker;
    // For a named entry this is the name the spawner must receive, and for OWN the name of the
    // finished shot. For a plain entry it only tells the reader which id this is, as no test
    // compares it.
    const char* name = nullptr;
    // Pointers to members, so a row can say which entry of a table to fill without having a table.
    // An ENTRY row sets exactly one of the two; the other rows set neither.
    ShotSpawner ShotSpawnerTable::*plain = nullptr;
    NamedShotSpawner ShotSpawnerTable::*named = nullptr;
    std::int32_t scene = 0; // the effect ids written into the copy; 0 the caller's stays
    std::int32_t end = 0;
    std::int32_t launch = 0;
    // The sound effect played after the spawner, 0 for none.
    std::int32_t sound = 0;
};

using T = ShotSpawnerTable;

DispatchRow none(std::int32_t id) {
    return {id, Maker::NONE};
}
DispatchRow own(std::int32_t id, const char* name) {
    return {id, Maker::OWN, name};
}
DispatchRow plain(std::int32_t id, const char* name, ShotSpawner T::*entry, std::int32_t scene = 0,
                  std::int32_t end = 0, std::int32_t launch = 0, std::int32_t sound = 0) {
    // Aggregate initialisation goes by position, so the null fills the place of the named entry.
    // The function for named rows does the same for the plain one.
    return {id, Maker::ENTRY, name, entry, nullptr, scene, end, launch, sound};
}
DispatchRow named(std::int32_t id, const char* name, NamedShotSpawner T::*entry,
                  std::int32_t scene = 0, std::int32_t end = 0, std::int32_t launch = 0,
                  std::int32_t sound = 0) {
    return {id, Maker::ENTRY, name, nullptr, entry, scene, end, launch, sound};
}

// A row's place in the list is its id, and ids that make nothing have rows too, so the list runs
// from 0 to 76 without a gap. A new id goes at its own place, and the count in the dispatch test
// goes up with it.
std::vector<DispatchRow> dispatchRows() {
    return {
        none(0),
        plain(1, "SHOTID_MAGIC_CIRCLE", &T::magicCircle),
        plain(2, "SHOTID_KOKURYUHA", &T::kokuryuha, 98),
        plain(3, "SHOTID_HIDDEN_SHOT", &T::linkHidden),
        plain(4, "EFF_LINK_GROUND", &T::linkGround),
        plain(5, "EFF_LINK_THUNDER", &T::linkThunder),
        plain(6, "EFF_LINK_POISEN", &T::linkPoison),
        plain(7, "SHOTID_HIDDEN_SHOT", &T::hidden, 0, 0, 0, 0),
        none(8),
        none(9),
        none(10),
        none(11),
        none(12),
        plain(13, "SHOTID_BRADE_GAITHER01", &T::bladeGaither, 236),
        plain(14, "SHOTID_KOKURYUHA", &T::kokuryuha, 120, 121, 122, 91),
        plain(15, "SHOTID_KOKURYUHA_EX", &T::kokuryuhaEx, 120, 121, 122, 91),
        none(16),
        named(17, "SHOTID_ARROW01_FIRE", &T::arrowFire, 125, 0, 0, 62),
        named(18, "SHOTID_ARROW01", &T::named, 126, 127, 128, 0),
        named(19, "SHOTID_ARROW02_FIRE", &T::arrowFire, 129, 0, 0, 62),
        named(20, "SHOTID_ARROW02", &T::named, 130, 131, 128, 0),
        named(21, "SHOTID_ARROW03_FIRE", &T::arrowFire, 132, 0, 0, 62),
        named(22, "SHOTID_ARROW03", &T::named, 133, 134, 135, 0),
        plain(23, "SHOTID_ARROWBURST", &T::arrowBurst, 0, 0, 0, 0),
        named(24, "SHOTID_ARROWBURST_SUB01", &T::named, 133, 134, 136, 0),
        named(25, "SHOTID_SPIRAL_BOWLER", &T::namedSpin, 138, 0, 139, 64),
        plain(26, "SHOTID_MAELSTROM", &T::maelstrom, 0, 0, 0, 0),
        named(27, "SHOTID_MAELSTROM_SUB01", &T::namedSpin, 140, 0, 0, 62),
        named(28, "SHOTID_MAELSTROM_SUB02", &T::named, 141, 0, 0, 62),
        plain(29, "SHOTID_HICOST", &T::hiCost),
        own(30, "Shot:Snera"),
        own(31, "Shot:Snerra"),
        plain(32, "SHOTID_TORNADO", &T::tornado),
        none(33),
        plain(34, "SHOTID_BELRIC_INAZUMA_SHOOT", &T::belricInazuma, 113),
        plain(35, "EFF_DRAGON", &T::belricDragon, 238),
        plain(36, "EFF_DRAGON_SINK", &T::dragonSink, 239),
        plain(37, "EFF_DRAGON_KICK", &T::dragonKick, 240),
        plain(38, "EFF_DRAGON_KICK", &T::dragonKick2, 241),
        plain(39, "EFFECT_BELRIC_ARTS_SUPER_DRAGON_KICK", &T::belricSuperDragonKick, 242),
        plain(40, "EFF_ICE_Dart", &T::iceDart, 243, 0, 0, 0),
        plain(41, "EFF_ICE_WALL", &T::iceWall, 244),
        own(42, "Shot:Snerravel_B"),
        own(43, "Shot:Snerravel_B"),
        own(44, "Shot:Snerravel_B"),
        own(45, "Shot:Snerravel_B"),
        none(46),
        plain(47, "EFF_DRAGON", &T::tovanDragon),
        plain(48, "SHOTID_KOKUGA_ZESSO_FINISH", &T::kokugaZessoFinish, 251),
        named(49, "SHOTID_PIMSY_REF_SHOT", &T::named, 160, 161, 162),
        plain(50, "SHOTID_PIMSY_SPATK_F", &T::pimsySpecial),
        plain(51, "SHOTID_ICICLE_CORN_ICECREAM", &T::icicleCornIceCream),
        plain(52, "SHOTID_ICICLE_CORN_STAR", &T::icicleCornStar),
        plain(53, "SHOTID_ICICLE_CORN_SNOWMAN", &T::icicleCornSnowman),
        plain(54, "SHOTID_ICICLE_CORN_SNOWSORBE", &T::icicleCornSnowSorbe),
        plain(55, "SHOTID_ICICLE_CORN_TARAI", &T::icicleCornTarai),
        plain(56, "SHOTID_ICICLE_CORN_16T", &T::icicleCorn16t),
        plain(57, "SHOTID_ICICLE_CORN", &T::icicleCorn),
        plain(58, "SHOTID_ICICLE_CORN_EX", &T::icicleCornEx),
        plain(59, "SHOTID_ICE_ON_ICE", &T::iceOnIce),
        plain(60, "SHOTID_HARVO_PIRATE_PISTOL", &T::harvoPiratePistol, 0, 0, 0, 0),
        plain(61, "SHOTID_HARVO_ROULETTE_PISTOL", &T::harvoRoulettePistol, 0, 0, 0, 0),
        plain(62, "SHOTID_HARVO_CANNON", &T::harvoCannon, 0, 0, 0, 0),
        named(63, "SHOTID_YESSA_BO_SYURIKEN", &T::named, 192, 193, 0, 0),
        plain(64, "SHOTID_YESSA_HAPPO_SYURIKEN", &T::yessaHappoSyuriken),
        plain(65, "SHOTID_VASKOR_HOUKOU", &T::vaskorHoukou, 0, 0, 0, 0),
        plain(66, "SHOTID_TOBREL_AIR_LASER_SIDE", &T::tobrelAirLaserSide, 0, 0, 0, 0),
        plain(67, "SHOTID_TOBREL_AIR_LASER", &T::tobrelAirLaser, 0, 0, 0, 0),
        plain(68, "SHOTID_TOBREL_LASER_SIDE", &T::tobrelLaserSide, 0, 0, 0, 0),
        plain(69, "EFF_LINK_THUNDER", &T::linkThunder2, 0, 0, 0, 0),
        named(70, "SHOTID_MAVIK_FIRE_SET", &T::mavikFireSet, 213, 215),
        named(71, "SHOTID_MAVIK_FIRE_2_SET", &T::mavikFireSet, 214, 216),
        plain(72, "SHOTID_MAVIK_FIRE", &T::mavikFire, 218, 219),
        named(73, "SHOTID_MAVIK_DARK_SET", &T::mavikDarkSet, 220, 222),
        named(74, "SHOTID_MAVIK_DARK_2_SET", &T::mavikDarkSet, 221, 223),
        plain(75, "SHOTID_MAVIK_DARK", &T::mavikDark, 225, 226),
        none(76),
    };
}

// The object table keeps 15 characters of a name.
std::string keptName(const char* name) {
    // For example, "Shot:Snerravel_B" has 16 characters and is kept as "Shot:Snerravel_".
    return std::string(name).substr(0, 15);
}

// The recorder's text for a row's sound: 62 gives one entry, "playSe(62,0)", and 0 gives an empty
// list, so a sound that should not be there fails too.
std::vector<std::string> soundsOf(const DispatchRow& row) {
    if (row.sound == 0)
        return {};
    return {"playSe(" + std::to_string(row.sound) + ",0)"};
}

class SpawnerDispatchTest : public ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        // Made after the base fixture is up and released before it goes down, so the base
        // fixture's restoring of the shot table comes last.
        m_tables.emplace();
        dispatchSeen = DispatchSeen{};
    }
    void TearDown() override {
        m_tables.reset();
        // A failed assertion leaves a test body early, past the line that clears this pointer, and
        // would leave it aimed at a dead recorder for the next test.
        dispatchSounds = nullptr;
        ShotTest::TearDown();
    }

    // The caller's request: effect ids of its own, so the rows' writes show.
    static ShotSpawnRequest callerRequest(std::int32_t id) {
        // No row writes 7, 8 or 9, so an id the factory left alone cannot be mistaken for one it
        // wrote.
        ShotSpawnRequest request;
        request.shotId = id;
        request.sceneEffectId = 7;
        request.endEffectId = 8;
        request.launchEffectId = 9;
        request.position = Vec3{1.0f, 2.0f, 0.0f};
        return request;
    }

    // Fills just the row's own entry. If the factory went to another one, it would find it empty
    // and the spawner would count no call. For a row without an entry the table stays empty.
    static ShotSpawnerTable tableWith(const DispatchRow& row, ShotSpawner plainSpawner,
                                      NamedShotSpawner namedSpawner) {
        ShotSpawnerTable table;
        if (row.plain)
            table.*row.plain = plainSpawner;
        if (row.named)
            table.*row.named = namedSpawner;
        return table;
    }

    // Counts the used slots of the object list, where zero marks a free one.
    std::int32_t listedObjects() {
        std::int32_t count = 0;
        for (const std::uint32_t handle : objects().objectList)
            count += handle != 0 ? 1 : 0;
        return count;
    }

private:
    std::optional<SavedSpawnerTables> m_tables;
};

// A filled entry: called once with the factory's copy, after the row's ids were written into it
// and before the sound; the shot it made is the answer, with the id stored.
void expectFilledEntry(const DispatchRow& row, const ShotSpawnRequest& caller, std::uint32_t handle,
                       const SoundRecorder& sounds) {
    EXPECT_EQ(dispatchSeen.calls, 1);
    EXPECT_NE(dispatchSeen.address, &caller) << "the spawner gets the factory's copy";
    EXPECT_EQ(dispatchSeen.name, row.named ? row.name : "(no name)");
    // Id 7 is the exception: its row gives 0, yet the factory clears the caller's scene id instead
    // of keeping it. For the others 0 means keep, so id 17 arrives with scene 125, end effect 8
    // and launch effect 9.
    const std::int32_t scene = row.id == 7 ? 0 : row.scene != 0 ? row.scene : caller.sceneEffectId;
    EXPECT_EQ(dispatchSeen.sceneEffectId, scene);
    EXPECT_EQ(dispatchSeen.endEffectId, row.end != 0 ? row.end : caller.endEffectId);
    EXPECT_EQ(dispatchSeen.launchEffectId, row.launch != 0 ? row.launch : caller.launchEffectId);
    EXPECT_EQ(dispatchSeen.soundsBefore, 0u) << "the sound follows the spawner";
    EXPECT_EQ(sounds.texts(), soundsOf(row));
    // Stops this helper only; the calling test carries on with its row.
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(handle, dispatchSeen.handle);
    ASSERT_TRUE(shotOf(handle));
    EXPECT_EQ(shotOf(handle)->shotId, row.id);
}

// Each row goes through up to three spawns: its entry filled, its entry refusing and the table
// empty. Comparing them separates what the spawner decides, the shot, from what the factory does
// by itself, the ids and the sound.
TEST_F(SpawnerDispatchTest, EveryShotIdReachesItsEntryWithTheFactorysCopyAndPlaysItsSound) {
    const std::vector<DispatchRow> rows = dispatchRows();
    ASSERT_EQ(rows.size(), 77u);
    for (const DispatchRow& row : rows) {
        SCOPED_TRACE("shot id " + std::to_string(row.id));
        // Guards the rule that a row stands at the index of its id, so a missing, doubled or
        // misplaced row is found at once.
        ASSERT_EQ(rows[static_cast<std::size_t>(row.id)].id, row.id);
        const ShotSpawnRequest caller = callerRequest(row.id);
        const std::int32_t listedBefore = listedObjects();

        // The entry filled with a spawner that makes its shot.
        setShotSpawners(tableWith(row, &dispatchPlain, &dispatchNamed));
        // Cleared before each spawn, since expecting one call would fail on a count carried over
        // from the spawn before.
        dispatchSeen = DispatchSeen{};
        {
            // A recorder for each spawn, so its list holds the sounds of that spawn alone.
            SoundRecorder sounds;
            dispatchSounds = &sounds;
            const std::uint32_t handle = spawnShot(&caller);
            if (row.maker == Maker::ENTRY) {
                expectFilledEntry(row, caller, handle, sounds);
            } else if (row.maker == Maker::OWN) {
                // These ids make their shot although the table passed in is empty, and they
                // neither call a spawner nor play a sound.
                ASSERT_NE(handle, 0u);
                EXPECT_EQ(shotOf(handle)->name, keptName(row.name));
                EXPECT_EQ(dispatchSeen.calls, 0);
                EXPECT_TRUE(sounds.calls().empty());
            } else {
                EXPECT_EQ(handle, 0u);
                EXPECT_EQ(dispatchSeen.calls, 0);
                EXPECT_TRUE(sounds.calls().empty());
            }
            // Cleared while the recorder still exists; it is destroyed at the end of this block.
            dispatchSounds = nullptr;
        }

        // The entry filled with a spawner that makes nothing: no shot, the sound all the same.
        if (row.maker == Maker::ENTRY) {
            setShotSpawners(tableWith(row, &dispatchPlainRefusing, &dispatchNamedRefusing));
            dispatchSeen = DispatchSeen{};
            SoundRecorder sounds;
            EXPECT_EQ(spawnShot(&caller), 0u);
            EXPECT_EQ(dispatchSeen.calls, 1);
            // The sound belongs to the id and not to the shot, so a refusing spawner does not
            // silence it.
            EXPECT_EQ(sounds.texts(), soundsOf(row));
        }

        // The entry empty: nothing is made; the sound stays.
        setShotSpawners(ShotSpawnerTable{});
        dispatchSeen = DispatchSeen{};
        // The OWN ids are left out because they do not use the table: emptying it would not stop
        // them from making their shot.
        if (row.maker != Maker::OWN) {
            SoundRecorder sounds;
            const std::uint32_t handle = spawnShot(&caller);
            EXPECT_EQ(sounds.texts(), soundsOf(row));
            EXPECT_EQ(handle, 0u);
        }
        // Only these rows can be compared with the count taken at the start, since the shot that
        // an ENTRY or OWN row made above is still listed.
        if (row.maker == Maker::NONE) {
            EXPECT_EQ(listedObjects(), listedBefore) << "nothing made";
        }
        // The caller's record is the caller's: the factory wrote only into its copy.
        EXPECT_EQ(caller.sceneEffectId, 7);
        EXPECT_EQ(caller.endEffectId, 8);
        EXPECT_EQ(caller.launchEffectId, 9);
        // Removes the row's shots, so that they do not pile up in the object table over the 77
        // rows.
        objects().destroyAll();
    }
}

TEST_F(SpawnerDispatchTest, ASceneIdRewrittenInTheCopyIsTheShotsScene) {
    const RRef<EffectLoader> loader = battle().app().effectLoader();
    ASSERT_TRUE(loader);
    // The factory can attach a scene only if the loader holds one for the id, so the rewritten id
    // is given an empty node.
    loader->entry(TEST_REWRITTEN_SCENE_ID).scene = RRef<RNode>(new RSceneNode);
    ShotSpawnerTable table;
    // This is the entry that id 2 leads to. Three scene ids now compete: the caller's 7, the row's
    // 98 and the one the spawner writes last, which must win.
    table.kokuryuha = &testSceneRewritingShot;
    setShotSpawners(table);
    ShotSpawnRequest caller = callerRequest(2); // the row writes scene 98
    LShot* shot = shotOf(spawnShot(&caller));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->sceneEffectId, TEST_REWRITTEN_SCENE_ID);
    EXPECT_TRUE(shot->attachedScene) << "the factory attached the rewritten id's scene";
    // The request kept in the shot carries the rewritten id as well, so both places agree.
    EXPECT_EQ(shot->request.sceneEffectId, TEST_REWRITTEN_SCENE_ID);
    EXPECT_EQ(caller.sceneEffectId, 7);
    EXPECT_EQ(caller.shotId, 2);
    // The loader belongs to the application and not to this test, so its entry is emptied again.
    loader->entry(TEST_REWRITTEN_SCENE_ID).scene = nullptr;
}

TEST_F(SpawnerDispatchTest, AResetRequestReachesTheShotWithItsDefaultsAndFacing) {
    ShotSpawnerTable table;
    table.magicCircle = &testPlainShot;
    setShotSpawners(table);
    // A request used before, with every attack byte and both angles set, then reset.
    ShotSpawnRequest request;
    std::memset(static_cast<void*>(&request.attack), 0xAB, sizeof request.attack);
    request.angle = 77.0f;
    request.reset();
    // Reset has put the id back to 0, which makes nothing, so it must be set again after each
    // reset.
    request.shotId = 1;
    LShot* shot = shotOf(spawnShot(&request));
    ASSERT_TRUE(shot);
    expectResetAttackBytes(shot->attack);
    // The shot holds the attack record twice, once as its own and once inside the kept request,
    // and old bytes could survive in either.
    expectResetAttackBytes(shot->request.attack);

    struct Case {
        std::uint8_t facingLeft;
        float angle;
        float degrees; // the travel direction
    };
    // Facing left mirrors the angle about the vertical, giving 180 minus the angle: 30 becomes
    // 150, and 200 becomes -20, which is 340. Facing right leaves the angle as it is.
    const Case cases[] = {{0, 0.0f, 0.0f},
                          {1, 0.0f, 180.0f},
                          {1, 30.0f, 150.0f},
                          {0, 30.0f, 30.0f},
                          {1, 200.0f, 340.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.facingLeft) + " " + std::to_string(c.angle));
        request.reset();
        request.shotId = 1;
        request.facingLeft = c.facingLeft;
        request.angle = c.angle;
        request.speed = 0.5f;
        // Raised together with the speed, because reset leaves the limit at 0.1, below the 0.5
        // wanted here.
        request.maxSpeed = 0.5f;
        LShot* flier = shotOf(spawnShot(&request));
        ASSERT_TRUE(flier);
        const float radians = c.degrees * 3.14159265f / 180.0f;
        // The direction is a unit vector whatever the speed is. It is compared within a tolerance,
        // as the sines and cosines may be rounded differently.
        EXPECT_NEAR(flier->knockDirection.x, std::cos(radians), 1e-6f);
        EXPECT_NEAR(flier->knockDirection.y, std::sin(radians), 1e-6f);
        // One update moves the shot from x = 0 by its speed along the direction: at 150 degrees,
        // 0.5 times -0.866, about -0.433. The earlier cases' shots may still fly along, but each
        // check looks at its own shot.
        objects().update();
        EXPECT_NEAR(flier->position.x, 0.5f * std::cos(radians), 1e-6f) << "moved by its mover";
    }
}

TEST_F(SpawnerDispatchTest, TheShotShapeMakesABareShotOrNothing) {
    ShotSpawnRequest request;
    // A value that is not zero, so that the zero written on failure can be told from a handle left
    // untouched.
    std::uint32_t handle = 55;
    // Without a place for the handle or without a request the call gives up before creating
    // anything, as the empty list below shows.
    EXPECT_EQ(beginShotSpawn(nullptr, &request, "shot"), nullptr);
    EXPECT_EQ(beginShotSpawn(&handle, nullptr, "shot"), nullptr);
    EXPECT_EQ(listedObjects(), 0);

    request.ownerHandle = 12;
    request.position = Vec3{1.0f, 2.0f, 3.0f};
    // A name of 20 letters, of which the object keeps the first 15.
    LShot* shot = beginShotSpawn(&handle, &request, "ABCDEFGHIJKLMNOPQRST");
    ASSERT_TRUE(shot);
    EXPECT_EQ(handle, shot->handle);
    EXPECT_STREQ(shot->name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(shot->onPhase8, &LShot::update);
    // Phase 8, the update, is the only one of the seven phases that gets a callback.
    for (const PhaseCallback other : {shot->onPhase9, shot->onPhase10, shot->onPhase13,
                                      shot->onPhase5, shot->onPhase6, shot->onPhase7})
        EXPECT_EQ(other, nullptr);
    EXPECT_EQ(shot->onMove, nullptr);
    EXPECT_EQ(shot->onFrame, nullptr);
    EXPECT_EQ(shot->onRegisterBoxes, nullptr);
    // Owner 12 and the position are in the request but not in the shot: the shape reads neither,
    // so a spawner has to apply them itself.
    EXPECT_EQ(shot->ownerHandle, 0u) << "the request is the kind's to apply";
    EXPECT_EQ(shot->position.x, 0.0f);

    // Creates objects until the manager answers 0, which is how a full table shows.
    while (objects().create(OBJTYPE_OBJECT, "filler", nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) != 0) {
    }
    handle = 55;
    EXPECT_EQ(beginShotSpawn(&handle, &request, "shot"), nullptr);
    // A full table also writes the handle, so a caller never goes on with the 55 it had before.
    EXPECT_EQ(handle, 0u);
}

TEST_F(SpawnerDispatchTest, SpawnerStateWordsAreSharedByTheirViews) {
    LShot* shot = makeShot(ShotSpawnRequest{});
    ASSERT_TRUE(shot);
    // Word 3 covers the 16-bit halves 6 and 7. As -7 is 0xFFFFFFF9 and the low half comes first,
    // half 6 reads 0xFFF9, which is -7, and half 7 reads 0xFFFF, which is -1.
    shot->setSpawnerValue32(3, -7);
    EXPECT_EQ(shot->spawnerValue32(3), -7);
    EXPECT_EQ(shot->spawnerValue16(6), -7) << "word 3's first half";
    EXPECT_EQ(shot->spawnerValue16(7), -1);
    // Half 10 is the low half of word 5. The word reads as 1234 only because its upper half is
    // still zero in a new shot.
    shot->setSpawnerValue16(10, 1234);
    EXPECT_EQ(shot->spawnerValue32(5), 1234);
    shot->setSpawnerFloat(7, 1.0f);
    // The float is stored as its bits and not converted: 0x3F800000 is 1.0 in IEEE single
    // precision.
    EXPECT_EQ(shot->spawnerValue32(7), 0x3F800000);

    std::uint8_t before[LShot::SPAWNER_STATE_BYTES];
    std::memcpy(before, shot->spawnerState, sizeof before);
    // The valid words run from 0 to 7, so these lie just before, just after and far beyond the
    // state. A write there is dropped and a read gives 0.
    for (const std::int32_t word : {-1, 8, 1000}) {
        shot->setSpawnerValue32(word, 99);
        EXPECT_EQ(shot->spawnerValue32(word), 0) << word;
    }
    // The whole state is compared, because a stray write could land in a word that the loop does
    // not read.
    EXPECT_EQ(std::memcmp(before, shot->spawnerState, sizeof before), 0) << "nothing written";
}

// The effect side: the same tables, the effect scene fixture's loader.
class EffectSpawnerFrameTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        // The same nesting as in the shot fixture: set up after the base fixture and released
        // before it.
        m_tables.emplace();
    }
    void TearDown() override {
        m_tables.reset();
        EffectTest::TearDown();
    }

private:
    std::optional<SavedSpawnerTables> m_tables;
};

// A bare effect of the common shape whose lifetime is the request's as it stands.
LEffect* frameBareEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    // Leaves the lifetime alone, so the value the test finds afterwards was stored by the factory.
    return beginEffectSpawn(handleOut, &request, "bare");
}

TEST_F(EffectSpawnerFrameTest, AnEffectIdRewrittenInTheCopyIsRecordedWithItsScene) {
    // Gives a scene to the rewritten id only, so a scene on the finished effect proves that the
    // factory looked it up after the spawner had run.
    buildEffectScene(loader(), TEST_REWRITTEN_EFFECT_ID);
    EffectSpawnerTable table;
    // The entry that effect 101 leads to.
    table.linkDownDef = &testEffectIdRewritingEffect;
    setEffectSpawners(table);
    EffectSpawnRequest caller;
    caller.effectId = 101;
    caller.position = Vec3{1.0f, 0.5f, 0.0f};
    LEffect* effect = effectOf(spawnEffect(caller));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->effectId, TEST_REWRITTEN_EFFECT_ID);
    ASSERT_TRUE(effect->attachedScene) << "effect 48's scene (101 has none)";
    // The emitter comes with the scene built above, so this shows that the effect got that scene's
    // contents and not just some node.
    EXPECT_TRUE(effectSceneEmitter(*effect));
    // The spawner's new id went into the factory's copy, so the caller's request still names 101.
    EXPECT_EQ(caller.effectId, 101);
}

TEST_F(EffectSpawnerFrameTest, TheEffectShapeMakesABareEffectOrNothing) {
    EffectSpawnRequest request;
    request.effectId = 24;
    request.lifetime = 30;
    request.position = Vec3{1.0f, 2.0f, 3.0f};
    std::uint32_t handle = 55;
    EXPECT_EQ(beginEffectSpawn(nullptr, &request, "effect"), nullptr);
    // A null request is refused as a null handle place is, before an effect exists.
    EXPECT_EQ(beginEffectSpawn(&handle, nullptr, "effect"), nullptr);

    LEffect* effect = beginEffectSpawn(&handle, &request, "ABCDEFGHIJKLMNOPQRST");
    ASSERT_TRUE(effect);
    EXPECT_EQ(handle, effect->handle);
    EXPECT_STREQ(effect->name, "ABCDEFGHIJKLMNO");
    // As with the shot shape, the update in phase 8 is the only phase callback set.
    EXPECT_EQ(effect->onPhase8, &LEffect::update);
    for (const PhaseCallback other : {effect->onPhase9, effect->onPhase10, effect->onPhase13,
                                      effect->onPhase5, effect->onPhase6, effect->onPhase7})
        EXPECT_EQ(other, nullptr);
    // None of createEffectObject's generic settings.
    EXPECT_EQ(effect->lifetime, 0);
    EXPECT_EQ(effect->onMove, nullptr);
    // A bare effect has a callback that draws nothing instead of a null one, unlike its mover,
    // which stays null.
    EXPECT_EQ(effect->drawCallback, &noDrawCallback);
    // The request asks for effect 24 at another position, but the shape copies neither. The id and
    // position are left to later steps of the spawn.
    EXPECT_EQ(effect->effectId, 0);
    EXPECT_EQ(effect->position.x, 0.0f);
    for (const std::uint32_t child : effect->children)
        EXPECT_EQ(child, 0u);

    // Fills the object table, so that the next call meets the case in which no slot is free.
    while (objects().create(OBJTYPE_OBJECT, "filler", nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) != 0) {
    }
    handle = 55;
    EXPECT_EQ(beginEffectSpawn(&handle, &request, "effect"), nullptr);
    EXPECT_EQ(handle, 0u);
}

TEST_F(EffectSpawnerFrameTest, ARequestedLifetimeBelowMinusOneEndsTheEffectInItsFirstFrame) {
    EffectSpawnerTable table;
    // Effect 233 leads to this entry, while 24 is made without one, so the cases cover both ways
    // through the factory.
    table.hitIceBlock = &frameBareEffect;
    setEffectSpawners(table);
    struct Case {
        std::int32_t id; // 233 a spawner's effect, 24 a table effect made generically
        std::int32_t lifetime;
        bool endsAtOnce;
    };
    // Both ways are tried with -5 and with -1. Only a value below -1 ends the effect at once; -1
    // itself lets it run on.
    const Case cases[] = {{233, -5, true}, {24, -5, true}, {233, -1, false}, {24, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.lifetime));
        EffectSpawnRequest request;
        request.effectId = c.id;
        request.lifetime = c.lifetime;
        const std::uint32_t handle = spawnEffect(request);
        ASSERT_TRUE(effectOf(handle));
        EXPECT_EQ(effectOf(handle)->lifetime, c.lifetime) << "the factory stores it as it stands";
        step();
        // After its first step a finished effect is still listed, so its state can be read. It is
        // removed in a later step.
        ASSERT_TRUE(effectOf(handle));
        EXPECT_EQ(effectOf(handle)->lifeState,
                  c.endsAtOnce ? LObject::LIFE_FINISHED : LObject::LIFE_RUNNING);
        for (int i = 0; i < 3; ++i)
            step();
        // Three further steps are enough for the finished effect's handle to lead nowhere, while
        // an effect with lifetime -1 is still found by its handle.
        EXPECT_EQ(effectOf(handle) == nullptr, c.endsAtOnce);
        // The effects with lifetime -1 do not end by themselves here, so they are cleared away
        // before the next case.
        objects().destroyAll();
    }
}

} // namespace
} // namespace spawner_frame_tests
