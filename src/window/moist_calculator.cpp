#include "window/moist_calculator.h"

#include <cmath>
#include <limits>

#include "model/units.h"
#include "psychro/psychrometrics.h"
#include "toolkit/convert.h"
#include "toolkit/errors.h"
#include "toolkit/fp.h"

namespace zelbar {

namespace {

// Inch-pound constants of this module.
using psychro::kFreezingRankine;
using psychro::kMolWeightRatio;
using units::kRankineOffset;
constexpr double kGrainsPerLb = 7000;
constexpr double kGramsPerKg = 1000;
// Upper limits of the readings (equality passes; there is no lower limit).
constexpr double kMaxRH = 100;         // %
constexpr double kMaxRatio = 0.071;    // lb/lb
constexpr double kMaxGrains = 500;     // gr/lb
// An answer below this is shown with two decimals, else with one.
constexpr double kTwoDecimalsBelow = 10;


// The range check of a reading failed.
struct OutOfRange {};

}  // namespace

double MoistCalculator::SatPressF(double tempF) {
  const double tR = fp::checked(tempF + kRankineOffset);
  satPressPsia[0] = fp::exp(psychro::LnSatPressWaterRankine(tR));
  satPressPsia[1] = fp::exp(psychro::LnSatPressIceRankine(tR));
  if (tR == kFreezingRankine) return (satPressPsia[0] + satPressPsia[1]) / 2;
  return tR > kFreezingRankine ? satPressPsia[0] : satPressPsia[1];
}

float MoistCalculator::BaroPressure(double elevationFt) {
  const double p = fp::checked(units::sitePressurePsia(elevationFt));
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
        satRatioWetBulb = fp::div(kMolWeightRatio * satPsia, p - satPsia);
        // The inch-pound wet-bulb equation, used above and below freezing.
        w = fp::div(satRatioWetBulb * (1093 - 0.556 * vm) - 0.24 * (vt - vm), 1093 + 0.444 * vt - vm);
        break;
      }
      case kDewPointReading:
        if (vm > vt) throw OutOfRange{};
        satPsia = SatPressF(vm);
        w = fp::div(kMolWeightRatio * satPsia, p - satPsia);
        break;
      case kRHReading: {
        if (vm > kMaxRH) throw OutOfRange{};
        satPsia = SatPressF(vt);
        const double pv = vm * satPsia / 100;
        w = fp::div(kMolWeightRatio * pv, p - pv);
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
