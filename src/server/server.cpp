#include "server/server.h"

#include <arpa/inet.h>

#include <functional>
#include <stdexcept>

#include "io/document.h"
#include "server/calculations.h"
#include "server/connection_server.h"
#include "server/schema.h"
#include "zelbar_version.h"

namespace zelbar::server {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr auto kClientWatch = std::chrono::milliseconds(20);  // a waiting request looks at its client this often
constexpr int kKeepAliveSeconds = 5;
// Connection threads beyond the calculation slots: a client beyond them
// waits for a thread before it is even refused.
constexpr int kSpareConnections = 64;

// The page may run its own scripts and styles and talk to its own server only.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; connect-src 'self'; "
    "font-src 'self'; form-action 'none'; base-uri 'none'; frame-ancestors 'none'";

std::string versionText() {
  return std::to_string(version::kMajor) + "." + std::to_string(version::kMinor) + "." +
         std::to_string(version::kRevision);
}

// Equal texts, in a time that does not depend on where they differ.
bool sameSecret(const std::string& given, const std::string& expected) {
  unsigned char diff = given.size() == expected.size() ? 0 : 1;
  for (size_t i = 0; i < expected.size(); ++i)
    diff |= static_cast<unsigned char>((i < given.size() ? given[i] : 0) ^ expected[i]);
  return diff == 0;
}

void sendJson(httplib::Response& res, int status, const ordered_json& body) {
  res.status = status;
  res.set_content(io::dumpDocument(body), "application/json");
}

void sendError(httplib::Response& res, const ApiError& e) {
  sendJson(res, e.status, errorBody(e));
  if (e.status == 503) res.set_header("Retry-After", "1");  // seconds: about a speed curve's calculation
  if (e.status == 401) res.set_header("WWW-Authenticate", "Bearer");
}

bool isJsonBody(const httplib::Request& req) {
  const std::string type = req.get_header_value("Content-Type");
  return type.rfind("application/json", 0) == 0;
}

double numberParameter(const httplib::Request& req, const char* name, double fallback) {
  if (!req.has_param(name)) return fallback;
  const std::string text = req.get_param_value(name);
  const auto v = cases::tableNumber(text);
  if (!v) throw ApiError(400, code::kBadValue, std::string(name) + " must be a number, not \"" + text + "\"", name);
  return *v;
}

bool flagParameter(const httplib::Request& req, const char* name) {
  if (!req.has_param(name)) return false;
  const std::string v = req.get_param_value(name);
  if (v == "1" || v == "true" || v.empty()) return true;
  if (v == "0" || v == "false") return false;
  throw ApiError(400, code::kBadValue, std::string(name) + " must be 1 or 0, not \"" + v + "\"", name);
}

}  // namespace

bool isLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr a{};
  return ::inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

struct Server::Impl {
  explicit Impl(ServerOptions o)
      : options(std::move(o)),
        pool(std::make_unique<CalculationPool>(options.workers, options.waiting)),
        jobs(std::make_unique<JobStore>(*pool, options.jobs)),
        schema(caseSchema()) {}

  ~Impl() {
    // The pool ends what is admitted first, so that the jobs hear of it.
    pool.reset();
    jobs.reset();
  }

  ServerOptions options;
  std::unique_ptr<CalculationPool> pool;
  std::unique_ptr<JobStore> jobs;
  const ordered_json schema;
  ConnectionServer http;
  // The kinds of job, each with what reads its request.
  std::vector<std::pair<std::string, std::function<std::shared_ptr<ApiCalculation>(const json&)>>> jobKinds;

  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // A handler whose ApiError becomes its answer, and any other failure a 500.
  static httplib::Server::Handler guarded(Handler h) {
    return [h = std::move(h)](const httplib::Request& req, httplib::Response& res) {
      try {
        h(req, res);
      } catch (const ApiError& e) {
        sendError(res, e);
      } catch (const std::bad_alloc&) {
        sendError(res, ApiError(500, code::kInternal, "out of memory"));
      } catch (const std::exception& e) {
        sendError(res, ApiError(500, code::kInternal, e.what()));
      }
    };
  }

  json jsonBody(const httplib::Request& req) const {
    if (!isJsonBody(req)) throw ApiError(415, code::kMediaType, "the body must be JSON (Content-Type: application/json)");
    return readJson(req.body, options.body);
  }

  // The body's case document, once the body has passed its bounds.
  cases::Case caseBody(const httplib::Request& req) const {
    jsonBody(req);
    return readCase(std::string_view(req.body), "case");
  }

