/*
 * Picks the folder for the save and names the database file in it. The first usable source wins,
 * from the caller's path through the environment and home folder to one under the working
 * directory. It only builds paths and creates nothing on disk.
 */
#include "engine/storage/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// An empty variable counts as unset, so the search moves on to the next source.
std::optional<std::string> EnvValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  return std::string(value);
}

std::filesystem::path Absolute(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path out = std::filesystem::absolute(p, ec);
  // On failure the path comes back as given instead of an exception.
  return ec ? p : out;
}

// $HOME, or the account's home folder when HOME is unset (a bare service environment).
std::optional<std::string> HomeDir() {
  if (auto home = EnvValue("HOME")) {
    return home;
  }
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no limit to report; 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A missing account also returns 0, with found left null, so both are checked. pw_dir points
  // into buffer, hence the copy into a string.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path ResolveDataDir(const std::optional<std::string>& cliDataDir) {
  if (cliDataDir && !cliDataDir->empty()) {
    return Absolute(*cliDataDir);
  }
  if (auto dir = EnvValue("BURROW_DATA_DIR")) {
    return Absolute(*dir);
  }
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (auto xdg = EnvValue("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / "burrow";
  }
  if (auto home = HomeDir()) {
    return Absolute(*home) / ".local" / "share" / "burrow";
  }
  std::filesystem::path here = Absolute("burrow-data");
  Log::Warning("data folder: no home folder is known; keeping the save in " + here.string());
  return here;
}

std::filesystem::path SaveStoreFile(const std::filesystem::path& dataDir) {
  return dataDir / "burrow.db";
}

}  // namespace engine
