/*
 * Checks how the host answers messages from a page and how it decides on permissions. The first
 * table sends raw text to answer_bridge_message and expects either a JSON answer or none; with an
 * empty permission table, each answer it expects is a rejection. The second table calls
 * is_operation_allowed directly, with one grant and at most one refusal. Between them stand tests
 * of the length check in UTF-16 and of an operation that is granted and yet not carried out.
 */
#include "host/bridge.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Both labels are main, so a grant can match this page by its window or by its web view.
const larkomir::host::RequestSource service_page{"main", "main", "https://app.larkomir.ru", false};
const larkomir::host::RequestSource local_page{"main", "main", "", true};

struct BridgeCase {
  const char* name;
  std::string message;
  std::optional<Json> expected;  // nullopt: dropped
};

class AnswerBridgeMessage : public testing::TestWithParam<BridgeCase> {};

TEST_P(AnswerBridgeMessage, AnswersOrDropsWithAnEmptyTable) {
  const larkomir::host::PermissionTable empty;
  for (const auto& source : {service_page, local_page}) {
    const auto answer = larkomir::host::answer_bridge_message(GetParam().message, empty, source);
    // ASSERT, because the block below dereferences expected whenever there is an answer. On
    // failure the unexpected answer is printed.
    ASSERT_EQ(answer.has_value(), GetParam().expected.has_value()) << answer.value_or("");
    if (answer) {
      // Parsed before comparing, so key order and spacing in the answer do not matter.
      EXPECT_EQ(Json::parse(*answer), *GetParam().expected);
    }
  }
}

// The id must come back unchanged, as a number and not as a string.
Json rejected(std::uint64_t id, const char* error) {
  return {{"id", id}, {"ok", false}, {"error", error}};
}

// A message is dropped when it is too long, is not valid JSON or UTF-8, is not an object, or has
// no whole-number id in range: 9007199254740991 (2^53 − 1) is answered, 9007199254740992 is not.
// With a usable id even a malformed request gets an answer. A command goes before a module and
// operation in the same message, and the form of args changes nothing. In the UTF-8 row, C3 starts
// a two-byte sequence that 28 cannot continue.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerBridgeMessage,
    testing::Values(
        BridgeCase{"HostOperationIsNotAllowedByAcl",
                   R"({"id":1,"module":"window","operation":"set_title","args":{"title":"x"}})",
                   rejected(1, "Command set_title not allowed by ACL")},
        BridgeCase{"ListeningToHostEventsIsNotAllowedByAcl",
                   R"({"id":2,"module":"event","operation":"listen","args":{"event":"drag-drop"}})",
                   rejected(2, "Command listen not allowed by ACL")},
        BridgeCase{"OperationIsQuotedAsTheRequestNamedIt",
                   R"({"id":3,"module":"x","operation":"Ünknown op"})",
                   rejected(3, "Command Ünknown op not allowed by ACL")},
        BridgeCase{"ApplicationCommandIsNotFound", R"({"id":4,"command":"greet"})",
                   rejected(4, "Command greet not found")},
        BridgeCase{"EmptyCommandNameIsNotFound", R"({"id":4,"command":""})",
                   rejected(4, "Command  not found")},
        BridgeCase{"EmptyOperationIsNotAllowedByAcl",
                   R"({"id":4,"module":"window","operation":""})",
                   rejected(4, "Command  not allowed by ACL")},
        BridgeCase{"EmptyModuleIsNotAllowedByAcl", R"({"id":4,"module":"","operation":"o"})",
                   rejected(4, "Command o not allowed by ACL")},
        BridgeCase{"LargestSafeIdIsAnswered", R"({"id":9007199254740991,"command":"c"})",
                   rejected(9007199254740991ULL, "Command c not found")},
        BridgeCase{"CommandWithNumberArgsIsNotFound", R"({"id":2,"command":"greet","args":5})",
                   rejected(2, "Command greet not found")},
        BridgeCase{"CommandWithArrayArgsIsNotFound", R"({"id":5,"command":"c","args":[1]})",
                   rejected(5, "Command c not found")},
        BridgeCase{"CommandWithNullArgsIsNotFound", R"({"id":5,"command":"c","args":null})",
                   rejected(5, "Command c not found")},
        BridgeCase{"OperationWithStringArgsIsNotAllowedByAcl",
                   R"({"id":5,"module":"window","operation":"set_title","args":"x"})",
                   rejected(5, "Command set_title not allowed by ACL")},
        BridgeCase{"OperationWithArrayArgsIsNotAllowedByAcl",
                   R"({"id":5,"module":"event","operation":"listen","args":[]})",
                   rejected(5, "Command listen not allowed by ACL")},
        BridgeCase{"CommandAndOperationAtOnceIsTheCommands",
                   R"({"id":6,"command":"c","module":"m","operation":"o"})",
                   rejected(6, "Command c not found")},
        BridgeCase{"NonStringCommandGetsAnErrorAnswer", R"({"id":7,"command":42})",
                   rejected(7, "invalid request: \"command\" must be a name")},
        BridgeCase{"ModuleWithoutOperationGetsAnErrorAnswer", R"({"id":8,"module":"window"})",
                   rejected(8, "invalid request: \"module\" and \"operation\" must be names")},
        BridgeCase{"NothingToDoGetsAnErrorAnswer", R"({"id":9})",
                   rejected(9, "invalid request: neither a command nor an operation")},
        BridgeCase{"NotJsonIsDropped", "set_title", std::nullopt},
        BridgeCase{"TruncatedJsonIsDropped", R"({"id":1,"command":"gr)", std::nullopt},
        BridgeCase{"NonObjectIsDropped", R"([1,"command"])", std::nullopt},
        BridgeCase{"MissingIdIsDropped", R"({"command":"greet"})", std::nullopt},
        BridgeCase{"StringIdIsDropped", R"({"id":"1","command":"greet"})", std::nullopt},
        BridgeCase{"FractionalIdIsDropped", R"({"id":1.5,"command":"greet"})", std::nullopt},
        BridgeCase{"NegativeIdIsDropped", R"({"id":-1,"command":"greet"})", std::nullopt},
        BridgeCase{"IdBeyondTheSafeRangeIsDropped", R"({"id":9007199254740992,"command":"c"})",
                   std::nullopt},
        BridgeCase{"InvalidUtf8IsDropped", "{\"id\":1,\"command\":\"\xC3\x28\"}", std::nullopt},
        BridgeCase{"HugeMessageIsDroppedUnread",
                   R"({"id":1,"command":")" +
                       std::string(larkomir::host::max_bridge_message_bytes, 'a') + R"("})",
                   std::nullopt},
        BridgeCase{"DeepNestingWithinTheLimitIsAnswered",
                   R"({"id":1,"command":"c","args":{"a":)" + std::string(20000, '[') +
                       std::string(20000, ']') + "}}",
                   rejected(1, "Command c not found")}),
    [](const auto& row) { return std::string(row.param.name); });

