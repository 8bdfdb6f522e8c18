// Facts about the running application: platform, data folders, frame-rate target, quit request.
#pragma once

#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

// How a phone's screen turns with the device; a desktop window keeps its shape whatever is asked.
enum class ScreenOrientation {
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  AutoRotation
};

struct ApplicationInfo {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string dataPath;             // the content folder
  std::string streamingAssetsPath;  // files shipped beside the content, read as they are
  std::string persistentDataPath;   // the user's save folder
  std::string version = "0.1.0";
  int targetFrameRate = -1;  // -1: the platform's default rate
  bool quitRequested = false;
  int screenWidth = 1920;
  int screenHeight = 1080;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

struct Application {
  static RuntimePlatform platform();
  static bool isMobilePlatform();
  static const std::string& dataPath();
  static const std::string& streamingAssetsPath();
  static const std::string& persistentDataPath();
  static const std::string& version();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static void Quit();
  static bool quitRequested();
};

struct Screen {
  static int width();
  static int height();
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);
};

}  // namespace engine
