#include "io/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zelbar::io {

namespace {

constexpr size_t kChunk = size_t{1} << 16;

std::string sizeLimit(size_t limit) {
  return limit % (size_t{1} << 20) == 0 ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
}

}  // namespace

ReadError::ReadError(const std::string& name, const std::string& why)
    : std::runtime_error(name + ": cannot be read (" + why + ")"), reason(why) {}

std::string readInputDescriptor(int fd, const std::string& name, size_t limit) {
  std::string text;
  std::vector<char> buffer(kChunk);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) {
      if (text.size() + static_cast<size_t>(n) > limit)
        throw ReadError(name, "larger than " + sizeLimit(limit) + ", the most an input may be");
      text.append(buffer.data(), static_cast<size_t>(n));
    } else if (n == 0) {
      return text;
    } else if (errno != EINTR) {
      throw ReadError(name, std::strerror(errno));
    }
  }
}

std::string readInputFile(const std::filesystem::path& path, size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ReadError(path.string(), std::strerror(errno));
  try {
    std::string text = readInputDescriptor(fd, path.string(), limit);
    ::close(fd);
    return text;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace zelbar::io
