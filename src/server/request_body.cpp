#include "server/request_body.h"

#include <vector>

namespace zelbar::server {

using nlohmann::json;

nlohmann::ordered_json errorBody(const ApiError& e) {
  nlohmann::ordered_json error{{"code", e.code}, {"message", e.what()}};
  error["key"] = e.key.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(e.key);
  if (e.number) error["number"] = *e.number;
  return {{"error", error}};
}

namespace {

// Raised by the parser's callback when the body goes beyond its bounds.
struct BeyondBounds {
  std::string message;
};

std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace

json readJson(std::string_view body, const BodyLimits& limits) {
  if (body.size() > limits.bytes)
    throw ApiError(413, code::kTooLarge,
                   "the body has " + std::to_string(body.size()) + " bytes; at most " + std::to_string(limits.bytes) +
                       " are taken");
  std::vector<size_t> members;  // of each object and array open
  const auto bound = [&](int /*depth*/, json::parse_event_t event, json& /*parsed*/) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        if (!members.empty()) ++members.back();
        if (members.size() >= static_cast<size_t>(limits.depth))
          throw BeyondBounds{"objects and arrays nest at most " + std::to_string(limits.depth) + " deep"};
        members.push_back(0);
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        members.pop_back();
        break;
      case json::parse_event_t::value:
        if (!members.empty() && ++members.back() > limits.items)
          throw BeyondBounds{"an object or array holds at most " + std::to_string(limits.items) + " members"};
        break;
      case json::parse_event_t::key:
        break;
    }
    return true;
  };
  try {
    return json::parse(body.begin(), body.end(), bound);
  } catch (const BeyondBounds& b) {
    throw ApiError(400, code::kBadJson, "the body is beyond its bounds: " + b.message);
  } catch (const json::parse_error& e) {
    const auto [line, column] = lineAndColumn(body, e.byte == 0 ? 0 : e.byte - 1);
    throw ApiError(400, code::kBadJson,
                   "line " + std::to_string(line) + ", column " + std::to_string(column) + ": not valid JSON");
  } catch (const json::exception& e) {
    // A number beyond the range of a double and the like.
    throw ApiError(400, code::kBadJson, std::string("not usable JSON: ") + e.what());
  }
}

ApiError caseError(const cases::CaseError& e) {
  const std::string message = e.what();
  const char* c = code::kBadValue;
  if (e.line > 0)
    c = code::kBadJson;
  else if (message.find("is not a case key") != std::string::npos)
    c = code::kUnknownKey;
  return ApiError(400, c, message, e.key);
}

cases::Case readCase(std::string_view text, const std::string& source) {
  try {
    return cases::parseCase(text, source);
  } catch (const cases::CaseError& e) {
    throw caseError(e);
  }
}

cases::Case readCaseMember(const json& document, const std::string& source) {
  if (!document.is_object()) throw ApiError(400, code::kBadValue, source + ": a case document is one JSON object", source);
  const std::string text = document.dump();
  return readCase(std::string_view(text), source);
}

std::optional<cases::UnitSystem> unitsParameter(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto u = cases::parseUnitSystem(text);
  if (!u) throw ApiError(400, code::kBadValue, "units must be \"ip\" or \"si\", not \"" + text + "\"", "units");
  return u;
}

}  // namespace zelbar::server
