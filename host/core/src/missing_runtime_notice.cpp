/*
 * Builds the notice for an absent WebView2 Runtime, with the download address used twice, as the
 * link's target and as its visible text, so both stay the same.
 */
#include "host/missing_runtime_notice.h"

namespace host {

std::string missing_runtime_content() {
  std::string content = "Could not find the WebView2 Runtime.\n\n";
  content += "Make sure it is installed or download it from <a href=\"";
  content += webview2_download_url;
  content += "\">";
  content += webview2_download_url;
  content += "</a>\n\n";
  content +=
      "You may have it installed on another user account, but it is not available for "
      "this one.\n";
  return content;
}

}  // namespace host
