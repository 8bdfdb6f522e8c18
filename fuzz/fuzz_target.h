// What every fuzz target provides: libFuzzer's entry point. The same file builds two ways: with
// clang's -fsanitize=fuzzer (the `fuzz` preset, `make fuzz`) and with replay_main.cpp, which
// feeds every file of the target's corpus to it once (the `dev` build, a CTest per target).
//
// A target returns 0 for every input it handles, bad input included: an error message is the
// right answer to broken content. Anything else (a crash, a sanitizer report, an exception
// that escapes, std::terminate) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
