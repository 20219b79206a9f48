#include "cli_common.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "case/case.h"

namespace zelbar::cli {

FileText readWholeDescriptor(int fd) {
  FileText result;
  std::array<char, 1 << 16> buffer;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) {
      result.text.append(buffer.data(), static_cast<size_t>(n));
    } else if (n == 0) {
      return result;
    } else if (errno != EINTR) {
      result.error = std::strerror(errno);
      return result;
    }
  }
}

FileText readWholeFile(const std::string& path) {
  if (path == "-") return readWholeDescriptor(STDIN_FILENO);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {{}, std::strerror(errno)};
  FileText result = readWholeDescriptor(fd);
  ::close(fd);
  return result;
}

cases::Case readCaseArgument(const std::string& path) {
  const FileText content = readWholeFile(path);
  if (content.error) throw cases::CaseError(path + ": cannot be read (" + *content.error + ")", path);
  return cases::parseCase(content.text, path == "-" ? "standard input" : path);
}

bool outputWritten(std::ostream& out, const std::string& command, const std::string& what) {
  out.flush();
  if (out) return true;
  std::cerr << "zelbar " << command << ": " << what << ": cannot be written\n";
  return false;
}

bool writeOutput(const std::string& command, const std::string& path, const std::string& text) {
  if (path.empty()) {
    std::cout << text;
    return outputWritten(std::cout, command);
  }
  try {
    cases::writeWholeFile(path, text);
    return true;
  } catch (const cases::CaseError& e) {
    std::cerr << "zelbar " << command << ": " << e.what() << "\n";
    return false;
  }
}

CLI::Option* addWholeNumberOption(CLI::App* sub, const std::string& names, unsigned& value, unsigned lowest,
                                  unsigned highest, const std::string& help) {
  const std::string name = names.substr(0, names.find(','));
  const std::string refusal =
      name + " takes a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  auto* option = sub->add_option_function<std::string>(
      names,
      [&value, lowest, highest, refusal](const std::string& text) {
        unsigned parsed = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
        if (ec != std::errc() || ptr != end || parsed < lowest || parsed > highest)
          throw CLI::ValidationError(refusal + " (not \"" + text + "\")");
        value = parsed;
      },
      help);
  option->type_name("N");
  return option;
}

}  // namespace zelbar::cli
