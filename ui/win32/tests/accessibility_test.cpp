// What a screen reader reads of the window through MSAA: the standard proxies that
// AccessibleObjectFromWindow gives for the controls, and the logos' own push buttons, under wine
// as far as wine has them.

#include "ui/win32/main_window.hpp"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/codepage.hpp"
#include "matches/ports.hpp"
#include "ui/design.hpp"
#include "ui/tests/recorders.hpp"
#include "ui/win32/wide_text.hpp"

namespace kovarra::win32 {
namespace {

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

IAccessible* AccessibleObject(HWND control) {
  IAccessible* object = nullptr;
  // Through __uuidof: mingw's import library gives IID_IAccessible as the address of a thunk.
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// A text property of the object itself, "(failed)" when the object does not give it.
template <typename Getter>
std::wstring Read(IAccessible* object, Getter get) {
  BSTR text = nullptr;
  if (FAILED((object->*get)(Self(), &text))) return L"(failed)";
  std::wstring read = text ? std::wstring(text, SysStringLen(text)) : L"";
  SysFreeString(text);
  return read;
}

std::wstring AccessibleName(HWND control) {
  IAccessible* object = AccessibleObject(control);
  if (!object) return L"(no accessible object)";
  std::wstring name = Read(object, &IAccessible::get_accName);
  object->Release();
  return name == L"(failed)" ? L"" : name;
}

constexpr std::array<const char*, 17> kTeams = {"BLG", "EDG", "FPX", "IG",  "JDG", "LGD",
                                                "LNG", "OMG", "RA",  "RNG", "RW",  "SN",
                                                "TES", "TT",  "UP",  "V5",  "WE"};
constexpr std::array<const char*, 17> kLogos = {"blg", "edg", "fpx", "ig",  "jdg", "lgd",
                                                "lng", "omg", "ra",  "rng", "rw",  "sn",
                                                "tes", "tt",  "up",  "v5",  "we"};

// The names of the objects that focus events are raised for, read as a screen reader reads them:
// hooked out of context, the object found from the event.
std::vector<std::wstring>* g_focusNames = nullptr;

void CALLBACK OnFocusEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                           DWORD) {
  if (!g_focusNames) return;
  IAccessible* accessible = nullptr;
  VARIANT item;
  VariantInit(&item);
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                       static_cast<DWORD>(child), &accessible, &item))) {
    g_focusNames->push_back(L"(no accessible object)");
    return;
  }
  BSTR name = nullptr;
  std::wstring read = L"(no name)";
  if (SUCCEEDED(accessible->get_accName(item, &name)) && name) {
    read.assign(name, SysStringLen(name));
  }
  SysFreeString(name);
  VariantClear(&item);
  accessible->Release();
  g_focusNames->push_back(read);
}

// Hooks the focus events for as long as it lives.
class FocusEvents {
 public:
  FocusEvents()
      : hook_(SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &OnFocusEvent, 0, 0,
                              WINEVENT_OUTOFCONTEXT)) {
    g_focusNames = &names;
  }
  ~FocusEvents() {
    if (hook_) UnhookWinEvent(hook_);
    g_focusNames = nullptr;
  }
  FocusEvents(const FocusEvents&) = delete;
  FocusEvents& operator=(const FocusEvents&) = delete;
  bool hooked() const { return hook_ != nullptr; }

  std::vector<std::wstring> names;

 private:
  HWINEVENTHOOK hook_;
};

class AccessibilityTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    window = MainWindow::Load();
    ASSERT_TRUE(window);
  }
  void TearDown() override {
    window.reset();
    CoUninitialize();
  }
  std::unique_ptr<MainWindow> window;
};

TEST_F(AccessibilityTest, LogosAreNamedByTheirTeamsAndTheReportListByItsGroupsCaption) {
  for (std::size_t i = 0; i < kTeams.size(); ++i) {
    const std::string name = std::string("图片框_") + kLogos[i];
    EXPECT_EQ(AccessibleName(window->ControlHandle(name)), WideDesign(kTeams[i])) << name;
  }
  HWND list = window->ControlHandle(design::kMatchList);
  EXPECT_EQ(AccessibleName(list), L"近期比赛");
  window->MatchGroupBox().SetCaption(Gbk("WE - 近期比赛"));
  EXPECT_EQ(AccessibleName(list), L"WE - 近期比赛");
}

