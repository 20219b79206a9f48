#include "io/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace zelbar::io {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them
constexpr int kTemporaryNameAttempts = 100;
constexpr size_t kRandomDigits = 8;
constexpr std::chrono::milliseconds kLockPoll{5};

std::string reason(int error) { return std::strerror(error); }

[[noreturn]] void cannotWrite(const fs::path& file, const std::string& why) {
  throw WriteError(file.string() + ": cannot be written (" + why + ")");
}

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string() + ".tmp-"; }

std::string randomDigits() {
  std::random_device random;
  char text[kRandomDigits + 1];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
  return text;
}

bool processAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Temporaries of the file whose process has ended: a run killed before it
// could clean up. Those of runs still going, and every other file, stay.
void removeStaleTemporaries(const fs::path& file) {
  std::error_code ec;
  for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
    long pid = 0;
    if (isTemporaryOf(file, it->path().filename().string(), &pid) && pid != ::getpid() && !processAlive(pid)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

// Creates a new temporary file of a unique name beside the file: named by
// the process, and when the process writes the file twice at once, by a
// random number too.
fs::path createTemporary(const fs::path& file) {
  const std::string base = temporaryPrefix(file) + std::to_string(::getpid());
  int error = EEXIST;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && error == EEXIST; ++attempt) {
    fs::path temporary = folderOf(file) / (attempt == 0 ? base : base + "-" + randomDigits());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return temporary;
    }
    error = errno;
  }
  cannotWrite(file, reason(error));
}

void syncFile(const fs::path& path, const fs::path& named) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    cannotWrite(named, reason(error));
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

bool isTemporaryOf(const fs::path& file, const std::string& name, long* pid) {
  const std::string prefix = temporaryPrefix(file);
  if (!name.starts_with(prefix)) return false;
  const std::string_view rest = std::string_view(name).substr(prefix.size());
  long process = 0;
  const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), process);
  if (ec != std::errc() || process <= 0) return false;
  if (ptr == rest.data() + rest.size()) {
    if (pid) *pid = process;
    return true;
  }
  if (*ptr != '-') return false;
  const std::string_view digits(ptr + 1, static_cast<size_t>(rest.data() + rest.size() - ptr - 1));
  if (digits.size() != kRandomDigits) return false;
  for (const char c : digits)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  if (pid) *pid = process;
  return true;
}

fs::path linkTarget(const fs::path& file) {
  fs::path path = file;
  std::error_code ec;
  for (int links = 0; fs::is_symlink(path, ec); ++links) {
    if (links == kMaxLinks) cannotWrite(file, "too many levels of symbolic links");
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) cannotWrite(file, ec.message());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path.lexically_normal();
}

bool isReadOnly(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  return ::access(file.c_str(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

UpdateLock::UpdateLock(const fs::path& file, std::chrono::milliseconds wait)
    : lockFile_(folderOf(file) / ("." + file.filename().string() + ".lock")) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // The holder removes the lock file when it is done; a waiter that then
  // gets the lock of the removed file tries again with the new one.
  for (;;) {
    fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) cannotWrite(file, reason(errno));
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error != EWOULDBLOCK && error != EINTR) {
        ::close(fd_);
        cannotWrite(file, reason(error));
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::close(fd_);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g s", static_cast<double>(wait.count()) / 1000.0);
        cannotWrite(file, "another program has held its lock " + lockFile_.string() + " for " + seconds);
      }
      std::this_thread::sleep_for(kLockPoll);
    }
    struct stat held {}, named {};
    if (::fstat(fd_, &held) == 0 && ::stat(lockFile_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return;
    ::close(fd_);
  }
}

UpdateLock::~UpdateLock() {
  ::unlink(lockFile_.c_str());
  ::close(fd_);  // releases the lock
}

OutputFile::OutputFile(fs::path path) : path_(std::move(path)), target_(linkTarget(path_)) {
  std::error_code ec;
  if (fs::is_directory(target_, ec)) cannotWrite(path_, "a folder");
  if (fs::exists(target_, ec) && !fs::is_regular_file(target_, ec)) cannotWrite(path_, "not a regular file");
  if (isReadOnly(target_)) cannotWrite(path_, "it is read-only");
  removeStaleTemporaries(target_);
  temporary_ = createTemporary(target_);
  out_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!out_) {
    const int error = errno;
    fs::remove(temporary_, ec);
    cannotWrite(path_, reason(error));
  }
}

OutputFile::~OutputFile() {
  if (renamed_) return;
  out_.close();
  std::error_code ec;
  fs::remove(temporary_, ec);
}

void OutputFile::commit() {
  struct stat existing {};
  if (::stat(target_.c_str(), &existing) == 0) {
    // Read-only now, when it was not as the output began: keep it.
    if (isReadOnly(target_)) cannotWrite(path_, "it is read-only");
    ::chmod(temporary_.c_str(), existing.st_mode & 07777);
  }
  commitAs(target_);
}

void OutputFile::commitAs(const fs::path& name) {
  const fs::path& shown = name == target_ ? path_ : name;
  if (out_.is_open()) out_.close();
  if (!out_) cannotWrite(shown, "the disk refused the data");
  syncFile(temporary_, shown);
  if (::rename(temporary_.c_str(), name.c_str()) != 0) cannotWrite(shown, reason(errno));
  renamed_ = true;
  syncFolder(folderOf(name));
}

void writeFile(const fs::path& path, std::string_view text) {
  OutputFile file(path);
  file.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
  file.commit();
}

}  // namespace zelbar::io
