#pragma once

#include <span>
#include <string_view>

namespace larkomir::test_helper {

// as-invoker <program> [argument...]: runs the program as a user without elevation runs it, waits
// for it and ends with its exit code; its standard handles are this command's. Wine starts every
// process with a full administrator's token; the program gets the limited token linked to it, as
// it would from Explorer on a desktop with User Account Control.
int as_invoker(std::span<const std::wstring_view> args);

}  // namespace larkomir::test_helper
