// Work the double does later, from the caller's message loop, as the real runtime completes its
// asynchronous calls and raises its events: a caller that does not pump messages waits forever.
#pragma once

#include <functional>

namespace larkomir::webview2::runtime_double {

void post_to_message_loop(std::function<void()> work);

// Runs `work` from the message loop once `ready` holds, asking it from a timer every 50 ms.
void post_when_ready(std::function<bool()> ready, std::function<void()> work);

}  // namespace larkomir::webview2::runtime_double
