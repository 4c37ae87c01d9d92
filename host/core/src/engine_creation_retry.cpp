/*
 * Decides after each failed engine creation whether to try again. A folder in use is retried with
 * doubling pauses until their sum reaches the limit; a failure of another kind gets one immediate
 * retry, and the next such failure is final.
 */
#include "host/engine_creation_retry.h"

#include <algorithm>
#include <cstdio>

namespace larkomir::host {
namespace {

std::string seconds_text(std::chrono::milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(time.count()) / 1000.0);
  std::string result = text;
  // "30.00" reads "30", "7.75" stays.
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  return result;
}

}  // namespace

bool folder_in_use(const Error& error) noexcept {
  return error.engine_status() == folder_in_use_status;
}

CreationVerdict CreationRetry::failed(const Error& error, const std::string& data_folder) {
  if (folder_in_use(error)) {
    if (waited_ >= limit_) {
      return {CreationStep::give_up,
              {},
              Error(ErrorKind::webview,
                    "the web data folder " + data_folder +
                        " stayed in use by another instance of the web engine for " +
                        seconds_text(waited_) + " s")};
    }
    // Cut to what is left, so waited_ never passes limit_: with a limit of 1000 ms and a first
    // pause of 400 ms, the pauses are 400 and then 600, not 800.
    const auto pause = std::min(next_pause_, limit_ - waited_);
    waited_ += pause;
    next_pause_ *= 2;
    return {CreationStep::retry, pause, std::nullopt};
  }
  if (!other_failure_retried_) {
    other_failure_retried_ = true;
    return {CreationStep::retry, std::chrono::milliseconds{0}, std::nullopt};
  }
  return {CreationStep::give_up, {}, error};
}

}  // namespace larkomir::host
