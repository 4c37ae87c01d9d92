// The host's logging facade. Records go to the one installed sink; with no sink installed a record
// costs a check of a flag and nothing is formatted. The program installs none.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

namespace larkomir::host::log {

enum class Level : std::uint8_t { error, warn };

struct Record {
  Level level;
  std::string_view target;   // the part of the host that speaks, e.g. "host::web_data_folder"
  std::string_view message;  // the formatted text
};

using Sink = std::function<void(const Record&)>;

// Installs `sink` for every thread, replacing the previous one; an empty function removes it.
void set_sink(Sink sink);

// Formats the message by concatenating `parts` and hands it to the sink, if there is one.
// Safe from any thread; never throws (a failure to format drops the record).
void emit(Level level, std::string_view target,
          std::initializer_list<std::string_view> parts) noexcept;

inline void warn(std::string_view target, std::initializer_list<std::string_view> parts) noexcept {
  emit(Level::warn, target, parts);
}

inline void error(std::string_view target, std::initializer_list<std::string_view> parts) noexcept {
  emit(Level::error, target, parts);
}

}  // namespace larkomir::host::log
