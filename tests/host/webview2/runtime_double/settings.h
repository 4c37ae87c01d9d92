// The web view's settings: every BOOL setting of ICoreWebView2Settings..9, answered up to the
// scripted version.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "call_log.h"
#include "describe.h"
#include "double_object.h"
#include "generated/stubs.h"
#include "page_events.h"
#include "script.h"

namespace larkomir::webview2::runtime_double {

// Holds the settings by name, and only those the program has put: a getter answers its initial
// value until then. One object implements all nine interface versions, and QueryInterface alone
// decides how many of them the host can reach, which is how an older runtime is imitated. Each
// get_ and put_ is logged before it acts.
class Settings : public DoubleObject<StubICoreWebView2Settings9> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // The order is the rule here: the entry at index i is version i + 1, which the comparison with
    // the scripted version relies on.
    static const IID versions[] = {
        __uuidof(ICoreWebView2Settings),  __uuidof(ICoreWebView2Settings2),
        __uuidof(ICoreWebView2Settings3), __uuidof(ICoreWebView2Settings4),
        __uuidof(ICoreWebView2Settings5), __uuidof(ICoreWebView2Settings6),
        __uuidof(ICoreWebView2Settings7), __uuidof(ICoreWebView2Settings8),
        __uuidof(ICoreWebView2Settings9)};
    const int offered = script().settings_version;
    for (int version = 0; version < 9; ++version) {
      if (iid == versions[version]) {
        // With settings-version 3, indexes 0 to 2 are answered; ICoreWebView2Settings4 sits at
        // index 3, leaves the loop and ends in E_NOINTERFACE.
        if (version >= offered) break;
        return answer(iid, object, {iid});
      }
    }
    // Answered whatever the scripted version, since IUnknown is not in the table.
    if (iid == IID_IUnknown) return answer(iid, object, {});
    *object = nullptr;
    return E_NOINTERFACE;
  }

// Defines a getter and a putter that share the setting's name as their key. The interface name
// goes only into the log, so a wrong one would compile and merely mislabel the calls. The BOOL is
// stored as given: a put of 5 reads back as 5.
#define LARKOMIR_DOUBLE_BOOL_SETTING(interface_name, name, initial) \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override {      \
    log_call(#interface_name "::get_" #name);                       \
    *value = value_or(#name, initial);                              \
    return S_OK;                                                    \
  }                                                                 \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {       \
    log_call(#interface_name "::put_" #name " " + flag(value));     \
    values_[#name] = value;                                         \
    return S_OK;                                                    \
  }
  // The last argument is what the getter answers before the first put_.
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsScriptEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsWebMessageEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, AreDefaultScriptDialogsEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsStatusBarEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, AreDevToolsEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, AreDefaultContextMenusEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, AreHostObjectsAllowed, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsZoomControlEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings, IsBuiltInErrorPageEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings3, AreBrowserAcceleratorKeysEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings4, IsPasswordAutosaveEnabled, FALSE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings4, IsGeneralAutofillEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings5, IsPinchZoomEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings6, IsSwipeNavigationEnabled, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings8, IsReputationCheckingRequired, TRUE)
  LARKOMIR_DOUBLE_BOOL_SETTING(ICoreWebView2Settings9, IsNonClientRegionSupportEnabled, FALSE)
#undef LARKOMIR_DOUBLE_BOOL_SETTING

  // What the browser obeys in engine mode, as the program set it.
  [[nodiscard]] BrowserSettings browser_settings() const {
    // The keys are plain strings that the compiler can't check against the macro's names: a
    // misspelt one would silently give the fallback for ever. The fallbacks repeat the initial
    // values above and must change with them. Comparing with FALSE makes any nonzero BOOL true.
    return {.zoom_control = value_or("IsZoomControlEnabled", TRUE) != FALSE,
            .context_menus = value_or("AreDefaultContextMenusEnabled", TRUE) != FALSE,
            .developer_tools = value_or("AreDevToolsEnabled", TRUE) != FALSE,
            .script_dialogs = value_or("AreDefaultScriptDialogsEnabled", TRUE) != FALSE,
            .accelerator_keys = value_or("AreBrowserAcceleratorKeysEnabled", TRUE) != FALSE};
  }

 private:
  // Uses find because operator[] would insert a FALSE entry for a setting never put, and could not
  // be called in a const method.
  BOOL value_or(const char* name, BOOL initial) const {
    const auto it = values_.find(name);
    return it == values_.end() ? initial : it->second;
  }

  // A missing key means "never put", which differs from a stored FALSE.
  std::map<std::string, BOOL> values_;
};

}  // namespace larkomir::webview2::runtime_double
