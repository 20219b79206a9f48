#include "toolkit/file_update.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace zelbar::ui {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;             // as the kernel follows them
constexpr int kTemporaryNameAttempts = 100;

fs::path directoryOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

fs::path besideFile(const fs::path& file, const std::string& suffix) {
  return directoryOf(file) / ("." + file.filename().string() + suffix);
}

std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string() + ".tmp-"; }

std::string randomSuffix() {
  std::random_device random;
  char text[20];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
  return text;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Temporaries of this file that no update is writing: with the lock held,
// every one of them is left over from an update that was killed.
void removeStaleTemporaries(const fs::path& file) {
  const std::string prefix = temporaryPrefix(file);
  std::error_code ec;
  for (fs::directory_iterator it(directoryOf(file), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

// Opens a new temporary file of a unique name beside the file; -1 when none can be made.
int createTemporary(const fs::path& file, fs::path& temporary) {
  const std::string base = temporaryPrefix(file) + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = directoryOf(file) / (base + randomSuffix());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

fs::path linkTarget(const fs::path& file) {
  fs::path path = file;
  for (int links = 0; fs::is_symlink(path); ++links) {
    if (links == kMaxLinks)
      throw fs::filesystem_error("cannot follow the symbolic link", file,
                                 std::make_error_code(std::errc::too_many_symbolic_link_levels));
    const fs::path target = fs::read_symlink(path);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path.lexically_normal();
}

FileUpdateLock::FileUpdateLock(const fs::path& file) : lockFile_(besideFile(file, ".lock")) {
  // The holder removes the lock file when it is done; a waiter that then
  // gets the lock of the removed file tries again with the new one.
  for (;;) {
    fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), lockFile_.string());
    int locked;
    do {
      locked = ::flock(fd_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int error = errno;
      ::close(fd_);
      throw std::system_error(error, std::generic_category(), lockFile_.string());
    }
    struct stat held {}, named {};
    if (::fstat(fd_, &held) == 0 && ::stat(lockFile_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return;
    ::close(fd_);
  }
}

FileUpdateLock::~FileUpdateLock() {
  ::unlink(lockFile_.c_str());
  ::close(fd_);  // releases the lock
}

bool isReadOnly(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  return ::access(file.c_str(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool replaceFile(const fs::path& file, std::string_view text) {
  removeStaleTemporaries(file);
  fs::path temporary;
  const int fd = createTemporary(file, temporary);
  if (fd < 0) return false;
  bool ok = writeAll(fd, text);
  struct stat existing {};
  if (ok && ::stat(file.c_str(), &existing) == 0) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here loses nothing written.
  const int directory = ::open(directoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return true;
}

}  // namespace zelbar::ui
