#pragma once
// Reading request bodies: JSON within bounds of size, nesting and array
// length, and the case documents in them, every fault an ApiError that
// names what is wrong.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "case/case.h"
#include "server/api_error.h"

namespace zelbar::server {

struct BodyLimits {
  size_t bytes = 1 << 20;         // a JSON body
  size_t uploadBytes = 16 << 20;  // a form with a weather file
  int depth = 16;                 // of nested objects and arrays
  size_t items = 20000;           // members of one object or array
};

// The body as JSON; 413 over the size, 400 for malformed JSON (with its line
// and column) or a body beyond the bounds of nesting and length.
nlohmann::json readJson(std::string_view body, const BodyLimits& limits);

// A case document: the body's text or one member of it. A fault of the
// document is 400 naming the key.
cases::Case readCase(std::string_view text, const std::string& source);
cases::Case readCaseMember(const nlohmann::json& document, const std::string& source);

// The ApiError of a case document that cannot be used.
ApiError caseError(const cases::CaseError& e);

// "ip"/"si" (either case) of a query parameter, or nothing when not given.
std::optional<cases::UnitSystem> unitsParameter(const std::string& text);

}  // namespace zelbar::server
