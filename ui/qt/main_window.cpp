/*
 * Builds the fixed-size main window from the design table and routes its input to the match
 * browser. Build makes every control at its index in design::kControls, with timers held apart;
 * the constructor then finds the named controls, wires buttons, lists and logos through Raise, and
 * sets tab order and spoken names. Load keeps the window only when all pictures loaded and a
 * primary screen exists, then runs Created. ShowCentred centres it, and a filter on the native
 * window re-centres it as the frame becomes known. A close made while a browser handler runs waits
 * for it, and CanBeClosed stops both timers.
 */
#include "ui/qt/main_window.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "core/codepage.hpp"
#include "matches/browser.hpp"
#include "ui/qt/qt_text.hpp"

namespace kovarra::qt {

namespace {

// The explicit length means the view need not end in a null character.
QString Name(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Reads the PNG of that name from the ":/kovarra/" resources. A missing file gives a null pixmap
// and clears allFound, which this file never sets back to true, so one miss anywhere makes Load
// return null.
QPixmap Picture(std::string_view name, bool& allFound) {
  QPixmap picture(QStringLiteral(":/kovarra/") + Name(name) + QStringLiteral(".png"));
  if (picture.isNull()) allFound = false;
  return picture;
}

// Returns null for a timer, which Build handles before it calls here, so the widgets Build uses
// are never null.
QWidget* MakeWidget(const design::Control& control, QWidget* parent, bool& picturesFound) {
  switch (control.kind) {
    case design::Kind::GroupBox:
      return new GroupBox(parent, Gbk(control.caption));
    case design::Kind::ShapeBox: {
      // Filled with the default colour, which is all it shows: an opaque strip spares its group
      // box, whose frame is costly to draw, a repaint under it at every move.
      auto* box = new QWidget(parent);
      box->setAutoFillBackground(true);
      return box;
    }
    case design::Kind::PictureBox:
      return new PictureBox(parent, Picture(control.picture, picturesFound));
    case design::Kind::ReportList:
      return new ReportListControl(parent);
    case design::Kind::Label:
      return new Label(parent, Gbk(control.caption), control.styles);
    case design::Kind::Button: {
      auto* button = new QPushButton(ToQt(Gbk(control.caption)), parent);
      // Neither flag makes the button the window's default, so Enter is not sent to it.
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
    case design::Kind::ComboBox: {
      auto* list = new DropDownList(parent);
      // Items keep the table's order, so an item's index is its place in control.items.
      for (std::string_view item : control.items) list->AddItem(Gbk(item));
      return list;
    }
    case design::Kind::Timer:
      break;
  }
  return nullptr;
}

}  // namespace

// Each control is looked up by name among those already made, so a parent must come before its
// children in the table or the lookup would read an empty entry. Widgets get their Qt parent,
// which then owns them; timers are owned by the timers array instead.
MainWindow::Controls MainWindow::Build(MainWindow& window) {
  InstallAccessibleLogos();
  Controls made;
  for (std::size_t i = 0; i < design::kControls.size(); ++i) {
    const design::Control& control = design::kControls[i];
    // Parents come before their children in the table.
    QObject* parentObject =
        control.parent.empty()
            ? &window
            : made.objects[static_cast<std::size_t>(design::IndexOf(control.parent))];
    auto* parent = static_cast<QWidget*>(parentObject);
    if (control.kind == design::Kind::Timer) {
      made.timers[i] = std::make_unique<WindowTimer>(parent, Name(control.name));
      // The timer's QObject fills objects[i] too, so Named and IndexOf work for every index of the
      // table.
      made.objects[i] = &made.timers[i]->Timer();
      continue;
    }
    QWidget* widget = MakeWidget(control, parent, made.picturesFound);
    // The design's name becomes the object name, which is also what findChild looks up.
    widget->setObjectName(Name(control.name));
    // The design gives the place in its parent's coordinates, so nothing is laid out by Qt.
    widget->setGeometry(control.left, control.top, control.width, control.height);
    // Only the tab stops take the focus.
    widget->setFocusPolicy(control.tabOrder >= 0 ? Qt::StrongFocus : Qt::NoFocus);
    made.objects[i] = widget;
  }
  return made;
}

// Order matters here: controls_ is declared first and built first, because every member after it
// looks up into it, and strip_ and stripFocus_ take the places and timers made before them. Named
// uses a reference dynamic_cast, which throws std::bad_cast if a control's kind does not match the
// type asked for.
MainWindow::MainWindow()
    : controls_(Build(*this)),
      matchesBox_(&Named<GroupBox>(design::kMatchesBox)),
      list_(&Named<ReportListControl>(design::kMatchList)),
      totalPages_(&Named<Label>(design::kTotalPages)),
      totalCount_(&Named<Label>(design::kTotalCount)),
      pageList_(&Named<DropDownList>(design::kPageList)),
      pageSizeList_(&Named<DropDownList>(design::kPageSizeList)),
      leftTimer_(TimerNamed(design::kLeftTimer)),
      rightTimer_(TimerNamed(design::kRightTimer)),
      stripPlace_(&Named<QWidget>(design::kStrip)),
      teamsPlace_(&Named<QWidget>(design::kTeamsBox)),
      strip_(stripPlace_, teamsPlace_, leftTimer_, rightTimer_),
      stripFocus_(stripPlace_, teamsPlace_, strip_) {
  setWindowTitle(Name(design::kWindow.title));
  setObjectName(Name(design::kWindow.title));
  // Caption, system menu, minimise and close; no maximise, and the size is fixed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The size is the client area; the window manager's frame comes on top of it.
  setFixedSize(design::kWindow.clientWidth, design::kWindow.clientHeight);
  // Sized like the small default dialog font the design was laid out with.
  QFont dialogFont = font();
  dialogFont.setPixelSize(12);
  setFont(dialogFont);
  // The icon goes through Picture as well, so a missing icon also makes Load fail.
  setWindowIcon(QIcon(Picture(design::kWindow.icon, controls_.picturesFound)));

  WireLogos();
  NameForScreenReaders();
  // The ticks call the strip directly, not through Raise, so the strip keeps moving while a query
  // waits.
  leftTimer_.SetTickHandler([this] { strip_.LeftwardTick(); });
  rightTimer_.SetTickHandler([this] { strip_.RightwardTick(); });

  // Every browser event goes through Raise, so it is dropped when no BrowserEvents is set or a
  // query is waiting.
  connect(&Named<QPushButton>(design::kPrevious), &QPushButton::clicked, this,
          [this] { Raise([](BrowserEvents& e) { e.PreviousPageClicked(); }); });
  connect(&Named<QPushButton>(design::kNext), &QPushButton::clicked, this,
          [this] { Raise([](BrowserEvents& e) { e.NextPageClicked(); }); });
  pageList_->SetSelectedHandler([this] { Raise([](BrowserEvents& e) { e.PageSelected(); }); });
  pageSizeList_->SetSelectedHandler(
      [this] { Raise([](BrowserEvents& e) { e.PageSizeSelected(); }); });
  list_->SetRightClickHandler(
      [this] { Raise([](BrowserEvents& e) { e.MatchListRightClicked(); }); });

  const auto stops = design::TabStops();
  // The stops are chained in pairs: for stops A, B, C this sets A before B, then B before C.
  for (std::size_t i = 1; i < stops.size(); ++i) {
    setTabOrder(&Named<QWidget>(stops[i - 1]->name), &Named<QWidget>(stops[i]->name));
  }
}

MainWindow::~MainWindow() {
  // The window's own members, stripFocus_ among them, are destroyed before the QWidget base
  // deletes the child logos. Empty handlers keep a late focus change on a logo from reaching them.
  for (PictureBox* logo : logos_) logo->SetStripHandlers({});
}

// logos_ is filled by logo index inside this same loop, before any input can reach a handler, so a
// move always finds its target box.
void MainWindow::WireLogos() {
  for (const design::Control& control : design::kControls) {
    const int logo = design::LogoIndex(control);
    if (logo < 0) continue;
    PictureBox& box = Named<PictureBox>(control.name);
    logos_[static_cast<std::size_t>(logo)] = &box;
    // The press is recorded in stripFocus_ inside Raise, so while a query waits, or with no
    // browser set, neither the focus record nor the browser event happens.
    box.SetPressHandler([this, logo](int x, int y, int keys) {
      Raise([&](BrowserEvents& e) {
        stripFocus_.Pressed(logo);
        e.LogoPressed(logo, x, y, keys);
      });
    });
    box.SetStripHandlers({
        .move =
            [this, logo](StripKey key) {
              // StripFocus::Move gives the logo index the key leads to, and the focus goes to that
              // box.
              logos_[static_cast<std::size_t>(stripFocus_.Move(logo, key))]->setFocus(
                  Qt::OtherFocusReason);
            },
        .leave = [this] { LeaveStrip(); },
        .focus = [this](bool focused) { stripFocus_.SetFocused(focused); },
    });
  }
}

void MainWindow::EnterStrip() {
  QWidget* from = focusWidget();
  const auto stops = design::TabStops();
  // The origin is kept only when the focus was on a tab stop. Otherwise it stays null, and
  // LeaveStrip falls back to the first stop.
  stripOrigin_ = nullptr;
  for (const design::Control* stop : stops) {
    if (from == &Named<QWidget>(stop->name)) stripOrigin_ = from;
  }
  logos_[static_cast<std::size_t>(stripFocus_.Enter())]->setFocus(Qt::OtherFocusReason);
}

void MainWindow::LeaveStrip() {
  // QPointer turns null when the origin widget is destroyed, so that case also falls back to the
  // first tab stop.
  QWidget* back = stripOrigin_ ? stripOrigin_.data() : &Named<QWidget>(design::TabStops()[0]->name);
  back->setFocus(Qt::TabFocusReason);
}

void MainWindow::NameForScreenReaders() {
  for (const design::Control& control : design::kControls) {
    const int logo = design::LogoIndex(control);
    if (logo < 0) continue;
    // The team's abbreviation, as its caption starts.
    const QString caption = ToQt(TeamCatalogue()[static_cast<std::size_t>(logo)].caption);
    // The name is the caption's text before the first " - ", so a caption "ABC - Long Name" gives
    // "ABC". With no separator, section 0 is the whole caption.
    Named<PictureBox>(control.name).setAccessibleName(caption.section(QStringLiteral(" - "), 0, 0));
  }
  // Each label becomes its control's buddy, and its text, less one trailing colon ("Total:" gives
  // "Total"), is the control's spoken name. A value shown by another Label takes it through
  // SetSpokenTitle instead.
  for (const design::Labelling& labelling : design::kLabellings) {
    auto& label = Named<Label>(labelling.label);
    auto& control = Named<QWidget>(labelling.control);
    label.setBuddy(&control);
    QString title = label.text();
    if (title.endsWith(QLatin1Char(':'))) title.chop(1);
    if (auto* value = dynamic_cast<Label*>(&control)) {
      value->SetSpokenTitle(title);
    } else {
      control.setAccessibleName(title);
    }
  }
  matchesBox_->NameByCaption(list_);
}

std::unique_ptr<MainWindow> MainWindow::Load() {
  auto window = std::make_unique<MainWindow>();
  // Both the missing pictures and the missing screen drop the fully built window, and Created runs
  // only for a window that is kept.
  if (!window->PicturesLoaded() || !QGuiApplication::primaryScreen()) return nullptr;
  window->Created();
  return window;
}

// The strip starts moving leftward only; a period of 0 keeps the right timer still, as CanBeClosed
// does for both.
void MainWindow::Created() {
  pageList_->SetSelectedIndex(0);
  pageSizeList_->SetSelectedIndex(0);
  leftTimer_.SetPeriod(kStripPeriod);
  rightTimer_.SetPeriod(0);
}

void MainWindow::CanBeClosed() {
  leftTimer_.SetPeriod(0);
  rightTimer_.SetPeriod(0);
}

void MainWindow::ShowCentred() {
  // Made now, so that a frame known before showing is part of the first place.
  create();
  // The filter watches the native window, not this widget; eventFilter compares against
  // windowHandle().
  windowHandle()->installEventFilter(this);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // The client area's place: the frame the window system adds goes around it.
    setGeometry(
        QRect(centring_.Start(screen->geometry(), size(), windowHandle()->frameMargins()), size()));
  }
  showNormal();
  // This catches a frame the window system reported while showing.
  KeepFrameCentred();
  raise();
  activateWindow();
}

void MainWindow::KeepFrameCentred() {
  // Update gives a place only while the user has not moved the window and the frame has changed.
  // On a 1280 by 800 screen, a late frame with a 20-pixel top moves the client from (160, 97) to
  // (160, 106).
  if (const auto place = centring_.Update(geometry().topLeft(), windowHandle()->frameMargins())) {
    setGeometry(QRect(*place, size()));
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The window manager's frame shows up in one of these, shortly after the window is shown.
  if (watched == windowHandle() &&
      (event->type() == QEvent::Expose || event->type() == QEvent::Move ||
       event->type() == QEvent::Resize)) {
    KeepFrameCentred();
  }
  // The event is never swallowed here; it goes on to the window as usual.
  return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Made while a handler runs (a query waiting for its answer): it waits for the handler.
  if (closes_.Defer()) {
    event->ignore();
    return;
  }
  // The timers stop before the close is accepted, so no tick reaches a closing window.
  CanBeClosed();
  event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Reaches the window only when the focused control did not use the key itself.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    // close() goes through closeEvent, so the deferral during a handler applies to Escape too.
    close();
    return;
  }
  // The mask lets Shift through, so F6 and Shift+F6 enter the strip, while Ctrl+F6 or Alt+F6 go on
  // to QWidget.
  if (event->key() == Qt::Key_F6 && (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
    event->accept();
    EnterStrip();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace kovarra::qt