  // Runs a calculation while the request waits, and answers with its result;
  // a client that goes away stops it.
  void calculate(const httplib::Request& req, httplib::Response& res, const std::shared_ptr<ApiCalculation>& c) {
    const auto batch = std::make_shared<Batch>(c, options.timeLimit);
    if (!pool->submit(batch))
      throw ApiError(503, code::kBusy, "every calculation slot is taken; try again shortly");
    while (!batch->waitFor(kClientWatch))
      if (!batch->cancelRequested() && ConnectionServer::clientGone(req)) batch->cancel();
    if (batch->timedOut())
      throw ApiError(422, code::kTimeLimit,
                     "the calculation ran over its time limit of " +
                         json(std::chrono::duration<double>(options.timeLimit).count()).dump() + " s");
    if (batch->cancelRequested()) throw ApiError(499, code::kCancelled, "the client went away");
    if (const std::string fault = batch->fault(); !fault.empty()) throw ApiError(500, code::kInternal, fault);
    sendJson(res, 200, c->answer());
  }

  void startJob(httplib::Response& res, const std::string& kind, std::shared_ptr<ApiCalculation> c) {
    const auto id = jobs->start(kind, std::move(c));
    if (!id) throw ApiError(503, code::kBusy, "every calculation slot is taken; try again shortly");
    res.set_header("Location", "/api/jobs/" + *id);
    sendJson(res, 202, {{"id", *id}, {"kind", kind}, {"status", "/api/jobs/" + *id}});
  }

