// The localisation table: looking a text up in each column, and writing a text as a table row.
#include "fuzz/fuzz_target.h"
#include "platform/language/file_manager.h"
#include "platform/language/language_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::Text(data, size);
  for (int column = -1; column <= static_cast<int>(LanguageConfig::kColumns); ++column)
    LanguageConfig::FindRow(text, column);
  FileManager::RowText(text);
  FileManager::IsNumeric(text);
  return 0;
}
