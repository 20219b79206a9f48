#pragma once
// Updating a small per-user file (settings, registry) that several processes
// may update at once: each takes an exclusive advisory lock around its
// read-modify-write, and replaces the file through a temporary file of its
// own beside it, so that no update is lost and the file is never torn.
#include <filesystem>
#include <string_view>

namespace zelbar::ui {

// The file that a path names: the target of a symbolic link (through every
// link of the chain, also when the target does not exist yet), else the path.
// Throws std::filesystem::filesystem_error when a link cannot be followed.
std::filesystem::path linkTarget(const std::filesystem::path& file);

// An exclusive lock on ".NAME.lock" beside the file NAME, held for the
// object's lifetime; it waits while another process or thread holds it. The
// lock file is removed when the lock is released. Throws std::system_error
// when the lock file cannot be created.
class FileUpdateLock {
 public:
  explicit FileUpdateLock(const std::filesystem::path& file);
  ~FileUpdateLock();
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;

 private:
  std::filesystem::path lockFile_;
  int fd_ = -1;
};

// True when the file exists and must not be replaced: this process may not
// write it, or nobody may (no write permission at all, which the owner set).
bool isReadOnly(const std::filesystem::path& file);

// Replaces the file's content with the text, with the lock held: removes the
// temporary files that killed updates of this file left, writes the text to
// a temporary file of a unique name beside it (".NAME.tmp-…") with the mode
// of the existing file, flushes it to the disk and renames it over the file.
// Returns false, with the file as it was and no temporary left, when that
// fails.
bool replaceFile(const std::filesystem::path& file, std::string_view text);

}  // namespace zelbar::ui
