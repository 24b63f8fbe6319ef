#pragma once

// A fetch that runs on a thread of its own while the window waits for it, and that the window may
// give up on: whatever the platform does, the window's wait ends at its bound.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "core/text.hpp"

namespace kovarra {

class FetchCall {
 public:
  using Work = std::function<Text()>;

  // work runs on the fetch's thread and owns what it uses, since it may outlive the window's
  // wait; cancel, called from the window's thread, makes a work under way give up soon.
  FetchCall(Work work, std::function<void()> cancel)
      : work_(std::move(work)), cancel_(std::move(cancel)) {}

  // Runs the work on a thread of its own; `answered` runs on that thread once the answer is in,
  // unless Finish came first. When no thread can be had, the work runs here and now.
  static std::shared_ptr<FetchCall> Start(Work work, std::function<void()> cancel,
                                          std::function<void()> answered);

  // The answer when it is in. Otherwise the fetch is given up: cancelled and left to end on its
  // own, its answer dropped, and the result empty, as for a failed fetch. Once this has
  // returned, `answered` never runs.
  Text Finish();

 private:
  void Deliver(Text answer);

  Work work_;
  std::function<void()> cancel_;
  std::function<void()> answered_;
  std::mutex mutex_;
  bool in_ = false;        // the answer is in
  bool finished_ = false;  // the window has stopped waiting
  Text answer_;
};

// Where a window's fetches come from: the league service, or a test's stand-in.
class CallSource {
 public:
  virtual ~CallSource() = default;
  virtual std::shared_ptr<FetchCall> Start(const Text& url, std::function<void()> answered) = 0;
  // How long the window waits for an answer before it gives the fetch up.
  virtual std::chrono::milliseconds Patience() const = 0;
};

}  // namespace kovarra
