// Placing and removing the program's files on a folder tree in memory that can refuse any call or
// stop (a run killed) after any: whatever fails, the setup leaves what was there, a run cut short
// is settled by the next, and the uninstaller removes only what the record lists.
#include "installer/installation.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "installer/placement_journal.h"
#include "installer/text.h"

namespace larkomir::installer {
namespace {

// What the memory tree gives as a file's digest.
std::string digest_of(const std::string& contents) {
  // The digest keeps the contents readable inside it, so two digests are equal exactly when the
  // contents are. A staged file with other contents therefore fails the comparison with `digests`,
  // and a failing test shows which text was met.
  return "sha256 of " + contents;
}

// Folders are the keys without contents; paths use backslashes as on Windows.
class MemoryFileSystem final : public InstallFileSystem {
 public:
  std::map<std::wstring, std::optional<std::string>> tree;  // nullopt: a folder
  // The changing call (create, move, remove, write) that fails, counted from 1; 0: none.
  int fail_at = 0;
  // The run is killed after this many changing calls: every later one does nothing; 0: never.
  int stop_after = 0;
  // Counts the changing calls that were attempted, including the one refused through fail_at and
  // those the tree itself turns down, but not the calls that come after a stop. An undisturbed
  // run's total is the upper bound of the loops that refuse or kill each call in turn.
  int changes = 0;
  // Files that cannot be removed or moved (held open by another program).
  std::set<std::wstring> held;
  // Of those, the ones the setup holds itself.
  std::set<std::wstring> held_by_setup;
  // Files copied while no one held them.
  std::set<std::wstring> copied_unheld;
  // Files that cannot be removed but can be moved (a running program's file).
  std::set<std::wstring> running;

  // The uninstall entry, kept beside the tree; installed() shows it under entry_path.
  UninstallEntry entry;
  bool entry_unreadable = false;

  // This and add_file write to the tree without passing through change(), so preparing a machine
  // uses up no call number and cannot be refused. They also overwrite whatever is at the path;
  // tests rely on that to swap the record of an existing installation.
  void add_folder(const std::wstring& path) { tree[path] = std::nullopt; }
  void add_file(const std::wstring& path, std::string contents) { tree[path] = contents; }

  // The key's presence and the optional's state together give the three kinds: no key is missing,
  // a key with contents is a file, a key holding nullopt is a folder.
  PathKind kind(const std::wstring& path) override {
    const auto found = tree.find(path);
    if (found == tree.end()) return PathKind::missing;
    return found->second ? PathKind::file : PathKind::folder;
  }
  bool folder_empty(const std::wstring& folder) override {
    const auto prefix = folder + L"\\";
    const auto next = tree.upper_bound(folder);
    return next == tree.end() || !next->first.starts_with(prefix);
  }
  std::expected<void, std::string> create_folder(const std::wstring& folder) override {
    // Each changing call asks change() first, before it checks or touches the tree. A refused or
    // stopped call thus has no partial effect, and it uses the same number whether or not its own
    // checks would have failed afterwards.
    if (auto refused = change("create " + utf8_from_wide(folder))) return *refused;
    add_folder(folder);
    return {};
  }
  std::expected<void, std::string> move(const std::wstring& from, const std::wstring& to) override {
    if (auto refused = change("move " + utf8_from_wide(from))) return *refused;
    // A move does not overwrite: a file already at `to` makes it fail, which forces the caller to
    // set the old file aside first. A held source cannot move, but a running one can, since only
    // `held` is looked at here.
    if (kind(from) != PathKind::file || kind(to) != PathKind::missing || held.contains(from)) {
      return std::unexpected("cannot move " + utf8_from_wide(from));
    }
    tree[to] = tree[from];
    tree.erase(from);
    // The running mark goes along with the file. Without this, a program moved aside would become
    // removable at its new path, and the tests of a running uninstaller would allow a deletion
    // that the model means to refuse.
    if (running.erase(from) > 0) running.insert(to);
    return {};
  }
  std::expected<void, std::string> replace(const std::wstring& from,
                                           const std::wstring& to) override {
    if (auto refused = change("replace " + utf8_from_wide(from))) return *refused;
    // Unlike move, this accepts an existing file at `to` and overwrites it; only a folder there is
    // in the way. The hold that matters is the target's, because it is the target whose contents
    // are lost.
    if (kind(from) != PathKind::file || kind(to) == PathKind::folder || held.contains(to)) {
      return std::unexpected("cannot replace " + utf8_from_wide(to));
    }
    tree[to] = tree[from];
    tree.erase(from);
    return {};
  }
  std::expected<void, std::string> copy_file(const std::wstring& from,
                                             const std::wstring& to) override {
    if (auto refused = change("copy " + utf8_from_wide(from))) return *refused;
    // The source may be held, as it has to be: the setup keeps its own hold on the staged files
    // while it copies them. The target must be missing, so a copy cannot overwrite a file.
    if (kind(from) != PathKind::file || kind(to) != PathKind::missing) {
      return std::unexpected("cannot copy " + utf8_from_wide(from));
    }
    tree[to] = tree[from];
    // Recorded instead of refused, so that the placement runs on as usual and the test can ask
    // afterwards whether a staged file was copied at a moment when another process could have
    // replaced it.
    if (!held.contains(from)) copied_unheld.insert(from);
    return {};
  }
  std::expected<void, std::string> write_shortcut(const std::wstring& file,
                                                  const std::wstring& program) override {
    if (auto refused = change("shortcut " + utf8_from_wide(file))) return *refused;
    if (kind(file) != PathKind::missing) return std::unexpected("exists");
    // The contents name the program the shortcut leads to. A comparison of trees then also shows a
    // shortcut that was created but points into the wrong folder.
    add_file(file, "shortcut to " + utf8_from_wide(program));
    return {};
  }
  std::expected<void, std::string> remove_file(const std::wstring& file) override {
    if (auto refused = change("remove " + utf8_from_wide(file))) return *refused;
    // A running file is refused here although move accepts it. That difference is what obliges an
    // uninstaller to move its own file to the parking folder before the installation folder can
    // become empty.
    if (kind(file) != PathKind::file || held.contains(file) || running.contains(file)) {
      return std::unexpected("cannot remove " + utf8_from_wide(file));
    }
    tree.erase(file);
    return {};
  }
  std::expected<void, std::string> remove_empty_folder(const std::wstring& folder) override {
    if (auto refused = change("remove folder " + utf8_from_wide(folder))) return *refused;
    // A folder that still has something in it is refused, so the code under test has to take files
    // away before their folder, and inner folders before outer ones. A user's file left inside
    // keeps its folder.
    if (kind(folder) != PathKind::folder || !folder_empty(folder)) {
      return std::unexpected("cannot remove folder " + utf8_from_wide(folder));
    }
    tree.erase(folder);
    return {};
  }
  std::expected<std::string, std::string> read_file(const std::wstring& file) override {
    if (kind(file) != PathKind::file) return std::unexpected("cannot read");
    return *tree[file];
  }
  std::expected<void, std::string> write_new_file(const std::wstring& file,
                                                  std::string_view contents) override {
    if (auto refused = change("write " + utf8_from_wide(file))) return *refused;
    if (kind(file) != PathKind::missing) return std::unexpected("exists");
    add_file(file, std::string(contents));
    return {};
  }
  std::uint64_t file_size(const std::wstring& file) override {
    return kind(file) == PathKind::file ? tree[file]->size() : 0;
  }
  std::expected<UninstallEntry, std::string> read_entry() override {
    if (entry_unreadable) return std::unexpected("the entry cannot be read");
    return entry;
  }
  std::expected<void, std::string> write_entry(const UninstallEntry& written) override {
    if (auto refused = change("write the entry")) return *refused;
    // Writing an entry that does not exist stands for deleting it. Storing a default entry drops
    // any values that came with it, so every absent entry looks the same afterwards.
    entry = written.exists ? written : UninstallEntry{};
    return {};
  }
  std::expected<std::string, std::string> hold_and_digest(const std::wstring& file) override {
    if (kind(file) != PathKind::file) return std::unexpected("cannot open " + utf8_from_wide(file));
    // insert() reports whether the file was free until now. Only then does it count as the setup's
    // own hold; a file another program already holds is still digested, but stays out of
    // held_by_setup, so that release_held_files() does not let go of it on the other program's
    // behalf.
    if (held.insert(file).second) held_by_setup.insert(file);
    return digest_of(*tree[file]);
  }
  void release_held_files() override {
    // Only the setup's holds end here. Those a test placed in `held` beforehand outlast the call,
    // which lets an obstacle stay in force during the undo as well.
    for (const auto& file : held_by_setup) held.erase(file);
    held_by_setup.clear();
  }
  void report(std::string_view) override {}

