// The one message the program shows itself: the window host could not be started.
#pragma once

#include <string>
#include <string_view>

#include "host/error.h"
#include "startup_platform.h"

namespace larkomir {

// The fixed sentence and the empty line after it: 120 characters, 192 bytes of UTF-8.
inline constexpr std::string_view failure_message_prefix =
    "Не удалось открыть приложение. Проверьте, установлен ли Microsoft Edge WebView2 Runtime, и "
    "запустите приложение снова.\n\n";

// The fixed text immediately followed by the host's description, nothing else.
[[nodiscard]] std::string compose_failure_message(const host::Error& error);

// Shows the message box (error icon, OK alone) with the product name as caption and returns when
// it has been closed. `owner`: the main window while it still exists (a failure of the running
// engine), so that the box stays in front of it; none after a failed start.
void report_startup_failure(StartupPlatform& platform, host::Error error, void* owner = nullptr);

}  // namespace larkomir
