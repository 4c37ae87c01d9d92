/*
 * Checks that a log call joins its message parts and hands one record to the installed sink, that
 * an empty sink stops delivery, and that an exception thrown by a sink stays inside the log call.
 */
#include "host/logging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Captured {
  host::log::Level level;
  std::string target;
  std::string message;
};

class Logging : public testing::Test {
 protected:
  // The lambda installed by capture() points at this fixture, so it has to be removed before the
  // fixture is destroyed.
  void TearDown() override { host::log::set_sink({}); }
  std::vector<Captured> records;
  void capture() {
    host::log::set_sink([this](const host::log::Record& record) {
      records.push_back({record.level, std::string(record.target), std::string(record.message)});
    });
  }
};

TEST_F(Logging, WarningIsFormattedFromItsPartsAndReachesTheSink) {
  capture();
  host::log::warn("host::test", {"failed: ", "disk ", "full"});
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].level, host::log::Level::warn);
  EXPECT_EQ(records[0].target, "host::test");
  EXPECT_EQ(records[0].message, "failed: disk full");
}

TEST_F(Logging, WithoutSinkNothingIsDelivered) {
  capture();
  host::log::set_sink({});
  host::log::warn("host::test", {"dropped"});
  EXPECT_TRUE(records.empty());
}

TEST_F(Logging, ThrowingSinkDoesNotEscape) {
  host::log::set_sink([](const host::log::Record&) { throw std::runtime_error("sink broke"); });
  EXPECT_NO_THROW(host::log::error("host::test", {"x"}));
}

}  // namespace
