/*
 * Keeps two xorshift generators and turns their 32-bit steps into floats and ranged integers. The
 * float draws use the top 20 bits of a step and differ in whether 0 and 1 can come out. randomInt
 * draws from the first generator; randomFloat, randomIndex and randomFloatClosed draw from the
 * second, and a scripted queue can replace it for the first two of these. Adding or dropping a
 * draw shifts what later draws from that generator return.
 */
#include "engine/core/random.h"

#include <bit>
#include <vector>

namespace {
// The constructor turns the leading 0 into 1, so both start with w = 1.
constinit RRandomXor32 firstGenerator{0, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z};
constinit RRandomXor32 secondGenerator{0, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z};

// 1 / (2^20 - 1) and 1 / (2^20 + 1) as the single-precision words the game's sequences use.
const float CLOSED_MULTIPLIER = std::bit_cast<float>(0x35800008u);
const float OPEN_MULTIPLIER = std::bit_cast<float>(0x357FFFF0u);
constexpr float TWO_TO_MINUS_20 = 1.0f / 1048576.0f;

float twentyBitsAsFloat(std::uint32_t value) {
    return static_cast<float>(static_cast<double>(value));
}
} // namespace

void RRandom32::seed(std::uint32_t w, std::uint32_t, std::uint32_t, std::uint32_t) {
    seedDefault(w);
}

void RRandomXor32::seedDefault(std::uint32_t seedWord) {
    seed(seedWord, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
}

// Xorshift never leaves an all-zero state, so zero words are replaced.
void RRandomXor32::seed(std::uint32_t w, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    w_ = w ? w : 1;
    x_ = x ? x : 1;
    y_ = y ? y : 1;
    z_ = z ? z : 1;
}

void RRandomXor32::getState(std::uint32_t& w, std::uint32_t& x, std::uint32_t& y,
                            std::uint32_t& z) const {
    w = w_;
    x = x_;
    y = y_;
    z = z_;
}

std::uint32_t RRandomXor32::step() {
    const std::uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    // Here w_ still holds the previous output, already copied to z_, and t comes from the x_
    // shifted out above.
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_;
}

std::uint32_t RRandomXor32::nextInt() {
    return step() >> 1;
}

float RRandomXor32::nextFloat() {
    // The largest result is 1048575 / 1048576, so 1 is never reached.
    return twentyBitsAsFloat(step() >> 12) * TWO_TO_MINUS_20;
}

float RRandomXor32::nextFloatUpper() {
    return 1.0f - nextFloat();
}

float RRandomXor32::nextFloatClosed() {
    return twentyBitsAsFloat(step() >> 12) * CLOSED_MULTIPLIER;
}

float RRandomXor32::nextFloatOpen() {
    // Adding 1 gives 1 to 1048576, which rules out 0; the multiplier keeps the top value just
    // below 1.
    return twentyBitsAsFloat((step() >> 12) + 1) * OPEN_MULTIPLIER;
}

RRandomXor32& firstGlobalRandom() {
    return firstGenerator;
}
RRandomXor32& secondGlobalRandom() {
    return secondGenerator;
}

namespace {
// truncate(r * ((float)span + 1.0)) with the product rounded to float. For spans too wide for
// single precision the product can round up to span + 1; the answer is held at span.
std::uint64_t scaleToSpan(float r, std::uint64_t span) {
    const double scale = static_cast<double>(static_cast<float>(span)) + 1.0;
    const float product = static_cast<float>(static_cast<double>(r) * scale);
    const auto whole = static_cast<std::uint64_t>(product);
    return whole > span ? span : whole;
}
} // namespace

std::int32_t randomInt(std::int32_t a, std::int32_t b) {
    return randomIntFrom(firstGenerator, a, b);
}

std::int32_t randomIntFrom(RRandomXor32& generator, std::int32_t a, std::int32_t b) {
    // In 64 bits the span of the full int32 range, 4294967295, does not overflow. For a = 3, b =
    // -2 and r = 0.5, lo is -2, the span 5, and the answer -2 + 3 = 1.
    const std::int64_t lo = a < b ? a : b;
    const std::int64_t hi = a < b ? b : a;
    const float r = generator.nextFloat();
    return static_cast<std::int32_t>(
        lo + static_cast<std::int64_t>(scaleToSpan(r, static_cast<std::uint64_t>(hi - lo))));
}

namespace {

struct ScriptedDraws {
    std::vector<float> values;
    std::size_t taken = 0;
    std::size_t overrun = 0;
    bool active = false;
};

ScriptedDraws& scriptedDraws() {
    static ScriptedDraws draws;
    return draws;
}

// The next r of the game generator, or of the scripted queue while one is set.
float nextGameDraw() {
    ScriptedDraws& draws = scriptedDraws();
    if (!draws.active)
        return secondGenerator.nextFloat();
    // With two values queued, the third draw returns 0 and leaves taken at 3 and overrun at 1.
    const std::size_t index = draws.taken++;
    if (index < draws.values.size())
        return draws.values[index];
    ++draws.overrun;
    return 0.0f;
}

} // namespace

void setScriptedGameDraws(const float* values, std::size_t count) {
    ScriptedDraws& draws = scriptedDraws();
    draws.values.assign(values, values + count);
    draws.taken = 0;
    draws.overrun = 0;
    draws.active = true;
}

void clearScriptedGameDraws() {
    // Also zeroes both counts, so read them before clearing.
    scriptedDraws() = ScriptedDraws{};
}

std::size_t scriptedGameDrawsTaken() {
    return scriptedDraws().taken;
}

std::size_t scriptedGameDrawsOverrun() {
    return scriptedDraws().overrun;
}

float randomFloat() {
    return nextGameDraw();
}

std::uint32_t randomIndex(std::uint32_t n) {
    // n itself can come out; for an index into a list, pass its size minus 1.
    return static_cast<std::uint32_t>(scaleToSpan(nextGameDraw(), n));
}

float randomFloatClosed() {
    // Bypasses the scripted queue and advances the second generator even while one is set.
    return secondGenerator.nextFloatClosed();
}
