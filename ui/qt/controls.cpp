/*
 * Implements the Qt widgets behind the window's controls, each adapting a Qt class to the
 * operations the rest of the program calls and passing user input on to handlers set beforehand.
 * Texts are kept twice, as the shown QString and as raw bytes under a user data role, so reading
 * back returns the Text exactly as written instead of a round trip through QString. Timers drop
 * ticks while a query waits, and logos paint from a cached pixmap and take the strip's keys. A
 * factory makes the logos known to screen readers.
 */
#include "ui/qt/controls.hpp"

#include <QAccessibleWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <optional>

#include "core/codepage.hpp"
#include "ui/qt/qt_text.hpp"
#include "ui/qt/query_wait.hpp"

namespace kovarra::qt {

namespace {
// Both roles are at or above Qt::UserRole, so they never collide with Qt's own item roles; the raw
// role holds a Text's bytes, the value role a drop-down item's integer.
constexpr int kRawRole = Qt::UserRole + 1;
constexpr int kValueRole = Qt::UserRole;

// Packs the modifiers into the bits PressHandler expects, so Ctrl+Alt gives 1 | 4 = 5; Meta and
// keypad modifiers are left out.
int KeyState(Qt::KeyboardModifiers modifiers) {
  int keys = 0;
  if (modifiers & Qt::ControlModifier) keys |= 1;
  if (modifiers & Qt::ShiftModifier) keys |= 2;
  if (modifiers & Qt::AltModifier) keys |= 4;
  return keys;
}
}  // namespace

// --- ControlPlace ---

int ControlPlace::Left() const {
  return widget_->x();
}

void ControlPlace::SetLeft(int left) {
  // Out-of-range values are pulled to the limit, so -40000 becomes -32627.
  left = std::clamp(left, -design::kLeftLimit, design::kLeftLimit);
  const QRect before = widget_->geometry();
  widget_->move(left, widget_->y());
  // Shown at the new place right away, not at the next idle paint.
  QWidget* parent = widget_->parentWidget();
  if (parent && parent->isVisible()) {
    // Repaints the old and new rectangles together, clipped to the parent, so the area the control
    // left is cleared in the same pass.
    parent->repaint(before.united(widget_->geometry()).intersected(parent->rect()));
  }
}

int ControlPlace::Width() const {
  return widget_->width();
}

// --- WindowTimer ---

WindowTimer::WindowTimer(QObject* parent, const QString& name) : timer_(new QTimer(parent)) {
  timer_->setObjectName(name);
  // A precise timer keeps to the millisecond period instead of the coarse timer's allowed slack.
  timer_->setTimerType(Qt::PreciseTimer);
  // A tick that falls due while a query waits is dropped, not made up.
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
    if (onTick_ && !QueryWaiting()) onTick_();
  });
}

void WindowTimer::SetPeriod(int period) {
  // A negative period counts as 0, which stops the timer. Setting the period it already has does
  // nothing, so a running interval is not restarted.
  period = std::max(period, 0);
  if (period == period_) return;
  period_ = period;
  timer_->stop();
  if (period > 0) timer_->start(period);
}

// --- ReportListControl ---

ReportListControl::ReportListControl(QWidget* parent) : QTableWidget(parent) {
  // One column for each design::kColumns entry; titles are UTF-8 and go through Gbk into a Text
  // before they become a QString.
  setColumnCount(static_cast<int>(design::kColumns.size()));
  for (int c = 0; c < columnCount(); ++c) {
    const design::Column& column = design::kColumns[static_cast<std::size_t>(c)];
    auto* header = new QTableWidgetItem(ToQt(Gbk(column.title)));
    header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHorizontalHeaderItem(c, header);
    setColumnWidth(c, column.width);
  }
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed row height: the font's line height plus 6 pixels.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Tab leaves the list for the next tab stop instead of walking its cells.
  setTabKeyNavigation(false);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void ReportListControl::ClearRows() {
  clearSelection();
  setRowCount(0);
}

int ReportListControl::InsertRow() {
  const int row = rowCount();
  // Appends at the end; returns -1 when the row count is already at int's maximum or the insert
  // did not take.
  if (row == std::numeric_limits<int>::max()) return -1;
  insertRow(row);
  return rowCount() == row + 1 ? row : -1;
}

void ReportListControl::SetCell(int row, int column, const Text& text) {
  // Writes outside the table are ignored.
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  QTableWidgetItem* cell = item(row, column);
  if (!cell) {
    cell = new QTableWidgetItem();
    // Created on the first write to the cell: selectable and enabled but never editable.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setItem(row, column, cell);
  }
  cell->setText(ToQt(text));
  // The raw bytes go beside the shown text, so GetCell returns the Text as it was set.
  cell->setData(kRawRole, RawBytes(text));
}

Text ReportListControl::GetCell(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return Text();
  const QTableWidgetItem* cell = item(row, column);
  // A cell never written reads as an empty Text.
  return cell ? FromRaw(cell->data(kRawRole).toByteArray()) : Text();
}

int ReportListControl::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  // With single selection there is at most one selected row; -1 when none.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ReportListControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    QTableWidget::mousePressEvent(event);
    return;
  }
  // The row under the pointer is selected before the right click is reported; below the rows
  // the selection stays as it was.
  const int row = rowAt(event->position().toPoint().y());
  if (row >= 0) selectRow(row);
  // The right-click handler fires only on a release that follows a press in this list.
  rightPressed_ = true;
  event->accept();
}

void ReportListControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    QTableWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  // A right release with no matching press, such as after a right double click, raises nothing.
  if (!rightPressed_) return;
  rightPressed_ = false;
  if (onRightClick_) onRightClick_();
}

void ReportListControl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    QTableWidget::mouseDoubleClickEvent(event);
    return;
  }
  // The second click of a right double click is not a right click of its own.
  const int row = rowAt(event->position().toPoint().y());
  if (row >= 0) selectRow(row);
  // Clearing the flag makes the release after the second click raise nothing.
  rightPressed_ = false;
  event->accept();
}

void ReportListControl::keyPressEvent(QKeyEvent* event) {
  // Modifiers must match exactly: Menu alone, or F10 with Shift only; Ctrl+Shift+F10 goes to the
  // table.
  const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (!menuKey && !shiftF10) {
    QTableWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  if (onRightClick_) onRightClick_();
}

// --- DropDownList ---

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setInsertPolicy(QComboBox::NoInsert);
  // Not editable, so the user can only pick; the open list shows up to 8 items before scrolling.
  setMaxVisibleItems(8);
  QPalette colours = palette();
  // White field and black text whatever the style's palette.
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  setPalette(colours);
  // Delivered through the event queue, so the handler runs once the list has closed and the
  // new current item is in place; re-picking the current item counts too.
  connect(
      this, &QComboBox::activated, this,
      [this](int) {
        if (onSelected_) onSelected_();
      },
      Qt::QueuedConnection);
}

void DropDownList::ClearItems() {
  clear();
}

int DropDownList::AddItem(const Text& text, int value) {
  const int before = currentIndex();
  const int index = count();
  addItem(ToQt(text));
  // -1 when Qt did not add the item.
  if (count() != index + 1) return -1;
  setItemData(index, value, kValueRole);
  setItemData(index, RawBytes(text), kRawRole);
  // Qt makes the first item current; a drop-down list keeps having none.
  if (currentIndex() != before) setCurrentIndex(before);
  return index;
}

Text DropDownList::ItemText(int index) const {
  if (index < 0 || index >= count()) return Text();
  return FromRaw(itemData(index, kRawRole).toByteArray());
}

int DropDownList::ItemValue(int index) const {
  if (index < 0 || index >= count()) return -1;
  return itemData(index, kValueRole).toInt();
}

void DropDownList::SetSelectedIndex(int index) {
  // Clamped, so with 3 items an index of 7 selects item 2 and -5 selects none; on an empty list
  // every index gives -1.
  setCurrentIndex(std::clamp(index, -1, count() - 1));
}

// --- Label, GroupBox ---

Label::Label(QWidget* parent, const Text& caption, unsigned styles) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // design::Style bits: kCentred centres the text horizontally, otherwise it is left-aligned, and
  // it is always centred vertically.
  setAlignment(((styles & design::kCentred) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  if (styles & design::kBordered) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
  }
  SetCaption(caption);
}

void Label::SetCaption(const Text& caption) {
  caption_ = caption;
  setText(ToQt(caption));
  NameForScreenReader();
  // Shown at once instead of at the next idle paint.
  repaint();
}

void Label::SetSpokenTitle(const QString& title) {
  spokenTitle_ = title;
  NameForScreenReader();
}

void Label::NameForScreenReader() {
  if (spokenTitle_.isEmpty()) return;
  // Nothing is set until a spoken title exists; then it is the title alone for an empty caption,
  // otherwise "title: caption".
  setAccessibleName(text().isEmpty() ? spokenTitle_ : spokenTitle_ + QStringLiteral(": ") + text());
}

GroupBox::GroupBox(QWidget* parent, const Text& caption) : QGroupBox(parent) {
  setFlat(false);
  SetCaption(caption);
}

