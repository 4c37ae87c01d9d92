/*
 * Joins the fixed text and the error's description as one narrow string, then converts it and the
 * caption to UTF-16 only for the platform call.
 */
#include "failure_report.h"

#include "config/identity.h"
#include "host/utf16.h"

namespace larkomir {

std::string compose_failure_message(const host::Error& error) {
  std::string text(failure_message_prefix);
  text += error.describe();
  return text;
}

void report_startup_failure(StartupPlatform& platform, host::Error error, void* owner) {
  const auto text = host::to_utf16(compose_failure_message(error));
  const auto caption = host::to_utf16(config::product_name);
  platform.show_error_message(owner, text, caption);
}

}  // namespace larkomir
