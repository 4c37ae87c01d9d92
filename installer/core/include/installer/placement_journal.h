// The journal of one placement: written into the installation's folder before the first file is
// moved, it lists every file the placement changes (the program's files, the record, the
// shortcuts) and whether each had a previous copy, and the uninstall entry's previous values. While
// it says "undo", a run that did not end (killed, a power cut) is rolled back by the next one; once
// every file is in place it says "finish", and the next run only clears what was kept aside. Either
// way the previous copy of a file is the last thing removed, and only when the file it was kept for
// is in place.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/uninstall_entry.h"

namespace larkomir::installer {

class InstallFileSystem;

inline constexpr std::wstring_view journal_file_name = L"larkomir-install.journal";
// Beside each file it changes, on the same volume, so that putting it in place is a rename:
// the new copy, and the previous one kept until the placement has finished.
inline constexpr std::wstring_view new_copy_suffix = L".larkomir-new";
inline constexpr std::wstring_view previous_copy_suffix = L".previous";

struct JournalEntry {
  std::wstring target;  // a full path
  bool had_previous = false;
  bool removed = false;  // the placement takes the file away (an unwanted shortcut)

  bool operator==(const JournalEntry&) const = default;
};

struct PlacementJournal {
  enum class State { undo, finish };
  State state = State::undo;
  bool folder_created = false;  // the installation's folder, created by this placement
  // Subfolders of it that this placement creates (relative paths, each after its parent), taken
  // away again on undo when they are empty.
  std::vector<std::wstring> subfolders_created = {};
  std::vector<JournalEntry> entries;
  // The uninstall entry as it was, put back on undo; none when the placement leaves it alone.
  std::optional<UninstallEntry> previous_entry;

  bool operator==(const PlacementJournal&) const = default;
};

[[nodiscard]] std::string journal_text(const PlacementJournal& journal);
// A journal whose targets are files inside `folder` (relative paths of plain names) or shortcuts
// (".lnk"), and whose subfolders are relative paths of plain names; anything else refuses the
// whole journal, as a journal edited to reach other files would.
[[nodiscard]] std::expected<PlacementJournal, std::string> parse_journal(std::string_view text,
                                                                         std::wstring_view folder);

// Writes the journal whole (a new file renamed over the old one), so that a reader never meets
// half of it.
[[nodiscard]] std::expected<void, std::string> write_journal(InstallFileSystem& files,
                                                             const std::wstring& folder,
                                                             const PlacementJournal& journal);

// Carries out what the journal says: puts every previous copy and the entry's previous values back
// (undo) or clears the copies (finish), removes every new copy, the journal, and on undo the
// subfolders and the folder the placement created, once empty. Nothing is removed that is the only
// copy of a file. An error names what could not be restored.
[[nodiscard]] std::expected<void, std::string> settle_journal(InstallFileSystem& files,
                                                              const std::wstring& folder,
                                                              const PlacementJournal& journal);

// Settles a journal a run that did not end left in `folder`, if there is one; and, for the
// program's own files, previous copies left without a journal (put back when they are the only
// copy, else removed).
[[nodiscard]] std::expected<void, std::string> recover_placement(InstallFileSystem& files,
                                                                 const std::wstring& folder);

}  // namespace larkomir::installer
