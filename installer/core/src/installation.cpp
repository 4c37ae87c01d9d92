/*
 * Installs by moving staged files into place and uninstalls from the record left beside them.
 * place_files settles the folder through choose_install_folder, writes the new record into
 * staging, clears leftovers and then swaps the files in, noting each move in a PlacementStep; undo
 * walks those notes backwards when a move fails. A folder counts as ours only if read_record can
 * parse its record, and that same record later tells remove_installation what it may delete.
 */
#include "installer/installation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "installer/text.h"

namespace larkomir::installer {
namespace {

constexpr std::wstring_view set_aside_suffix = L".previous";

std::string shown(const std::wstring& path) {
  return utf8_from_wide(path);
}

enum class Contents { missing, empty, ours, others };

struct FolderState {
  Contents contents = Contents::missing;
  bool created_by_setup = false;
};

// Sorts a folder into one of four states without changing it; only a file standing at the folder's
// path is an error.
std::expected<FolderState, std::string> folder_state(InstallFileSystem& files,
                                                     const std::wstring& folder) {
  switch (files.kind(folder)) {
    case PathKind::missing:
      // Counts as created by the setup because place_files will create it before moving anything
      // in.
      return FolderState{.contents = Contents::missing, .created_by_setup = true};
    case PathKind::file:
      return std::unexpected("a file is in the way of the folder " + shown(folder));
    case PathKind::folder:
      break;
  }
  // The flag stays false for an empty folder that already existed, so uninstalling leaves that
  // folder standing.
  if (files.folder_empty(folder)) return FolderState{.contents = Contents::empty};
  const auto record = read_record(files, folder);
  // An unreadable or malformed record lands here as well as a missing one, so a doubtful folder is
  // treated as someone else's.
  if (!record) return FolderState{.contents = Contents::others};
  // Carried over from the old record: the folder exists by now, and a reinstallation would
  // otherwise forget that the setup made it.
  return FolderState{.contents = Contents::ours, .created_by_setup = record->folder_created};
}

// What a failed placement undoes, in reverse order.
struct PlacementStep {
  std::wstring name;
  // Two flags, because a step can stop halfway, with the old file aside and the new one not yet
  // in.
  bool set_aside = false;
  bool placed = false;
};

// A move that fails here is reported and the loop goes on, so one stuck file does not keep the
// others from being put back.
void undo(InstallFileSystem& files, const std::wstring& staging, const std::wstring& folder,
          std::vector<PlacementStep>& steps, bool folder_created_here) {
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    const auto target = path_in(folder, step->name);
    // The new file has to leave first: move fails while the old file's name is still taken.
    if (step->placed) {
      if (auto moved = files.move(target, path_in(staging, step->name)); !moved) {
        files.report("undo: " + moved.error());
      }
    }
    if (step->set_aside) {
      if (auto moved = files.move(target + std::wstring(set_aside_suffix), target); !moved) {
        files.report("undo: " + moved.error());
      }
    }
  }
  // Comes last, since only an empty folder can be removed.
  if (folder_created_here) {
    if (auto removed = files.remove_empty_folder(folder); !removed) {
      files.report("undo: " + removed.error());
    }
  }
}

}  // namespace

// Adds a backslash only where the folder lacks a trailing separator; an empty folder gives the
// bare name.
std::wstring path_in(std::wstring_view folder, std::wstring_view name) {
  std::wstring path(folder);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += name;
  return path;
}

std::expected<InstallRecord, std::string> read_record(InstallFileSystem& files,
                                                      const std::wstring& folder) {
  const auto file = path_in(folder, install_record_file_name);
  if (files.kind(file) != PathKind::file) return std::unexpected("no installation record");
  const auto text = files.read_file(file);
  if (!text) return std::unexpected(text.error());
  return parse_record(*text);
}

