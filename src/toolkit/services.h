#pragma once
// Platform services of the window: message box, clipboard, settings store,
// printer dialog and printer. Interfaces with headless implementations; a
// desktop front end supplies real ones.
#include <map>
#include <string>
#include <vector>

namespace zelbar::ui {

class Window;

inline constexpr int kMsgOkOnly = 0;
inline constexpr int kMsgExclamation = 48;
inline constexpr int kAnswerOk = 1;

struct MessageBoxCall {
  std::string prompt;
  int style = kMsgOkOnly;
  std::string title;
  std::string helpFile;
  int helpContext = 0;
};

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Modal; returns the button pressed (1 = OK).
  virtual int show(const MessageBoxCall& call) = 0;
};

// Records every message box and answers OK.
class RecordingMessageBox : public MessageBoxService {
 public:
  int show(const MessageBoxCall& call) override {
    shown.push_back(call);
    return kAnswerOk;
  }
  std::vector<MessageBoxCall> shown;
};

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  virtual void clear() = 0;
  virtual void setText(const std::string& text) = 0;
  virtual std::string text() const = 0;
};

class MemoryClipboard : public ClipboardService {
 public:
  void clear() override { text_.clear(); }
  void setText(const std::string& t) override { text_ = t; }
  std::string text() const override { return text_; }

 private:
  std::string text_;
};

// Per-user settings by application, section and key, as text.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string get(const std::string& app, const std::string& section, const std::string& key,
                          const std::string& fallback) const = 0;
  virtual void save(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& value) = 0;
};

// Settings held in memory only: every engine that uses it starts with none.
class MemorySettingsStore : public SettingsStore {
 public:
  std::string get(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& fallback) const override;
  void save(const std::string& app, const std::string& section, const std::string& key,
            const std::string& value) override;

 private:
  std::map<std::string, std::string> values_;
};

// The system printer dialog: shows the dialog and reports the copies chosen,
// or raises a run-time error when the user cancels (when asked to).
class PrinterService {
 public:
  virtual ~PrinterService() = default;
  // Error number of a cancelled dialog.
  static constexpr int kCancelError = 32755;
  // The numbers of copies the dialog offers.
  static constexpr int kMinCopies = 1;
  static constexpr int kMaxCopies = 9999;
  // Raises the cancellation as the dialog reports it when asked to.
  [[noreturn]] static void raiseCancelled();
  bool cancelError = false;
  // Shows the dialog; returns the number of copies.
  virtual int showPrinter() = 0;
  // Prints an image of the window, one page.
  virtual void printWindow(const Window& window) = 0;
};

// Answers the dialog with a set number of copies (or a cancellation) and
// records the pages it was asked to print.
class RecordingPrinter : public PrinterService {
 public:
  int copies = 1;
  bool cancel = false;
  std::vector<std::string> printed;  // one entry per page: the window's name
  int showPrinter() override;
  void printWindow(const Window& window) override;
};

}  // namespace zelbar::ui
