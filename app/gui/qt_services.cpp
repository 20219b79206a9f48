#include "gui/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

#include "gui/form_window.h"
#include "gui/session.h"
#include "toolkit/errors.h"

namespace zelbar::gui {

namespace {

// Parts of a message box style.
constexpr int kButtonsMask = 0x7, kIconMask = 0x70, kDefaultMask = 0x300;
enum Buttons { kOkCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3, kYesNo = 4, kRetryCancel = 5 };
enum Icon { kQuestion = 32, kInformation = 64 };
constexpr int kDefaultStep = 0x100;  // 256 second button, 512 third
// Answers of a message box.
enum Answer { kAnsCancel = 2, kAnsAbort = 3, kAnsRetry = 4, kAnsIgnore = 5, kAnsYes = 6, kAnsNo = 7 };

// Error of printing.
constexpr int kPrinterError = 482;
constexpr const char* kPdfName = "Zelbar.pdf";
constexpr double kPageMarginMm = 15;  // until the print dialog sets others

std::vector<QMessageBox::StandardButton> buttonsOf(int style) {
  switch (style & kButtonsMask) {
    case kOkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case kAbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case kYesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case kYesNo: return {QMessageBox::Yes, QMessageBox::No};
    case kRetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    case ui::kMsgOkOnly:
    default: return {QMessageBox::Ok};
  }
}

QMessageBox::Icon iconOf(int style) {
  switch (style & kIconMask) {
    case kMsgCritical: return QMessageBox::Critical;
    case kQuestion: return QMessageBox::Question;
    case ui::kMsgExclamation: return QMessageBox::Warning;
    case kInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int answerOf(QMessageBox::StandardButton b) {
  switch (b) {
    case QMessageBox::Cancel: return kAnsCancel;
    case QMessageBox::Abort: return kAnsAbort;
    case QMessageBox::Retry: return kAnsRetry;
    case QMessageBox::Ignore: return kAnsIgnore;
    case QMessageBox::Yes: return kAnsYes;
    case QMessageBox::No: return kAnsNo;
    case QMessageBox::Ok:
    default: return ui::kAnswerOk;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

int QtMessageBox::show(const ui::MessageBoxCall& call) {
  QMessageBox box(iconOf(call.style), QString::fromStdString(call.title), QString::fromStdString(call.prompt),
                  QMessageBox::NoButton, session_.dialogParent());
  box.setObjectName("msgBox");
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  const std::vector<QMessageBox::StandardButton> buttons = buttonsOf(call.style);
  for (QMessageBox::StandardButton b : buttons) box.addButton(b);
  const size_t defaultIndex =
      std::min(buttons.size() - 1, static_cast<size_t>((call.style & kDefaultMask) / kDefaultStep));
  box.setDefaultButton(buttons[defaultIndex]);
  // The box is answered with the normal pointer, also during a calculation.
  const bool busy = QApplication::overrideCursor() != nullptr;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (busy) QApplication::restoreOverrideCursor();
  QAbstractButton* clicked = box.clickedButton();
  return clicked ? answerOf(box.standardButton(clicked)) : answerOf(buttons.back());
}

// ---------------------------------------------------------------------------

void QtClipboard::clear() { QGuiApplication::clipboard()->clear(); }
void QtClipboard::setText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
std::string QtClipboard::text() const { return QGuiApplication::clipboard()->text().toStdString(); }

// ---------------------------------------------------------------------------

QtPrinterService::QtPrinterService(Session& session) : session_(session) {}

QtPrinterService::~QtPrinterService() { endJob(); }

QPrinter& QtPrinterService::qprinter() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageMargins(QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                             QPageLayout::Millimeter);
    // Without a printer the dialog offers a PDF file; give it a usable name.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
      const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      const QDir dir(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath());
      printer_->setOutputFileName(dir.filePath(kPdfName));
    }
  }
  return *printer_;
}

int QtPrinterService::showPrinter() {
  endJob();
  QPrinter& printer = qprinter();
  printer.setCopyCount(1);
  bool accepted = false;
  if (chooseHook) {
    accepted = chooseHook(printer);
  } else {
    QPrintDialog dialog(&printer, session_.dialogParent());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    accepted = dialog.exec() == QDialog::Accepted;
  }
  if (!accepted) {
    if (cancelError) raiseCancelled();
    return 0;
  }
  const int copies = std::max(1, printer.copyCount());
  // The window prints one page per copy.
  printer.setCopyCount(1);
  return copies;
}

void QtPrinterService::printWindow(const ui::Window& window) {
  const FormWindow* shown = session_.windowOf(window);
  if (!shown) throw RuntimeError(kPrinterError, "Printer error");
  QPrinter& printer = qprinter();
  if (!painter_) {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer)) {
      painter_.reset();
      throw RuntimeError(kPrinterError, "Printer error");
    }
    pages_ = 0;
    // The pages printed until control returns to the event loop form one job.
    QTimer::singleShot(0, &context_, [this] { endJob(); });
  } else if (!printer.newPage()) {
    throw RuntimeError(kPrinterError, "Printer error");
  }
  paintOnPage(*painter_, printer, *shown->clientArea());
  ++pages_;
}

// The client area drawn by its widgets onto the printer, at the printer's
// resolution (text as text, lines as lines), across the width of the page
// within its margins (less, should the page be too short), at the top.
void QtPrinterService::paintOnPage(QPainter& painter, const QPrinter& printer, QWidget& client) {
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  const double scale = std::min(static_cast<double>(area.width()) / client.width(),
                                static_cast<double>(area.height()) / client.height());
  const double left = (area.width() - scale * client.width()) / 2;
  // Widgets render straight onto a printer as one bitmap; recorded as a
  // picture first, they are replayed as drawing commands.
  QPicture drawing;
  client.render(&drawing, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  // A picture replays at the size it has on the screen, in the printer's dots.
  const double replayed = static_cast<double>(printer.logicalDpiX()) / drawing.logicalDpiX();
  painter.save();
  painter.translate(left, 0);
  painter.scale(scale / replayed, scale / replayed);
  painter.drawPicture(0, 0, drawing);
  painter.restore();
}

void QtPrinterService::endJob() {
  if (!painter_) return;
  painter_->end();
  painter_.reset();
}

}  // namespace zelbar::gui
