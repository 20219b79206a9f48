// `zelbar serve [--host 127.0.0.1] [--port 8080] [-j N] [--token-file FILE]
// [--max-queue M]`: the calculations behind an HTTP JSON API and the
// selection page, until SIGINT or SIGTERM.
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "commands.h"
#include "interrupt.h"
#include "io/input_file.h"
#include "server/server.h"

namespace zelbar::cli {

namespace {

constexpr int kUnusableStatus = 2;

// The page's assets installed beside the program: PREFIX/share/zelbar/web
// for PREFIX/bin/zelbar (build/share/zelbar/web for build/bin/zelbar).
std::filesystem::path installedWebRoot() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().parent_path() / "share" / "zelbar" / "web";
}

// The token is the file's first line, without blanks around it.
std::string readToken(const std::string& file) {
  constexpr size_t kTokenFileBytes = 4096;
  const std::string text = io::readInputFile(file, kTokenFileBytes);
  const std::string line = text.substr(0, text.find('\n'));
  const auto first = line.find_first_not_of(" \t\r");
  const auto last = line.find_last_not_of(" \t\r");
  if (first == std::string::npos) throw std::invalid_argument(file + ": holds no token");
  const std::string token = line.substr(first, last - first + 1);
  if (token.size() < 16) throw std::invalid_argument(file + ": a token has 16 characters at least");
  return token;
}

}  // namespace

Action addServe(CLI::App& app) {
  auto* sub = app.add_subcommand("serve", "Serve the calculations as an HTTP JSON API with a page for the browser");
  struct Options {
    server::ServerOptions server;
    std::string tokenFile, webDir;
    double timeLimit = 120, jobTimeLimit = 3600, keepSeconds = 3600;
  };
  auto opt = std::make_shared<Options>();
  sub->add_option("--host", opt->server.host,
                  "Address to listen on (default: 127.0.0.1; another than the loopback's needs --token-file)");
  sub->add_option("--port", opt->server.port, "Port (default: 8080; 0 for a free one, printed)")->check(CLI::Range(0, 65535));
  sub->add_option("-j,--jobs", opt->server.workers, "Calculations at once, one engine each (default: the cores)")
      ->check(CLI::Range(0, 256));
  sub->add_option("--max-queue", opt->server.waiting,
                  "Requests and jobs that wait beyond those; more are refused with 503 (default: 16)")
      ->check(CLI::Range(0, 10000));
  sub->add_option("--token-file", opt->tokenFile, "File whose first line is the bearer token every API request needs");
  sub->add_option("--web-dir", opt->webDir, "Folder of the page's assets (default: share/zelbar/web beside the program)");
  sub->add_option("--time-limit", opt->timeLimit, "Seconds a request's calculation may take (default: 120)")
      ->check(CLI::Range(0.1, 86400.0));
  sub->add_option("--job-time-limit", opt->jobTimeLimit, "Seconds a job may take (default: 3600)")
      ->check(CLI::Range(1.0, 604800.0));
  sub->add_option("--keep-jobs", opt->server.jobs.keptJobs, "Finished jobs kept at most (default: 100)")
      ->check(CLI::Range(1, 100000));
  sub->add_option("--keep-seconds", opt->keepSeconds, "Seconds a finished job is kept (default: 3600)")
      ->check(CLI::Range(1.0, 604800.0));
  return [opt]() {
    server::ServerOptions o = opt->server;
    auto ms = [](double seconds) { return std::chrono::milliseconds(static_cast<long long>(seconds * 1000)); };
    o.timeLimit = ms(opt->timeLimit);
    o.jobs.timeLimit = ms(opt->jobTimeLimit);
    o.jobs.keep = std::chrono::seconds(static_cast<long long>(opt->keepSeconds));
    o.webRoot = opt->webDir.empty() ? installedWebRoot() : std::filesystem::path(opt->webDir);
    if (!std::filesystem::is_regular_file(o.webRoot / "index.html")) {
      if (!opt->webDir.empty()) {
        std::cerr << "zelbar serve: " << opt->webDir << ": holds no index.html\n";
        return kUnusableStatus;
      }
      std::cerr << "zelbar serve: the page's assets are not installed (" << o.webRoot.string()
                << "); serving the API alone\n";
      o.webRoot.clear();
    }
    InterruptWatch interrupt;  // before the server's threads start
    std::unique_ptr<server::Server> srv;
    try {
      if (!opt->tokenFile.empty()) o.token = readToken(opt->tokenFile);
      srv = std::make_unique<server::Server>(o);
      srv->start();
    } catch (const std::exception& e) {
      std::cerr << "zelbar serve: " << e.what() << "\n";
      return kUnusableStatus;
    }
    const std::string host = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
    std::cout << "zelbar serve: listening on http://" << host << ":" << srv->port() << "/" << std::endl;
    while (!interrupt.interrupted()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    srv->stop();
    srv.reset();
    return 0;
  };
}

}  // namespace zelbar::cli
