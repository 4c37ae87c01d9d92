/*
 * Puts the program's files, record, shortcuts and uninstall entry in place as one change that is
 * either completed or undone, and takes an installation away again by its record. A placement
 * first settles what an earlier run left, checks the staged files and picks the folder; then it
 * writes a journal, puts new copies beside their targets and swaps them in by renames. The record
 * decides whether a folder is ours, which files a later version drops and what a removal may
 * delete. All access to disk and registry goes through the file system interface passed in, which
 * also takes the log lines.
 */
#include "installer/installation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "installer/placement_journal.h"
#include "installer/temporary_leftovers.h"
#include "installer/text.h"

namespace larkomir::installer {
namespace {

std::string shown(const std::wstring& path) {
  return utf8_from_wide(path);
}

// A folder counts as ours only when its record can be read and parsed; one that holds files but
// has no such record belongs to others.
enum class Contents { missing, empty, ours, others };

struct FolderState {
  Contents contents = Contents::missing;
  bool created_by_setup = false;
};

// A missing folder counts as created by the setup, because the placement will create it. An empty
// one that exists does not, so the uninstaller leaves it. One of ours keeps the answer in its
// record, so that installing over it does not forget who made the folder.
std::expected<FolderState, std::string> folder_state(InstallFileSystem& files,
                                                     const std::wstring& folder) {
  switch (files.kind(folder)) {
    case PathKind::missing:
      return FolderState{.contents = Contents::missing, .created_by_setup = true};
    case PathKind::file:
      return std::unexpected("a file is in the way of the folder " + shown(folder));
    case PathKind::folder:
      break;
  }
  if (files.folder_empty(folder)) return FolderState{.contents = Contents::empty};
  const auto record = read_record(files, folder);
  if (!record) return FolderState{.contents = Contents::others};
  return FolderState{.contents = Contents::ours, .created_by_setup = record->folder_created};
}

// One file the placement changes, and where its new contents come from.
struct Change {
  enum class Kind { copy, text, shortcut, removal };
  std::wstring target;
  Kind kind = Kind::copy;
  std::wstring source;  // copy: the staged file; shortcut: the program it starts
  std::string text;     // text: the contents
};

// Writes beside the target and leaves the target itself alone, so a failure here costs nothing but
// the new copy. A removal has no new contents and succeeds without writing.
std::expected<void, std::string> write_new_copy(InstallFileSystem& files, const Change& change) {
  const auto fresh = change.target + std::wstring(new_copy_suffix);
  switch (change.kind) {
    case Change::Kind::copy:
      return files.copy_file(change.source, fresh);
    case Change::Kind::text:
      return files.write_new_file(fresh, change.text);
    case Change::Kind::shortcut:
      return files.write_shortcut(fresh, change.source);
    case Change::Kind::removal:
      break;
  }
  return {};
}

// What is in the way of a change, refused or cleared before anything is touched: a folder under
// one of its names, a new copy left by a run cut short, a previous copy left without a journal.
std::expected<void, std::string> clear_the_way(InstallFileSystem& files, const Change& change) {
  const auto previous = change.target + std::wstring(previous_copy_suffix);
  const auto fresh = change.target + std::wstring(new_copy_suffix);
  // All three names are looked at before anything is deleted or moved below, so a refusal leaves
  // this change's files as they were.
  for (const auto& path : {change.target, previous, fresh}) {
    if (files.kind(path) == PathKind::folder) {
      return std::unexpected("a folder is in the way of " + shown(path));
    }
  }
  if (files.kind(fresh) == PathKind::file) {
    if (auto removed = files.remove_file(fresh); !removed) return removed;
  }
  if (files.kind(previous) == PathKind::file) {
    // Never the only copy: it goes back when its file is missing.
    auto done = files.kind(change.target) == PathKind::file ? files.remove_file(previous)
                                                            : files.move(previous, change.target);
    if (!done) return done;
  }
  return {};
}

// The subfolders of `folder` that held `removed` files and hold nothing now, each file's deepest
// first: once all of them are gone, a folder that is still not empty stops the walk up.
void remove_emptied_subfolders(InstallFileSystem& files, const std::wstring& folder,
                               std::span<const std::wstring> removed) {
  // For a removed "a\b\c" this tries "a\b" and then "a". If "a\b" still holds a file, the walk
  // ends there, since "a" cannot be empty either. A folder that cannot be removed is only logged:
  // it does not fail the caller.
  for (const auto& name : removed) {
    for (const auto& parent : parent_folders(name)) {
      const auto path = path_in(folder, parent);
      if (files.kind(path) != PathKind::folder || !files.folder_empty(path)) break;
      if (auto gone = files.remove_empty_folder(path); !gone) {
        files.report(gone.error());
        break;
      }
    }
  }
}

}  // namespace

// Adds a separator only where one is needed: "C:\Apps" and "x.exe" give "C:\Apps\x.exe", and "C:\"
// gives "C:\x.exe". An empty folder gives the name alone.
std::wstring path_in(std::wstring_view folder, std::wstring_view name) {
  std::wstring path(folder);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += name;
  return path;
}

// A missing, unreadable or malformed record is an error here, which callers take as "not an
// installation of ours". Lines the parser passed over do not fail the read; they are logged on
// each call.
std::expected<InstallRecord, std::string> read_record(InstallFileSystem& files,
                                                      const std::wstring& folder) {
  const auto file = path_in(folder, install_record_file_name);
  if (files.kind(file) != PathKind::file) return std::unexpected("no installation record");
  const auto text = files.read_file(file);
  if (!text) return std::unexpected(text.error());
  auto record = parse_record(*text);
  if (record) {
    for (const auto& line : record->ignored) {
      files.report("passed over in " + shown(file) + ": " + line);
    }
  }
  return record;
}

// Goes at most one level down: if D:\Apps holds files of others, the answer is D:\Apps\Larkomir,
// and if that does too, the choice is refused. A file standing at either path is an error at once,
// not a reason to look further.
std::expected<InstallFolder, std::string> choose_install_folder(InstallFileSystem& files,
                                                                const std::wstring& chosen) {
  auto state = folder_state(files, chosen);
  if (!state) return std::unexpected(state.error());
  if (state->contents != Contents::others) {
    return InstallFolder{.path = chosen, .created_by_setup = state->created_by_setup};
  }
  const auto own = path_in(chosen, own_subfolder_name);
  state = folder_state(files, own);
  if (!state) return std::unexpected(state.error());
  if (state->contents == Contents::others) {
    return std::unexpected("both " + shown(chosen) + " and " + shown(own) +
                           " hold files that are not an installation of ours");
  }
  return InstallFolder{.path = own, .created_by_setup = state->created_by_setup};
}

// Gives each chosen folder and, when the installation would go into its subfolder, that one as
// well. A choice that fails is not reported here: the chosen folder alone stays in the list.
std::vector<std::wstring> guarded_folders(InstallFileSystem& files,
                                          std::span<const std::wstring> chosen) {
  std::vector<std::wstring> folders;
  for (const auto& folder : chosen) {
    if (folder.empty()) continue;
    folders.push_back(folder);
    if (const auto used = choose_install_folder(files, folder); used && used->path != folder) {
      folders.push_back(used->path);
    }
  }
  return folders;
}

std::expected<PlacedFiles, std::string> place_files(
    InstallFileSystem& files, const std::wstring& staging, const std::wstring& chosen,
    std::span<const std::wstring> names, std::span<const std::string> digests,
    std::span<const Shortcut> shortcuts, const EntryFacts& entry) {
  // Checked before any name is joined to a path, so none can lead out of the staging or
  // installation folder. The record's name is refused because the placement writes that file
  // itself.
  for (const auto& name : names) {
    if (!relative_file_path(name) || name == install_record_file_name) {
      return std::unexpected("not a file the setup installs: " + shown(name));
    }
  }
  // The digests are matched to the names by position in the loop below.
  if (digests.size() != names.size()) {
    return std::unexpected("not one SHA-256 for each staged file");
  }
  // Both folders the choice can fall on are settled before it is made, since a rollback can change
  // what they hold, or remove one of them.
  for (const auto& folder : {chosen, path_in(chosen, own_subfolder_name)}) {
    if (auto recovered = recover_placement(files, folder); !recovered) {
      return std::unexpected("what a run that did not end left could not be settled: " +
                             recovered.error());
    }
  }
  // Each staged file is held from its check until it is placed: none can be swapped in between.
  struct Release {
    // Runs on every return from here on, including an error halfway through the checks, when only
    // some of the files are held.
    InstallFileSystem& files;
    ~Release() { files.release_held_files(); }
  } release{files};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto staged = path_in(staging, names[i]);
    const auto digest = files.hold_and_digest(staged);
    if (!digest) return std::unexpected(digest.error());
    if (*digest != digests[i]) {
      return std::unexpected("the staged " + shown(staged) +
                             " is not the file the setup packed (SHA-256 " + *digest + ")");
    }
  }
  const auto folder = choose_install_folder(files, chosen);
  if (!folder) return std::unexpected(folder.error());
  // Read now, because the placement replaces this record; its file list is needed at the end to
  // find the files the new version no longer has.
  const auto previous = read_record(files, folder->path);
  files.report("installing into " + shown(folder->path) +
               (previous ? " (replacing the installation there)" : ""));

