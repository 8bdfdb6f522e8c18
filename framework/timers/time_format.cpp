#include "framework/timers/time_format.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Two digits at least, the sign in front of them: the "D2" of the game's formatter.
std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%02d", v < 0 ? "-" : "", std::abs(v));
  return buf;
}

}  // namespace

std::string FormatCountdown(int seconds) {
  const int t = seconds % 3600;
  return TwoDigits(t / 60) + ":" + TwoDigits(t % 60);
}