// A UTF-16 code unit takes at least one byte in UTF-8, so more units than the byte limit prove a
// message too long before it is converted. Fewer units prove nothing: text outside ASCII can still
// exceed the limit in bytes.
TEST(BridgeMessageTooLongInUtf16, NoMoreCodeUnitsThanTheByteLimit) {
  EXPECT_FALSE(larkomir::host::bridge_message_too_long_in_utf16(0));
  EXPECT_FALSE(
      larkomir::host::bridge_message_too_long_in_utf16(larkomir::host::max_bridge_message_bytes));
  EXPECT_TRUE(larkomir::host::bridge_message_too_long_in_utf16(
      larkomir::host::max_bridge_message_bytes + 1));
}

TEST(AnswerBridgeMessage, OperationThatATableAllowsIsStillNotCarriedOut) {
  larkomir::host::PermissionTable table;
  // The key is module, colon, operation, matching the two fields of the request below.
  table.allowed_operations["window:set_title"] = {
      larkomir::host::Grant{{"main"}, {}, {"https://app.larkomir.ru"}, false}};
  const auto answer = larkomir::host::answer_bridge_message(
      R"({"id":1,"module":"window","operation":"set_title"})", table, service_page);
  ASSERT_TRUE(answer.has_value());
  // The grant changes the error from "not allowed by ACL" to "not found": the permission check is
  // passed, and the request is still rejected.
  EXPECT_EQ(Json::parse(*answer), rejected(1, "Command set_title not found"));
}

struct GrantCase {
  const char* name;
  larkomir::host::Grant allowed;
  // nullopt leaves the refused table empty, so the grant alone decides.
  std::optional<larkomir::host::Grant> refused;
  larkomir::host::RequestSource source;
  bool expected;
};

class IsOperationAllowed : public testing::TestWithParam<GrantCase> {};

TEST_P(IsOperationAllowed, NeedsAGrantForPlaceAndOriginAndNoRefusal) {
  larkomir::host::PermissionTable table;
  table.allowed_operations["window:set_title"] = {GetParam().allowed};
  if (GetParam().refused) table.refused_operations["window:set_title"] = {*GetParam().refused};
  EXPECT_EQ(larkomir::host::is_operation_allowed(table, "window:set_title", GetParam().source),
            GetParam().expected);
}

const larkomir::host::Grant main_on_service{{"main"}, {}, {"https://app.larkomir.ru"}, false};

// A grant covers a request when the window or web view label matches and the origin does too; the
// row with an empty window list passes on the web view label alone. The local page matches by
// label but fails, because the grant has its local flag off. In the last row the same grant stands
// in both tables, and the refusal decides.
INSTANTIATE_TEST_SUITE_P(
    Table, IsOperationAllowed,
    testing::Values(
        GrantCase{"WindowAndOriginGranted", main_on_service, std::nullopt, service_page, true},
        GrantCase{"WebViewLabelAlsoNamesThePlace",
                  {{}, {"main"}, {"https://app.larkomir.ru"}, false},
                  std::nullopt,
                  service_page,
                  true},
        GrantCase{"OtherWindowIsNotCovered",
                  main_on_service,
                  std::nullopt,
                  {"other", "other", "https://app.larkomir.ru", false},
                  false},
        GrantCase{"OtherOriginIsNotCovered",
                  main_on_service,
                  std::nullopt,
                  {"main", "main", "https://evil.example", false},
                  false},
        GrantCase{"LocalPageNeedsTheLocalFlag", main_on_service, std::nullopt, local_page, false},
        GrantCase{"RefusalWins", main_on_service, main_on_service, service_page, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
