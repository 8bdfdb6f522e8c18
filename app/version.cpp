/*
 * Builds the version text in one pass, a line for each library. Where a library reports its own
 * version at run time, that is set beside the version from its headers, and Line mentions the
 * second only if they differ. None of the calls needs SDL, the mixer or a window to be started
 * first.
 */
#include "app/version.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <curl/curl.h>
#include <imgui.h>
#include <sqlite3.h>

#include <LinearMath/btScalar.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace {

std::string Dotted(int major, int minor, int patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// A line "name  in-use" with " (built with X)" when the headers were another version.
std::string Line(const char* name, const std::string& used, const std::string& built) {
  std::string out = std::string("  ") + name + " " + used;
  // An empty `built` means there is nothing to compare. With 2.30.0 in use and 2.28.5 in the
  // headers, the line ends in "2.30.0 (built with 2.28.5)".
  if (!built.empty() && built != used) out += " (built with " + built + ")";
  return out + "\n";
}

}  // namespace

std::string VersionText() {
  std::string out = "burrow " BURROW_VERSION "\n";
  SDL_version sdlBuilt;
  // The macro fills in the headers' version, while SDL_GetVersion below asks the library that was
  // loaded.
  SDL_VERSION(&sdlBuilt);
  SDL_version sdlUsed;
  SDL_GetVersion(&sdlUsed);
  const SDL_version* mixUsed = Mix_Linked_Version();
  const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
  const int bullet = btGetVersion();

  out += "libraries:\n";
  out += Line("SDL2", Dotted(sdlUsed.major, sdlUsed.minor, sdlUsed.patch),
              Dotted(sdlBuilt.major, sdlBuilt.minor, sdlBuilt.patch));
  out += Line("SDL2_mixer", Dotted(mixUsed->major, mixUsed->minor, mixUsed->patch),
              Dotted(SDL_MIXER_MAJOR_VERSION, SDL_MIXER_MINOR_VERSION, SDL_MIXER_PATCHLEVEL));
  out += Line("libepoxy", BURROW_EPOXY_VERSION, "");  // no run-time version call
  // Bullet packs its version into one integer: 325 gives 3.25.
  out += Line("Bullet", std::to_string(bullet / 100) + "." + std::to_string(bullet % 100), "");
  out += Line("SQLite", sqlite3_libversion(), SQLITE_VERSION);
  out += Line("libcurl", curl->version, LIBCURL_VERSION);
  // Null when libcurl was built without TLS. The extra spaces in the name indent the line under
  // libcurl.
  if (curl->ssl_version != nullptr) out += Line("  TLS", curl->ssl_version, "");
  out += Line("Dear ImGui", ImGui::GetVersion(), IMGUI_VERSION);
  out += Line(
      "nlohmann-json",
      Dotted(NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR, NLOHMANN_JSON_VERSION_PATCH),
      "");
  out += Line("glm",
              Dotted(GLM_VERSION_MAJOR, GLM_VERSION_MINOR, GLM_VERSION_PATCH) + "." +
                  std::to_string(GLM_VERSION_REVISION),
              "");
  return out;
}
