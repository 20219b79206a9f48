// The HTTP API against a server on a free port of the loopback address: its
// answers equal the command line's for the same case bit for bit, each error
// from a request that earns it, and the limits on calculations and jobs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "case/case.h"
#include "server/server.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using zelbar::server::Server;
using zelbar::server::ServerOptions;

const fs::path kExamples = fs::path(ZELBAR_REFERENCE_DIR).parent_path().parent_path() / "examples" / "cases";

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A case that raises a run-time error of the model: no isotherm of the cell model.
constexpr const char* kFailingCase =
    R"({"zelbar_case": 1, "model": {"cell_model": "Valtrope", "isotherms": ["Langmuir"]}})";
constexpr const char* kFixedSpeed = R"({"zelbar_case": 1, "rotor": {"search": false, "speed": 12}})";
// Thousands of speeds: a calculation of some seconds on one worker.
constexpr const char* kLongCurve = "/api/speed-curve?from=2&to=36&step=0.005";

struct Running {
  explicit Running(ServerOptions o) : server(std::make_unique<Server>(std::move(o))) {
    server->start();
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    client->set_read_timeout(60, 0);
  }
  httplib::Result post(const std::string& path, const std::string& body,
                       const std::string& type = "application/json") {
    return client->Post(path.c_str(), body, type.c_str());
  }
  json get(const std::string& path) {
    auto r = client->Get(path.c_str());
    return r ? json::parse(r->body) : json();
  }
  std::unique_ptr<Server> server;
  std::unique_ptr<httplib::Client> client;
};

ServerOptions options(unsigned workers = 2, size_t waiting = 4) {
  ServerOptions o;
  o.port = 0;
  o.workers = workers;
  o.waiting = waiting;
  return o;
}

json commandJson(const std::string& arguments) {
  const auto r = zelbar::testing::runCommand(zelbar::testing::zelbarProgram().string() + " " + arguments);
  return json::parse(r.out);
}

// Waits for a job to finish and gives its status.
json finishedJob(Running& s, const std::string& id, std::chrono::seconds within = 60s) {
  const auto until = std::chrono::steady_clock::now() + within;
  json status;
  do {
    status = s.get("/api/jobs/" + id);
    if (status["state"] != "queued" && status["state"] != "running") return status;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < until);
  return status;
}

TEST(ServerApi, RunAndSpeedCurveEqualTheCommandLineBitForBit) {
  Running s(options());
  const fs::path design = kExamples / "design_ip.json";
  for (const auto& [query, flags] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"?units=si&profiles=1", "--units si --profiles"}}) {
    auto r = s.post("/api/run" + query, fileText(design));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    json expected = commandJson("run --format json " + flags + " " + design.string())[0];
    expected.erase("file");
    // Numbers are written with the digits that read back to the same double.
    EXPECT_EQ(json::parse(r->body).dump(), expected.dump()) << query;
  }
  const fs::path purge = kExamples / "purge.json";
  auto r = s.post("/api/speed-curve?from=6&to=14&step=0.5", fileText(purge));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(json::parse(r->body),
            commandJson("speed-curve --format json --from 6 --to 14 --step 0.5 " + purge.string()));
}