  std::vector<Change> changes;
  for (const auto& name : names) {
    changes.push_back({.target = path_in(folder->path, name),
                       .kind = Change::Kind::copy,
                       .source = path_in(staging, name),
                       .text = {}});
  }
  const InstallRecord record{.folder_created = folder->created_by_setup,
                             .files = {names.begin(), names.end()},
                             .ignored = {}};
  changes.push_back({.target = path_in(folder->path, install_record_file_name),
                     .kind = Change::Kind::text,
                     .source = {},
                     .text = record_text(record)});
  const auto program = path_in(folder->path, program_file_name);
  // An unwanted shortcut becomes a change only when something stands at its path, so the journal
  // does not list a removal with nothing to remove.
  for (const auto& shortcut : shortcuts) {
    if (shortcut.wanted) {
      changes.push_back(
          {.target = shortcut.path, .kind = Change::Kind::shortcut, .source = program, .text = {}});
    } else if (files.kind(shortcut.path) != PathKind::missing) {
      changes.push_back(
          {.target = shortcut.path, .kind = Change::Kind::removal, .source = {}, .text = {}});
    }
  }

  auto previous_entry = files.read_entry();
  if (!previous_entry) return std::unexpected(previous_entry.error());
  // Counts the staged files and the record's text, but not the shortcuts; this sum becomes the
  // size in the uninstall entry and in the result.
  std::uint64_t bytes = 0;
  for (const auto& change : changes) {
    if (change.kind == Change::Kind::copy) bytes += files.file_size(change.source);
    if (change.kind == Change::Kind::text) bytes += change.text.size();
  }
  const auto new_entry = new_uninstall_entry(entry, folder->path, bytes);

