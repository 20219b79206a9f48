#pragma once
// The description of a case document for forms and clients: every key with
// its type, its unit in each unit system, its default (the design case) and,
// where the window checks it, its range.
#include <nlohmann/json.hpp>

namespace zelbar::server {

// {"format_version", "units": ["IP", "SI"], "keys": [{"key", "type",
// "unit": {"IP", "SI"}, "default": {"IP", "SI"}, "range": {"IP": [low,
// high], "SI": [...]}, "choices"}, ...]} in the document's order. Starts an
// engine for the window's ranges.
nlohmann::ordered_json caseSchema();

}  // namespace zelbar::server