TEST(ServerApi, SweepFitAndCurvesJobsEqualTheirCalculations) {
  Running s(options());
  const std::string base = kFixedSpeed;
  auto r = s.post("/api/sweep", R"({"base": )" + base +
                                    R"(, "rows": [{"process.temperature": 80.5}, {"model.isotherms": ["Langmuir", "Freundlich"], "rotor.speed": 9}]})");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 202) << r->body;
  EXPECT_EQ(r->get_header_value("Location"), "/api/jobs/" + json::parse(r->body)["id"].get<std::string>());
  const json sweep = finishedJob(s, json::parse(r->body)["id"]);
  ASSERT_EQ(sweep["state"], "done") << sweep.dump();
  ASSERT_EQ(sweep["result"]["rows"].size(), 2u);
  zelbar::cases::Case c = zelbar::cases::parseCase(base);
  c.process.temperature = 80.5;
  json one = sweep["result"]["rows"][0];
  EXPECT_EQ(one["results"].dump(), json(zelbar::cases::runResultToJson(zelbar::cases::runCase(c))["results"]).dump());
  EXPECT_EQ(sweep["result"]["rows"][1]["case"]["model"]["isotherms"], json({"Langmuir", "Freundlich"}));
  // The same rows as CSV text with the sweep's header.
  r = s.post("/api/sweep", json{{"base", json::parse(base)},
                                {"rows", "process.temperature,model.isotherms,rotor.speed\n80.5,,\n,Langmuir;Freundlich,9\n"}}
                               .dump());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 202) << r->body;
  const json csv = finishedJob(s, json::parse(r->body)["id"]);
  ASSERT_EQ(csv["state"], "done") << csv.dump();
  for (size_t i = 0; i < 2; ++i)
    EXPECT_EQ(csv["result"]["rows"][i]["results"].dump(), sweep["result"]["rows"][i]["results"].dump()) << i;

  const std::string points = R"([
    {"process.temperature": 20, "process.moisture": 6, "measured.process.outlet_temperature": 35.767714395538881, "measured.process.outlet_moisture": 1.4746797844725241},
    {"process.temperature": 25, "process.moisture": 10, "measured.process.outlet_temperature": 45.093874590751192, "measured.process.outlet_moisture": 3.8090903818646522},
    {"process.temperature": 30, "process.moisture": 13, "measured.process.outlet_temperature": 50.925219081347393, "measured.process.outlet_moisture": 6.4421120722471281}])";
  const std::string fitBase = R"({"zelbar_case": 1, "units": "SI", "rotor": {"search": false}})";
  r = s.post("/api/fit", R"({"base": )" + fitBase + R"(, "points": )" + points + R"(, "params": ["rate_constant"]})");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 202) << r->body;
  const json fit = finishedJob(s, json::parse(r->body)["id"], 120s);
  ASSERT_EQ(fit["state"], "done") << fit.dump();
  // The same fit from files on the command line.
  const fs::path dir = fs::temp_directory_path() / ("zelbar-server-fit-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "base.json") << fitBase;
  std::ofstream(dir / "points.csv")
      << "process.temperature,process.moisture,measured.process.outlet_temperature,measured.process.outlet_moisture\n"
         "20,6,35.767714395538881,1.4746797844725241\n25,10,45.093874590751192,3.8090903818646522\n"
         "30,13,50.925219081347393,6.4421120722471281\n";
  zelbar::testing::runCommand(zelbar::testing::zelbarProgram().string() + " fit --base " + (dir / "base.json").string() +
                              " --points " + (dir / "points.csv").string() + " --params rate_constant --report " +
                              (dir / "report.json").string() + " > /dev/null 2>&1");
  const json report = json::parse(fileText(dir / "report.json"));
  fs::remove_all(dir);
  EXPECT_EQ(fit["result"]["report"]["parameters"].dump(), report["parameters"].dump());
  EXPECT_EQ(fit["result"]["report"]["rms_after"].dump(), report["rms_after"].dump());
  EXPECT_EQ(fit["result"]["calibrated"]["model"]["parameters"]["rate_constant"].dump(),
            report["parameters"]["rate_constant"].dump());

  const fs::path design = kExamples / "design_ip.json";
  r = s.post("/api/curves", R"({"case": )" + fileText(design) + R"(, "points": 30, "form": "user"})");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 202) << r->body;
  json curves = finishedJob(s, json::parse(r->body)["id"], 120s);
  ASSERT_EQ(curves["state"], "done") << curves.dump();
  json expected = commandJson("curves --format json --points 30 --form user " + design.string() + " 2> /dev/null");
  for (json* doc : {&curves["result"], &expected}) doc->erase("source");
  EXPECT_EQ(curves["result"].dump(), expected.dump());
}

