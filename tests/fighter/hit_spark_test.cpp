// The spark and sound of a landed hit over every box kind and strength: the effect at the hit
// position facing away from the attacker's side, the sound by strength, nothing for the throw
// kinds, a strength above 3 or a missing fighter.
#include <string>
#include <vector>

#include "game/fighter/hit_damage.h"
#include "tests/fighter/received_hit_fixture.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace hit_spark_tests {

using received_hit_fixture::ReceivedHitTest;

// Runs the spark function over a table of box kinds and compares the recorded spawn and sound
// requests with the row's entry for the hit strength. Both recorders collect text lines, so an
// unexpected extra request fails as surely as a missing one. They gather across calls and have to
// be cleared before each combination. The position and facing are read from the recorded request
// itself, because its text holds only the effect number.
struct SparkRow {
    std::uint8_t boxKind;
    // Indexed by hit strength 0 to 3. Strengths 2 and 3 share an effect, and only their sounds
    // tell them apart.
    std::int32_t effects[4]; // 0: none
    std::int32_t sounds[4];  // 0: none
};

TEST_F(ReceivedHitTest, TheSparkAndSoundFollowTheBoxKindAndStrength) {
    const SparkRow rows[] = {
        {0, {4, 5, 6, 6}, {191, 192, 193, 194}}, {3, {4, 5, 6, 6}, {191, 192, 193, 194}},
        {5, {7, 8, 9, 9}, {191, 192, 193, 194}}, {6, {10, 11, 12, 12}, {191, 192, 193, 194}},
        {8, {0, 0, 0, 0}, {191, 192, 193, 194}}, {1, {1, 2, 3, 3}, {187, 188, 189, 190}},
        {4, {1, 2, 3, 3}, {187, 188, 189, 190}}, {9, {0, 0, 0, 0}, {187, 188, 189, 190}},
        {2, {0, 0, 0, 0}, {0, 0, 0, 0}},         {7, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {10, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    SoundRecorder sounds;
    // Without a working recorder the sound list would stay empty, and the rows that expect silence
    // would pass for the wrong reason.
    ASSERT_TRUE(sounds.isRecording());
    defender->hitPosition = Vec3{0.3f, 1.1f, 0.0f};
    for (const SparkRow& row : rows) {
        // Runs one past the table's last strength: 4 must give neither effect nor sound.
        for (std::uint8_t strength = 0; strength <= 4; ++strength) {
            SCOPED_TRACE(testing::Message()
                         << "box kind " << int{row.boxKind} << ", strength " << int{strength});
            spawns.clear();
            sounds.clear();
            defender->hitBoxKind = row.boxKind;
            defender->hitStrength = strength;
            // Alternates with the strength so that both sides occur: strengths 1 and 3 put the
            // attacker on the right, and the effect must then face left.
            defender->attackerOnRight = strength % 2;
            spawnHitSpark(attacker, defender);
            // The range check keeps strength 4 from reading past the four entries of the row.
            const std::int32_t effect = strength < 4 ? row.effects[strength] : 0;
            const std::int32_t sound = strength < 4 ? row.sounds[strength] : 0;
            std::vector<std::string> expectedSpawns;
            if (effect != 0)
                expectedSpawns.push_back("effectAt(" + std::to_string(effect) + ")");
            EXPECT_EQ(spawns.texts(), expectedSpawns);
            std::vector<std::string> expectedSounds;
            if (sound != 0)
                expectedSounds.push_back("playSe(" + std::to_string(sound) + ",0)");
            EXPECT_EQ(sounds.texts(), expectedSounds);
            // The size check protects the index below; a wrong number of spawns has already been
            // reported by the text comparison.
            if (effect != 0 && spawns.spawns().size() == 1) {
                const EffectSpawnRequest& request = spawns.spawns()[0].effect;
                EXPECT_FLOAT_EQ(request.position.x, 0.3f);
                EXPECT_FLOAT_EQ(request.position.y, 1.1f);
                EXPECT_EQ(request.facingLeft, strength % 2);
            }
        }
    }
}

TEST_F(ReceivedHitTest, NoSparkWithoutBothFighters) {
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    SoundRecorder sounds;
    // Box kind 0 with strength 0 gives effect 4 and sound 191 when both fighters are present, so
    // silence here can only come from the missing one.
    defender->hitBoxKind = 0;
    defender->hitStrength = 0;
    spawnHitSpark(nullptr, defender);
    spawnHitSpark(attacker, nullptr);
    EXPECT_TRUE(spawns.texts().empty());
    EXPECT_TRUE(sounds.texts().empty());
}

} // namespace hit_spark_tests
