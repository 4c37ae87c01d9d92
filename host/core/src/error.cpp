/*
 * Turns an error into one line of text by putting a prefix chosen by its kind before its detail.
 */
#include "host/error.h"

namespace larkomir::host {

std::string_view prefix_of(ErrorKind kind) noexcept {
  switch (kind) {
    case ErrorKind::runtime:
      return "runtime error: ";
    case ErrorKind::io:
      return "io error: ";
    case ErrorKind::url:
      return "url error: ";
    case ErrorKind::webview:
      return "webview error: ";
    case ErrorKind::window:
      return "window error: ";
    case ErrorKind::config:
      return "config error: ";
    case ErrorKind::setup:
      return "setup error: ";
  }
  // Reached only by a value outside the cases; with no default label, compilers can warn about an
  // unhandled enumerator.
  return "error: ";
}

std::string Error::describe() const {
  std::string text(prefix_of(kind_));
  text += detail_;
  return text;
}

}  // namespace larkomir::host
