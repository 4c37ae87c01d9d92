/*
 * Holds the environment options as plain strings and a flag behind the COM interface the runtime
 * reads them through. make_environment_options creates the object with the browser arguments and
 * language; the remaining settings start from the member initialisers and can be changed by the
 * put methods. Strings are copied in both directions, so neither side depends on the other's
 * buffers. Nothing here locks, so calls on one object must not overlap when one of them is a put.
 */
#include "webview2/loader/win32/environment_options.h"

#include <objbase.h>

#include "webview2/abi/com_object.h"
#include "webview2/abi/make_com_object.h"
#include "win32_support/boundary.h"
#include "win32_support/owners.h"

namespace larkomir::webview2::loader::win32 {
namespace {

// Strings handed to the runtime are CoTaskMemAlloc copies: the runtime frees them with
// CoTaskMemFree.
HRESULT copy_out(const std::wstring& text, LPWSTR* out) {
  // A null out pointer is refused before the copy is made, so there is never an allocation without
  // an owner.
  if (out == nullptr) return E_POINTER;
  *out = win32_support::co_task_copy(text);
  // A null copy is the only sign of failed allocation; an empty option is still a non-null, empty
  // string.
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// The getters return whatever is stored at the moment of the call, so a put has to come before the
// runtime reads the options.
class EnvironmentOptions final : public abi::ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  EnvironmentOptions(std::wstring additional_browser_arguments, std::wstring language)
      : additional_browser_arguments_(std::move(additional_browser_arguments)),
        language_(std::move(language)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return copy_out(additional_browser_arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    // Assigning the string allocates and can throw, and an exception must not cross a COM method,
    // hence the boundary around it. The setters below do the same.
    return win32_support::com_boundary(
        "ICoreWebView2EnvironmentOptions::put_AdditionalBrowserArguments", [&] {
          // Null means "no value" and is stored as an empty string, because building a wstring
          // from a null pointer is undefined.
          additional_browser_arguments_ = value != nullptr ? value : L"";
          return S_OK;
        });
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return copy_out(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    return win32_support::com_boundary("ICoreWebView2EnvironmentOptions::put_Language", [&] {
      language_ = value != nullptr ? value : L"";
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copy_out(target_compatible_browser_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return win32_support::com_boundary(
        "ICoreWebView2EnvironmentOptions::put_TargetCompatibleBrowserVersion", [&] {
          target_compatible_browser_version_ = value != nullptr ? value : L"";
          return S_OK;
        });
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) return E_POINTER;
    *allow = allow_single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    // Stored as given, not reduced to TRUE or FALSE, so callers should test the value they read
    // back for zero or non-zero.
    allow_single_sign_on_ = allow;
    return S_OK;
  }

 private:
  std::wstring additional_browser_arguments_;
  std::wstring language_;
  // Starts at the announced SDK version, so an object nobody has configured further still reports
  // one; a put replaces it.
  std::wstring target_compatible_browser_version_ = target_compatible_browser_version;
  BOOL allow_single_sign_on_ = FALSE;
};

}  // namespace

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(
    std::wstring additional_browser_arguments, std::wstring language) {
  return abi::make_com_object<EnvironmentOptions, ICoreWebView2EnvironmentOptions>(
      std::move(additional_browser_arguments), std::move(language));
}

}  // namespace larkomir::webview2::loader::win32
