#include "failure.h"

#include <cstdio>

namespace larkomir::webview2 {

std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

host::Error webview_failure(std::string_view place, HRESULT result) {
  return host::Error{host::ErrorKind::webview,
                     std::string{place} + " failed: HRESULT " + hresult_text(result)};
}

}  // namespace larkomir::webview2
