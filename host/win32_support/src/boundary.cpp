#include "win32_support/boundary.h"

#include <exception>

#include "host/logging.h"

namespace larkomir::win32_support {

void report_escaped_exception(std::string_view place) noexcept {
  // emit never throws; what() of a standard exception neither.
  std::string_view what = "an exception that is not a std::exception";
  try {
    throw;
  } catch (const std::exception& exception) {
    what = exception.what();
  } catch (...) {
  }
  host::log::warn("win32::boundary", {place, ": ", what});
}

}  // namespace larkomir::win32_support
