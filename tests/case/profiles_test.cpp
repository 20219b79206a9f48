// What a run records: the outlet air through each pass and the matrix
// through the depth for the last cycle, the convergence history, and the
// speed curve against the speed search.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "case/case.h"
#include "engine/engine.h"
#include "toolkit/errors.h"

namespace zelbar::cases {
namespace {

struct Variant {
  const char* name;
  UnitSystem units;
  double purgeShare;
  Flow reactivationFlow, purgeFlow;
  bool feedback = false;  // the purge outlet's moisture into the reactivation inlet: four solver runs
};

// The design case and purge cases with flow directions paired, the speed
// searched (what is recorded is the search's last run, at the chosen speed).
Case variantCase(const Variant& v) {
  Case c = designCase(v.units);
  c.purge.share = v.purgeShare;
  c.reactivation.flow = v.reactivationFlow;
  c.purge.flow = v.purgeFlow;
  c.purgeToReactivation = v.feedback;
  return c;
}

const Variant kVariants[] = {
    {"design IP", UnitSystem::IP, 0, Flow::Counter, Flow::Counter},
    {"design SI", UnitSystem::SI, 0, Flow::Counter, Flow::Counter},
    {"parallel reactivation", UnitSystem::IP, 0, Flow::Parallel, Flow::Counter},
    {"purge, both counter", UnitSystem::IP, 30, Flow::Counter, Flow::Counter},
    {"purge parallel", UnitSystem::SI, 30, Flow::Counter, Flow::Parallel},
    {"purge, both parallel", UnitSystem::IP, 30, Flow::Parallel, Flow::Parallel},
    {"purge feedback", UnitSystem::IP, 30, Flow::Counter, Flow::Counter, true},
};

// The sum in the order of the march, divided by the steps: the solver's own.
double passMean(const Profile& p, int steps) {
  double sum = 0;
  for (int i = 0; i < steps; ++i) sum += p[i];
  return sum / steps;
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

struct Recorded {
  std::unique_ptr<Engine> engine;
  RunResult result;
};

Recorded recordedRun(const Case& c) {
  Recorded r{startedEngine(), {}};
  setRecording(*r.engine, true);
  r.result = runCase(*r.engine, c);
  return r;
}

TEST(Profiles, PassMeansAreTheReportedOutlets) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const Case c = variantCase(v);
    ASSERT_EQ(c.model.parameters.performanceFactorPct, 100);
    const Recorded run = recordedRun(c);
    ASSERT_FALSE(run.result.error) << run.result.error->description;
    const ModelState& s = run.engine->state;
    const RunRecord& rec = run.engine->frmMain.solver.record;
    ASSERT_TRUE(rec.complete);
    const PassRecord& process = rec.passes[0];
    const PassRecord& reactivation = rec.passes[1];
    ASSERT_EQ(process.steps, 25);
    ASSERT_EQ(process.cells, 25);
    // Bit for bit in the solver's units.
    EXPECT_EQ(passMean(process.outletTemperature, process.steps), s.Sect1Tout);
    EXPECT_EQ(passMean(process.outletMoisture, process.steps), s.Sect1Wout);
    EXPECT_EQ(passMean(reactivation.outletMoisture, reactivation.steps), s.Sect2Wout);
    EXPECT_EQ(rec.passes[2].present, v.purgeShare > 0);
    if (v.purgeShare > 0) {
      EXPECT_EQ(passMean(rec.passes[2].outletTemperature, rec.passes[2].steps), s.Sect3Tout);
      EXPECT_EQ(passMean(rec.passes[2].outletMoisture, rec.passes[2].steps), s.Sect3Wout);
    }
    // In the case's units, to the rounding of the conversion.
    ASSERT_TRUE(run.result.profiles);
    const Profiles& p = *run.result.profiles;
    const Results& res = *run.result.results;
    EXPECT_DOUBLE_EQ(mean(p.process.outletTemperature), res.process.outletTemperature);
    EXPECT_DOUBLE_EQ(mean(p.process.outletMoisture), res.process.outletMoisture);
    EXPECT_DOUBLE_EQ(mean(p.reactivation.outletMoisture), res.reactivation.outletMoisture);
    ASSERT_EQ(p.purge.has_value(), res.purge.has_value());
    if (p.purge) {
      EXPECT_DOUBLE_EQ(mean(p.purge->outletMoisture), res.purge->outletMoisture);
    }
  }
}

TEST(Profiles, ProcessMoistureIsRecordedBeforeThePerformanceFactor) {
  Case c = designCase(UnitSystem::IP);
  c.rotor.search = false;
  c.model.parameters.performanceFactorPct = 90;
  const Recorded run = recordedRun(c);
  const Profiles& p = *run.result.profiles;
  EXPECT_DOUBLE_EQ(mean(p.process.outletMoisture) * 0.9, run.result.results->process.outletMoisture);
  EXPECT_DOUBLE_EQ(p.convergence.back().outletMoisture * 0.9, run.result.results->process.outletMoisture);
}

TEST(Profiles, TheLastMatrixIsWhereTheNextCycleStarts) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const Recorded run = recordedRun(variantCase(v));
    const RotorSolver& solver = run.engine->frmMain.solver;
    const PassRecord& process = solver.record.passes[0];
    // The process pass ends the cycle, and the profiles it leaves are the
    // ones the next cycle's first pass takes.
    for (int d = 0; d < process.cells; ++d) {
      EXPECT_EQ(process.matrixTemperature[d], solver.temperatureProfile()[d]) << d;
      EXPECT_EQ(process.matrixLoading[d], solver.loadingProfile()[d]) << d;
    }
  }
}

