// The one JSON reader: every fault of a text is a DocumentError that names
// the source, the place and, where there is one, the key.
#include "io/document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zelbar::io::DocumentError;
using zelbar::io::dumpDocument;
using zelbar::io::parseDocument;
using zelbar::io::parseOrderedDocument;

TEST(Document, EveryFaultOfATextIsADocumentErrorWithItsPlaceAndKey) {
  const struct {
    const char* what;
    std::string text;
    const char* message;  // what() starts with it
    const char* key;
    int line, column;
  } cases[] = {
      {"syntax", "{\n  \"a\": 1,\n}", "case.json:3:1: not valid JSON: ", "a", 3, 1},
      {"number beyond a double", R"({"zelbar_case":1,"elevation":1e400})",
       "case.json:1:30: \"elevation\": a number outside the range of a double", "elevation", 1, 30},
      {"nested, negative", "{\"process\": {\"temperature\": -1e400}}",
       "case.json:1:29: \"process.temperature\": a number outside the range", "process.temperature", 1, 29},
      {"in a list of objects", R"([{"iDLL": true}, {"iRPH": -1e400}])", "case.json:1:27: \"iRPH\": a number", "iRPH", 1,
       27},
      {"text not UTF-8", "{\"project\": \"\xff\"}", "case.json:1:14: not valid JSON: ", "project", 1, 14},
      {"lone surrogate", R"({"project": "\ud800"})", "case.json:1:20: not valid JSON: ", "project", 1, 20},
      {"empty", "", "case.json:1:1: not valid JSON: ", "", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parseDocument(c.text, "case.json");
      ADD_FAILURE() << "read";
    } catch (const DocumentError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
      EXPECT_EQ(e.source, "case.json");
      EXPECT_EQ(e.key, c.key);
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(e.column, c.column);
    }
  }
  // Without a source, the place is said in words.
  try {
    parseDocument("[1,\n");
    ADD_FAILURE() << "read";
  } catch (const DocumentError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("line 2, column 1: not valid JSON")) << e.what();
  }
}

TEST(Document, ReadsWhatItWrites) {
  const nlohmann::json doc = parseDocument(R"({"a": [1, 2.5, "x", null], "b": {"c": 1.7976931348623157e308}})");
  EXPECT_EQ(doc["b"]["c"].get<double>(), 1.7976931348623157e308);
  EXPECT_EQ(parseDocument(dumpDocument(doc, 2)), doc);
  EXPECT_EQ(parseOrderedDocument(R"({"z": 1, "a": 2})").begin().key(), "z");
}

TEST(Document, ADumpOfATextThatIsNotUtf8NamesItsKey) {
  nlohmann::json doc;
  doc["points"] = nlohmann::json::array({nlohmann::json{{"name", "ok"}}, nlohmann::json{{"name", "\xc3("}}});
  try {
    dumpDocument(doc, 2, "report.json");
    ADD_FAILURE() << "dumped";
  } catch (const DocumentError& e) {
    EXPECT_EQ(std::string(e.what()), "report.json: \"points.name\": a text that is not UTF-8");
    EXPECT_EQ(e.key, "points.name");
  }
}

TEST(Document, Utf8IsCheckedByTheStandardsRules) {
  using zelbar::io::isUtf8;
  for (const char* good : {"", "plain", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}) EXPECT_TRUE(isUtf8(good)) << good;
  // Bare continuation, cut short, overlong, a surrogate, beyond U+10FFFF.
  for (const char* bad : {"\x80", "\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff"})
    EXPECT_FALSE(isUtf8(bad)) << bad;
}

}  // namespace
