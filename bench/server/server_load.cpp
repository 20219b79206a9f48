// Load test of `zelbar serve`, on the loopback address only, bounded in
// requests and time:
//   1. throughput of POST /api/run of the design case with 8 workers against
//      8 times the single engine's rate of the same calculation (goal >= 0.8);
//   2. p99 latency when not saturated (4 clients on 8 workers) against the
//      calculation's own time (goal <= 2);
//   3. with the queue full, every refused request got 503 and every request
//      exactly one answer;
//   4. a soak of 20,000 requests mixing good and malformed bodies: no
//      failure, resident memory flat within 10 %.
//
//   zelbar_server_load [--soak N]     (build/bin; prints each figure with its goal)
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "case/case.h"
#include "server/server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace cases = zelbar::cases;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

std::unique_ptr<zelbar::server::Server> serve(unsigned workers, size_t waiting) {
  zelbar::server::ServerOptions o;
  o.port = 0;
  o.workers = workers;
  o.waiting = waiting;
  auto s = std::make_unique<zelbar::server::Server>(o);
  s->start();
  return s;
}

const std::string kDesign = cases::writeCase(cases::designCase(cases::UnitSystem::IP));

// Runs `clients` threads, each sending its share of `requests` on one kept-
// alive connection; gives each request's latency and counts the statuses.
struct Load {
  std::vector<double> latencies;
  std::atomic<long> ok{0}, busy{0}, other{0}, lost{0};
  double wall = 0;
};

