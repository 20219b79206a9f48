#pragma once
// The case table of `zelbar sweep`: a CSV file whose header names
// i-properties of the public class and whose every further record is one
// case, and the CSV records and number texts of its output.
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "component/cls_zelbar.h"
#include "io/csv_records.h"

namespace zelbar::cli {

// A case file that cannot be used as written (exit status 2).
struct SweepFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SweepRow {
  size_t line = 0;                 // line of the file where the record starts
  std::vector<std::string> cells;  // as many as columns; "" for a missing cell
};

struct SweepTable {
  std::vector<const PropertyInfo*> columns;  // i-properties, in file order
  std::vector<SweepRow> rows;
};

// Reads a case file (RFC 4180: comma-separated, fields in double quotes may
// hold commas, quotes written twice and line breaks; LF or CRLF; a leading
// byte-order mark is skipped; blank lines are skipped). Column names compare
// without regard to case; an unknown or repeated name, a record with more
// fields than the header or an unclosed quote raises SweepFileError naming
// `source` and the line. A record with fewer fields leaves the rest missing.
SweepTable parseSweepCsv(std::string_view text, const std::string& source);

// The records of a CSV text as parseSweepCsv reads them (io::parseCsvRecords),
// its faults a SweepFileError.
using CsvRecord = io::CsvRecord;
std::vector<CsvRecord> parseCsvRecords(std::string_view text, const std::string& source);

// One output record: fields joined by commas, quoted where they need it,
// ended by a line feed.
void writeCsvRecord(std::ostream& out, const std::vector<std::string>& fields);

// A number with 17 significant digits and always a decimal point
// ("12.000000000000000", "1.0000000000000000e-20").
std::string digits17Text(double value);

}  // namespace zelbar::cli
