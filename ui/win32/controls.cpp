/*
 * Win32 versions of the window's controls, each wrapping its HWND. The list, drop-down and caption
 * types keep their own copy of what was written (rows_, items_, caption_), and reads answer from
 * that copy, while the platform control only shows a wide-string rendering of it. Writes to the
 * list and drop-down call Changing() before touching the control. RedrawHold switches drawing off
 * for the controls it is given and posts one message to its owner per batch; Release switches
 * drawing back on and repaints them. Forward relays a group box's notifications to the top-level
 * window.
 */
#include "ui/win32/controls.hpp"

#include <commctrl.h>

#include <algorithm>
#include <limits>

#include "ui/win32/wide_text.hpp"

namespace kovarra::win32 {

// --- ControlPlace ---

void ControlPlace::SetLeft(int left) {
  // left_ keeps the clamped design value; scale_ converts it only for the platform call.
  left_ = std::clamp(left, -design::kLeftLimit, design::kLeftLimit);
  HWND parent = GetParent(window_);
  RECT box{};
  GetWindowRect(window_, &box);
  // GetWindowRect gives screen coordinates; the RECT is mapped as two POINTs into the parent's
  // client coordinates so that the current top can be passed back unchanged.
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&box), 2);
  SetWindowPos(window_, nullptr, scale_(left_), box.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown at the new place right away, not at the next idle paint.
  UpdateWindow(window_);
}

// --- WindowTimer ---

void WindowTimer::SetPeriod(int period) {
  period = std::max(period, 0);
  // Writing the same value again returns here, so the running countdown is never restarted; any
  // other value kills the timer and starts it again from now. A period of 0, or a negative one
  // clamped to 0, leaves it killed.
  if (period == period_) return;
  period_ = period;
  KillTimer(owner_, id_);
  if (period > 0) SetTimer(owner_, id_, static_cast<UINT>(period), nullptr);
}

// --- RedrawHold ---

void RedrawHold::Hold(HWND control) {
  // A control already held is skipped, so drawing is switched back on once per control.
  if (std::find(held_.begin(), held_.end(), control) != held_.end()) return;
  // Only the first hold of a batch posts the owner's message. If the post fails, the control is
  // not held, so its drawing is not switched off at all.
  if (held_.empty() && !PostMessageW(owner_, message_, 0, 0)) return;  // then drawn at once
  SendMessageW(control, WM_SETREDRAW, FALSE, 0);
  held_.push_back(control);
}

