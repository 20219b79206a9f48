// Host calculations through the public class, after the component's start-up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "class_reference.h"
#include "component/cls_zelbar.h"
#include "component/design_case.h"
#include "engine/engine.h"
#include "support/run_time_error.h"

namespace zelbar {
namespace {

// Copies every property value from one instance to another.
void copyProperties(const clsZelbar& from, clsZelbar& to) {
  for (const PropertyInfo& p : clsZelbarProperties()) to.put(p.n, from.get(p.n));
}

class HostCalculation : public ::testing::Test {
 protected:
  HostCalculation() : host(engine) {
    engine.Main();
    applyDesignCase(host);
    host.iRPH = 12;
  }

  int errorOf(clsZelbar& c) {
    return testing::errorNumberOf([&] { c.Calculate(); });
  }

  Engine engine;
  clsZelbar host;
};

// The design case through the speed search, as the reference table has it.
const testing::ReferenceCase& designSearch() {
  static const testing::ReferenceCase c = testing::referenceCase("host_cases.json", "design-search");
  return c;
}

TEST_F(HostCalculation, SpeedSearchChoosesTheStartUpSpeed) {
  const double startUpSpeed = engine.state.RPH;
  host.iRPH = 0;
  host.Calculate();
  EXPECT_EQ(host.oRPH, designSearch().outputs.at("oRPH").get<double>());
  EXPECT_EQ(host.oRPH, startUpSpeed);
  // Upwards from 2 until the outlet rose, then half steps around the best and the winner again.
  EXPECT_EQ(testing::trialSpeeds(engine), designSearch().trialSpeeds);
}

TEST_F(HostCalculation, NegativeSpeedKeepsThePreviousSpeed) {
  const double startUpSpeed = engine.state.RPH;
  host.iRPH = -1;
  host.Calculate();
  EXPECT_EQ(startUpSpeed, designSearch().outputs.at("oRPH").get<double>());  // the start-up search's choice
  EXPECT_EQ(host.oRPH, startUpSpeed);
  EXPECT_FALSE(engine.state.OptRPH);
}

TEST_F(HostCalculation, OutputsAreInchPound) {
  host.Calculate();
  EXPECT_NEAR(host.oDeltaP1, engine.state.Sect1DeltaP / 249.09, 1e-15);
  EXPECT_EQ(host.oSect1BTUlbout, std::round(host.oSect1BTUlbout));
  // Dew points in °F with one decimal, also while the window shows SI.
  const double dewF = host.oDewPtTemp1;
  EXPECT_NEAR(dewF * 10, std::round(dewF * 10), 1e-9);
  engine.frmMain.chkSI->setValue(1);
  host.Calculate();
  EXPECT_EQ(host.oDewPtTemp1, dewF);
  EXPECT_NEAR(engine.state.DewPtTemp[0], (dewF - 32) / 1.8, 0.06);
}

TEST_F(HostCalculation, AbsentSection3LeavesItsOutputs) {
  host.oSect3Tout = 1;
  host.oSect3Wout = 2;
  host.oSect3BTUlbout = 3;
  host.oDewPtTemp3 = 4;
  host.oDeltaP3 = 5;
  host.Calculate();
  EXPECT_EQ(host.oSect3Tout, 1);
  EXPECT_EQ(host.oSect3Wout, 2);
  EXPECT_EQ(host.oSect3BTUlbout, 3);
  EXPECT_EQ(host.oDewPtTemp3, 4);
  EXPECT_EQ(host.oDeltaP3, 5);
}

TEST_F(HostCalculation, ThreeSectionsConvergeAndBalance) {
  host.iSect3Fraction = 45;
  host.Calculate();
  EXPECT_GT(host.oSect3Tout, 0);
  EXPECT_LT(std::abs(host.oWbalance), 0.0005);
  EXPECT_NEAR(host.oTbalance, 0, 1e-9);
  EXPECT_GT(engine.frmMain.solver.cycles, 1);
}

TEST_F(HostCalculation, InstancesKeepTheirOwnOutputs) {
  clsZelbar other(engine);
  copyProperties(host, other);
  other.iSect1Wi = 60;
  host.Calculate();
  const double first = host.oSect1Wout;
  other.Calculate();
  EXPECT_NE(other.oSect1Wout, first);
  EXPECT_EQ(host.oSect1Wout, first);
}

TEST_F(HostCalculation, PerformanceFactorScalesTheProcessOutletAndConverges) {
  engine.frmMain.txtPF->setText("90");
  host.Calculate();
  EXPECT_DOUBLE_EQ(engine.state.Sect1Wout, 0.9 * engine.state.PassWout);
  EXPECT_LT(engine.frmMain.solver.cycles, 1000);
}

TEST_F(HostCalculation, PurgeFeedbackOnRequest) {
  host.iSect3Fraction = 45;
  host.Calculate();
  const double plain = host.oSect1Wout;
  host.iPurgeReact = true;
  host.Calculate();
  EXPECT_EQ(engine.frmMain.chkSect3Moist->value(), 1);
  EXPECT_NE(host.oSect1Wout, plain);
  EXPECT_NEAR(engine.state.Sect2Wi, host.oSect3Wout / 7000, 1e-3);
}

TEST_F(HostCalculation, FaultsEndWithTheirErrors) {
  struct Case {
    const char* what;
    std::function<void(clsZelbar&, Engine&)> set;
    int error;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"process face velocity 0", [](clsZelbar& c, Engine&) { c.iSect1Vel = 0; }, err::kDivisionByZero},
      {"reactivation face velocity 0", [](clsZelbar& c, Engine&) { c.iSect2Vel = 0; }, err::kDivisionByZero},
      {"section 2 share 0", [](clsZelbar& c, Engine&) { c.iSect2Fraction = 0; }, err::kDivisionByZero},
      {"not a finite number", [nan](clsZelbar& c, Engine&) { c.iSect1Ti = nan; }, err::kNotFinite},
      {"infinite elevation", [](clsZelbar& c, Engine&) { c.iElevation = INFINITY; }, err::kNotFinite},
      {"reactivation not drier", [](clsZelbar& c, Engine&) { c.iSect2Ti = 80; }, err::kReactivationNotDrier},
      {"no isotherm", [](clsZelbar&, Engine& e) { e.frmMain.chkIso(2).setValue(0); }, err::kNoIsotherm},
      {"Valtrope", [](clsZelbar&, Engine& e) { e.frmMain.optModel(4).setValue(true); }, err::kNoTransferLaw},
      {"cycle bound", [](clsZelbar&, Engine& e) { e.frmMain.solver.maxCycles = 3; }, err::kNoPeriodicState},
  };
  for (const Case& c : cases) {
    Engine e;
    e.Main();
    clsZelbar call(e);
    copyProperties(host, call);
    c.set(call, e);
    EXPECT_EQ(errorOf(call), c.error) << c.what;
  }
}

TEST_F(HostCalculation, PropertiesByNumberAndName) {
  host.put(0, 0.0);
  EXPECT_FALSE(host.iDLL);
  host.put(0, -1.0);
  EXPECT_TRUE(host.iDLL);
  host.put(findProperty("isect1ti")->n, 77.0);
  EXPECT_EQ(host.iSect1Ti, 77);
  EXPECT_EQ(std::get<double>(host.get(2)), 77);
  EXPECT_EQ(findProperty("nope"), nullptr);
  EXPECT_EQ(findPropertyByN(35), nullptr);
  EXPECT_STREQ(findPropertyByN(36)->name, "oError");
  EXPECT_THROW(host.get(35), RuntimeError);
}

}  // namespace
}  // namespace zelbar
