#include "window/moist_calculator.h"

#include <cmath>
#include <limits>

#include "toolkit/convert.h"
#include "toolkit/errors.h"
#include "toolkit/fp.h"

namespace zelbar {

namespace {

// Inch-pound constants of this module.
constexpr double kRankinePerF = 459.67;        // °F to °R
constexpr double kFreezingR = 491.67;          // 32 °F in °R
constexpr double kMolRatioIP = 0.62198;        // water / dry air
constexpr double kSeaLevelPsia = 14.696;       // barometric pressure at sea level
constexpr double kPsiaPerFt = 0.000529560941478;
constexpr double kPsiaPerFt2 = 1.0592442992e-10;
constexpr double kGrainsPerLb = 7000;
constexpr double kGramsPerKg = 1000;
// Upper limits of the readings (equality passes; there is no lower limit).
constexpr double kMaxRH = 100;         // %
constexpr double kMaxRatio = 0.071;    // lb/lb
constexpr double kMaxGrains = 500;     // gr/lb
// An answer below this is shown with two decimals, else with one.
constexpr double kTwoDecimalsBelow = 10;

// Hyland–Wexler saturation pressure, ln psia, temperature in °R: over
// liquid water and over ice (ASHRAE Handbook—Fundamentals, inch-pound form).
double lnSatWater(double tR) {
  return fp::div(-10440.397, tR) - 11.29465 - 0.027022355 * tR + 1.289036e-5 * tR * tR -
         2.4780681e-9 * tR * tR * tR + 6.5459673 * fp::log(tR);
}

double lnSatIce(double tR) {
  return fp::div(-10214.165, tR) - 4.8932428 - 0.0053765794 * tR + 1.9202377e-7 * tR * tR +
         3.5575832e-10 * tR * tR * tR - 9.0344688e-14 * tR * tR * tR * tR + 4.1635019 * fp::log(tR);
}

// The range check of a reading failed.
struct OutOfRange {};

}  // namespace

double MoistCalculator::SatPressF(double tempF) {
  const double tR = fp::checked(tempF + kRankinePerF);
  satPressPsia[0] = fp::exp(lnSatWater(tR));
  satPressPsia[1] = fp::exp(lnSatIce(tR));
  if (tR == kFreezingR) return (satPressPsia[0] + satPressPsia[1]) / 2;
  return tR > kFreezingR ? satPressPsia[0] : satPressPsia[1];
}

float MoistCalculator::BaroPressure(double elevationFt) {
  const double p = fp::checked(kSeaLevelPsia - kPsiaPerFt * elevationFt + kPsiaPerFt2 * elevationFt * elevationFt);
  if (std::abs(p) > std::numeric_limits<float>::max()) raise(err::kOverflow);
  return static_cast<float>(p);
}

void MoistCalculator::MoistCalc(ModelState& s, const MoistCalcView& view) {
  const Locale& locale = view.app.locale;
  // Every run-time error on the way (a floating-point fault included) takes
  // the error path of a reading out of range.
  bool done = false;
  try {
    double vm = s.MoistIn;
    double vt = s.TempIn;
    readingIn = vm;
    dryBulbIn = vt;
    // SI readings to the module's inch-pound units. Relative humidities and
    // lb/lb (kg/kg) ratios are the same in both systems.
    if (s.SIUnits) {
      vt = fp::checked(vt * 1.8 + 32);
      if (s.MoistUnit == kWetBulbReading || s.MoistUnit == kDewPointReading) vm = fp::checked(vm * 1.8 + 32);
      if (s.MoistUnit == kGrainsReading) vm = fp::checked(vm * kGrainsPerLb / kGramsPerKg);
    }
    baroPsia = BaroPressure(s.MoistElev);
    const double p = baroPsia;
    double w = W;
    switch (s.MoistUnit) {
      case kWetBulbReading: {
        if (vm > vt) throw OutOfRange{};
        satPsia = SatPressF(vm);
        satRatioWetBulb = fp::div(kMolRatioIP * satPsia, p - satPsia);
        // The inch-pound wet-bulb equation, used above and below freezing.
        w = fp::div(satRatioWetBulb * (1093 - 0.556 * vm) - 0.24 * (vt - vm), 1093 + 0.444 * vt - vm);
        break;
      }
      case kDewPointReading:
        if (vm > vt) throw OutOfRange{};
        satPsia = SatPressF(vm);
        w = fp::div(kMolRatioIP * satPsia, p - satPsia);
        break;
      case kRHReading: {
        if (vm > kMaxRH) throw OutOfRange{};
        satPsia = SatPressF(vt);
        const double pv = vm * satPsia / 100;
        w = fp::div(kMolRatioIP * pv, p - pv);
        break;
      }
      case kRatioReading:
        if (vm > kMaxRatio) throw OutOfRange{};
        w = vm;
        break;
      case kGrainsReading:
        if (vm > kMaxGrains) throw OutOfRange{};
        w = vm / kGrainsPerLb;
        break;
      default: break;  // no kind selected: the previous humidity ratio stands
    }
    const double answer = fp::checked(w * (s.SIUnits ? kGramsPerKg : kGrainsPerLb));
    const std::string shown = formatNumber(answer, answer >= kTwoDecimalsBelow ? "##0.0" : "##0.00", locale);
    W = w;
    s.MoistAnswer = answer;
    view.lblAnswer.setCaption(shown);
    s.MoistStale = false;
    done = true;
  } catch (const OutOfRange&) {
  } catch (const RuntimeError&) {
  }
  if (done) return;
  view.app.msgBox(kMoistRangeMessage, ui::kMsgExclamation, kMoistRangeTitle, kMoistHelpFile, kMoistHelpContext);
  s.MoistStale = true;
  if (view.CheckCalcCalc) view.CheckCalcCalc();
}

}  // namespace zelbar
