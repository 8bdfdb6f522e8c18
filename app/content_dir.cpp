/*
 * Finds the folder the game loads from by building an ordered candidate list and taking the first
 * entry that passes a directory test. Disk errors count as "not here" instead of being thrown, so
 * a failed search ends in nullopt with the list left for the caller's message.
 */
#include "app/content_dir.h"

#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> ContentCandidates(const ContentLookup& lookup) {
  if (lookup.given) return {fs::path(*lookup.given)};
  if (lookup.env) return {fs::path(*lookup.env)};
  std::vector<fs::path> out;
  // ExecutablePath gives an empty path when it can't tell; going up from that would yield the
  // relative "share/burrow", looked up in the working directory.
  if (!lookup.executable.empty()) {
    // <prefix>/bin/burrow -> <prefix>/share/burrow
    out.push_back(
        (lookup.executable.parent_path().parent_path() / "share" / "burrow").lexically_normal());
  }
  for (const std::string& dir : {lookup.buildTree, lookup.installed}) {
    if (!dir.empty()) out.emplace_back(dir);
  }
  return out;
}

std::optional<fs::path> FindContentDir(const ContentLookup& lookup, std::vector<fs::path>& tried) {
  tried = ContentCandidates(lookup);
  // A folder asked for is taken as it is (what it lacks, the loading names); a folder searched
  // for must look like content.
  const bool asked = lookup.given || lookup.env;
  for (const fs::path& dir : tried) {
    std::error_code ec;
    if (fs::is_directory(asked ? dir : dir / "scenes", ec)) return dir;
  }
  return std::nullopt;
}

fs::path ExecutablePath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return self;
  if (argv0 == nullptr || *argv0 == '\0') return {};
  fs::path p = fs::absolute(argv0, ec);
  if (ec) return {};
  // If links can't be resolved, the absolute path is still good enough to look beside.
  fs::path resolved = fs::weakly_canonical(p, ec);
  return ec ? p : resolved;
}
