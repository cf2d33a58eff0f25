// What a profile earns by being played: the daily play bonus of every normal profile load, the
// name plates granted by the game, and the play-time periods of the day.
#pragma once

#include <cstdint>

#include "engine/core/date_time.h"

class UserData;

// Registers the profile and pays the day's bonus from the local time of the profile's clock: 25
// gold for the first load of a day, then 30, 35 and so on up to 50 from the sixth load on; a
// new day counts a play day. A player back after a while (an earlier year or month, or at
// least seven days earlier in the month) gets plate 99. The load time becomes
// timestampGameStart.
void applyDailyPlayBonus(UserData& userData);

// Sets the plate flag of id on a registered profile. Nothing for a null profile, an id outside
// 0..499, or the ids that only other routes give (123 to 125, 129 to 135, 137, 139 to 152).
void grantPlate(UserData* userData, std::int32_t id);

// Hour 0..14 -> 0, 15..19 -> 1, 20 and later -> 2.
std::int32_t playTimePeriodOfHour(std::int32_t hour);
// The day of the week of a date, 0 Monday .. 6 Sunday (the order of the profile's week-day
// marks). A date whose month or day is out of range reads as the nearest valid one, so an
// unknown time (all zero) still names a day.
std::int32_t playWeekDayOfDate(const DateTime& date);
