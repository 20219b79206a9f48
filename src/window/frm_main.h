#pragma once
// The engine window: the main window's controls, which are also the
// engine's parameter store, the engine window's variables, and the engine
// procedures that run on them. Implementations are split by subsystem:
// model/ (initialisation, driver, checks, speed search) and window/ (the
// solver run with its inputs and results on the window, layout, load and
// unload, unit switch, input editing, calculators, report, printing). The
// rotor solver itself (solver/) knows nothing of the window.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/model_state.h"
#include "solver/rotor_solver.h"
#include "sorbent/isotherms.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/errors.h"
#include "toolkit/window.h"
#include "window/moist_calculator.h"
#include "window/trials_ahead.h"

namespace zelbar {

class FrmOverride;

// The input range limits of the window, in inch-pound units.
struct RangeLimits {
  double Sect1TiMin = 0, Sect1TiMax = 0, Sect1WiMin = 0, Sect1WiMax = 0;
  double Sect2TiMin = 0, Sect2TiMax = 0, Sect2WiMin = 0, Sect2WiMax = 0;
  double Sect3TiMin = 0, Sect3TiMax = 0, Sect3WiMin = 0, Sect3WiMax = 0;
  double VelMin = 0, VelMax = 0, RPHMin = 0, RPHMax = 0, DepthMin = 0, DepthMax = 0;

  bool operator==(const RangeLimits&) const = default;
};

inline constexpr double kSect2FractMinDeg = 18;  // smallest section 2 share, degrees
inline constexpr int kTrialSlots = 41;           // TrialWout indices 0..40

class FrmMain : public ui::Window {
 public:
  FrmMain(ui::Application& app, ModelState& state, FrmOverride& frmOverride);

  ModelState& s;
  FrmOverride& frmOverride;

  // ---- Engine window variables ----
  double CpAir = 0, CpVapor = 0, CpMatrix = 0, MolRatio = 0;
  sorbent::SorbentParams sorbent;  // DesFract, IsoShape, ..., SegRH, SegW
  bool CalcNeeded = false;
  bool resultsOverridden = false;  // the results show values written by hand, until the next calculation
  double RhoMatrix = 0;  // kg/m³
  double Elevation = 0;  // ft
  RangeLimits limits;
  std::array<double, kTrialSlots> TrialWout{};
  RotorSolver solver;
  // Dew points of the last run in °F, rounded to one decimal, whatever the
  // window's unit system (the public interface is inch-pound).
  std::array<double, 3> DewPtTempF{};
  // Trial speeds of the last search with their process outlet humidity.
  std::vector<std::pair<double, double>> trials;
  // Set while the driver's purge feedback owns Sect2Wi.
  bool keepSect2Wi = false;
  // Component mode: apply the purge feedback to the host's case, each
  // calculation starting from the host's section 2 inlet humidity.
  bool componentPurgeFeedback = false;
  double componentSect2Wi = 0;

  // Velocity calculator, report and section 3 share editing state.
  bool VelCalcNeeded = false;
  bool CopyForExcel = false;
  std::string PrevSect3Fract;  // empty until the first change
  std::array<double, 4> AirVolume{};     // m³/h
  double RotorDiam = 0;                  // mm
  double AvailArea = 0;                  // fraction
  double VelFract2 = 0, VelFract3 = 0;   // fractions of a turn
  std::array<double, 4> CalcVelocity{};  // m/s

  // ---- Engine procedures ----
  void Initialize();
  void Calculate();
  void OptimizeRPH();
  // One trial of the speed search: the calculation at `rph`.
  void runTrial(double rph);
  // Speculative trials of the speed search; none runs every trial here.
  SpeculativeTrials* searchPool = nullptr;
  void Calc1();
  void CheckCalc();
  void Wait();
  void SetUnitLabels();
  void UpdatePieChart();

  // ---- Event handlers ----
  void cmdCalc_Click();
  void chkOptRPH_Click();
  void chkSI_Click();
  void mnuIP_Click();
  void mnuSI_Click();
  void ConvertUnits();
  void mnuOptRPH_Click();
  void mnuMoist3Out_Click();
  void togglePreference(ui::MenuItem& item, ui::CheckBox& option);
  void chkSect3Moist_Click();
  void cmdFlowDir2_Click();
  void CmdFlowDir3_Click();
  void txtSect3Fract_Change();
  void txtSect3Fract_Click();
  void txtName_Change(int index);
  void markStale();  // body of the change handlers that only mark the results stale
  void selectAll(ui::TextBox& box);
  void cmdCalcVel_Click();
  void cmdPasteVel_Click();
  void CheckCalcVel();
  void txtcRotorDiam_Change();
  void txtcPercentArea_Change();
  void cmdCalcMoist_Click();
  void RefreshMoistUnits();
  void CheckCalcCalc();
  void optUnits_Click(int index);
  void txtM_Change();
  void txtT_Change();
  void cmdPasteCP_Click();
  void cmdPasteCR_Click();
  void cmdPasteCPu_Click();
  void mnuEditCopyExcel_Click();
  void mnuEditCopyWord_Click();
  void CopyResults();
  void cmdPrint_Click();
  void fmeResults_MouseDown(int button, int shift, double x, double y);

