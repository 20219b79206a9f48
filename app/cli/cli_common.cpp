#include "cli_common.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "io/input_file.h"
#include "io/output_file.h"

namespace zelbar::cli {

FileText readWholeDescriptor(int fd, const std::string& name) {
  try {
    return {io::readInputDescriptor(fd, name), {}};
  } catch (const io::ReadError& e) {
    return {{}, e.reason};
  }
}

FileText readWholeFile(const std::string& path) {
  if (path == "-") return readWholeDescriptor(STDIN_FILENO);
  try {
    return {io::readInputFile(path), {}};
  } catch (const io::ReadError& e) {
    return {{}, e.reason};
  }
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
    io::writeFile(path, text);
    return true;
  } catch (const io::WriteError& e) {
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