TEST(Profiles, BothCellMarchesRecordTheSame) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    std::array<RunRecord, 2> records;
    for (bool interleave : {true, false}) {
      const auto engine = startedEngine();
      engine->frmMain.solver.interleaveCells = interleave;
      setRecording(*engine, true);
      ASSERT_FALSE(runCase(*engine, variantCase(v)).error);
      records[interleave] = engine->frmMain.solver.record;
    }
    for (int k = 0; k < 3; ++k) {
      const PassRecord &a = records[0].passes[k], &b = records[1].passes[k];
      EXPECT_EQ(a.outletTemperature, b.outletTemperature) << k;
      EXPECT_EQ(a.outletMoisture, b.outletMoisture) << k;
      EXPECT_EQ(a.matrixTemperature, b.matrixTemperature) << k;
      EXPECT_EQ(a.matrixLoading, b.matrixLoading) << k;
    }
    ASSERT_EQ(records[0].cycles.size(), records[1].cycles.size());
    EXPECT_EQ(records[0].cycles.back().moistureBalance, records[1].cycles.back().moistureBalance);
  }
}

// A search's trials on worker engines hand their values back to the
// engine, the recording with them.
TEST(Profiles, AParallelSearchRecordsItsChosenRunAsTheSequentialOne) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    std::array<RunRecord, 2> records;
    for (int jobs : {1, 4}) {
      const auto engine = startedEngine();
      engine->searchPool.setJobs(jobs);
      setRecording(*engine, true);
      const RunResult r = runCase(*engine, variantCase(v));
      ASSERT_FALSE(r.error);
      ASSERT_TRUE(r.profiles);
      records[jobs > 1] = engine->frmMain.solver.record;
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(records[0].passes[k].outletMoisture, records[1].passes[k].outletMoisture) << k;
      EXPECT_EQ(records[0].passes[k].matrixLoading, records[1].passes[k].matrixLoading) << k;
    }
    ASSERT_EQ(records[0].cycles.size(), records[1].cycles.size());
    EXPECT_EQ(records[0].cycles.back().outletMoisture, records[1].cycles.back().outletMoisture);
  }
}

TEST(Profiles, EverySectionsMatrixCountsFromTheProcessInletFace) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const Profiles p = *recordedRun(variantCase(v)).result.profiles;
    // The process air loads the matrix most where it enters.
    EXPECT_GT(p.process.matrixLoading.front(), p.process.matrixLoading.back());
    // The hot reactivation air heats the matrix most, and dries it most, at
    // the face it enters: the process outlet face against the process air.
    const std::vector<double>& t2 = p.reactivation.matrixTemperature;
    const std::vector<double>& w2 = p.reactivation.matrixLoading;
    if (v.reactivationFlow == Flow::Counter) {
      EXPECT_GT(t2.back(), t2.front());
      EXPECT_LT(w2.back(), w2.front());
    } else {
      EXPECT_GT(t2.front(), t2.back());
      EXPECT_LT(w2.front(), w2.back());
    }
    // The purge air, cooler than the matrix it meets, cools it most at the
    // face it enters.
    if (p.purge) {
      const std::vector<double>& t3 = p.purge->matrixTemperature;
      if (v.purgeFlow == Flow::Counter)
        EXPECT_LT(t3.back(), t3.front());
      else
        EXPECT_LT(t3.front(), t3.back());
    }
    for (const SectionProfiles* s : {&p.process, &p.reactivation}) {
      EXPECT_EQ(s->outletTemperature.size(), 25u);
      EXPECT_EQ(s->matrixLoading.size(), 25u);
      for (double w : s->matrixLoading) EXPECT_TRUE(w > 0 && w < 1) << w;  // kg/kg in both unit systems
    }
  }
}

