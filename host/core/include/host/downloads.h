// Downloads started by a page (ICoreWebView2_4::add_DownloadStarting).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace larkomir::host {

// What to write back to the event: put_Cancel, put_ResultFilePath, put_Handled. Handled hides the
// engine's download user interface, so the file is saved in the background. No result path: the
// engine's own stays as it is, unread and unconverted (a path need not be valid UTF-16).
struct DownloadDecision {
  bool cancel = false;
  std::optional<std::string> result_file_path;
  bool handled = true;
  friend bool operator==(const DownloadDecision&, const DownloadDecision&) = default;
};

// Every download is allowed, saved under the path the engine proposes and kept out of the engine's
// download user interface, also when the proposed path could not be read (nullopt).
[[nodiscard]] DownloadDecision decide_download(std::string_view address,
                                               const std::optional<std::string>& proposed_path);

}  // namespace larkomir::host
