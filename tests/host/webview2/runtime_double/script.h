// What the test asks of the runtime double: a text file named by LARKOMIR_WEBVIEW2_DOUBLE_SCRIPT,
// one instruction per line, "#" at the line's start or after white space starts a comment (one
// inside a word, an address's fragment, does not):
//
//   fail-environment <HRESULT>     environment creation completes with this failure
//   fail-controller <HRESULT>      controller creation completes with this failure
//   refuse-environment <HRESULT>   environment creation fails at once: the call returns this and
//                                  the handler is never called
//   environment-without-object     environment creation completes with S_OK and no environment
//   folder-held-ms <ms>            after a browser crash without BrowserProcessExited, the user
//                                  data folder stays held this long: controller creation fails
//                                  with ERROR_BUSY meanwhile
//   folder-held-at-start-ms <ms>   the user data folder is held this long from the first controller
//                                  creation on, as by the engine of an instance that just ended
//   settings-version <1..9>        the settings object answers ICoreWebView2Settings up to N only
//   web-view-version <1..18>       the web view answers ICoreWebView2 up to ICoreWebView2_N only
//   controller-version <1..4>      the controller answers ICoreWebView2Controller up to N only
//   controller-options-version <1..3>
//                                  the controller options answer ICoreWebView2ControllerOptions
//                                  up to N only
//   environment-waits-for <path>   environment creation completes only once this file (a Windows
//                                  path without spaces) exists; the caller's message loop keeps
//                                  running meanwhile, so the test can look at the program in the
//                                  state before the web view exists
//   load-by-name <file name>       when the loader calls the entry point, LoadLibraryW(<file name>)
//                                  and log whether a DLL of that name was found (the process's
//                                  DLL search as the runtime's own loads meet it)
//   controller-waits-for <path>    controller creation completes only once this file exists; a
//                                  parent window destroyed meanwhile completes it with E_ABORT
//                                  inside DestroyWindow, as with the runtime
//
// Where the runtime's behaviour is not documented, each reading the test chooses:
//   content-navigation fires|silent
//                                  whether a top-level navigation the page starts to a data: or
//                                  javascript: address (ContentNavigation) raises
//                                  NavigationStarting (fires, the default) or nothing (silent)
//   hidden-parent <accept|HRESULT> put_Bounds and put_IsVisible while the top-level window is
//                                  hidden or minimised: accepted (the default) or failing with
//                                  this HRESULT
//   deferral-release completes|waits
//                                  a deferral released without Complete (always logged as
//                                  "ICoreWebView2Deferral released without Complete"): its event
//                                  completes then, or waits for ever (the default)
//   web-message-limit <bytes> drop|fail
//                                  PostWebMessageAsJson of more UTF-16 bytes than this: answered
//                                  S_OK and dropped, or failing with E_INVALIDARG (the default
//                                  is no limit)
//
//   refuse <Interface::method> <HRESULT>
//                                  every call of that method fails with this HRESULT before it
//                                  does anything, logged as "<Interface::method> refused: 0x…"
//
//   after <Interface::method> raise <event> [arguments...]
//                                  once that call has returned, raise the event (from the message
//                                  loop); events and their arguments:
//                                    NavigationStarting <uri> <user-initiated 0|1>
//                                      (a new navigation id; a navigation the host cancels
//                                      completes later, through the message loop, with
//                                      IsSuccess 0 and WebErrorStatus OPERATION_CANCELED)
//                                    ContentNavigation <data: or javascript: uri>
//                                      (the page navigates itself; see content-navigation)
//                                    NewWindowRequested <uri> <user-initiated 0|1> [close]
//                                      ("close": the user closes the top-level window right
//                                      after the handlers return, WM_CLOSE sent at once)
//                                    DownloadStarting <uri> <proposed result file path>
//                                    WebMessageReceived <source uri> string <text>
//                                      (the page posted this string)
//                                    WebMessageReceived <source uri> json <JSON>
//                                      (the page posted another value, given as its JSON)
//                                    SourceChanged <uri> <new document 0|1>
//                                      (the web view's Source becomes uri first)
//                                    HistoryChanged [uri]
//                                      (with the Source at uri, by default where it is)
//                                    WindowCloseRequested
//                                    AcceleratorKeyPressed <kind 0..3> <virtual key> <Alt 0|1>
//                                      <repeat 0|1>
//                                      (the controller's event: COREWEBVIEW2_KEY_EVENT_KIND, the
//                                      key as a number, 0x20 for VK_SPACE, whether Alt is held,
//                                      whether it repeats a key held down; the outcome is logged
//                                      as "AcceleratorKeyPressed handled 0|1")
//                                    DragInside | DragFromOutside
//                                      (the page, or another program, drags onto the middle of
//                                      the page's window and drops there at once: a real OLE
//                                      drag onto whatever target is registered on the page's
//                                      window; the engine's takes drags from outside only while
//                                      AllowExternalDrop is TRUE; see page_drag.h)
//                                    ServerCertificateErrorDetected <request uri> [status]
//                                      (COREWEBVIEW2_WEB_ERROR_STATUS, by default 0)
//                                    LaunchingExternalUriScheme <uri> <initiating origin>
//                                    ProcessFailed <kind, any number, newer kinds included>
//                                      (kind 2, the main frame unresponsive: the page runs no
//                                      script, ExecuteScript completing, until PageResponds)
//                                    PageResponds
//                                    NavigationCompleted <success 0|1> [web error status [id]]
//                                      (for that navigation id, by default the latest)
//                                    BrowserCrash failed-first|exited-first|failed-only
//                                      (the web view and controller closed at once, every later
//                                      call 0x8007139F; ProcessFailed of the browser kind and
//                                      BrowserProcessExited in that order, or no exit event)
//                                  "<Interface::method>@N" raises after the N-th such call of
//                                  the process only (e.g. not after a recreated web view's).
//                                  (arguments are separated by white space and hold none). The
//                                  double records each event's outcome once its handlers have
//                                  returned, or once a deferral taken by a handler completes.
//                                  The events after one call are raised one message each, in the
//                                  order given: what an event posts comes before the next.
//   after <Interface::method> delay <ms>
//   after <Interface::method> wait-for <path>
//                                  in that call's chain, the events after this line are raised
//                                  only once this time has passed, or once this file (a Windows
//                                  path without spaces) exists; the message loop keeps running
//                                  meanwhile. Chains cost time linear in their length, and a call
//                                  looks only at its own events.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace larkomir::webview2::runtime_double {

