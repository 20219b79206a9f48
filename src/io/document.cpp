#include "io/document.h"

#include <optional>
#include <utility>
#include <vector>

namespace zelbar::io {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Line and column (1-based) of a byte offset.
std::pair<int, int> position(std::string_view text, size_t byte) {
  int line = 1, column = 1;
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

// The JSON library's message without its "[json.exception.…]" tag and its
// own account of the position.
std::string libraryMessage(const std::exception& e) {
  std::string what = e.what();
  if (const size_t tag = what.find("] "); what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
    what = what.substr(tag + 2);
  if (what.rfind("parse error", 0) == 0)
    if (const size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
  return what;
}

std::string joined(const std::vector<std::string>& keys) {
  std::string path;
  for (const std::string& k : keys) {
    if (k.empty() && path.empty()) continue;
    path += (path.empty() ? "" : ".") + k;
  }
  return path;
}

// The library's tree builder with the path of object keys kept beside it,
// so that a fault can name the key whose value it is in. Items of lists add
// no name: `[{"a": 1e400}]` names "a".
template <class Json>
class KeyedBuilder {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  explicit KeyedBuilder(Json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
  bool string(string_t& v) { return dom_.string(v); }
  bool binary(binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) {
    keys_.emplace_back();
    return dom_.start_object(n);
  }
  bool key(string_t& k) {
    keys_.back() = k;
    return dom_.key(k);
  }
  bool end_object() {
    keys_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    keys_.emplace_back();
    return dom_.start_array(n);
  }
  bool end_array() {
    keys_.pop_back();
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t byte, const std::string& token, const Exception& e) {
    failure_ = Failure{byte, token.size(), e.id, libraryMessage(e), joined(keys_)};
    return false;
  }

  struct Failure {
    size_t byte;   // just past the token where the parser stopped
    size_t token;  // its length
    int id;
    std::string message;
    std::string key;
  };
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::vector<std::string> keys_;
  std::optional<Failure> failure_;
};

constexpr int kNumberOverflow = 406;  // the JSON library's id of a number beyond the range of a double

std::string placed(const std::string& source, int line, int column) {
  const std::string at = std::to_string(line) + ":" + std::to_string(column);
  return source.empty() ? "line " + std::to_string(line) + ", column " + std::to_string(column) : source + ":" + at;
}

template <class Json>
Json parse(std::string_view text, const std::string& source) {
  // A picture or another binary file (a NUL byte, which no text holds) is
  // said to be one in words, rather than by the byte at fault, which no
  // terminal or dialog shows readably.
  if (text.find('\0') != std::string_view::npos)
    throw DocumentError((source.empty() ? std::string() : source + ": ") + "not a text file (a picture or another "
                        "binary file?), so not a document",
                        source, {}, 0, 0);
  Json doc;
  KeyedBuilder<Json> builder(doc);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& e) {
    // The builder does not throw; this is the library's own fault (e.g. its
    // nesting or a bad allocation), reported as the document's.
    throw DocumentError(placed(source, 1, 1) + ": not valid JSON: " + libraryMessage(e), source, {}, 0, 0);
  }
  if (const auto& f = builder.failure()) {
    if (f->id == kNumberOverflow) {
      // At the number's first character.
      const auto [line, column] = position(text, f->byte >= f->token ? f->byte - f->token : 0);
      throw DocumentError(placed(source, line, column) + ": " + (f->key.empty() ? "" : "\"" + f->key + "\": ") +
                              "a number outside the range of a double",
                          source, f->key, line, column);
    }
    // At the last character the parser read.
    const auto [line, column] = position(text, f->byte == 0 ? 0 : f->byte - 1);
    throw DocumentError(placed(source, line, column) + ": not valid JSON: " + f->message, source, f->key, line,
                        column);
  }
  if (!parsed) throw DocumentError(placed(source, 1, 1) + ": not valid JSON", source, {}, 0, 0);
  return doc;
}

// The dotted key of the first text (key or value) that is not UTF-8.
template <class Json>
std::optional<std::string> badText(const Json& node, const std::string& path) {
  if (node.is_string()) {
    if (!isUtf8(node.template get_ref<const std::string&>())) return path;
  } else if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string key = path.empty() ? it.key() : path + "." + it.key();
      if (!isUtf8(it.key())) return key;
      if (auto bad = badText(it.value(), key)) return bad;
    }
  } else if (node.is_array()) {
    for (const auto& item : node)
      if (auto bad = badText(item, path)) return bad;
  }
  return std::nullopt;
}

template <class Json>
std::string dump(const Json& doc, int indent, const std::string& source) {
  try {
    return doc.dump(indent);
  } catch (const nlohmann::json::exception&) {
    const std::string key = badText(doc, {}).value_or("");
    throw DocumentError((source.empty() ? "" : source + ": ") + (key.empty() ? "" : "\"" + key + "\": ") +
                            "a text that is not UTF-8",
                        source, key, 0, 0);
  }
}

}  // namespace

DocumentError::DocumentError(const std::string& message, std::string source_, std::string key_, int line_,
                             int column_)
    : std::runtime_error(message), source(std::move(source_)), key(std::move(key_)), line(line_), column(column_) {}

json parseDocument(std::string_view text, const std::string& source) { return parse<json>(text, source); }
ordered_json parseOrderedDocument(std::string_view text, const std::string& source) {
  return parse<ordered_json>(text, source);
}

std::string dumpDocument(const json& doc, int indent, const std::string& source) { return dump(doc, indent, source); }
std::string dumpDocument(const ordered_json& doc, int indent, const std::string& source) {
  return dump(doc, indent, source);
}

bool isUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    size_t extra;
    unsigned lowest;
    unsigned code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, lowest = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, lowest = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, lowest = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    if (n - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode.
    if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace zelbar::io
