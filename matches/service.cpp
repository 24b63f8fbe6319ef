#include "matches/service.hpp"

#include <algorithm>
#include <utility>

#include "kovarra_config.hpp"
#include "web/cancellable_platform.hpp"
#include "web/web_request.hpp"

namespace kovarra {

namespace {

constexpr std::chrono::milliseconds kGrace{1000};

Text BuiltInOrigin() {
  return ConcatText("https://", KOVARRA_DATA_HOST);
}

web::HttpOptions Capped(web::HttpOptions options) {
  options.maxBodyBytes = std::min(options.maxBodyBytes, kMaxAnswerBytes);
  return options;
}

Text Request(const Text& address, web::HttpPlatform& platform) {
  web::WebRequestArgs args;
  args.url = address;
  args.maxBodyBytes = kMaxAnswerBytes;
  return web::WebRequest(args, platform);
}

}  // namespace

ServiceDescription BuiltInService() {
  ServiceDescription service;
  service.dataOrigin = BuiltInOrigin();
  service.http.extraCaFile = KOVARRA_EXTRA_CA;
  return service;
}

ServiceFetcher::ServiceFetcher(const ServiceDescription& service)
    : builtInOrigin_(BuiltInOrigin()),
      dataOrigin_(service.dataOrigin),
      totalTimeoutMs_(service.http.totalTimeoutMs),
      platform_(service.platform ? service.platform
                                 : web::MakeSystemHttpPlatform(Capped(service.http))) {}

Text ServiceFetcher::Address(const Text& url) const {
  const std::string_view address = url.view();
  if (!dataOrigin_.empty() && dataOrigin_ != builtInOrigin_ &&
      address.substr(0, builtInOrigin_.size()) == builtInOrigin_.view() &&
      address.substr(builtInOrigin_.size(), 1) == "/") {
    return ConcatText(dataOrigin_, address.substr(builtInOrigin_.size()));
  }
  return url;
}

Text ServiceFetcher::Fetch(const Text& url) {
  return Request(Address(url), *platform_);
}

std::shared_ptr<FetchCall> ServiceFetcher::Start(const Text& url, std::function<void()> answered) {
  auto platform = std::make_shared<web::CancellablePlatform>(platform_);
  return FetchCall::Start(
      [platform, address = Address(url)] { return Request(address, *platform); },
      [platform] { platform->Cancel(); }, std::move(answered));
}

std::chrono::milliseconds ServiceFetcher::Patience() const {
  return std::chrono::milliseconds(totalTimeoutMs_) + kGrace;
}

}  // namespace kovarra
