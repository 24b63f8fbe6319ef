/*
 * Builds the main window and its child controls from the design table, ties them to the strip,
 * timers, lists and logos, and turns window messages into BrowserEvents through Raise. Load runs
 * Create, which registers the classes, makes the top window, then makes each design control with
 * the id kFirstId plus its table index; after that, Created sets the first selections and starts
 * the leftward timer. WindowProc binds the object to its window at WM_NCCREATE, and Handle
 * dispatches messages. List picks and redraw releases are posted back to the window so they run
 * from the message loop. Closing goes through closes_, and a quit message is posted only for a
 * window that was shown.
 */
#include "ui/win32/main_window.hpp"

#include <commctrl.h>

#include <string>

#include "core/codepage.hpp"
#include "matches/browser.hpp"
#include "ui/win32/dialog_font.hpp"
#include "ui/win32/picture_box.hpp"
#include "ui/win32/wide_text.hpp"

namespace kovarra::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"KovarraV2.0";
constexpr wchar_t kStripClass[] = L"KovarraStrip";
// Posted by a drop-down list to the window once the user's pick is in place.
constexpr UINT kPickAccepted = WM_APP + 1;
constexpr UINT kReleaseRedraws = WM_APP + 2;
// Control ids: clear of IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc.
constexpr int kFirstId = 100;

// Index 0 gets id 100, and index 5 gets id 105.
int IdOf(std::size_t index) {
  return kFirstId + static_cast<int>(index);
}

// The inverse of IdOf. Ids outside the table give null: for example IDCANCEL (2) gives index -98,
// and an id past the last control is rejected too.
const design::Control* ControlOfId(int id) {
  const int index = id - kFirstId;
  if (index < 0 || index >= static_cast<int>(design::kControls.size())) return nullptr;
  return &design::kControls[static_cast<std::size_t>(index)];
}

// Both classes get the arrow cursor and the button-face background. A class already registered for
// this instance is kept as it is, so RegisterClassExW is only tried for missing ones. Returns
// false on the first failure, including PictureBox's own registration.
bool RegisterClasses(HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXW main{};
  main.cbSize = sizeof main;
  main.lpfnWndProc = DefWindowProcW;
  main.hInstance = instance;
  main.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour index plus 1 is Win32's way to give a class a system-colour brush.
  main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  // Copied before main gets its name and procedure, so the strip class keeps DefWindowProcW.
  WNDCLASSEXW strip = main;
  main.lpszClassName = kWindowClass;
  main.lpfnWndProc = windowProc;
  strip.lpszClassName = kStripClass;
  for (WNDCLASSEXW* wanted : {&main, &strip}) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, wanted->lpszClassName, &existing)) continue;
    if (!RegisterClassExW(wanted)) return false;
  }
  return PictureBox::Register(instance);
}

}  // namespace

// Every design size in this window passes through scale_, fixed at the screen's DPI when the
// object is constructed.
MainWindow::MainWindow() : scale_(SystemDpi()) {}

