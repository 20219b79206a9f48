#include "sweep_table.h"

#include <algorithm>
#include <cstdio>

#include "io/document.h"

namespace zelbar::cli {

namespace {

std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

using Record = CsvRecord;

}  // namespace

std::vector<CsvRecord> parseCsvRecords(std::string_view text, const std::string& source) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // Its cells are texts of documents too (keys, captions, names): UTF-8, as
  // in a case file.
  for (size_t start = 0, lineNumber = 1; start < text.size(); ++lineNumber) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (!io::isUtf8(text.substr(start, end - start)))
      throw SweepFileError(source + ":" + std::to_string(lineNumber) + ": a text that is not UTF-8");
    start = end + 1;
  }
  std::vector<Record> out;
  size_t line = 1;
  size_t i = 0;
  while (i < text.size()) {
    Record r{line, {}};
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
            throw SweepFileError(source + ":" + std::to_string(opened) + ": a quoted field is not closed");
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

SweepTable parseSweepCsv(std::string_view text, const std::string& source) {
  std::vector<Record> recs = parseCsvRecords(text, source);
  if (recs.empty()) throw SweepFileError(source + ": no header line");
  SweepTable table;
  const Record& header = recs.front();
  for (const std::string& name : header.fields) {
    const PropertyInfo* p = findProperty(name);
    if (p == nullptr || p->name[0] != 'i')
      throw SweepFileError(source + ":" + std::to_string(header.line) + ": \"" + name +
                           "\" is not an input property of clsZelbar");
    for (const PropertyInfo* seen : table.columns)
      if (seen == p)
        throw SweepFileError(source + ":" + std::to_string(header.line) + ": column \"" + p->name +
                             "\" is given twice");
    table.columns.push_back(p);
  }
  for (size_t k = 1; k < recs.size(); ++k) {
    Record& r = recs[k];
    if (r.fields.size() > table.columns.size())
      throw SweepFileError(source + ":" + std::to_string(r.line) + ": " + std::to_string(r.fields.size()) +
                           " fields, but the header names " + std::to_string(table.columns.size()) + " columns");
    r.fields.resize(table.columns.size());
    table.rows.push_back({r.line, std::move(r.fields)});
  }
  return table;
}

void writeCsvRecord(std::ostream& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out << ',';
    const std::string& f = fields[i];
    const bool quote = f.find_first_of(",\"\r\n") != std::string::npos ||
                       (!f.empty() && (f.front() == ' ' || f.back() == ' ' || f.front() == '\t' || f.back() == '\t')) ||
                       // A lone empty field unquoted is a blank line, which reads as no record.
                       (f.empty() && fields.size() == 1);
    if (!quote) {
      out << f;
      continue;
    }
    out << '"';
    for (char c : f) {
      if (c == '"') out << '"';
      out << c;
    }
    out << '"';
  }
  out << '\n';
}

std::string digits17Text(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%#.17g", value);
  return text;
}

}  // namespace zelbar::cli
