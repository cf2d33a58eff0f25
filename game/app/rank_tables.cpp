#include "game/app/rank_tables.h"

#include <array>
#include <cmath>

namespace {

// The rank word of the upper ranks and the series word of the highest.
constexpr char16_t RANK_WORD[] = u"テッサー";
constexpr char16_t SERIES_WORD[] = u"ヴァルドリン";

const std::array<RankRow, RANK_COUNT>& rankTable() {
    static const std::array<RankRow, RANK_COUNT> table = [] {
        const std::u16string word = RANK_WORD;
        return std::array<RankRow, RANK_COUNT>{{
            {u"見習い兵士", 1, 0, 0, 28, 0, 0.0f, u"userrank_soldier1"},
            {u"４級兵士", 1, 500, 0, 24, -4, 0.0f, u"userrank_soldier2"},
            {u"３級兵士", 1, 1000, 0, 20, -8, 0.0f, u"userrank_soldier3"},
            {u"２級兵士", 1, 2000, 0, 16, -12, 0.0f, u"userrank_soldier4"},
            {u"１級兵士", 1, 4000, 5999, 12, -16, 0.0f, u"userrank_soldier5"},
            {word + u"Ｅ", 2, 6000, 7000, 60, -32, 0.5f, u"userrank_tessar_E"},
            {word + u"Ｄ", 0, 8000, 9000, 54, -34, 0.65f, u"userrank_tessar_D"},
            {word + u"Ｄ＋", 0, 10000, 15000, 48, -36, 0.8f, u"userrank_tessar_D2"},
            {word + u"Ｃ", 0, 20000, 25000, 42, -38, 0.95f, u"userrank_tessar_C"},
            {word + u"Ｃ＋", 0, 30000, 35000, 36, -40, 1.1f, u"userrank_tessar_C2"},
            {word + u"Ｂ", 0, 40000, 45000, 30, -42, 1.25f, u"userrank_tessar_B"},
            {word + u"Ｂ＋", 0, 50000, 55000, 24, -44, 1.4f, u"userrank_tessar_B2"},
            {word + u"Ａ", 0, 60000, 65000, 18, -46, 1.55f, u"userrank_tessar_A"},
            {word + u"Ａ＋", 0, 70000, 75000, 12, -48, 1.7f, u"userrank_tessar_A2"},
            {u"ソウル・" + word, 0, 80000, 85000, 6, -50, 1.85f, u"userrank_soultessar"},
            {std::u16string(SERIES_WORD) + u"・" + word, 0, 90000, 95000, 0, -52, 2.0f,
             u"userrank_valdrintessar"},
        }};
    }();
    return table;
}

const std::array<std::uint32_t, LEVEL_THRESHOLD_COUNT>& levelThresholds() {
    static const std::array<std::uint32_t, LEVEL_THRESHOLD_COUNT> table = [] {
        std::array<std::uint32_t, LEVEL_THRESHOLD_COUNT> thresholds{};
        for (int n = 0; n < LEVEL_THRESHOLD_COUNT - 1; ++n)
            thresholds[n] =
                static_cast<std::uint32_t>(std::lround(12500.0 * (std::pow(1.04, n) - 1.0)));
        thresholds[LEVEL_THRESHOLD_COUNT - 1] = 0;
        return thresholds;
    }();
    return table;
}

} // namespace

const RankRow& rankRow(std::int32_t index) {
    return rankTable()[index >= 0 && index < RANK_COUNT ? index : 0];
}

std::uint32_t levelExpThreshold(std::int32_t index) {
    return index >= 0 && index < LEVEL_THRESHOLD_COUNT ? levelThresholds()[index] : 0;
}
