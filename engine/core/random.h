// Xorshift random generators. The two global generators start from the same fixed state and
// depend only on how often they are drawn, so two machines drawing in the same order agree.
#pragma once

#include <cstddef>
#include <cstdint>

class RRandom32 {
public:
    virtual ~RRandom32() = default;

    virtual std::uint32_t maxValue() const = 0;
    virtual void seedDefault(std::uint32_t seedWord) = 0;
    // The base seeds from the first word only.
    virtual void seed(std::uint32_t w, std::uint32_t x, std::uint32_t y, std::uint32_t z);
    virtual void getState(std::uint32_t& w, std::uint32_t& x, std::uint32_t& y,
                          std::uint32_t& z) const = 0;

    // Each draw advances the generator by one step.
    virtual std::uint32_t nextInt() = 0; // [0, 0x7FFFFFFF]
    virtual float nextFloat() = 0;       // [0, 1)
    virtual float nextFloatUpper() = 0;  // (0, 1]
    virtual float nextFloatClosed() = 0; // [0, 1]
    virtual float nextFloatOpen() = 0;   // (0, 1)
};

class RRandomXor32 final : public RRandom32 {
public:
    constexpr RRandomXor32(std::uint32_t w, std::uint32_t x, std::uint32_t y, std::uint32_t z)
        : w_(w ? w : 1), x_(x ? x : 1), y_(y ? y : 1), z_(z ? z : 1) {}

    std::uint32_t maxValue() const override { return 0x7FFFFFFF; }
    void seedDefault(std::uint32_t seedWord) override;
    // Stores the four words, each 0 replaced by 1.
    void seed(std::uint32_t w, std::uint32_t x, std::uint32_t y, std::uint32_t z) override;
    void getState(std::uint32_t& w, std::uint32_t& x, std::uint32_t& y,
                  std::uint32_t& z) const override;

    std::uint32_t nextInt() override;
    float nextFloat() override;
    float nextFloatUpper() override;
    float nextFloatClosed() override;
    float nextFloatOpen() override;

private:
    std::uint32_t step();

    std::uint32_t w_, x_, y_, z_;
};

// The state every generator of the program starts from.
constexpr std::uint32_t RANDOM_SEED_X = 123456789;
constexpr std::uint32_t RANDOM_SEED_Y = 362436069;
constexpr std::uint32_t RANDOM_SEED_Z = 521288629;

// The first (engine) generator serves effects, voices and the ladder; the second serves game
// logic. Both live for the whole process.
RRandomXor32& firstGlobalRandom();
RRandomXor32& secondGlobalRandom();

// A whole number in [min(a, b), max(a, b)] from the first global generator.
std::int32_t randomInt(std::int32_t a, std::int32_t b);
// The same rule drawn from another generator (one float draw): what only one peer shows draws
// from a generator of its own.
std::int32_t randomIntFrom(RRandomXor32& generator, std::int32_t a, std::int32_t b);
// [0, 1) from the second global generator.
float randomFloat();
// A whole number in [0, n] from the second global generator.
std::uint32_t randomIndex(std::uint32_t n);
// [0, 1] from the second global generator (its top 20 bits divided by 1048575).
float randomFloatClosed();

// Tests only: a scripted draw source for the game generator. While a queue is set, randomFloat
// and randomIndex take their r from it in order instead of the second generator (which then
// does not advance); a draw past the end answers r = 0 and counts as an overrun. Setting a
// queue copies it and starts the counts afresh; clearing returns to the generator.
void setScriptedGameDraws(const float* values, std::size_t count);
void clearScriptedGameDraws();
// Draws taken from the queue (overruns included) and draws asked for past its end.
std::size_t scriptedGameDrawsTaken();
std::size_t scriptedGameDrawsOverrun();
