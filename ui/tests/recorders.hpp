#pragma once

// Stand-ins that the window tests of both shells record with. RecordingBrowser: the window's
// events, one line each: "logo I X,Y KEYS", "previous", "next", "size", "page", "right ROW" (the
// selected row then). RecordingDesktop: the messages shown and the addresses handed to the desktop.
// NoService: a service that never answers, for tests that run no query.

#include <optional>
#include <string>
#include <vector>

#include "matches/browser.hpp"
#include "matches/ports.hpp"

namespace kovarra {

struct NoService : MatchFetcher {
  Text Fetch(const Text&) override { return Text(); }
};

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

struct RecordingDesktop : PlatformServices {
  std::vector<Text> opened;
  std::vector<Text> messages;
  int ShowMessage(const Text& text, int, const std::optional<Text>&) override {
    messages.push_back(text);
    return 1;
  }
  void OpenUrl(const Text& url) override { opened.push_back(url); }
  void TerminateProgram(int) override {}
};

}  // namespace kovarra
