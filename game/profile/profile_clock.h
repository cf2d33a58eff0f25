// Where profiles read the local time: the wall clock by default, a fixed or stepped clock in
// tests. Only timestamps and the daily bonus read it, never battle logic.
#pragma once

// systemLocalTime, the default clock, is declared there.
#include "engine/core/date_time.h"

using ProfileClock = DateTime (*)();
