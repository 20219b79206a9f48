// The main window's layout: every control with its position (twips), caption
// or design text, colours and tab order, and the binding of its events.
#include <functional>

#include "window/frm_main.h"

namespace zelbar {

using namespace ui;

namespace {

constexpr int kBoxW = 1335, kBoxH = 285;         // inlet grid input boxes
constexpr int kValueW = 1215, kValueH = 255;     // results value labels
constexpr Color kSect1Blue = rgb(0, 0, 192);
constexpr Color kSect2Red = rgb(255, 0, 0);
constexpr Color kSect3Green = rgb(0, 192, 0);

}  // namespace

FrmMain::FrmMain(Application& app, ModelState& state, FrmOverride& over)
    : Window(app, "frmMain"), s(state), frmOverride(over), solver(state, sorbent) {
  buildLayout();
  bindHandlers();
}

void FrmMain::buildLayout() {
  clientWidth = 12135;
  clientHeight = 10395;
  auto frame = [&](const char* name, const char* caption, int l, int t, int w, int h, Control* in = nullptr) {
    Frame* f = place(add<Frame>(name), in, l, t, w, h);
    f->setCaption(caption);
    return f;
  };
  auto label = [&](const char* name, std::optional<int> idx, const char* caption, Control* in, int l, int t, int w,
                   int h = kValueH) {
    Label* lb = place(add<Label>(name, idx), in, l, t, w, h);
    lb->setCaption(caption);
    return lb;
  };
  auto value = [&](const char* name, Control* in, int l, int t) {
    Label* lb = label(name, {}, "", in, l, t, kValueW);
    lb->bordered = true;
    lb->alignment = Align::Center;
    return lb;
  };
  auto text = [&](const char* name, std::optional<int> idx, const char* txt, Control* in, int l, int t,
                  int w = kBoxW, int h = kBoxH) {
    TextBox* b = place(add<TextBox>(name, idx), in, l, t, w, h);
    b->setText(txt);
    b->bordered = true;
    return b;
  };
  auto button = [&](const char* name, const char* caption, Control* in, int l, int t, int w, int h = 375) {
    CommandButton* b = place(add<CommandButton>(name), in, l, t, w, h);
    b->setCaption(caption);
    return b;
  };
  auto check = [&](const char* name, std::optional<int> idx, const char* caption, int v, Control* in, int l, int t,
                   int w = 2535) {
    CheckBox* c = place(add<CheckBox>(name, idx), in, l, t, w, 255);
    c->setCaption(caption);
    c->setValue(v);
    return c;
  };
  auto option = [&](const char* name, int idx, const char* caption, Control* in, int l, int t, int w,
                    std::shared_ptr<OptionGroup>& group) {
    OptionButton* o = place(add<OptionButton>(name, idx), in, l, t, w, 255);
    o->setCaption(caption);
    if (!group) group = std::make_shared<OptionGroup>();
    group->members.push_back(o);
    o->group = group;
    return o;
  };

  // Header: date, project, company.
  Label3 = label("Label3", {}, "Date:", nullptr, 6840, 480, 975);
  lblDate = label("lblDate", {}, "Date", nullptr, 7920, 480, 1935);
  Label19 = label("Label19", {}, "Project:", nullptr, 6840, 915, 975);
  txtProject = text("txtProject", {}, "", nullptr, 7920, 840, 3735, 375);
  Label21 = label("Label21", {}, "Company:", nullptr, 6840, 1350, 975);
  txtCompany = text("txtCompany", {}, "", nullptr, 7920, 1320, 3735, 375);

  // Inlet grid.
  fmeInlet = frame("fmeInlet", "Inlet", 120, 1320, 6015, 4935);
  const int col[3] = {1560, 3000, 4440};
  Section.add(0, label("Section", 0, "Section 1", fmeInlet, col[0], 240, kBoxW));
  Label18 = label("Label18", {}, "Section 2", fmeInlet, col[1], 240, kBoxW);
  Section.add(1, label("Section", 1, "Section 3", fmeInlet, col[2], 240, kBoxW));
  for (auto [lb, colour] : {std::pair{&Section(0), kSect1Blue}, {Label18, kSect2Red}, {&Section(1), kSect3Green}}) {
    lb->setBackColor(colour);
    lb->foreColor = kWhite;
    lb->alignment = Align::Center;
    lb->font.bold = true;
  }
  auto rowCaption = [&](const char* name, const char* caption, int top) {
    return label(name, {}, caption, fmeInlet, 120, top, 1440);
  };
  lblDesig = rowCaption("lblDesig", "Designation", 600);
  const char* names[3] = {"Process", "Reactivation", "Purge"};
  for (int i = 0; i < 3; ++i) txtName.add(i, text("txtName", i, names[i], fmeInlet, col[i], 600));
  lblDir = rowCaption("lblDir", "Flow Direction", 960);
  lblFlowDirp = label("lblFlowDirp", {}, "===>", fmeInlet, col[0], 960, kBoxW);
  Label38 = label("Label38", {}, "<===", fmeInlet, col[1], 960, kBoxW);
  Label37 = label("Label37", {}, "===>", fmeInlet, col[2], 960, kBoxW);
  for (Label* lb : {lblFlowDirp, Label38, Label37}) lb->alignment = Align::Center;
  Label10 = rowCaption("Label10", "Section Fraction, deg.", 1320);
  lblProcFract = label("lblProcFract", {}, "", fmeInlet, col[0], 1320, kBoxW, kBoxH);
  lblProcFract->bordered = true;
  lblProcFract->alignment = Align::Center;
  txtSect2Fract = text("txtSect2Fract", {}, "90", fmeInlet, col[1], 1320);
  txtSect3Fract = text("txtSect3Fract", {}, "0", fmeInlet, col[2], 1320);
  lblVel = rowCaption("lblVel", "Velocity, sfpm", 1680);
  txtVelp = text("txtVelp", {}, "788", fmeInlet, col[0], 1680);
  txtVel2 = text("txtVel2", {}, "788", fmeInlet, col[1], 1680);
  txtVel3 = text("txtVel3", {}, "788", fmeInlet, col[2], 1680);
  lblT = rowCaption("lblT", "Temperature, \xC2\xB0" "F", 2040);
  txtTpi = text("txtTpi", {}, "86", fmeInlet, col[0], 2040);
  txtTr = text("txtTr", {}, "248", fmeInlet, col[1], 2040);
  txtT3 = text("txtT3", {}, "86", fmeInlet, col[2], 2040);
  lblM = rowCaption("lblM", "Moisture, gr/lb", 2400);
  txtYpi = text("txtYpi", {}, "91", fmeInlet, col[0], 2400);
  txtYr = text("txtYr", {}, "91", fmeInlet, col[1], 2400);
  txtY3 = text("txtY3", {}, "91", fmeInlet, col[2], 2400);
  Label4 = rowCaption("Label4", "RPH", 2760);
  txtRPH = text("txtRPH", {}, "12", fmeInlet, col[0], 2760);
  cmdFlowDir2 = button("cmdFlowDir2", "<===", fmeInlet, col[1], 2760, kBoxW, kBoxH);
  CmdFlowDir3 = button("CmdFlowDir3", "===>", fmeInlet, col[2], 2760, kBoxW, kBoxH);
  cmdFlowDir2->setVisible(false);
  CmdFlowDir3->setVisible(false);
  lblDepth = rowCaption("lblDepth", "Wheel Depth, mm", 3120);
  txtDepth = text("txtDepth", {}, "200", fmeInlet, col[0], 3120);
  lblElev = rowCaption("lblElev", "Elevation, ft.", 3480);
  txtElev = text("txtElev", {}, "0", fmeInlet, col[0], 3480);
  MSPieChart = place(add<Chart>("MSPieChart"), fmeInlet, 3240, 2760, 2535, 1935);

  // Results grid.
  fmeResults = frame("fmeResults", "Outlet ", 6240, 1800, 5655, 2295);
  const int rcol[3] = {1920, 3120, 4320};
  for (int i = 0; i < 3; ++i) {
    Label* h = label("lblName", i, names[i], fmeResults, rcol[i], 240, kValueW);
    h->alignment = Align::Center;
    lblName.add(i, h);
  }
  auto resultRow = [&](ControlArray<Label>& arr, const char* name, int idx, const char* caption, int top) {
    arr.add(idx, label(name, idx, caption, fmeResults, 120, top, 1815));
  };
  resultRow(lblTo, "lblTo", 0, " Temp. Out, \xC2\xB0" "F", 480);
  lblToutP = value("lblToutP", fmeResults, rcol[0], 480);
  lblTout2 = value("lblTout2", fmeResults, rcol[1], 480);
  lblTout3 = value("lblTout3", fmeResults, rcol[2], 480);
  resultRow(lblMo, "lblMo", 0, " Moisture Out, gr/lb", 720);
  lblYoutP = value("lblYoutP", fmeResults, rcol[0], 720);
  lblYout2 = value("lblYout2", fmeResults, rcol[1], 720);
  lblYout3 = value("lblYout3", fmeResults, rcol[2], 720);
  resultRow(lblBTUo, "lblBTUo", 0, " BTU/lb H2O", 960);
  lblBTUlbP = value("lblBTUlbP", fmeResults, rcol[0], 960);
  lblBTUlb2 = value("lblBTUlb2", fmeResults, rcol[1], 960);
  lblBTUlb3 = value("lblBTUlb3", fmeResults, rcol[2], 960);
  resultRow(lblDPT, "lblDPT", 0, " Dew Point Temp.,\xC2\xB0" "F", 1200);
  lblDPTp = value("lblDPTp", fmeResults, rcol[0], 1200);
  lblDPT2 = value("lblDPT2", fmeResults, rcol[1], 1200);
  lblDPT3 = value("lblDPT3", fmeResults, rcol[2], 1200);
  resultRow(lblDeltaP, "lblDeltaP", 0, " Delta P, in. WC", 1440);
  lbldPp = value("lbldPp", fmeResults, rcol[0], 1440);
  lbldP2 = value("lbldP2", fmeResults, rcol[1], 1440);
  lbldP3 = value("lbldP3", fmeResults, rcol[2], 1440);
  resultRow(lblTbalance, "lblTbalance", 0, " Temperature Balance", 1680);
  lblTBal = value("lblTBal", fmeResults, rcol[0], 1680);
  Label14 = value("Label14", fmeResults, rcol[1], 1680);
  lblTbalP = value("lblTbalP", fmeResults, rcol[2], 1680);
  resultRow(lblMbalance, "lblMbalance", 0, " Moisture Balance", 1920);
  lblYbal = value("lblYbal", fmeResults, rcol[0], 1920);
  Label12 = value("Label12", fmeResults, rcol[1], 1920);
  lblYbalP = value("lblYbalP", fmeResults, rcol[2], 1920);
  resultRow(Label22, "Label22", 1, "Enthalpy Balance", 2400);
  Label22(1).setVisible(false);
  lblHbal = value("lblHbal", fmeResults, rcol[0], 2400);
  lblHbal->setVisible(false);

  // Notes.
  fmeNotes = frame("fmeNotes", "Notes:", 6240, 4200, 5655, 1695);
  RTBNotes = place(add<NotesBox>("RTBNotes"), fmeNotes, 120, 240, 5415, 1335);

  cmdCalc = button("cmdCalc", "Calculate", nullptr, 7080, 6000, 1815);
  cmdPrint = button("cmdPrint", "Print", nullptr, 9360, 6000, 1935);
  Line1 = &add<Line>("Line1");
  Line1->x1 = 120;
  Line1->y1 = 6600;
  Line1->x2 = 11879;
  Line1->y2 = 6600;

  // Velocity calculator.
  Frame2 = frame("Frame2", "Velocity Calculator", 120, 6720, 6015, 3015);
  lblcDiam = label("lblcDiam", {}, "Rotor Diameter, mm", Frame2, 240, 480, 1695);
  txtcRotorDiam = text("txtcRotorDiam", {}, "1525", Frame2, 2040, 480, 855);
  lblcAvailArea = label("lblcAvailArea", {}, "% Available Face Area", Frame2, 3000, 480, 1695);
  txtcPercentArea = text("txtcPercentArea", {}, "93", Frame2, 4800, 480, 855);
  for (int i = 0; i < 3; ++i) {
    Label* h = label("lblName", i + 3, names[i], Frame2, col[i], 1080, kBoxW);
    h->alignment = Align::Center;
    lblName.add(i + 3, h);
  }
  lblcVol = label("lblcVol", {}, "Volume, scfm", Frame2, 120, 1440, 1335);
  const char* volumes[3] = {"5000", "2500", "2500"};
  for (int i = 0; i < 3; ++i) txtcAirVol.add(i, text("txtcAirVol", i, volumes[i], Frame2, col[i], 1440));
  lblcVelt = label("lblcVelt", {}, "Velocity, sfpm", Frame2, 120, 1920, 1335);
  for (int i = 0; i < 3; ++i) {
    Label* v = label("lblcVel", i, "", Frame2, col[i], 1920, kBoxW, kBoxH);
    v->bordered = true;
    v->alignment = Align::Center;
    lblcVel.add(i, v);
  }
  cmdCalcVel = button("cmdCalcVel", "Requires Calculation", Frame2, 1200, 2400, 1695);
  cmdPasteVel = button("cmdPasteVel", "Paste Values", Frame2, 3120, 2400, 1695);

  // Moisture calculator.
  Frame8 = frame("Frame8", "Moisture Calculator", 6240, 6720, 5655, 3015);
  txtM = text("txtM", {}, "50", Frame8, 240, 480, 1095);
  lblMunits = label("lblMunits", {}, "gr/lb", Frame8, 1440, 510, 1335);
  txtT = text("txtT", {}, "86", Frame8, 240, 900, 1095);
  lblTunits = label("lblTunits", {}, "\xC2\xB0" "F DB", Frame8, 1440, 930, 1335);
  for (TextBox* b : {txtM, txtT}) b->toolTip = "Enter Air Temperature for Process Side";
  Frame9 = frame("Frame9", "Input Units", 3120, 240, 2415, 1935, Frame8);
  std::shared_ptr<OptionGroup> unitsGroup;
  const char* unitCaptions[5] = {"\xC2\xB0" "F Wet Bulb", "\xC2\xB0" "F Dew Point", "%RH", "lb/lb", "gr/lb"};
  for (int i = 0; i < 5; ++i)
    optUnits.add(i, option("optUnits", i, unitCaptions[i], Frame9, 120, 240 + i * 330, 2175, unitsGroup));
  optUnits(2).setValue(true);
  lblMoutUnits = label("lblMoutUnits", {}, "Humidity Ratio, gr/lb", Frame8, 240, 1320, 2775);
  lblAnswer = label("lblAnswer", {}, "Test", Frame8, 240, 1620, 1335, kBoxH);
  lblAnswer->bordered = true;
  lblAnswer->alignment = Align::Center;
  cmdCalcMoist = button("cmdCalcMoist", "Calculate", Frame8, 1680, 1560, 1335);
  cmdPasteCP = button("cmdPasteCP", "Paste Process", Frame8, 120, 2400, 1755);
  cmdPasteCR = button("cmdPasteCR", "Paste Reactivation", Frame8, 1950, 2400, 1755);
  cmdPasteCPu = button("cmdPasteCPu", "Paste Purge", Frame8, 3780, 2400, 1755);

  // Hidden groups, to the right of the client area.
  Frame7 = frame("Frame7", "Options", 12240, 120, 4095, 1215);
  chkSI = check("chkSI", {}, "SI Units", 0, Frame7, 120, 240);
  chkSI->setVisible(false);
  chkOptRPH = check("chkOptRPH", {}, "Optimize Rotor RPH", 0, Frame7, 120, 540);
  chkSect3Moist = check("chkSect3Moist", {}, "Use Sect. 3 Outlet Moisture for Sect. 2 Inlet", 0, Frame7, 120, 840,
                        3855);
  Frame4 = frame("Frame4", "", 12240, 1440, 4095, 615);
  std::shared_ptr<OptionGroup> rangeGroup;
  optRPHRange.add(0, option("optRPHRange", 0, "2 - 20 RPH", Frame4, 120, 240, 1815, rangeGroup));
  optRPHRange.add(1, option("optRPHRange", 1, "2 - 40 RPH", Frame4, 2040, 240, 1815, rangeGroup));
  optRPHRange(1).setValue(true);
  Frame1 = frame("Frame1", "Model Type", 12240, 2160, 4095, 2055);
  const std::pair<int, const char*> isos[5] = {
      {0, "Segmented"}, {1, "Langmuir"}, {2, "Freundlich"}, {3, "Brandemeuhl"}, {6, "6th Order"}};
  int row = 0;
  for (auto [idx, caption] : isos) chkIso.add(idx, check("chkIso", idx, caption, idx == 2, Frame1, 120, 240 + 330 * row++, 1815));
  std::shared_ptr<OptionGroup> modelGroup;
  const char* models[5] = {"Pellan Type 1", "Pellan Type 2", "QVR", "Pellan Combo", "Valtrope"};
  for (int i = 0; i < 5; ++i) optModel.add(i, option("optModel", i, models[i], Frame1, 2040, 240 + 330 * i, 1935, modelGroup));
  optModel(1).setValue(true);

  Frame3 = frame("Frame3", "Adjustable Parameters for Different Models", 12240, 4320, 6015, 4575);
  struct Param {
    TextBox** box;
    const char* name;
    const char* caption;
    const char* text;
  };
  const Param params[] = {
      {&txtK, "txtK", "Rate Constant K", "505"},
      {&txtRho, "txtRho", "Matrix Density, lb/ft^3", "15"},
      {&txtKf, "txtKf", "Maximum H2O Loading on Desiccant, %", "45"},
      {&txtSepFactor, "txtSepFactor", "Separation Factor for Langmuir Isotherm %", "100"},
      {&txtn5, "txtn5", "Freundlich Isotherm 1/n Factor", "60"},
      {&txtIsof, "txtIsof", "Adjustment Factor for 6 segment isotherm %", "100"},
      {&txtfnr, "txtfnr", "Sect. 3 Rate Constant, % of Process", "80"},
      {&txtRHmin3, "txtRHmin3", "Sect. 3 Minimum RH, %", "0"},
      {&txtIso, "txtIso", "Isotherm Shape Factor", "6"},
      {&txtH, "txtH", "Adsorb Heat Factor", "3"},
      {&txtDesFract, "txtDesFract", "Desic. Fract, %", "70"},
  };
  int prow = 0;
  for (const Param& p : params) {
    const int top = 240 + 330 * prow++;
    label((std::string("lbl") + p.name).c_str(), {}, p.caption, Frame3, 120, top, 3615);
    *p.box = text(p.name, {}, p.text, Frame3, 3840, top, 975);
  }
  chkAutoFa = check("chkAutoFa", {}, "Auto Adjust Factor \"a\"", 1, Frame3, 120, 240 + 330 * prow++, 3615);
  label("lblAdheat6", {}, "Adheat6 Factors", Frame3, 120, 240 + 330 * prow, 1815);
  label("lblAdheat7", {}, "Adheat7 Factors", Frame3, 3000, 240 + 330 * prow++, 1815);
  const std::pair<int, const char*> ht[6] = {{6, "-350"}, {5, "55"}, {4, "300"}, {7, "1"}, {8, "1060"}, {9, "0"}};
  for (int i = 0; i < 6; ++i) {
    const auto [idx, txt] = ht[i];
    txtHt.add(idx, text("txtHt", idx, txt, Frame3, (i < 3 ? 120 : 3000) + 960 * (i % 3), 240 + 330 * prow, 855));
  }

  Frame5 = frame("Frame5", "Additionall Results", 12240, 9000, 6015, 2295);
  label("Label6", {}, "Proc. Out RH, %", Frame5, 120, 240, 1815);
  lblRHpo = value("lblRHpo", Frame5, 2040, 240);
  label("Label7", {}, "React Out RH,%", Frame5, 120, 540, 1815);
  lblRHro = value("lblRHro", Frame5, 2040, 540);
  label("Label8", {}, "Desiccant Loadings", Frame5, 3360, 240, 1815);
  label("Label9", {}, "Wmin", Frame5, 3360, 540, 855);
  lblWmin = value("lblWmin", Frame5, 4320, 540);
  label("Label11", {}, "Wmax", Frame5, 3360, 840, 855);
  lblWmax = value("lblWmax", Frame5, 4320, 840);
  label("Label13", {}, "Wfinal", Frame5, 3360, 1140, 855);
  lblWfinal = value("lblWfinal", Frame5, 4320, 1140);
  lbldTo = label("lbldTo", {}, "Delta T, \xC2\xB0" "C", Frame5, 120, 1140, 1815);
  lbldTC = value("lbldTC", Frame5, 2040, 1140);
  lbldWo = label("lbldWo", {}, "Delta W, g/kg", Frame5, 120, 1440, 1815);
  lbldW = value("lbldW", Frame5, 2040, 1440);

  Frame6 = frame("Frame6", "Performance Factor", 12240, 11400, 4095, 855);
  Label5 = label("Label5", {}, "Perf Factor, %", Frame6, 120, 360, 1815);
  txtPF = text("txtPF", {}, "100", Frame6, 2040, 330, 975);
  lblK = label("lblK", {}, "", Frame6, 3120, 360, 855);
  for (Frame* f : {Frame7, Frame4, Frame1, Frame3, Frame5, Frame6}) f->setVisible(false);

  // Menus.
  auto menu = [&](const char* name, const char* caption, MenuItem* parent, const char* shortcut = "") {
    MenuItem* m = &add<MenuItem>(name);
    m->setCaption(caption);
    m->parentMenu = parent;
    m->shortcut = shortcut;
    return m;
  };
  mnuEdit = menu("mnuEdit", "&Edit", nullptr);
  mnuEditCopyExcel = menu("mnuEditCopyExcel", "&Copy (Excel)", mnuEdit);
  mnuEditCopyWord = menu("mnuEditCopyWord", "Copy (&Word)", mnuEdit);
  mnuUnits = menu("mnuUnits", "&Units", nullptr);
  mnuIP = menu("mnuIP", "IP (English)", mnuUnits, "Ctrl+I");
  mnuIP->setChecked(true);
  mnuSI = menu("mnuSI", "SI (International)", mnuUnits, "Ctrl+S");
  mnuOptions = menu("mnuOptions", "&Preferences", nullptr);
  mnuOptRPH = menu("mnuOptRPH", "Optimize RPH", mnuOptions, "Ctrl+O");
  mnuMoist3Out = menu("mnuMoist3Out", "Purge Outlet used for Reactivation", mnuOptions, "Ctrl+P");

  // Tab order.
  int tab = 0;
  cmdCalc->tabIndex = tab++;
  for (Control* c : std::initializer_list<Control*>{&txtName(0), &txtName(1), &txtName(2), txtSect2Fract,
                                                    txtSect3Fract, txtVelp, txtVel2, txtVel3, txtTpi, txtTr, txtT3,
                                                    txtYpi, txtYr, txtY3, txtRPH, txtDepth, txtElev})
    c->tabIndex = tab++;
  for (const auto& c : controls())
    if (c->tabIndex < 0 && (c->kind() == Kind::TextBox || c->kind() == Kind::CommandButton ||
                            c->kind() == Kind::CheckBox || c->kind() == Kind::OptionButton || c->kind() == Kind::Notes))
      c->tabIndex = tab++;
}

void FrmMain::bindHandlers() {
  // Every event runs its handler through the guard that keeps an error from
  // ending the program.
  auto on = [this](std::function<void()> body) { return [this, body] { runHandler(body); }; };
  cmdCalc->onClick = on([this] { cmdCalc_Click(); });
  cmdPrint->onClick = on([this] { cmdPrint_Click(); });
  cmdFlowDir2->onClick = on([this] { cmdFlowDir2_Click(); });
  CmdFlowDir3->onClick = on([this] { CmdFlowDir3_Click(); });
  chkOptRPH->onClick = on([this] { chkOptRPH_Click(); });
  chkSI->onClick = on([this] { chkSI_Click(); });
  chkSect3Moist->onClick = on([this] { chkSect3Moist_Click(); });
  mnuIP->onClick = on([this] { mnuIP_Click(); });
  mnuSI->onClick = on([this] { mnuSI_Click(); });
  mnuOptRPH->onClick = on([this] { mnuOptRPH_Click(); });
  mnuMoist3Out->onClick = on([this] { mnuMoist3Out_Click(); });
  mnuEditCopyExcel->onClick = on([this] { mnuEditCopyExcel_Click(); });
  mnuEditCopyWord->onClick = on([this] { mnuEditCopyWord_Click(); });

  // Boxes that select their whole text when entered or clicked.
  for (TextBox* b : {txtSect2Fract, txtSect3Fract, txtVelp, txtVel2, txtVel3, txtTpi, txtTr, txtT3, txtYpi, txtYr,
                     txtY3, txtRPH, txtDepth, txtElev}) {
    b->onGotFocus = on([this, b] { selectAll(*b); });
    b->onClick = on([this, b] { selectAll(*b); });
  }
  txtSect3Fract->onClick = on([this] { txtSect3Fract_Click(); });
  // Boxes whose change only marks the results stale.
  for (TextBox* b : {txtRPH, txtDepth, txtVelp, txtVel2, txtVel3, txtTpi, txtTr, txtT3, txtYpi, txtYr, txtY3})
    b->onChange = on([this] { markStale(); });
  txtSect3Fract->onChange = on([this] { txtSect3Fract_Change(); });
  for (const auto& [i, b] : txtName.members()) b->onChange = on([this, i = i] { txtName_Change(i); });

  cmdCalcVel->onClick = on([this] { cmdCalcVel_Click(); });
  cmdPasteVel->onClick = on([this] { cmdPasteVel_Click(); });
  txtcRotorDiam->onChange = on([this] { txtcRotorDiam_Change(); });
  txtcPercentArea->onChange = on([this] { txtcPercentArea_Change(); });

  cmdCalcMoist->onClick = on([this] { cmdCalcMoist_Click(); });
  cmdPasteCP->onClick = on([this] { cmdPasteCP_Click(); });
  cmdPasteCR->onClick = on([this] { cmdPasteCR_Click(); });
  cmdPasteCPu->onClick = on([this] { cmdPasteCPu_Click(); });
  txtM->onChange = on([this] { txtM_Change(); });
  txtT->onChange = on([this] { txtT_Change(); });
  for (const auto& [i, o] : optUnits.members()) o->onClick = on([this, i = i] { optUnits_Click(i); });

  fmeResults->onMouseDown = [this](int button, int shift, double x, double y) {
    runHandler([=, this] { fmeResults_MouseDown(button, shift, x, y); });
  };
}

}  // namespace zelbar
