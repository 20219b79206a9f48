// `zelbar script [FILE]`: opens the main window as the desktop program does,
// headless, and runs a line-oriented script against it (standard input
// without FILE). One command a line; a line starting with '#' is a comment.
// The whole script is checked before the window opens: an unknown command or
// control, or a malformed argument, is an error with its line number and
// exit status 2.
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "cli_common.h"
#include "commands.h"

namespace zelbar::cli {

namespace {

// A script that cannot be run as written: exit status 2.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kScriptErrorStatus = 2;
constexpr int kRunFailedStatus = 1;

// ---------------------------------------------------------------------------
// Model state and engine window variables by name

using VarRef = std::variant<const double*, const bool*, const std::int16_t*, const std::string*>;

struct Var {
  VarRef first;
  size_t count = 0;  // members of an array, 0 for a single value
};

std::map<std::string, Var> variables(const Engine& e) {
  const ModelState& s = e.state;
  const FrmMain& w = e.frmMain;
  std::map<std::string, Var> v;
  auto one = [&v](const char* name, VarRef ref) { v[name] = Var{ref, 0}; };
  auto many = [&v](const char* name, const double* first, size_t count) { v[name] = Var{first, count}; };
  // Model state.
  one("RPH", &s.RPH);
  one("RotorDepthMM", &s.RotorDepthMM);
  one("RotorDepth", &s.RotorDepth);
  one("Sect1Fraction", &s.Sect1Fraction);
  one("Sect2Fraction", &s.Sect2Fraction);
  one("Sect3Fraction", &s.Sect3Fraction);
  one("FlowDir2", &s.FlowDir2);
  one("FlowDir3", &s.FlowDir3);
  one("PressRatio", &s.PressRatio);
  one("Sect1Ti", &s.Sect1Ti);
  one("Sect1Wi", &s.Sect1Wi);
  one("Sect1Vel", &s.Sect1Vel);
  one("Sect2Ti", &s.Sect2Ti);
  one("Sect2Wi", &s.Sect2Wi);
  one("Sect2Vel", &s.Sect2Vel);
  one("Sect3Ti", &s.Sect3Ti);
  one("Sect3Wi", &s.Sect3Wi);
  one("Sect3Vel", &s.Sect3Vel);
  one("PerfFactor", &s.PerfFactor);
  one("DLLMode", &s.DLLMode);
  one("SIUnits", &s.SIUnits);
  one("OptRPH", &s.OptRPH);
  one("MaxRPH", &s.MaxRPH);
  one("Sect1Tout", &s.Sect1Tout);
  one("Sect1Wout", &s.Sect1Wout);
  one("Sect2Tout", &s.Sect2Tout);
  one("Sect2Wout", &s.Sect2Wout);
  one("Sect3Tout", &s.Sect3Tout);
  one("Sect3Wout", &s.Sect3Wout);
  many("DewPtTemp", s.DewPtTemp.data(), s.DewPtTemp.size());
  one("Sect1DeltaP", &s.Sect1DeltaP);
  one("Sect2DeltaP", &s.Sect2DeltaP);
  one("Sect3DeltaP", &s.Sect3DeltaP);
  one("Wbalance", &s.Wbalance);
  one("Tbalance", &s.Tbalance);
  one("Hbalance", &s.Hbalance);
  one("PassTout", &s.PassTout);
  one("PassWout", &s.PassWout);
  one("HotInletW", &s.HotInletW);
  one("MoistIn", &s.MoistIn);
  one("TempIn", &s.TempIn);
  one("MoistUnit", &s.MoistUnit);
  one("MoistElev", &s.MoistElev);
  one("MoistAnswer", &s.MoistAnswer);
  one("MoistStale", &s.MoistStale);
  // Engine window.
  one("CpAir", &w.CpAir);
  one("CpVapor", &w.CpVapor);
  one("CpMatrix", &w.CpMatrix);
  one("MolRatio", &w.MolRatio);
  one("CalcNeeded", &w.CalcNeeded);
  one("RhoMatrix", &w.RhoMatrix);
  one("Elevation", &w.Elevation);
  many("TrialWout", w.TrialWout.data(), w.TrialWout.size());
  many("DewPtTempF", w.DewPtTempF.data(), w.DewPtTempF.size());
  one("VelCalcNeeded", &w.VelCalcNeeded);
  one("CopyForExcel", &w.CopyForExcel);
  one("PrevSect3Fract", &w.PrevSect3Fract);
  many("AirVolume", w.AirVolume.data(), w.AirVolume.size());
  one("RotorDiam", &w.RotorDiam);
  one("AvailArea", &w.AvailArea);
  one("VelFract2", &w.VelFract2);
  one("VelFract3", &w.VelFract3);
  many("CalcVelocity", w.CalcVelocity.data(), w.CalcVelocity.size());
  one("DesFract", &w.sorbent.DesFract);
  one("IsoShape", &w.sorbent.IsoShape);
  one("IsoFactor", &w.sorbent.IsoFactor);
  one("SepFactor", &w.sorbent.SepFactor);
  one("MaxLoading", &w.sorbent.MaxLoading);
  one("FreundlichN", &w.sorbent.FreundlichN);
  one("AdsHeatFactor", &w.sorbent.AdsHeatFactor);
  many("SegRH", w.sorbent.SegRH.data(), w.sorbent.SegRH.size());
  many("SegW", w.sorbent.SegW.data(), w.sorbent.SegW.size());
  const RangeLimits& L = w.limits;
  const std::pair<const char*, const double*> limits[] = {
      {"Sect1TiMin", &L.Sect1TiMin}, {"Sect1TiMax", &L.Sect1TiMax}, {"Sect1WiMin", &L.Sect1WiMin},
      {"Sect1WiMax", &L.Sect1WiMax}, {"Sect2TiMin", &L.Sect2TiMin}, {"Sect2TiMax", &L.Sect2TiMax},
      {"Sect2WiMin", &L.Sect2WiMin}, {"Sect2WiMax", &L.Sect2WiMax}, {"Sect3TiMin", &L.Sect3TiMin},
      {"Sect3TiMax", &L.Sect3TiMax}, {"Sect3WiMin", &L.Sect3WiMin}, {"Sect3WiMax", &L.Sect3WiMax},
      {"VelMin", &L.VelMin},         {"VelMax", &L.VelMax},         {"RPHMin", &L.RPHMin},
      {"RPHMax", &L.RPHMax},         {"DepthMin", &L.DepthMin},     {"DepthMax", &L.DepthMax}};
  for (const auto& [name, ref] : limits) one(name, ref);
  one("Kp", &w.solver.Kp);
  one("K3", &w.solver.K3);
  one("RHmin3", &w.solver.RHmin3);
  one("TimeSteps", &w.solver.TimeSteps);
  one("DepthCells", &w.solver.DepthCells);
  one("PsatRef", &w.solver.PsatRef);
  one("FactorA", &w.solver.FactorA);
  return v;
}

// A number in its shortest exact form; booleans as the platform writes them.
std::string exactText(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::string varText(const VarRef& ref, size_t index) {
  struct Visitor {
    size_t i;
    std::string operator()(const double* p) const { return exactText(p[i]); }
    std::string operator()(const bool* p) const { return boolToText(*p); }
    std::string operator()(const std::int16_t* p) const { return std::to_string(*p); }
    std::string operator()(const std::string* p) const { return *p; }
  };
  return std::visit(Visitor{index}, ref);
}

// ---------------------------------------------------------------------------
// Texts of controls

// A text on one line: backslashes, tabs, line feeds and carriage returns as
// \\, \t, \n and \r, and double quotes as \" when the text is quoted.
std::string escaped(const std::string& text, bool quotes = false) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"':
        out += quotes ? "\\\"" : "\"";
        break;
      default: out += c;
    }
  }
  return out;
}

