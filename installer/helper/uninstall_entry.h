// The uninstall entry's key below HKCU, named after the application's identifier.
#pragma once

#include <string>

#include "config/identity.h"
#include "win32_support/wide_text.h"

namespace larkomir::installer::helper {

[[nodiscard]] inline std::wstring uninstall_key() {
  return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
         larkomir::win32_support::to_wide(config::app_identifier);
}

}  // namespace larkomir::installer::helper