  // The tree outside the staging folder, which the setup's temporary files may change, and the
  // entry.
  std::map<std::wstring, std::optional<std::string>> installed() const {
    std::map<std::wstring, std::optional<std::string>> result;
    for (const auto& [path, contents] : tree) {
      // Everything on drive T: is left out, which covers the staging folder and the parking
      // folder. The comparisons therefore say nothing about temporary files; a test that cares
      // about those looks at the tree directly.
      if (!path.starts_with(L"T:")) result[path] = contents;
    }
    // The entry joins the files under a key of its own, so one comparison of maps covers both.
    // Without an entry there is no key at all, which makes "entry removed" differ from "entry
    // without values".
    if (entry.exists) result[std::wstring(entry_path)] = entry_text(entry);
    return result;
  }

  // What a run killed part-way leaves once the next run has settled it, to compare with the tree
  // `before` it. Killed between creating the folder `chosen` and writing the journal into it, it
  // leaves that folder empty, which the next run takes for one of the user's: not counted.
  std::map<std::wstring, std::optional<std::string>> settled_installation(
      const std::map<std::wstring, std::optional<std::string>>& before,
      const std::wstring& chosen) {
    auto state = installed();
    // All three conditions are needed: one key more than before, and the chosen path an empty
    // folder. A journal or a half-copied file left in that folder makes it non-empty, so such
    // leftovers stay in the result and fail the comparison.
    if (state.size() == before.size() + 1 && kind(chosen) == PathKind::folder &&
        folder_empty(chosen)) {
      state.erase(chosen);
    }
    return state;
  }

  static constexpr std::wstring_view entry_path = L"HKCU:\\Uninstall\\Larkomir";

  static std::string entry_text(const UninstallEntry& entry) {
    std::string text;
    for (const auto& value : entry.values) {
      text += utf8_from_wide(value.name) + "=";
      // The # keeps the two kinds of value apart: the number 700 becomes "EstimatedSize=#700",
      // while the text "700" would give "EstimatedSize=700". An entry restored with the wrong kind
      // of value is then seen as different.
      if (const auto* words = std::get_if<std::wstring>(&value.value)) {
        text += utf8_from_wide(*words) + "\n";
      } else {
        text += "#" + std::to_string(std::get<std::uint32_t>(value.value)) + "\n";
      }
    }
    return text;
  }

