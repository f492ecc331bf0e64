// The program's one notion of "today": every date a posting stamps comes from here, so that
// a test can fix the day instead of depending on when it runs.
#pragma once

#include <functional>
#include <string>

namespace kerto {

// Today's day number (see rtl/dates.h), from the local time unless a test set a clock.
long todayDayNumber();
// Today as "YYYY-MM-DD".
std::string todayIso();
// Replaces the clock with one that returns a day number; null brings back the local time.
void setTodayClock(std::function<long()> clock);

}  // namespace kerto