// shown_ is cleared first so that the WM_NCDESTROY this destruction sends posts no quit message.
MainWindow::~MainWindow() {
  if (window_) {
    shown_ = false;
    DestroyWindow(window_);
  }
  if (font_) DeleteObject(font_);
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

std::unique_ptr<MainWindow> MainWindow::Load() {
  // If Create fails part way, returning null destroys this object, whose destructor destroys any
  // window already made.
  std::unique_ptr<MainWindow> window(new MainWindow());
  if (!window->Create()) return nullptr;
  window->Created();
  return window;
}

bool MainWindow::Create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // The list view and standard classes are initialised before CreateControl makes controls of
  // them.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (!StartGraphics() || !RegisterClasses(instance, &WindowProc)) return false;

  // Caption, system menu, minimise and close; no maximise, and the size is fixed.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  const std::wstring title = WideDesign(design::kWindow.title);
  // `this` travels as the creation parameter, so WindowProc sets window_ during WM_NCCREATE,
  // before CreateWindowExW returns.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, title.c_str(), style, CW_USEDEFAULT,
                            CW_USEDEFAULT, scale_(design::kWindow.outerWidth),
                            scale_(design::kWindow.outerHeight), nullptr, nullptr, instance, this);
  if (!window_) return false;
  // Made before the controls, since the list and drop-downs keep a pointer to it.
  redrawHold_.emplace(window_, kReleaseRedraws);

  // May be null; the controls then keep their default font.
  font_ = MakeDialogFont(scale_(kDialogFontPixels));

  // Controls are made in table order, and a parent is looked up in handles_, so each parent must
  // come before its children in design::kControls; otherwise the child gets no window and Create
  // fails.
  for (std::size_t i = 0; i < design::kControls.size(); ++i) {
    const design::Control& control = design::kControls[i];
    if (control.kind == design::Kind::Timer) continue;
    handles_[i] = CreateControl(control, i);
    if (!handles_[i]) return false;
    if (font_) SendMessageW(handles_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  auto place = [this](std::string_view name) {
    const auto i = static_cast<std::size_t>(design::IndexOf(name));
    return ControlPlace(handles_[i], design::kControls[i], scale_);
  };
  // Each timer's id is its own design control's id, which is how WM_TIMER tells the two timers
  // apart.
  leftTimer_.emplace(
      window_,
      static_cast<UINT_PTR>(IdOf(static_cast<std::size_t>(design::IndexOf(design::kLeftTimer)))));
  rightTimer_.emplace(
      window_,
      static_cast<UINT_PTR>(IdOf(static_cast<std::size_t>(design::IndexOf(design::kRightTimer)))));
  stripPlace_.emplace(place(design::kStrip));
  teamsPlace_.emplace(place(design::kTeamsBox));
  // strip_ keeps references to the two places and the two timers, which is why they are emplaced
  // before it.
  strip_.emplace(*stripPlace_, *teamsPlace_, *leftTimer_, *rightTimer_);
  stripFocus_.emplace(*stripPlace_, *teamsPlace_, *strip_);
  // The handlers are set once strip_ exists, since each tick calls into it.
  leftTimer_->SetTickHandler([this] { strip_->LeftwardTick(); });
  rightTimer_->SetTickHandler([this] { strip_->RightwardTick(); });
  auto caption = [this](std::string_view name) {
    return captions_[static_cast<std::size_t>(design::IndexOf(name))].get();
  };
  // These casts rely on the design giving these names a group box and two labels.
  matchesBox_ = static_cast<GroupBox*>(caption(design::kMatchesBox));
  totalPages_ = static_cast<Label*>(caption(design::kTotalPages));
  totalCount_ = static_cast<Label*>(caption(design::kTotalCount));
  OrderTabStops();
  NameForScreenReaders();
  SetIcons();
  return true;
}

void MainWindow::SetIcons() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // 48 design pixels, which is 72 pixels at 144 DPI.
  const int big = scale_(48);
  bigIcon_ = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, big, big, LR_DEFAULTCOLOR));
  smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  if (bigIcon_) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  if (smallIcon_) {
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  }
}

