// Where the game keeps its save: the folder and the save file's name in it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The first that is set: the --data-dir value, $BURROW_DATA_DIR, $XDG_DATA_HOME/burrow,
// $HOME/.local/share/burrow (empty values count as unset). Relative paths are made absolute
// against the current folder, so a later change of folder does not move the save.
std::filesystem::path ResolveDataDir(const std::optional<std::string>& cliDataDir);

// The save store's file in `dataDir`: "<dataDir>/burrow.db".
std::filesystem::path SaveStoreFile(const std::filesystem::path& dataDir);

}  // namespace engine
