/*
 * Stores one process-wide tick at which the hold ends; it starts at 0, meaning free, and a new
 * hold replaces the previous one.
 */
#include "user_data_folder.h"

#include <windows.h>

namespace larkomir::webview2::runtime_double {
namespace {

ULONGLONG& free_at() {
  static ULONGLONG tick = 0;
  return tick;
}

}  // namespace

void hold_user_data_folder(unsigned long milliseconds) {
  free_at() = GetTickCount64() + milliseconds;
}

bool user_data_folder_held() {
  return GetTickCount64() < free_at();
}

}  // namespace larkomir::webview2::runtime_double
