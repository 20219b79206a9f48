#include "io/csv_records.h"

#include <algorithm>

#include "io/document.h"

namespace zelbar::io {

namespace {

std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<CsvRecord> parseCsvRecords(std::string_view text, const std::string& source) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // Its cells are texts of documents too (keys, captions, names): UTF-8, as
  // in a case file.
  for (size_t start = 0, lineNumber = 1; start < text.size(); ++lineNumber) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (!isUtf8(text.substr(start, end - start)))
      throw CsvError(source + ":" + std::to_string(lineNumber) + ": a text that is not UTF-8");
    start = end + 1;
  }
  std::vector<CsvRecord> out;
  size_t line = 1;
  size_t i = 0;
  while (i < text.size()) {
    CsvRecord r{line, {}};
    std::string field;
    bool quotedField = false;
    bool endOfRecord = false;
    while (!endOfRecord) {
      if (i >= text.size()) {
        endOfRecord = true;
      } else if (text[i] == '"' && trimmed(field).empty() && !quotedField) {
        // A quoted field: up to the closing quote, "" standing for one.
        const size_t opened = line;
        field.clear();
        quotedField = true;
        for (++i;; ++i) {
          if (i >= text.size())
            throw CsvError(source + ":" + std::to_string(opened) + ": a quoted field is not closed");
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              ++i;
            } else {
              ++i;
              break;
            }
          } else {
            if (text[i] == '\n') ++line;
            field += text[i];
          }
        }
      } else if (text[i] == ',') {
        r.fields.push_back(quotedField ? field : std::string(trimmed(field)));
        field.clear();
        quotedField = false;
        ++i;
      } else if (text[i] == '\n' || text[i] == '\r') {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
        endOfRecord = true;
      } else {
        // Blanks after a closing quote are dropped; other text after it stays.
        if (!quotedField || text[i] != ' ') field += text[i];
        ++i;
      }
    }
    r.fields.push_back(quotedField ? field : std::string(trimmed(field)));
    const bool blank = r.fields.size() == 1 && r.fields[0].empty() && !quotedField;
    if (!blank) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace zelbar::io
