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

// Run in every service worker before its own script: a navigation it would answer is first put to
// the double (its binding), which raises NavigationStarting and answers through
// __larkomirDoubleNavigationDecided; only then do the worker's own fetch listeners run (handed the
// event through a proxy that keeps their respondWith), or, without an answer of theirs, the
// network. A cancelled navigation gets an error response after the double has stopped it, so the
// page stays. Requests that are not navigations reach the worker's listeners at once.
inline constexpr std::string_view worker_navigation_binding = "__larkomirDoubleNavigation";

inline constexpr std::string_view worker_navigation_script = R"js((() => {
  "use strict";
  const ask = self.__larkomirDoubleNavigation;
  if (typeof ask !== "function") return;
  const waiting = new Map();
  let last = 0;
  Object.defineProperty(self, "__larkomirDoubleNavigationDecided", {
    value: (id, allowed) => { const decided = waiting.get(id); waiting.delete(id); if (decided) decided(allowed); },
  });
  const listeners = [];
  let property = null;
  const add = self.addEventListener.bind(self);
  const remove = self.removeEventListener.bind(self);
  self.addEventListener = (type, listener, options) => {
    if (type === "fetch" && listener) { if (!listeners.includes(listener)) listeners.push(listener); return; }
    add(type, listener, options);
  };
  self.removeEventListener = (type, listener, options) => {
    if (type === "fetch") { const at = listeners.indexOf(listener); if (at >= 0) listeners.splice(at, 1); return; }
    remove(type, listener, options);
  };
  Object.defineProperty(self, "onfetch", { get: () => property, set: (value) => { property = value; }, configurable: true });
  const run = (event) => {
    let answer = null;
    const proxy = new Proxy(event, {
      get(target, key) {
        if (key === "respondWith") return (response) => { if (answer === null) answer = response; };
        const value = Reflect.get(target, key);
        return typeof value === "function" ? value.bind(target) : value;
      },
    });
    for (const listener of [...listeners, ...(typeof property === "function" ? [property] : [])]) {
      if (typeof listener === "function") listener.call(self, proxy); else listener.handleEvent(proxy);
    }
    return answer;
  };
  add("fetch", (event) => {
    if (event.request.mode !== "navigate") {
      const answer = run(event);
      if (answer !== null) event.respondWith(answer);
      return;
    }
    if (listeners.length === 0 && typeof property !== "function") return;
    const id = ++last;
    const decided = new Promise((resolve) => waiting.set(id, resolve));
    ask(JSON.stringify({ id, url: event.request.url }));
    event.respondWith(decided.then((allowed) => {
      if (!allowed) return Response.error();
      const answer = run(event);
      return answer !== null ? answer : fetch(event.request);
    }));
  });
})();
)js";

}  // namespace larkomir::webview2::runtime_double
