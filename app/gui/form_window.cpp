#include "gui/form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "gui/control_mirrors.h"
#include "gui/menu_mirror.h"
#include "gui/session.h"

namespace zelbar::gui {

namespace {
constexpr int kMarginTwips = 120;  // around the controls of a window without a design client area

Qt::WindowFlags flagsFor(bool dialog) {
  Qt::WindowFlags f = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (!dialog) f |= Qt::WindowMinimizeButtonHint;
  return f;
}
}  // namespace

FormWindow::FormWindow(ui::Window& form, Session& session, QWidget* parent)
    : QMainWindow(parent, flagsFor(parent != nullptr)),
      form_(form),
      session_(session),
      scroll_(new QScrollArea(this)),
      client_(new QWidget),
      link_(std::make_shared<FormWindow*>(this)) {
  setObjectName(QString::fromStdString(form.name()));
  client_->setObjectName(QString::fromStdString(form.name() + ".client"));
  // The client area lies in a scroll area, which shows all of it unless the
  // screen is too small for the window.
  scroll_->setObjectName(QString::fromStdString(form.name() + ".scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(client_);
  setCentralWidget(scroll_);
  // The size follows the client area and the menu bar; the user cannot change it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  buildMirrors();
  menus_ = std::make_unique<MenuMirror>(form_, *menuBar(), session_);
  if (menus_->empty()) menuBar()->hide();
  std::weak_ptr<FormWindow*> weak = link_;
  form_.observe([weak](const ui::Window&) {
    if (auto link = weak.lock(); link && *link) (*link)->onFormChanged();
  });
  refresh();
}

FormWindow::~FormWindow() {
  *link_ = nullptr;
  menus_.reset();
  mirrors_.clear();
}

ControlMirror* FormWindow::mirrorOf(ui::Control& c) {
  if (auto it = byControl_.find(&c); it != byControl_.end()) return it->second;
  if (c.kind() == ui::Kind::MenuItem) return nullptr;
  QWidget* parent = client_;
  if (c.container)
    if (ControlMirror* holder = mirrorOf(*c.container)) parent = holder->widget();
  std::unique_ptr<ControlMirror> m = makeMirror(c, parent, session_);
  ControlMirror* raw = m.get();
  byControl_[&c] = raw;
  if (m) mirrors_.push_back(std::move(m));
  return raw;
}

void FormWindow::buildMirrors() {
  const size_t before = byControl_.size();
  for (const auto& c : form_.controls()) mirrorOf(*c);
  if (byControl_.size() != before) applyTabOrder();
}

QWidget* FormWindow::widgetOf(const ui::Control& c) const {
  auto it = byControl_.find(&c);
  return it == byControl_.end() || !it->second ? nullptr : it->second->widget();
}

void FormWindow::applyTabOrder() {
  std::vector<ControlMirror*> stops;
  for (const auto& m : mirrors_) {
    QWidget* w = m->widget();
    if (!w || w->focusPolicy() == Qt::NoFocus) continue;
    if (m->control().tabIndex < 0) {
      w->setFocusPolicy(Qt::ClickFocus);
      continue;
    }
    stops.push_back(m.get());
  }
  std::stable_sort(stops.begin(), stops.end(),
                   [](ControlMirror* a, ControlMirror* b) { return a->control().tabIndex < b->control().tabIndex; });
  for (size_t i = 1; i < stops.size(); ++i) setTabOrder(stops[i - 1]->widget(), stops[i]->widget());
}

void FormWindow::applyClientSize() {
  const TwipsScale& s = session_.scale();
  int w = form_.clientWidth, h = form_.clientHeight;
  if (w <= 0 || h <= 0) {
    // No design client area: the visible controls with a margin.
    w = h = 0;
    for (const auto& c : form_.controls())
      if (!c->container && c->visible() && c->kind() != ui::Kind::MenuItem) {
        w = std::max(w, c->left + c->width);
        h = std::max(h, c->top + c->height);
      }
    w += kMarginTwips;
    h += kMarginTwips;
  }
  client_->setFixedSize(s.px(w), s.px(h));
  fitToScreen();
}

void FormWindow::fitToScreen() {
  const QSize content = client_->size();
  QSize view = content;
  const QScreen* screen = QGuiApplication::screenAt(geometry().center());
  if (!screen) screen = QGuiApplication::screenAt(geometry().topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen && session_.fitsToScreen()) {
    // The room for the scroll area: the screen's free area less the frame
    // (known once the window is shown) and the menu bar.
    const QRect room = screen->availableGeometry();
    const QSize frame = frameExtent();
    fittedFrame_ = frame;
    const QStatusBar* status = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    const int menu = (menuBar()->isHidden() ? 0 : menuBar()->sizeHint().height()) +
                     (status && !status->isHidden() ? status->sizeHint().height() : 0);
    const QSize most(room.width() - frame.width(), room.height() - frame.height() - menu);
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    // A scroll bar in one direction takes room from the other.
    const bool across = content.width() > most.width();
    const bool down = content.height() + (across ? bar : 0) > most.height();
    view = QSize(std::min(content.width() + (down ? bar : 0), most.width()),
                 std::min(content.height() + (across ? bar : 0), most.height()));
    view = view.expandedTo(QSize(bar * 3, bar * 3));
  }
  if (scroll_->size() != view || scroll_->minimumSize() != view) scroll_->setFixedSize(view);
  if (view == content || !screen || !session_.fitsToScreen()) return;
  // A window made to fit lies wholly in the free area, so that all of it can be reached.
  if (layout()) layout()->activate();
  const QPoint inside = insideWithin(screen->availableGeometry());
  if (inside == geometry().topLeft()) return;
  const bool was = applying_;
  applying_ = true;
  placeAt(inside);
  applying_ = was;
  if (form_.loaded()) takePosition();
}

QSize FormWindow::frameExtent() const { return frameGeometry().size() - geometry().size(); }

// A window manager's frame is known once the window is on the screen.
bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == windowHandle() && e->type() == QEvent::Expose && isVisible() && frameExtent() != fittedFrame_)
    fitToScreen();
  return QMainWindow::eventFilter(watched, e);
}

QPoint FormWindow::insideWithin(const QRect& room) const {
  const QRect frame = frameGeometry();
  const QPoint corner(std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())),
                      std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
  return corner + (geometry().topLeft() - frame.topLeft());
}

