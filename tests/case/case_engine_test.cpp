// Independent cases on one case engine: each gives bit for bit what it gives
// in a new engine, whatever ran before it, and the engine's cancellation
// request stays the one its owner names for each run.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "case/case.h"
#include "engine/engine.h"
#include "toolkit/errors.h"

namespace zelbar::cases {
namespace {

struct Named {
  std::string name;
  Case c;
};

// Cases that leave the window otherwise than they found it, in an order in
// which each follows one that differs from it.
std::vector<Named> mixedCases() {
  const Case ip = designCase(UnitSystem::IP);
  Case failing = ip;  // no isotherm the cell model can use: a run-time error
  failing.model.cellModel = "Valtrope";
  failing.model.isotherms = {"Langmuir"};
  Case purge = ip;  // the purge outlet fed to the reactivation inlet
  purge.reactivation.share = 90;
  purge.reactivation.temperature = 250;
  purge.purge.share = 30;
  purge.purge.velocity = 600;
  purge.purge.temperature = 86;
  purge.purge.moisture = 91;
  purge.purge.flow = Flow::Parallel;
  purge.purgeToReactivation = true;
  purge.rotor = {12, false, 200};
  Case otherModel = designCase(UnitSystem::SI);
  otherModel.model.cellModel = "Pellan Type 1";
  otherModel.model.isotherms = {"Langmuir"};
  otherModel.model.parameters.rateConstant = 450;
  otherModel.model.parameters.langmuirSeparationPct = 80;
  Case replaced = ip;  // above the range: a warning, the maximum used
  replaced.process.temperature = 130;
  replaced.reactivation.flow = Flow::Parallel;
  replaced.elevation = 1200;
  return {{"design IP", ip},
          {"failing", failing},
          {"purge feedback", purge},
          {"design SI", designCase(UnitSystem::SI)},
          {"failing in SI", converted(failing, UnitSystem::SI)},
          {"other model", otherModel},
          {"purge feedback in SI", converted(purge, UnitSystem::SI)},
          {"replaced inlet", replaced},
          {"failing again", failing},
          {"design IP again", ip}};
}

nlohmann::ordered_json asJson(const RunResult& r) { return runResultToJson(r); }

TEST(CaseEngine, EachCaseGivesWhatANewEngineGives) {
  Locale comma = Locale::invariant();
  comma.decimalSeparator = ",";
  comma.groupingSeparator = ".";
  for (const Locale& locale : {Locale::invariant(), comma}) {
    CaseEngine engine(locale);
    for (const auto& [name, c] : mixedCases()) {
      for (std::optional<UnitSystem> units : {std::optional<UnitSystem>(), std::optional(UnitSystem::SI)}) {
        // A new engine that the case enters whole, its unit system first.
        const std::unique_ptr<Engine> alone = startedEngine(locale);
        EXPECT_EQ(asJson(runCase(engine, c, units)), asJson(runCase(*alone, c, units)))
            << name << (units ? " in SI" : "") << ", decimal separator " << locale.decimalSeparator;
      }
    }
  }
  // The mix holds what it should: an error, a warning, a purge, a search.
  CaseEngine engine;
  const std::vector<Named> mix = mixedCases();
  EXPECT_TRUE(runCase(engine, mix[1].c).error);
  EXPECT_FALSE(runCase(engine, mix[7].c).warnings.empty());
  EXPECT_TRUE(runCase(engine, mix[2].c).results->purge);
  EXPECT_TRUE(runCase(engine, mix[4].c).error);
  EXPECT_TRUE(runCase(engine, mix[6].c).results->purge);
  EXPECT_FALSE(runCase(engine, mix[0].c).trials.empty());
}

TEST(CaseEngine, TheCancellationRequestIsTheOneNamedForEachRun) {
  const Case design = designCase(UnitSystem::IP);
  const nlohmann::ordered_json alone = asJson(runCase(design));
  CancelFlag stop{true};
  CaseEngine engine;
  // A start-up stopped is no start-up: the next use starts again.
  try {
    engine.fresh(&stop);
    ADD_FAILURE() << "the start-up ran to its end with the stop request set";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kCancelled);
  }
  EXPECT_FALSE(engine.started());
  EXPECT_EQ(asJson(runCase(engine, design)), alone);
  ASSERT_TRUE(engine.started());

  const RunResult stopped = runCase(engine, design, {}, &stop);
  ASSERT_TRUE(stopped.error);
  EXPECT_EQ(stopped.error->number, err::kCancelled);
  // The next run answers to no request, and nothing of the stopped run stays.
  EXPECT_EQ(asJson(runCase(engine, design)), alone);
  EXPECT_EQ(engine.fresh().frmMain.solver.cancel, nullptr);
}

}  // namespace
}  // namespace zelbar::cases
