// Asset bundles as they come off the network: opened, every asset loaded, then unloaded. The
// first byte is odd when the target should put the right checksum at the end, so the fuzzer gets
// past it to the entries.
#include <span>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/net/asset_bundle.h"
#include "engine/net/text_asset.h"
#include "fuzz/fuzz_target.h"
#include "game/register_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Runtime* runtime = [] {
    auto* rt = new engine::Runtime(BURROW_CONTENT_DIR);  // lives for the whole run
    RegisterGameTypes();
    return rt;
  }();
  if (size == 0) return 0;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if (data[0] % 2 == 1 && bytes.size() >= 4) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
      crc ^= bytes[i];
      for (int k = 0; k < 8; ++k)
        crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int k = 0; k < 4; ++k)
      bytes[bytes.size() - 4 + static_cast<std::size_t>(k)] =
          static_cast<std::uint8_t>(crc >> (8 * k));
  }
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromMemory(bytes, error, "fuzz");
  if (bundle == nullptr) return 0;
  // Each asset as every kind it could be asked for; the loads end in the next frame.
  for (const std::string& name : bundle->GetAllAssetNames()) {
    bundle->LoadAssetAsync<engine::GameObject>(name);
    bundle->LoadAssetAsync<engine::Texture2D>(name);
    bundle->LoadAssetAsync<engine::TextAsset>(name);
  }
  runtime->StepFrames(2);
  for (const std::string& scene : bundle->GetAllScenePaths()) {
    runtime->scenes().LoadSceneAsync(scene);
    runtime->StepFrames(2);
  }
  bundle->Unload(true);
  runtime->StepFrames(1);
  return 0;
}
