#include "web_message_received_args.h"

#include <cwchar>

namespace larkomir::webview2::runtime_double {

std::wstring json_quoted(std::wstring_view text) {
  std::wstring quoted = L"\"";
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      quoted += L'\\';
      quoted += c;
    } else if (c < 0x20) {
      wchar_t escape[8];
      swprintf(escape, 8, L"\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + L"\"";
}

}  // namespace larkomir::webview2::runtime_double
