// How many of the double's objects are alive, per interface (the first of its chain, e.g.
// ICoreWebView2Controller for a controller that offers ICoreWebView2Controller4). Every change is
// logged as "live <interface> <count>", and what is left when the process lets the double go as
// "live at exit: none" or "live at exit: <interface> <count> ...", so that a test sees an object
// that outlives its use.
#pragma once

#include <string>

namespace larkomir::webview2::runtime_double {

void object_created(const char* interface_name);
void object_ended(const char* interface_name);

// "none", or "<interface> <count>" for each interface with objects alive, by name.
[[nodiscard]] std::string live_objects_text();

}  // namespace larkomir::webview2::runtime_double
