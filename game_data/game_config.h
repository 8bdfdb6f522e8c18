// GameConfig: build and release settings (content/resources/GameConfig.json). The running game
// reads only `islockFPS` and `isRelease`; the other fields are for build tooling.
//
// The keystore password is deliberately not a field: a secret in a content file ships inside
// every build. Build tooling takes it from the environment (KeyPassWordFromEnvironment), and an
// asset file that still names "KeyPassWord" is refused by the loader as an unknown field.
//
// Sections: platform type, build tool records, the asset.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

// --- platform type ---

enum class PlatformType : std::int32_t {
  Android = 0,
  IOS = 1,
  Windows = 2,
  Dll = 3,
  Package = 4,  // export as an engine package
};

template <>
struct engine::EnumNames<PlatformType> {
  static constexpr std::array<std::pair<std::string_view, PlatformType>, 5> values{{
      {"Android", PlatformType::Android},
      {"IOS", PlatformType::IOS},
      {"Windows", PlatformType::Windows},
      {"Dll", PlatformType::Dll},
      {"Package", PlatformType::Package},
  }};
};

// --- build tool records ---

// A local tool the build runs.
struct ExePath {
  std::string ExeName;
  std::string ExeLocalPath;

  template <class B>
  static void Describe(B& f) {
    f("ExeName", &ExePath::ExeName);
    f("ExeLocalPath", &ExePath::ExeLocalPath);
  }
};

// A platform SDK folder the build uses.
struct SDKPath {
  std::string SDKName;
  std::string SdkPath;

  template <class B>
  static void Describe(B& f) {
    f("SDKName", &SDKPath::SDKName);
    f("SdkPath", &SDKPath::SdkPath);
  }
};

// --- the asset ---

class GameConfig : public engine::ScriptableObject {
 public:
  static void Describe(engine::FieldBuilder<GameConfig>& f);  // fields as scene files name them
  // Identity of the build.
  std::string CompanyName;
  std::string AppName;
  std::string ChannelName;
  std::string VersionNum;
  std::int32_t BundleVersionNum = 0;
  std::string PackageName;

  bool isSetImg = true;
  bool isSetScreenLogo = false;
  bool islockFPS = false;  // true caps the frame rate at 60
  bool isRelease = true;   // true hides the diagnostic overlay and drops the debug console
  bool is32 = false;
  bool isBuildAab = false;
  bool isOnlyBuild = true;
  PlatformType PT = PlatformType::Android;

  std::vector<ExePath> LocalExe;
  std::vector<::SDKPath> SDKPath;  // qualified: the member takes the record's name
  // Images of the build, addressed by position (see GetTexture). The engine has no texture asset
  // yet, so these are image resource paths for now.
  std::vector<std::string> TexAsset;

  std::string KeyName = "Key.jks";  // file name of the signing keystore

  // The loaded settings, loaded again after the engine has unloaded them; none when the
  // resource is missing or broken (the loader logs why).
  static GameConfig* Instance();

  // The image for a build slot: "Icon" 0, "Splash" 1, "WX" 2, "Logo" 3 in TexAsset. None for no
  // name, any other name, or a slot the list does not reach.
  const std::string* GetTexture(std::string_view name) const;

  // Name of the setting that holds the keystore password.
  static constexpr const char* kKeyPassWordVariable = "BURROW_KEYSTORE_PASSWORD";
  // The keystore password for build tooling, from BURROW_KEYSTORE_PASSWORD; none when it is
  // unset or empty. The game itself never calls this, and the value must never be logged.
  static std::optional<std::string> KeyPassWordFromEnvironment();

 private:
  static engine::Ref<GameConfig> instance;
};
