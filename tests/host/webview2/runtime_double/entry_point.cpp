// The client DLL's entry point, as the loader calls it (see webview2/loader/win32/loader.h).
#include <windows.h>
#include <wrl/client.h>

#include <string>
#include <utility>

#include "call_log.h"
#include "deferral.h"
#include "engine_endpoint.h"
#include "environment.h"
#include "live_objects.h"
#include "message_loop.h"
#include "script.h"
#include "thread_affinity.h"

namespace {

using namespace larkomir::webview2::runtime_double;

// Reads one string option the way the runtime does, freeing it with CoTaskMemFree; its value
// (empty when it could not be read).
template <class Getter>
std::wstring log_option(const char* name, Getter getter) {
  // Null from the start, so a getter that fails without touching it leaves something CoTaskMemFree
  // accepts.
  LPWSTR value = nullptr;
  const HRESULT result = getter(&value);
  log_call(std::string{"ICoreWebView2EnvironmentOptions::"} + name + " -> " +
           (SUCCEEDED(result) ? utf8(value) : hresult_text(result)));
  // The text is copied out before the free below. A failed call and a null value both give the
  // empty string.
  std::wstring text = SUCCEEDED(result) && value != nullptr ? value : L"";
  CoTaskMemFree(value);
  return text;
}

// Asks for the options in a fixed order. Only the language is passed on, to set_engine_language;
// the others are read for the log. Without options, or without the interface, it returns early and
// the engine language is not set here.
void log_options(IUnknown* unknown) {
  if (unknown == nullptr) {
    log_call("environment options: none");
    return;
  }
  Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> options;
  if (FAILED(unknown->QueryInterface(IID_PPV_ARGS(&options)))) {
    log_call("environment options: no ICoreWebView2EnvironmentOptions");
    return;
  }
  log_option("get_AdditionalBrowserArguments",
             [&](LPWSTR* v) { return options->get_AdditionalBrowserArguments(v); });
  set_engine_language(
      log_option("get_Language", [&](LPWSTR* v) { return options->get_Language(v); }));
  log_option("get_TargetCompatibleBrowserVersion",
             [&](LPWSTR* v) { return options->get_TargetCompatibleBrowserVersion(v); });
  BOOL single_sign_on = FALSE;
  const HRESULT result = options->get_AllowSingleSignOnUsingOSPrimaryAccount(&single_sign_on);
  log_call(std::string{"ICoreWebView2EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount"
                       " -> "} +
           (SUCCEEDED(result) ? (single_sign_on ? "1" : "0") : hresult_text(result)));
}

void load_by_name(const std::wstring& name) {
  const HMODULE module = LoadLibraryW(name.c_str());
  // Read right after the load, because a later call may overwrite the thread's last error. It
  // counts only when the module is null.
  const DWORD error = GetLastError();
  log_call("LoadLibraryW " + utf8(name.c_str()) + " -> " +
           (module != nullptr ? std::string{"loaded"} : "error " + std::to_string(error)));
  if (module != nullptr) FreeLibrary(module);
}

}  // namespace

// A deferral the program took and never completed, and the objects still alive, are reported when
// the process lets the double go.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Attach and thread notices pass straight through; the two reports belong to the detach alone.
  if (reason != DLL_PROCESS_DETACH) return TRUE;
  if (deferrals_outstanding() > 0) {
    log_call("ICoreWebView2Deferral never completed: " + std::to_string(deferrals_outstanding()));
  }
  log_call("live at exit: " + live_objects_text());
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        bool check_running_instance, int runtime_type, PCWSTR user_data_folder,
        IUnknown* environment_options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  log_call(std::string{"CreateWebViewEnvironmentWithOptionsInternal checkRunningInstance "} +
           (check_running_instance ? "1" : "0") + " runtimeType " + std::to_string(runtime_type) +
           " userDataFolder " + utf8(user_data_folder));
  // Refused before the options are read: with no handler there is nobody to give the outcome to.
  if (handler == nullptr) return E_POINTER;
  bind_to_calling_thread();
  for (const auto& name : script().load_by_name) load_by_name(name);
  log_options(environment_options);
  // A scripted refusal is the call's own return value, and the handler is not invoked.
  // environment_result below differs: the call returns S_OK and the failure reaches the handler
  // later.
  if (const HRESULT refusal = script().environment_refusal; FAILED(refusal)) {
    log_call("environment creation refused at once with " + hresult_text(refusal));
    return refusal;
  }
  Microsoft::WRL::ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> keep{handler};
  // The closure runs after this call has returned, when the caller's string may be gone, so it
  // owns a copy; keep does the same for the handler through a reference.
  const std::wstring folder = user_data_folder ? user_data_folder : L"";
  auto complete = [keep, folder] {
    const HRESULT failure = script().environment_result;
    if (FAILED(failure)) {
      log_call("environment creation completes with " + hresult_text(failure));
      keep->Invoke(failure, nullptr);
      return;
    }
    if (script().environment_without_object) {
      log_call("environment creation completes without an environment");
      keep->Invoke(S_OK, nullptr);
      return;
    }
    log_call("environment creation completes");
    // The returned ComPtr is a temporary that lives until Invoke returns; a handler that wants the
    // environment for longer must add its own reference.
    keep->Invoke(S_OK, make_environment(folder.c_str()).Get());
  };
  const std::wstring& release_file = script().environment_release_file;
  if (release_file.empty()) {
    post_to_message_loop(std::move(complete));
  } else {
    log_call("environment creation waits for " + utf8(release_file.c_str()));
    // The existence of the file is the signal; its content is not read. The check holds the name
    // by value because it goes on after this function has returned.
    post_when_ready(
        [release_file] {
          return GetFileAttributesW(release_file.c_str()) != INVALID_FILE_ATTRIBUTES;
        },
        std::move(complete));
  }
  return S_OK;
}
