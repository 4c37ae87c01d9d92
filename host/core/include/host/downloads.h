// Downloads started by a page (ICoreWebView2_4::add_DownloadStarting).
#pragma once

#include <string>
#include <string_view>

namespace host {

// What to write back to the event: put_Cancel, put_ResultFilePath, put_Handled. Handled hides the
// engine's download user interface, so the file is saved in the background.
struct DownloadDecision {
  bool cancel = false;
  std::string result_file_path;
  bool handled = true;
  friend bool operator==(const DownloadDecision&, const DownloadDecision&) = default;
};

// Every download is allowed and saved under the path the engine proposes.
[[nodiscard]] DownloadDecision decide_download(std::string_view address, std::string proposed_path);

}  // namespace host
