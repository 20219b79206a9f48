#include "component/cls_zelbar.h"

#include <cctype>
#include <cmath>

#include "engine/engine.h"
#include "model/units.h"
#include "toolkit/convert.h"
#include "toolkit/fp.h"
#include "toolkit/scoped_flag.h"

namespace zelbar {

namespace {

using T = PropertyType;
constexpr std::array<PropertyInfo, 36> kProperties{{
    {0, "iDLL", T::Boolean},           {1, "iPurgeReact", T::Boolean},    {2, "iSect1Ti", T::Double},
    {3, "iSect1Wi", T::Double},        {4, "iSect1Vel", T::Double},       {5, "iSect1Fraction", T::Double},
    {6, "iSect2Ti", T::Double},        {7, "iSect2Wi", T::Double},        {8, "iSect2Vel", T::Double},
    {9, "iSect2Fraction", T::Double},  {10, "iSect3Ti", T::Double},       {11, "iSect3Wi", T::Double},
    {12, "iSect3Vel", T::Double},      {13, "iSect3Fraction", T::Double}, {14, "iRPH", T::Double},
    {15, "iRotorDepthmm", T::Double},  {16, "iElevation", T::Double},     {17, "oRPH", T::Double},
    {18, "oSect1Tout", T::Double},     {19, "oSect1Wout", T::Double},     {20, "oSect1BTUlbout", T::Double},
    {21, "oSect2Tout", T::Double},     {22, "oSect2Wout", T::Double},     {23, "oSect2BTUlbout", T::Double},
    {24, "oSect3Tout", T::Double},     {25, "oSect3Wout", T::Double},     {26, "oSect3BTUlbout", T::Double},
    {27, "oDewPtTemp1", T::Double},    {28, "oDewPtTemp2", T::Double},    {29, "oDewPtTemp3", T::Double},
    {30, "oWbalance", T::Double},      {31, "oTbalance", T::Double},      {32, "oDeltaP1", T::Double},
    {33, "oDeltaP2", T::Double},       {34, "oDeltaP3", T::Double},       {36, "oError", T::String},
}};

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Field of a numeric property by member number.
template <class Self>
auto numberField(Self& self, int n) -> decltype(&self.iSect1Ti) {
  switch (n) {
    case 2: return &self.iSect1Ti;
    case 3: return &self.iSect1Wi;
    case 4: return &self.iSect1Vel;
    case 5: return &self.iSect1Fraction;
    case 6: return &self.iSect2Ti;
    case 7: return &self.iSect2Wi;
    case 8: return &self.iSect2Vel;
    case 9: return &self.iSect2Fraction;
    case 10: return &self.iSect3Ti;
    case 11: return &self.iSect3Wi;
    case 12: return &self.iSect3Vel;
    case 13: return &self.iSect3Fraction;
    case 14: return &self.iRPH;
    case 15: return &self.iRotorDepthmm;
    case 16: return &self.iElevation;
    case 17: return &self.oRPH;
    case 18: return &self.oSect1Tout;
    case 19: return &self.oSect1Wout;
    case 20: return &self.oSect1BTUlbout;
    case 21: return &self.oSect2Tout;
    case 22: return &self.oSect2Wout;
    case 23: return &self.oSect2BTUlbout;
    case 24: return &self.oSect3Tout;
    case 25: return &self.oSect3Wout;
    case 26: return &self.oSect3BTUlbout;
    case 27: return &self.oDewPtTemp1;
    case 28: return &self.oDewPtTemp2;
    case 29: return &self.oDewPtTemp3;
    case 30: return &self.oWbalance;
    case 31: return &self.oTbalance;
    case 32: return &self.oDeltaP1;
    case 33: return &self.oDeltaP2;
    case 34: return &self.oDeltaP3;
    default: return nullptr;
  }
}

double asNumber(const PropertyValue& v) {
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;
  return textToNumber(std::get<std::string>(v), Locale::invariant());
}

bool asBoolean(const PropertyValue& v) {
  if (auto b = std::get_if<bool>(&v)) return *b;
  if (auto d = std::get_if<double>(&v)) return *d != 0;
  return textToBool(std::get<std::string>(v), Locale::invariant());
}

}  // namespace

const std::array<PropertyInfo, 36>& clsZelbarProperties() { return kProperties; }

const PropertyInfo* findProperty(std::string_view name) {
  for (const PropertyInfo& p : kProperties)
    if (sameName(p.name, name)) return &p;
  return nullptr;
}

const PropertyInfo* findPropertyByN(int n) {
  for (const PropertyInfo& p : kProperties)
    if (p.n == n) return &p;
  return nullptr;
}

PropertyValue clsZelbar::get(int n) const {
  if (n == 0) return iDLL;
  if (n == 1) return iPurgeReact;
  if (n == 36) return oError;
  if (const double* f = numberField(*this, n)) return *f;
  raise(err::kInvalidCall);
}

void clsZelbar::put(int n, const PropertyValue& value) {
  if (n == 0) {
    iDLL = asBoolean(value);
  } else if (n == 1) {
    iPurgeReact = asBoolean(value);
  } else if (n == 36) {
    if (auto s = std::get_if<std::string>(&value))
      oError = *s;
    else if (auto d = std::get_if<double>(&value))
      oError = numberToText(*d, Locale::invariant());
    else
      oError = boolToText(std::get<bool>(value));
  } else if (double* f = numberField(*this, n)) {
    *f = asNumber(value);
  } else {
    raise(err::kInvalidCall);
  }
}

double clsZelbar::roundedHeatRatio(double tin, double tout, double win, double wout) const {
  const Locale& locale = engine_.app.locale;
  const double ratio = fp::div((tout - tin) * 0.24 * 1.8, win - wout);
  return textToNumber(formatNumber(ratio, "####0", locale), locale);
}

void clsZelbar::Calculate() {
  for (double v : {iSect1Ti, iSect1Wi, iSect1Vel, iSect1Fraction, iSect2Ti, iSect2Wi, iSect2Vel, iSect2Fraction,
                   iSect3Ti, iSect3Wi, iSect3Vel, iSect3Fraction, iRPH, iRotorDepthmm, iElevation})
    if (!std::isfinite(v)) raise(err::kNotFinite);
  if (engine_.calculating) raise(err::kCalculationRunning);
  const ScopedFlag running(engine_.calculating);

  ModelState& s = engine_.state;
  FrmMain& w = engine_.frmMain;
  s.DLLMode = iDLL;
  w.Initialize();
  if (iRPH > 0) s.RPH = iRPH;
  s.OptRPH = iRPH == 0;
  if (iPurgeReact) w.chkSect3Moist->setValue(1);
  s.PressRatio = units::pressRatio(iElevation);
  s.RotorDepth = iRotorDepthmm / 1000;
  s.Sect2Fraction = iSect2Fraction / 360;
  s.Sect3Fraction = iSect3Fraction / 360;
  s.Sect1Fraction = 1 - s.Sect2Fraction - s.Sect3Fraction;
  s.Sect1Ti = units::celsiusFromFahrenheit(iSect1Ti);
  s.Sect1Wi = iSect1Wi / units::kGrainsPerLb;
  s.Sect1Vel = iSect1Vel / units::kFpmPerMpsClass;
  s.Sect2Ti = units::celsiusFromFahrenheit(iSect2Ti);
  s.Sect2Wi = iSect2Wi / units::kGrainsPerLb;
  s.Sect2Vel = iSect2Vel / units::kFpmPerMpsClass;
  s.FlowDir2 = false;
  s.Sect3Ti = units::celsiusFromFahrenheit(iSect3Ti);
  s.Sect3Wi = iSect3Wi / units::kGrainsPerLb;
  s.Sect3Vel = iSect3Vel / units::kFpmPerMpsClass;
  s.FlowDir3 = true;
  s.Sect1Tout = s.Sect1Wout = s.Sect2Tout = s.Sect2Wout = s.Sect3Tout = s.Sect3Wout = 0;
  if (iPurgeReact) w.chkSect3Moist->setValue(1);
  // The purge-to-reactivation feedback applies to this call's case when the
  // host asks for it.
  w.componentPurgeFeedback = iDLL && iPurgeReact;
  w.componentSect2Wi = s.Sect2Wi;
  w.OptimizeRPH();

  oSect1Tout = units::fahrenheitFromCelsius(s.Sect1Tout);
  oSect1Wout = s.Sect1Wout * units::kGrainsPerLb;
  oSect1BTUlbout = roundedHeatRatio(s.Sect1Ti, s.Sect1Tout, s.Sect1Wi, s.Sect1Wout);
  oSect2Tout = units::fahrenheitFromCelsius(s.Sect2Tout);
  oSect2Wout = s.Sect2Wout * units::kGrainsPerLb;
  oSect2BTUlbout = roundedHeatRatio(s.Sect2Ti, s.Sect2Tout, s.Sect2Wi, s.Sect2Wout);
  oTbalance = s.Tbalance;
  oWbalance = s.Wbalance;
  // The interface is inch-pound: dew points in °F whatever the window shows.
  oDewPtTemp1 = w.DewPtTempF[0];
  oDewPtTemp2 = w.DewPtTempF[1];
  oDeltaP1 = s.Sect1DeltaP / units::kPaPerInWC;
  oDeltaP2 = s.Sect2DeltaP / units::kPaPerInWC;
  if (s.Sect3Fraction > 0) {
    oSect3Tout = units::fahrenheitFromCelsius(s.Sect3Tout);
    oSect3Wout = s.Sect3Wout * units::kGrainsPerLb;
    oSect3BTUlbout = roundedHeatRatio(s.Sect3Ti, s.Sect3Tout, s.Sect3Wi, s.Sect3Wout);
    oDewPtTemp3 = w.DewPtTempF[2];
    oDeltaP3 = s.Sect3DeltaP / units::kPaPerInWC;
  }
  oRPH = s.RPH;
}

}  // namespace zelbar
