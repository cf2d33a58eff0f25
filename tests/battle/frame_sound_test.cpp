// The frame sound of display objects: the frame-sound table at the edges of its runs, the
// three sound kinds and their arguments, and the 80 % voice chance of fighters in motions 4030
// and 4130 (one first-generator draw whatever the kind, a sound effect never suppressed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/battle/character.h"
#include "game/battle/frame_sound_table.h"
#include "game/battle/shot.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"

namespace frame_sound_tests {

// A first-generator state whose next [0, 1) draw lies in [low, high).
GeneratorState frameSoundStateDrawing(float low, float high) {
    // The first draw's top bits follow w's, so w is spread over the whole word.
    for (std::uint32_t k = 1; k < 10000000; ++k) {
        // The multiplier is odd, so different k give different w modulo 2^32 and no state is tried
        // twice.
        const std::uint32_t w = k * 0x9E3779B9u;
        // The probe is a generator of its own with the same four words as the returned state, so
        // that state draws r first when it is set later. The search does not advance the shared
        // generators.
        RRandomXor32 probe(w, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
        const float r = probe.nextFloat();
        if (r >= low && r < high)
            return GeneratorState{w, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z};
    }
    // An interval that no tried state hits fails the calling test, which then goes on with a
    // default state.
    ADD_FAILURE() << "no state draws in [" << low << ", " << high << ")";
    return GeneratorState{};
}

// Writes the sound fields straight into the object's decoded frame events and plays them once. The
// recorder lives for this one call, so the returned texts hold nothing from an earlier case.
std::vector<std::string> playedBy(LDisplay& object, std::uint16_t kind, std::uint16_t number) {
    SoundRecorder recorder;
    EXPECT_TRUE(recorder.isRecording());
    object.frameEvents.soundKind = kind;
    object.frameEvents.soundNumber = number;
    LDisplay::playFrameSound(object);
    return recorder.texts();
}

std::vector<std::string> frameSoundSe(int id) {
    return {"playSe(" + std::to_string(id) + ",0)"};
}

// The ids run on from one run of numbers to the next while the numbers leave gaps. Number 10 gives
// 10, 11 gives 0 for no sound, and 12 goes on with 11. The run from 100 to 234 covers ids 23 to
// 157, and the one from 238 to 398 covers 158 to 318.
TEST(FrameSoundTable, MapsEachRunAndNothingBetween) {
    struct Case {
        std::int32_t number;
        std::int32_t id;
    } cases[] = {{0, 1},   {8, 9},     {9, 0},     {10, 10},  {11, 0},    {12, 11},
                 {23, 22}, {24, 0},    {99, 0},    {100, 23}, {234, 157}, {235, 0},
                 {237, 0}, {238, 158}, {398, 318}, {399, 0},  {-1, 0},    {65535, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(frameSoundEffectId(c.number), c.id) << c.number;
}

TEST(FrameSound, EachKindPlaysWithItsArguments) {
    // The character voice draws from the first generator: its state comes back afterwards.
    SeededGenerators generators(GeneratorState{}, GeneratorState{});
    LCharacter fighter;
    fighter.handle = 0x00010003;
    fighter.voiceSet = 12; // a fighter's voice set holds its character id
    // Motion 30 is neither 4030 nor 4130, so the voice chance takes no part and the voice cases
    // play whatever the generator holds.
    fighter.motionId = 30;
    const std::string owner = std::to_string(fighter.handle);
    struct Case {
        const char* name;
        std::uint16_t kind;
        std::uint16_t number;
        std::vector<std::string> played;
    } cases[] = {
        {"no sound number", 0, 0, {}},
        {"no voice number", 1, 0, {}},
        {"sound effect at a run's edge", 0, 8, frameSoundSe(9)},
        {"sound effect after a run", 0, 9, {}},
        {"sound effect, third run", 0, 12, frameSoundSe(11)},
        {"sound effect, last run's end", 0, 398, frameSoundSe(318)},
        {"sound effect past the table", 0, 399, {}},
        {"voice", 1, 41, {"playVoice(12,41," + owner + ")"}},
        {"character voice: the character id is the row, no bank",
         2,
         41,
         {"playCharacterVoice(12,41,0," + owner + ")"}},
        {"an unknown kind", 3, 41, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playedBy(fighter, c.kind, c.number), c.played) << c.name;
}

TEST(FrameSound, FightersInMotions4030And4130VoiceOnlyFromADrawOf02) {
    SeededGenerators generators(GeneratorState{}, GeneratorState{});
    const GeneratorState below = frameSoundStateDrawing(0.19f, 0.2f);
    const GeneratorState at = frameSoundStateDrawing(0.2f, 0.2001f);
    LCharacter fighter;
    fighter.handle = 7;
    fighter.voiceSet = 5;
    struct Case {
        std::uint16_t motion;
        const GeneratorState* state;
        std::uint16_t kind;
        bool plays;
    } cases[] = {
        {4030, &below, 1, false}, {4030, &at, 1, true},     {4130, &below, 1, false},
        {4130, &at, 1, true},     {4030, &below, 2, false}, {4030, &at, 2, true},
        {4030, &below, 0, true},  {4130, &below, 0, true},  {4031, &below, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "motion " << c.motion << " kind " << c.kind
                                        << (c.state == &below ? " below 0.2" : " at 0.2"));
        fighter.motionId = c.motion;
        // Set again for every case, because a draw moves the generator on and the next case would
        // see another number.
        generators.set(*c.state, GeneratorState{});
        const std::vector<std::string> played = playedBy(fighter, c.kind, 100);
        // Number 100 lies in a run of the table, so the kind 0 cases have a sound effect to play
        // and a missing one cannot be blamed on the number.
        EXPECT_EQ(played.size(), c.plays ? 1u : 0u);
    }
}

// The count of draws matters apart from what is heard, since one draw more or less shifts every
// later number of the first generator. A number outside the table still costs a draw, while a
// voice with number 0 costs none.
TEST(FrameSound, OnlyFightersInThoseMotionsDrawAndThenOnceWhateverTheKind) {
    SeededGenerators generators(GeneratorState{}, GeneratorState{});
    LCharacter fighter;
    LShot shot;
    struct Case {
        const char* name;
        LDisplay* object;
        std::uint16_t motion;
        std::uint16_t kind;
        std::uint16_t number;
        std::int64_t draws;
    } cases[] = {
        {"fighter, 4030, sound effect", &fighter, 4030, 0, 100, 1},
        {"fighter, 4130, voice", &fighter, 4130, 1, 100, 1},
        {"fighter, 4030, number outside the table", &fighter, 4030, 0, 9, 1},
        {"fighter, 4030, no sound", &fighter, 4030, 1, 0, 0},
        {"fighter, another motion", &fighter, 4000, 1, 100, 0},
        {"shot, 4030", &shot, 4030, 1, 100, 0},
    };
    for (const Case& c : cases) {
        c.object->motionId = c.motion;
        generators.mark();
        // The played texts are ignored here; only the draws since the mark count.
        playedBy(*c.object, c.kind, c.number);
        EXPECT_EQ(generators.firstDrawsSinceMark(), c.draws) << c.name;
        EXPECT_EQ(generators.secondDrawsSinceMark(), 0) << c.name;
    }
}

} // namespace frame_sound_tests
