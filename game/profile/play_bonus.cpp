/*
 * Rewards a profile for being loaded, grants name plates and sorts hours and dates into play
 * periods and week days. The daily bonus compares the current time with the profile's stored game
 * start, then writes gold, counters, plate and the new start through the saturating setters. The
 * calendar functions are pure arithmetic.
 */
#include "game/profile/play_bonus.h"

#include "engine/core/date_time.h"
#include "engine/core/numeric.h"
#include "game/profile/user_data.h"

namespace {

constexpr std::int32_t RETURNING_PLAYER_PLATE = 99;
constexpr std::int32_t DAILY_BASE_BONUS = 25;

// Leaves the time of day at its default, so 00:05 and 23:50 of one date give equal keys.
std::uint64_t dateKey(const DateTime& time) {
    DateTime date;
    date.year = time.year;
    date.month = time.month;
    date.day = time.day;
    return packDateTime(date);
}

bool allZero(const DateTime& time) {
    return time == DateTime();
}

bool awayLongEnough(const DateTime& last, const DateTime& now) {
    return last.year < now.year || last.month < now.month || last.day + 7 <= now.day;
}

bool grantedByOtherRoutes(std::int32_t id) {
    return (id >= 123 && id <= 125) || (id >= 129 && id <= 135) || id == 137 ||
           (id >= 139 && id <= 152);
}

} // namespace

void applyDailyPlayBonus(UserData& userData) {
    userData.setRegistered(true);
    const ProfileContext* context = userData.context();
    const DateTime now = context ? context->now() : systemLocalTime();
    const DateTime last = userData.timestampGameStart();

    if (dateKey(last) == dateKey(now)) {
        // The second load of a day pays 5 here plus the base 25; from the sixth on it is 25 plus
        // 25.
        const std::int32_t plays = clampInt(userData.dayPlayCount() + 1, 2, 255);
        userData.setDayPlayCount(plays);
        const std::int32_t bonus = plays < 6 ? (plays - 1) * 5 : 25;
        userData.setGold(userData.gold() + bonus);
    } else {
        userData.setTotalPlayDayCount(userData.totalPlayDayCount() + 1);
        userData.setDayPlayCount(1);
    }
    userData.setGold(userData.gold() + DAILY_BASE_BONUS);

    // An all-zero last time would otherwise pass as an earlier year and earn the plate.
    if (!allZero(last) && awayLongEnough(last, now) && userData.registered())
        userData.setPlateOwned(RETURNING_PLAYER_PLATE, true);
    userData.setTimestampGameStart(now);
}

void grantPlate(UserData* userData, std::int32_t id) {
    // The unsigned cast turns a negative id into a huge one, so one comparison covers both ends.
    if (!userData || static_cast<std::uint32_t>(id) >= UserData::PLATE_COUNT ||
        !userData->registered() || grantedByOtherRoutes(id))
        return;
    userData->setPlateOwned(id, true);
}

std::int32_t playTimePeriodOfHour(std::int32_t hour) {
    if (hour < 15)
        return 0;
    return hour < 20 ? 1 : 2;
}

std::int32_t playWeekDayOfDate(const DateTime& date) {
    // Days since 1970-01-01 (a Thursday) by the proleptic Gregorian calendar.
    const std::int64_t month = clampInt(date.month, 1, 12);
    const std::int64_t day = clampInt(date.day, 1, 31);
    const std::int64_t year = std::int64_t(date.year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Months count from March, which puts the leap day last in the year: March has 0 days before
    // it, April 155 / 5 = 31.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    const std::int64_t thursday = 3;
    // A negative day count leaves a negative remainder, hence the + 7: the all-zero date is day
    // -719528, remainder -2, result 5 (Saturday).
    return static_cast<std::int32_t>(((days + thursday) % 7 + 7) % 7);
}
