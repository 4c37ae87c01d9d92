/*
 * Runs make_process_dpi_aware against fake versions of the Windows functions and checks which it
 * calls, with what argument and in what order. Each table row says which functions exist and
 * whether the v2 context is accepted; the fakes append to one log, which is compared with the
 * row's expected calls.
 */
#include "host/dpi_awareness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DpiCase {
  const char* name;
  bool has_context;
  // Matters only when has_context is true.
  bool v2_accepted;
  bool has_shcore;
  bool has_system_aware;
  std::vector<std::string> expected_calls;
};

class DpiAwareness : public testing::TestWithParam<DpiCase> {};

TEST_P(DpiAwareness, CallsTheNewestFunctionThatExists) {
  const auto& c = GetParam();
  std::vector<std::string> calls;
  larkomir::host::DpiAwarenessFunctions functions;
  // A function left unset stands for one the system lacks.
  if (c.has_context) {
    functions.set_process_dpi_awareness_context = [&](std::intptr_t context) {
      calls.push_back("context " + std::to_string(context));
      // Only v2 can be refused: with v2_accepted false, -4 gives false and -3 gives true, so the
      // log ends there and shcore is not reached.
      return context != larkomir::host::dpi_awareness_context_per_monitor_aware_v2 || c.v2_accepted;
    };
  }
  if (c.has_shcore) {
    functions.set_process_dpi_awareness = [&](int awareness) {
      calls.push_back("shcore " + std::to_string(awareness));
    };
  }
  if (c.has_system_aware) functions.set_process_dpi_aware = [&] { calls.push_back("system"); };
  larkomir::host::make_process_dpi_aware(functions);
  EXPECT_EQ(calls, c.expected_calls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DpiAwareness,
    testing::Values(
        DpiCase{"PerMonitorV2AloneWhenAccepted", true, true, true, true, {"context -4"}},
        DpiCase{"FallsBackToPerMonitorV1WhenV2IsRefused",
                true,
                false,
                true,
                true,
                {"context -4", "context -3"}},
        DpiCase{"ShcoreWhenNoContextFunction", false, false, true, true, {"shcore 2"}},
        DpiCase{"SystemAwareAsLastResort", false, false, false, true, {"system"}},
        DpiCase{"NothingWhenAllAreMissing", false, false, false, false, {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
