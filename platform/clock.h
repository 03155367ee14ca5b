// Time: the millisecond tick count, sleeping, and DOS date and time words.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary fixed moment (a monotonic clock), wrapping
// after 2^32 ms like the Windows tick count; differences of two ticks taken as
// uint32_t stay right across the wrap.
uint32_t TickCount();

// Sleeps ms milliseconds without handling anything; nothing for ms <= 0.
void SleepMs(int ms);

// Converts seconds since 1970 (UTC) to DOS date and time words in local time.
// Returns false (words unchanged) for times before 1980 or after 2107.
bool DosDateTimeFromUnix(int64_t seconds, uint16_t* date, uint16_t* time);
// Converts DOS date and time words (local time) to seconds since 1970.
// Returns false for a date or time that cannot exist (month 13, minute 61...).
bool DosDateTimeToUnix(uint16_t date, uint16_t time, int64_t* seconds);

}  // namespace platform