std::string inQuotes(const std::string& text) { return '"' + escaped(text, true) + '"'; }

std::string colourText(ui::Color c) {
  switch (c) {
    case ui::kButtonFace: return "ButtonFace";
    case ui::kWindowBackground: return "Window";
    case ui::kWindowText: return "WindowText";
    default: break;
  }
  if (c & 0x80000000u) {
    std::ostringstream os;
    os << "System(" << (c & 0xFFu) << ")";
    return os.str();
  }
  return "RGB(" + std::to_string(c & 0xFFu) + "," + std::to_string((c >> 8) & 0xFFu) + "," +
         std::to_string((c >> 16) & 0xFFu) + ")";
}

// What `get` prints: the text, caption or value of the control.
std::string valueOf(const ui::Control& c) {
  using ui::Kind;
  switch (c.kind()) {
    case Kind::TextBox: return static_cast<const ui::TextBox&>(c).text();
    case Kind::Notes: return static_cast<const ui::NotesBox&>(c).text();
    case Kind::Label: return static_cast<const ui::Label&>(c).caption();
    case Kind::CommandButton: return static_cast<const ui::CommandButton&>(c).caption();
    case Kind::Frame: return static_cast<const ui::Frame&>(c).caption();
    case Kind::CheckBox: return std::to_string(static_cast<const ui::CheckBox&>(c).value());
    case Kind::OptionButton: return boolToText(static_cast<const ui::OptionButton&>(c).value());
    case Kind::MenuItem: return boolToText(static_cast<const ui::MenuItem&>(c).checked());
    case Kind::Chart: {
      std::string out;
      for (const auto& [column, data] : static_cast<const ui::Chart&>(c).data())
        out += (out.empty() ? "" : " ") + std::to_string(column) + "=" + data;
      return out;
    }
    case Kind::Line: {
      const auto& l = static_cast<const ui::Line&>(c);
      return std::to_string(l.x1) + "," + std::to_string(l.y1) + " " + std::to_string(l.x2) + "," +
             std::to_string(l.y2);
    }
  }
  return {};
}