  // Token and origin, before anything of an API request is read.
  httplib::Server::HandlerResponse admit(const httplib::Request& req, httplib::Response& res) const {
    if (req.path.rfind("/api/", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
    if (!options.token.empty()) {
      const std::string auth = req.get_header_value("Authorization");
      const std::string prefix = "Bearer ";
      if (auth.rfind(prefix, 0) != 0 || !sameSecret(auth.substr(prefix.size()), options.token)) {
        sendError(res, ApiError(401, code::kUnauthorized, "a valid bearer token is required"));
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    // A page of another site may not use the API through its visitor's
    // browser: the browser names the page's origin, which must be this host.
    // (Behind a proxy that speaks TLS the page's scheme is https: the host
    // decides.)
    const std::string origin = req.get_header_value("Origin");
    const size_t scheme = origin.find("://");
    const std::string originHost = scheme == std::string::npos ? origin : origin.substr(scheme + 3);
    if (!origin.empty() && originHost != req.get_header_value("Host")) {
      sendError(res, ApiError(403, code::kForbiddenOrigin, "requests from " + origin + " are not served"));
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }

  void routes() {
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return admit(req, res); });

    http.Get("/healthz", guarded([this](const httplib::Request&, httplib::Response& res) {
      sendJson(res, 200, {{"status", "ok"}, {"workers", pool->workers()}, {"admitted", pool->admitted()},
                          {"capacity", pool->capacity()}});
    }));
    http.Get("/api/version", guarded([this](const httplib::Request&, httplib::Response& res) {
      std::vector<std::string> kinds;
      for (const auto& kind : jobKinds) kinds.push_back(kind.first);
      kinds.push_back("year");
      sendJson(res, 200, {{"version", versionText()}, {"case_format", cases::kCaseFormatVersion}, {"jobs", kinds}});
    }));
    http.Get("/api/schema", guarded([this](const httplib::Request&, httplib::Response& res) {
      sendJson(res, 200, schema);
    }));
    http.Post("/api/case", guarded([this](const httplib::Request& req, httplib::Response& res) {
      const cases::Case c = caseBody(req);
      const auto units = unitsParameter(req.get_param_value("units"));
      sendJson(res, 200, cases::caseToJson(cases::converted(c, units.value_or(c.units))));
    }));
    http.Post("/api/run", guarded([this](const httplib::Request& req, httplib::Response& res) {
      const cases::Case c = caseBody(req);
      const auto units = unitsParameter(req.get_param_value("units"));
      calculate(req, res, runCalculation(c, units, flagParameter(req, "profiles")));
    }));
    http.Post("/api/speed-curve", guarded([this](const httplib::Request& req, httplib::Response& res) {
      const cases::Case c = caseBody(req);
      const auto units = unitsParameter(req.get_param_value("units"));
      calculate(req, res,
                speedCurveCalculation(c, numberParameter(req, "from", cases::kSpeedCurveFromRph),
                                      numberParameter(req, "to", cases::kSpeedCurveToRph),
                                      numberParameter(req, "step", cases::kSpeedCurveStepRph), units));
    }));
    // The jobs: each kind one registration.
    jobKinds = {
        {"sweep", [](const json& body) { return sweepCalculation(body); }},
        {"fit",
         [this](const json& body) {
           return fitCalculation(body, std::chrono::duration<double>(options.jobs.timeLimit).count());
         }},
        {"curves", [](const json& body) { return curvesCalculation(body); }},
    };
    // A year: a form with the year's case and the weather file.
    http.Post("/api/year", guarded([this](const httplib::Request& req, httplib::Response& res) {
      if (!req.is_multipart_form_data())
        throw ApiError(415, code::kMediaType, "a year is a form (multipart/form-data) with \"case\" and \"weather\"");
      for (const char* part : {"case", "weather"})
        if (!req.has_file(part)) throw ApiError(400, code::kBadRequest, std::string("\"") + part + "\" is missing", part);
      const httplib::MultipartFormData c = req.get_file_value("case");
      const httplib::MultipartFormData w = req.get_file_value("weather");
      readJson(c.content, options.body);  // its size and the bounds of nesting and length
      startJob(res, "year",
               yearCalculation(c.content, w.content, w.filename, unitsParameter(req.get_param_value("units"))));
    }));
    for (const auto& [kind, prepare] : jobKinds)
      http.Post("/api/" + kind, guarded([this, kind = kind, prepare = prepare](const httplib::Request& req,
                                                                               httplib::Response& res) {
                  startJob(res, kind, prepare(jsonBody(req)));
                }));
    http.Get("/api/jobs", guarded([this](const httplib::Request&, httplib::Response& res) {
      sendJson(res, 200, {{"jobs", jobs->list()}});
    }));
    http.Get(R"(/api/jobs/([0-9a-f-]+))", guarded([this](const httplib::Request& req, httplib::Response& res) {
      const auto s = jobs->status(req.matches[1]);
      if (!s) throw ApiError(404, code::kNotFound, "no job " + std::string(req.matches[1]), "id");
      sendJson(res, 200, *s);
    }));
    http.Delete(R"(/api/jobs/([0-9a-f-]+))", guarded([this](const httplib::Request& req, httplib::Response& res) {
      const auto s = jobs->cancel(req.matches[1]);
      if (!s) throw ApiError(404, code::kNotFound, "no job " + std::string(req.matches[1]), "id");
      sendJson(res, 202, *s);
    }));

    // Statuses the library answers itself (no route, a body over the
    // library's limit) get the API's error body.
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
      if (!res.body.empty()) return;
      const int status = res.status;
      const char* c = status == 404 ? code::kNotFound
                      : status == 413 ? code::kTooLarge
                      : status == 405 ? code::kMethod
                      : status >= 500 ? code::kInternal
                                      : code::kBadRequest;
      std::string message = status == 404   ? "nothing at " + req.path
                            : status == 413 ? "the body is over the size taken"
                            : status == 405 ? "the method is not served at " + req.path
                                            : "the request cannot be served (HTTP " + std::to_string(status) + ")";
      sendError(res, ApiError(status, c, message));
    });

    httplib::Headers headers = {{"Content-Security-Policy", kContentSecurityPolicy},
                                {"X-Content-Type-Options", "nosniff"},
                                {"Referrer-Policy", "no-referrer"}};
    http.set_default_headers(headers);
    if (!options.webRoot.empty()) http.set_mount_point("/", options.webRoot.string());
    http.set_payload_max_length(options.body.uploadBytes);
    http.set_keep_alive_timeout(kKeepAliveSeconds);
    const size_t threads = pool->capacity() + kSpareConnections;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  }
};

Server::Server(ServerOptions options) {
  if (!isLoopback(options.host) && options.token.empty())
    throw std::invalid_argument("serving on " + options.host +
                                ", which is not the loopback address, needs a token (--token-file)");
  impl_ = std::make_unique<Impl>(std::move(options));
  impl_->routes();
}

Server::~Server() {
  stop();
  if (thread_.joinable()) thread_.join();
}

void Server::start() {
  const ServerOptions& o = impl_->options;
  port_ = o.port == 0 ? impl_->http.bind_to_any_port(o.host) : (impl_->http.bind_to_port(o.host, o.port) ? o.port : -1);
  if (port_ <= 0) throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
  thread_ = std::thread([this] { impl_->http.listen_after_bind(); });
}

void Server::wait() {
  if (thread_.joinable()) thread_.join();
}

void Server::stop() {
  // The calculations end first, so that the requests waiting for them are
  // answered and their connections close.
  impl_->pool->close();
  impl_->http.stop();
}

}  // namespace zelbar::server