TEST_F(AccessibilityTest, ListsAndTotalsHaveTheirLabelsRightBeforeThemWithTheTabOrderKept) {
  struct Labelled {
    const char* label;
    std::string_view control;
    const wchar_t* labelText;
  };
  for (const Labelled& l : {Labelled{"标签1", design::kPageList, L"当前页:"},
                            Labelled{"标签2", design::kPageSizeList, L"显示数量:"},
                            Labelled{"标签3", design::kTotalPages, L"总页数:"},
                            Labelled{"标签5", design::kTotalCount, L"总数量:"}}) {
    SCOPED_TRACE(l.label);
    HWND control = window->ControlHandle(l.control);
    // Where Windows' proxies look for the name of a control that has no text of its own.
    EXPECT_EQ(GetWindow(control, GW_HWNDPREV), window->ControlHandle(l.label));
    EXPECT_EQ(AccessibleName(window->ControlHandle(l.label)), l.labelText);
  }
  window->TotalPagesLabel().SetCaption(Text("3"));
  // A static is read by its own text; the label before it says what the value is.
  EXPECT_EQ(AccessibleName(window->ControlHandle(design::kTotalPages)), L"3");

  const std::wstring pageList = AccessibleName(window->ControlHandle(design::kPageList));
  if (UnderWine()) {
    // Wine's proxy names every window by its text, and a drop-down list's text is its current
    // item; Windows' combo box proxy takes the label before it.
    EXPECT_EQ(pageList, L"1");
  } else {
    EXPECT_EQ(pageList, L"当前页:");
  }

  const auto stops = design::TabStops();
  for (std::size_t i = 0; i < stops.size(); ++i) {
    EXPECT_EQ(GetNextDlgTabItem(window->Handle(), window->ControlHandle(stops[i]->name), FALSE),
              window->ControlHandle(stops[(i + 1) % stops.size()]->name))
        << i;
  }
}

TEST_F(AccessibilityTest, EachLogoIsAPushButtonThatAScreenReaderCanPress) {
  RecordingBrowser browser;
  window->SetBrowserEvents(&browser);
  for (std::size_t i = 0; i < kLogos.size(); ++i) {
    const std::string name = std::string("图片框_") + kLogos[i];
    SCOPED_TRACE(name);
    HWND logo = window->ControlHandle(name);
    IAccessible* object = AccessibleObject(logo);
    ASSERT_TRUE(object);
    VARIANT role;
    VariantInit(&role);
    EXPECT_TRUE(SUCCEEDED(object->get_accRole(Self(), &role)));
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(Read(object, &IAccessible::get_accName), WideDesign(kTeams[i]));
    EXPECT_EQ(Read(object, &IAccessible::get_accDefaultAction), L"Press");

    // Place and window come from the system's own object for the logo: a client object is
    // placed at the client area, inside the logo's border.
    long left = 0, top = 0, width = 0, height = 0;
    EXPECT_TRUE(SUCCEEDED(object->accLocation(&left, &top, &width, &height, Self())));
    RECT client{};
    GetClientRect(logo, &client);
    MapWindowPoints(logo, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_EQ((std::array<long, 4>{left, top, left + width, top + height}),
              (std::array<long, 4>{client.left, client.top, client.right, client.bottom}));
    HWND found = nullptr;
    EXPECT_TRUE(SUCCEEDED(WindowFromAccessibleObject(object, &found)));
    EXPECT_EQ(found, logo);

    // Pressed from the message loop, after the screen reader's call has returned.
    browser.log.clear();
    EXPECT_TRUE(SUCCEEDED(object->accDoDefaultAction(Self())));
    EXPECT_TRUE(browser.log.empty());
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    ASSERT_EQ(browser.log.size(), 1u);
    EXPECT_EQ(browser.log[0].rfind("logo " + std::to_string(i) + " ", 0), 0u) << browser.log[0];
    object->Release();
  }
  window->SetBrowserEvents(nullptr);
}

TEST_F(AccessibilityTest, F6GivesALogoTheFocusAndAFocusEventNamesItsTeam) {
  FocusEvents events;
  ASSERT_TRUE(events.hooked());
  std::vector<std::wstring>& names = events.names;
  window->LeftTimer().SetPeriod(0);
  window->ShowCentred();
  // Events hooked out of context come in through the message queue, a moment later.
  const auto pump = [&] {
    for (int i = 0; i < 20; ++i) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (window->PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  // A key as the message loop gets it, at the control with the focus (posted: a window of a
  // bare X server does not reliably get the X input focus).
  const auto press = [&](WPARAM key) {
    HWND focused = GetFocus();
    PostMessageW(focused, WM_KEYDOWN, key, 1);
    PostMessageW(focused, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    pump();
  };
  const auto focusedLogo = [&]() -> int {
    for (std::size_t i = 0; i < kLogos.size(); ++i) {
      if (GetFocus() == window->ControlHandle(std::string("图片框_") + kLogos[i])) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  const auto heard = [&](int logo) {
    return std::find(names.begin(), names.end(),
                     WideDesign(kTeams[static_cast<std::size_t>(logo)])) != names.end();
  };

  // The hook at work: the list taking the focus is heard by its name.
  SetFocus(window->ControlHandle(design::kMatchList));
  pump();
  ASSERT_NE(std::find(names.begin(), names.end(), std::wstring(L"近期比赛")), names.end())
      << names.size() << " focus events, none naming the report list";
  names.clear();
  press(VK_F6);
  const int entered = focusedLogo();
  ASSERT_GE(entered, 0) << "F6 gave no logo the focus";
  EXPECT_TRUE(heard(entered)) << "no focus event named "
                              << kTeams[static_cast<std::size_t>(entered)];

  const bool last = entered + 1 == static_cast<int>(kLogos.size());
  names.clear();
  press(last ? VK_LEFT : VK_RIGHT);
  const int moved = focusedLogo();
  EXPECT_EQ(moved, entered + (last ? -1 : 1));
  if (moved >= 0) {
    EXPECT_TRUE(heard(moved)) << "no focus event named " << kTeams[static_cast<std::size_t>(moved)];
  }
}

}  // namespace
}  // namespace kovarra::win32
