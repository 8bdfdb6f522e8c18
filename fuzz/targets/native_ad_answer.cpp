// The host's answer to a native ad request: any text becomes key/value pairs.
#include "fuzz/fuzz_target.h"
#include "platform/ads/native_selfad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Native_Selfad::ParseDescription(fuzz::Text(data, size));
  return 0;
}
