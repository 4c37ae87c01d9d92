// Putting the program's files and shortcuts in place and taking them away again, so that a failure
// at any step, or a run cut short, leaves what was there before: every new file is first copied
// beside the one it replaces (on the same volume, so that putting it in place is a rename), a
// journal is written (installer/placement_journal.h), and only then are the files renamed in, each
// one they replace kept aside until all are in. The folder is one the setup owns: a chosen folder
// holding files of others gets a subfolder of ours.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "installer/installed_files.h"
#include "installer/uninstall_entry.h"

namespace larkomir::installer {

enum class PathKind { missing, file, folder };

// The file calls the steps need, and the uninstall entry's, which the placement changes with the
// files; the Windows layer answers them with Win32 file and registry functions, the tests with a
// folder tree in memory that can fail any call.
class InstallFileSystem {
 public:
  virtual ~InstallFileSystem() = default;
  [[nodiscard]] virtual PathKind kind(const std::wstring& path) = 0;
  // Whether a folder has no entries at all.
  [[nodiscard]] virtual bool folder_empty(const std::wstring& folder) = 0;
  [[nodiscard]] virtual std::expected<void, std::string> create_folder(
      const std::wstring& folder) = 0;
  // A rename on one volume; fails when `to` exists, and never copies.
  [[nodiscard]] virtual std::expected<void, std::string> move(const std::wstring& from,
                                                              const std::wstring& to) = 0;
  // A rename on one volume over `to`, which may exist; written through before it returns.
  [[nodiscard]] virtual std::expected<void, std::string> replace(const std::wstring& from,
                                                                 const std::wstring& to) = 0;
  // A new file `to` (fails when one exists) with the contents of `from`, on disk when it returns;
  // a copy that fails part-way (a full disk) is removed.
  [[nodiscard]] virtual std::expected<void, std::string> copy_file(const std::wstring& from,
                                                                   const std::wstring& to) = 0;
  // A new shell link `file` (fails when one exists) that starts `program` in its folder.
  [[nodiscard]] virtual std::expected<void, std::string> write_shortcut(
      const std::wstring& file, const std::wstring& program) = 0;
  // Removes `file`: its name is gone from its folder when it returns.
  [[nodiscard]] virtual std::expected<void, std::string> remove_file(const std::wstring& file) = 0;
  [[nodiscard]] virtual std::expected<void, std::string> remove_empty_folder(
      const std::wstring& folder) = 0;
  [[nodiscard]] virtual std::expected<std::string, std::string> read_file(
      const std::wstring& file) = 0;
  // Creates a new file (fails when one exists) holding `contents`.
  [[nodiscard]] virtual std::expected<void, std::string> write_new_file(
      const std::wstring& file, std::string_view contents) = 0;
  [[nodiscard]] virtual std::uint64_t file_size(const std::wstring& file) = 0;
  // Reads `file` through a handle that lets no other process write, rename or delete it, and
  // keeps that handle until release_held_files(): its SHA-256, lowercase hex.
  [[nodiscard]] virtual std::expected<std::string, std::string> hold_and_digest(
      const std::wstring& file) = 0;
  virtual void release_held_files() = 0;
  // The entry as it is: whether its key exists and which of entry_value_names it holds.
  [[nodiscard]] virtual std::expected<UninstallEntry, std::string> read_entry() = 0;
  // Makes the entry `entry`: its values set and the other entry_value_names deleted, or, when it
  // does not exist, its key deleted. Written through before it returns.
  [[nodiscard]] virtual std::expected<void, std::string> write_entry(
      const UninstallEntry& entry) = 0;
  // One line for the setup's log.
  virtual void report(std::string_view line) = 0;
};

[[nodiscard]] std::wstring path_in(std::wstring_view folder, std::wstring_view name);

// The record in `folder`, if an installation of ours is there.
[[nodiscard]] std::expected<InstallRecord, std::string> read_record(InstallFileSystem& files,
                                                                    const std::wstring& folder);

struct InstallFolder {
  std::wstring path;
  bool created_by_setup = false;
};

// Where to install for the chosen folder: the folder itself when it is missing, empty or holds an
// installation of ours; else its subfolder "Larkomir" under the same rule; a subfolder that holds
// others' files as well is refused. Nothing is created here.
[[nodiscard]] std::expected<InstallFolder, std::string> choose_install_folder(
    InstallFileSystem& files, const std::wstring& chosen);

// The folders whose installed program the downgrade guard reads for the chosen ones: each chosen
// folder and, where it differs, the folder a placement there would use (its subfolder of ours).
[[nodiscard]] std::vector<std::wstring> guarded_folders(InstallFileSystem& files,
                                                        std::span<const std::wstring> chosen);

// A shortcut to the installed program: written, or (not wanted) one that is there removed.
struct Shortcut {
  std::wstring path;
  bool wanted = true;
};

// Puts the staged files `names` from `staging`, each first held and checked against its SHA-256 in
// `digests` (one for each, in the order of `names`), into the folder chosen for `chosen`, with the
// record of them, the shortcuts and the uninstall entry (`entry`), replacing an installation of
// ours; first it settles what a run that did not end left there. On failure everything is as
// before (the folder removed again if it was created here, the entry's previous values back); a
// run cut short is settled by the next. The folder installed to, and the size of our files in it.
struct PlacedFiles {
  std::wstring folder;
  std::uint64_t bytes = 0;
};
[[nodiscard]] std::expected<PlacedFiles, std::string> place_files(
    InstallFileSystem& files, const std::wstring& staging, const std::wstring& chosen,
    std::span<const std::wstring> names, std::span<const std::string> digests,
    std::span<const Shortcut> shortcuts, const EntryFacts& entry);

enum class RemovalPart {
  program,  // every recorded file but the uninstaller and the helper it runs: what must go for
            // the program to be gone
  rest,     // the uninstaller, its helper, the record, and the folder if the setup created it and
            // it is empty
  all,      // both, for an installation replaced by one in another folder
};

// Removes one part of the installation in `folder`, only the files its record lists, once what a
// placement cut short left there is settled. A running
// uninstaller cannot be deleted: it is moved into `parking_folder` instead, from where the
// system's clean-up of temporary files takes it. An error names what stays.
[[nodiscard]] std::expected<void, std::string> remove_installation(
    InstallFileSystem& files, const std::wstring& folder, RemovalPart part,
    const std::wstring& parking_folder);

}  // namespace larkomir::installer
