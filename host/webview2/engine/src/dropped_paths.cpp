/*
 * Collects paths in two attempts: the shell's item array first, then CF_HDROP only if that gave no
 * path at all, so the two lists are never merged. A failed call or an item without a path is left
 * out silently, so an empty result can mean either no files or a failure. Running out of memory
 * still throws, and the local owners release what they hold on that way out too.
 */
#include "webview2/engine/dropped_paths.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <string>

#include "win32_support/owners.h"

namespace larkomir::webview2::engine {
namespace {

using Microsoft::WRL::ComPtr;

std::vector<host::Path> shell_item_paths(IDataObject* data) {
  std::vector<host::Path> paths;
  ComPtr<IShellItemArray> items;
  if (FAILED(SHCreateShellItemArrayFromDataObject(data, IID_PPV_ARGS(&items)))) return paths;
  DWORD count = 0;
  if (FAILED(items->GetCount(&count))) return paths;
  for (DWORD index = 0; index < count; ++index) {
    ComPtr<IShellItem> item;
    if (FAILED(items->GetItemAt(index, &item))) continue;
    win32_support::CoTaskString path;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, path.put())) && path.get() != nullptr) {
      paths.emplace_back(path.get());
    }
  }
  return paths;
}

// The medium GetData filled, released (ReleaseStgMedium) when it goes.
class Medium {
 public:
  Medium() = default;
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;
  ~Medium() {
    // After a failed GetData there is nothing to release, so the flag stays false.
    if (filled_) ReleaseStgMedium(&medium_);
  }
  [[nodiscard]] STGMEDIUM* out() noexcept { return &medium_; }
  // GetData succeeded: the medium is ours to release.
  void own() noexcept { filled_ = true; }
  [[nodiscard]] const STGMEDIUM& get() const noexcept { return medium_; }

 private:
  STGMEDIUM medium_{};
  bool filled_ = false;
};

std::vector<host::Path> hdrop_paths(IDataObject* data) {
  std::vector<host::Path> paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  Medium medium;
  if (FAILED(data->GetData(&format, medium.out()))) return paths;
  // Owned before the checks below, so a medium they reject is still released.
  medium.own();
  if (medium.get().tymed != TYMED_HGLOBAL || medium.get().hGlobal == nullptr) return paths;
  // DragQueryFileW reads the DROPFILES block inside the global memory handle.
  auto* drop = static_cast<HDROP>(medium.get().hGlobal);
  // Index 0xFFFFFFFF asks for the number of files.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0) continue;
    std::wstring path(length, L'\0');
    // The length leaves out the terminator, the buffer size includes it: C:\a.txt gives 8 and
    // passes 9, the ninth being the string's own null.
    if (DragQueryFileW(drop, index, path.data(), length + 1) != length) continue;
    paths.emplace_back(path.c_str());
  }
  return paths;
}

}  // namespace

std::vector<host::Path> dropped_file_paths(IDataObject* data) {
  if (data == nullptr) return {};
  auto paths = shell_item_paths(data);
  if (!paths.empty()) return paths;
  return hdrop_paths(data);
}

}  // namespace larkomir::webview2::engine
