// A question the host puts to the user: a task dialog owned by the window it is about, with the
// product's caption, a main instruction, a content text and its buttons, the first the default.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace larkomir::host {

struct Question {
  std::string caption;
  std::string instruction;
  std::string content;
  std::vector<std::string> buttons;  // the first is the default
};

// The index of the button chosen; nullopt when the question closed without one (Escape, its close
// button, dismissed by the host, its window gone, or it could not be shown).
using QuestionAnswer = std::optional<std::size_t>;

}  // namespace larkomir::host