namespace {

// How a control of the design is made as a child window.
struct WindowKind {
  const wchar_t* windowClass = L"STATIC";
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD extended = 0;
};

// Starts from a visible STATIC child. A Timer keeps that default but never gets a window.
WindowKind KindOf(const design::Control& control) {
  const bool bordered = (control.styles & design::kBordered) != 0;
  const bool centred = (control.styles & design::kCentred) != 0;
  WindowKind kind;
  switch (control.kind) {
    case design::Kind::GroupBox:
      kind.windowClass = L"BUTTON";
      // WS_EX_CONTROLPARENT lets the dialog manager Tab into the group box's and the strip's
      // children.
      kind.style |= BS_GROUPBOX | WS_CLIPCHILDREN;
      kind.extended = WS_EX_CONTROLPARENT;
      break;
    case design::Kind::ShapeBox:
      kind.windowClass = kStripClass;
      kind.style |= WS_CLIPCHILDREN;
      kind.extended = WS_EX_CONTROLPARENT;
      break;
    case design::Kind::PictureBox:
      kind.windowClass = PictureBox::kClass;
      if (bordered) kind.style |= WS_BORDER;
      break;
    case design::Kind::ReportList:
      kind.windowClass = WC_LISTVIEWW;
      kind.style |= WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
      kind.extended = WS_EX_CLIENTEDGE;
      break;
    case design::Kind::Label:
      kind.style |= SS_NOPREFIX | SS_CENTERIMAGE | (centred ? SS_CENTER : SS_LEFT);
      if (bordered) kind.style |= WS_BORDER;
      break;
    case design::Kind::Button:
      kind.windowClass = L"BUTTON";
      kind.style |= WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
      break;
    case design::Kind::ComboBox:
      kind.windowClass = WC_COMBOBOXW;
      kind.style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
      break;
    case design::Kind::Timer:
      break;
  }
  return kind;
}

}  // namespace

HWND MainWindow::CreateControl(const design::Control& control, std::size_t index) {
  HWND parent = control.parent.empty()
                    ? window_
                    : handles_[static_cast<std::size_t>(design::IndexOf(control.parent))];
  if (!parent || control.kind == design::Kind::Timer) return nullptr;
  if (control.kind == design::Kind::PictureBox && !PictureBox::Carried(control.picture)) {
    return nullptr;
  }
  const WindowKind kind = KindOf(control);
  // A drop-down's window height is its height with the list open, design::kDropDownHeight, not the
  // design's height.
  const int height =
      control.kind == design::Kind::ComboBox ? design::kDropDownHeight : control.height;
  // A child window's HMENU carries its control id, which WM_COMMAND reports back.
  HWND made =
      CreateWindowExW(kind.extended, kind.windowClass, L"", kind.style, scale_(control.left),
                      scale_(control.top), scale_(control.width), scale_(height), parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(index))),
                      GetModuleHandleW(nullptr), nullptr);
  if (made) Attach(control, index, made);
  return made;
}

void MainWindow::Attach(const design::Control& control, std::size_t index, HWND made) {
  const Text caption = Gbk(control.caption);
  switch (control.kind) {
    case design::Kind::GroupBox:
      // Set up before its children exist, so their notifications reach the window.
      ForwardToWindow(made, window_);
      captions_[index] = std::make_unique<GroupBox>(made, caption);
      // The window is not visible yet, so the caption is written without painting.
      captions_[index]->Show();
      break;
    case design::Kind::PictureBox:
      AttachLogo(design::LogoIndex(control), made, control.picture);
      break;
    case design::Kind::ReportList:
      list_.emplace(made, scale_, &*redrawHold_);
      break;
    case design::Kind::Label:
      captions_[index] = std::make_unique<Label>(made, caption);
      captions_[index]->Show();
      break;
    case design::Kind::Button:
      SetWindowTextW(made, Wide(caption).c_str());
      break;
    case design::Kind::ComboBox: {
      // Any drop-down not named kPageList becomes the page-size list.
      auto& list = control.name == design::kPageList ? pageList_ : pageSizeList_;
      list.emplace(made, &*redrawHold_);
      for (std::string_view item : control.items) list->AddItem(Gbk(item));
      // Items one pixel taller than the platform's own.
      const LRESULT itemHeight = SendMessageW(made, CB_GETITEMHEIGHT, 0, 0);
      // A failed CB_GETITEMHEIGHT returns a negative value and leaves the height unchanged; a
      // height of 16 becomes 17.
      if (itemHeight > 0) SendMessageW(made, CB_SETITEMHEIGHT, 0, itemHeight + 1);
      break;
    }
    case design::Kind::ShapeBox:  // its class erases and paints it; its logos draw themselves
    case design::Kind::Timer:
      break;
  }
}

