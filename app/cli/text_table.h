#pragma once
// The terminal tables of `zelbar run` and `zelbar calc`: a caption and a
// column per section, padded by displayed width, so that a row whose caption
// holds a "°" (two bytes in UTF-8, one column on screen) stays in line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelbar::cli {

// The columns a UTF-8 text takes on a terminal: one per character.
std::size_t displayWidth(std::string_view text);

struct TableLayout {
  std::string_view indent;           // before the caption
  std::size_t captionWidth;          // the caption is left-aligned in it
  std::vector<std::size_t> widths;   // each cell is right-aligned in its own, after one blank
};

// One row of a table; cells beyond the layout's columns are left out.
std::string tableRow(const TableLayout& layout, std::string_view caption, const std::vector<std::string>& cells);

}  // namespace zelbar::cli