  // Not the same as the record's flag: over an installation whose folder an earlier setup made,
  // the record says true and this is false, so an undo does not treat that folder as its own.
  const bool create_folder = files.kind(folder->path) == PathKind::missing;
  // The subfolders the files need (a runtime folder of ours), each after its parent.
  std::vector<std::wstring> subfolders;
  for (const auto& name : names) {
    const auto parents = parent_folders(name);
    // The parents come deepest first and are walked backwards, so "a\b\c" adds "a" before "a\b",
    // the order in which they can be created. Those already there are left out, and an undo then
    // leaves them alone.
    for (auto parent = parents.rbegin(); parent != parents.rend(); ++parent) {
      if (std::find(subfolders.begin(), subfolders.end(), *parent) != subfolders.end()) continue;
      const auto kind = files.kind(path_in(folder->path, *parent));
      if (kind == PathKind::file) {
        return std::unexpected("a file is in the way of the folder " +
                               shown(path_in(folder->path, *parent)));
      }
      if (kind == PathKind::missing) subfolders.push_back(*parent);
    }
  }
  for (const auto& change : changes) {
    if (auto cleared = clear_the_way(files, change); !cleared) {
      return std::unexpected(cleared.error());
    }
  }
  if (create_folder) {
    if (auto created = files.create_folder(folder->path); !created) {
      return std::unexpected(created.error());
    }
  }