TEST(ServerApi, EachErrorFromARequestThatEarnsIt) {
  ServerOptions o = options(1, 0);
  o.body.bytes = 4096;
  Running s(o);
  const std::string design = fileText(kExamples / "design_ip.json");
  struct Case {
    std::string path, body, type;
    int status;
    std::string code, key;
  };
  const std::vector<Case> cases = {
      {"/api/run", "{\"zelbar_case\": 1,\n \"rotor\": {\"speed\": }}", "application/json", 400, "bad_json", ""},
      {"/api/run", R"({"zelbar_case": 1, "elevation": 1e400})", "application/json", 400, "bad_json", ""},
      {"/api/run", R"({"zelbar_case": 1, "rotor": {"sped": 3}})", "application/json", 400, "unknown_key", "rotor.sped"},
      {"/api/run", R"({"zelbar_case": 1, "rotor": {"search": "yes"}})", "application/json", 400, "bad_value",
       "rotor.search"},
      {"/api/run", std::string(20, '[') + std::string(20, ']'), "application/json", 400, "bad_json", ""},
      {"/api/run?units=metric", design, "application/json", 400, "bad_value", "units"},
      {"/api/speed-curve?from=20&to=10", design, "application/json", 400, "bad_value", "speeds"},
      {"/api/speed-curve?from=1&to=3", design, "application/json", 400, "bad_value", "rotor.speed"},
      {"/api/sweep", R"({"base": {"zelbar_case": 1}, "rows": [{"rotor.sped": 3}]})", "application/json", 400,
       "unknown_key", "rotor.sped"},
      {"/api/sweep", R"({"base": {"zelbar_case": 1}, "rows": [{"rotor.speed": "fast"}]})", "application/json", 400,
       "bad_value", "rotor.speed"},
      {"/api/fit", R"({"base": {"zelbar_case": 1}, "points": [], "params": ["rate_konstant"]})", "application/json",
       400, "bad_value", ""},
      {"/api/run", design, "text/plain", 415, "unsupported_media_type", ""},
      {"/api/run", design + std::string(5000, ' '), "application/json", 413, "too_large", ""},
      {"/api/run", kFailingCase, "application/json", 422, "model_error", ""},
      {"/api/nothing", "{}", "application/json", 404, "not_found", ""},
  };
  for (const Case& c : cases) {
    auto r = s.post(c.path, c.body, c.type);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, c.status) << c.path << " " << c.body.substr(0, 60) << "\n" << r->body;
    const json e = json::parse(r->body)["error"];
    EXPECT_EQ(e["code"], c.code) << r->body;
    EXPECT_FALSE(e["message"].get<std::string>().empty());
    if (!c.key.empty()) {
      EXPECT_EQ(e["key"], c.key) << r->body;
    }
    if (c.status == 422) {
      EXPECT_GT(e["number"].get<int>(), 1000) << r->body;
    }
  }
  // A body over the library's own limit (a form's) is refused before it is read.
  auto big = s.post("/api/run", std::string(17 << 20, ' '));
  if (big) {
    EXPECT_EQ(big->status, 413);
  }

  // Every slot taken (one worker, none waiting): 503 with Retry-After.
  auto slow = std::async(std::launch::async, [&] {
    httplib::Client other("127.0.0.1", s.server->port());
    other.set_read_timeout(60, 0);
    return other.Post(kLongCurve, design, "application/json");
  });
  while (s.get("/healthz")["admitted"] == 0) std::this_thread::sleep_for(5ms);
  auto busy = s.post("/api/run", design);
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->get_header_value("Retry-After"), "1");
  EXPECT_EQ(json::parse(busy->body)["error"]["code"], "busy");
  s.server.reset();  // stops the long curve
  slow.wait();
}

TEST(ServerApi, TokenOriginAndHeadersGuardTheApi) {
  EXPECT_THROW(Server([] {
                 ServerOptions o = options();
                 o.host = "0.0.0.0";
                 return o;
               }()),
               std::invalid_argument);
  ServerOptions o = options();
  o.token = "a-token-of-some-length";
  Running s(o);
  const std::string design = fileText(kExamples / "design_ip.json");
  for (const std::string& auth : {std::string(), std::string("Bearer wrong"), std::string("Bearer a-token-of-some-lengt")}) {
    httplib::Headers h;
    if (!auth.empty()) h.emplace("Authorization", auth);
    auto r = s.client->Post("/api/run", h, design, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401) << auth;
    EXPECT_EQ(json::parse(r->body)["error"]["code"], "unauthorized");
    EXPECT_EQ(r->get_header_value("WWW-Authenticate"), "Bearer");
  }
  s.client->set_bearer_token_auth(o.token.c_str());
  auto ok = s.post("/api/run", design);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_NE(ok->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
  EXPECT_TRUE(ok->get_header_value("Access-Control-Allow-Origin").empty());
  auto health = s.client->Get("/healthz");  // a probe needs no token
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  auto foreign = s.client->Post("/api/run", {{"Origin", "http://elsewhere.example"}}, design, "application/json");
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 403);
}

