// window.chrome.webview as the double offers it in every top-level document of an engine page:
// postMessage hands the JSON of its argument to a DevTools binding; the host's messages arrive
// through __deliver, evaluated by the double, as message events whose data is the value; the
// double reads through __contextMenuPrevented whether the page kept its context menu to itself.
#pragma once

#include <string_view>

namespace larkomir::webview2::runtime_double {

inline constexpr std::string_view web_message_binding = "__larkomirDoubleWebMessage";

inline constexpr std::string_view chrome_webview_script = R"js((() => {
  "use strict";
  if (window !== window.top) return;
  const send = window.__larkomirDoubleWebMessage;
  if (typeof send !== "function") return;
  const listeners = new EventTarget();
  const webview = {
    postMessage(message) {
      const json = JSON.stringify(message);
      if (json === undefined) throw new TypeError("postMessage: the value has no JSON form");
      send(json);
    },
    addEventListener: (type, listener, options) => listeners.addEventListener(type, listener, options),
    removeEventListener: (type, listener, options) =>
      listeners.removeEventListener(type, listener, options),
  };
  Object.defineProperty(webview, "__deliver", {
    value: (data) => listeners.dispatchEvent(new MessageEvent("message", { data })),
  });
  // Whether the page cancelled the last contextmenu event (read once dispatched), which decides
  // whether the browser's own menu opens.
  let menuEvent = null;
  window.addEventListener("contextmenu", (event) => { menuEvent = event; }, true);
  Object.defineProperty(webview, "__contextMenuPrevented", {
    value: () => {
      const prevented = menuEvent === null ? null : menuEvent.defaultPrevented;
      menuEvent = null;
      return prevented;
    },
  });
  if (typeof window.chrome !== "object" || window.chrome === null) window.chrome = {};
  window.chrome.webview = webview;
})();
)js";

}  // namespace larkomir::webview2::runtime_double
