#pragma once
// The platform services of the engine with real Qt parts: modal message
// boxes, the system clipboard and the system print dialog with the printer.
#include <QObject>
#include <functional>
#include <memory>

#include "toolkit/services.h"

class QPainter;
class QPrinter;
class QWidget;

namespace zelbar::gui {

class Session;

inline constexpr int kMsgCritical = 16;  // message box style: stop icon

// A modal QMessageBox with the buttons, icon and default button of the style.
class QtMessageBox : public ui::MessageBoxService {
 public:
  explicit QtMessageBox(Session& session) : session_(session) {}
  int show(const ui::MessageBoxCall& call) override;

 private:
  Session& session_;
};

class QtClipboard : public ui::ClipboardService {
 public:
  void clear() override;
  void setText(const std::string& text) override;
  std::string text() const override;
};

// The system print dialog and one print job per "Print": the pages the
// window prints after the dialog go into one job, which ends when control
// returns to the event loop (or at the next dialog). The dialog's number of
// copies is handed to the window, which prints one page per copy, so the
// printer's own copy count is set back to 1.
class QtPrinterService : public ui::PrinterService {
 public:
  explicit QtPrinterService(Session& session);
  ~QtPrinterService() override;

  int showPrinter() override;
  void printWindow(const ui::Window& window) override;
  // Ends the running print job, if any.
  void endJob();

  // Replaces the dialog when set (tests, batch use): it sets up the printer
  // and returns whether the user accepted.
  std::function<bool(QPrinter&)> chooseHook;
  QPrinter& qprinter();
  int pagesPrinted() const { return pages_; }  // pages of the last job

 private:
  static void paintOnPage(QPainter& painter, const QPrinter& printer, QWidget& client);

  Session& session_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  int pages_ = 0;
  QObject context_;  // owner of the deferred end of a job
};

}  // namespace zelbar::gui