  // Runs the body of an event raised by the toolkit. An error that the body
  // does not handle ends the body but not the program: a text that is not a
  // number gives the message of the "Calculate" button, and the mouse
  // pointer is restored. Events raised by code inside a running handler
  // leave their errors to that handler, so a user's action shows at most one
  // message. In component mode errors go on to the host.
  void runHandler(const std::function<void()>& body);
  void reportHandlerError(const RuntimeError& e);
  int handlerDepth = 0;  // handlers running, outermost first

  // modZBMoistCalculator: the moisture calculator's conversion and its
  // working values.
  MoistCalculator moistCalc;

  // Reads a box's text as a number by the user's locale (error 13 when it is not one).
  double num(const ui::TextBox& box) const;
  double num(const std::string& text) const;
  std::string fmt(double value, const char* pattern) const;
  std::string plain(double value) const;
  int msgBox(const std::string& prompt, int style = ui::kMsgOkOnly, const std::string& title = {});

  // ---- Controls ----
  // Top level and inlet grid.
  ui::Frame *fmeInlet, *fmeResults, *fmeNotes, *Frame2, *Frame8, *Frame9;
  ui::Frame *Frame7, *Frame4, *Frame1, *Frame3, *Frame5, *Frame6;
  ui::CommandButton *cmdCalc, *cmdPrint, *cmdFlowDir2, *CmdFlowDir3;
  ui::Label *Label19, *Label21, *Label3, *lblDate;
  ui::TextBox *txtProject, *txtCompany;
  ui::NotesBox* RTBNotes;
  ui::Chart* MSPieChart;
  ui::Line* Line1;
  ui::ControlArray<ui::Label> Section;
  ui::Label *Label18, *lblDesig, *lblDir, *lblFlowDirp, *Label38, *Label37, *Label10, *lblProcFract;
  ui::Label *lblVel, *lblT, *lblM, *Label4, *lblDepth, *lblElev;
  ui::ControlArray<ui::TextBox> txtName;
  ui::TextBox *txtSect2Fract, *txtSect3Fract, *txtVelp, *txtVel2, *txtVel3, *txtTpi, *txtTr, *txtT3;
  ui::TextBox *txtYpi, *txtYr, *txtY3, *txtRPH, *txtDepth, *txtElev;

  // Results grid.
  ui::ControlArray<ui::Label> lblName;  // 0..2 results headers, 3..5 velocity calculator headers
  ui::ControlArray<ui::Label> lblTo, lblMo, lblBTUo, lblDPT, lblDeltaP, lblTbalance, lblMbalance, Label22;
  ui::Label *lblToutP, *lblTout2, *lblTout3, *lblYoutP, *lblYout2, *lblYout3;
  ui::Label *lblBTUlbP, *lblBTUlb2, *lblBTUlb3, *lblDPTp, *lblDPT2, *lblDPT3;
  ui::Label *lbldPp, *lbldP2, *lbldP3, *lblTBal, *Label14, *lblTbalP, *lblYbal, *Label12, *lblYbalP, *lblHbal;

  // Hidden groups.
  ui::CheckBox *chkSI, *chkOptRPH, *chkSect3Moist, *chkAutoFa;
  ui::ControlArray<ui::OptionButton> optRPHRange, optModel, optUnits;
  ui::ControlArray<ui::CheckBox> chkIso;
  ui::TextBox *txtK, *txtRho, *txtKf, *txtSepFactor, *txtn5, *txtIso, *txtH, *txtDesFract, *txtIsof, *txtfnr,
      *txtRHmin3, *txtPF;
  ui::ControlArray<ui::TextBox> txtHt;
  ui::Label *lblRHpo, *lblRHro, *lblWmin, *lblWmax, *lblWfinal, *lbldTC, *lbldW, *lbldTo, *lbldWo, *lblK, *Label5;

  // Velocity calculator.
  ui::Label *lblcDiam, *lblcAvailArea, *lblcVol, *lblcVelt;
  ui::TextBox *txtcRotorDiam, *txtcPercentArea;
  ui::ControlArray<ui::TextBox> txtcAirVol;
  ui::ControlArray<ui::Label> lblcVel;
  ui::CommandButton *cmdCalcVel, *cmdPasteVel;

  // Moisture calculator.
  ui::TextBox *txtM, *txtT;
  ui::Label *lblMunits, *lblTunits, *lblMoutUnits, *lblAnswer;
  ui::CommandButton *cmdCalcMoist, *cmdPasteCP, *cmdPasteCR, *cmdPasteCPu;

  // Menus.
  ui::MenuItem *mnuEdit, *mnuEditCopyExcel, *mnuEditCopyWord, *mnuUnits, *mnuIP, *mnuSI, *mnuOptions, *mnuOptRPH,
      *mnuMoist3Out;

 protected:
  void Form_Load() override;
  void Form_Unload() override;

 private:
  void loadWindow();  // the steps of Form_Load
  void buildLayout();
  void bindHandlers();
  void CheckInputRanges();
  void ShowSection3();
  void CheckInletSaturation();
  // Raises the run-time error of a site whose pressure is at or below an
  // inlet's saturation pressure (atm), naming the elevation and the inlet.
  [[noreturn]] void siteBelowSaturation(const char* inlet, double saturationAtm) const;
  // Solver steps that read and write the window.
  void refreshSectionInputs();
  // The isotherm selections, and the index of the selected model option (-1: none).
  CellSelections readSelections(int& modelOption) const;
  void showResults();
  void writeRangeLimit(ui::TextBox& box, double limitIP, int quantity);
};

}  // namespace zelbar
