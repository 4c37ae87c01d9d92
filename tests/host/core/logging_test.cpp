/*
 * Checks that a log call joins its message parts and hands the record to the installed sink, that
 * an emptied sink gets nothing, and that a sink's exception stays inside the logger. The sink is
 * shared by the whole process, so the fixture removes it after each test.
 */
#include "host/logging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Captured {
  larkomir::host::log::Level level;
  std::string target;
  std::string message;
};

class Logging : public testing::Test {
 protected:
  // The sink made by capture() holds this fixture's address, so it must be gone before the fixture
  // is.
  void TearDown() override { larkomir::host::log::set_sink({}); }
  std::vector<Captured> records;
  void capture() {
    larkomir::host::log::set_sink([this](const larkomir::host::log::Record& record) {
      // Target and message are copied into strings, so the checks don't depend on the record
      // outliving the call.
      records.push_back({record.level, std::string(record.target), std::string(record.message)});
    });
  }
};

TEST_F(Logging, WarningIsFormattedFromItsPartsAndReachesTheSink) {
  capture();
  larkomir::host::log::warn("host::test", {"failed: ", "disk ", "full"});
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].level, larkomir::host::log::Level::warn);
  EXPECT_EQ(records[0].target, "host::test");
  EXPECT_EQ(records[0].message, "failed: disk full");
}

TEST_F(Logging, WithoutSinkNothingIsDelivered) {
  capture();
  larkomir::host::log::set_sink({});
  larkomir::host::log::warn("host::test", {"dropped"});
  EXPECT_TRUE(records.empty());
}

TEST_F(Logging, ThrowingSinkDoesNotEscape) {
  larkomir::host::log::set_sink(
      [](const larkomir::host::log::Record&) { throw std::runtime_error("sink broke"); });
  EXPECT_NO_THROW(larkomir::host::log::error("host::test", {"x"}));
}

}  // namespace
