/*
 * Parses the script file line by line into one Script and keeps it for the rest of the process.
 * The first call of script() does the reading, so the environment variable and the file must be in
 * place before it; later changes to either go unnoticed. An instruction nobody knows is logged and
 * skipped, and whatever the file does not mention keeps its default from the struct.
 * scripted_refusal searches the same object.
 */
#include "script.h"

#include <fstream>
#include <sstream>

#include "call_log.h"

namespace larkomir::webview2::runtime_double {
namespace {

Script read_script() {
  Script script;
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LARKOMIR_WEBVIEW2_DOUBLE_SCRIPT", path, MAX_PATH);
  // 0 means the variable is absent or empty. When the buffer is too small, the result is the size
  // needed, terminator included: a path of 260 characters gives 261, and the buffer can't be used.
  if (length == 0 || length >= MAX_PATH) return script;
  std::ifstream file{path};
  std::string line;
  // A file that could not be opened fails the first getline, which leaves the defaults.
  while (std::getline(file, line)) {
    // A comment starts the line or follows white space, so that an address keeps its fragment.
    for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
      // In "page#top 0 # note" the first "#" follows "p", so the search goes on; the second
      // follows a space and cuts the line to "page#top 0 ".
      if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
        line.resize(at);
        break;
      }
    }
    std::istringstream words{line};
    std::string instruction;
    // A blank line, or one that was all comment, has no first word.
    if (!(words >> instruction)) continue;
    if (instruction == "fail-environment" || instruction == "fail-controller") {
      std::string code;
      words >> code;
      // Base 0 takes both 0x-prefixed hexadecimal and decimal. Parsing as unsigned matters:
      // 0x8007139F is beyond a signed 32-bit long, and the cast then gives the negative HRESULT.
      const auto result = static_cast<HRESULT>(std::stoul(code, nullptr, 0));
      (instruction == "fail-environment" ? script.environment_result : script.controller_result) =
          result;
    } else if (instruction == "refuse-environment") {
      std::string code;
      words >> code;
      script.environment_refusal = static_cast<HRESULT>(std::stoul(code, nullptr, 0));
    } else if (instruction == "folder-held-at-start-ms") {
      words >> script.folder_held_at_start_ms;
    } else if (instruction == "folder-held-ms") {
      words >> script.folder_held_ms;
    } else if (instruction == "environment-without-object") {
      script.environment_without_object = true;
    } else if (instruction == "settings-version") {
      words >> script.settings_version;
    } else if (instruction == "web-view-version") {
      words >> script.web_view_version;
    } else if (instruction == "controller-version") {
      words >> script.controller_version;
    } else if (instruction == "controller-options-version") {
      words >> script.controller_options_version;
    } else if (instruction == "environment-waits-for") {
      std::string release_file;
      words >> release_file;
      script.environment_release_file = wide(release_file);
    } else if (instruction == "load-by-name") {
      std::string name;
      words >> name;
      script.load_by_name.push_back(wide(name));
    } else if (instruction == "controller-waits-for") {
      std::string release_file;
      words >> release_file;
      script.controller_release_file = wide(release_file);
    } else if (instruction == "content-navigation") {
      std::string reading;
      words >> reading;
      // Only the exact word "silent" turns the event off; any other word leaves it on.
      script.content_navigation_fires = reading != "silent";
    } else if (instruction == "hidden-parent") {
      std::string reading;
      words >> reading;
      script.hidden_parent_result =
          reading == "accept" ? S_OK : static_cast<HRESULT>(std::stoul(reading, nullptr, 0));
    } else if (instruction == "deferral-release") {
      std::string reading;
      words >> reading;
      script.deferral_release_completes = reading == "completes";
    } else if (instruction == "web-message-limit") {
      std::string reading;
      words >> script.web_message_limit >> reading;
      script.web_message_over_limit_fails = reading == "fail";
    } else if (instruction == "refuse") {
      std::string method;
      std::string code;
      words >> method >> code;
      script.refusals.emplace_back(method, static_cast<HRESULT>(std::stoul(code, nullptr, 0)));
    } else if (instruction == "after") {
      ScriptedEvent event;
      std::string call;
      std::string verb;
      words >> call >> verb;
      if (verb == "raise") {
        words >> event.event;
      } else {
        // A pause is stored as an entry of the chain like an event, its time or path as the first
        // argument, so it keeps its place between the events around it.
        event.event = verb;  // delay, wait-for
      }
      for (std::string argument; words >> argument;) event.arguments.push_back(argument);
      if (const auto at = call.find('@'); at != std::string::npos) {
        // "ICoreWebView2::Navigate@2" becomes occurrence 2 under the key
        // "ICoreWebView2::Navigate". Without the suffix cut off, the event would be filed under a
        // name that no call has.
        event.occurrence = std::stoi(call.substr(at + 1));
        call.resize(at);
      }
      // Several "after" lines for one call append to one list, which keeps the file's order.
      script.events_after[call].push_back(std::move(event));
    } else {
      log_call("script: unknown instruction " + instruction);
    }
  }
  return script;
}

}  // namespace

const Script& script() {
  static const Script loaded = read_script();
  return loaded;
}

HRESULT scripted_refusal(const char* method) {
  // The first matching line wins when a method is refused twice. Only a match is logged.
  for (const auto& [refused, result] : script().refusals) {
    if (refused != method) continue;
    log_call(refused + " refused: " + hresult_text(result));
    return result;
  }
  return S_OK;
}

}  // namespace larkomir::webview2::runtime_double
