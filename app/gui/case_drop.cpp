#include "gui/case_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "gui/case_document.h"

namespace zelbar::gui {

CaseDrop::CaseDrop(QWidget& window, CaseDocument& document) : window_(window), document_(document) {
  window_.setAcceptDrops(true);
  // The boxes inside take drops of their own; the program's filter sees
  // the drag first.
  qApp->installEventFilter(this);
}

CaseDrop::~CaseDrop() { qApp->removeEventFilter(this); }

QString CaseDrop::fileOf(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

bool CaseDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || target->window() != &window_) return false;
  auto* drag = static_cast<QDropEvent*>(event);
  const QString file = fileOf(drag->mimeData());
  if (file.isEmpty()) return false;
  drag->setDropAction(Qt::CopyAction);
  drag->accept();
  if (type == QEvent::Drop) QTimer::singleShot(0, this, [this, file] { document_.open(file); });
  return true;
}

}  // namespace zelbar::gui