// What `show` prints: caption or text, visible, enabled and back colour,
// and the value of the controls that have one.
std::string describe(const ui::Control& c) {
  using ui::Kind;
  std::string out = c.fullName() + ":";
  switch (c.kind()) {
    case Kind::TextBox:
    case Kind::Notes: out += " text=" + inQuotes(valueOf(c)); break;
    case Kind::Chart:
    case Kind::Line: out += " data=" + inQuotes(valueOf(c)); break;
    default: {
      std::string caption;
      if (c.kind() == Kind::CheckBox) caption = static_cast<const ui::CheckBox&>(c).caption();
      else if (c.kind() == Kind::OptionButton) caption = static_cast<const ui::OptionButton&>(c).caption();
      else if (c.kind() == Kind::MenuItem) caption = static_cast<const ui::MenuItem&>(c).caption();
      else caption = valueOf(c);
      out += " caption=" + inQuotes(caption);
    }
  }
  if (c.kind() == Kind::CheckBox || c.kind() == Kind::OptionButton) out += " value=" + valueOf(c);
  if (c.kind() == Kind::MenuItem) {
    const auto& m = static_cast<const ui::MenuItem&>(c);
    out += " checked=" + valueOf(c);
    if (!m.shortcut.empty()) out += " shortcut=" + m.shortcut;
  }
  out += " visible=" + boolToText(c.visible()) + " enabled=" + boolToText(c.enabled()) +
         " back=" + colourText(c.backColor());
  return out;
}

std::string describe(const ui::Window& w) {
  const char* states[] = {"normal", "minimized", "maximized"};
  return w.name() + ": caption=" + inQuotes(w.caption()) + " left=" + std::to_string(w.left()) +
         " top=" + std::to_string(w.top()) + " width=" + std::to_string(w.width()) +
         " height=" + std::to_string(w.height()) + " state=" + states[static_cast<int>(w.state())] +
         " loaded=" + boolToText(w.loaded()) + " shown=" + boolToText(w.shown());
}

// ---------------------------------------------------------------------------
// Commands

enum class Op {
  Set, Check, Select, Click, MouseDown, Focus, Get, Show, Var, Messages, Clipboard, Printed, Close, Printer, State,
  Move
};

struct Command {
  int line = 0;
  Op op = Op::Get;
  ui::Control* control = nullptr;  // the control acted on, or null
  ui::Window* window = nullptr;    // the window the control belongs to, or the window itself
  std::string text;                // text of `set`
  std::vector<int> numbers;        // integer arguments
  VarRef var;                      // `var`
  size_t varIndex = 0;
  std::string word;                // `printer cancel`, `state minimized`
};

class Parser {
 public:
  explicit Parser(Engine& e) : e_(e), vars_(variables(e)) {}

