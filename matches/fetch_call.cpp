/*
 * Runs a FetchCall's work on a detached thread that holds its own shared reference to the call, so
 * the call lives past the window's wait. Deliver and Finish meet under one mutex, and whichever
 * takes it first decides whether the answer is kept or dropped.
 */
#include "matches/fetch_call.hpp"

#include <system_error>
#include <thread>
#include <utility>

namespace kovarra {

std::shared_ptr<FetchCall> FetchCall::Start(Work work, std::function<void()> cancel,
                                            std::function<void()> answered) {
  auto call = std::make_shared<FetchCall>(std::move(work), std::move(cancel));
  call->answered_ = std::move(answered);
  try {
    // If no thread can be started, the work runs here, so `answered` may run before Start returns.
    std::thread([call] { call->Deliver(call->work_()); }).detach();
  } catch (const std::system_error&) {
    call->Deliver(call->work_());
  }
  return call;
}

void FetchCall::Deliver(Text answer) {
  // Under the lock, so that Finish cannot return while the window is being told.
  std::lock_guard<std::mutex> lock(mutex_);
  if (finished_) return;
  answer_ = std::move(answer);
  in_ = true;
  // `answered` runs with the lock held, so it must not call Finish.
  if (answered_) answered_();
}

Text FetchCall::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    if (in_) return std::move(answer_);
  }
  if (cancel_) cancel_();
  return Text();
}

}  // namespace kovarra
