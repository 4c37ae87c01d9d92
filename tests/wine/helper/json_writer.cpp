/*
 * Builds a flat JSON object by appending to a string that starts as an open brace; print adds the
 * closing brace to a copy, leaving the writer unchanged.
 */
#include "json_writer.h"

#include <windows.h>

#include <cstdio>

namespace larkomir::test_helper {
namespace {

void append_escaped(std::string& out, std::wstring_view value) {
  for (const wchar_t unit : value) {
    if (unit == L'"' || unit == L'\\' || unit < 0x20 || unit >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
      out += escape;
    } else {
      out += static_cast<char>(unit);
    }
  }
}

}  // namespace

void JsonWriter::key(std::string_view name) {
  // A size above 1 means a member already follows the brace. Names go in unescaped, so they must
  // hold no quotes or backslashes.
  if (out_.size() > 1) out_ += ',';
  out_ += '"';
  out_ += name;
  out_ += "\":";
}

JsonWriter& JsonWriter::text(std::string_view name, std::wstring_view value) {
  key(name);
  out_ += '"';
  append_escaped(out_, value);
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::number(std::string_view name, long long value) {
  key(name);
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::flag(std::string_view name, bool value) {
  key(name);
  out_ += value ? "true" : "false";
  return *this;
}

void JsonWriter::print() const {
  const std::string line = out_ + "}\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
}

}  // namespace larkomir::test_helper