void FormWindow::applyPosition(bool force) {
  const TwipsScale& s = session_.scale();
  if (!force && form_.left() == appliedLeft_ && form_.top() == appliedTop_) return;
  appliedLeft_ = form_.left();
  appliedTop_ = form_.top();
  applying_ = true;
  if (form_.left() == 0 && form_.top() == 0 && parentWidget()) {
    // A window that was never placed opens over the one it belongs to.
    const QRect over = parentWidget()->frameGeometry();
    placeAt(over.center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
  } else {
    placeAt({s.px(form_.left()), s.px(form_.top())});
  }
  positioned_ = true;
  applying_ = false;
  const QPoint at = geometry().topLeft();
  if (form_.shown() && !QGuiApplication::screenAt(at)) {
    // A stored place off every screen (a screen since removed): the window
    // comes onto the primary screen, and that place becomes its own.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) placeAt(insideWithin(screen->availableGeometry()));
  }
  fitToScreen();
}

// The window's left and top are those of its inside (menu bar and client
// area), both when it is placed and when it is moved: the frame a window
// manager adds is known only after the window is shown, so a place that
// counted the frame would come back shifted by the title bar.
void FormWindow::placeAt(const QPoint& inside) {
  if (layout()) layout()->activate();
  setGeometry(QRect(inside, size()));
}

void FormWindow::refresh() {
  syncControls();
  onFormChanged();
}

void FormWindow::syncControls() {
  buildMirrors();
  for (const auto& m : mirrors_) m->sync();
  if (menus_) menus_->sync();
  applyClientSize();
}

void FormWindow::onFormChanged() {
  applying_ = true;
  applyTitle();
  const bool minimised = form_.state() == ui::WindowState::Minimized;
  if (minimised != isMinimized()) setWindowState(minimised ? Qt::WindowMinimized : Qt::WindowNoState);
  applying_ = false;
  applyPosition(!positioned_);

  if (form_.shown() && !isVisible()) {
    syncControls();
    applyPosition(true);  // a window never placed opens over its owner, as it is now
    show();
    if (!screenWatched_ && windowHandle()) {
      screenWatched_ = true;
      connect(windowHandle(), &QWindow::screenChanged, this, [this] { fitToScreen(); });
      windowHandle()->installEventFilter(this);
    }
    fitToScreen();  // the frame is known now
    // The platform may have kept the window off its screen's edge.
    takePosition();
    raise();
    activateWindow();
  } else if (!form_.shown() && isVisible() && !inCloseEvent_) {
    // Hidden by the model, or unloaded (closed) by it.
    closingFromModel_ = true;
    if (form_.loaded())
      hide();
    else
      close();
    closingFromModel_ = false;
  }
}

void FormWindow::setDocumentName(const QString& name) {
  documentName_ = name;
  applyTitle();
}

void FormWindow::applyTitle() {
  const QString caption = QString::fromStdString(form_.caption());
  const QString title = documentName_.isEmpty() ? caption : documentName_ + "[*] - " + caption;
  if (windowTitle() != title) setWindowTitle(title);
}

void FormWindow::closeEvent(QCloseEvent* e) {
  if (closingFromModel_ || !form_.loaded()) {
    e->accept();
    return;
  }
  if (session_.busy() || (mayClose && !mayClose())) {
    e->ignore();
    return;
  }
  // The close box unloads the window; its unload handler runs.
  inCloseEvent_ = true;
  const bool ran = session_.forward([this] { form_.unload(); });
  inCloseEvent_ = false;
  if (!ran || form_.loaded()) {
    e->ignore();
    return;
  }
  e->accept();
}

void FormWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  if (applying_ || !form_.loaded()) return;
  takePosition();
}

void FormWindow::takePosition() {
  // The window's position in twips; a position that still rounds to the
  // same pixel keeps its exact value.
  const TwipsScale& s = session_.scale();
  const QPoint at = geometry().topLeft();
  int left = form_.left(), top = form_.top();
  if (s.px(left) != at.x()) left = s.twips(at.x());
  if (s.px(top) != at.y()) top = s.twips(at.y());
  if (left == form_.left() && top == form_.top()) return;
  appliedLeft_ = left;
  appliedTop_ = top;
  form_.move(left, top, form_.width(), form_.height());
}

void FormWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || applying_ || !form_.loaded()) return;
  const ui::WindowState state = isMinimized()   ? ui::WindowState::Minimized
                                : isMaximized() ? ui::WindowState::Maximized
                                                : ui::WindowState::Normal;
  form_.setState(state);
}

}  // namespace zelbar::gui
