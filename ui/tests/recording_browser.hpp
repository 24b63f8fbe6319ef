#pragma once

// The window's events as the window tests of both shells record them, one line each:
// "logo I X,Y KEYS", "previous", "next", "size", "page", "right ROW" (the selected row then).

#include <string>
#include <vector>

#include "matches/ports.hpp"

namespace kovarra {

struct RecordingBrowser : BrowserEvents {
  std::vector<std::string> log;
  ReportList* list = nullptr;  // whose selected row a right click records
  void LogoPressed(int logo, int x, int y, int keys) override {
    log.push_back("logo " + std::to_string(logo) + " " + std::to_string(x) + "," +
                  std::to_string(y) + " " + std::to_string(keys));
  }
  void PreviousPageClicked() override { log.push_back("previous"); }
  void NextPageClicked() override { log.push_back("next"); }
  void PageSizeSelected() override { log.push_back("size"); }
  void PageSelected() override { log.push_back("page"); }
  void MatchListRightClicked() override {
    log.push_back("right " + std::to_string(list ? list->SelectedRow() : -2));
  }
};

}  // namespace kovarra