  std::vector<Command> parse(std::istream& in) {
    std::vector<Command> commands;
    std::string text;
    int number = 0;
    bool closed = false;
    while (std::getline(in, text)) {
      ++number;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      const size_t first = text.find_first_not_of(" \t");
      if (first == std::string::npos || text[first] == '#') continue;
      line_ = number;
      Command c = parseLine(text.substr(first));
      c.line = number;
      const bool acts = c.op == Op::Set || c.op == Op::Check || c.op == Op::Select || c.op == Op::Click ||
                        c.op == Op::MouseDown || c.op == Op::Focus || c.op == Op::Close || c.op == Op::State ||
                        c.op == Op::Move;
      if (closed && acts) fail("the window is closed");
      if (c.op == Op::Close) closed = true;
      commands.push_back(std::move(c));
    }
    return commands;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw ScriptError("line " + std::to_string(line_) + ": " + what);
  }

  static std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream is(s);
    for (std::string w; is >> w;) out.push_back(w);
    return out;
  }

  int integer(const std::string& w) const {
    int v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) fail("\"" + w + "\" is not a whole number");
    return v;
  }

  // "txtTpi", "txtcAirVol(2)", "frmOverride.txtP(0)"; or a window itself.
  void resolve(const std::string& name, Command& c, bool windowAllowed) const {
    if (windowAllowed && (name == "frmMain" || name == "frmOverride")) {
      c.window = name == "frmMain" ? static_cast<ui::Window*>(&e_.frmMain) : &e_.frmOverride;
      return;
    }
    const std::string dialog = "frmOverride.";
    const std::string main = "frmMain.";
    ui::Window* w = &e_.frmMain;
    std::string control = name;
    if (name.starts_with(dialog)) {
      w = &e_.frmOverride;
      control = name.substr(dialog.size());
    } else if (name.starts_with(main)) {
      control = name.substr(main.size());
    }
    c.control = w->findByFullName(control);
    c.window = w;
    if (!c.control) fail("unknown control \"" + name + "\"");
  }

  void expectKind(const Command& c, std::initializer_list<ui::Kind> kinds, const char* action) const {
    for (ui::Kind k : kinds)
      if (c.control->kind() == k) return;
    fail("\"" + c.control->fullName() + "\" cannot be " + action);
  }

  Command parseLine(const std::string& text) {
    const size_t blank = text.find(' ');
    const std::string op = text.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : text.substr(blank + 1);
    const std::vector<std::string> args = words(rest);
    Command c;
    auto arity = [&](size_t n, const char* usage) {
      if (args.size() != n) fail(std::string("usage: ") + usage);
    };
    using ui::Kind;
    if (op == "set") {
      // The text is the rest of the line after one blank, as it stands.
      const size_t first = rest.find_first_not_of(' ');
      if (first == std::string::npos) fail("usage: set CONTROL [TEXT]");
      const size_t end = rest.find(' ', first);
      resolve(rest.substr(first, end - first), c, false);
      c.text = end == std::string::npos ? "" : rest.substr(end + 1);
      c.op = Op::Set;
      expectKind(c, {Kind::TextBox, Kind::Notes}, "set (not a text box)");
    } else if (op == "check") {
      arity(2, "check CONTROL 0|1");
      resolve(args[0], c, false);
      expectKind(c, {Kind::CheckBox}, "checked (not a check box)");
      if (args[1] != "0" && args[1] != "1") fail("a check box takes 0 or 1");
      c.op = Op::Check;
      c.numbers = {integer(args[1])};
    } else if (op == "select") {
      arity(1, "select CONTROL");
      resolve(args[0], c, false);
      expectKind(c, {Kind::OptionButton}, "selected (not an option button)");
      c.op = Op::Select;
    } else if (op == "click") {
      arity(1, "click CONTROL");
      resolve(args[0], c, false);
      expectKind(c, {Kind::CommandButton, Kind::MenuItem, Kind::TextBox, Kind::CheckBox, Kind::OptionButton},
                 "clicked");
      c.op = Op::Click;
    } else if (op == "mousedown") {
      arity(3, "mousedown CONTROL BUTTON SHIFT");
      resolve(args[0], c, false);
      expectKind(c, {Kind::Frame}, "given a mouse-down (not a frame)");
      c.op = Op::MouseDown;
      c.numbers = {integer(args[1]), integer(args[2])};
    } else if (op == "focus") {
      arity(1, "focus CONTROL");
      resolve(args[0], c, false);
      expectKind(c, {Kind::TextBox}, "given the focus (not a text box)");
      c.op = Op::Focus;
    } else if (op == "get" || op == "show") {
      arity(1, op == "get" ? "get CONTROL" : "show CONTROL");
      resolve(args[0], c, true);
      c.op = op == "get" ? Op::Get : Op::Show;
    } else if (op == "var") {
      arity(1, "var NAME");
      parseVar(args[0], c);
    } else if (op == "messages" || op == "clipboard" || op == "printed" || op == "close") {
      if (!args.empty()) fail("\"" + op + "\" takes no argument");
      c.op = op == "messages" ? Op::Messages : op == "clipboard" ? Op::Clipboard : op == "printed" ? Op::Printed
                                                                                                  : Op::Close;
    } else if (op == "printer") {
      arity(1, "printer COPIES|cancel");
      c.op = Op::Printer;
      if (args[0] == "cancel") {
        c.word = "cancel";
      } else {
        c.numbers = {integer(args[0])};
        if (c.numbers[0] < ui::PrinterService::kMinCopies || c.numbers[0] > ui::PrinterService::kMaxCopies)
          fail("the number of copies is a whole number from " + std::to_string(ui::PrinterService::kMinCopies) +
               " to " + std::to_string(ui::PrinterService::kMaxCopies));
      }
    } else if (op == "state") {
      arity(1, "state normal|minimized|maximized");
      if (args[0] != "normal" && args[0] != "minimized" && args[0] != "maximized")
        fail("a window state is normal, minimized or maximized");
      c.op = Op::State;
      c.word = args[0];
    } else if (op == "move") {
      arity(2, "move LEFT TOP");
      c.op = Op::Move;
      c.numbers = {integer(args[0]), integer(args[1])};
    } else {
      fail("unknown command \"" + op + "\"");
    }
    return c;
  }

  void parseVar(const std::string& arg, Command& c) {
    std::string name = arg;
    std::optional<size_t> index;
    if (const size_t open = arg.find('('); open != std::string::npos) {
      if (arg.back() != ')') fail("unknown variable \"" + arg + "\"");
      name = arg.substr(0, open);
      const int i = integer(arg.substr(open + 1, arg.size() - open - 2));
      if (i < 0) fail("index out of range in \"" + arg + "\"");
      index = static_cast<size_t>(i);
    }
    const auto it = vars_.find(name);
    if (it == vars_.end()) fail("unknown variable \"" + arg + "\"");
    const Var& v = it->second;
    if (v.count == 0 && index) fail("\"" + name + "\" is not an array");
    if (v.count > 0 && !index) fail("\"" + name + "\" is an array: give an index, " + name + "(0)");
    if (index && *index >= v.count) fail("index out of range in \"" + arg + "\"");
    c.op = Op::Var;
    c.var = v.first;
    c.varIndex = index.value_or(0);
  }

  Engine& e_;
  std::map<std::string, Var> vars_;
  int line_ = 0;
};

