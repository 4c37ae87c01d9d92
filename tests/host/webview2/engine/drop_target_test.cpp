// The host's drop target under Wine: the paths it collects from a data object of the test's own,
// what it reports for each step of a drag, that it refuses every drop, and its registration on the
// web view's child windows.
#include "drop_target.h"

#include <ole2.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/path.h"
#include "recording_sink.h"
#include "test_data_object.h"
#include "test_report.h"
#include "webview2/engine/dropped_paths.h"

namespace {

using larkomir::webview2::engine::dropped_file_paths;
using larkomir::webview2::engine::test::make_data_object;
using larkomir::webview2::engine::test::Offer;
using larkomir::webview2::engine::test::RecordingSink;

// Records a failure and carries on, so a caller that goes on to use the checked value must guard
// that use itself.
void check(bool condition, const char* what, const char* name) {
  if (!condition) larkomir::test_report::fail(std::string{name} + ": " + what);
}

struct PathCase {
  const char* name;  // the fault the row would catch
  Offer offer;
  std::vector<std::wstring> offered;
  std::vector<std::wstring> expected;
};

void path_collection() {
  const std::vector<PathCase> cases = {
      {"a second file lost or the order changed",
       Offer::wide_hdrop,
       {L"C:\\users\\public\\a.txt", L"D:\\b.pdf"},
       {L"C:\\users\\public\\a.txt", L"D:\\b.pdf"}},
      {"Cyrillic or spaces in a name mangled (not read as UTF-16)",
       Offer::wide_hdrop,
       {L"C:\\Документы\\отчёт за май.xlsx"},
       {L"C:\\Документы\\отчёт за май.xlsx"}},
      {"an ANSI drop list not converted",
       Offer::ansi_hdrop,
       {L"C:\\temp\\plain.txt"},
       {L"C:\\temp\\plain.txt"}},
      {"a path cut one character short (DragQueryFileW buffer size)",
       Offer::wide_hdrop,
       {L"C:\\x"},
       {L"C:\\x"}},
      {"dragged text reported as a file", Offer::text_only, {}, {}},
  };
  for (const auto& row : cases) {
    const auto data = make_data_object(row.offer, row.offered);
    const auto paths = dropped_file_paths(data.Get());
    std::vector<std::wstring> got;
    // The native form is compared so that the expected UTF-16 text is matched unit by unit, with
    // no conversion in the test that could hide a mangled name.
    for (const auto& path : paths) got.push_back(path.native());
    check(got == row.expected, "collected paths differ", row.name);
  }
  check(dropped_file_paths(nullptr).empty(), "a null data object gave paths",
        "null data object dereferenced");
}

// Without a parent the window is a frameless pop-up, so its client area starts exactly at the
// screen point x, y; drag_steps() relies on this for its coordinates. With a parent, x and y are
// relative to the parent's client area.
HWND make_window(HWND parent, int x, int y) {
  const DWORD style = parent == nullptr ? WS_POPUP : WS_CHILD;
  return CreateWindowExW(0, L"STATIC", L"", style, x, y, 300, 200, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Runs seven steps against one target and only then looks at the recorded events, by index: enter,
// over, drop for the first drag, then enter, over, leave and a stray over.
void drag_steps() {
  RecordingSink sink;
  const HWND client = make_window(nullptr, 100, 200);
  check(client != nullptr, "CreateWindowExW failed", "test window");
  const auto target = larkomir::webview2::engine::make_drop_target(client, sink);
  const auto data = make_data_object(Offer::wide_hdrop, {L"C:\\a.txt"});
  constexpr DWORD offered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

  // The effect is both input and output. It is set back to the full offer before each checked
  // step, because a NONE left from the step before would hide a target that does not write it.
  DWORD effect = offered;
  target->DragEnter(data.Get(), MK_LBUTTON, POINTL{130, 250}, &effect);
  check(effect == DROPEFFECT_NONE, "enter accepted the drag", "page reached by a drag");
  effect = offered;
  // DragOver is given no data object, so the paths expected in its event can only be those the
  // target kept from DragEnter.
  target->DragOver(MK_LBUTTON, POINTL{140, 260}, &effect);
  check(effect == DROPEFFECT_NONE, "over accepted the drag", "page reached by a drag");
  effect = offered;
  target->Drop(data.Get(), 0, POINTL{150, 270}, &effect);
  check(effect == DROPEFFECT_NONE, "drop accepted", "page reached by a drop");
  // A second drag with other files, left; then a stray over without a drag.
  const auto other = make_data_object(Offer::wide_hdrop, {L"C:\\b.txt", L"D:\\папка\\в.pdf"});
  target->DragEnter(other.Get(), MK_LBUTTON, POINTL{0, 0}, &effect);
  target->DragOver(MK_LBUTTON, POINTL{1, 1}, &effect);
  target->DragLeave();
  target->DragOver(MK_LBUTTON, POINTL{2, 2}, &effect);

  using larkomir::host::DragDropKind;
  check(sink.drags.size() == 7, "not one event per step", "drag steps not reported");
  // The checks below index up to drags[6], so a wrong count has to end the function here.
  if (sink.drags.size() != 7) return;
  const std::vector<larkomir::host::Path> file = {L"C:\\a.txt"};
  const std::vector<larkomir::host::Path> other_files = {L"C:\\b.txt", L"D:\\папка\\в.pdf"};
  check(sink.drags[0].kind == DragDropKind::enter && sink.drags[0].paths == file,
        "enter without the paths", "enter");
  // The client area starts at screen point (100, 200), so the drag at (130, 250) becomes (130 -
  // 100, 250 - 200) = (30, 50). The later steps at (140, 260) and (150, 270) give (40, 60) and
  // (50, 70) in the same way.
  check(sink.drags[0].position == larkomir::host::PhysicalPoint{30, 50},
        "enter not in client coordinates", "screen coordinates reported");
  check(sink.drags[1].kind == DragDropKind::over && sink.drags[1].paths == file &&
            sink.drags[1].position == larkomir::host::PhysicalPoint{40, 60},
        "over without the dragged paths or in screen coordinates", "over");
  check(sink.drags[2].kind == DragDropKind::drop && sink.drags[2].paths == file &&
            sink.drags[2].position == larkomir::host::PhysicalPoint{50, 70},
        "drop wrong", "drop");
  check(sink.drags[4].kind == DragDropKind::over && sink.drags[4].paths == other_files,
        "over reported the previous drag's paths", "second drag");
  check(sink.drags[5].kind == DragDropKind::leave && sink.drags[5].paths.empty(), "leave wrong",
        "leave");
  check(sink.drags[6].kind == DragDropKind::over && sink.drags[6].paths.empty(),
        "over after leave kept the left drag's paths", "stray over");
  DestroyWindow(client);
}

// Builds a chain of main, web_view, engine_window and nested, each the child of the one before, to
// show that registration covers descendants at every depth but not the window it starts from.
void registration_on_children() {
  RecordingSink sink;
  const HWND main = make_window(nullptr, 0, 0);
  const HWND web_view = make_window(main, 0, 0);
  const HWND engine_window = make_window(web_view, 0, 0);
  const HWND nested = make_window(engine_window, 0, 0);
  // The engine's own target, which ours must replace.
  const auto engine_target = larkomir::webview2::engine::make_drop_target(main, sink);
  RegisterDragDrop(engine_window, engine_target.Get());
  {
    // The block bounds the life of the registrations: targets is destroyed at its end, and the
    // check after it expects them gone.
    larkomir::webview2::engine::DropTargets targets;
    targets.register_on_children(main, sink);
    const auto probe = larkomir::webview2::engine::make_drop_target(main, sink);
    // A window takes one drop target at a time, so trying to register a probe tells whether one is
    // present: DRAGDROP_E_ALREADYREGISTERED means yes, S_OK means no.
    check(RegisterDragDrop(web_view, probe.Get()) == DRAGDROP_E_ALREADYREGISTERED,
          "the web view's window left without a target", "web view window not covered");
    check(RegisterDragDrop(engine_window, probe.Get()) == DRAGDROP_E_ALREADYREGISTERED,
          "the engine's window kept its own target", "engine window not covered");
    check(RegisterDragDrop(nested, probe.Get()) == DRAGDROP_E_ALREADYREGISTERED,
          "nested child window left without a target", "only direct children covered");
    check(RegisterDragDrop(main, probe.Get()) == S_OK, "the main window itself was registered",
          "wrong window registered");
    // The probe on main was expected to succeed and so left a registration of its own, which is
    // undone here.
    RevokeDragDrop(main);
  }
  // Neither the target from DropTargets nor the one first put on this window may remain; if either
  // did, the revoke would succeed.
  check(RevokeDragDrop(engine_window) == DRAGDROP_E_NOTREGISTERED,
        "target still registered after the web view went", "registration outlives the web view");
  DestroyWindow(main);
}

}  // namespace

int main() {
  // RegisterDragDrop needs OLE initialised on the calling thread, so this comes before every test.
  // The COM pointers are local to the test functions and thus released before OleUninitialize.
  if (FAILED(OleInitialize(nullptr))) {
    larkomir::test_report::fail("OleInitialize failed");
    return larkomir::test_report::print();
  }
  path_collection();
  drag_steps();
  registration_on_children();
  OleUninitialize();
  return larkomir::test_report::print();
}
