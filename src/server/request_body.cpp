#include "server/request_body.h"

#include "io/document.h"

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

// The first place where the document goes beyond the bounds of nesting or
// of members, as text; empty when it keeps within them. Walked with a stack
// of its own, however deep the document.
std::string beyondBounds(const json& doc, const BodyLimits& limits) {
  std::vector<std::pair<const json*, int>> open = {{&doc, 1}};
  while (!open.empty()) {
    const auto [node, depth] = open.back();
    open.pop_back();
    if (!node->is_structured()) continue;
    if (depth > limits.depth) return "objects and arrays nest at most " + std::to_string(limits.depth) + " deep";
    if (node->size() > limits.items)
      return "an object or array holds at most " + std::to_string(limits.items) + " members";
    for (const json& member : *node) open.push_back({&member, depth + 1});
  }
  return {};
}

}  // namespace

json readJson(std::string_view body, const BodyLimits& limits) {
  if (body.size() > limits.bytes)
    throw ApiError(413, code::kTooLarge,
                   "the body has " + std::to_string(body.size()) + " bytes; at most " + std::to_string(limits.bytes) +
                       " are taken");
  json doc;
  try {
    doc = io::parseDocument(body, "body");
  } catch (const io::DocumentError& e) {
    throw ApiError(400, code::kBadJson, e.what(), e.key);
  }
  if (const std::string beyond = beyondBounds(doc, limits); !beyond.empty())
    throw ApiError(400, code::kBadJson, "the body is beyond its bounds: " + beyond);
  return doc;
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
  const std::string text = io::dumpDocument(document, -1, source);
  return readCase(std::string_view(text), source);
}

std::optional<cases::UnitSystem> unitsParameter(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto u = cases::parseUnitSystem(text);
  if (!u) throw ApiError(400, code::kBadValue, "units must be \"ip\" or \"si\", not \"" + text + "\"", "units");
  return u;
}

}  // namespace zelbar::server
