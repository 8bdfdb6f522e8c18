// The countdown clock text: minutes and seconds of the remainder modulo one hour.
#include "framework/timers/time_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatCountdownTest, TwoDigitMinutesAndSecondsModuloOneHour) {
  const struct {
    int seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},    {1, "00:01"},    {59, "00:59"},   {60, "01:00"},   {754, "12:34"},
      {3599, "59:59"}, {3600, "00:00"}, {3601, "00:01"}, {7322, "02:02"}, {-1, "00:-01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatCountdown(c.seconds), c.text) << c.seconds;
  }
}

}  // namespace
