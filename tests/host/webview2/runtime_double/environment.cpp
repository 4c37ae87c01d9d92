/*
 * Stands behind the environment pointer a host receives, and turns its requests for a controller
 * into logged, scriptable outcomes. Both creation methods lead into create_controller, which
 * refuses bad arguments at once and hands a closure for the rest to start_controller_creation.
 * That closure decides in a fixed order between a held user data folder, the scripted result, a
 * failed engine start and success. The environment reference it captures passes on into the new
 * controller's browser-exit callback, so a later crash still finds a live environment whose
 * subscribed handlers raise_browser_process_exited can call.
 */
#include "environment.h"

#include <string>

#include "call_log.h"
#include "controller.h"
#include "controller_creation.h"
#include "controller_options.h"
#include "double_object.h"
#include "engine_endpoint.h"
#include "make_guarded.h"
#include "process_event_args.h"
#include "script.h"
#include "subscriptions.h"
#include "user_data_folder.h"
#include "webview2/abi/make_com_object.h"

namespace larkomir::webview2::runtime_double {
namespace {

using Microsoft::WRL::ComPtr;

constexpr RaisedEvent<ICoreWebView2BrowserProcessExitedEventHandler> browser_process_exited{
    "ICoreWebView2Environment5::add_BrowserProcessExited"};
// The name comes from the same constant that handlers() is asked with below, so the reported event
// and the raised one stay in step.
constexpr const char* raised[] = {browser_process_exited.add_method};

class Environment : public EventSource<DoubleObject<StubICoreWebView2Environment10>> {
 public:
  explicit Environment(LPCWSTR user_data_folder)
      : user_data_folder_(user_data_folder ? user_data_folder : L"") {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object,
                  {__uuidof(ICoreWebView2Environment), __uuidof(ICoreWebView2Environment2),
                   __uuidof(ICoreWebView2Environment3), __uuidof(ICoreWebView2Environment4),
                   __uuidof(ICoreWebView2Environment5), __uuidof(ICoreWebView2Environment6),
                   __uuidof(ICoreWebView2Environment7), __uuidof(ICoreWebView2Environment8),
                   __uuidof(ICoreWebView2Environment9), __uuidof(ICoreWebView2Environment10)});
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    log_call("ICoreWebView2Environment::get_BrowserVersionString");
    *version = co_task_copy(L"130.0.2849.39");
    return *version ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* folder) override {
    log_call("ICoreWebView2Environment7::get_UserDataFolder");
    *folder = co_task_copy(user_data_folder_);
    return *folder ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    log_call("ICoreWebView2Environment::CreateCoreWebView2Controller " + describe_window(parent));
    return create_controller(parent, COREWEBVIEW2_COLOR{255, 255, 255, 255}, handler);
  }
  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) override {
    log_call("ICoreWebView2Environment10::CreateCoreWebView2ControllerOptions");
    if (options == nullptr) return E_POINTER;
    *options = new Guarded<ControllerOptions>;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent, ICoreWebView2ControllerOptions* options,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    // Only options this environment created are valid, as with the real runtime.
    const auto* ours = dynamic_cast<ControllerOptions*>(options);
    log_call("ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions " +
             describe_window(parent) + " " + (ours ? ours->describe() : "foreign options"));
    if (ours == nullptr) return E_INVALIDARG;
    // The colour is taken by value now: changing or releasing the options after this call does not
    // touch the controller being created. Profile and private mode go no further than the log line
    // above.
    return create_controller(parent, ours->background(), handler);
  }

 protected:
  [[nodiscard]] std::span<const char* const> raised_events() const override { return raised; }

 private:
  // GetClientRect puts the origin at 0,0, so right and bottom are the width and height: a client
  // area of 800 by 600 reads "parent client 800x600".
  static std::string describe_window(HWND window) {
    if (!IsWindow(window)) return "parent not a window";
    RECT client{};
    GetClientRect(window, &client);
    return "parent client " + std::to_string(client.right) + "x" + std::to_string(client.bottom);
  }

  HRESULT create_controller(HWND parent, COREWEBVIEW2_COLOR background,
                            ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    if (handler == nullptr) return E_POINTER;
    if (!IsWindow(parent)) return E_INVALIDARG;
    // Only on the creation thread: the flag needs no lock.
    static bool start_hold_applied = false;
    if (!start_hold_applied) {
      start_hold_applied = true;
      if (script().folder_held_at_start_ms != 0) {
        hold_user_data_folder(script().folder_held_at_start_ms);
      }
    }
    ComPtr<Environment> self{this};
    start_controller_creation(
        parent, handler,
        [parent, background,
         self](ICoreWebView2CreateCoreWebView2ControllerCompletedHandler& completed) {
          // Checked first, so a held folder wins over a scripted controller_result. The HRESULT is
          // ERROR_BUSY, 170 or 0xAA, in the Win32 facility: 0x800700AA.
          if (user_data_folder_held()) {
            log_call("controller creation completes with 0x800700AA (user data folder held)");
            completed.Invoke(HRESULT_FROM_WIN32(ERROR_BUSY), nullptr);
            return;
          }
          const HRESULT failure = script().controller_result;
          if (FAILED(failure)) {
            log_call("controller creation completes with " + hresult_text(failure));
            completed.Invoke(failure, nullptr);
            return;
          }
          auto controller = make_guarded<Controller>(
              parent, background, [self] { self->raise_browser_process_exited(); });
          // The controller exists by now and owns a child window. When the engine does not start,
          // it is released on return and the handler gets E_FAIL with no object.
          if (engine_mode() && FAILED(controller->start_engine())) {
            log_call("controller creation completes with 0x80004005 (no engine)");
            completed.Invoke(E_FAIL, nullptr);
            return;
          }
          log_call("controller creation completes");
          // The closure's own reference ends on return, so the controller lives on only if the
          // handler took one.
          completed.Invoke(S_OK, controller.Get());
        });
    return S_OK;
  }

  void raise_browser_process_exited() {
    log_call("raise BrowserProcessExited");
    auto args = make_guarded<BrowserProcessExitedArgs>();
    // The handlers get the same argument object one after the other; nothing is read back from it,
    // as the event asks for no decision.
    for (const auto& handler : handlers(browser_process_exited)) {
      handler->Invoke(this, args.Get());
    }
    log_call("BrowserProcessExited handled");
  }

  std::wstring user_data_folder_;
};

}  // namespace

ComPtr<ICoreWebView2Environment> make_environment(LPCWSTR user_data_folder) {
  auto environment =
      abi::make_com_object<Guarded<Environment>, ICoreWebView2Environment>(user_data_folder);
  return environment;
}

}  // namespace larkomir::webview2::runtime_double
