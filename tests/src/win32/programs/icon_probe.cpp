// larkomir-icon-probe.exe: loads the default window icon exactly as the program does, from its
// own copy of the program's resources, and prints what came out: one JSON object with the size
// and the RGBA pixels in hexadecimal, or the error's description.

#include <windows.h>

#include <cstdio>
#include <string>

#include "default_window_icon.h"

int wmain() {
  const auto icon = larkomir::win32::load_default_window_icon();
  std::string line;
  if (icon) {
    line = "{\"width\":" + std::to_string(icon->width) +
           ",\"height\":" + std::to_string(icon->height) + ",\"rgba\":\"";
    for (const std::uint8_t byte : icon->rgba) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      line += hex;
    }
    line += "\"}\n";
  } else {
    line = "{\"error\":\"" + icon.error().describe() + "\"}\n";
  }
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  return icon ? 0 : 1;
}
