// Our implementation of ICoreWebView2EnvironmentOptions, the options the web engine's environment
// is created with. The runtime probes it for ICoreWebView2EnvironmentOptions2..8 as well; those
// are answered E_NOINTERFACE, which leaves their settings at the runtime's defaults.
#pragma once

#include <wrl/client.h>

#include <string>

#include "webview2/abi/interfaces.h"

namespace larkomir::webview2::loader::win32 {

// TargetCompatibleBrowserVersion: the runtime version matching the SDK interface set we declare
// against. Our newest interface, ICoreWebView2Settings9, is part of SDK 1.0.2849.39's set, which
// Microsoft's own options helper announces as "130.0.2849.39". Newer interfaces are still found
// by QueryInterface; this only tells the runtime which behaviour the program expects.
inline constexpr wchar_t target_compatible_browser_version[] = L"130.0.2849.39";

[[nodiscard]] Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(
    std::wstring additional_browser_arguments, std::wstring language);

}  // namespace larkomir::webview2::loader::win32
