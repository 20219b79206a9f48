#pragma once
// An output file that is complete or absent: written to a hidden temporary
// beside it (".NAME.tmp-PID") and renamed over NAME once it is finished, so
// a reader never finds a torn file under the final name. A run that ends
// early can keep what it wrote under another name instead.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace zelbar::cli {

// The file cannot be created, written or renamed.
struct OutputFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class AtomicFile {
 public:
  // Removes the temporaries of `target` left by runs that were killed (their
  // process is gone) and creates this run's.
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();  // removes the temporary unless it was renamed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  std::ostream& stream() { return out_; }
  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }

  // Flushes the temporary to the disk and renames it over the target (it
  // takes the mode of a target it replaces).
  void commit();
  // The same under another name, for what an interrupted run finished.
  void commitAs(const std::filesystem::path& name);

  // ".NAME.tmp-PID" beside `target`.
  static std::filesystem::path temporaryName(const std::filesystem::path& target, long pid);

 private:
  std::filesystem::path target_, temporary_;
  std::ofstream out_;
  bool renamed_ = false;
};

}  // namespace zelbar::cli
