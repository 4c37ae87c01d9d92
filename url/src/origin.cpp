// https://url.spec.whatwg.org/#concept-url-origin and its ASCII serialisation
// (https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin).
#include "url/url.h"

namespace url {

std::string Url::origin() const {
  const std::string_view s = scheme();
  // "blob": 1. If url's blob URL entry is non-null, return its environment's origin. (This
  // parser keeps no blob URL store.) 2. Let pathURL be the result of parsing the result of URL
  // path serializing url. 3. If pathURL is failure, then return a new opaque origin. 4. If
  // pathURL's scheme is "http" or "https", then return pathURL's origin. 5. Return a new opaque
  // origin.
  if (s == "blob") {
    const auto path_url = parse(pathname());
    if (path_url && (path_url->scheme() == "http" || path_url->scheme() == "https")) {
      return path_url->origin();
    }
    return "null";
  }
  // "ftp", "http", "https", "ws", "wss": return the tuple origin (url's scheme, host, port,
  // null), serialised as scheme "://" host, and ":" port when the port is non-null.
  if (s == "ftp" || s == "http" || s == "https" || s == "ws" || s == "wss") {
    std::string origin;
    origin.reserve(s.size() + 3 + host().size());
    origin.append(s).append("://").append(host());
    return origin;
  }
  // "file": unfortunate as it is, this is left as an exercise to the reader; when in doubt,
  // return a new opaque origin. Otherwise: return a new opaque origin. An opaque origin
  // serialises as "null".
  return "null";
}

}  // namespace url
