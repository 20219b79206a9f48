// Small helpers of the engine window: texts to numbers and back by the
// user's locale, and message boxes with the application's title.
#include "toolkit/convert.h"
#include "window/frm_main.h"

namespace zelbar {

double FrmMain::num(const ui::TextBox& box) const { return textToNumber(box.text(), app().locale); }
double FrmMain::num(const std::string& text) const { return textToNumber(text, app().locale); }
std::string FrmMain::fmt(double value, const char* pattern) const { return formatNumber(value, pattern, app().locale); }
std::string FrmMain::plain(double value) const { return numberToText(value, app().locale); }

int FrmMain::msgBox(const std::string& prompt, int style, const std::string& title) {
  return app().msgBox(prompt, style, title);
}

}  // namespace zelbar
