// Gives the page-side bridge script, and the host's answer to one message, to the script test:
//   bridge_tool script            prints the script
//   bridge_tool answer < message  prints the answer of a host with the built-in (empty) table
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "host/bridge.h"

int main(int argc, char** argv) {
  const std::string_view mode = argc == 2 ? argv[1] : "";
  if (mode == "script") {
    std::cout << larkomir::host::bridge_script;
    return 0;
  }
  if (mode == "answer") {
    const std::string message{std::istreambuf_iterator<char>(std::cin),
                              std::istreambuf_iterator<char>()};
    const larkomir::host::RequestSource source{"main", "main", "https://app.larkomir.ru", false};
    if (const auto answer = larkomir::host::answer_bridge_message(
            message, larkomir::host::PermissionTable{}, source)) {
      std::cout << *answer;
    }
    return 0;
  }
  std::cerr << "usage: bridge_tool script|answer\n";
  return 2;
}
