// Warm starts of an ordered batch: each case at a fixed speed starts from
// the matrix the case before it converged to. Its results stay within the
// cyclic convergence test of a cold start, it takes fewer cycles, and every
// case that may not start warm gives the cold result bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "case/batch_runner.h"
#include "case/case.h"
#include "model/units.h"
#include "solver/rotor_solver.h"

namespace zelbar::cases {
namespace {

// The design wheel at its fixed speed through a day of process air (°F,
// gr/lb) that rises and falls hour by hour, as a year's hours follow.
std::vector<Case> orderedDay(const Case& base) {
  std::vector<Case> day;
  for (int hour = 0; hour < 24; ++hour) {
    Case c = base;
    const double phase = 2 * M_PI * hour / 24;
    c.process.temperature = 80 + 12 * std::sin(phase);
    c.process.moisture = 75 + 20 * std::cos(phase);
    c.solver.warmStart = true;
    day.push_back(c);
  }
  return day;
}

Case fixedSpeedDesign() {
  Case c = designCase(UnitSystem::IP);
  c.rotor.search = false;
  return c;
}

// A purge section, whose pass starts a cold run's cycles.
Case purge() {
  Case c = fixedSpeedDesign();
  c.reactivation.share = 90;
  c.reactivation.temperature = 250;
  c.purge.share = 30;
  c.purge.velocity = 600;
  c.purge.temperature = 86;
  c.purge.moisture = 91;
  c.purge.flow = Flow::Parallel;
  c.rotor = {12, false, 200};
  return c;
}

void expectSameResults(const RunResult& a, const RunResult& b, const std::string& what) {
  ASSERT_TRUE(a.results && b.results) << what;
  EXPECT_EQ(flatResults(a), flatResults(b)) << what;
  EXPECT_EQ(a.cycles, b.cycles) << what;
  EXPECT_EQ(a.evaluations, b.evaluations) << what;
}

TEST(WarmStart, OrderedCasesStayWithinTheCycleTestOfColdStartsInFewerCycles) {
  struct Chain {
    const char* name;
    Case base;
  };
  for (const Chain& chain : {Chain{"design", fixedSpeedDesign()}, Chain{"purge", purge()}}) {
    CaseEngine warmEngine, coldEngine;
    double worstTempC = 0, worstMoisture = 0;  // °C, gr/lb
    long warmCycles = 0, coldCycles = 0;
    const std::vector<Case> day = orderedDay(chain.base);
    for (size_t i = 0; i < day.size(); ++i) {
      const RunResult warm = runCase(warmEngine, day[i], {}, nullptr, false, true);
      const RunResult cold = runCase(coldEngine, day[i]);
      ASSERT_TRUE(warm.results && cold.results) << chain.name << " hour " << i;
      EXPECT_EQ(warm.warmStarted, i > 0) << chain.name << " hour " << i;
      EXPECT_FALSE(cold.warmStarted);
      const double dT = std::abs(warm.results->process.outletTemperature - cold.results->process.outletTemperature);
      worstTempC = std::max(worstTempC, dT / 1.8);
      worstMoisture = std::max(
          worstMoisture, std::abs(warm.results->process.outletMoisture - cold.results->process.outletMoisture));
      if (i > 0) warmCycles += warm.cycles, coldCycles += cold.cycles;
    }
    // The outlet of a converged run moves by at most the cycle test's
    // tolerance from one cycle to the next; a warm start lands as close to
    // the cold run's outlet.
    EXPECT_LE(worstTempC, kCycleTempTolC) << chain.name;
    EXPECT_LT(warmCycles, coldCycles) << chain.name;
    std::printf("%s: largest deviation from cold starts %.5f degC, %.5f gr/lb; cycles %ld warm, %ld cold\n",
                chain.name, worstTempC, worstMoisture, warmCycles, coldCycles);
  }
}

TEST(WarmStart, CasesThatMayNotStartWarmGiveTheColdResultBitForBit) {
  const Case base = fixedSpeedDesign();
  const std::vector<Case> day = orderedDay(base);
  CaseEngine engine, fresh;
  const RunResult first = runCase(engine, day[0], {}, nullptr, false, true);  // nothing before it
  expectSameResults(first, runCase(fresh, day[0]), "the first case");
  EXPECT_FALSE(first.warmStarted);

  Case notAsked = day[1];
  notAsked.solver.warmStart = false;
  const RunResult cold = runCase(engine, notAsked, {}, nullptr, false, true);
  expectSameResults(cold, runCase(fresh, notAsked), "a case that does not ask");
  EXPECT_FALSE(cold.warmStarted);

  // The case before did not ask either, so it left no matrix to start from.
  const RunResult afterCold = runCase(engine, day[2], {}, nullptr, false, true);
  expectSameResults(afterCold, runCase(fresh, day[2]), "a case after one that did not ask");

  Case feedback = purge();
  feedback.process = day[4].process;
  feedback.solver.warmStart = true;
  feedback.purgeToReactivation = true;
  const RunResult fedBack = runCase(engine, feedback, {}, nullptr, false, true);
  expectSameResults(fedBack, runCase(fresh, feedback), "the purge feedback");
  EXPECT_FALSE(fedBack.warmStarted);

  ASSERT_TRUE(runCase(engine, day[2], {}, nullptr, false, true).results);  // a matrix to start from again
  Case search = day[3];
  search.rotor.search = true;
  const RunResult searched = runCase(engine, search, {}, nullptr, false, true);
  expectSameResults(searched, runCase(fresh, search), "a speed search");
  EXPECT_FALSE(searched.warmStarted);

  ASSERT_TRUE(runCase(engine, day[2], {}, nullptr, false, true).results);
  Case failing = day[4];
  failing.model.cellModel = "Valtrope";  // no transfer law: a run-time error
  failing.model.isotherms = {"Langmuir"};
  EXPECT_TRUE(runCase(engine, failing, {}, nullptr, false, true).error);
  const RunResult afterFault = runCase(engine, day[5], {}, nullptr, false, true);
  expectSameResults(afterFault, runCase(fresh, day[5]), "a case after a failing one");
  EXPECT_FALSE(afterFault.warmStarted);
}

TEST(WarmStart, ABatchInChainsGivesTheSameResultsOnAnyNumberOfWorkers) {
  const std::vector<Case> day = orderedDay(fixedSpeedDesign());
  const size_t chain = 5;
  auto runBatch = [&](unsigned jobs) {
    BatchRunner runner(jobs);
    BatchOptions options;
    options.chain = chain;
    std::vector<RunResult> out;
    runner.run(
        day.size(),
        [&](size_t i, CaseEngine& engine, const CancelFlag* stop) -> std::optional<RunResult> {
          return runCase(engine, day[i], {}, stop, false, i % chain != 0);
        },
        [&](size_t, RunResult&& r) { out.push_back(std::move(r)); }, options);
    return out;
  };
  const std::vector<RunResult> one = runBatch(1), four = runBatch(4);
  ASSERT_EQ(one.size(), day.size());
  ASSERT_EQ(four.size(), day.size());
  for (size_t i = 0; i < day.size(); ++i) {
    expectSameResults(one[i], four[i], "item " + std::to_string(i));
    EXPECT_EQ(four[i].warmStarted, i % chain != 0) << i;
  }
}

}  // namespace
}  // namespace zelbar::cases
