// The window "Override Outlet Values": the main window's shown outlet values
// copied into boxes, edited by hand and written back on "Apply". Nothing is
// checked or converted, and nothing is recalculated.
#include "window/frm_override.h"

#include "window/frm_main.h"

namespace zelbar {

using namespace ui;

namespace {

constexpr int kRowCaptionLeft = 480;
constexpr int kColumnLeft[3] = {2400, 3720, 5040};
constexpr int kHeaderTop = 720;
constexpr int kFirstRowTop = 1080, kRowPitch = 360;
constexpr int kBoxW = 1215, kBoxH = 285;
constexpr int kRows = 7;          // outlet values per column, balances included
constexpr int kSectionRows = 5;   // rows that every column has; the balances are the process column's only

}  // namespace

FrmOverride::FrmOverride(Application& app) : Window(app, "frmOverride") {
  setCaption("Override Outlet Values");
  clientWidth = 6600;
  clientHeight = 4560;
  move(0, 0, 6720, 4965);
  auto label = [&](ControlArray<Label>& arr, const char* name, int idx, const char* caption, int left, int top,
                   int width) {
    Label* l = place(add<Label>(name, idx), nullptr, left, top, width, kBoxH);
    l->setCaption(caption);
    arr.add(idx, l);
    return l;
  };
  const char* names[3] = {"Process", "Reactivation", "Purge"};
  for (int i = 0; i < 3; ++i) {
    Label* h = label(lblName, "lblName", i + 3, names[i], kColumnLeft[i], kHeaderTop, kBoxW);
    h->alignment = Align::Center;
  }
  const int captionW = kColumnLeft[0] - kRowCaptionLeft - 120;
  auto rowTop = [](int row) { return kFirstRowTop + kRowPitch * row; };
  label(lblTo, "lblTo", 1, " Temp. Out, \xC2\xB0" "F", kRowCaptionLeft, rowTop(0), captionW);
  label(lblMo, "lblMo", 1, " Moisture Out, gr/lb", kRowCaptionLeft, rowTop(1), captionW);
  label(lblBTUo, "lblBTUo", 1, " BTU/lb H2O", kRowCaptionLeft, rowTop(2), captionW);
  label(lblDPT, "lblDPT", 1, " Dew Point Temp.,\xC2\xB0" "F", kRowCaptionLeft, rowTop(3), captionW);
  label(lblDeltaP, "lblDeltaP", 1, " Delta P, in. WC", kRowCaptionLeft, rowTop(4), captionW);
  label(Label20, "Label20", 1, " Temperature Balance", kRowCaptionLeft, rowTop(5), captionW);
  label(Label22, "Label22", 1, " Moisture Balance", kRowCaptionLeft, rowTop(6), captionW);
  ControlArray<TextBox>* columns[3] = {&txtP, &txt2, &txt3};
  const char* columnNames[3] = {"txtP", "txt2", "txt3"};
  int tab = 0;
  for (int c = 0; c < 3; ++c) {
    for (int row = 0; row < kRows; ++row) {
      TextBox* b = place(add<TextBox>(columnNames[c], row), nullptr, kColumnLeft[c], rowTop(row), kBoxW, kBoxH);
      b->bordered = true;
      b->alignment = Align::Center;
      b->tabIndex = tab++;
      columns[c]->add(row, b);
    }
  }
  const int buttonTop = rowTop(kRows) + 240;
  cmdCancel = place(add<CommandButton>("cmdCancel"), nullptr, 2400, buttonTop, 1215, 375);
  cmdCancel->setCaption("Cancel");
  cmdApply = place(add<CommandButton>("cmdApply"), nullptr, 3720, buttonTop, 1215, 375);
  cmdApply->setCaption("Apply");
  cmdApply->tabIndex = tab++;
  cmdCancel->tabIndex = tab++;
  cmdApply->onClick = [this] { cmdApply_Click(); };
  cmdCancel->onClick = [this] { cmdCancel_Click(); };
}

namespace {

// The main window's result labels behind the boxes, row by row: process,
// reactivation and purge columns; the balances are the process column's.
struct ResultLabels {
  Label* process[kRows];
  Label* react[kSectionRows];
  Label* purge[kSectionRows];
};

ResultLabels resultLabels(const FrmMain& m) {
  return {{m.lblToutP, m.lblYoutP, m.lblBTUlbP, m.lblDPTp, m.lbldPp, m.lblTBal, m.lblYbal},
          {m.lblTout2, m.lblYout2, m.lblBTUlb2, m.lblDPT2, m.lbldP2},
          {m.lblTout3, m.lblYout3, m.lblBTUlb3, m.lblDPT3, m.lbldP3}};
}

}  // namespace

void FrmOverride::Form_Load() {
  if (!main_) return;
  const FrmMain& m = *main_;
  const bool si = m.s.SIUnits;
  lblTo(1).setCaption(si ? " Temp.Out, \xC2\xB0" "C" : " Temp.Out, \xC2\xB0" "F");
  lblMo(1).setCaption(si ? " Moisture Out, g/kg" : " Moisture Out, gr/lb");
  lblBTUo(1).setCaption(si ? " kJ/kg H2O" : " BTU/lb H2O");
  lblDPT(1).setCaption(si ? " Dew Point Temp.,\xC2\xB0" "C" : " Dew Point Temp.,\xC2\xB0" "F");
  lblDeltaP(1).setCaption(si ? " Delta P, Pa" : " Delta P, in. WC");
  for (int i = 0; i < 3; ++i) lblName(i + 3).setCaption(m.lblName(i).caption());
  const ResultLabels r = resultLabels(m);
  for (int row = 0; row < kRows; ++row) txtP(row).setText(r.process[row]->caption());
  for (int row = 0; row < kSectionRows; ++row) txt2(row).setText(r.react[row]->caption());
  for (int row = 0; row < kSectionRows; ++row) txt3(row).setText(r.purge[row]->caption());
}

void FrmOverride::cmdApply_Click() {
  if (main_) {
    FrmMain& m = *main_;
    // The first two headers go back to the main window; the third comes
    // from it (so an earlier name of the purge section is not written back).
    m.lblName(0).setCaption(lblName(3).caption());
    m.lblName(1).setCaption(lblName(4).caption());
    lblName(5).setCaption(m.lblName(2).caption());
    const ResultLabels r = resultLabels(m);
    for (int row = 0; row < kRows; ++row) r.process[row]->setCaption(txtP(row).text());
    for (int row = 0; row < kSectionRows; ++row) r.react[row]->setCaption(txt2(row).text());
    for (int row = 0; row < kSectionRows; ++row) r.purge[row]->setCaption(txt3(row).text());
    m.resultsOverridden = true;
  }
  hide();
}

void FrmOverride::cmdCancel_Click() { hide(); }

}  // namespace zelbar
