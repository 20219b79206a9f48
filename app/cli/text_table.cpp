#include "text_table.h"

#include <algorithm>

namespace zelbar::cli {

std::size_t displayWidth(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;  // continuation bytes take no column
  return count;
}

std::string tableRow(const TableLayout& layout, std::string_view caption, const std::vector<std::string>& cells) {
  std::string line(layout.indent);
  line += caption;
  line.append(layout.captionWidth - std::min(layout.captionWidth, displayWidth(caption)), ' ');
  for (std::size_t k = 0; k < cells.size() && k < layout.widths.size(); ++k) {
    line.append(1 + layout.widths[k] - std::min(layout.widths[k], displayWidth(cells[k])), ' ');
    line += cells[k];
  }
  return line;
}

}  // namespace zelbar::cli
