// Scenario scripts: the parser turns any text into commands or one ScriptError with its line.
#include "app/scenario/script.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    scenario::ParseScript(fuzz::Text(data, size), "fuzz.scn");
  } catch (const scenario::ScriptError&) {
    // a script error: the parser's answer
  }
  return 0;
}
