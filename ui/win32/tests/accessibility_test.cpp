// What a screen reader reads of the window through MSAA: the standard proxies that
// AccessibleObjectFromWindow gives for the controls, under wine as far as wine has them.

#include "ui/win32/main_window.hpp"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <array>
#include <string>

#include "core/codepage.hpp"
#include "ui/design.hpp"
#include "ui/win32/wide_text.hpp"

namespace kovarra::win32 {
namespace {

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::wstring AccessibleName(HWND control) {
  IAccessible* object = nullptr;
  // Through __uuidof: mingw's import library gives IID_IAccessible as the address of a thunk.
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object))) ||
      !object) {
    return L"(no accessible object)";
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  const HRESULT read = object->get_accName(self, &name);
  std::wstring text = SUCCEEDED(read) && name ? std::wstring(name, SysStringLen(name)) : L"";
  SysFreeString(name);
  object->Release();
  return text;
}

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
  constexpr std::array<const char*, 17> kTeams = {"BLG", "EDG", "FPX", "IG",  "JDG", "LGD",
                                                  "LNG", "OMG", "RA",  "RNG", "RW",  "SN",
                                                  "TES", "TT",  "UP",  "V5",  "WE"};
  constexpr std::array<const char*, 17> kLogos = {"blg", "edg", "fpx", "ig",  "jdg", "lgd",
                                                  "lng", "omg", "ra",  "rng", "rw",  "sn",
                                                  "tes", "tt",  "up",  "v5",  "we"};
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

}  // namespace
}  // namespace kovarra::win32
