#include "atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace zelbar::cli {

namespace fs = std::filesystem;

namespace {

std::string reason() { return std::strerror(errno); }

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The process of a temporary's name suffix, or 0 when it is not a number.
long processOf(const std::string& suffix) {
  long pid = 0;
  const auto [ptr, ec] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), pid);
  return ec == std::errc() && ptr == suffix.data() + suffix.size() && pid > 0 ? pid : 0;
}

bool processAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Temporaries of `target` whose process has ended: a run killed before it
// could clean up. Another run writing the same target keeps its own.
void removeStaleTemporaries(const fs::path& target) {
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folderOf(target), ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const long pid = processOf(name.substr(prefix.size()));
    if (pid != 0 && (pid == ::getpid() || !processAlive(pid))) fs::remove(entry.path(), ec);
  }
}

void syncFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const std::string why = reason();
    if (fd >= 0) ::close(fd);
    throw OutputFileError(path.string() + ": cannot be written (" + why + ")");
  }
  ::close(fd);
}

// Makes a rename in `folder` durable; a folder that cannot be synced (some
// file systems refuse) leaves the rename as the kernel has it.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path AtomicFile::temporaryName(const fs::path& target, long pid) {
  return folderOf(target) / ("." + target.filename().string() + ".tmp-" + std::to_string(pid));
}

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
  std::error_code ec;
  if (fs::is_directory(target_, ec)) throw OutputFileError(target_.string() + ": cannot be written (a folder)");
  removeStaleTemporaries(target_);
  temporary_ = temporaryName(target_, ::getpid());
  out_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!out_) throw OutputFileError(target_.string() + ": cannot be written (" + reason() + ")");
}

AtomicFile::~AtomicFile() {
  if (renamed_) return;
  out_.close();
  std::error_code ec;
  fs::remove(temporary_, ec);
}

void AtomicFile::commit() {
  struct stat existing {};
  const bool replaces = ::stat(target_.c_str(), &existing) == 0;
  out_.close();
  if (!out_) throw OutputFileError(target_.string() + ": cannot be written");
  if (replaces) ::chmod(temporary_.c_str(), existing.st_mode & 07777);
  commitAs(target_);
}

void AtomicFile::commitAs(const fs::path& name) {
  if (out_.is_open()) out_.close();
  if (!out_) throw OutputFileError(name.string() + ": cannot be written");
  syncFile(temporary_);
  if (std::rename(temporary_.c_str(), name.c_str()) != 0)
    throw OutputFileError(name.string() + ": cannot be written (" + reason() + ")");
  renamed_ = true;
  syncFolder(folderOf(name));
}

}  // namespace zelbar::cli
