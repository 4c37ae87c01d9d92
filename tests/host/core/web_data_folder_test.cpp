/*
 * Exercises prepare_web_data_folder against a fake file system, then the native file system
 * against a real temporary directory. The function takes a base folder that may have failed to
 * resolve, and its result has three outcomes: a path, success without a path, or an error. The
 * fixture captures log messages, so tests can tell a silent success from one that warned.
 */
#include "host/web_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_platform.h"
#include "host/logging.h"
#include "host/native_file_system.h"

namespace {

using Path = larkomir::host::Path;

class WebDataFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so it must be removed in TearDown, before the warnings
    // vector is destroyed.
    larkomir::host::log::set_sink([this](const larkomir::host::log::Record& record) {
      warnings.emplace_back(record.message);
    });
  }
  void TearDown() override { larkomir::host::log::set_sink({}); }
  larkomir::fakes::FakeFileSystem files;
  std::vector<std::string> warnings;
  const Path local = "/home/user/AppData/Local";
};

TEST_F(WebDataFolder, MissingFolderIsCreatedWithItsParents) {
  const auto folder = larkomir::host::prepare_web_data_folder(local, "ru.larkomir.desktop", files);
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(*folder, local / "ru.larkomir.desktop");
  // One entry is expected, the full path: parents are left to the file system's create_directories
  // and not requested one by one.
  EXPECT_EQ(files.created, std::vector<Path>{local / "ru.larkomir.desktop"});
  EXPECT_TRUE(warnings.empty());
}

TEST_F(WebDataFolder, ExistingEntryIsUsedUnchanged) {
  // With the entry already present, no creation may be requested, which the empty created list
  // proves.
  files.existing.insert(local / "ru.larkomir.desktop");
  const auto folder = larkomir::host::prepare_web_data_folder(local, "ru.larkomir.desktop", files);
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(*folder, local / "ru.larkomir.desktop");
  EXPECT_TRUE(files.created.empty());
}

TEST_F(WebDataFolder, UnresolvedKnownFolderWarnsAndLeavesTheEngineItsDefault) {
  const std::expected<Path, std::string> unresolved = std::unexpected("Access is denied.");
  const auto folder =
      larkomir::host::prepare_web_data_folder(unresolved, "ru.larkomir.desktop", files);
  ASSERT_TRUE(folder.has_value());
  // The outer result succeeds while the inner optional is empty: an unresolved base folder costs a
  // warning, not startup, and nothing is created.
  EXPECT_EQ(*folder, std::nullopt);
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "failed to resolve the app local data directory, the webview falls back "
                          "to its default data directory: Access is denied."});
  EXPECT_TRUE(files.created.empty());
}

TEST_F(WebDataFolder, FailedCreationIsAnIoError) {
  // Makes the fake's creation fail; the same code's message must come back as the error detail.
  files.failure = std::make_error_code(std::errc::permission_denied);
  const auto folder = larkomir::host::prepare_web_data_folder(local, "ru.larkomir.desktop", files);
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error().kind(), larkomir::host::ErrorKind::io);
  EXPECT_EQ(folder.error().detail(), files.failure.message());
}

TEST_F(WebDataFolder, IdentifierIsOneComponentReadAsUtf8) {
  const auto folder = larkomir::host::prepare_web_data_folder(local, "ру.ларкомир", files);
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->value().filename().utf8() == "ру.ларкомир");
  // The parent being exactly the base folder shows that the dot in the identifier adds no extra
  // directory level.
  EXPECT_EQ(folder->value().parent_path(), local);
}

TEST(NativeFileSystem, CreatesEveryMissingParentAndSeesTheResult) {
  const auto root =
      std::filesystem::temp_directory_path() /
      ("larkomir-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Leftovers from an earlier run would break the check that the folder does not exist yet.
  std::filesystem::remove_all(root);
  larkomir::host::NativeFileSystem files;
  const auto folder = root / "a" / "b";
  EXPECT_FALSE(files.exists(folder.native()));
  // False means no error here, as the directory checks that follow confirm. Neither root nor "a"
  // exists beforehand, so both parents must be made too.
  EXPECT_FALSE(files.create_directories(folder.native()));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(files.exists(folder.native()));
  std::filesystem::remove_all(root);
}

}  // namespace