TEST(Profiles, ConvergenceHistoryEndsAtTheReportedRun) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const RunResult r = recordedRun(variantCase(v)).result;
    const std::vector<ConvergencePoint>& history = r.profiles->convergence;
    ASSERT_EQ(static_cast<long>(history.size()), r.cycles);
    for (std::size_t i = 0; i < history.size(); ++i) {
      EXPECT_EQ(history[i].cycle, static_cast<long>(i) + 1);
      // The first cycle with a purge section has no balances of its own.
      const bool balanced = !(i == 0 && v.purgeShare > 0);
      EXPECT_EQ(history[i].temperatureBalance.has_value(), balanced);
      EXPECT_EQ(history[i].moistureBalance.has_value(), balanced);
    }
    EXPECT_EQ(history.back().outletTemperature, r.results->process.outletTemperature);
    EXPECT_LE(std::abs(*history.back().moistureBalance * 100), kCycleWbalTolPct);
    const double t = history.back().outletTemperature, tBefore = history[history.size() - 2].outletTemperature;
    EXPECT_LE(std::abs(t - tBefore), kCycleTempTolC * (v.units == UnitSystem::IP ? 1.8 : 1) + 1e-12);
  }
}

TEST(Profiles, RecordingChangesNoResultAndIsOffByDefault) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    Case c = variantCase(v);
    c.rotor.search = v.purgeShare == 0;  // the search's runs too
    const RunResult plain = runCase(c);
    EXPECT_FALSE(plain.profiles);
    nlohmann::ordered_json off = runResultToJson(plain);
    EXPECT_FALSE(off.contains("profiles"));
    RunOptions options;
    options.profiles = true;
    nlohmann::ordered_json on = runResultToJson(runCase(c, options));
    ASSERT_TRUE(on.contains("profiles"));
    on.erase("profiles");
    EXPECT_EQ(on.dump(), off.dump());
  }
}

TEST(Profiles, NoneBeforeARecordedRunNorAfterAFailedOne) {
  const auto engine = startedEngine();
  EXPECT_FALSE(recordedProfiles(*engine, UnitSystem::IP));  // the start-up calculation records nothing
  setRecording(*engine, true);
  ASSERT_FALSE(runCase(*engine, designCase(UnitSystem::IP)).error);
  EXPECT_TRUE(recordedProfiles(*engine, UnitSystem::IP));
  Case dry = designCase(UnitSystem::IP);
  dry.reactivation.temperature = dry.process.temperature;  // no room for drying
  dry.reactivation.moisture = dry.process.moisture;
  const RunResult failed = runCase(*engine, dry);
  ASSERT_TRUE(failed.error);
  EXPECT_FALSE(failed.profiles);
  EXPECT_FALSE(recordedProfiles(*engine, UnitSystem::IP));
}

// A run that ends at its cycle limit still shows what it did: the passes of
// its last cycle and the history up to the failure, marked as not converged.
TEST(Profiles, ARunStoppedAtItsCycleLimitKeepsItsLastCycleAndHistory) {
  const auto engine = startedEngine();
  setRecording(*engine, true);
  engine->frmMain.solver.maxCycles = 3;
  Case c = designCase(UnitSystem::IP);
  c.rotor.search = false;
  const RunResult r = runCase(*engine, c);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->number, 1001);
  EXPECT_FALSE(r.results);
  ASSERT_TRUE(r.profiles);
  EXPECT_FALSE(r.profiles->converged);
  EXPECT_EQ(r.profiles->process.outletTemperature.size(), 25u);
  EXPECT_EQ(r.profiles->reactivation.matrixLoading.size(), 25u);
  ASSERT_EQ(r.profiles->convergence.size(), 3u);
  EXPECT_EQ(r.profiles->convergence.back().cycle, 3);
  EXPECT_EQ(runResultToJson(r).at("profiles").at("converged"), false);
  // A run that converges says so.
  engine->frmMain.solver.maxCycles = 10000;
  const RunResult ok = runCase(*engine, c);
  ASSERT_TRUE(ok.profiles);
  EXPECT_TRUE(ok.profiles->converged);
  EXPECT_EQ(runResultToJson(ok).at("profiles").at("converged"), true);
}

