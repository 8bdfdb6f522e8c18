// LanguageConfig: the fixed two-language table the interface texts are translated through. Each
// row is { "1.0", Chinese, English }; the column numbers are the language types (1 Chinese,
// 2 English). Lookups search from row 0 upward and the first match wins, so a text that occurs
// twice in a column always answers with its first row ("简单" is "Easy Room", never
// "Easy Room 2"). Row 29 is kept with its two texts the other way round ("BG" / "加载"), as the
// table has always had it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class LanguageConfig {
 public:
  static constexpr std::size_t kRows = 204;
  static constexpr std::size_t kVocabularyRows = 155;  // the interface vocabulary; then messages
  static constexpr std::size_t kColumns = 3;
  static constexpr int kChinese = 1;  // column and language type
  static constexpr int kEnglish = 2;

  using Row = std::array<std::string_view, kColumns>;
  static const std::array<Row, kRows> languageArray;
  // A column for further languages; none yet.
  static inline std::vector<std::string> arlarr;

  // The first row whose column `column` (1 or 2) is exactly `text`; -1 when none is, or for
  // another column.
  static int FindRow(std::string_view text, int column);

  LanguageConfig() = delete;
};