  // From the journal on, whatever fails (or ends this run) is undone by the journal.
  PlacementJournal journal{.state = PlacementJournal::State::undo,
                           .folder_created = create_folder,
                           .subfolders_created = subfolders,
                           .entries = {},
                           .previous_entry = std::move(*previous_entry)};
  // Must follow the clearing above, which may have moved a previous copy back to its target: asked
  // earlier, the journal would say there was none. The entries keep the order of the changes, and
  // the swap loop relies on that.
  for (const auto& change : changes) {
    journal.entries.push_back({.target = change.target,
                               .had_previous = files.kind(change.target) == PathKind::file,
                               .removed = change.kind == Change::Kind::removal});
  }
  if (auto written = write_journal(files, folder->path, journal); !written) {
    // No target has been touched yet, so the new folder is all there is to take back; the
    // journal's error is the one returned, whatever this gives.
    if (create_folder) (void)files.remove_empty_folder(folder->path);
    return std::unexpected(written.error());
  }
  // Returns the error that caused the undo; trouble while undoing is only logged. The journal is
  // captured by reference, so its state at the time of the call decides what settling does.
  const auto undo = [&](const std::string& error) -> std::expected<PlacedFiles, std::string> {
    if (auto settled = settle_journal(files, folder->path, journal); !settled) {
      files.report("not everything could be put back yet (the next run does it): " +
                   settled.error());
    }
    return std::unexpected(error);
  };
  for (const auto& subfolder : subfolders) {
    if (auto created = files.create_folder(path_in(folder->path, subfolder)); !created) {
      return undo(created.error());
    }
  }
  // All new copies are written before the first target moves, so a full disk shows while the old
  // files are still in place.
  for (const auto& change : changes) {
    if (auto written = write_new_copy(files, change); !written) return undo(written.error());
  }
  // Larkomir.exe becomes Larkomir.exe.previous, then Larkomir.exe.larkomir-new becomes
  // Larkomir.exe. Between the two renames the target is missing, which the journal on disk covers.
  // For a removal the first rename is all: the copy kept aside goes when the journal is settled.
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto& target = changes[i].target;
    if (journal.entries[i].had_previous) {
      if (auto moved = files.move(target, target + std::wstring(previous_copy_suffix)); !moved) {
        return undo(moved.error());
      }
    }
    if (changes[i].kind == Change::Kind::removal) continue;
    if (auto moved = files.move(target + std::wstring(new_copy_suffix), target); !moved) {
      return undo(moved.error());
    }
  }
  // Last, once every file it names is in place.
  if (auto written = files.write_entry(new_entry); !written) return undo(written.error());
  // The turning point: until this journal is written, a run cut short is rolled back by the next
  // one; afterwards the next one only clears up.
  journal.state = PlacementJournal::State::finish;
  if (auto written = write_journal(files, folder->path, journal); !written) {
    // Without this, settling would go by "finish" and clear the previous copies instead of putting
    // them back.
    journal.state = PlacementJournal::State::undo;
    return undo(written.error());
  }

  // In place: what was kept aside, and files of the previous installation that this one no longer
  // has, go. A failure here leaves a stray file of ours (and the journal, for the next run), never
  // a broken installation.
  if (auto settled = settle_journal(files, folder->path, journal); !settled) {
    files.report(settled.error());
  }
  if (previous) {
    std::vector<std::wstring> stale_files;
    for (const auto& name : previous->files) {
      // If the old record lists a.dll and b.dll and the new files include only b.dll, a.dll is
      // stale.
      if (std::find(names.begin(), names.end(), name) == names.end()) stale_files.push_back(name);
    }
    for (const auto& name : stale_files) {
      const auto stale = path_in(folder->path, name);
      if (files.kind(stale) != PathKind::file) continue;
      if (auto removed = files.remove_file(stale); !removed) files.report(removed.error());
    }
    remove_emptied_subfolders(files, folder->path, stale_files);
  }
  return PlacedFiles{.folder = folder->path, .bytes = bytes};
}

