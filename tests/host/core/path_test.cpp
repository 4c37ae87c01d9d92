/*
 * Checks host::Path's joining, splitting and UTF-8 conversion. The table tests compare each result
 * twice, with the value written in the row and with what std::filesystem::path gives for the same
 * input, so a wrong row and a wrong Path both show up. The expected values use "/" as the
 * separator, and the UTF-8 test stands by itself.
 */
#include "host/path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each row is checked against std::filesystem::path, whose rules host::Path keeps.
struct JoinCase {
  const char* name;
  const char* directory;
  const char* child;
  const char* expected;
};

class PathJoin : public testing::TestWithParam<JoinCase> {};

TEST_P(PathJoin, FollowsStdFilesystem) {
  const auto& row = GetParam();
  const auto joined = larkomir::host::Path(row.directory) / larkomir::host::Path(row.child);
  EXPECT_EQ(joined.native(), row.expected);
  EXPECT_EQ(joined.native(), (std::filesystem::path(row.directory) / row.child).native());
}

// The separator is added only where it is missing: "/opt/" and "x" give "/opt/x", while "/opt" and
// an empty child give "/opt/". An absolute child discards the directory altogether, so joining
// doesn't keep a result inside the folder on the left.
INSTANTIATE_TEST_SUITE_P(
    Table, PathJoin,
    testing::Values(JoinCase{"RelativeChildGetsOneSeparator", "/opt/larkomir", "runtime/x64",
                             "/opt/larkomir/runtime/x64"},
                    JoinCase{"NoSecondSeparatorAfterATrailingOne", "/opt/", "x", "/opt/x"},
                    JoinCase{"AbsoluteChildReplaces", "/opt/larkomir", "/srv/webview2",
                             "/srv/webview2"},
                    JoinCase{"EmptyDirectoryGivesTheChild", "", "runtime", "runtime"},
                    JoinCase{"EmptyChildEndsInASeparator", "/opt", "", "/opt/"},
                    JoinCase{"RootDirectory", "/", "x", "/x"}),
    [](const auto& row) { return std::string(row.param.name); });

struct PartsCase {
  const char* name;
  const char* path;
  const char* parent;
  const char* filename;
  bool absolute;
};

class PathParts : public testing::TestWithParam<PartsCase> {};

TEST_P(PathParts, FollowStdFilesystem) {
  const auto& row = GetParam();
  const larkomir::host::Path path(row.path);
  const std::filesystem::path reference(row.path);
  EXPECT_EQ(path.parent_path().native(), row.parent);
  EXPECT_EQ(path.parent_path().native(), reference.parent_path().native());
  EXPECT_EQ(path.filename().native(), row.filename);
  EXPECT_EQ(path.filename().native(), reference.filename().native());
  EXPECT_EQ(path.is_absolute(), row.absolute);
  EXPECT_EQ(path.is_absolute(), reference.is_absolute());
}

// The edges callers may trip over: "/" is its own parent, so a loop climbing by parent_path() must
// not wait for an empty path if it starts from an absolute one. "/opt/larkomir/" has an empty
// filename and the parent "/opt/larkomir", and "a//b" loses both separators in its parent.
INSTANTIATE_TEST_SUITE_P(
    Table, PathParts,
    testing::Values(PartsCase{"FileInAFolder", "/opt/larkomir/Larkomir.exe", "/opt/larkomir",
                              "Larkomir.exe", true},
                    PartsCase{"FileAtTheRootKeepsTheRoot", "/Larkomir.exe", "/", "Larkomir.exe",
                              true},
                    PartsCase{"BareNameHasNoParent", "Larkomir.exe", "", "Larkomir.exe", false},
                    PartsCase{"RootIsItsOwnParent", "/", "/", "", true},
                    PartsCase{"Empty", "", "", "", false},
                    PartsCase{"TrailingSeparatorLeavesAnEmptyName", "/opt/larkomir/",
                              "/opt/larkomir", "", true},
                    PartsCase{"RepeatedSeparatorsDropped", "a//b", "a", "b", false},
                    PartsCase{"Relative", "runtime/x64", "runtime", "x64", false}),
    [](const auto& row) { return std::string(row.param.name); });

// Cyrillic letters take two bytes each in UTF-8, so this also shows that splitting off the
// filename leaves multi-byte text whole.
TEST(Path, FromUtf8KeepsTheTextAndGivesItBack) {
  const auto path = larkomir::host::Path::from_utf8("/home/пользователь/ру.ларкомир");
  EXPECT_EQ(path.utf8(), "/home/пользователь/ру.ларкомир");
  EXPECT_EQ(path.filename().utf8(), "ру.ларкомир");
}

}  // namespace
