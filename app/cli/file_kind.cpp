#include "file_kind.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "cli_common.h"
#include "io/document.h"

namespace zelbar::cli {

namespace {

bool isPropertyName(std::string_view name) {
  return name.size() > 1 && (name[0] == 'i' || name[0] == 'o') && std::isupper(static_cast<unsigned char>(name[1]));
}

FileKind jsonKind(std::string_view text) {
  nlohmann::json doc;
  try {
    doc = io::parseDocument(text);
  } catch (const io::DocumentError&) {
    return FileKind::Unknown;
  }
  const nlohmann::json& first = doc.is_array() && !doc.empty() ? doc.front() : doc;
  if (!first.is_object()) return FileKind::Unknown;
  if (first.contains("zelbar_case")) return FileKind::CaseFile;
  for (const auto& [key, value] : first.items())
    if (key == "new_instance" || key == "window" || isPropertyName(key)) return FileKind::HostCalls;
  return FileKind::Unknown;
}

FileKind tableKind(std::string_view text) {
  const std::string_view header = text.substr(0, text.find('\n'));
  FileKind kind = FileKind::Unknown;
  for (size_t start = 0; start <= header.size();) {
    const size_t end = std::min(header.find(',', start), header.size());
    std::string_view column = header.substr(start, end - start);
    while (!column.empty() && (column.front() == ' ' || column.front() == '"')) column.remove_prefix(1);
    while (!column.empty() && (column.back() == ' ' || column.back() == '"' || column.back() == '\r'))
      column.remove_suffix(1);
    if (column.starts_with("measured.")) return FileKind::FitPoints;
    if (column.find('.') != std::string_view::npos) kind = FileKind::CaseTable;
    else if (kind == FileKind::Unknown && isPropertyName(column)) kind = FileKind::HostTable;
    start = end + 1;
  }
  return kind;
}

}  // namespace

FileKind fileKind(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return FileKind::Unknown;
  if (text[first] == '{' || text[first] == '[') return jsonKind(text);
  return tableKind(text);
}

std::string otherKindNote(std::string_view text, FileKind expected) {
  const FileKind kind = fileKind(text);
  if (kind == expected) return {};
  switch (kind) {
    case FileKind::CaseFile: return "; it is a case file, which `zelbar run` runs";
    case FileKind::HostCalls: return "; it holds calls of the public class, which `zelbar calc` runs";
    case FileKind::HostTable: return "; it is a table of the public class's inputs, which `zelbar sweep` runs";
    case FileKind::CaseTable:
      return "; it is a table of case keys, which `zelbar sweep --base CASE.json` runs";
    case FileKind::FitPoints: return "; it holds measured points, which `zelbar fit --points` reads";
    case FileKind::Unknown: break;
  }
  return {};
}

std::string otherKindNoteOf(const std::string& path, FileKind expected) {
  const FileText content = readWholeFile(path);
  return content.error ? std::string() : otherKindNote(content.text, expected);
}

}  // namespace zelbar::cli
