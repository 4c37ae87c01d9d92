/*
 * Gives every download the same decision, whatever its address or proposed path: not cancelled and
 * marked handled.
 */
#include "host/downloads.h"

namespace larkomir::host {

DownloadDecision decide_download(std::string_view /*address*/,
                                 const std::optional<std::string>& /*proposed_path*/) {
  return {.cancel = false, .result_file_path = std::nullopt, .handled = true};
}

}  // namespace larkomir::host
