#pragma once
// The records of a CSV text (RFC 4180: comma-separated, fields in double
// quotes may hold commas, quotes written twice and line breaks; LF or CRLF;
// a leading byte-order mark and blank lines skipped; blanks around an
// unquoted field dropped), each with the line it starts on. The sweeps' case
// tables, the fit's points and the server's tables are read here.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelbar::io {

struct CsvRecord {
  size_t line;
  std::vector<std::string> fields;
};

// A text that is not CSV (an unclosed quote) or not UTF-8; `what()` names
// the source and the line.
struct CsvError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<CsvRecord> parseCsvRecords(std::string_view text, const std::string& source);

}  // namespace zelbar::io