class Runner {
 public:
  Runner(Engine& e, std::ostream& out) : e_(e), out_(out) {}

  void run(const Command& c) {
    // A control of the dialog is reached as the platform reaches it: the
    // first touch loads the dialog (without showing it).
    if (c.control && c.window == &e_.frmOverride) e_.frmOverride.load();
    using ui::Kind;
    switch (c.op) {
      case Op::Set:
        if (c.control->kind() == Kind::TextBox)
          static_cast<ui::TextBox*>(c.control)->setText(c.text);
        else
          static_cast<ui::NotesBox*>(c.control)->setText(c.text);
        break;
      case Op::Check: static_cast<ui::CheckBox*>(c.control)->setValue(c.numbers[0]); break;
      case Op::Select: static_cast<ui::OptionButton*>(c.control)->setValue(true); break;
      case Op::Click: click(*c.control); break;
      case Op::MouseDown: static_cast<ui::Frame*>(c.control)->mouseDown(c.numbers[0], c.numbers[1], 0, 0); break;
      case Op::Focus: static_cast<ui::TextBox*>(c.control)->setFocus(); break;
      case Op::Get: out_ << (c.control ? valueOf(*c.control) : c.window->caption()) << "\n"; break;
      case Op::Show: out_ << (c.control ? describe(*c.control) : describe(*c.window)) << "\n"; break;
      case Op::Var: out_ << varText(c.var, c.varIndex) << "\n"; break;
      case Op::Messages: messages(); break;
      case Op::Clipboard: out_ << escaped(e_.app.clipboard->text()) << "\n"; break;
      case Op::Printed: printed(); break;
      case Op::Close: e_.frmMain.unload(); break;
      case Op::Printer:
        e_.app.headlessPrinter.cancel = c.word == "cancel";
        if (!c.numbers.empty()) e_.app.headlessPrinter.copies = c.numbers[0];
        break;
      case Op::State:
        e_.frmMain.setState(c.word == "minimized"   ? ui::WindowState::Minimized
                            : c.word == "maximized" ? ui::WindowState::Maximized
                                                    : ui::WindowState::Normal);
        break;
      case Op::Move: e_.frmMain.move(c.numbers[0], c.numbers[1], e_.frmMain.width(), e_.frmMain.height()); break;
    }
    out_.flush();
  }

