/*
 * Turns a request for a WebView2 environment into a call of the runtime's client DLL. The order
 * matters: the handler and the apartment are checked first, then the overrides are resolved, the
 * runtime is chosen, the browser arguments are extended, and only then is the DLL loaded and its
 * entry point called. Each step that fails returns its HRESULT at once. The result comes back
 * through a relay that wraps the caller's handler. find_webview2_runtime shares the override and
 * search steps but loads nothing.
 */
#include "webview2/loader/win32/loader.h"

#include <objbase.h>

#include <optional>
#include <string>

#include "webview2/abi/com_callback.h"
#include "win32_support/owners.h"
#include "windows_machine.h"

namespace larkomir::webview2::loader::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// CreateWebViewEnvironmentWithOptionsInternal, the client DLL's entry point, as Microsoft's
// WebView2 reference (Globals) documents it.
using EntryPoint = HRESULT(STDMETHODCALLTYPE*)(
    bool check_running_instance, int runtime_type, PCWSTR user_data_folder,
    IUnknown* environment_options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// Treats null and "" alike as not given, so an empty folder argument leads to the registry search
// instead of being taken as a path.
std::optional<std::wstring> non_empty(PCWSTR text) {
  if (text == nullptr || *text == L'\0') return std::nullopt;
  return std::wstring{text};
}

HRESULT to_hresult(loader::RuntimeSearchError error) {
  switch (error) {
    case loader::RuntimeSearchError::not_found:
      return no_runtime_found;
    case loader::RuntimeSearchError::edge_browser_folder:
      return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
  }
  return E_UNEXPECTED;
}

// Joins the portable search to this machine: the callbacks come from windows_machine and the error
// becomes an HRESULT. An override folder wins over the caller's folder; with neither, the search
// goes through the registrations.
std::expected<loader::RuntimeChoice, HRESULT> find_runtime(
    std::optional<std::wstring> browser_folder, const loader::LoaderOverrides& overrides) {
  loader::RuntimeSearch search;
  search.browser_executable_folder =
      overrides.browser_executable_folder ? overrides.browser_executable_folder : browser_folder;
  search.executable_directory = executable_directory();
  // Fixed, so only the client DLL in the "x64" folder is ever considered.
  search.architecture = loader::Architecture::x64;
  search.channels =
      loader::channel_search_order(overrides.channel_search_kind, overrides.release_channels);
  search.registration = registration;
  search.file_exists = file_exists;
  auto choice = loader::find_runtime(search);
  if (!choice) return std::unexpected(to_hresult(choice.error()));
  return *std::move(choice);
}

// WebView2 objects live in a single-threaded apartment; Microsoft's loader answers these two
// errors for a thread without COM or in the multithreaded apartment.
HRESULT check_apartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  const HRESULT result = CoGetApartmentType(&type, &qualifier);
  // Covers a thread where COM is not initialised: CoGetApartmentType fails and its own error is
  // passed on.
  if (FAILED(result)) return result;
  if (type == APTTYPE_MTA) return RPC_E_CHANGED_MODE;
  return S_OK;
}

// Works by reading the current arguments, joining the extra ones to them and writing the result
// back, so the caller's own options object is changed in place.
HRESULT append_override_arguments(ICoreWebView2EnvironmentOptions* options,
                                  const std::optional<std::wstring>& extra) {
  if (options == nullptr || !extra) return S_OK;
  // Owns the string the getter allocates and releases it on each way out of the function.
  win32_support::CoTaskString ours;
  const HRESULT read = options->get_AdditionalBrowserArguments(ours.put());
  const std::wstring current = SUCCEEDED(read) && ours.get() != nullptr ? ours.get() : L"";
  if (FAILED(read)) return read;
  return options->put_AdditionalBrowserArguments(
      loader::append_browser_arguments(current, *extra).c_str());
}

}  // namespace

std::expected<loader::RuntimeChoice, HRESULT> find_webview2_runtime(
    PCWSTR browser_executable_folder) {
  const auto overrides = loader::resolve_overrides(app_identity(), override_sources());
  return find_runtime(non_empty(browser_executable_folder), overrides);
}

HRESULT CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
    ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler) {
  // Without a handler there is nowhere to deliver the result, so this is refused before anything
  // is read or changed.
  if (environmentCreatedHandler == nullptr) return E_POINTER;
  if (const HRESULT apartment = check_apartment(); FAILED(apartment)) return apartment;

  const auto overrides = loader::resolve_overrides(app_identity(), override_sources());
  const auto runtime = find_runtime(non_empty(browserExecutableFolder), overrides);
  if (!runtime) return runtime.error();
  // As with the browser folder, the override comes first. If neither is given, the entry point
  // receives null for the user data folder.
  const auto user_data_folder =
      overrides.user_data_folder ? overrides.user_data_folder : non_empty(userDataFolder);
  if (const HRESULT appended =
          append_override_arguments(environmentOptions, overrides.additional_browser_arguments);
      FAILED(appended)) {
    return appended;
  }

  // The client DLL by its absolute path; its dependencies from its own folder and the system
  // folder only, never the current folder or PATH. The DLL stays loaded for the life of the
  // process: objects it created may be alive until the end.
  const HMODULE client =
      LoadLibraryExW(runtime->client_dll.c_str(), nullptr,
                     LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  // GetLastError is read straight after the failing call, before another API call can replace the
  // code.
  if (client == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  const FARPROC address = GetProcAddress(client, "CreateWebViewEnvironmentWithOptionsInternal");
  if (address == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  // The step through void (*)() avoids a direct cast between unrelated function types, which
  // compilers warn about. EntryPoint must match the DLL's signature exactly, since nothing checks
  // it at run time.
  const auto entry_point = reinterpret_cast<EntryPoint>(reinterpret_cast<void (*)()>(address));

  // As Microsoft's loader does, hand the caller an object queried for ICoreWebView2Environment,
  // not whatever interface pointer the runtime passed.
  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> caller{
      environmentCreatedHandler};
  // The lambda captures the ComPtr by value, so the caller's handler stays alive as long as the
  // relay does, even after this function has returned.
  auto relay = abi::make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [caller](HRESULT result, ICoreWebView2Environment* created) -> HRESULT {
        ComPtr<ICoreWebView2Environment> environment;
        // The handler sees either success with an environment or a failure with null: a reported
        // success without an object becomes E_UNEXPECTED, and a failed query passes on its own
        // error.
        if (SUCCEEDED(result) && created != nullptr) {
          result = created->QueryInterface(IID_PPV_ARGS(&environment));
        } else if (SUCCEEDED(result)) {
          result = E_UNEXPECTED;
        }
        // The local ComPtr drops its reference when the lambda returns, so a handler that keeps
        // the environment must add its own.
        return caller->Invoke(result, environment.Get());
      });
  // The enumerator's number goes straight to the DLL, so the values of RuntimeType are part of
  // this call's contract and cannot be renumbered freely.
  return entry_point(true, static_cast<int>(runtime->type),
                     user_data_folder ? user_data_folder->c_str() : nullptr, environmentOptions,
                     relay.Get());
}

}  // namespace larkomir::webview2::loader::win32
