#pragma once
// `zelbar serve`: the calculations behind an HTTP JSON API, and the page that
// uses it.
//
//   GET  /healthz                 {"status": "ok", ...}
//   GET  /api/version             the program's and the case format's versions
//   GET  /api/schema              every case key with its units, default, range
//   POST /api/case                a case document -> the same with every key, in ?units=ip|si
//   POST /api/run                 a case document -> results (?units=ip|si, ?profiles=1)
//   POST /api/speed-curve         a case document -> the process outlet by speed (?from, ?to, ?step, ?units)
//   POST /api/sweep, /api/fit, /api/curves, /api/year (a form)
//                                 a job: 202 {"id"}; then
//   GET  /api/jobs[/ID]           progress and, when done, the result
//   DELETE /api/jobs/ID           cancels it
//   GET  /                        the page (its assets from `webRoot`)
//
// Errors are {"error": {"code", "message", "key"}}: 400 for a body that is
// not JSON or not a case, 401 without the token, 403 from a page of another
// site, 413 for a body over its limit, 415 for a body that is not JSON, 422
// for a run-time error of the model (with its number) or a calculation over
// its time limit, 503 with Retry-After when every calculation slot is taken.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/jobs.h"
#include "server/request_body.h"

namespace zelbar::server {

struct ServerOptions {
  std::string host = "127.0.0.1";  // any other address needs a token
  int port = 8080;                 // 0: a free port, see Server::port()
  unsigned workers = 0;            // calculations at once (0: the cores)
  size_t waiting = 16;             // requests and jobs waiting beyond those
  std::string token;               // the bearer token every API request must carry; empty: none
  std::filesystem::path webRoot;   // the page's assets; empty: no page
  BodyLimits body;
  std::chrono::milliseconds timeLimit{std::chrono::minutes(2)};  // of a request's calculation
  JobLimits jobs;
};

// An address is the loopback's: 127.0.0.0/8, ::1, "localhost".
bool isLoopback(const std::string& host);

class Server {
 public:
  // Throws std::invalid_argument for options that cannot be used (another
  // address than the loopback's without a token).
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the address and serves on a thread of its own; throws
  // std::runtime_error when the address cannot be bound.
  void start();
  int port() const { return port_; }
  // Serves until stop() (from another thread or a signal watcher).
  void wait();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace zelbar::server
