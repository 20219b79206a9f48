#include "window/moist_calculator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelbar {
namespace {

class MoistCalcTest : public ::testing::Test {
 protected:
  // Runs one conversion; returns the caption of the answer label.
  std::string run(double reading, double dryBulb, MoistReading kind, bool si = false, double elevationFt = 0) {
    s.MoistIn = reading;
    s.TempIn = dryBulb;
    s.MoistUnit = kind;
    s.SIUnits = si;
    s.MoistElev = elevationFt;
    calc.MoistCalc(s, view);
    return answer.caption();
  }
  size_t messages() const { return app.headlessMessageBox.shown.size(); }

  ui::Application app;
  ui::Label answer{"lblAnswer"};
  int painted = 0;
  MoistCalcView view{app, answer, [this] { ++painted; }};
  ModelState s;
  MoistCalculator calc;
};

TEST_F(MoistCalcTest, ReadingsOfEachKindGiveTheHumidityRatio) {
  struct Case {
    double reading, dryBulb;
    MoistReading kind;
    bool si;
    double elevationFt;
    const char* shown;
  };
  const Case cases[] = {
      {50, 86, kRHReading, false, 0, "93.2"},
      {50, 86, kRHReading, false, 5000, "114.2"},
      {70, 86, kWetBulbReading, false, 0, "84.3"},
      {86, 86, kWetBulbReading, false, 0, "190.4"},  // wet bulb equal to the dry bulb passes
      {100, 86, kRHReading, false, 0, "190.4"},
      {60, 86, kDewPointReading, false, 0, "77.3"},
      {0.01, 86, kRatioReading, false, 0, "70.0"},
      {91, 86, kGrainsReading, false, 0, "91.0"},
      {500, 86, kGrainsReading, false, 0, "500.0"},  // a limit itself passes
      {-5, 86, kGrainsReading, false, 0, "-5.00"},   // no lower limit
      {50, 30, kRHReading, true, 0, "13.3"},
      {10, 30, kGrainsReading, true, 0, "10.0"},
      {5.25, 30, kGrainsReading, true, 0, "5.25"},  // two decimals below 10
      {0.01, 30, kRatioReading, true, 0, "10.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.reading, c.dryBulb, c.kind, c.si, c.elevationFt), c.shown)
        << c.reading << " kind " << c.kind << (c.si ? " SI" : " IP") << " at " << c.elevationFt << " ft";
    EXPECT_FALSE(s.MoistStale);
  }
  EXPECT_EQ(messages(), 0u);
}

TEST_F(MoistCalcTest, SiWetBulbAndDewPointAreConvertedToFahrenheit) {
  // 30 °C = 86 °F; a 21.111 °C wet bulb is the 70 °F one.
  const std::string ip = run(70, 86, kWetBulbReading);
  const double ipAnswer = s.MoistAnswer;
  run((70 - 32) / 1.8, 30, kWetBulbReading, true);
  EXPECT_NEAR(s.MoistAnswer, ipAnswer / 7, 1e-9);
  run((60 - 32) / 1.8, 30, kDewPointReading, true);
  EXPECT_EQ(answer.caption(), "11.0");
  EXPECT_EQ(ip, "84.3");
}

TEST_F(MoistCalcTest, OutOfRangeShowsTheMessageAndKeepsThePreviousAnswer) {
  run(50, 86, kRHReading);
  const double before = s.MoistAnswer;
  struct Case {
    double reading, dryBulb;
    MoistReading kind;
    double elevationFt;
  };
  const Case cases[] = {
      {101, 86, kRHReading, 0},
      {87, 86, kWetBulbReading, 0},
      {87, 86, kDewPointReading, 0},
      {0.072, 86, kRatioReading, 0},
      {501, 86, kGrainsReading, 0},
      {50, 86, kRHReading, 1e200},  // a pressure beyond range: a floating-point fault takes the same path
  };
  for (const Case& c : cases) {
    const size_t shownBefore = messages();
    painted = 0;
    EXPECT_EQ(run(c.reading, c.dryBulb, c.kind, false, c.elevationFt), "93.2") << c.reading << " kind " << c.kind;
    EXPECT_EQ(s.MoistAnswer, before);
    EXPECT_TRUE(s.MoistStale);
    EXPECT_EQ(painted, 1);
    ASSERT_EQ(messages(), shownBefore + 1);
    const ui::MessageBoxCall& m = app.headlessMessageBox.shown.back();
    EXPECT_EQ(m.prompt, "Input variable is out of range, check to see if units are consistent with input value.");
    EXPECT_EQ(m.style, ui::kMsgExclamation);
    EXPECT_EQ(m.title, "Error");
    EXPECT_EQ(m.helpFile, "psych.hlp");
    EXPECT_EQ(m.helpContext, 600);
  }
}

TEST_F(MoistCalcTest, AnUnknownKindKeepsThePreviousHumidityRatio) {
  run(0.01, 86, kRatioReading);
  s.MoistUnit = 7;
  calc.MoistCalc(s, view);
  EXPECT_EQ(answer.caption(), "70.0");
  run(0.01, 30, kRatioReading, true);
  s.MoistUnit = 7;
  s.SIUnits = false;
  calc.MoistCalc(s, view);  // the kept ratio in the other unit system
  EXPECT_EQ(answer.caption(), "70.0");
}

TEST(MoistCalculatorRoutines, SaturationPressureTakesTheMeanAtFreezing) {
  MoistCalculator m;
  const double at32 = m.SatPressF(32);
  EXPECT_NEAR(at32, 0.0886446, 5e-8);
  EXPECT_EQ(at32, (m.satPressPsia[0] + m.satPressPsia[1]) / 2);
  EXPECT_EQ(m.SatPressF(33), m.satPressPsia[0]);
  EXPECT_EQ(m.SatPressF(31), m.satPressPsia[1]);
  EXPECT_GT(m.satPressPsia[0], m.satPressPsia[1]);  // water above ice below freezing
}

TEST(MoistCalculatorRoutines, BarometricPressureIsSinglePrecision) {
  const double exact = 14.696 - 0.000529560941478 * 5000 + 1.0592442992e-10 * 5000.0 * 5000.0;
  EXPECT_EQ(MoistCalculator::BaroPressure(5000), static_cast<float>(exact));
  EXPECT_NE(static_cast<double>(MoistCalculator::BaroPressure(5000)), exact);
  EXPECT_EQ(MoistCalculator::BaroPressure(0), 14.696f);
}

}  // namespace
}  // namespace zelbar
