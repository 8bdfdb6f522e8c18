/*
 * Turns the command line into an Options value, or into one error sentence at the first argument
 * that doesn't fit. Each argument is compared with the known names in turn; options that take a
 * value pull the next argument through a shared helper, check it and store it. Whether options
 * make sense together, such as a window without a scenario, is left to main. Apart from looking up
 * the scenario file's status and size, parsing only fills in the result, and main acts on it
 * afterwards.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

// Written to stdout for --help and to stderr after a parse error. The text is kept by hand: a new
// option needs a branch in ParseOptions and its lines here, and the content order at the end has
// to follow ContentCandidates.
const char* const kUsage =
    "usage: burrow [--headless] [--scene FILE] [--frames N] [--seed N]\n"
    "              [--data-dir DIR] [--content DIR]\n"
    "              [--ads show|hide] [--ads-video complete|fail|close|never] [--ads-ggtype N]\n"
    "              [--market EN|CN]\n"
    "              [--scenario FILE [--window]] [--screenshot FILE [--at SECONDS]]\n"
    "              [--debug-overlay] [--gles] [--quality low|medium|high]\n"
    "              [--host desktop|jvm] [--platform desktop|android] [--report-saves]\n"
    "       burrow --help | --version\n"
    "  --headless     run without a window (the default when there is no display)\n"
    "  --scene FILE   run this scene file (or a scene by name, e.g. adtest) instead of the game\n"
    "  --frames N     stop after N frames of 1/60 s\n"
    "  --seed N       seed the random generator\n"
    "  --data-dir DIR keep the save in DIR (else BURROW_DATA_DIR, else ~/.local/share/burrow)\n"
    "  --content DIR  read scenes and resources from DIR\n"
    "  --ads show     draw the simulated host's ads (banner, interstitial, video); by default\n"
    "                 they are answered without a picture and a rewarded video completes at\n"
    "                 once. Any --ads-* option shows them too (--ads hide keeps them hidden)\n"
    "  --ads-video X  how the simulated rewarded video ends (default complete)\n"
    "  --ads-ggtype N the simulated host's answer to its ad type query (default 0)\n"
    "  --market M     the simulated host's market, EN or CN\n"
    "  --host H       desktop: the C++ host simulator (default); jvm: the Java test host over\n"
    "                 a Java VM, through JNI (builds with a JDK)\n"
    "  --platform P   android: run the phone's paths (battery figures, toasts, the host's save\n"
    "                 folder, tilt as acceleration, orientation requests); default desktop\n"
    "  --scenario F   play the scenario script F headless: exit 0 when every expectation\n"
    "                 holds, 1 at the first that fails, 2 for a script error\n"
    "  --window       play the scenario in the game's window, with the same fixed step of\n"
    "                 1/60 s; its screenshot commands write PNGs (needs a display or\n"
    "                 xvfb-run -a)\n"
    "  --screenshot F write a PNG of the window to F and exit\n"
    "  --at SECONDS   when to take the screenshot, in game time (default 1)\n"
    "  --debug-overlay run as a development build: load time and frame rate on screen\n"
    "  --gles         draw with OpenGL ES 3.0 (the phone's API) instead of OpenGL 3.3\n"
    "  --quality Q    graphics quality, low, medium or high; kept in the save for later runs\n"
    "  --report-saves print \"save<TAB>begin|done<TAB>KIND<TAB>KEY<TAB>VALUE\" for every value\n"
    "                 written to the save, before and after it is on disk (for durability tests)\n"
    "  --help         print this and exit\n"
    "  --version      print the version and the libraries of this build, and exit\n"
    "The content folder is, in order: --content, $BURROW_CONTENT_DIR, share/burrow beside\n"
    "the bin/ folder of this executable, the build's own folder.\n";

namespace {
// Accepts a string only if all of it is one number that fits T. from_chars skips no leading
// spaces, takes no plus sign and ignores the locale, so " 5", "+5" and "" are refused everywhere.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // Both tests are needed: "12x" parses without an error but stops at the x, while a number too
  // large for T is read to its end and reported only in ec.
  return ec == std::errc() && p == end;
}

// A script is read whole before it runs: a device, a folder or a huge file is refused up front.
std::string ScenarioFileProblem(const std::string& file) {
  // The error_code overloads turn a disk error into a reason for the user; the throwing ones would
  // escape ParseOptions, which main calls outside any try block.
  std::error_code ec;
  // status follows symlinks, so a link to a regular file is accepted.
  const std::filesystem::file_status st = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(st)) return "there is no such file";
  // Has to come before file_size, which has no meaningful answer for a folder or a device.
  if (!std::filesystem::is_regular_file(st)) return "it is not a regular file";
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return "its size can't be read";
  // A file of exactly kMaxScenarioBytes passes. The limit is spelled out in this text and in the
  // --scenario error, so all three change together.
  if (size > kMaxScenarioBytes) return "it is larger than 1 MiB";
  return "";
}
}  // namespace

// An explicit --ads decides alone, wherever it stands among the arguments: "--ads hide --ads-video
// fail" stays hidden, yet ApplyHostOptions still applies the outcome. Without --ads, asking for a
// video outcome or an ad type is enough to show them.
bool AdsVisible(const Options& o) {
  if (o.ads) return *o.ads == "show";
  return o.adsVideo.has_value() || o.adsGgtype.has_value();
}

// On nullopt, error holds the sentence main prints before the usage text. An option given twice
// keeps its last value: "--frames 5 --frames 9" leaves 9.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i on to the value, so the loop doesn't read it again as an option. The argument is
    // taken as it stands, even with a leading dash, which is what lets "--ads-ggtype -1" through.
    // The reference a stays on the option's name after i moves, so later messages can still use
    // it.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--debug-overlay") {
      o.debugOverlay = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--quality") {
      const std::string* v = value("low, medium or high");
      if (!v) return std::nullopt;
      // main dereferences the result of QualitySettings::Parse without a check, so a word let
      // through here must be one that function knows.
      if (*v != "low" && *v != "medium" && *v != "high") {
        error = "--quality needs low, medium or high, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.quality = *v;
    } else if (a == "--report-saves") {
      o.reportSaves = true;
    } else if (a == "--help" || a == "-h") {
      // Only noted here, and parsing goes on: "--help --bogus" still ends in the unknown option
      // error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--scene") {
      const std::string* v = value("a scene file");
      if (!v) return std::nullopt;
      o.scene = *v;
    } else if (a == "--frames") {
      const std::string* v = value("a number of frames");
      if (!v) return std::nullopt;
      int n = 0;
      // 0 is allowed: a headless run then loads its scene and ends without a step. When the option
      // is missing, main uses 600 frames headless.
      if (!ParseNumber(*v, n) || n < 0) {
        error = "--frames needs a whole number of frames, 0 or more, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seed") {
      const std::string* v = value("a number");
      if (!v) return std::nullopt;
      unsigned long long n = 0;
      // An unsigned target makes from_chars refuse a minus sign, so "-1" is an error and doesn't
      // wrap to a huge seed.
      if (!ParseNumber(*v, n)) {
        error = "--seed needs a whole number, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--data-dir") {
      const std::string* v = value("a folder");
      if (!v) return std::nullopt;
      o.dataDir = *v;
    } else if (a == "--content") {
      const std::string* v = value("a folder");
      if (!v) return std::nullopt;
      o.contentDir = *v;
    } else if (a == "--ads") {
      const std::string* v = value("show or hide");
      if (!v) return std::nullopt;
      if (*v != "show" && *v != "hide") {
        error = "--ads needs show or hide, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.ads = *v;
    } else if (a == "--ads-video") {
      const std::string* v = value("complete, fail, close or never");
      if (!v) return std::nullopt;
      // ApplyHostOptions silently keeps the default for a word ParseVideoOutcome doesn't know, so
      // a wrong one has to be caught here to be noticed.
      if (*v != "complete" && *v != "fail" && *v != "close" && *v != "never") {
        error = "--ads-video needs complete, fail, close or never, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.adsVideo = *v;
    } else if (a == "--ads-ggtype") {
      const std::string* v = value("a number");
      if (!v) return std::nullopt;
      int n = 0;
      // Unlike --frames this has no lower bound; a negative answer is passed on to the simulated
      // host and the ads.
      if (!ParseNumber(*v, n)) {
        error = "--ads-ggtype needs a whole number, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.adsGgtype = n;
    } else if (a == "--market") {
      const std::string* v = value("EN or CN");
      if (!v) return std::nullopt;
      if (*v != "EN" && *v != "CN") {
        error = "--market needs EN or CN, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.market = *v;
    } else if (a == "--host") {
      const std::string* v = value("desktop or jvm");
      if (!v) return std::nullopt;
      if (*v != "desktop" && *v != "jvm") {
        error = "--host needs desktop or jvm, not \"" + *v + "\"";
        return std::nullopt;
      }
#ifndef BURROW_HAS_JNI
      // Refused while parsing, so the user sees the reason with the usage text; otherwise it would
      // surface as an exception while GameSession starts.
      if (*v == "jvm") {
        error = "--host jvm needs a build with JNI (install default-jdk-headless and rebuild)";
        return std::nullopt;
      }
#endif
      // Assigned both ways, so a later "--host desktop" undoes an earlier "--host jvm"; --platform
      // works alike.
      o.jvmHost = *v == "jvm";
    } else if (a == "--platform") {
      const std::string* v = value("desktop or android");
      if (!v) return std::nullopt;
      if (*v != "desktop" && *v != "android") {
        error = "--platform needs desktop or android, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.androidPlatform = *v == "android";
    } else if (a == "--scenario") {
      const std::string* v = value("a scenario file");
      if (!v) return std::nullopt;
      // The file is examined as soon as its option is read, so a bad path is reported even if
      // --help stands beside it.
      if (const std::string why = ScenarioFileProblem(*v); !why.empty()) {
        error = "--scenario: can't read the scenario " + *v + ": " + why +
                " (a script is a regular file of at most 1 MiB)";
        return std::nullopt;
      }
      o.scenario = *v;
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--screenshot") {
      const std::string* v = value("a PNG file name");
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--at") {
      const std::string* v = value("a number of seconds");
      if (!v) return std::nullopt;
      double t = 0;
      // from_chars takes "inf" and "nan"; a screenshot run must end, so only finite times count.
      if (!ParseNumber(*v, t) || !std::isfinite(t) || t < 0 || t > kMaxScreenshotAt) {
        error = "--at needs a number of seconds from 0 to 3600, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.screenshotAt = t;
    } else {
      // Bare words land here too: a scene or script is named only through its option.
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return o;
}