TEST(Profiles, JsonHoldsTheArraysAndNullBalances) {
  const Variant purge = kVariants[3];
  RunOptions options;
  options.profiles = true;
  const RunResult r = runCase(variantCase(purge), options);
  const nlohmann::ordered_json j = runResultToJson(r)["profiles"];
  for (const char* section : {"process", "reactivation", "purge"}) {
    SCOPED_TRACE(section);
    ASSERT_TRUE(j.contains(section));
    for (const char* key : {"outlet_temperature", "outlet_moisture", "matrix_temperature", "matrix_loading"})
      EXPECT_EQ(j[section][key].size(), 25u) << key;
  }
  EXPECT_EQ(j["process"]["outlet_moisture"][3].get<double>(), r.profiles->process.outletMoisture[3]);
  const nlohmann::ordered_json& first = j["convergence"][0];
  EXPECT_EQ(first["cycle"], 1);
  EXPECT_TRUE(first["temperature_balance"].is_null());
  EXPECT_TRUE(first["moisture_balance"].is_null());
  EXPECT_TRUE(j["convergence"][1]["moisture_balance"].is_number());
}

TEST(SpeedCurve, MinimumAndTrialsAreTheSearchs) {
  const Case design = designCase(UnitSystem::IP);
  ASSERT_TRUE(design.rotor.search);
  const RunResult searched = runCase(design);
  ASSERT_EQ(searched.results->rotorSpeed, 10);
  const std::vector<SpeedPoint> curve = speedCurve(design, 2, 36, 0.5);
  ASSERT_EQ(curve.size(), 69u);
  const SpeedPoint* lowest = &curve.front();
  for (const SpeedPoint& p : curve)
    if (p.outletMoisture < lowest->outletMoisture) lowest = &p;
  EXPECT_EQ(lowest->speed, 10);
  EXPECT_EQ(lowest->outletMoisture, searched.results->process.outletMoisture);
  EXPECT_EQ(lowest->outletTemperature, searched.results->process.outletTemperature);
  for (const Trial& t : searched.trials) {
    const auto at = static_cast<std::size_t>((t.speed - 2) / 0.5);
    ASSERT_EQ(curve[at].speed, t.speed);
    EXPECT_EQ(curve[at].outletMoisture, t.outletMoisture) << t.speed;
  }
}

TEST(SpeedCurve, SideBySideIsOneAfterTheOther) {
  const Case c = designCase(UnitSystem::SI);
  const std::vector<SpeedPoint> one = speedCurve(c, 4, 9, 1, 1);
  const std::vector<SpeedPoint> three = speedCurve(c, 4, 9, 1, 3);
  ASSERT_EQ(one.size(), 6u);
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].speed, 4 + static_cast<double>(i));
    EXPECT_EQ(three[i].speed, one[i].speed);
    EXPECT_EQ(three[i].outletMoisture, one[i].outletMoisture);
    EXPECT_EQ(three[i].outletTemperature, one[i].outletTemperature);
  }
  // The results in the units asked for.
  const std::vector<SpeedPoint> ip = speedCurve(c, 4, 4, 1, 1, UnitSystem::IP);
  EXPECT_NEAR(ip[0].outletTemperature, one[0].outletTemperature * 1.8 + 32, 1e-9);
}

TEST(SpeedCurve, Speeds) {
  EXPECT_EQ(speedCurveSpeeds(2, 3, 0.5), (std::vector<double>{2, 2.5, 3}));
  EXPECT_EQ(speedCurveSpeeds(2, 3.2, 0.5), (std::vector<double>{2, 2.5, 3}));
  EXPECT_EQ(speedCurveSpeeds(5, 5, 1), (std::vector<double>{5}));
  EXPECT_EQ(speedCurveSpeeds(0.1, 0.7, 0.1).size(), 7u);  // the last speed despite the rounding of the step
  struct Bad {
    double from, to, step;
    const char* says;
  };
  for (const Bad& b : {Bad{2, 36, 0, "step"}, Bad{2, 36, -1, "step"}, Bad{10, 2, 1, "above the last"},
                       Bad{2, NAN, 1, "numbers"}, Bad{2, 36, 1e-9, "at most"}}) {
    try {
      speedCurveSpeeds(b.from, b.to, b.step);
      ADD_FAILURE() << b.says;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
}

TEST(SpeedCurve, ASpeedOutsideTheWindowsRangeOrAFailedRunNamesTheSpeed) {
  try {
    speedCurve(designCase(UnitSystem::IP), 20, 60, 20, 2);  // 40 and 60 beyond it
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("the speed 40 rev/h is outside"), std::string::npos) << e.what();
  }
  Case dry = designCase(UnitSystem::IP);
  dry.reactivation.temperature = dry.process.temperature;
  dry.reactivation.moisture = dry.process.moisture;
  try {
    speedCurve(dry, 4, 6, 1, 2);
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kReactivationNotDrier);
    EXPECT_EQ(e.description().rfind("at 4 rev/h: ", 0), 0u) << e.description();
  }
}

}  // namespace
}  // namespace zelbar::cases
