// Whether and when to ask the user about a page that stopped answering. The engine reports a hung
// main frame (ProcessFailed, RENDER_PROCESS_UNRESPONSIVE) every few seconds while it lasts, also
// when the system is merely busy, so a reload behind the user's back could lose what they typed:
// the second report in a row for the same page asks them, one question at a time, and only their
// answer brings the page anew. A page that answers again (a trivial script it runs) closes the
// question.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/question.h"

namespace larkomir::host {

// The question, buttons "wait" (the default) and "reload".
[[nodiscard]] Question hung_page_question(std::string_view caption);

class HungPage {
 public:
  enum class Step : std::uint8_t {
    nothing,
    warn,     // a report not yet worth a question: a warning only
    ask,      // put the question, and ask the page to run a trivial script meanwhile
    reload,   // the user chose "reload": a fresh web view (Reload may not bring a hung page back)
    dismiss,  // close the open question: the page answers again, or another failure overtook it
  };

  // A report of the hung main frame while `page` is the page shown.
  [[nodiscard]] Step unresponsive(std::string_view page);
  // Any other failure of an engine process: the count starts again, an open question is moot.
  [[nodiscard]] Step other_failure();
  // The page ran the trivial script.
  [[nodiscard]] Step page_answered();
  // The question closed with this answer (hung_page_question's button index).
  [[nodiscard]] Step answered(QuestionAnswer answer);

  [[nodiscard]] bool asking() const noexcept { return asking_; }

 private:
  std::string page_;  // of the reports counted
  int reports_ = 0;
  bool asking_ = false;
};

}  // namespace larkomir::host
