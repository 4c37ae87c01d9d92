/*
 * Keeps a text journal of a placement so that a run cut short can be undone or finished later.
 * journal_text and parse_journal turn a PlacementJournal into lines and back, and write_journal
 * stores it in the installation folder. recover_placement reads a journal left behind and passes
 * it to settle_journal, which works through the entries with undo_entry or finish_entry and
 * deletes the journal once they have succeeded. The files found on disk, not a progress mark, tell
 * what is still to do, so settling can be repeated after a failure.
 */
#include "installer/placement_journal.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <variant>

#include "installer/installation.h"
#include "installer/installed_files.h"
#include "installer/temporary_leftovers.h"
#include "installer/text.h"

namespace larkomir::installer {
namespace {

constexpr std::string_view header = "larkomir-install-journal 1";
constexpr std::string_view state_line = "state ";
constexpr std::string_view folder_created_line = "folder-created ";
// "subfolder <relative path>": a subfolder the placement creates.
constexpr std::string_view subfolder_line = "subfolder ";
// "change <previous> <removed> <path>": previous and removed are "yes" or "no".
constexpr std::string_view change_line = "change ";
// "entry <existed>", then one "entry-value <name> text|number <value>" for each previous value.
constexpr std::string_view entry_line = "entry ";
constexpr std::string_view entry_value_line = "entry-value ";

// A text value on one line: backslash, line feed and carriage return escaped.
std::string escaped(std::string_view text) {
  std::string result;
  for (const char c : text) {
    // The backslash has to be escaped too, or a value such as "C:\new" would read back with a line
    // feed in place of its backslash and n.
    if (c == '\\') {
      result += "\\\\";
    } else if (c == '\n') {
      result += "\\n";
    } else if (c == '\r') {
      result += "\\r";
    } else {
      result += c;
    }
  }
  return result;
}

std::optional<std::string> unescaped(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      result += text[i];
      continue;
    }
    // Steps onto the character after the backslash; a backslash at the very end has none and makes
    // the value invalid.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        result += '\\';
        break;
      case 'n':
        result += '\n';
        break;
      case 'r':
        result += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return result;
}

std::string entry_value_text(const EntryValue& value) {
  std::string text(entry_value_line);
  text += utf8_from_wide(value.name);
  if (const auto* words = std::get_if<std::wstring>(&value.value)) {
    // The text comes last on the line, so its spaces need no escaping: parse_entry_value splits at
    // the first two spaces only.
    text += " text " + escaped(utf8_from_wide(*words));
  } else {
    text += " number " + std::to_string(std::get<std::uint32_t>(value.value));
  }
  return text + "\n";
}

// "<name> text|number <value>", for one of the names the setup writes.
std::optional<EntryValue> parse_entry_value(std::string_view rest) {
  const auto first = rest.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = rest.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto name = wide_from_utf8(rest.substr(0, first));
  const auto kind = rest.substr(first + 1, second - first - 1);
  const auto value = rest.substr(second + 1);
  if (!name || !entry_value_name(*name)) return std::nullopt;
  if (kind == "text") {
    const auto text = unescaped(value);
    if (!text) return std::nullopt;
    auto wide = wide_from_utf8(*text);
    if (!wide) return std::nullopt;
    return EntryValue{.name = std::move(*name), .value = std::move(*wide)};
  }
  // Ten digits hold the largest 32-bit value, 4294967295, and even 9999999999 fits the 64-bit
  // number, so from_chars cannot overflow and its result needs no check. The range test then
  // refuses 4294967296 and above.
  if (kind != "number" || value.empty() || value.size() > 10 ||
      value.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  std::from_chars(value.data(), value.data() + value.size(), number);
  if (number > 0xFFFFFFFFu) return std::nullopt;
  return EntryValue{.name = std::move(*name), .value = static_cast<std::uint32_t>(number)};
}

std::string yes_no(bool value) {
  return value ? "yes" : "no";
}

std::optional<bool> parse_yes_no(std::string_view word) {
  if (word == "yes") return true;
  if (word == "no") return false;
  return std::nullopt;
}

std::wstring with_suffix(const std::wstring& path, std::wstring_view suffix) {
  return path + std::wstring(suffix);
}

std::wstring_view file_name_of(std::wstring_view path) {
  const auto separator = path.find_last_of(L"\\/");
  return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

// A target the journal may name: a file of ours in the folder or its subfolders, or a shortcut.
bool target_allowed(std::wstring_view target, std::wstring_view folder) {
  const auto name = file_name_of(target);
  if (!plain_file_name(name)) return false;
  // With the folder "C:\App", "C:\App\sub\a.dll" passes on its remainder "sub\a.dll", while
  // "C:\Apple\a.dll" fails because the character after the prefix is no separator. The comparison
  // is exact, letter case included.
  if (target.size() > folder.size() + 1 && target.starts_with(folder) &&
      (target[folder.size()] == L'\\' || target[folder.size()] == L'/') &&
      relative_file_path(target.substr(folder.size() + 1))) {
    return true;
  }
  // Shortcuts may lie outside the folder, so here only the ending and the absence of ".." are
  // checked.
  return name.ends_with(L".lnk") && target.find(L"..") == std::wstring_view::npos;
}

// Lets the caller carry on after an error: each one is reported, and the first is kept as the
// result.
void note_failure(InstallFileSystem& files, std::optional<std::string>& first,
                  const std::string& error) {
  files.report("journal: " + error);
  if (!first) first = error;
}

// Puts one file back as it was before the placement. The previous copy takes the file's name in
// one rename over the new one: deleting the new one first could leave its name held for a while
// (another program reading it, a shell reading its icon) and the rename refused.
void undo_entry(InstallFileSystem& files, const JournalEntry& entry,
                std::optional<std::string>& failed) {
  const auto previous = with_suffix(entry.target, previous_copy_suffix);
  // With a previous copy, undoing is a rename back. With none, the target itself is new and is
  // deleted, unless the entry is a removal, which put no file there. A second run finds the
  // previous copy or the new file gone and changes nothing.
  if (entry.had_previous) {
    // Without its previous copy the file was not moved yet: it is the old one.
    if (files.kind(previous) != PathKind::file) return;
    if (auto replaced = files.replace(previous, entry.target); !replaced) {
      note_failure(files, failed, replaced.error());
    }
  } else if (!entry.removed && files.kind(entry.target) == PathKind::file) {
    if (auto removed = files.remove_file(entry.target); !removed) {
      note_failure(files, failed, removed.error());
    }
  }
}

// Clears what the finished placement kept aside; a previous copy whose file is missing is the only
// copy left and goes back instead.
void finish_entry(InstallFileSystem& files, const JournalEntry& entry,
                  std::optional<std::string>& failed) {
  const auto previous = with_suffix(entry.target, previous_copy_suffix);
  if (files.kind(previous) != PathKind::file) return;
  // A removal expects the target to be missing, so its previous copy is deleted rather than moved
  // back.
  const bool in_place = entry.removed || files.kind(entry.target) == PathKind::file;
  auto done = in_place ? files.remove_file(previous) : files.move(previous, entry.target);
  if (!done) note_failure(files, failed, done.error());
}

}  // namespace

std::string journal_text(const PlacementJournal& journal) {
  std::string text(header);
  text += "\n";
  text += state_line;
  text += journal.state == PlacementJournal::State::undo ? "undo\n" : "finish\n";
  text += folder_created_line;
  text += yes_no(journal.folder_created) + "\n";
  // Subfolders and entries keep their order in the text, because settle_journal relies on it when
  // it walks both lists backwards.
  for (const auto& subfolder : journal.subfolders_created) {
    text += subfolder_line;
    text += utf8_from_wide(subfolder) + "\n";
  }
  for (const auto& entry : journal.entries) {
    text += change_line;
    text += yes_no(entry.had_previous) + " " + yes_no(entry.removed) + " " +
            utf8_from_wide(entry.target) + "\n";
  }
  // Without a previous entry no line is written, and settling then leaves the uninstall entry
  // alone. "entry no" is different: it records that there was none before, and an undo passes that
  // on to write_entry.
  if (journal.previous_entry) {
    text += entry_line;
    text += yes_no(journal.previous_entry->exists) + "\n";
    for (const auto& value : journal.previous_entry->values) text += entry_value_text(value);
  }
  return text;
}

// A line it cannot take, a blank one included, refuses the whole journal. Unlike parse_record it
// sets nothing aside, since settling only some of the entries and then deleting the journal would
// lose track of the others.
std::expected<PlacementJournal, std::string> parse_journal(std::string_view text,
                                                           std::wstring_view folder) {
  PlacementJournal journal;
  bool header_seen = false;
  bool state_seen = false;
  bool folder_seen = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const auto bad = [&] { return std::unexpected("bad journal line: " + std::string(line)); };
    if (!header_seen) {
      if (line != header) return std::unexpected("not a placement journal");
      header_seen = true;
    } else if (line.starts_with(state_line) && !state_seen) {
      const auto value = line.substr(state_line.size());
      if (value != "undo" && value != "finish") return bad();
      journal.state =
          value == "undo" ? PlacementJournal::State::undo : PlacementJournal::State::finish;
      state_seen = true;
    } else if (line.starts_with(folder_created_line) && !folder_seen) {
      const auto value = parse_yes_no(line.substr(folder_created_line.size()));
      if (!value) return bad();
      journal.folder_created = *value;
      folder_seen = true;
    } else if (line.starts_with(subfolder_line)) {
      auto subfolder = wide_from_utf8(line.substr(subfolder_line.size()));
      if (!subfolder || !relative_file_path(*subfolder)) return bad();
      journal.subfolders_created.push_back(std::move(*subfolder));
    } else if (line.starts_with(change_line)) {
      auto rest = line.substr(change_line.size());
      const auto previous = parse_yes_no(rest.substr(0, rest.find(' ')));
      // Takes the two flags off the front and leaves the path whole, spaces included: "yes no
      // C:\My App\a.exe" becomes "no C:\My App\a.exe", then the path. Without a space, find
      // returns npos, npos + 1 is 0 and nothing is removed.
      rest.remove_prefix(std::min(rest.size(), rest.find(' ') + 1));
      const auto removed = parse_yes_no(rest.substr(0, rest.find(' ')));
      rest.remove_prefix(std::min(rest.size(), rest.find(' ') + 1));
      auto target = wide_from_utf8(rest);
      if (!previous || !removed || !target || !target_allowed(*target, folder)) return bad();
      journal.entries.push_back(
          {.target = std::move(*target), .had_previous = *previous, .removed = *removed});
    } else if (line.starts_with(entry_line) && !journal.previous_entry) {
      const auto existed = parse_yes_no(line.substr(entry_line.size()));
      if (!existed) return bad();
      journal.previous_entry = UninstallEntry{.exists = *existed, .values = {}};
    } else if (line.starts_with(entry_value_line) && journal.previous_entry &&
               journal.previous_entry->exists) {
      auto value = parse_entry_value(line.substr(entry_value_line.size()));
      if (!value) return bad();
      journal.previous_entry->values.push_back(std::move(*value));
    } else {
      // A repeated state, folder-created or entry line lands here, and so does an entry-value line
      // that does not follow an "entry yes".
      return bad();
    }
  }
  if (!header_seen || !state_seen || !folder_seen) {
    return std::unexpected("incomplete placement journal");
  }
  return journal;
}

std::expected<void, std::string> write_journal(InstallFileSystem& files, const std::wstring& folder,
                                               const PlacementJournal& journal) {
  const auto file = path_in(folder, journal_file_name);
  // The text is written under a second name and then put over the journal, so a write cut short
  // leaves the earlier journal as it was. A leftover of that second name is cleared first.
  const auto fresh = with_suffix(file, new_copy_suffix);
  if (files.kind(fresh) == PathKind::file) {
    if (auto removed = files.remove_file(fresh); !removed) return removed;
  }
  if (auto written = files.write_new_file(fresh, journal_text(journal)); !written) {
    return written;
  }
  auto replaced = files.replace(fresh, file);
  if (!replaced) (void)files.remove_file(fresh);
  return replaced;
}

std::expected<void, std::string> settle_journal(InstallFileSystem& files,
                                                const std::wstring& folder,
                                                const PlacementJournal& journal) {
  std::optional<std::string> failed;
  const bool undo = journal.state == PlacementJournal::State::undo;
  // The entry is the placement's last change: undone first.
  if (undo && journal.previous_entry) {
    if (auto restored = files.write_entry(*journal.previous_entry); !restored) {
      note_failure(files, failed, restored.error());
    }
  }
  // Runs backwards, so the last change is settled first. A failure does not stop the loop: the
  // other files still get their turn, and entries already settled are left as they are when the
  // journal is run again.
  for (auto entry = journal.entries.rbegin(); entry != journal.entries.rend(); ++entry) {
    const auto fresh = with_suffix(entry->target, new_copy_suffix);
    if (files.kind(fresh) == PathKind::file) {
      // A new copy not yet in place, perhaps cut short by a full disk: never anyone's only copy.
      if (auto removed = files.remove_file(fresh); !removed) {
        note_failure(files, failed, removed.error());
      }
    }
    if (undo) {
      undo_entry(files, *entry, failed);
    } else {
      finish_entry(files, *entry, failed);
    }
  }
  // Kept while anything could not be settled, so that the next run tries again.
  if (failed) return std::unexpected(*failed);
  const auto file = path_in(folder, journal_file_name);
  if (const auto fresh = with_suffix(file, new_copy_suffix); files.kind(fresh) == PathKind::file) {
    if (auto removed = files.remove_file(fresh); !removed) return removed;
  }
  // The journal has to go before the folders are looked at: it lies in the installation folder,
  // which could not be empty while it is there. The files and the uninstall entry are settled by
  // now.
  if (auto removed = files.remove_file(file); !removed) return removed;
  if (undo) {
    // Backwards again, so that with "a" listed before "a\b" the inner folder goes first and no
    // longer keeps the outer one from being empty. A folder that still holds something stays.
    for (auto subfolder = journal.subfolders_created.rbegin();
         subfolder != journal.subfolders_created.rend(); ++subfolder) {
      const auto path = path_in(folder, *subfolder);
      if (files.kind(path) != PathKind::folder || !files.folder_empty(path)) continue;
      if (auto removed = files.remove_empty_folder(path); !removed) return removed;
    }
  }
  if (undo && journal.folder_created && files.folder_empty(folder)) {
    if (auto removed = files.remove_empty_folder(folder); !removed) return removed;
  }
  return {};
}

std::expected<void, std::string> recover_placement(InstallFileSystem& files,
                                                   const std::wstring& folder) {
  if (files.kind(folder) != PathKind::folder) return {};
  const auto file = path_in(folder, journal_file_name);
  // A journal still under the second name never took the place of the real one, so it is dropped
  // before the real one is read.
  if (const auto fresh = with_suffix(file, new_copy_suffix); files.kind(fresh) == PathKind::file) {
    if (auto removed = files.remove_file(fresh); !removed) return removed;
  }
  if (files.kind(file) == PathKind::file) {
    const auto text = files.read_file(file);
    if (!text) return std::unexpected(text.error());
    // A journal that does not parse ends the recovery with an error and stays on disk; the
    // fallback below runs only when there is no journal.
    const auto journal = parse_journal(*text, folder);
    if (!journal) return std::unexpected(journal.error() + " in " + utf8_from_wide(file));
    files.report(std::string("settling the journal a run that did not end left (") +
                 (journal->state == PlacementJournal::State::undo ? "undo" : "finish") + ")");
    return settle_journal(files, folder, *journal);
  }
  // Without a journal, a previous copy is the only one when its file is missing.
  std::optional<std::string> failed;
  // With no entries to go by, only these fixed names are looked at. removed is false so that
  // finish_entry moves a previous copy back when its file is missing and deletes it otherwise;
  // had_previous plays no part there.
  for (const auto name :
       {program_file_name, uninstaller_file_name, helper_file_name, install_record_file_name}) {
    finish_entry(
        files,
        JournalEntry{.target = path_in(folder, name), .had_previous = true, .removed = false},
        failed);
    const auto fresh = with_suffix(path_in(folder, name), new_copy_suffix);
    if (files.kind(fresh) == PathKind::file) {
      if (auto removed = files.remove_file(fresh); !removed)
        note_failure(files, failed, removed.error());
    }
  }
  if (failed) return std::unexpected(*failed);
  return {};
}

}  // namespace larkomir::installer
