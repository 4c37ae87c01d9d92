// When a hung page is put to the user, and what their answer does: sequences of events, each with
// the step it must give.
#include "host/hung_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using larkomir::host::HungPage;
using larkomir::host::QuestionAnswer;
using Step = HungPage::Step;

// The inputs a HungPage can be given. The switch in the test body turns each into exactly one
// member call, so a new event needs a case there too.
enum class Event { unresponsive, other_failure, page_answered, answered };

// One event and the step it must give. The two middle fields matter only for the kind of event
// noted beside them; the helpers below fill them with "" and std::nullopt otherwise, and the
// switch then doesn't read them.
struct Turn {
  Event event;
  std::string page;       // for unresponsive
  QuestionAnswer answer;  // for answered
  Step expected;
};

Turn hung(const std::string& page, Step expected) {
  return {Event::unresponsive, page, std::nullopt, expected};
}
Turn other(Step expected) {
  return {Event::other_failure, "", std::nullopt, expected};
}
Turn page_answers(Step expected) {
  return {Event::page_answered, "", std::nullopt, expected};
}
// An answer of std::nullopt stands for a question that went away without a button being chosen,
// which is a different case from choosing to wait.
Turn answer(QuestionAnswer chosen, Step expected) {
  return {Event::answered, "", chosen, expected};
}

// Positions in the question's button list, not identifiers. HasTheTextsAndWaitFirst below pins the
// same order, so swapping the buttons there would turn a wait into a reload.
constexpr std::size_t wait_button = 0;
constexpr std::size_t reload_button = 1;
const std::string orders = "https://app.larkomir.ru/orders";
const std::string reports = "https://app.larkomir.ru/reports";

struct Sequence {
  const char* name;
  std::vector<Turn> turns;
};

class Sequences : public testing::TestWithParam<Sequence> {};

// One HungPage lives through the whole sequence, so each expected step depends on the turns before
// it. For example orders, orders gives warn then ask; after a wait the next two reports give warn
// and ask again, because the count began anew.
TEST_P(Sequences, GiveTheirSteps) {
  HungPage hung_page;
  for (std::size_t i = 0; i < GetParam().turns.size(); ++i) {
    const Turn& turn = GetParam().turns[i];
    Step step = Step::nothing;
    switch (turn.event) {
      case Event::unresponsive:
        step = hung_page.unresponsive(turn.page);
        break;
      case Event::other_failure:
        step = hung_page.other_failure();
        break;
      case Event::page_answered:
        step = hung_page.page_answered();
        break;
      case Event::answered:
        step = hung_page.answered(turn.answer);
        break;
    }
    // A failed turn doesn't stop the sequence; the index tells which of several identical-looking
    // turns went wrong.
    EXPECT_EQ(step, turn.expected) << "turn " << i;
  }
}

// The rules to keep: only a second report in a row for the same address asks, a change of address
// or another failure starts the count again, and while a question is open further reports give
// nothing. Dismiss comes only when a question is open, so a page that answers after a mere warning
// gives nothing, yet still resets the count.
INSTANTIATE_TEST_SUITE_P(
    HungPage, Sequences,
    testing::Values(
        Sequence{"second_report_asks_and_only_reload_reloads",
                 {hung(orders, Step::warn), hung(orders, Step::ask),
                  answer(reload_button, Step::reload)}},
        Sequence{
            "waiting_reloads_nothing_and_counts_afresh",
            {hung(orders, Step::warn), hung(orders, Step::ask), answer(wait_button, Step::nothing),
             hung(orders, Step::warn), hung(orders, Step::ask)}},
        Sequence{"closed_without_a_choice_reloads_nothing",
                 {hung(orders, Step::warn), hung(orders, Step::ask),
                  answer(std::nullopt, Step::nothing)}},
        Sequence{"one_question_while_the_reports_go_on",
                 {hung(orders, Step::warn), hung(orders, Step::ask), hung(orders, Step::nothing),
                  hung(orders, Step::nothing), answer(reload_button, Step::reload)}},
        Sequence{"a_page_that_answers_closes_the_question",
                 {hung(orders, Step::warn), hung(orders, Step::ask), page_answers(Step::dismiss),
                  answer(std::nullopt, Step::nothing)}},
        Sequence{"an_answer_without_a_question_changes_nothing",
                 {page_answers(Step::nothing), hung(orders, Step::warn),
                  page_answers(Step::nothing), hung(orders, Step::warn)}},
        Sequence{"another_page_counts_afresh",
                 {hung(orders, Step::warn), hung(reports, Step::warn), hung(reports, Step::ask)}},
        Sequence{"another_failure_breaks_the_run",
                 {hung(orders, Step::warn), other(Step::nothing), hung(orders, Step::warn)}},
        Sequence{"another_failure_makes_the_question_moot",
                 {hung(orders, Step::warn), hung(orders, Step::ask), other(Step::dismiss),
                  answer(std::nullopt, Step::nothing)}}),
    [](const auto& sequence) { return std::string{sequence.param.name}; });

// The button order is part of the contract: the answer comes back as an index, so "Подождать" must
// stay at 0 and "Перезагрузить" at 1.
TEST(HungPageQuestion, HasTheTextsAndWaitFirst) {
  const auto question = larkomir::host::hung_page_question("Ларкомир");
  EXPECT_EQ(question.caption, "Ларкомир");
  EXPECT_EQ(question.instruction, "Страница не отвечает");
  EXPECT_EQ(question.content,
            "Можно подождать, пока она снова начнёт отвечать, или перезагрузить её. "
            "Несохранённые данные на странице при перезагрузке могут потеряться.");
  EXPECT_EQ(question.buttons, (std::vector<std::string>{"Подождать", "Перезагрузить"}));
}

}  // namespace