 private:
  // Returns the error a changing call must hand back, or nothing when the call may go ahead.
  // Callers return it unchanged, so the two ways of failing differ only in how many calls they
  // hit.
  std::optional<std::unexpected<std::string>> change(const std::string& what) {
    // The stop is tested before counting and stays in force. With stop_after 3, calls 1 to 3 take
    // effect and the fourth and all later ones do nothing, so even the setup's own undo cannot
    // run, as after a kill.
    if (stop_after != 0 && changes >= stop_after) return std::unexpected("stopped: " + what);
    // A refusal hits one call only. With fail_at 3 the third call fails and the fourth works
    // again, which leaves the setup able to undo. Counting starts at 1, so a fail_at of 0 matches
    // no call.
    if (++changes == fail_at) return std::unexpected("refused: " + what);
    return std::nullopt;
  }
};

// On drive T:, which installed() leaves out, so that staged files do not appear in the comparisons
// of installations.
const std::wstring staging = L"T:\\staging";
// Paired by position with `digests`: the second name is checked against the second digest. A
// change to the order or length of one list needs the same change in the other.
const std::vector<std::wstring> names = {L"Larkomir.exe", L"uninstall.exe",
                                         L"larkomir-setup-helper.exe"};
// The staged files' expected digests, as built into the setup.
const std::vector<std::string> digests = {digest_of("new program"), digest_of("new uninstaller"),
                                          digest_of("new helper")};
const std::wstring start_menu_shortcut = L"U:\\Start\\Ларкомир.lnk";
const std::wstring desktop_shortcut = L"U:\\Desktop\\Ларкомир.lnk";
const std::vector<Shortcut> both_shortcuts = {{start_menu_shortcut}, {desktop_shortcut}};
// The false marks the desktop shortcut as not wanted. It stays in the list all the same, and the
// upgrade test expects a shortcut from the earlier installation to be gone afterwards.
const std::vector<Shortcut> no_desktop_shortcut = {{start_menu_shortcut},
                                                   {desktop_shortcut, false}};

const EntryFacts facts{.display_name = L"Ларкомир",
                       .version = L"2.0.0",
                       .publisher = L"Ларкомир",
                       .install_date = L"20270104"};
// Its version, 1.0.0, differs from the 2.0.0 in `facts`. A run that fails after writing the new
// entry must bring these values back, and the difference is what makes a forgotten restore
// visible.
const UninstallEntry old_entry{
    .exists = true,
    .values = {{L"DisplayName", L"Ларкомир"},
               {L"DisplayVersion", L"1.0.0"},
               {L"InstallLocation", L"C:\\Apps\\Larkomir"},
               {L"UninstallString", L"\"C:\\Apps\\Larkomir\\uninstall.exe\""},
               {L"EstimatedSize", std::uint32_t{700}}}};

// Uses the installer's own record_text(), so the expected record is compared byte for byte with
// the one a placement writes. The round trip of the format itself is checked separately in the
// InstallRecord test.
std::string record(bool created, std::vector<std::wstring> files = names) {
  return record_text({.folder_created = created, .files = std::move(files), .ignored = {}});
}

// A machine with the new files staged and, in C:\Apps\Larkomir, an older installation of ours.
MemoryFileSystem machine_with_installation() {
  // Staged files say "new" and installed ones "old", so the contents alone tell which version
  // stands at a path. A mixture of the two, such as a new program beside an old uninstaller,
  // cannot pass for either installation.
  MemoryFileSystem files;
  files.add_folder(staging);
  files.add_file(staging + L"\\Larkomir.exe", "new program");
  files.add_file(staging + L"\\uninstall.exe", "new uninstaller");
  files.add_file(staging + L"\\larkomir-setup-helper.exe", "new helper");
  files.add_folder(L"C:\\Apps");
  files.add_folder(L"C:\\Apps\\Larkomir");
  files.add_file(L"C:\\Apps\\Larkomir\\Larkomir.exe", "old program");
  files.add_file(L"C:\\Apps\\Larkomir\\uninstall.exe", "old uninstaller");
  files.add_file(L"C:\\Apps\\Larkomir\\larkomir-setup-helper.exe", "old helper");
  files.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.txt", record(true));
  files.add_folder(L"U:\\Start");
  files.add_folder(L"U:\\Desktop");
  files.add_file(start_menu_shortcut, "shortcut to the old program");
  files.add_file(desktop_shortcut, "shortcut to the old program");
  files.entry = old_entry;
  return files;
}

// A first install: the files staged, no installation and no entry.
MemoryFileSystem machine_without_installation() {
  auto files = machine_with_installation();
  // The prefix ends in a backslash, so C:\Apps itself stays while everything below it goes. A
  // first install therefore finds the parent folder but has to create C:\Apps\Larkomir.
  std::erase_if(files.tree, [](const auto& node) { return node.first.starts_with(L"C:\\Apps\\"); });
  files.tree.erase(start_menu_shortcut);
  files.tree.erase(desktop_shortcut);
  files.entry = {};
  return files;
}

using Tree = std::map<std::wstring, std::optional<std::string>>;

// What the upgrade of machine_with_installation() leaves, outside the staging folder.
Tree upgraded(bool desktop = true) {
  Tree tree = {
      {L"C:\\Apps", std::nullopt},
      {L"C:\\Apps\\Larkomir", std::nullopt},
      {L"C:\\Apps\\Larkomir\\Larkomir.exe", "new program"},
      {L"C:\\Apps\\Larkomir\\larkomir-install.txt", record(true)},
      {L"C:\\Apps\\Larkomir\\larkomir-setup-helper.exe", "new helper"},
      {L"C:\\Apps\\Larkomir\\uninstall.exe", "new uninstaller"},
      {L"U:\\Desktop", std::nullopt},
      {L"U:\\Start", std::nullopt},
      {start_menu_shortcut, "shortcut to C:\\Apps\\Larkomir\\Larkomir.exe"},
  };
  if (desktop) tree[desktop_shortcut] = "shortcut to C:\\Apps\\Larkomir\\Larkomir.exe";
  const auto bytes = std::string("new program").size() + std::string("new uninstaller").size() +
                     record(true).size();
  // The expected entry comes from new_uninstall_entry() itself. This checks that the placement
  // writes the entry for the right folder and facts, not how that function forms the values.
  tree[std::wstring(MemoryFileSystem::entry_path)] =
      MemoryFileSystem::entry_text(new_uninstall_entry(facts, L"C:\\Apps\\Larkomir", bytes));
  return tree;
}

// Two degrees of damage are told apart. A bad header, a missing folder line or an unknown
// instruction makes the whole record unusable, whereas a file line with an unacceptable name is
// only set aside in `ignored`, so that the remaining files can still be uninstalled.
TEST(InstallRecord, RoundTripRefusalsAndNamesOutsideTheFolderPassedOver) {
  const InstallRecord written{
      .folder_created = true, .files = {L"Larkomir.exe", L"Ларкомир.txt"}, .ignored = {}};
  EXPECT_EQ(parse_record(record_text(written)), written);
  // Lines ending in CR LF are accepted as well, and a record without any file line is valid.
  EXPECT_EQ(parse_record("larkomir-install-record 1\r\nfolder-created no\r\n"),
            (InstallRecord{.folder_created = false, .files = {}, .ignored = {}}));
  const char* refused[] = {
      "",
      "folder-created yes\n",
      "larkomir-install-record 1\n",                      // no folder line
      "larkomir-install-record 2\nfolder-created yes\n",  // unknown format
      "larkomir-install-record 1\nfolder-created maybe\n",
      "larkomir-install-record 1\nfolder-created yes\nremove everything\n",
  };
  for (const char* text : refused) EXPECT_FALSE(parse_record(text).has_value()) << text;
  // Each of these names could reach something other than a plain file of the folder: a parent, an
  // absolute path, a stream of another file, or the record itself. Names are judged as text, so
  // none of the files has to exist.
  const char* outside[] = {
      "file ..\\x.exe",
      "file C:\\Windows\\x.exe",
      "file a/b",
      "file ..",
      "file x.exe:stream",
      "file x.exe.",
      "file ",
      "file \xC3\x28",  // not UTF-8
      "file larkomir-install.txt",
  };
  for (const char* line : outside) {
    // The bad line stands before a good one, which shows that parsing goes on after it. The
    // ignored line is kept whole, with its "file " prefix.
    const auto record =
        parse_record(std::string("larkomir-install-record 1\nfolder-created yes\n") + line +
                     "\nfile uninstall.exe\n");
    ASSERT_TRUE(record.has_value()) << line;
    EXPECT_EQ(record->files, std::vector<std::wstring>{L"uninstall.exe"}) << line;
    EXPECT_EQ(record->ignored, std::vector<std::string>{line});
  }
}

// The expected flag created_by_setup later decides whether the uninstaller may remove the folder.
// It is true for a folder the setup will create, false for one found empty, and taken from the
// record where one exists.
TEST(InstallFolder, OursOrASubfolderOfOurs) {
  struct Case {
    const char* name;
    void (*prepare)(MemoryFileSystem&);
    std::optional<InstallFolder> expected;  // nullopt: refused
  };
  const Case cases[] = {
      {"missing: created", [](MemoryFileSystem&) {}, InstallFolder{L"C:\\D", true}},
      {"empty: used, not ours to remove", [](MemoryFileSystem& f) { f.add_folder(L"C:\\D"); },
       InstallFolder{L"C:\\D", false}},
      {"ours: its record says who created it",
       [](MemoryFileSystem& f) {
         f.add_folder(L"C:\\D");
         f.add_file(L"C:\\D\\larkomir-install.txt", record(false));
       },
       InstallFolder{L"C:\\D", false}},
      {"others' files: our subfolder",
       [](MemoryFileSystem& f) {
         // A file that merely bears one of our names does not make the folder ours; only the
         // record does. The setup then goes one level down, into a subfolder it creates itself.
         f.add_folder(L"C:\\D");
         f.add_file(L"C:\\D\\uninstall.exe", "another program's");
       },
       InstallFolder{L"C:\\D\\Larkomir", true}},
      {"a record with a line that reaches outside is still ours",
       [](MemoryFileSystem& f) {
         f.add_folder(L"C:\\D");
         f.add_file(L"C:\\D\\larkomir-install.txt",
                    "larkomir-install-record 1\n"
                    "folder-created yes\nfile ..\\x\n");
       },
       InstallFolder{L"C:\\D", true}},
      {"others' files with our subfolder in them",
       [](MemoryFileSystem& f) {
         f.add_folder(L"C:\\D");
         f.add_file(L"C:\\D\\other.exe", "");
         f.add_folder(L"C:\\D\\Larkomir");
         f.add_file(L"C:\\D\\Larkomir\\larkomir-install.txt", record(true));
       },
       InstallFolder{L"C:\\D\\Larkomir", true}},
      {"others' files in the subfolder too: refused",
       [](MemoryFileSystem& f) {
         // The search stops after one level: with other files in C:\D\Larkomir too, the choice is
         // refused and no deeper folder is tried.
         f.add_folder(L"C:\\D");
         f.add_file(L"C:\\D\\other.exe", "");
         f.add_folder(L"C:\\D\\Larkomir");
         f.add_file(L"C:\\D\\Larkomir\\other.exe", "");
       },
       std::nullopt},
      {"a file in the way: refused", [](MemoryFileSystem& f) { f.add_file(L"C:\\D", ""); },
       std::nullopt},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    c.prepare(files);
    const auto chosen = choose_install_folder(files, L"C:\\D");
    ASSERT_EQ(chosen.has_value(), c.expected.has_value()) << c.name;
    if (!chosen) continue;
    EXPECT_EQ(chosen->path, c.expected->path) << c.name;
    EXPECT_EQ(chosen->created_by_setup, c.expected->created_by_setup) << c.name;
  }
}

// The downgrade guard reads the program where the placement would go: a chosen folder of others'
// with our installation in its subfolder guards that subfolder too.
TEST(InstallFolder, TheGuardReadsTheFolderActuallyUsed) {
  MemoryFileSystem files;
  files.add_folder(L"C:\\D");
  files.add_file(L"C:\\D\\other.exe", "");
  files.add_folder(L"C:\\D\\Larkomir");
  files.add_file(L"C:\\D\\Larkomir\\larkomir-install.txt", record(true));
  files.add_folder(L"C:\\Ours");
  files.add_file(L"C:\\Ours\\larkomir-install.txt", record(true));
  const std::wstring chosen[] = {L"C:\\D", L"", L"C:\\Ours", L"C:\\Missing"};
  // C:\D gets its subfolder listed because it holds other files, C:\Ours does not because its
  // record makes it the folder used, the blank choice is dropped, and a missing folder stands for
  // itself. The order follows the choices, with the subfolder right after its parent.
  EXPECT_EQ(guarded_folders(files, chosen),
            (std::vector<std::wstring>{L"C:\\D", L"C:\\D\\Larkomir", L"C:\\Ours", L"C:\\Missing"}));
}

// Both rounds start with a desktop shortcut in place, so the second one shows that an unwanted
// shortcut is removed and not just left unwritten.
TEST(PlaceFiles, UpgradeReplacesEveryFileAndShortcutAndLeavesNothingAside) {
  for (const bool desktop : {true, false}) {
    auto files = machine_with_installation();
    const auto placed = place_files(files, staging, L"C:\\Apps\\Larkomir", names, digests,
                                    desktop ? both_shortcuts : no_desktop_shortcut, facts);
    ASSERT_TRUE(placed.has_value()) << placed.error();
    EXPECT_EQ(placed->folder, L"C:\\Apps\\Larkomir");
    // The folder existed before this run, yet the expected record says the setup created it: that
    // fact is carried over from the old record. If it were lost, an upgrade would make the
    // uninstaller leave an empty folder behind.
    EXPECT_EQ(files.installed(), upgraded(desktop));
    EXPECT_EQ(placed->bytes, std::string("new program").size() +
                                 std::string("new uninstaller").size() +
                                 std::string("new helper").size() + record(true).size());
    // Copied, not moved: the staged files stay for the setup to remove with its folder.
    EXPECT_EQ(files.kind(staging + L"\\Larkomir.exe"), PathKind::file);
  }
}

// The three ways a placement starts, shared by the step-by-step tables below.
struct PlacementCase {
  const char* name;
  // A function and not a ready machine, because each run changes the tree. Every step of the
  // tables gets a new one in the same state.
  MemoryFileSystem (*machine)();
  std::wstring chosen;
};
// The second case installs into C:\Apps\New while an installation stands in C:\Apps\Larkomir. The
// shortcuts and the entry are shared between the two, so an undo there has to restore old ones
// even though the chosen folder is new.
const PlacementCase placement_cases[] = {
    {"upgrade", machine_with_installation, L"C:\\Apps\\Larkomir"},
    {"fresh install", machine_with_installation, L"C:\\Apps\\New"},
    {"first install", machine_without_installation, L"C:\\Apps\\Larkomir"},
};

// Every changing call refused in turn, on a fresh install and on an upgrade: the setup fails and
// the installed tree is exactly as before.
TEST(PlaceFiles, AnyRefusedCallLeavesWhatWasThere) {
  for (const auto& c : placement_cases) {
    auto probe = c.machine();
    // The probe runs undisturbed to learn how many changing calls there are. Leaving out the
    // desktop shortcut makes the removal of an existing one part of the calls that get refused.
    ASSERT_TRUE(place_files(probe, staging, c.chosen, names, digests, no_desktop_shortcut, facts)
                    .has_value());
    // Guards against an empty proof: with no counted calls the loop below would check nothing and
    // still pass.
    ASSERT_GT(probe.changes, 4) << c.name;
    for (int call = 1; call <= probe.changes; ++call) {
      auto files = c.machine();
      const auto before = files.installed();
      files.fail_at = call;
      const auto placed =
          place_files(files, staging, c.chosen, names, digests, no_desktop_shortcut, facts);
      // Clean-up after everything is in place may fail without harm.
      if (placed) continue;
      EXPECT_EQ(files.installed(), before) << c.name << ", call " << call;
    }
  }
}

// These obstacles last for the whole run, unlike a single refused call. The undo meets the same
// held file or folder again and has to restore everything else without needing to move it.
TEST(PlaceFiles, AFolderInTheWayOrAHeldFileLeavesTheInstallationAsItWas) {
  struct Case {
    const char* name;
    void (*prepare)(MemoryFileSystem&);
  };
  const Case cases[] = {
      {"a folder named like the program",
       [](MemoryFileSystem& f) {
         f.tree.erase(L"C:\\Apps\\Larkomir\\Larkomir.exe");
         f.add_folder(L"C:\\Apps\\Larkomir\\Larkomir.exe");
       }},
      {"the program's file held open",
       [](MemoryFileSystem& f) { f.held.insert(L"C:\\Apps\\Larkomir\\Larkomir.exe"); }},
      {"the uninstaller held open",
       [](MemoryFileSystem& f) { f.held.insert(L"C:\\Apps\\Larkomir\\uninstall.exe"); }},
      {"a folder in place of the Start menu shortcut",
       [](MemoryFileSystem& f) {
         f.tree.erase(start_menu_shortcut);
         f.add_folder(start_menu_shortcut);
       }},
      {"the desktop shortcut held open",
       [](MemoryFileSystem& f) { f.held.insert(desktop_shortcut); }},
  };
  for (const auto& c : cases) {
    auto files = machine_with_installation();
    c.prepare(files);
    // Taken after prepare(), so the obstacle itself belongs to the state that must be found again.
    const auto before = files.installed();
    EXPECT_FALSE(
        place_files(files, staging, L"C:\\Apps\\Larkomir", names, digests, both_shortcuts, facts)
            .has_value())
        << c.name;
    EXPECT_EQ(files.installed(), before) << c.name;
  }
}

// A staged file swapped by another process before the setup holds it is refused before anything
// changes; while held, it cannot be swapped (nor moved away) until the placement has used it.
TEST(PlaceFiles, AStagedFileThatIsNotThePackedOneIsRefused) {
  for (const auto* name : {L"\\Larkomir.exe", L"\\uninstall.exe", L"\\larkomir-setup-helper.exe"}) {
    auto files = machine_with_installation();
    // Only the contents change; name and place stay right. The digest becomes "sha256 of someone
    // else's program", so the comparison with the packed digest is the one check that can notice
    // it.
    files.tree[staging + name] = "someone else's program";
    const auto before = files.installed();
    const auto placed =
        place_files(files, staging, L"C:\\Apps\\Larkomir", names, digests, both_shortcuts, facts);
    ASSERT_FALSE(placed.has_value());
    EXPECT_NE(placed.error().find("not the file the setup packed"), std::string::npos);
    EXPECT_EQ(files.installed(), before);
    // This machine starts with nothing held, so whatever is found here would be a hold of the
    // setup's that the refusal forgot to release.
    EXPECT_TRUE(files.held.empty()) << "released after the refusal";
  }

  // Copied only while held: another process could not have replaced them in between.
  auto files = machine_with_installation();
  ASSERT_TRUE(
      place_files(files, staging, L"C:\\Apps\\Larkomir", names, digests, both_shortcuts, facts));
  for (const auto& name : names) EXPECT_FALSE(files.copied_unheld.contains(staging + L"\\" + name));
  EXPECT_TRUE(files.held.empty());

  // Every staged file has its digest: a missing one is refused, never taken as "not checked".
  files = machine_with_installation();
  const auto before = files.installed();
  // Two digests for three names leave the helper, the last one, without a digest.
  const std::vector<std::string> two_digests(digests.begin(), digests.begin() + 2);
  EXPECT_FALSE(place_files(files, staging, L"C:\\Apps\\Larkomir", names, two_digests,
                           both_shortcuts, facts));
  EXPECT_EQ(files.installed(), before);
}

// A run killed after each changing call in turn: the installation is then the old one or the new
// one once the next run has settled what it left (the journal), and that run installs the new one
// cleanly, or the uninstaller removes it all.
TEST(PlaceFiles, ARunKilledAfterAnyStepIsSettledByTheNext) {
  for (const auto& c : placement_cases) {
    auto probe = c.machine();
    ASSERT_TRUE(
        place_files(probe, staging, c.chosen, names, digests, both_shortcuts, facts).has_value());
    const auto after = probe.installed();
    // The last round lets all of the probe's calls through, so the range runs from a run killed
    // after its first change to one that had already finished.
    for (int step = 1; step <= probe.changes; ++step) {
      auto files = c.machine();
      const auto before = files.installed();
      files.stop_after = step;
      (void)place_files(files, staging, c.chosen, names, digests, both_shortcuts, facts);
      files.stop_after = 0;
      // The copy is used to see what recovery alone makes of the leftovers. The original keeps
      // them, so the placement further down starts from the same half-done state and has to settle
      // it by itself.
      auto settled = files;
      ASSERT_TRUE(recover_placement(settled, c.chosen).has_value()) << c.name << ", step " << step;
      const auto state = settled.settled_installation(before, c.chosen);
      // Either complete state is acceptable, depending on how far the killed run had come. What
      // must not appear is a mixture, such as new files with the old entry.
      EXPECT_TRUE(state == before || state == after) << c.name << ", killed after step " << step;

      const auto placed =
          place_files(files, staging, c.chosen, names, digests, both_shortcuts, facts);
      ASSERT_TRUE(placed.has_value()) << c.name << ", step " << step << ": " << placed.error();
      auto installed = files.installed();
      // Where the killed run left the empty folder it created: not ours to remove, as the record
      // then says.
      if (const auto record_file = c.chosen + L"\\larkomir-install.txt";
          installed[record_file] == record(false) && after.at(record_file) == record(true)) {
        installed[record_file] = record(true);
      }
      EXPECT_EQ(installed, after) << c.name << ", killed after step " << step;
    }
  }
}

// A fixed runtime's folder, placed with the program's files: its subfolders are created under the
// same journal, so that a refused call or a killed run leaves no trace of them, and the record
// lists its files, so that the uninstaller takes them and their folders away again.
TEST(PlaceFiles, ARuntimeFolderGoesInAndOutWithTheProgram) {
  const std::vector<std::wstring> runtime = {L"WebView2Runtime\\msedgewebview2.exe",
                                             L"WebView2Runtime\\EBWebView\\x64\\engine.dll"};
  auto all_names = names;
  auto all_digests = digests;
  // Names and digests grow together to keep their pairing by position. Each digest is taken from
  // the text that stage_runtime writes for the same file, so a change to one text needs the other.
  for (const auto& name : runtime) {
    all_names.push_back(name);
    all_digests.push_back(digest_of("runtime " + utf8_from_wide(name)));
  }
  // Takes the machine by value and returns the changed copy, which lets it wrap the result of
  // machine() or any other machine directly.
  const auto stage_runtime = [&](MemoryFileSystem files) {
    for (const auto* folder : {L"\\WebView2Runtime", L"\\WebView2Runtime\\EBWebView",
                               L"\\WebView2Runtime\\EBWebView\\x64"}) {
      files.add_folder(staging + folder);
    }
    for (const auto& name : runtime) {
      files.add_file(staging + L"\\" + name, "runtime " + utf8_from_wide(name));
    }
    return files;
  };
  const auto place = [&](MemoryFileSystem& files, const std::wstring& chosen) {
    return place_files(files, staging, chosen, all_names, all_digests, both_shortcuts, facts);
  };
  for (const auto& c : placement_cases) {
    auto probe = stage_runtime(c.machine());
    ASSERT_TRUE(place(probe, c.chosen).has_value()) << c.name;
    const auto after = probe.installed();
    const auto engine = c.chosen + L"\\WebView2Runtime\\EBWebView\\x64\\engine.dll";
    EXPECT_EQ(after.at(engine), "runtime WebView2Runtime\\EBWebView\\x64\\engine.dll") << c.name;
    const auto listed = read_record(probe, c.chosen);
    ASSERT_TRUE(listed.has_value());
    // The record lists the runtime's files by their paths relative to the installation folder, in
    // the order they were given.
    EXPECT_EQ(listed->files, all_names);

    for (int call = 1; call <= probe.changes; ++call) {
      auto files = stage_runtime(c.machine());
      const auto before = files.installed();
      files.fail_at = call;
      if (place(files, c.chosen)) continue;
      EXPECT_EQ(files.installed(), before) << c.name << ", call " << call << " refused";
    }
    for (int step = 1; step <= probe.changes; ++step) {
      auto files = stage_runtime(c.machine());
      const auto before = files.installed();
      files.stop_after = step;
      (void)place(files, c.chosen);
      files.stop_after = 0;
      // Recovery works on the same machine that is then placed again, so this covers the sequence
      // of settling first and installing afterwards. The test above also covers a placement that
      // meets the leftovers unsettled.
      ASSERT_TRUE(recover_placement(files, c.chosen).has_value()) << c.name << ", step " << step;
      const auto state = files.settled_installation(before, c.chosen);
      EXPECT_TRUE(state == before || state == after) << c.name << ", killed after step " << step;
      ASSERT_TRUE(place(files, c.chosen).has_value()) << c.name << ", step " << step;
      EXPECT_EQ(files.installed().at(engine), after.at(engine));
    }

    // Removed by its record, its folders with it; a file of the user's keeps its folder.
    for (const bool users_file : {false, true}) {
      // Starts from a copy of the finished installation in `probe`, so the round with the user's
      // file is not affected by the removal in the first round.
      auto files = probe;
      const auto notes = c.chosen + L"\\WebView2Runtime\\notes.txt";
      if (users_file) files.add_file(notes, "mine");
      ASSERT_TRUE(remove_installation(files, c.chosen, RemovalPart::program, L"T:\\parking"));
      EXPECT_EQ(files.kind(engine), PathKind::missing);
      EXPECT_EQ(files.kind(c.chosen + L"\\WebView2Runtime\\EBWebView"), PathKind::missing);
      // Folders are judged one by one: EBWebView is empty once its files are gone and disappears
      // in both rounds, while notes.txt keeps WebView2Runtime, the folder it lies in.
      EXPECT_EQ(files.kind(c.chosen + L"\\WebView2Runtime"),
                users_file ? PathKind::folder : PathKind::missing)
          << c.name;
    }
  }

  // An upgrade to a setup without the runtime takes the old runtime's files and folders away.
  auto files = stage_runtime(machine_with_installation());
  ASSERT_TRUE(place(files, L"C:\\Apps\\Larkomir").has_value());
  // The second placement no longer names the runtime files, although they are still staged. They
  // can only be recognised as obsolete through the list in the record that the first placement
  // wrote.
  ASSERT_TRUE(
      place_files(files, staging, L"C:\\Apps\\Larkomir", names, digests, both_shortcuts, facts)
          .has_value());
  EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir\\WebView2Runtime"), PathKind::missing);
}

// What a run cut short can leave, met by the next setup: the only copy of a file is never removed,
// a partial new copy goes before the previous copy comes back, a journal that reaches outside its
// folder is refused and nothing is touched.
TEST(PlaceFiles, LeftoversOfARunCutShort) {
  const std::wstring folder = L"C:\\Apps\\Larkomir";
  const std::wstring program = folder + L"\\Larkomir.exe";
  const auto journal_file = folder + L"\\larkomir-install.journal";
  const auto undo_journal = [&](bool had_previous) {
    return journal_text({.state = PlacementJournal::State::undo,
                         .folder_created = false,
                         .entries = {{program, had_previous, false}},
                         .previous_entry = std::nullopt});
  };
  struct Case {
    const char* name;
    // Both journal texts are passed in because the cases are plain function pointers, and a lambda
    // that captured local variables would not convert to one. The same limit is why the paths are
    // written out in each case.
    void (*prepare)(MemoryFileSystem&, const std::string& undo, const std::string& finished);
    std::optional<std::string> program_after_recovery;  // nullopt: recovery refused
  };
  // The state tells recovery which way to go: "undo" leads back to the previous files, "finish"
  // means the new ones are in place and only the set-aside copies remain to be cleared.
  const auto finish = journal_text({.state = PlacementJournal::State::finish,
                                    .folder_created = false,
                                    .entries = {{program, true, false}},
                                    .previous_entry = std::nullopt});
  const Case cases[] = {
      {"the program set aside, no journal: the previous copy is the only one",
       [](MemoryFileSystem& f, const std::string&, const std::string&) {
         f.tree.erase(L"C:\\Apps\\Larkomir\\Larkomir.exe");
         f.add_file(L"C:\\Apps\\Larkomir\\Larkomir.exe.previous", "old program");
       },
       "old program"},
      {"a previous copy beside its file, no journal",
       [](MemoryFileSystem& f, const std::string&, const std::string&) {
         // With a file at its proper path the .previous copy is the surplus one and is removed.
         // The texts "old" and "older" differ so that wrongly putting it back would show.
         f.add_file(L"C:\\Apps\\Larkomir\\Larkomir.exe.previous", "older program");
       },
       "old program"},
      {"undo: a partial new copy and the program set aside",
       [](MemoryFileSystem& f, const std::string& undo, const std::string&) {
         f.tree.erase(L"C:\\Apps\\Larkomir\\Larkomir.exe");
         f.add_file(L"C:\\Apps\\Larkomir\\Larkomir.exe.previous", "old program");
         f.add_file(L"C:\\Apps\\Larkomir\\Larkomir.exe.larkomir-new", "new pro");
         f.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.journal", undo);
       },
       "old program"},
      {"undo: the new program in place, the old one aside",
       [](MemoryFileSystem& f, const std::string& undo, const std::string&) {
         f.tree[L"C:\\Apps\\Larkomir\\Larkomir.exe"] = "new program";
         f.add_file(L"C:\\Apps\\Larkomir\\Larkomir.exe.previous", "old program");
         f.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.journal", undo);
       },
       "old program"},
      {"undo: nothing moved yet",
       [](MemoryFileSystem& f, const std::string& undo, const std::string&) {
         // The journal announces a previous copy, but none was set aside yet, so the program at
         // its path is still the old one. An undo that removed it on the journal's word would
         // destroy the only copy.
         f.add_file(L"C:\\Apps\\Larkomir\\Larkomir.exe.larkomir-new", "new program");
         f.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.journal", undo);
       },
       "old program"},
      {"finish: the new program in place",
       [](MemoryFileSystem& f, const std::string&, const std::string& finished) {
         f.tree[L"C:\\Apps\\Larkomir\\Larkomir.exe"] = "new program";
         f.add_file(L"C:\\Apps\\Larkomir\\Larkomir.exe.previous", "old program");
         f.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.journal", finished);
       },
       "new program"},
      {"finish, yet the program missing: its previous copy goes back",
       [](MemoryFileSystem& f, const std::string&, const std::string& finished) {
         // The state says "finish", yet clearing the previous copy here would leave no program at
         // all. What is actually on disk therefore takes precedence over the journal.
         f.tree.erase(L"C:\\Apps\\Larkomir\\Larkomir.exe");
         f.add_file(L"C:\\Apps\\Larkomir\\Larkomir.exe.previous", "old program");
         f.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.journal", finished);
       },
       "old program"},
      {"a journal naming a file outside its folder",
       [](MemoryFileSystem& f, const std::string&, const std::string&) {
         f.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.journal",
                    "larkomir-install-journal 1\nstate undo\nfolder-created no\n"
                    "change no no C:\\Users\\me\\thesis.docx\n");
         f.add_file(L"C:\\Users\\me\\thesis.docx", "mine");
       },
       std::nullopt},
      {"a journal cut short",
       [](MemoryFileSystem& f, const std::string& undo, const std::string&) {
         f.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.journal", undo.substr(0, 30));
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    auto files = machine_with_installation();
    c.prepare(files, undo_journal(true), finish);
    // The whole tree is compared, not installed(): a refused recovery must leave the staging
    // folder and the user's files untouched as well.
    const auto before = files.tree;
    const auto recovered = recover_placement(files, folder);
    ASSERT_EQ(recovered.has_value(), c.program_after_recovery.has_value()) << c.name;
    if (!recovered) {
      EXPECT_EQ(files.tree, before) << c.name;
      // Nor does a setup or an uninstaller go on over it.
      EXPECT_FALSE(
          place_files(files, staging, folder, names, digests, both_shortcuts, facts).has_value());
      // A journal that cannot be used blocks the uninstaller too, because it cannot know which of
      // the files it finds belong to a half-finished change.
      EXPECT_FALSE(remove_installation(files, folder, RemovalPart::all, L"T:\\p").has_value());
      EXPECT_EQ(files.tree, before) << c.name;
      continue;
    }
    EXPECT_EQ(files.tree[program], c.program_after_recovery) << c.name;
    for (const auto& [path, contents] : files.tree) {
      EXPECT_FALSE(path.ends_with(L".previous") || path.ends_with(L".larkomir-new") ||
                   path == journal_file)
          << c.name << ": " << utf8_from_wide(path);
    }
  }

  // The only copy set aside by a run killed there, and the uninstaller held now: the setup fails
  // and the program is still there.
  auto files = machine_with_installation();
  files.tree.erase(program);
  files.add_file(program + L".previous", "old program");
  // Recovery itself succeeds and brings the program back; the held uninstaller then makes the new
  // placement fail. The undo has to return to the settled state, not to the one with the program
  // still set aside.
  files.held.insert(folder + L"\\uninstall.exe");
  EXPECT_FALSE(
      place_files(files, staging, folder, names, digests, both_shortcuts, facts).has_value());
  EXPECT_EQ(files.tree[program], "old program");
  EXPECT_EQ(files.kind(program + L".previous"), PathKind::missing);
}

// The journal directs deletions and moves in a later run, so anything doubtful makes it unusable
// as a whole. This is stricter than the record, which passes over single bad file lines.
TEST(PlacementJournal, RoundTripAndRefusals) {
  const std::wstring folder = L"C:\\Apps\\Larkomir";
  // The values are chosen to strain a format made of lines: a backslash, a line break and a
  // carriage return inside a text, a backslash at its end, and the largest 32-bit number. The
  // shortcut lies outside the folder and is accepted, unlike the .exe outside it further down.
  const PlacementJournal journal{
      .state = PlacementJournal::State::finish,
      .folder_created = true,
      .subfolders_created = {L"WebView2Runtime", L"WebView2Runtime\\EBWebView"},
      .entries = {{L"C:\\Apps\\Larkomir\\Larkomir.exe", true, false},
                  {L"C:\\Apps\\Larkomir\\WebView2Runtime\\EBWebView\\x.dll", false, false},
                  {L"C:\\Users\\Я\\Desktop\\Ларкомир.lnk", false, true}},
      .previous_entry =
          UninstallEntry{.exists = true,
                         .values = {{L"DisplayName", L"Ларкомир \\ with\na line break\r"},
                                    {L"InstallLocation", L"C:\\Apps\\Larkomir\\"},
                                    {L"EstimatedSize", std::uint32_t{4294967295u}}}}};
  EXPECT_EQ(parse_journal(journal_text(journal), folder), journal);
  auto without_entry = journal;
  // An entry that does not exist is a different statement from no entry recorded at all (nullopt):
  // the first says that there was none before the run. The round trip must keep it.
  without_entry.previous_entry = UninstallEntry{};
  EXPECT_EQ(parse_journal(journal_text(without_entry), folder), without_entry);
  // Several of these look nearly right. C:\Apps\Larkomir-other begins with the folder's text but
  // is a sibling, sub\..\..\x.exe climbs out after starting inside, and 4294967296 is one more
  // than a 32-bit value can hold.
  const char* refused[] = {
      "",
      "larkomir-install-journal 1\nstate undo\n",  // no folder line
      "larkomir-install-journal 1\nstate maybe\nfolder-created no\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nchange no no C:\\x.exe\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\n"
      "change no no C:\\Apps\\Larkomir\\sub\\..\\..\\x.exe\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\n"
      "change no no C:\\Apps\\Larkomir\\sub\\\\x.exe\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\n"
      "change no no C:\\Apps\\Larkomir-other\\x.exe\n",
      // Subfolders: relative paths of plain names inside the folder only.
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nsubfolder ..\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nsubfolder C:\\Windows\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nsubfolder a\\..\\..\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\n"
      "change no no C:\\Apps\\..\\x.lnk\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nchange yes "
      "C:\\Apps\\Larkomir\\a\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nremove everything\n",
      // Entry values: only the setup's own names, of a known kind, after the entry line.
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nentry yes\n"
      "entry-value Shell text cmd\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nentry yes\n"
      "entry-value EstimatedSize number 4294967296\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nentry yes\n"
      "entry-value DisplayName binary 00\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nentry yes\n"
      "entry-value DisplayName text a\\q\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\n"
      "entry-value DisplayName text a\n",
      "larkomir-install-journal 1\nstate undo\nfolder-created no\nentry no\n"
      "entry-value DisplayName text a\n",
  };
  for (const char* text : refused) EXPECT_FALSE(parse_journal(text, folder).has_value()) << text;
}

// The folder goes only if both conditions hold: the record says the setup created it, and nothing
// is left in it. Each of the other two cases breaks one of them, while the recorded files go in
// all three.
TEST(RemoveInstallation, OnlyRecordedFilesAndOnlyAFolderTheSetupCreated) {
  struct Case {
    const char* name;
    bool folder_created;
    bool stranger_file;
    bool folder_kept;
  };
  const Case cases[] = {
      {"created and empty afterwards", true, false, false},
      {"not created by the setup", false, false, true},
      {"someone else's file added later", true, true, true},
  };
  for (const auto& c : cases) {
    auto files = machine_with_installation();
    // Overwrites the record machine_with_installation() wrote, so that the case decides who
    // created the folder.
    files.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.txt", record(c.folder_created));
    if (c.stranger_file) files.add_file(L"C:\\Apps\\Larkomir\\notes.txt", "mine");
    files.add_folder(L"T:\\parking");
    ASSERT_TRUE(remove_installation(files, L"C:\\Apps\\Larkomir", RemovalPart::all, L"T:\\parking")
                    .has_value())
        << c.name;
    EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir"),
              c.folder_kept ? PathKind::folder : PathKind::missing)
        << c.name;
    EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir\\Larkomir.exe"), PathKind::missing);
    EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir\\uninstall.exe"), PathKind::missing);
    EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir\\larkomir-setup-helper.exe"), PathKind::missing);
    EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir\\notes.txt"),
              c.stranger_file ? PathKind::file : PathKind::missing);
  }
}

// The extra line climbs two levels, from C:\Apps\Larkomir to C:\, and names an existing file
// there. It is neither followed nor a reason to stop, and it does not keep the folder from being
// removed.
TEST(RemoveInstallation, ALineOutsideTheFolderIsPassedOverAndTheRestGoes) {
  auto files = machine_with_installation();
  files.add_file(L"C:\\Users\\me\\thesis.docx", "mine");
  files.add_file(L"C:\\Apps\\Larkomir\\larkomir-install.txt",
                 record(true) + "file ..\\..\\Users\\me\\thesis.docx\n");
  files.add_folder(L"T:\\p");
  EXPECT_TRUE(
      remove_installation(files, L"C:\\Apps\\Larkomir", RemovalPart::all, L"T:\\p").has_value());
  EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir"), PathKind::missing);
  EXPECT_EQ(files.tree[L"C:\\Users\\me\\thesis.docx"], "mine");
}

// While the program cannot be removed, the uninstaller, its helper and the record must all stay:
// without the record a second try would not know what to remove, and without the uninstaller there
// would be nothing to start it with.
TEST(RemoveInstallation, AHeldProgramKeepsUninstallerAndRecordForAnotherTry) {
  auto files = machine_with_installation();
  files.held.insert(L"C:\\Apps\\Larkomir\\Larkomir.exe");
  EXPECT_FALSE(remove_installation(files, L"C:\\Apps\\Larkomir", RemovalPart::program, L"T:\\p")
                   .has_value());
  EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir\\uninstall.exe"), PathKind::file);
  EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir\\larkomir-setup-helper.exe"), PathKind::file);
  EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir\\larkomir-install.txt"), PathKind::file);

  // Released: the next run removes it all.
  files.held.clear();
  files.add_folder(L"T:\\p");
  EXPECT_TRUE(
      remove_installation(files, L"C:\\Apps\\Larkomir", RemovalPart::all, L"T:\\p").has_value());
  EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir"), PathKind::missing);
}

// Removal runs in two parts, first the program and then the rest. The uninstaller's file cannot be
// deleted while it runs, so it ends up in the parking folder, which leaves the installation folder
// empty and removable.
TEST(RemoveInstallation, ARunningUninstallerIsMovedAsideAndTheFolderStillGoes) {
  auto files = machine_with_installation();
  files.running.insert(L"C:\\Apps\\Larkomir\\uninstall.exe");
  files.add_folder(L"T:\\parking");
  ASSERT_TRUE(
      remove_installation(files, L"C:\\Apps\\Larkomir", RemovalPart::program, L"T:\\parking")
          .has_value());
  ASSERT_TRUE(remove_installation(files, L"C:\\Apps\\Larkomir", RemovalPart::rest, L"T:\\parking")
                  .has_value());
  EXPECT_EQ(files.kind(L"C:\\Apps\\Larkomir"), PathKind::missing);
  // Still present because the running mark moved along with the file; nothing in this run could
  // delete it there.
  EXPECT_EQ(files.kind(L"T:\\parking\\uninstall.exe"), PathKind::file);
}

// Names that match ours are no proof of ownership. Without the record the removal is refused
// outright, and comparing the whole tree shows that it changed nothing before it noticed.
TEST(RemoveInstallation, AFolderWithoutOurRecordIsLeftAlone) {
  MemoryFileSystem files;
  files.add_folder(L"C:\\Other");
  files.add_file(L"C:\\Other\\uninstall.exe", "another program's");
  files.add_file(L"C:\\Other\\Larkomir.exe", "");
  const auto before = files.tree;
  EXPECT_FALSE(remove_installation(files, L"C:\\Other", RemovalPart::all, L"T:\\p").has_value());
  EXPECT_EQ(files.tree, before);
}

}  // namespace
}  // namespace larkomir::installer
