#pragma once

#include <string>
#include <string_view>

// One flat JSON object on one line, which is what the Python side of the Wine tests reads.
namespace larkomir::test_helper {

class JsonWriter {
 public:
  JsonWriter& text(std::string_view key, std::wstring_view value);
  JsonWriter& number(std::string_view key, long long value);
  JsonWriter& flag(std::string_view key, bool value);
  // Writes the object and a line feed to standard output as UTF-8.
  void print() const;

 private:
  void key(std::string_view name);
  std::string out_ = "{";
};

}  // namespace larkomir::test_helper