void GroupBox::SetCaption(const Text& caption) {
  caption_ = caption;
  // A lone "&" would turn into a shortcut mark; the caption is shown as written.
  setTitle(ToQt(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
  // The named control's accessible name follows each caption change.
  if (named_) named_->setAccessibleName(ToQt(caption));
  repaint();
}

void GroupBox::NameByCaption(QWidget* control) {
  named_ = control;
  if (named_) named_->setAccessibleName(ToQt(caption_));
}

// --- PictureBox ---

PictureBox::PictureBox(QWidget* parent, const QPixmap& picture)
    : QFrame(parent), picture_(picture) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // paintEvent fills every pixel, so Qt does not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::Press() {
  // Relative to the contents' top-left: a 100 x 100 box with a 1-pixel border has contents at 1,1
  // sized 98 x 98, whose centre is 49,49, giving 48,48.
  const QPoint middle = contentsRect().center() - contentsRect().topLeft();
  if (onPress_) onPress_(middle.x(), middle.y(), 0);
}

namespace {

// A logo as a screen reader meets it: a button named by its team, whose press action does
// what a left press does.
class PictureBoxAccessible : public QAccessibleWidget {
 public:
  explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Button) {}
  // Focusable through the strip, though no tab stop.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = true;
    return state;
  }
  // One action, press, with no key bindings listed.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) static_cast<PictureBox*>(widget())->Press();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* MakePictureBoxAccessible(const QString&, QObject* object) {
  auto* box = dynamic_cast<PictureBox*>(object);
  // Returns null for any other object, so Qt's own interfaces serve it.
  return box ? new PictureBoxAccessible(box) : nullptr;
}

}  // namespace

void InstallAccessibleLogos() {
  // The static initialiser runs once, so repeated calls install the factory only once.
  static const bool installed = [] {
    QAccessible::installFactory(&MakePictureBoxAccessible);
    return true;
  }();
  (void)installed;
}

void PictureBox::paintEvent(QPaintEvent*) {
  // Drawn once, border, background and the picture scaled to the box, then only copied: the
  // strip repaints every logo in view ten times a second.
  const qreal ratio = devicePixelRatioF();
  // The cache is rebuilt when the size or device pixel ratio changes; at ratio 2 a 100 x 100 box
  // gets a 200 x 200 pixmap.
  if (shown_.size() != size() * ratio || shown_.devicePixelRatio() != ratio) {
    shown_ = QPixmap(size() * ratio);
    shown_.setDevicePixelRatio(ratio);
    shown_.fill(palette().color(QPalette::Window));
    QPainter painter(&shown_);
    drawFrame(&painter);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the contents rectangle without keeping its aspect ratio.
    painter.drawPixmap(contentsRect(), picture_);
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, shown_);
  // The focus mark is drawn on each paint over the copy, so the cache never holds focus state; it
  // sits 1 pixel inside the contents rectangle.
  if (hasFocus()) {
    QStyleOptionFocusRect mark;
    mark.initFrom(this);
    mark.rect = contentsRect().adjusted(1, 1, -1, -1);
    mark.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
  }
}

bool PictureBox::event(QEvent* event) {
  // Tab and Shift+Tab go back to the tab stop the focus came from, not on along the chain.
  if (event->type() == QEvent::KeyPress && strip_.leave) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_F6) {
      strip_.leave();
      return true;
    }
  }
  return QFrame::event(event);
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is ignored so number-pad keys count as plain; any Ctrl, Shift or Alt turns
  // the key into 0, which goes to the default branch.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  std::optional<StripKey> move;
  switch (plain ? event->key() : 0) {
    case Qt::Key_Left:
      move = StripKey::Previous;
      break;
    case Qt::Key_Right:
      move = StripKey::Next;
      break;
    case Qt::Key_Home:
      move = StripKey::First;
      break;
    case Qt::Key_End:
      move = StripKey::Last;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      event->accept();
      Press();
      return;
    default:
      // Esc and the rest are the window's.
      QFrame::keyPressEvent(event);
      return;
  }
  event->accept();
  // The key is accepted even when no move handler is set.
  if (strip_.move) strip_.move(*move);
}

void PictureBox::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  // Schedules a repaint so the focus mark appears or disappears.
  update();
  if (strip_.focus) strip_.focus(true);
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
  QFrame::focusOutEvent(event);
  update();
  if (strip_.focus) strip_.focus(false);
}

void PictureBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    // Drops the cache so the next paint redraws border and background in the new colours.
    shown_ = QPixmap();
  }
  QFrame::changeEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onPress_) {
    const QPoint at = event->position().toPoint() - contentsRect().topLeft();
    // Masked to 16 bits, so a press on the left border, at x -1, reports 65535.
    onPress_(at.x() & 0xFFFF, at.y() & 0xFFFF, KeyState(event->modifiers()));
  }
  // The base handler still runs after the press is reported.
  QFrame::mousePressEvent(event);
}

}  // namespace kovarra::qt