void MainWindow::AttachLogo(int logo, HWND made, std::string_view picture) {
  PictureBox& box = logos_[static_cast<std::size_t>(logo)].emplace(made, picture, scale_(2));
  // The strip's focus follows the press before the event is raised.
  box.SetPressHandler([this, logo](int x, int y, int keys) {
    Raise([&](BrowserEvents& e) {
      stripFocus_->Pressed(logo);
      e.LogoPressed(logo, x, y, keys);
    });
  });
  box.SetFocusHandler([this](bool focused) { stripFocus_->SetFocused(focused); });
}

// Places each tab stop just after the previous one in the z-order, but only when both share a
// parent, because that ordering only exists among siblings. Stops with no window are skipped, and
// the chain continues from the last one found.
void MainWindow::OrderTabStops() {
  // The dialog manager visits siblings in their z-order.
  HWND previous = nullptr;
  for (const design::Control* stop : design::TabStops()) {
    HWND handle = stop ? ControlHandle(stop->name) : nullptr;
    if (!handle) continue;
    if (previous && GetParent(previous) == GetParent(handle)) {
      SetWindowPos(handle, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    previous = handle;
  }
}

void MainWindow::NameForScreenReaders() {
  // A control with no text of its own is named by its window text, or by the label just before
  // it in the z-order; neither is drawn, and the labels are no tab stops, so the Tab order stays.
  for (const design::Control& control : design::kControls) {
    const int logo = design::LogoIndex(control);
    if (logo < 0) continue;
    // The team's caption up to its first " - ", so "A - B" gives "A"; a caption without the
    // separator is used whole.
    const std::string_view caption = TeamCatalogue()[static_cast<std::size_t>(logo)].caption.view();
    SetWindowTextW(ControlHandle(control.name),
                   Wide(Text(caption.substr(0, caption.find(" - ")))).c_str());
  }
  for (const design::Labelling& labelling : design::kLabellings) {
    HWND label = ControlHandle(labelling.label);
    HWND control = ControlHandle(labelling.control);
    // The label is inserted just after the control's current predecessor, which places it directly
    // before the control. When the control comes first among its siblings, the label goes to the
    // top.
    HWND before = GetWindow(control, GW_HWNDPREV);
    if (before == label) continue;
    SetWindowPos(label, before ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // The list is named by the caption of the matches box.
  matchesBox_->NameByCaption(list_->Handle());
}

HWND MainWindow::ControlHandle(std::string_view name) const {
  const int index = design::IndexOf(name);
  return index < 0 ? nullptr : handles_[static_cast<std::size_t>(index)];
}

void MainWindow::Created() {
  // Index 0 of each list is selected before the strip's leftward timer starts; the rightward one
  // stays off.
  pageList_->SetSelectedIndex(0);
  pageSizeList_->SetSelectedIndex(0);
  leftTimer_->SetPeriod(kStripPeriod);
  rightTimer_->SetPeriod(0);
}

void MainWindow::CanBeClosed() {
  leftTimer_->SetPeriod(0);
  rightTimer_->SetPeriod(0);
}

void MainWindow::ShowCentred() {
  RECT outer{};
  GetWindowRect(window_, &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  // Centred on the primary screen, keeping the outer size set at creation.
  SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Set before showing, so that from now on the window's destruction ends the message loop.
  shown_ = true;
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
  // The focus starts at the first tab stop, when that control has a window.
  if (HWND first = ControlHandle(design::TabStops()[0]->name)) SetFocus(first);
}

void MainWindow::Command(int id, int code) {
  if (id == IDCANCEL) {
    // Esc, when the control with the focus did not use it: the same request as the close box.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return;
  }
  const design::Control* control = ControlOfId(id);
  // Ids outside the design table, such as IDOK, are ignored.
  if (!control) return;
  if (control->kind == design::Kind::Button && code == BN_CLICKED) {
    if (control->name == design::kPrevious)
      Raise([](BrowserEvents& e) { e.PreviousPageClicked(); });
    if (control->name == design::kNext) Raise([](BrowserEvents& e) { e.NextPageClicked(); });
  }
  if (control->kind == design::Kind::ComboBox && code == CBN_SELENDOK) {
    // Raised once the list has closed and the new current item is in place.
    PostMessageW(window_, kPickAccepted, static_cast<WPARAM>(id), 0);
  }
}

void MainWindow::PickAccepted(int id) {
  const design::Control* control = ControlOfId(id);
  if (!control) return;
  if (control->name == design::kPageList) Raise([](BrowserEvents& e) { e.PageSelected(); });
  if (control->name == design::kPageSizeList) Raise([](BrowserEvents& e) { e.PageSizeSelected(); });
}

void MainWindow::Notify(const NMHDR& header) {
  // Only right clicks coming from the match list are handled.
  if (header.code != static_cast<UINT>(NM_RCLICK) || !list_ || header.hwndFrom != list_->Handle()) {
    return;
  }
  // The row under the pointer is selected before the right click is reported.
  list_->SelectRowAt(reinterpret_cast<const NMITEMACTIVATE&>(header).ptAction);
  Raise([](BrowserEvents& e) { e.MatchListRightClicked(); });
}

// Returns true when it puts the focus back itself and the message is taken. That happens only on
// activation, and only when the noted control is still a child of this window.
bool MainWindow::KeepFocus(UINT message, WORD activation) {
  // Noted as the window goes inactive, and as it is disabled under a task-modal box: that comes
  // with WM_CANCELMODE, before the focus is taken away.
  if (message == WM_CANCELMODE || activation == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(window_, focus)) lastFocus_ = focus;
    return false;
  }
  if (!lastFocus_ || !IsChild(window_, lastFocus_)) return false;
  SetFocus(lastFocus_);
  return true;
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case kPickAccepted:
      PickAccepted(static_cast<int>(wParam));
      return 0;
    case kReleaseRedraws:
      redrawHold_->Release();
      return 0;
    case WM_NOTIFY:
      Notify(*reinterpret_cast<const NMHDR*>(lParam));
      return 0;
    case WM_TIMER:
      // A timer ticks only when its id matches and its period is above 0, so a WM_TIMER still
      // queued after SetPeriod(0) does nothing.
      for (WindowTimer* timer : {&*leftTimer_, &*rightTimer_}) {
        if (timer->Id() == wParam && timer->Period() > 0) timer->Tick();
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Black text on a transparent background, with the button-face brush, so the labels and
      // boxes match the window's background.
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CANCELMODE:
    case WM_ACTIVATE:
      // When KeepFocus restored the focus, DefWindowProc is skipped so it cannot move the focus
      // again.
      if (KeepFocus(message, LOWORD(wParam))) return 0;
      break;
    case WM_SYSCOMMAND:
      // The close box, the system menu, the taskbar and the window manager ask this way. Wine's
      // DefWindowProc drops the request while the window is disabled, as it is under the box
      // that ends a query; taken here, it waits for the query as every other close request does.
      if ((wParam & 0xFFF0) == SC_CLOSE) return Handle(WM_CLOSE, 0, 0);
      break;
    case WM_CLOSE:
      // A close that closes_ defers leaves the window open; otherwise both timers stop and the
      // window is destroyed.
      if (closes_.Defer()) return 0;
      CanBeClosed();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      // Both timers are stopped while the window still exists.
      for (WindowTimer* timer : {&*leftTimer_, &*rightTimer_}) timer->SetPeriod(0);
      break;
    case WM_NCDESTROY:
      // Cleared so the destructor does not destroy the window a second time.
      window_ = nullptr;
      // The program has one window: when it is gone, the message loop ends.
      if (shown_) PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// Binds the MainWindow passed at creation to its window through GWLP_USERDATA, then hands each
// message to Handle.
LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* made = static_cast<MainWindow*>(create->lpCreateParams);
    made->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE, or after the pointer has been cleared, go to the
  // default procedure.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    const LRESULT result = self->Handle(message, wParam, lParam);
    // Cleared after WM_NCDESTROY has been handled, so no later message reaches the object.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return result;
  }
  return self->Handle(message, wParam, lParam);
}

}  // namespace kovarra::win32
