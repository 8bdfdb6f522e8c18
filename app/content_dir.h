// Where the game reads its content (scenes, templates, sounds, textures, scenarios) from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ContentLookup {
  std::optional<std::string> given;  // --content DIR
  std::optional<std::string> env;    // $BURROW_CONTENT_DIR, when set and not empty
  std::filesystem::path executable;  // the running burrow, symlinks resolved
  std::string buildTree;             // the source tree's content folder of this build
  std::string installed;             // <install prefix>/share/burrow of this build
};

// The folders tried, in order: --content, $BURROW_CONTENT_DIR, share/burrow beside the
// executable's bin/ folder (an installed game, wherever the prefix was moved), the build tree's
// folder (a run from the build), the compiled-in install prefix. A given folder (option or
// variable) is the only candidate: asking for one folder never falls back on another.
std::vector<std::filesystem::path> ContentCandidates(const ContentLookup& lookup);

// The first candidate that holds content (a scenes/ folder; a folder asked for need only exist),
// or nullopt with `tried` listing the
// folders looked at.
std::optional<std::filesystem::path> FindContentDir(const ContentLookup& lookup,
                                                    std::vector<std::filesystem::path>& tried);

// The running executable (/proc/self/exe), or argv[0] made absolute where /proc is missing.
std::filesystem::path ExecutablePath(const char* argv0);
