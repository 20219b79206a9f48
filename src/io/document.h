#pragma once
// Reading and writing JSON documents (case files, host call files, reference
// tables, request bodies). Every JSON text of the program is parsed here, so
// that each fault of the text (bad syntax, text that is not UTF-8, a number
// beyond the range of a double) is one error that names the source, the line
// and column and, where there is one, the key: never an exception of the
// JSON library escaping to a caller that does not expect it.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelbar::io {

// A document that cannot be read. `what()` is the whole message
// ("case.json:3:14: not valid JSON: …", "case.json:1:30: \"elevation\": a
// number outside the range of a double"); the parts are kept for callers
// that show them apart.
struct DocumentError : std::runtime_error {
  DocumentError(const std::string& message, std::string source, std::string key, int line, int column);
  std::string source;  // the file (or what the caller called the text); may be empty
  std::string key;     // dotted path of the key whose value failed ("process.temperature"); may be empty
  int line = 0;        // 1-based; 0 when the fault is not at a place in the text
  int column = 0;
};

// The document of a JSON text. `source` names it in messages. Throws
// DocumentError.
nlohmann::json parseDocument(std::string_view text, const std::string& source = {});
nlohmann::ordered_json parseOrderedDocument(std::string_view text, const std::string& source = {});

// The text of a document (`indent` as the JSON library takes it: -1 for one
// line). A text value that is not UTF-8 is a DocumentError naming its key
// and the source, never an exception of the JSON library.
std::string dumpDocument(const nlohmann::json& doc, int indent = -1, const std::string& source = {});
std::string dumpDocument(const nlohmann::ordered_json& doc, int indent = -1, const std::string& source = {});

// True when the text is well-formed UTF-8 (what a document's text values must be).
bool isUtf8(std::string_view text);

}  // namespace zelbar::io