// The program part removes the listed files except the uninstaller and the helper; the rest
// removes those two, the record and the folder. Any other value does both in that order. Without a
// readable record nothing is removed, as there is no list to go by.
std::expected<void, std::string> remove_installation(InstallFileSystem& files,
                                                     const std::wstring& folder, RemovalPart part,
                                                     const std::wstring& parking_folder) {
  if (auto recovered = recover_placement(files, folder); !recovered) {
    return std::unexpected("what a setup that did not end left could not be settled: " +
                           recovered.error());
  }
  const auto record = read_record(files, folder);
  if (!record) return std::unexpected("no installation of ours in " + shown(folder));

  if (part != RemovalPart::rest) {
    std::optional<std::string> failed;
    // One file that cannot be removed does not stop the others; the first error is returned after
    // the loop. That return comes before the uninstaller and the record are touched, so the
    // removal can be run again from the same list.
    for (const auto& name : record->files) {
      // What runs the uninstall: kept with the record until the program is gone.
      if (name == uninstaller_file_name || name == helper_file_name) continue;
      const auto file = path_in(folder, name);
      if (files.kind(file) != PathKind::file) continue;
      if (auto removed = files.remove_file(file); !removed) {
        files.report(removed.error());
        if (!failed) failed = removed.error();
      }
    }
    if (failed) return std::unexpected(*failed);
    remove_emptied_subfolders(files, folder, record->files);
  }
  if (part == RemovalPart::program) return {};

  if (std::find(record->files.begin(), record->files.end(), uninstaller_file_name) !=
      record->files.end()) {
    const auto uninstaller = path_in(folder, uninstaller_file_name);
    if (files.kind(uninstaller) == PathKind::file) {
      if (auto removed = files.remove_file(uninstaller); !removed) {
        // The uninstaller running in place: a running program's file can be moved, not deleted.
        if (auto moved = files.move(uninstaller, path_in(parking_folder, uninstaller_file_name));
            !moved) {
          return std::unexpected(moved.error());
        }
      }
    }
  }
  if (std::find(record->files.begin(), record->files.end(), helper_file_name) !=
      record->files.end()) {
    // The uninstaller runs a copy of it, never this file.
    if (const auto helper = path_in(folder, helper_file_name);
        files.kind(helper) == PathKind::file) {
      if (auto removed = files.remove_file(helper); !removed) return removed;
    }
  }
  // Comes after the files it lists, so that a failure above leaves the record for another try, and
  // before the check below, since the folder would not be empty with the record in it.
  if (auto removed = files.remove_file(path_in(folder, install_record_file_name)); !removed) {
    return std::unexpected(removed.error());
  }
  // Files added by others keep the folder in place, and that is not an error.
  if (record->folder_created && files.folder_empty(folder)) {
    if (auto removed = files.remove_empty_folder(folder); !removed) {
      return std::unexpected(removed.error());
    }
  }
  return {};
}

}  // namespace larkomir::installer
