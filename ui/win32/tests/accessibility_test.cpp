// What a screen reader reads of the window through MSAA: the standard proxies that
// AccessibleObjectFromWindow gives for the controls, and the logos' own push buttons, under wine
// as far as wine has them.

#include "ui/win32/main_window.hpp"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <array>
#include <string>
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

}  // namespace
}  // namespace kovarra::win32
