/*
 * Answers "today" from a replaceable clock held in one function-local static, and falls back to
 * the local calendar date when no clock is set.
 */
#include "rtl/clock.h"

#include <ctime>

#include "rtl/dates.h"

namespace kerto {
namespace {

// The static lives inside a function, so it is built on first use, whichever file asks for it
// first.
std::function<long()>& clockSlot() {
    static std::function<long()> clock;
    return clock;
}

}  // namespace

long todayDayNumber() {
    if (const auto& clock = clockSlot()) return clock();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // localtime_r gives years since 1900 and zero-based months, hence the two offsets before
    // dayNumber.
    localtime_r(&t, &local);
    return dayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string todayIso() {
    return dateIso(todayDayNumber());
}

void setTodayClock(std::function<long()> clock) {
    clockSlot() = std::move(clock);
}

}  // namespace kerto
