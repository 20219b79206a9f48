#include "gui/charts/chart_data.h"

#include <numeric>

#include "engine/engine.h"
#include "model/units.h"

namespace zelbar::gui::charts {

namespace {

struct KindName {
  ChartKind kind;
  const char* name;
  const char* title;
};
constexpr KindName kKindNames[] = {{ChartKind::Speed, "speed", "Speed"},
                                   {ChartKind::Sectors, "sectors", "Sectors"},
                                   {ChartKind::Matrix, "matrix", "Matrix"},
                                   {ChartKind::Convergence, "convergence", "Convergence"},
                                   {ChartKind::Psychrometric, "psychrometric", "Psychrometric"}};

const KindName& entry(ChartKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k;
  return kKindNames[0];
}

}  // namespace

const char* chartKindName(ChartKind kind) { return entry(kind).name; }
QString chartKindTitle(ChartKind kind) { return entry(kind).title; }

std::optional<ChartKind> parseChartKind(std::string_view name) {
  for (const KindName& k : kKindNames)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

QString sectionTitle(Section s) {
  switch (s) {
    case Section::Process: return "Process";
    case Section::Reactivation: return "Reactivation";
    case Section::Purge: return "Purge";
  }
  return {};
}

const cases::SectionProfiles* ChartData::profile(Section s) const {
  if (!profiles) return nullptr;
  switch (s) {
    case Section::Process: return &profiles->process;
    case Section::Reactivation: return &profiles->reactivation;
    case Section::Purge: return profiles->purge ? &*profiles->purge : nullptr;
  }
  return nullptr;
}

double ChartData::sectionStartDeg(Section s) const {
  double start = 0;
  for (Section before : kSections) {
    if (before == s) break;
    if (section(before).present) start += section(before).shareDeg;
  }
  return start;
}

double ChartData::angleAt(Section s, int step, int steps) const {
  return sectionStartDeg(s) + section(s).shareDeg * (step + 1) / steps;
}

double meanOf(const std::vector<double>& values) {
  if (values.empty()) return 0;
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

ChartData chartDataOf(const Engine& engine) {
  const ModelState& s = engine.state;
  const FrmMain& w = engine.frmMain;
  ChartData d;
  d.units = w.chkSI->value() != 0 ? cases::UnitSystem::SI : cases::UnitSystem::IP;
  const bool si = d.si();
  const double wScale = si ? units::kGramsPerKg : units::kGrainsPerLb;
  auto temperature = [si](double c) { return si ? c : units::fahrenheitFromCelsius(c); };

  d.profiles = cases::recordedProfiles(engine, d.units);
  for (const auto& [rph, wout] : w.trials) d.trials.push_back({rph, wout * wScale});
  d.chosenSpeed = s.RPH;
  d.chosenMoisture = s.Sect1Wout * wScale;
  for (const cases::Trial& t : d.trials)
    if (t.speed == d.chosenSpeed) d.chosenMoisture = t.outletMoisture;

  const double fractions[] = {s.Sect1Fraction, s.Sect2Fraction, s.Sect3Fraction};
  const double inT[] = {s.Sect1Ti, s.Sect2Ti, s.Sect3Ti}, inW[] = {s.Sect1Wi, s.Sect2Wi, s.Sect3Wi};
  const double outT[] = {s.Sect1Tout, s.Sect2Tout, s.Sect3Tout}, outW[] = {s.Sect1Wout, s.Sect2Wout, s.Sect3Wout};
  for (int i = 0; i < 3; ++i) {
    SectionStates& st = d.sections[i];
    st.present = i < 2 || fractions[i] > 0;
    st.name = QString::fromStdString(w.txtName(i).text());
    if (st.name.isEmpty()) st.name = sectionTitle(kSections[i]);
    st.shareDeg = fractions[i] * 360;
    st.inletTemperature = temperature(inT[i]);
    st.inletMoisture = inW[i] * wScale;
    st.outletTemperature = temperature(outT[i]);
    st.outletMoisture = outW[i] * wScale;
  }
  d.pressureRatio = s.PressRatio > 0 ? s.PressRatio : 1;
  d.molRatio = w.MolRatio > 0 ? w.MolRatio : d.molRatio;
  try {
    const cases::Case c = cases::readCase(engine);
    d.depthMm = c.rotor.depthMm;
    d.elevation = c.elevation;
  } catch (const cases::CaseError&) {
    // A box that holds no number: the depth axis counts cells, the title leaves out the elevation.
  }
  return d;
}

}  // namespace zelbar::gui::charts
