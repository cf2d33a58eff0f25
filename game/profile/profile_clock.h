// Where profiles read the local time: the wall clock by default, a fixed or stepped clock in
// tests. Only timestamps and the daily bonus read it, never battle logic.
#pragma once

#include "engine/core/date_time.h"

using ProfileClock = DateTime (*)();

// The system's local time, each part saturated into its field (all zero when the system cannot
// tell the time).
DateTime systemLocalTime();
