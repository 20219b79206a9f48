// Small helpers of the engine window: texts to numbers and back by the
// user's locale, message boxes with the application's title, and the guard
// that keeps a failing event handler from ending the program.
#include <exception>

#include "toolkit/convert.h"
#include "window/frm_main.h"

namespace zelbar {

namespace {
constexpr const char* kInvalidEntryMessage = "Please check for invalid entry. Use proper numerical format for your locale";
}  // namespace

void FrmMain::reportHandlerError(const RuntimeError& e) {
  if (e.number() == err::kTypeMismatch)
    msgBox(kInvalidEntryMessage);
  else if (e.number() >= err::kNoPeriodicState)
    msgBox(e.description());  // the model's own errors say what to change; the platform's are not shown
  Wait();
}

void FrmMain::runHandler(const std::function<void()>& body) {
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  };
  if (handlerDepth > 0 || s.DLLMode) {
    Depth inner(handlerDepth);
    body();
    return;
  }
  Depth outermost(handlerDepth);
  try {
    body();
  } catch (const RuntimeError& e) {
    reportHandlerError(e);
  } catch (const std::exception&) {
    Wait();
  }
}

double FrmMain::num(const ui::TextBox& box) const { return textToNumber(box.text(), app().locale); }
double FrmMain::num(const std::string& text) const { return textToNumber(text, app().locale); }
std::string FrmMain::fmt(double value, const char* pattern) const { return formatNumber(value, pattern, app().locale); }
std::string FrmMain::plain(double value) const { return numberToText(value, app().locale); }

int FrmMain::msgBox(const std::string& prompt, int style, const std::string& title) {
  return app().msgBox(prompt, style, title);
}

}  // namespace zelbar
