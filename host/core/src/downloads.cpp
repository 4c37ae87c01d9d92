#include "host/downloads.h"

namespace host {

DownloadDecision decide_download(std::string_view /*address*/, std::string proposed_path) {
  return {.cancel = false, .result_file_path = std::move(proposed_path), .handled = true};
}

}  // namespace host
