// The clock text of the game's countdowns: seconds modulo one hour as "MM:SS".
#pragma once

#include <string>

// "{0:D2}:{1:D2}" of minutes = t / 60 and seconds = t mod 60 after t = seconds mod 3600 (integer
// division, remainder keeps the sign). A negative part prints as "-01", two digits after the sign.
std::string FormatCountdown(int seconds);
