// The clipboard report of the design case, byte for byte, in both layouts,
// both unit systems and with two and three sections.
#include "window/window_fixture.h"

namespace zelbar::testing {
namespace {

using Lines = std::vector<std::string>;

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + '\n';
  return text;
}

const Lines kIpTwoExcel = {
    "Elevation, ft.\t0",
    "Rotor Depth, mm\t200",
    "Rotor RPH\t10",
    "",
    "Inlet Conditions:",
    "\tProcess\tReact.",
    "Section, deg.\t270\t90",
    "Velocity, sfpm\t788\t788",
    "Temperature, \xC2\xB0" "F\t86\t248",
    "Moisture, gr/lb\t91\t91",
    "",
    "Outlet Conditions:",
    "\tProcess\tReact.",
    "Temperature, \xC2\xB0" "F\t122.9\t137.2",
    "Moisture, gr/lb\t45.9\t226.3",
    "Ads. Heat, BTU/lb H2O\t1375\t1376",
    "DP Temp., \xC2\xB0" "F \t46.1\t91.2",
    "Pressure Drop, in. WC\t1.48\t1.80",
    "Temperature Balance\t0.00%",
    "Moisture Balance\t-0.04%",
};
const Lines kIpTwoWord = {
    "Elevation, ft.\t0",
    "Rotor Depth, mm\t200",
    "Rotor RPH\t10",
    "",
    "Inlet Conditions:",
    "\t\t\t\tProcess\tReact.",
    "Section, deg.\t\t\t270\t\t90",
    "Velocity, sfpm\t\t\t788\t\t788",
    "Temperature, \xC2\xB0" "F\t\t86\t\t248",
    "Moisture, gr/lb\t\t\t91\t\t91",
    "",
    "Outlet Conditions",
    "\t\t\t\tProcess\tReact.",
    "Temperature, \xC2\xB0" "F\t\t122.9\t\t137.2",
    "Moisture, gr/lb\t\t\t45.9\t\t226.3",
    "Ads. Heat, BTU/lb H2O\t1375\t\t1376",
    "DP Temp., \xC2\xB0" "F \t\t\t46.1\t\t91.2",
    "Delta P, in. WC\t\t1.48\t\t1.80",
    "Temperature Balance\t\t0.00%",
    "Moisture Balance\t\t-0.04%",
};
const Lines kIpThreeExcel = {
    "Elevation, ft.\t0",
    "Rotor Depth, mm\t200",
    "Rotor RPH\t12",
    "",
    "Inlet Conditions:",
    "\tProcess\tReact.\tPurge",
    "Section, deg.\t225\t90\t45",
    "Velocity, sfpm\t788\t788\t788",
    "Temperature, \xC2\xB0" "F\t86\t248\t86",
    "Moisture, gr/lb\t91\t91\t91",
    "",
    "Outlet Conditions:",
    "\tProcess\tReact.\tPurge",
    "Temperature, \xC2\xB0" "F\t117.3\t129.9\t166.0",
    "Moisture, gr/lb\t48.4\t224.1\t37.4",
    "Ads. Heat, BTU/lb H2O\t1234\t1491\t2507",
    "DP Temp., \xC2\xB0" "F \t47.5\t90.9\t40.8",
    "Pressure Drop, in. WC\t1.47\t1.79\t1.56",
    "Temperature Balance\t0.00%",
    "Moisture Balance\t-0.05%",
};
const Lines kIpThreeWord = {
    "Elevation, ft.\t0",
    "Rotor Depth, mm\t200",
    "Rotor RPH\t12",
    "",
    "Inlet Conditions:",
    "\t\t\t\tProcess\tReact.\t\tPurge",
    "Section, deg.\t\t\t225\t\t90\t\t45",
    "Velocity, sfpm\t\t\t788\t\t788\t\t788",
    "Temperature, \xC2\xB0" "F\t\t86\t\t248\t\t86",
    "Moisture, gr/lb\t\t\t91\t\t91\t\t91",
    "",
    "Outlet Conditions:",
    "\t\t\t\tProcess\tReact.\t\tPurge",
    "Temperature, \xC2\xB0" "F\t\t117.3\t\t129.9\t\t166.0",
    "Moisture, gr/lb\t\t\t48.4\t\t224.1\t\t37.4",
    "Ads. Heat, BTU/lb H2O\t1234\t\t1491\t\t2507",
    "DP Temp., \xC2\xB0" "F \t\t\t47.5\t\t90.9\t\t40.8",
    "Delta P, in. WC\t\t1.47\t\t1.79\t\t1.56",
    "Temperature Balance\t\t0.00%",
    "Moisture Balance\t\t-0.05%",
};
const Lines kSiThreeExcel = {
    "Elevation, m\t0",
    "Rotor Depth, mm\t200",
    "Rotor RPH\t12",
    "",
    "Inlet Conditions:",
    "\tProcess\tReact.\tPurge",
    "Section, deg.\t225\t90\t45",
    "Velocity, m/s\t4.00\t4.00\t4.00",
    "Temperature, \xC2\xB0" "C\t30.0\t120.0\t30.00",
    "Moisture, g/kg\t13.0\t13.0\t13.0",
    "",
    "Outlet Conditions:",
    "\tProcess\tReact.\tPurge",
    "Temperature, \xC2\xB0" "C\t47.4\t54.4\t74.4",
    "Moisture, g/kg\t6.92\t32.0\t5.34",
    "Ads. Heat, kJ/kg H2O\t2871\t3468\t5833",
    "DP Temp., \xC2\xB0" "C \t8.6\t32.7\t4.9",
    "Pressure Drop, pa\t367\t445\t388",
    "Temperature Balance\t0.00%",
    "Moisture Balance\t-0.05%",
};
const Lines kSiThreeWord = {
    "Elevation, m.\t0",
    "Rotor Depth, mm\t200",
    "Rotor RPH\t12",
    "",
    "Inlet Conditions:",
    "\t\t\t\tProcess\tReact.\t\tPurge",
    "Section, deg.\t\t\t225\t\t90\t\t45",
    "Velocity, m/s\t\t\t4.00\t\t4.00\t\t4.00",
    "Temperature, \xC2\xB0" "C\t\t30.0\t\t120.0\t\t30.00",
    "Moisture, g/kg\t\t\t13.0\t\t13.0\t\t13.0",
    "",
    "Outlet Conditions:",
    "\t\t\t\tProcess\tReact.\t\tPurge",
    "Temperature, \xC2\xB0" "C\t\t47.4\t\t54.4\t\t74.4",
    "Moisture, g/lg\t\t\t6.92\t\t32.0\t\t5.34",
    "Ads. Heat, kJ/kg H2O\t\t2871\t\t3468\t\t5833",
    "DP Temp., \xC2\xB0" "C \t\t\t8.6\t\t32.7\t\t4.9",
    "Delta P, pa\t\t\t367\t\t445\t\t388",
    "Temperature Balance\t\t0.00%",
    "Moisture Balance\t\t-0.05%",
};
const Lines kSiTwoExcel = {
    "Elevation, m\t0",
    "Rotor Depth, mm\t200",
    "Rotor RPH\t10",
    "",
    "Inlet Conditions:",
    "\tProcess\tReact.",
    "Section, deg.\t270\t90",
    "Velocity, m/s\t4.00\t4.00",
    "Temperature, \xC2\xB0" "C\t30.0\t120.0",
    "Moisture, g/kg\t13.0\t13.0",
    "",
    "Outlet Conditions:",
    "\tProcess\tReact.",
    "Temperature, \xC2\xB0" "C\t50.5\t58.4",
    "Moisture, g/kg\t6.55\t32.3",
    "Ads. Heat, kJ/kg H2O\t3199\t3200",
    "DP Temp., \xC2\xB0" "C \t7.8\t32.9",
    "Pressure Drop, pa\t369\t449",
    "Temperature Balance\t0.00%",
    "Moisture Balance\t-0.04%",
};
const Lines kSiTwoWord = {
    "Elevation, m.\t0",
    "Rotor Depth, mm\t200",
    "Rotor RPH\t10",
    "",
    "Inlet Conditions:",
    "\t\t\t\tProcess\tReact.",
    "Section, deg.\t\t\t270\t\t90",
    "Velocity, m/s\t\t\t4.00\t\t4.00",
    "Temperature, \xC2\xB0" "C\t\t30.0\t\t120.0",
    "Moisture, g/kg\t\t\t13.0\t\t13.0",
    "",
    "Outlet Conditions",
    "\t\t\t\tProcess\tReact.",
    "Temperature, \xC2\xB0" "C\t\t50.5\t\t58.4",
    "Moisture, g/lg\t\t\t6.55\t\t32.3",
    "Ads. Heat, kJ/kg H2O\t\t3199\t\t3200",
    "DP Temp., \xC2\xB0" "C \t\t\t7.8\t\t32.9",
    "Delta P, pa\t\t\t369\t\t449",
    "Temperature Balance\t\t0.00%",
    "Moisture Balance\t\t-0.04%",
};

using ClipboardReport = WindowTest;

TEST_F(ClipboardReport, DesignCaseInEveryLayout) {
  struct Step {
    const char* what;
    const Lines* excel;
    const Lines* word;
  };
  auto copies = [&](const Step& step) {
    w.mnuEditCopyExcel->click();
    EXPECT_EQ(e.app.clipboard->text(), joined(*step.excel)) << step.what;
    EXPECT_TRUE(w.CopyForExcel);
    w.mnuEditCopyWord->click();
    EXPECT_EQ(e.app.clipboard->text(), joined(*step.word)) << step.what;
    EXPECT_FALSE(w.CopyForExcel);
  };
  copies({"IP, two sections", &kIpTwoExcel, &kIpTwoWord});
  w.txtSect3Fract->setText("45");
  copies({"IP, three sections", &kIpThreeExcel, &kIpThreeWord});
  w.mnuSI->click();
  copies({"SI, three sections", &kSiThreeExcel, &kSiThreeWord});
  w.txtSect3Fract->setText("0");
  copies({"SI, two sections", &kSiTwoExcel, &kSiTwoWord});
  EXPECT_TRUE(prompts().empty());
}

TEST_F(ClipboardReport, RecalculatesFirstAndWritesTheModelStateNumbers) {
  w.txtElev->setText("5000");
  w.txtDepth->setText("250");
  w.mnuOptRPH->click();  // optimisation off: the entered speed
  w.txtRPH->setText("12.5");
  w.mnuEditCopyExcel->click();
  const std::string text = e.app.clipboard->text();
  EXPECT_EQ(text.substr(0, text.find("\n\n")), "Elevation, ft.\t5000\nRotor Depth, mm\t250\nRotor RPH\t12.5");
  EXPECT_NE(text.find("\nTemperature, \xC2\xB0" "F\t" + w.lblToutP->caption() + "\t"), std::string::npos);
  EXPECT_EQ(w.cmdCalc->caption(), "Calculation Complete");
  w.mnuSI->click();
  w.mnuEditCopyWord->click();
  EXPECT_EQ(e.app.clipboard->text().substr(0, 20), "Elevation, m.\t1524\nR");
}

TEST_F(ClipboardReport, AFailedCalculationCopiesNothing) {
  e.app.clipboard->setText("before");
  w.txtTpi->setText("warm");
  w.mnuEditCopyExcel->click();
  EXPECT_EQ(prompts(), Lines{kInvalidEntry});
  EXPECT_EQ(e.app.clipboard->text(), "before");
  EXPECT_EQ(e.app.screen.mousePointer(), ui::kDefaultPointer);
  w.txtTpi->setText("86");
  w.mnuEditCopyWord->click();
  EXPECT_EQ(e.app.clipboard->text(), joined(kIpTwoWord));
}

}  // namespace
}  // namespace zelbar::testing