void RedrawHold::Release() {
  for (HWND control : held_) {
    // Switching drawing back on does not repaint, so the control, its frame and its children are
    // invalidated explicitly.
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(control, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  held_.clear();
}

// --- ReportListControl ---

ReportListControl::ReportListControl(HWND window, Scale scale, RedrawHold* hold)
    : window_(window), hold_(hold) {
  // Columns go in in design order, each with its subitem index equal to its position and its width
  // scaled.
  ListView_SetExtendedListViewStyle(window_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (std::size_t c = 0; c < design::kColumns.size(); ++c) {
    std::wstring title = WideDesign(design::kColumns[c].title);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = scale(design::kColumns[c].width);
    column.pszText = title.data();
    column.iSubItem = static_cast<int>(c);
    SendMessageW(window_, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
}

void ReportListControl::ClearRows() {
  Changing();
  SendMessageW(window_, LVM_DELETEALLITEMS, 0, 0);
  rows_.clear();
}

int ReportListControl::InsertRow() {
  // Row indexes are ints, so the row count is capped at the largest int.
  if (rows_.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) return -1;
  Changing();
  wchar_t empty[] = L"";
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = RowCount();
  item.pszText = empty;
  const auto index =
      static_cast<int>(SendMessageW(window_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // If the control put the row anywhere but at the end, or failed with -1, the row is taken out
  // again and -1 is returned, so rows_ and the control keep the same length and order.
  if (index != RowCount()) {
    if (index >= 0) SendMessageW(window_, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    return -1;
  }
  rows_.emplace_back();
  return index;
}

void ReportListControl::SetCell(int row, int column, const Text& text) {
  if (row < 0 || row >= RowCount() || column < 0 ||
      column >= static_cast<int>(design::kColumns.size())) {
    return;
  }
  Changing();
  std::wstring shown = Wide(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = shown.data();
  SendMessageW(window_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&item));
  // The original Text is stored, so GetCell returns the exact bytes even where the wide rendering
  // cannot show them, such as a byte sequence that is not valid in the code page.
  rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

Text ReportListControl::GetCell(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 ||
      column >= static_cast<int>(design::kColumns.size())) {
    return Text();
  }
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int ReportListControl::SelectedRow() const {
  // Starting from -1 searches from the first item; the result is -1 when no row is selected.
  return static_cast<int>(
      SendMessageW(window_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ReportListControl::SelectRowAt(POINT client) {
  LVHITTESTINFO hit{};
  hit.pt = client;
  const auto row = static_cast<int>(
      SendMessageW(window_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The hit test gives -1 for a point outside every row, and such a point changes nothing.
  if (row < 0 || row >= RowCount()) return;
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(window_, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&state));
}

// --- DropDownList ---

DropDownList::DropDownList(HWND window, RedrawHold* hold) : window_(window), hold_(hold) {}

void DropDownList::ClearItems() {
  Changing();
  SendMessageW(window_, CB_RESETCONTENT, 0, 0);
  items_.clear();
}

int DropDownList::AddItem(const Text& text, int value) {
  Changing();
  const std::wstring shown = Wide(text);
  // The returned index is compared with the item count before the push; on a mismatch the string
  // is removed and -1 is returned, keeping items_ in step with the control.
  const auto index = static_cast<int>(
      SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str())));
  if (index != ItemCount()) {
    if (index >= 0) SendMessageW(window_, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    return -1;
  }
  items_.push_back({text, value});
  return index;
}

Text DropDownList::ItemText(int index) const {
  if (index < 0 || index >= ItemCount()) return Text();
  return items_[static_cast<std::size_t>(index)].text;
}

int DropDownList::ItemValue(int index) const {
  if (index < 0 || index >= ItemCount()) return -1;
  return items_[static_cast<std::size_t>(index)].value;
}

int DropDownList::SelectedIndex() const {
  const auto index = static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0));
  // CB_ERR, which is negative, becomes -1.
  return index < 0 ? -1 : index;
}

void DropDownList::SetSelectedIndex(int index) {
  // With three items, 7 becomes 2 and -5 becomes -1. With no items the range is -1 to -1, so any
  // index gives -1 and the control's selection is cleared.
  index = std::clamp(index, -1, ItemCount() - 1);
  Changing();
  SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// --- Label, GroupBox ---

void CaptionWindow::Show() const {
  std::wstring shown = Wide(caption_);
  // For "RNG & EDG", the & at 4 gets a second & inserted before it, and the search resumes at 6,
  // past both, so the caption shows a literal & instead of a shortcut mark.
  if (groupBox_) {
    // A lone "&" would turn into a shortcut mark; the caption is shown as written.
    for (std::size_t at = shown.find(L'&'); at != std::wstring::npos;
         at = shown.find(L'&', at + 2)) {
      shown.insert(at, 1, L'&');
    }
  }
  SetWindowTextW(window_, shown.c_str());
  // The control named by this caption is given the caption without the doubled &.
  if (named_) SetWindowTextW(named_, Wide(caption_).c_str());
}

void GroupBox::NameByCaption(HWND control) {
  named_ = control;
  Show();
}

void CaptionWindow::SetCaption(const Text& caption) {
  caption_ = caption;
  Show();
  // The old caption's area is invalidated so that a shorter caption leaves none of the longer one
  // behind.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

namespace {
LRESULT CALLBACK Forward(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                         DWORD_PTR topLevel) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Controls placed inside the group box send their notifications and colour requests to it as
      // their parent; they are passed on to the top-level window carried in the subclass data.
      return SendMessageW(reinterpret_cast<HWND>(topLevel), message, wParam, lParam);
    case WM_ERASEBKGND: {
      // A group frame draws only its line and caption; what lies inside is the default colour.
      RECT inside{};
      GetClientRect(window, &inside);
      FillRect(reinterpret_cast<HDC>(wParam), &inside, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    default:
      return DefSubclassProc(window, message, wParam, lParam);
  }
}
}  // namespace

void ForwardToWindow(HWND groupBox, HWND window) {
  // The top-level window travels as the subclass's reference data, which Forward reads back as
  // topLevel.
  SetWindowSubclass(groupBox, Forward, 1, reinterpret_cast<DWORD_PTR>(window));
}

}  // namespace kovarra::win32
