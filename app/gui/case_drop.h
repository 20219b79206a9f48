#pragma once
// A file dropped anywhere on the main window opens as a case (the boxes do
// not take it as text). The file opens once the drop is over, so that the
// program that dragged it is not kept waiting by the questions of opening.
#include <QObject>

class QMimeData;
class QWidget;

namespace zelbar::gui {

class CaseDocument;

class CaseDrop : public QObject {
 public:
  CaseDrop(QWidget& window, CaseDocument& document);
  ~CaseDrop() override;

  // The local file a drag carries (the first of several), or empty.
  static QString fileOf(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  CaseDocument& document_;
};

}  // namespace zelbar::gui