TEST(ServerApi, ACancelledJobStopsAtOnceAndFinishedJobsAreKeptWithinTheirCount) {
  ServerOptions o = options(1, 4);
  o.jobs.keptJobs = 2;
  Running s(o);
  std::string rows;
  for (int i = 0; i < 2000; ++i) rows += std::string(i ? "," : "") + R"({"process.temperature": )" + std::to_string(70 + i % 40) + "}";
  auto r = s.post("/api/sweep", R"({"base": )" + std::string(kFixedSpeed) + R"(, "rows": [)" + rows + "]}");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 202);
  const std::string id = json::parse(r->body)["id"];
  while (s.get("/api/jobs/" + id)["progress"]["done"] < 3) std::this_thread::sleep_for(5ms);
  const auto asked = std::chrono::steady_clock::now();
  auto del = s.client->Delete(("/api/jobs/" + id).c_str());
  ASSERT_TRUE(del);
  EXPECT_EQ(del->status, 202);
  const json cancelled = finishedJob(s, id);
  const auto took = std::chrono::steady_clock::now() - asked;
  EXPECT_EQ(cancelled["state"], "cancelled");
  EXPECT_LT(cancelled["progress"]["done"].get<int>(), 2000);
  // A row of this case takes some milliseconds: its next cycle comes long before this.
  EXPECT_LT(took, 500ms);

  // Two more finished jobs: the cancelled one, finished first, is dropped.
  std::vector<std::string> ids;
  for (int k = 0; k < 2; ++k) {
    auto j = s.post("/api/sweep", R"({"base": )" + std::string(kFixedSpeed) + R"(, "rows": [{}]})");
    ASSERT_TRUE(j);
    ids.push_back(json::parse(j->body)["id"]);
    EXPECT_EQ(finishedJob(s, ids.back())["state"], "done");
  }
  EXPECT_EQ(s.client->Get(("/api/jobs/" + id).c_str())->status, 404);
  for (const std::string& kept : ids) EXPECT_EQ(s.client->Get(("/api/jobs/" + kept).c_str())->status, 200);
  EXPECT_EQ(s.get("/api/jobs")["jobs"].size(), 2u);
}

// A year is a form with the case and the weather file; it runs as a job
// that shows the hours done and cancels.
TEST(ServerApi, AYearIsAnUploadedFormRunAsAJob) {
  Running s(options());
  const std::string design = fileText(kExamples / "design_ip.json");
  std::string weather;
  if (const fs::path file = fs::path(ZELBAR_WEATHER_DIR) / "723170TYA.CSV"; fs::exists(file)) weather = fileText(file);
  auto post = [&](const std::string& c, const std::string& w) {
    return s.client->Post("/api/year", httplib::MultipartFormDataItems{{"case", c, "case.json", "application/json"},
                                                                       {"weather", w, "weather.csv", "text/csv"}});
  };
  auto shortYear = post(design, "not a weather file\n");
  ASSERT_TRUE(shortYear);
  EXPECT_EQ(shortYear->status, 400) << shortYear->body;
  EXPECT_EQ(json::parse(shortYear->body)["error"]["key"], "weather");
  auto notForm = s.post("/api/year", design);
  ASSERT_TRUE(notForm);
  EXPECT_EQ(notForm->status, 415);
  if (weather.empty()) GTEST_SKIP() << "no weather file of a whole year here";
  auto started = post(design, weather);
  ASSERT_TRUE(started);
  ASSERT_EQ(started->status, 202) << started->body;
  const std::string id = json::parse(started->body)["id"];
  while (s.get("/api/jobs/" + id)["progress"]["hours_done"] < 10) std::this_thread::sleep_for(10ms);
  s.client->Delete(("/api/jobs/" + id).c_str());
  const json cancelled = finishedJob(s, id);
  EXPECT_EQ(cancelled["state"], "cancelled");
  EXPECT_LT(cancelled["progress"]["hours_done"].get<int>(), 8760);
}

TEST(ServerApi, AClientThatGoesAwayCancelsItsRunAndARunOverTheTimeLimitEndsWithItsError) {
  ServerOptions o = options(1, 0);
  o.timeLimit = 300ms;
  Running s(o);
  const std::string design = fileText(kExamples / "design_ip.json");
  const auto started = std::chrono::steady_clock::now();
  auto late = s.post(kLongCurve, design);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->status, 422);
  EXPECT_EQ(json::parse(late->body)["error"]["code"], "time_limit");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);

  Running t(options(1, 0));
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(t.server->port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const std::string request = std::string("POST ") + kLongCurve + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                              "Content-Type: application/json\r\nContent-Length: " + std::to_string(design.size()) +
                              "\r\n\r\n" + design;
  ASSERT_EQ(::send(sock, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  while (t.get("/healthz")["admitted"] == 0) std::this_thread::sleep_for(5ms);
  ::close(sock);
  const auto closed = std::chrono::steady_clock::now();
  while (t.get("/healthz")["admitted"] != 0 && std::chrono::steady_clock::now() - closed < 5s)
    std::this_thread::sleep_for(5ms);
  EXPECT_LT(std::chrono::steady_clock::now() - closed, 1s);
  auto next = t.post("/api/run", design);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200);
}

}  // namespace
