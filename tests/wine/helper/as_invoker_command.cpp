/*
 * Runs a program with reduced rights and passes its exit code on. The arguments are joined into
 * one command line, a limited token is sought, and the process is started with that token or,
 * failing that, as an ordinary child. The wait for it has no time limit.
 */
#include "as_invoker_command.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "win32_support/owners.h"

namespace larkomir::test_helper {
namespace {

using win32_support::UniqueHandle;

constexpr int cannot_start_code = 3;

// One argument as CommandLineToArgvW reads it back: quoted, with the backslashes before a quote
// (or before the closing quote) doubled.
void append_quoted(std::wstring& line, std::wstring_view argument) {
  if (!line.empty()) line += L' ';
  // Quoted even when empty, so that an empty argument still reaches the program as "".
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows: a\b stays as it is, while a\"b has one
    // backslash before the quote and gets 1 * 2 + 1 = 3.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The limited token linked to this process's elevated one; empty when the process is not
// elevated (the program then runs with this process's own token).
UniqueHandle limited_token() {
  HANDLE own = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own)) return nullptr;
  const UniqueHandle token{own};
  TOKEN_ELEVATION_TYPE type{};
  DWORD size = 0;
  // Only a full token of a split pair links to a limited one; from a limited token the link leads
  // to the elevated one.
  if (!GetTokenInformation(token.get(), TokenElevationType, &type, sizeof type, &size) ||
      type != TokenElevationTypeFull) {
    return nullptr;
  }
  TOKEN_LINKED_TOKEN linked{};
  if (!GetTokenInformation(token.get(), TokenLinkedToken, &linked, sizeof linked, &size)) {
    return nullptr;
  }
  const UniqueHandle impersonation{linked.LinkedToken};
  HANDLE primary = nullptr;
  // CreateProcessAsUserW needs a primary token, so the linked one is duplicated as that type.
  if (!DuplicateTokenEx(impersonation.get(), MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                        TokenPrimary, &primary)) {
    return nullptr;
  }
  return UniqueHandle{primary};
}

}  // namespace

int as_invoker(std::span<const std::wstring_view> args) {
  if (args.empty()) return 2;
  std::wstring command_line;
  for (const auto argument : args) append_quoted(command_line, argument);
  // Passed as the application name too, so the search path is not used to find it.
  const std::wstring program(args[0]);

  const UniqueHandle token = limited_token();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  const BOOL created =
      token ? CreateProcessAsUserW(token.get(), program.c_str(), command_line.data(), nullptr,
                                   nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)
            : CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                             nullptr, nullptr, &startup, &started);
  if (!created) {
    std::fprintf(stderr, "as-invoker: %ls did not start (error %lu)\n", program.c_str(),
                 GetLastError());
    return cannot_start_code;
  }
  const UniqueHandle process{started.hProcess};
  const UniqueHandle thread{started.hThread};
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}

}  // namespace larkomir::test_helper
