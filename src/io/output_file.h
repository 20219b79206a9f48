#pragma once
// Writing output files: every file the program writes (the output of a
// command, a saved case, a report, the settings and the registry) is written
// here, whole or not at all, by the same rules:
// - through a symbolic link to the file it names, which stays a link;
// - never over a file that is read-only, or over a folder;
// - into a temporary beside the file (".NAME.tmp-PID-XXXXXXXX") that is
//   flushed to the disk and renamed over it once complete, with the mode of
//   the file it replaces;
// - leaving no temporary behind: the temporaries of this program's runs
//   that were killed (their process is gone) are removed, and nothing else.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelbar::io {

// The file cannot be written; the message names it and says why
// ("out.csv: cannot be written (it is read-only)").
struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file that a path names: the target of a symbolic link (through every
// link of the chain, also when the target does not exist yet), else the path.
// Throws WriteError when a link cannot be followed.
std::filesystem::path linkTarget(const std::filesystem::path& file);

// True when the file exists and must not be replaced: this process may not
// write it, or nobody may (no write permission at all, which the owner set).
bool isReadOnly(const std::filesystem::path& file);

// How long an update waits for another one holding the file's lock.
inline constexpr std::chrono::milliseconds kLockWait{10'000};

// An exclusive lock on ".NAME.lock" beside the file NAME, held for the
// object's lifetime, for a read-modify-write of the file that other processes
// and threads may do at once. It waits at most `wait` for another holder
// (one that is stopped would otherwise block every update), then throws
// WriteError. The lock file is removed when the lock is released.
class UpdateLock {
 public:
  explicit UpdateLock(const std::filesystem::path& file, std::chrono::milliseconds wait = kLockWait);
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;

 private:
  std::filesystem::path lockFile_;
  int fd_ = -1;
};

// An output file written as a stream, that appears under its name complete
// or not at all.
class OutputFile {
 public:
  // Throws WriteError when `path` is a folder or read-only, a link that
  // cannot be followed, or no temporary can be made beside it.
  explicit OutputFile(std::filesystem::path path);
  ~OutputFile();  // removes the temporary unless it was renamed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream() { return out_; }
  const std::filesystem::path& path() const { return path_; }            // as given
  const std::filesystem::path& target() const { return target_; }        // the file written (a link's target)
  const std::filesystem::path& temporary() const { return temporary_; }  // while it is written

  // Flushes the temporary to the disk and renames it over the target. Throws WriteError.
  void commit();
  // The same under another name (what an interrupted run finished).
  void commitAs(const std::filesystem::path& name);

 private:
  std::filesystem::path path_, target_, temporary_;
  std::ofstream out_;
  bool renamed_ = false;
};

// Writes the whole text to the file, by the rules above. Throws WriteError.
void writeFile(const std::filesystem::path& path, std::string_view text);

// True when `name` is a temporary that an OutputFile of `file` makes,
// written by the process `pid` (set when it is).
bool isTemporaryOf(const std::filesystem::path& file, const std::string& name, long* pid = nullptr);

}  // namespace zelbar::io
