#pragma once
// Reading input files (case files, host call files, case tables, point
// tables, scripts) whole: a file that cannot be opened, a folder, a read that
// fails midway and a file beyond the size an input may have all fail as
// reads, with the file named and the reason given.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace zelbar::io {

// The file cannot be read; the message names it and says why
// ("case.json: cannot be read (Is a directory)").
struct ReadError : std::runtime_error {
  ReadError(const std::string& name, const std::string& why);
  std::string reason;  // "Is a directory", "larger than 256 MiB, the most an input may be", …
};

// The largest input read (256 MiB): far beyond any case, table or script,
// and a bound on what an endless source (/dev/zero) takes.
inline constexpr size_t kMaxInputBytes = size_t{256} << 20;

// The whole content of a file. Throws ReadError.
std::string readInputFile(const std::filesystem::path& path, size_t limit = kMaxInputBytes);

// The same for an open descriptor (standard input: 0), read to its end;
// `name` names it in the error.
std::string readInputDescriptor(int fd, const std::string& name, size_t limit = kMaxInputBytes);

}  // namespace zelbar::io
