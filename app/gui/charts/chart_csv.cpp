// The data of each chart as a CSV table, every digit of each value.
#include <QTextStream>

#include "gui/charts/chart_builders.h"
#include "gui/charts/chart_parts.h"

namespace zelbar::gui::charts {

using namespace parts;

namespace {

void csvSections(QTextStream& out, const ChartData& d, bool matrix) {
  out << (matrix ? "section,cell,depth_mm,matrix_temperature,matrix_loading\n"
                 : "section,step,angle_deg,outlet_temperature,outlet_moisture\n");
  for (Section s : kSections) {
    const cases::SectionProfiles* p = d.profile(s);
    if (!p) continue;
    const auto& a = matrix ? p->matrixTemperature : p->outletTemperature;
    const auto& b = matrix ? p->matrixLoading : p->outletMoisture;
    for (size_t i = 0; i < a.size(); ++i) {
      const int n = static_cast<int>(a.size()), k = static_cast<int>(i);
      out << sectionTitle(s).toLower() << ',' << i + 1 << ','
          << number(matrix ? depthAt(d, k, n) : d.angleAt(s, k, n)) << ',' << number(a[i]) << ',' << number(b[i])
          << '\n';
    }
  }
}

}  // namespace

QString chartCsv(ChartKind kind, const ChartData& d) {
  QString text;
  QTextStream out(&text);
  const QString units = QString("# units: %1 (temperatures %2, moistures %3)\n")
                            .arg(d.si() ? "SI" : "IP", d.temperatureUnit(), d.moistureUnit());
  out << units;
  switch (kind) {
    case ChartKind::Speed:
      out << "series,speed,outlet_moisture,outlet_temperature\n";
      for (const cases::Trial& t : d.trials) out << "trial," << number(t.speed) << ',' << number(t.outletMoisture) << ",\n";
      if (d.profiles) out << "chosen," << number(d.chosenSpeed) << ',' << number(d.chosenMoisture) << ",\n";
      for (const cases::SpeedPoint& p : d.speedCurve)
        out << "curve," << number(p.speed) << ',' << number(p.outletMoisture) << ',' << number(p.outletTemperature)
            << '\n';
      break;
    case ChartKind::Sectors:
      csvSections(out, d, false);
      if (const cases::SectionProfiles* p = d.profile(Section::Reactivation))
        out << "# reactivation outlet temperature reported (energy closure): "
            << number(d.section(Section::Reactivation).outletTemperature)
            << "; pass mean: " << number(meanOf(p->outletTemperature)) << '\n';
      break;
    case ChartKind::Matrix: csvSections(out, d, true); break;
    case ChartKind::Convergence:
      out << "cycle,outlet_temperature,outlet_moisture,temperature_balance,moisture_balance,march_enthalpy_balance\n";
      if (d.profiles)
        for (const cases::ConvergencePoint& c : d.profiles->convergence)
          out << c.cycle << ',' << number(c.outletTemperature) << ',' << number(c.outletMoisture) << ','
              << (c.temperatureBalance ? number(*c.temperatureBalance) : QString()) << ','
              << (c.moistureBalance ? number(*c.moistureBalance) : QString()) << ','
              << (c.marchEnthalpyBalance ? number(*c.marchEnthalpyBalance) : QString()) << '\n';
      break;
    case ChartKind::Psychrometric:
      out << "state,temperature,moisture\n";
      for (Section s : kSections) {
        const SectionStates& st = d.section(s);
        if (!st.present) continue;
        const QString name = sectionTitle(s).toLower();
        out << name << "_inlet," << number(st.inletTemperature) << ',' << number(st.inletMoisture) << '\n';
        if (d.profiles)
          out << name << "_outlet," << number(st.outletTemperature) << ',' << number(st.outletMoisture) << '\n';
      }
      if (const cases::SectionProfiles* p = d.profile(Section::Process))
        for (size_t i = 0; i < p->outletTemperature.size(); ++i)
          out << "process_path_" << i + 1 << ',' << number(p->outletTemperature[i]) << ','
              << number(p->outletMoisture[i]) << '\n';
      break;
  }
  return text;
}

}  // namespace zelbar::gui::charts
