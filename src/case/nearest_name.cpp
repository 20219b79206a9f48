#include "case/nearest_name.h"

#include <algorithm>

namespace zelbar {

size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::optional<std::string> nearestName(std::string_view word, const std::vector<std::string>& names) {
  const std::string* best = nullptr;
  size_t bestEdits = 0;
  for (const std::string& name : names) {
    const size_t edits = editDistance(word, name);
    if (!best || edits < bestEdits) {
      best = &name;
      bestEdits = edits;
    }
  }
  if (!best || 2 * bestEdits > std::max(word.size(), best->size())) return std::nullopt;
  return *best;
}

}  // namespace zelbar