std::expected<InstallFolder, std::string> choose_install_folder(InstallFileSystem& files,
                                                                const std::wstring& chosen) {
  auto state = folder_state(files, chosen);
  if (!state) return std::unexpected(state.error());
  // Missing, empty and ours all qualify; only files of others send the search on to the subfolder.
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

std::expected<PlacedFiles, std::string> place_files(InstallFileSystem& files,
                                                    const std::wstring& staging,
                                                    const std::wstring& chosen,
                                                    std::span<const std::wstring> names) {
  // The names are joined to folder paths below, so one with a separator could reach outside. The
  // record's name is refused because it is added to the list separately.
  for (const auto& name : names) {
    if (!plain_file_name(name) || name == install_record_file_name) {
      return std::unexpected("not a file the setup installs: " + shown(name));
    }
  }
  const auto folder = choose_install_folder(files, chosen);
  if (!folder) return std::unexpected(folder.error());
  // Read before any move, because the old record is itself replaced below while its file list is
  // still needed at the end.
  const auto previous = read_record(files, folder->path);
  files.report("installing into " + shown(folder->path) +
               (previous ? " (replacing the installation there)" : ""));

  std::vector<std::wstring> all(names.begin(), names.end());
  // Last in the list, so the new record arrives only after every file it names is in place.
  all.emplace_back(install_record_file_name);
  const auto record_file = path_in(staging, install_record_file_name);
  // A record left in staging by an earlier attempt would make write_new_file fail.
  if (files.kind(record_file) != PathKind::missing) {
    if (auto removed = files.remove_file(record_file); !removed) {
      return std::unexpected(removed.error());
    }
  }
  const InstallRecord record{.folder_created = folder->created_by_setup,
                             .files = {names.begin(), names.end()}};
  if (auto written = files.write_new_file(record_file, record_text(record)); !written) {
    return std::unexpected(written.error());
  }

  // Everything that could refuse before anything is touched.
  const bool create_folder = files.kind(folder->path) == PathKind::missing;
  // An existing folder is checked for every target before the first move. Old set-aside files must
  // go too, or moving the current file to that name would fail.
  if (!create_folder) {
    for (const auto& name : all) {
      const auto target = path_in(folder->path, name);
      if (files.kind(target) == PathKind::folder) {
        return std::unexpected("a folder is in the way of " + shown(target));
      }
      const auto aside = target + std::wstring(set_aside_suffix);
      if (files.kind(aside) == PathKind::folder) {
        return std::unexpected("a folder is in the way of " + shown(aside));
      }
      if (files.kind(aside) == PathKind::file) {
        // Left behind by a run that ended before it could clean up.
        if (auto removed = files.remove_file(aside); !removed) {
          return std::unexpected(removed.error());
        }
      }
    }
  } else if (auto created = files.create_folder(folder->path); !created) {
    return std::unexpected(created.error());
  }

  std::vector<PlacementStep> steps;
  for (const auto& name : all) {
    const auto target = path_in(folder->path, name);
    // Entered before either move, so undo also sees a step that fails halfway. If the old file was
    // set aside and the new one did not arrive, only set_aside is true and undo just moves the old
    // file back.
    auto& step = steps.emplace_back(PlacementStep{.name = name});
    std::expected<void, std::string> done;
    if (files.kind(target) == PathKind::file) {
      done = files.move(target, target + std::wstring(set_aside_suffix));
      step.set_aside = done.has_value();
    }
    // A default-constructed result is a success, so a target that did not exist goes straight to
    // this move.
    if (done) {
      done = files.move(path_in(staging, name), target);
      step.placed = done.has_value();
    }
    if (!done) {
      undo(files, staging, folder->path, steps, create_folder);
      return std::unexpected(done.error());
    }
  }

  // In place: what was set aside, and files of the previous installation that this one no longer
  // has, go. A failure here leaves a stray file of ours, never a broken installation.
  for (const auto& step : steps) {
    if (!step.set_aside) continue;
    const auto aside = path_in(folder->path, step.name) + std::wstring(set_aside_suffix);
    if (auto removed = files.remove_file(aside); !removed) files.report(removed.error());
  }
  if (previous) {
    for (const auto& name : previous->files) {
      // Names also in the new set were just replaced and must stay; only those dropped since the
      // previous installation are deleted.
      if (std::find(names.begin(), names.end(), name) != names.end()) continue;
      const auto stale = path_in(folder->path, name);
      if (files.kind(stale) != PathKind::file) continue;
      if (auto removed = files.remove_file(stale); !removed) files.report(removed.error());
    }
  }
  PlacedFiles placed{.folder = folder->path};
  // The total includes the record, which is in this list though not in names.
  for (const auto& name : all) placed.bytes += files.file_size(path_in(folder->path, name));
  return placed;
}

std::expected<void, std::string> remove_installation(InstallFileSystem& files,
                                                     const std::wstring& folder, RemovalPart part,
                                                     const std::wstring& parking_folder) {
  const auto record = read_record(files, folder);
  if (!record) return std::unexpected("no installation of ours in " + shown(folder));

  // Runs for program and all. The record stays in place here, so after a failure the same call can
  // be repeated, and files already gone are skipped.
  if (part != RemovalPart::rest) {
    std::optional<std::string> failed;
    for (const auto& name : record->files) {
      if (name == uninstaller_file_name) continue;
      const auto file = path_in(folder, name);
      if (files.kind(file) != PathKind::file) continue;
      if (auto removed = files.remove_file(file); !removed) {
        files.report(removed.error());
        // Only the first error is returned; later ones reach the log, and the loop still tries the
        // remaining files.
        if (!failed) failed = removed.error();
      }
    }
    if (failed) return std::unexpected(*failed);
  }
  if (part == RemovalPart::program) return {};

  // An uninstaller the record does not list is left alone, even if a file of that name is there.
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
  // Deleted after the uninstaller: if that could be neither deleted nor moved, the record survives
  // and the removal can be tried again.
  if (auto removed = files.remove_file(path_in(folder, install_record_file_name)); !removed) {
    return std::unexpected(removed.error());
  }
  // Checked once the record is gone, as it would itself keep the folder from being empty. A file
  // the user added keeps the folder, and the removal still succeeds.
  if (record->folder_created && files.folder_empty(folder)) {
    if (auto removed = files.remove_empty_folder(folder); !removed) {
      return std::unexpected(removed.error());
    }
  }
  return {};
}

}  // namespace larkomir::installer
