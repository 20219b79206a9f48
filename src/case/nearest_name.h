#pragma once
// The nearest of some names to a word that names none of them, for a "did
// you mean" beside an unknown command or key.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelbar {

// Edits (insertions, deletions, substitutions) that turn one word into another.
size_t editDistance(std::string_view a, std::string_view b);

// The name fewest edits away from `word` (the first of a tie), when those
// edits are at most half the longer of the two; nothing otherwise.
std::optional<std::string> nearestName(std::string_view word, const std::vector<std::string>& names);

}  // namespace zelbar
