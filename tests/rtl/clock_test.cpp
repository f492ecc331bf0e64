/*
 * Checks that setTodayClock can pin today's date to a fixed day number and that passing nullptr
 * puts back the real clock, which must not have run backwards.
 */
#include "rtl/clock.h"

#include <gtest/gtest.h>

#include "rtl/dates.h"

namespace kerto {
namespace {

TEST(TodayClock, ATestFixesTheDayAndPutsTheLocalTimeBack) {
    const long real = todayDayNumber();
    EXPECT_GT(real, dayNumber(2020, 1, 1));
    setTodayClock([] { return dayNumber(2024, 2, 29); });
    EXPECT_EQ(todayIso(), "2024-02-29");
    setTodayClock(nullptr);
    EXPECT_GE(todayDayNumber(), real);
}

}  // namespace
}  // namespace kerto
