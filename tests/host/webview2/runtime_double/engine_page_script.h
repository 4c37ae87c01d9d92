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

// The engine's own permission prompt, in every top-level document: a request for notifications,
// the location, the camera or the microphone whose permission is still to be asked hands its name
// to the double's binding and waits; the double asks the user (a dialog over the window), sets the
// answer in the browser and lets the request go on, which then meets the user's answer.
inline constexpr std::string_view permission_binding = "__larkomirDoublePermission";

inline constexpr std::string_view permission_prompt_script = R"js((() => {
  "use strict";
  if (window !== window.top) return;
  const ask = window.__larkomirDoublePermission;
  if (typeof ask !== "function") return;
  const waiting = new Map();
  let last = 0;
  const prompt = (name) => new Promise((answered) => {
    const id = ++last;
    waiting.set(id, answered);
    ask(JSON.stringify({ id, name }));
  });
  Object.defineProperty(window, "__larkomirDoublePermissionAnswered", {
    value: (id) => { const answered = waiting.get(id); waiting.delete(id); if (answered) answered(); },
  });
  const askIfNeeded = async (name) => {
    const status = await navigator.permissions.query({ name });
    if (status.state === "prompt") await prompt(name);
  };
  if (window.Notification) {
    const request = Notification.requestPermission.bind(Notification);
    Notification.requestPermission = (callback) => {
      const done = askIfNeeded("notifications").then(() => request());
      if (typeof callback === "function") done.then(callback);
      return done;
    };
  }
  const location = navigator.geolocation;
  if (location) {
    const getCurrentPosition = location.getCurrentPosition.bind(location);
    location.getCurrentPosition = (...args) => {
      askIfNeeded("geolocation").then(() => getCurrentPosition(...args));
    };
  }
  const media = navigator.mediaDevices;
  if (media && media.getUserMedia) {
    const getUserMedia = media.getUserMedia.bind(media);
    media.getUserMedia = async (constraints) => {
      if (constraints && constraints.video) await askIfNeeded("camera");
      if (constraints && constraints.audio) await askIfNeeded("microphone");
      return getUserMedia(constraints);
    };
  }
})();
)js";

}  // namespace larkomir::webview2::runtime_double
