// Rich text as labels show it: runs of styled text, the stripped text, colour values.
#include "engine/ui/rich_text.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::Text(data, size);
  engine::TextStyle base;
  base.size = 14;
  const auto runs = engine::ParseRichText(text, base);
  std::string joined;
  for (const auto& run : runs) {
    if (run.text.empty()) __builtin_trap();  // promised: no empty run
    joined += run.text;
  }
  if (joined != engine::StripRichText(text)) __builtin_trap();  // the same text either way
  engine::Color c;
  engine::ParseRichTextColor(text, c);
  return 0;
}
