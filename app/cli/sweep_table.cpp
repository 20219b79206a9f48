#include "sweep_table.h"

#include <algorithm>
#include <cstdio>

namespace zelbar::cli {

namespace {

using Record = CsvRecord;

}  // namespace

std::vector<CsvRecord> parseCsvRecords(std::string_view text, const std::string& source) {
  try {
    return io::parseCsvRecords(text, source);
  } catch (const io::CsvError& e) {
    throw SweepFileError(e.what());
  }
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
