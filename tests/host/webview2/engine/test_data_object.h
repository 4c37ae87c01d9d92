// A data object of the test's own, as another program's drag source would offer it: CF_HDROP
// with the given paths (wide or ANSI DROPFILES), or only text.
#pragma once

#include <objidl.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <string>
#include <vector>

namespace larkomir::webview2::engine::test {

enum class Offer { wide_hdrop, ansi_hdrop, text_only };

[[nodiscard]] Microsoft::WRL::ComPtr<IDataObject> make_data_object(
    Offer offer, const std::vector<std::wstring>& paths);

}  // namespace larkomir::webview2::engine::test