 private:
  static void click(ui::Control& c) {
    switch (c.kind()) {
      case ui::Kind::CommandButton: static_cast<ui::CommandButton&>(c).click(); break;
      case ui::Kind::MenuItem: static_cast<ui::MenuItem&>(c).click(); break;
      case ui::Kind::TextBox: static_cast<ui::TextBox&>(c).click(); break;
      case ui::Kind::CheckBox: static_cast<ui::CheckBox&>(c).click(); break;
      case ui::Kind::OptionButton: static_cast<ui::OptionButton&>(c).click(); break;
      default: break;
    }
  }

  void messages() {
    const auto& shown = e_.app.headlessMessageBox.shown;
    if (messagesSeen_ == shown.size()) out_ << "(no messages)\n";
    for (; messagesSeen_ < shown.size(); ++messagesSeen_) {
      const ui::MessageBoxCall& m = shown[messagesSeen_];
      out_ << inQuotes(m.prompt) << " style=" << m.style << " title=" << inQuotes(m.title);
      if (!m.helpFile.empty()) out_ << " help=" << inQuotes(m.helpFile) << " context=" << m.helpContext;
      out_ << "\n";
    }
  }

  void printed() {
    const auto& pages = e_.app.headlessPrinter.printed;
    if (pagesSeen_ == pages.size()) out_ << "(nothing printed)\n";
    for (; pagesSeen_ < pages.size(); ++pagesSeen_) out_ << "page " << pagesSeen_ + 1 << ": " << pages[pagesSeen_] << "\n";
  }

  Engine& e_;
  std::ostream& out_;
  size_t messagesSeen_ = 0;
  size_t pagesSeen_ = 0;
};

}  // namespace

Action addScript(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "script", "Open the main window headless and run a script of window commands (standard input without FILE)");
  struct Options {
    std::string file;
    std::string configDir;
    int searchJobs = 0;
  };
  auto opt = std::make_shared<Options>();
  addSearchJobsOption(sub, opt->searchJobs);
  addConfigDirOption(sub, opt->configDir);
  sub->add_option("file", opt->file, "Script file, one command a line");
  return [opt]() {
    auto engine = std::make_unique<Engine>();
    auto settings = useIniSettings(*engine, opt->configDir);
    useUserLocale(*engine);
    useSearchJobs(*engine, opt->searchJobs);

    std::vector<Command> commands;
    try {
      const FileText script = opt->file.empty() ? readWholeDescriptor(STDIN_FILENO) : readWholeFile(opt->file);
      if (script.error)
        throw ScriptError((opt->file.empty() ? "standard input: " : "") + std::string("cannot be read (") +
                          *script.error + ")");
      std::istringstream in(script.text);
      commands = Parser(*engine).parse(in);
    } catch (const ScriptError& e) {
      std::cerr << "zelbar script: " << (opt->file.empty() ? "" : opt->file + ": ") << e.what() << "\n";
      return kScriptErrorStatus;
    }

    int line = 0;
    try {
      // Open the window as the desktop program does: loading it runs its
      // start-up in full.
      engine->frmMain.show();
      Runner runner(*engine, std::cout);
      for (const Command& c : commands) {
        line = c.line;
        runner.run(c);
      }
    } catch (const RuntimeError& e) {
      std::cerr << "zelbar script: " << (line > 0 ? "line " + std::to_string(line) + ": " : "") << "error "
                << e.number() << ": " << e.description() << "\n";
      return kRunFailedStatus;
    } catch (const std::exception& e) {
      std::cerr << "zelbar script: " << (line > 0 ? "line " + std::to_string(line) + ": " : "") << e.what() << "\n";
      return kRunFailedStatus;
    }
    return outputWritten(std::cout, "script") ? 0 : kScriptErrorStatus;
  };
}

}  // namespace zelbar::cli
