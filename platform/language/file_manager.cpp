/*
 * Collects the label texts of an interface subtree as escaped table rows in one text file.
 * partText passes each label through the static addht and through IsNumeric, RowText builds the
 * row, and WriteFile appends it while the language manager allows that. Because addht outlives the
 * call, a text met again in a later subtree gives no second row. Writing only appends, so
 * addRootText has to come first when a fresh file is wanted.
 */
#include "platform/language/file_manager.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "platform/language/language_manager.h"

namespace fs = std::filesystem;

std::string FileManager::FilePath() {
  if (!filePath.empty()) return filePath;
  return (fs::path(engine::Application::persistentDataPath()) / kDefaultFileName).string();
}

void FileManager::addRootText(engine::GameObject* /*gopart*/) {
  const std::string file = FilePath();
  std::error_code ec;
  fs::remove(file, ec);  // false without an error when there was none
  if (ec) engine::Log::Error("FileManager: can't delete " + file + ": " + ec.message());
}

void FileManager::partText(engine::GameObject* gopart) {
  if (gopart == nullptr) return;
  const std::string file = FilePath();
  for (const engine::Text* label : gopart->GetComponentsInChildren<engine::Text>(true)) {
    const std::string& text = label->text;
    if (addht.contains(text) || IsNumeric(text)) continue;
    addht.emplace(text, text);
    WriteFile(file, RowText(text));
  }
}

bool FileManager::WriteFile(const std::string& Path, const std::string& Strings) {
  const LanguageManager* m = LanguageManager::_instance.get();
  if (m == nullptr || !m->printTextArrr) return false;
  std::error_code ec;
  const fs::path parent = fs::path(Path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  // Append mode is needed because partText opens the file anew for each row; binary keeps the line
  // break a bare \n on Windows too.
  std::ofstream out(Path, std::ios::binary | std::ios::app);
  out << Strings << '\n';
  // Without the flush, a failed write of buffered text would surface only in the destructor, after
  // the test below.
  out.flush();
  if (!out) {
    engine::Log::Error("FileManager: can't write " + Path);
    return false;
  }
  return true;
}

bool FileManager::IsNumeric(std::string_view value) {
  // ^[+-]?\d*[.]?\d*$
  std::size_t i = 0;
  auto digits = [&] {
    while (i < value.size() && value[i] >= '0' && value[i] <= '9')
      ++i;
  };
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  digits();
  if (i < value.size() && value[i] == '.') ++i;
  digits();
  // Leftover characters make it a text: "1.5" is consumed whole, while "1.2.3" stops at index 3 of
  // 5 and gives false.
  return i == value.size();
}

std::string FileManager::RowText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '"':
        escaped += "\\\"";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\t':
        escaped += "\\t";
        break;
      default:
        escaped += c;
    }
  }
  return "{\"1.0\",\"\",\"" + escaped + "\"},";
}
