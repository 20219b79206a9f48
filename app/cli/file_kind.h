#pragma once
// What kind of input a file holds, told from its first bytes, so that a
// command given another command's file says which command it is for.
#include <string>
#include <string_view>

namespace zelbar::cli {

enum class FileKind {
  Unknown,
  CaseFile,   // a case document ("zelbar_case"): `zelbar run`
  HostCalls,  // calls of the public class by its properties: `zelbar calc`
  HostTable,  // a table of the public class's inputs: `zelbar sweep`
  CaseTable,  // a table of dotted case keys: `zelbar sweep --base`
  FitPoints,  // measured points ("measured." columns): `zelbar fit --points`
};

FileKind fileKind(std::string_view text);

// "; it is a case file, which `zelbar run` runs" for a file of another kind
// than `expected`; empty for one of that kind or of no kind known.
std::string otherKindNote(std::string_view text, FileKind expected);
// The same for a file by its name (nothing when it cannot be read).
std::string otherKindNoteOf(const std::string& path, FileKind expected);

}  // namespace zelbar::cli
