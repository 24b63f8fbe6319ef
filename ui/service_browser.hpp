#pragma once

// The match browser as the program runs it behind either shell's window: its requests go to the
// service that the description names through the shell's WaitingFetcher, and it owns both.

#include "matches/browser.hpp"
#include "matches/service.hpp"
#include "ui/waiting_fetcher.hpp"

namespace kovarra {

class ServiceBrowser : public BrowserEvents {
 public:
  ServiceBrowser(MatchWindow& window, PlatformServices& platform,
                 const ServiceDescription& service = BuiltInService())
      : fetcher_(service), browser_(window, platform, fetcher_, service.dataOrigin) {}

  void LogoPressed(int logo, int x, int y, int keyState) override {
    browser_.LogoPressed(logo, x, y, keyState);
  }
  void PreviousPageClicked() override { browser_.PreviousPageClicked(); }
  void NextPageClicked() override { browser_.NextPageClicked(); }
  void PageSizeSelected() override { browser_.PageSizeSelected(); }
  void PageSelected() override { browser_.PageSelected(); }
  void MatchListRightClicked() override { browser_.MatchListRightClicked(); }

 private:
  WaitingFetcher fetcher_;
  MatchBrowser browser_;
};

}  // namespace kovarra
