#pragma once

#include <span>
#include <string_view>

// Commands of the test helper that find a top-level window by its exact title and read or act
// on it. Each returns the process exit code: 0 done, 1 the window was not there in time, 2 misuse.
namespace larkomir::test_helper {

int wait_window(std::span<const std::wstring_view> args);
int wait_no_window(std::span<const std::wstring_view> args);
int count_windows(std::span<const std::wstring_view> args);
int window_info(std::span<const std::wstring_view> args);
int caption_icon(std::span<const std::wstring_view> args);
int client_pixel(std::span<const std::wstring_view> args);
int status_line(std::span<const std::wstring_view> args);
int resize_window(std::span<const std::wstring_view> args);
int minimise_window(std::span<const std::wstring_view> args);
int show_window(std::span<const std::wstring_view> args);
int dialog_info(std::span<const std::wstring_view> args);
int window_menu(std::span<const std::wstring_view> args);
int close_window(std::span<const std::wstring_view> args);
int end_session(std::span<const std::wstring_view> args);

}  // namespace larkomir::test_helper
