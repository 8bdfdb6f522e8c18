// FileManager: a development tool that collects the interface texts of a subtree into a file,
// one table row in source form per new text, ready to be given its Chinese and pasted into
// LanguageConfig:
//   {"1.0","","Start Game"},
// Nothing in the game calls it. It writes only while LanguageManager::_instance exists with
// `printTextArrr` set. The file is the setting `filePath`; empty means "languageconfig.txt" in
// the data folder (Application::persistentDataPath).
//
//   FileManager::addRootText(canvas);  // start a new file
//   FileManager::partText(canvas);
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"

class FileManager {
 public:
  static constexpr std::string_view kDefaultFileName = "languageconfig.txt";

  // Setting: the file the rows go to; empty for kDefaultFileName in the data folder.
  static inline std::string filePath;
  // Texts already written (text -> text).
  static inline std::map<std::string, std::string, std::less<>> addht;

  // The file the rows go to now.
  static std::string FilePath();
  // Deletes the file, if there is one (`gopart` is not used).
  static void addRootText(engine::GameObject* gopart);
  // Writes one row for every text label of the subtree (inactive objects included) whose text
  // is neither written before nor numeric.
  static void partText(engine::GameObject* gopart);
  // Appends `Strings` and a line break (UTF-8) to `Path`, making the file and its folders when
  // missing. False when writing is off or the file can't be written (logged).
  static bool WriteFile(const std::string& Path, const std::string& Strings);
  // Whether `value` reads as a number: sign, digits, one point, digits, each optional (so the
  // empty text counts).
  static bool IsNumeric(std::string_view value);
  // The row for `text`, quotes and backslashes escaped so the row stays valid source.
  static std::string RowText(std::string_view text);

  FileManager() = delete;
};
