// The clipboard report: the case and its results as plain text, laid out for
// a spreadsheet (one tab between cells) or for a word processor (runs of
// tabs that line the columns up at the default tab stops).
#include <string>
#include <vector>

#include "model/units.h"
#include "window/frm_main.h"

namespace zelbar {

void FrmMain::mnuEditCopyExcel_Click() {
  CopyForExcel = true;
  CopyResults();
}

void FrmMain::mnuEditCopyWord_Click() {
  CopyForExcel = false;
  CopyResults();
}

namespace {

// One line of the report: a caption, then values. In the spreadsheet layout
// one tab follows the caption and one separates the values; in the word
// processor layout the caption is followed by its own number of tabs and the
// values by two.
class Report {
 public:
  explicit Report(bool excel) : excel_(excel) {}

  void line(const std::string& caption, int wordTabs, const std::vector<std::string>& values) {
    text_ += caption;
    text_.append(static_cast<size_t>(excel_ ? 1 : wordTabs), '\t');
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text_.append(excel_ ? 1 : 2, '\t');
      text_ += values[i];
    }
    text_ += '\n';
  }
  void text(const std::string& caption) { text_ += caption + '\n'; }
  // The column headers above the inlet and the outlet rows.
  void header(bool threeSections) {
    text_ += excel_ ? "\tProcess\tReact." : "\t\t\t\tProcess\tReact.";
    if (threeSections) text_ += excel_ ? "\tPurge" : "\t\tPurge";
    text_ += '\n';
  }
  void blank() { text_ += '\n'; }
  const std::string& str() const { return text_; }

 private:
  bool excel_;
  std::string text_;
};

}  // namespace

void FrmMain::CopyResults() {
  // Recalculate as the "Calculate" button does. A calculation that fails
  // ends the report here: the handler's guard reports the error as that
  // button does, and the clipboard keeps what it held.
  OptimizeRPH();

  const bool excel = CopyForExcel;
  const bool si = s.SIUnits;
  const bool three = s.Sect3Fraction != 0;
  const std::string degrees = si ? "\xC2\xB0" "C" : "\xC2\xB0" "F";
  // The shown texts of a row, the purge column only with three sections.
  auto row = [three](const std::string& process, const std::string& react, const std::string& purge) {
    return three ? std::vector<std::string>{process, react, purge} : std::vector<std::string>{process, react};
  };
  auto text = [](const ui::TextBox* b) { return b->text(); };
  auto caption = [](const ui::Label* l) { return l->caption(); };

  Report r(excel);
  r.line(si ? (excel ? "Elevation, m" : "Elevation, m.") : "Elevation, ft.", 1,
         {plain(si ? Elevation * units::kMetresPerFoot : Elevation)});
  r.line("Rotor Depth, mm", 1, {plain(s.RotorDepthMM)});
  r.line("Rotor RPH", 1, {plain(s.RPH)});
  r.blank();
  r.text("Inlet Conditions:");
  r.header(three);
  r.line("Section, deg.", 3, row(caption(lblProcFract), text(txtSect2Fract), text(txtSect3Fract)));
  r.line(si ? "Velocity, m/s" : "Velocity, sfpm", 3, row(text(txtVelp), text(txtVel2), text(txtVel3)));
  r.line("Temperature, " + degrees, 2, row(text(txtTpi), text(txtTr), text(txtT3)));
  r.line(si ? "Moisture, g/kg" : "Moisture, gr/lb", 3, row(text(txtYpi), text(txtYr), text(txtY3)));
  r.blank();
  r.text(!excel && !three ? "Outlet Conditions" : "Outlet Conditions:");
  r.header(three);
  r.line("Temperature, " + degrees, 2, row(caption(lblToutP), caption(lblTout2), caption(lblTout3)));
  r.line(si ? (excel ? "Moisture, g/kg" : "Moisture, g/lg") : "Moisture, gr/lb", 3,
         row(caption(lblYoutP), caption(lblYout2), caption(lblYout3)));
  r.line(si ? "Ads. Heat, kJ/kg H2O" : "Ads. Heat, BTU/lb H2O", si ? 2 : 1,
         row(caption(lblBTUlbP), caption(lblBTUlb2), caption(lblBTUlb3)));
  r.line("DP Temp., " + degrees + " ", 3, row(caption(lblDPTp), caption(lblDPT2), caption(lblDPT3)));
  r.line(si ? (excel ? "Pressure Drop, pa" : "Delta P, pa") : (excel ? "Pressure Drop, in. WC" : "Delta P, in. WC"),
         si ? 3 : 2, row(caption(lbldPp), caption(lbldP2), caption(lbldP3)));
  r.line("Temperature Balance", 2, {caption(lblTBal)});
  r.line("Moisture Balance", 2, {caption(lblYbal)});

  app().clipboard->clear();
  app().clipboard->setText(r.str());
}

}  // namespace zelbar