void drive(int port, int clients, long requests, Load& load, const std::string& path = "/api/run",
           const std::string& body = kDesign, Clock::duration bound = 120s, bool keepAlive = true) {
  std::mutex m;
  std::atomic<long> next{0};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(keepAlive);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(120, 0);
      std::vector<double> mine;
      while (next++ < requests && Clock::now() - start < bound) {
        const auto t0 = Clock::now();
        auto r = client.Post(path.c_str(), body, "application/json");
        mine.push_back(seconds(Clock::now() - t0));
        if (!r) {
          ++load.lost;
          std::lock_guard lock(m);
          std::fprintf(stderr, "no answer: %s\n", httplib::to_string(r.error()).c_str());
        }
        else if (r->status == 200) ++load.ok;
        else if (r->status == 503) ++load.busy;
        else ++load.other;
      }
      std::lock_guard lock(m);
      load.latencies.insert(load.latencies.end(), mine.begin(), mine.end());
    });
  for (auto& t : threads) t.join();
  load.wall = seconds(Clock::now() - start);
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  long soak = 20000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--soak") soak = std::atol(argv[i + 1]);
  std::printf("zelbar serve load test on %u cores\n", std::thread::hardware_concurrency());

  // The single engine's rate: the design case on one case engine, as
  // `zelbar run` runs each case after its start-up.
  cases::CaseEngine engine;
  const cases::Case design = cases::designCase(cases::UnitSystem::IP);
  cases::runCase(engine, design);
  std::vector<double> alone;
  const auto t0 = Clock::now();
  while (alone.size() < 200 && Clock::now() - t0 < 10s) {
    const auto t = Clock::now();
    cases::runCase(engine, design);
    alone.push_back(seconds(Clock::now() - t));
  }
  const double single = static_cast<double>(alone.size()) / seconds(Clock::now() - t0);
  const double calculation = percentile(alone, 0.5);
  std::printf("single engine: %.1f runs/s (median %.2f ms a run)\n", single, calculation * 1e3);
  // Eight engines side by side without HTTP, for the share the machine's
  // other load takes (the goal is against eight single engines).
  double side = 0;
  {
    std::atomic<long> runs{0};
    const auto s0 = Clock::now();
    std::vector<std::thread> threads;
    for (int w = 0; w < 8; ++w)
      threads.emplace_back([&] {
        cases::CaseEngine mine;
        cases::runCase(mine, design);
        while (Clock::now() - s0 < 5s) {
          cases::runCase(mine, design);
          ++runs;
        }
      });
    for (auto& t : threads) t.join();
    side = static_cast<double>(runs) / seconds(Clock::now() - s0);
    std::printf("eight engines side by side, no HTTP: %.1f runs/s = %.2f x 8 single engines\n", side, side / (8 * single));
  }

  bool good = true;
  {
    auto s = serve(8, 64);
    Load warm;
    drive(s->port(), 8, 64, warm);
    Load load;
    drive(s->port(), 16, 4000, load, "/api/run", kDesign, 60s);
    const double rate = static_cast<double>(load.ok) / load.wall;
    const double ratio = rate / (8 * single);
    std::printf("throughput, 8 workers, 16 clients: %.1f runs/s in %.1f s = %.2f x 8 single engines (goal >= 0.8), "
                "%.2f x 8 engines side by side%s\n",
                rate, load.wall, ratio, rate / side, load.other + load.lost + load.busy ? " FAILURES" : "");
    good = good && load.other + load.lost + load.busy == 0;

    Load light;
    drive(s->port(), 4, 800, light, "/api/run", kDesign, 60s);
    const double p99 = percentile(light.latencies, 0.99);
    std::printf("latency, 4 clients on 8 workers: p50 %.2f ms, p99 %.2f ms = %.2f x the calculation (goal <= 2)\n",
                percentile(light.latencies, 0.5) * 1e3, p99 * 1e3, p99 / calculation);
  }
  {
    // Two workers, two waiting, 24 clients at once with speed curves of 69 runs.
    auto s = serve(2, 2);
    Load full;
    // A connection a request, so that every answer is counted on its own.
    drive(s->port(), 24, 240, full, "/api/speed-curve", kDesign, 60s, false);
    const long answered = full.ok + full.busy + full.other;
    std::printf("queue full: %ld requests, %ld answered 200, %ld answered 503, %ld other, %ld without an answer%s\n",
                static_cast<long>(full.latencies.size()), static_cast<long>(full.ok), static_cast<long>(full.busy),
                static_cast<long>(full.other), static_cast<long>(full.lost),
                answered == static_cast<long>(full.latencies.size()) && full.other == 0 && full.lost == 0 && full.busy > 0
                    ? " (every request one answer, the refused ones 503)"
                    : " FAILURE");
    good = good && full.other == 0 && full.lost == 0 && full.busy > 0;
  }
  {
    auto s = serve(8, 64);
    const std::vector<std::string> bodies = {
        kDesign,
        "{\"zelbar_case\": 1, \"rotor\": {\"speed\": }",
        R"({"zelbar_case": 1, "rotor": {"sped": 3}})",
        R"({"zelbar_case": 1, "elevation": 1e400})",
        std::string(5000, '[') + std::string(5000, ']'),
        std::string((1 << 20) + 10, ' '),
        R"({"zelbar_case": 1, "process": {"temperature": "hot"}})",
    };
    std::atomic<long> done{0}, failures{0};
    double before = 0;
    std::mutex m;
    std::vector<std::thread> threads;
    for (int c = 0; c < 8; ++c)
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", s->port());
        client.set_read_timeout(60, 0);
        client.set_tcp_nodelay(true);
        for (long i = c; i < soak; i += 8) {
          const std::string& body = bodies[static_cast<size_t>(i) % bodies.size()];
          auto r = client.Post("/api/run", body, "application/json");
          const bool fine = r && ((body == kDesign) == (r->status == 200)) && r->status != 500;
          if (!fine) ++failures;
          if (++done == soak / 10) {
            std::lock_guard lock(m);
            before = residentMiB();
          }
        }
      });
    for (auto& t : threads) t.join();
    const double after = residentMiB();
    const double growth = after / before - 1;
    std::printf("soak: %ld requests (1 in %zu good), %ld failures; resident %.1f MiB after a tenth, %.1f MiB at the end "
                "(%+.1f %%, goal within 10 %%)\n",
                static_cast<long>(done), bodies.size(), static_cast<long>(failures), before, after, growth * 100);
    good = good && failures == 0;
  }
  return good ? 0 : 1;
}
