/*
 * Describes the built-in match service and picks the HTTP platform its requests share. Each
 * match-list GET runs as a FetchCall on a detached thread. Run and Finish meet under one mutex, so
 * an answer is either delivered or dropped, never both.
 */
#include "matches/service.hpp"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "kovarra_config.hpp"
#include "matches/match_list.hpp"
#include "web/web_request.hpp"

namespace kovarra {

ServiceDescription BuiltInService() {
  ServiceDescription service;
  service.dataOrigin = BuiltInDataOrigin();
  service.http.extraCaFile = KOVARRA_EXTRA_CA;
  return service;
}

std::shared_ptr<web::HttpPlatform> ServicePlatform(const ServiceDescription& service) {
  if (service.platform) return service.platform;
  web::HttpOptions options = service.http;
  // The cap applies only to a system platform made here; a platform named in the description is
  // used as given.
  options.maxBodyBytes = std::min(options.maxBodyBytes, kMaxAnswerBytes);
  return web::MakeSystemHttpPlatform(options);
}

FetchCall::FetchCall(const Text& url, std::shared_ptr<web::HttpPlatform> platform,
                     std::function<void()> answered)
    : url_(url), platform_(std::move(platform)), answered_(std::move(answered)) {}

std::shared_ptr<FetchCall> FetchCall::Start(const Text& url,
                                            std::shared_ptr<web::HttpPlatform> platform,
                                            std::function<void()> answered) {
  auto call = std::make_shared<FetchCall>(url, std::move(platform), std::move(answered));
  try {
    // The thread holds its own shared reference, so a given-up call lives until its GET ends.
    std::thread([call] { call->Run(); }).detach();
  } catch (const std::system_error&) {
    call->Run();
  }
  return call;
}

void FetchCall::Run() {
  web::WebRequestArgs args;
  args.url = url_;
  // Each request also caps its own body at 16 << 20 bytes, whatever platform it travels through.
  args.maxBodyBytes = kMaxAnswerBytes;
  Text answer = web::WebRequest(args, platform_);
  // Under the lock, so that Finish cannot return while the window is being told.
  std::lock_guard<std::mutex> lock(mutex_);
  // A Finish that came first has already returned empty, so the answer is dropped and `answered`
  // is not run.
  if (finished_) return;
  answer_ = std::move(answer);
  in_ = true;
  if (answered_) answered_();
}

Text FetchCall::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    if (in_) return std::move(answer_);
  }
  // Cancels only this call's view, not the platform that the other requests share.
  platform_.Cancel();
  return Text();
}

}  // namespace kovarra