struct ScriptedEvent {
  int occurrence = 0;  // after the N-th call only ("@N"); 0: after every call
  std::string event;   // or "delay", "wait-for": the rest of the chain waits
  std::vector<std::string> arguments;
};

struct Script {
  HRESULT environment_result = S_OK;
  HRESULT controller_result = S_OK;
  HRESULT environment_refusal = S_OK;
  bool environment_without_object = false;
  unsigned long folder_held_ms = 0;
  unsigned long folder_held_at_start_ms = 0;
  int settings_version = 9;
  int web_view_version = 18;
  int controller_version = 4;
  int controller_options_version = 3;
  std::wstring environment_release_file;  // empty: environment creation completes at once
  std::vector<std::wstring> load_by_name;
  std::wstring controller_release_file;  // empty: controller creation completes at once
  // By the call they follow ("ICoreWebView2::Navigate"), in the script's order.
  std::unordered_map<std::string, std::vector<ScriptedEvent>> events_after;
  std::vector<std::pair<std::string, HRESULT>> refusals;  // "Interface::method", its failure
  bool content_navigation_fires = true;
  HRESULT hidden_parent_result = S_OK;
  bool deferral_release_completes = false;
  std::size_t web_message_limit = 0;  // bytes of UTF-16; 0: no limit
  bool web_message_over_limit_fails = false;
};

// Read once, on first use; an unreadable or absent script is the empty script.
[[nodiscard]] const Script& script();

// The failure the script gives this method ("Interface::method"), logged; S_OK when none.
[[nodiscard]] HRESULT scripted_refusal(const char* method);

}  // namespace larkomir::webview2::runtime_double
