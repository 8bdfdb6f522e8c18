// Command line of the burrow executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Options {
  bool headless = false;
  std::optional<std::string> scene;  // a scene file to run instead of the game
  std::optional<int> frames;         // stop after this many frames
  std::optional<std::string> dataDir;
  std::optional<std::string> contentDir;
  std::optional<unsigned long long> seed;
  // The simulated host off Android.
  std::optional<std::string> ads;       // show | hide: draw the simulated ads
  std::optional<std::string> adsVideo;  // complete | fail | close | never
  std::optional<int> adsGgtype;
  std::optional<std::string> market;  // EN | CN
  bool jvmHost = false;               // --host jvm: the Java host over a real VM (JNI builds)
  bool androidPlatform = false;       // --platform android: the game takes itself for a phone
  // Drivers: a scenario script run headless; a screenshot of the window after some game time.
  std::optional<std::string> scenario;
  bool window = false;  // --window: the scenario plays in the game's window
  std::optional<std::string> screenshot;
  std::optional<double> screenshotAt;  // seconds of game time; default 1
  bool debugOverlay = false;           // run as a non-release build: the diagnostic overlay shows
  bool gles = false;                   // the window on OpenGL ES 3.0
  std::optional<std::string> quality;  // low | medium | high, kept in the save
  bool reportSaves = false;            // a line on stdout for every value the save takes
  bool help = false;
  bool version = false;
};

// The simulated ads are drawn when asked: --ads show, or any --ads-* option without --ads hide.
bool AdsVisible(const Options& o);

// Limits of the values the command line takes.
inline constexpr double kMaxScreenshotAt = 3600;                  // --at, seconds of game time
inline constexpr unsigned long long kMaxScenarioBytes = 1 << 20;  // --scenario, 1 MiB

// Parses argv; on a bad argument returns the message to print instead.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;
