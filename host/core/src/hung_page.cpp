/*
 * Decides what to do about an unresponsive page by counting reports and remembering whether a
 * question is open. The first report on a page warns, and the next one on that page asks. The
 * caller carries out each returned step and must pass the outcome to answered(), which alone ends
 * the asking state.
 */
#include "host/hung_page.h"

namespace larkomir::host {
namespace {

constexpr std::size_t reload_button = 1;

}  // namespace

Question hung_page_question(std::string_view caption) {
  return Question{.caption = std::string{caption},
                  .instruction = "Страница не отвечает",
                  .content =
                      "Можно подождать, пока она снова начнёт отвечать, или перезагрузить её. "
                      "Несохранённые данные на странице при перезагрузке могут потеряться.",
                  .buttons = {"Подождать", "Перезагрузить"}};
}

HungPage::Step HungPage::unresponsive(std::string_view page) {
  // The reports go on while the question is open: it stays the one question.
  if (asking_) return Step::nothing;
  // Reports on page A, then B, then B give warn, warn, ask: a change of page restarts the count at
  // 1.
  if (reports_ == 0 || page != page_) {
    page_ = page;
    reports_ = 1;
    return Step::warn;
  }
  reports_ = 0;
  asking_ = true;
  return Step::ask;
}

HungPage::Step HungPage::other_failure() {
  reports_ = 0;
  // asking_ stays set here, because the dismissed question still comes back through answered().
  return asking_ ? Step::dismiss : Step::nothing;
}

HungPage::Step HungPage::page_answered() {
  reports_ = 0;
  return asking_ ? Step::dismiss : Step::nothing;
}

HungPage::Step HungPage::answered(QuestionAnswer answer) {
  asking_ = false;
  reports_ = 0;
  return answer == reload_button ? Step::reload : Step::nothing;
}

}  // namespace larkomir::host
