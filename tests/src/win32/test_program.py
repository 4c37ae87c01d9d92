"""Larkomir.exe and its test builds under Wine: the main window with its web view, the
single-instance guard, the end of the process, the start-up failure report, the missing-runtime
notice, the web data folder and the default window icon.

The program finds its web engine through the WebView2 loader. Every test but the missing-runtime
one gives it the runtime double (tests/host/webview2/runtime_double) the way the loader documents it,
through WEBVIEW2_BROWSER_EXECUTABLE_FOLDER in the program's environment; the program itself sets
nothing for it.

Usage: test_program.py <test class> <the runtime double's EmbeddedBrowserWebView.dll>
"""

import re
import shutil
import struct
import sys
import unittest
import zlib
from pathlib import Path

import harness

TITLE = "Ларкомир"
GUARD = r"Local\ru.larkomir.desktop"
BACKGROUND = 0xF8F5F3  # COLORREF of red 243, green 245, blue 248
FAILURE_PREFIX = harness.FAILURE_PREFIX
RESOURCES = Path(harness.given("LARKOMIR_RESOURCES"))
# The runtime folder that holds the double's client DLL in EBWebView\x64, as a runtime's does.
RUNTIME_DOUBLE = harness.windows_path(Path(sys.argv[2]).parents[2]) if len(sys.argv) > 2 else None
FAILED_START_EXIT_CODE = 1  # the host's code for a start-up hook that failed
MAIN_WINDOW_CLASS = "LarkomirWindow"  # the host's window class
WEB_VIEW_CLASS = "LarkomirWebView2DoubleView"  # the runtime double's page window
WEB_DATA_FOLDER = "ru.larkomir.desktop"
START_URL = "https://app.larkomir.ru/"
DOWNLOAD_PAGE = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
MISSING_RUNTIME_CONTENT = (
    "Could not find the WebView2 Runtime.\n\n"
    f"Make sure it is installed or download it from <A href=\"{DOWNLOAD_PAGE}\">{DOWNLOAD_PAGE}</A>"
    "\n\nYou may have it installed on another user account, but it is not available for this one."
    "\n")


def truncating_half(value):
    """value / 2 rounded toward zero, as C++'s integer division does."""
    return int(value / 2)


def expected_position(info, client_width, client_height):
    """The outer top-left corner that centring on the work area gives: the frame's full width is
    added, of its height only the part above the client area."""
    frame_width = (info["right"] - info["left"]) - info["client_width"]
    frame_top = info["client_top"] - info["top"]
    work_width = info["work_right"] - info["work_left"]
    work_height = info["work_bottom"] - info["work_top"]
    return (info["work_left"] + truncating_half(work_width - (client_width + frame_width)),
            info["work_top"] + truncating_half(work_height - (client_height + frame_top)))


def png_rgba(path):
    """The pixels of an 8-bit RGBA PNG without interlacing, undoing the five scanline filters."""
    data = path.read_bytes()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        (length,) = struct.unpack_from(">I", data, at)
        kind = data[at + 4:at + 8]
        if kind == b"IHDR":
            width, height = struct.unpack_from(">II", data, at + 8)
        elif kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw, stride, rows = zlib.decompress(idat), width * 4, []
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, up_left = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
                predictor = left if distances[0] <= min(distances[1:]) else (
                    up if distances[1] <= distances[2] else up_left)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, b"".join(rows)


def read_log(path):
    try:
        return path.read_text(encoding="utf-8").splitlines()
    except FileNotFoundError:
        return []


def logged(path, pattern):
    """The first line of the runtime double's call log that matches `pattern`, or None."""
    regex = re.compile(pattern)
    return next((line for line in read_log(path) if regex.search(line)), None)


class WineTestCase(unittest.TestCase):
    screen = harness.SCREEN
    runtime = True  # False: no WebView2 Runtime at all

    def setUp(self):
        self.wine = harness.Session(self.screen).__enter__()
        self.addCleanup(self.wine.__exit__, None, None, None)
        self.wine.env.pop("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", None)
        if self.runtime:
            if not RUNTIME_DOUBLE:
                raise RuntimeError("the runtime double's folder is not given")
            self.wine.env["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = RUNTIME_DOUBLE

    def runtime_double(self, *script):
        """Has the runtime double follow `script` and log its calls; returns the log's path."""
        log = self.wine.scratch / "calls.log"
        script_file = self.wine.scratch / "script.txt"
        script_file.write_text("\n".join(script) + "\n", encoding="utf-8")
        self.wine.env.update({
            "LARKOMIR_WEBVIEW2_DOUBLE_LOG": harness.windows_path(log),
            "LARKOMIR_WEBVIEW2_DOUBLE_SCRIPT": harness.windows_path(script_file),
        })
        return log

    def wait_logged(self, log, pattern, program):
        """Waits until the call log has a line that matches `pattern`; fails if the program ends
        first."""
        return harness.wait_until(
            lambda: logged(log, pattern) or (not program.running() and self.fail(
                f"the program ended with {program.process.returncode} before {pattern}")),
            f"{pattern} in the call log")

    def window_info_once(self, condition, deadline_s=30.0):
        """The main window's information once `condition` holds for it (the screen shows what a
        window painted only a moment later); the last one read if it never does, for the
        assertions that follow to show."""
        last = {}

        def read():
            nonlocal last
            last = self.wine.helper("window-info", TITLE)
            return condition(last)

        try:
            harness.wait_until(read, "the window's state", deadline_s)
        except AssertionError:
            pass
        return last

    def start_first(self, name="Larkomir.exe"):
        """Starts the program and waits for its window; returns the process and the window's pid."""
        program = self.wine.start(name)
        shown = self.wine.wait_window(TITLE)
        return program, shown["pid"]

    def close_and_expect_zero(self, program):
        self.wine.helper("close", TITLE)
        self.assertEqual(program.wait(), 0, "closing the window ends the process with 0")


class MainWindow(WineTestCase):
    def test_frame_size_place_icons_and_close(self):
        program, _ = self.start_first()
        info = self.wine.helper("window-info", TITLE)
        self.assertEqual(info["title"], TITLE)
        self.assertEqual((info["client_width"], info["client_height"]), (1360, 860))
        self.assertEqual((info["left"], info["top"]), expected_position(info, 1360, 860))
        self.assertTrue(info["overlapped_window"], "title bar, sizing border, min/max/close")
        self.assertTrue(info["visible"] and info["foreground"], "shown and activated")
        self.assertFalse(info["iconic"] or info["zoomed"])
        self.assertFalse(info["class_icon"] or info["class_small_icon"], "no class icon")
        caption = self.wine.helper("caption-icon", TITLE)
        self.assertGreater(caption["square_pixels"], 20, "the program's icon in the caption")
        self.close_and_expect_zero(program)
        self.assertEqual(self.wine.helper("count-windows", TITLE)["count"], 0)

    def test_background_colour_of_the_window_and_of_the_web_view(self):
        """The colour #F3F5F8 twice: the window's own (WM_ERASEBKGND) and the web view's default
        background. Once the web view exists, its window covers the whole client area, so the
        window's own colour is looked at before: the window is created and shown before the web
        engine is started, and the runtime double holds the engine's environment back until the
        test lets it go. Until then no child window exists: what the screen shows is the window's
        own painting. Afterwards the double's page window, which paints the colour the program
        gave the controller (white, the engine's default, if none), shows at the centre."""
        release = self.wine.scratch / "release"
        log = self.runtime_double(f"environment-waits-for {harness.windows_path(release)}")
        program, _ = self.start_first()
        self.wait_logged(log, r"^environment creation waits for ", program)
        before = self.window_info_once(
            lambda i: i["centre_class"] == MAIN_WINDOW_CLASS and i["colour"] == BACKGROUND)
        self.assertEqual(before["centre_class"], MAIN_WINDOW_CLASS, "no child window yet")
        self.assertEqual(before["colour"], BACKGROUND, "the window's own background")

        release.touch()
        self.wait_logged(log, r"^ICoreWebView2::Navigate ", program)
        self.assertIsNotNone(logged(log, r"^ICoreWebView2Controller2::put_DefaultBackgroundColor "
                                         r"A 255 R 243 G 245 B 248$"))
        after = self.window_info_once(
            lambda i: i["centre_class"] == WEB_VIEW_CLASS and i["colour"] == BACKGROUND)
        self.assertEqual(after["centre_class"], WEB_VIEW_CLASS,
                         "the web view's window over the client area")
        self.assertEqual(after["colour"], BACKGROUND, "the web view's default background")
        self.close_and_expect_zero(program)

    def test_minimum_inner_size_holds(self):
        program, _ = self.start_first()
        resized = self.wine.helper("resize", TITLE, 100, 100)
        self.assertEqual((resized["client_width"], resized["client_height"]), (500, 380))
        self.close_and_expect_zero(program)

    def test_end_of_session_ends_with_zero(self):
        program, _ = self.start_first()
        self.wine.helper("end-session", TITLE)
        self.assertEqual(program.wait(), 0)

    def test_without_icon_group_starts_without_caption_icon(self):
        program, _ = self.start_first("Larkomir-without-icons.exe")
        caption = self.wine.helper("caption-icon", TITLE)
        self.assertEqual(caption["square_pixels"], 0, "no icon of ours in the caption")
        info = self.window_info_once(lambda i: i["centre_class"] == WEB_VIEW_CLASS)
        self.assertEqual((info["centre_class"], info["colour"]), (WEB_VIEW_CLASS, BACKGROUND))
        self.close_and_expect_zero(program)


class SingleInstance(WineTestCase):
    def test_second_start_restores_a_minimised_window(self):
        first, pid = self.start_first()
        self.wine.helper("minimise", TITLE)
        second = self.wine.start("Larkomir.exe")
        self.assertEqual(second.wait(), 0)
        info = harness.wait_until(
            lambda: (lambda i: i if not i["iconic"] and i["foreground"] else None)(
                self.wine.helper("window-info", TITLE)), "the window restored and in front")
        self.assertEqual(info["pid"], pid, "the first instance's window, no new one")
        self.assertEqual(self.wine.helper("count-windows", TITLE)["count"], 1)
        self.close_and_expect_zero(first)

    def test_second_start_brings_the_window_to_the_front(self):
        first, pid = self.start_first()
        _, release = self.wine.hold("window", "Другое окно")
        self.addCleanup(release)
        harness.wait_until(lambda: not self.wine.helper("window-info", TITLE)["foreground"],
                           "another window in front")
        second = self.wine.start("Larkomir.exe")
        self.assertEqual(second.wait(), 0)
        info = harness.wait_until(
            lambda: (lambda i: i if i["foreground"] else None)(self.wine.helper("window-info", TITLE)),
            "the first window in front")
        self.assertEqual(info["pid"], pid)
        self.assertFalse(info["iconic"])
        self.assertEqual(self.wine.helper("count-windows", TITLE)["count"], 1)
        self.close_and_expect_zero(first)

    def test_second_start_before_the_first_has_a_window(self):
        # The helper holds the guard the way a first instance does before its window exists.
        _, release = self.wine.hold("mutex", GUARD)
        self.addCleanup(release)
        second = self.wine.start("Larkomir.exe")
        self.assertEqual(second.wait(), 0)
        self.assertEqual(self.wine.helper("count-windows", TITLE)["count"], 0)

    def test_guard_name_held_by_an_event_makes_every_start_a_first_instance(self):
        _, release = self.wine.hold("event", GUARD)
        self.addCleanup(release)
        first, _ = self.start_first()
        second = self.wine.start("Larkomir.exe")
        harness.wait_until(lambda: self.wine.helper("count-windows", TITLE)["count"] == 2,
                           "a window of each start")
        self.assertTrue(first.running() and second.running())
        for left in (1, 0):
            self.wine.helper("close", TITLE)
            harness.wait_until(lambda: self.wine.helper("count-windows", TITLE)["count"] == left,
                               f"{left} window(s) left")
        self.assertEqual((first.wait(), second.wait()), (0, 0))

    def test_start_after_the_first_ended_is_a_first_instance(self):
        first, first_pid = self.start_first()
        self.close_and_expect_zero(first)
        again, again_pid = self.start_first()
        self.assertNotEqual(again_pid, first_pid)
        self.close_and_expect_zero(again)

    # Each dialog of ours, open while the main window is minimised. The questions and the report
    # share the main window's title, and only the main window counts: a second start restores it,
    # and the dialog comes back with it, owned by it, in front of it and with the focus.
    # row: the double's script (None: no runtime at all), the dialog's title, how the dialog ends
    # (the helper's command that answers it; "close": the main window closed) and the exit code.
    DIALOGS = {
        "hang_question": (
            ["after ICoreWebView2::Navigate@1 raise ProcessFailed 2"] * 2, TITLE, "close", 0),
        "certificate_question": (
            ["after ICoreWebView2::Navigate@1 raise NavigationStarting " + START_URL + " 1",
             "after ICoreWebView2::Navigate@1 raise ServerCertificateErrorDetected " + START_URL
             + " 2",  # COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED
             "after ICoreWebView2::Navigate@1 raise NavigationCompleted 0 2"],
            TITLE, "close", 0),
        "late_failure_report": (
            ["after ICoreWebView2::Navigate raise BrowserCrash failed-first"], TITLE,
            "message-box", FAILED_START_EXIT_CODE),
        "missing_runtime_notice": (None, "Error", "task-dialog", FAILED_START_EXIT_CODE),
    }

    def second_start_with_a_dialog_open(self, row):
        script, dialog_title, answer, exit_code = self.DIALOGS[row]
        if script is None:
            self.wine.env.pop("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", None)
        else:
            self.runtime_double(*script)
        first, pid = self.start_first()
        harness.wait_until(
            lambda: (lambda d: d and d.get("found") and d["visible"])(
                self.wine.run_console(harness.HELPER, "dialog-info", dialog_title)[1]),
            f"the dialog {dialog_title!r}")
        self.wine.helper("minimise", TITLE)
        self.assertEqual(self.wine.helper("dialog-info", dialog_title)["owner_iconic"], True,
                         "the dialog's owner is the window minimised")

        second = self.wine.start("Larkomir.exe")
        self.assertEqual(second.wait(), 0)
        info = harness.wait_until(
            lambda: (lambda i: i if not i["iconic"] else None)(
                self.wine.helper("window-info", TITLE)), "the main window restored")
        self.assertEqual(info["pid"], pid, "the first instance's window, no new one")
        dialog = harness.wait_until(
            lambda: (lambda d: d if d["visible"] and d["foreground"] else None)(
                self.wine.helper("dialog-info", dialog_title)),
            "the dialog shown again, with the focus")
        self.assertEqual((dialog["owner_title"], dialog["owner_class"]), (TITLE, MAIN_WINDOW_CLASS),
                         "owned by the main window")
        self.assertTrue(dialog["above_owner"], "in front of the main window")

        if answer == "close":
            self.wine.helper("close", TITLE)
        else:
            self.wine.helper(answer, dialog_title, int(harness.DEADLINE_S * 1000))
        self.assertEqual(first.wait(), exit_code)

    def test_second_start_with_the_hang_question_open(self):
        self.second_start_with_a_dialog_open("hang_question")

    def test_second_start_with_the_certificate_question_open(self):
        self.second_start_with_a_dialog_open("certificate_question")

    def test_second_start_with_the_late_failure_report_open(self):
        self.second_start_with_a_dialog_open("late_failure_report")

    def test_second_start_with_the_missing_runtime_notice_open(self):
        self.second_start_with_a_dialog_open("missing_runtime_notice")


class StartupFailure(WineTestCase):
    def test_report_text_caption_and_exit_code(self):
        program = self.wine.start("Larkomir-start-failure.exe")
        box = self.wine.helper("message-box", TITLE, int(harness.DEADLINE_S * 1000))
        self.assertEqual(box["caption"], TITLE)
        self.assertEqual(box["text"],
                         FAILURE_PREFIX + "runtime error: the event loop is refused by this test build")
        self.assertFalse(box["owned"], "no owner window")
        self.assertEqual(box["buttons"], "OK", "the OK button alone")
        self.assertTrue(box["icon"], "the error icon")
        self.assertEqual(program.wait(), 0, "exit code 0 after the report")


class MissingRuntime(WineTestCase):
    """No WebView2 Runtime at all: no runtime folder given (or one an elevated run ignores), and
    the prefix has no runtime registered. The window host's notice appears instead of the web view; after OK the start has
    failed and the process ends with the host's failure code. The start-up failure report is not
    shown: it would hold the process until someone closed it, and end it with 0."""

    runtime = False

    def test_notice_read_back_then_the_failed_start_ends_the_process(self):
        self.expect_notice_then_failed_start(self.wine.start("Larkomir.exe"))

    def test_an_administrators_run_ignores_the_users_runtime_variable(self):
        """Any process of the user can set WEBVIEW2_BROWSER_EXECUTABLE_FOLDER; run elevated, the
        program does not load a runtime from where it names."""
        self.wine.env["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = RUNTIME_DOUBLE
        self.expect_notice_then_failed_start(self.wine.start("Larkomir.exe", elevated=True))

    def expect_notice_then_failed_start(self, program):
        notice = self.wine.helper("task-dialog", "Error", int(harness.DEADLINE_S * 1000))
        self.assertEqual(notice["title"], "Error")
        self.assertTrue(notice["owned"], "owned by the empty main window")
        self.assertTrue(notice["icon"], "the error icon")
        self.assertEqual(notice["buttons"], "OK", "one OK button")
        # The content is the one label, a link control: its text with the link's markup.
        self.assertEqual(notice["label_classes"], "SysLink")
        self.assertEqual(notice["labels"], MISSING_RUNTIME_CONTENT)
        self.assertEqual(program.wait(), FAILED_START_EXIT_CODE)
        self.assertEqual(self.wine.helper("count-windows", TITLE)["count"], 0)


class FixedRuntime(WineTestCase):
    """A build with a fixed runtime folder beside the executable (Larkomir-fixed-runtime.exe, the
    runtime double there): the program sets WEBVIEW2_BROWSER_EXECUTABLE_FOLDER and hands the folder
    to environment creation itself, so that an elevated run, whose loader ignores the variable,
    finds the runtime too."""

    runtime = False  # none but the program's own folder

    def check_runs_on_its_own_runtime(self, elevated):
        log = self.runtime_double()
        program = self.wine.start("Larkomir-fixed-runtime.exe", elevated=elevated)
        self.wait_logged(log, r"^ICoreWebView2::Navigate ", program)
        self.assertIsNone(logged(log, r"^CreateWebViewEnvironmentWithOptionsInternal .*runtimeType 0"),
                          "started as a fixed runtime, not an installed one")
        self.wine.wait_window(TITLE)
        self.close_and_expect_zero(program)

    def test_as_a_user_starts_it(self):
        self.check_runs_on_its_own_runtime(elevated=False)

    def test_run_as_administrator(self):
        self.check_runs_on_its_own_runtime(elevated=True)


class WebDataFolder(WineTestCase):
    """The web engine's user data folder: "ru.larkomir.desktop" in the user's local application
    data folder, created when it is missing and handed over with its contents on the next run."""

    def start_and_wait_for_the_web_view(self, log):
        program, _ = self.start_first()
        self.wait_logged(log, r"^ICoreWebView2::Navigate ", program)
        line = logged(log, r"^CreateWebViewEnvironmentWithOptionsInternal ")
        return program, line.split(" userDataFolder ", 1)[1]

    def test_created_when_missing_and_reused_with_its_contents(self):
        local = harness.PREFIX / "drive_c" / "users"
        for stale in local.glob(f"*/AppData/Local/{WEB_DATA_FOLDER}"):
            shutil.rmtree(stale)
        log = self.runtime_double()

        program, folder = self.start_and_wait_for_the_web_view(log)
        self.assertRegex(folder, r"^C:\\users\\[^\\]+\\AppData\\Local\\ru\.larkomir\.desktop$")
        created = harness.unix_path(folder)
        self.assertTrue(created.is_dir(), "created before the engine starts")
        self.assertEqual(list(created.iterdir()), [], "the program itself puts nothing there")
        self.close_and_expect_zero(program)

        # What the engine keeps there: the program must neither clear nor replace it.
        cookies = created / "EBWebView" / "Default" / "Network" / "Cookies"
        cookies.parent.mkdir(parents=True)
        cookies.write_bytes(b"session=signed-in")
        log.unlink()
        program, again = self.start_and_wait_for_the_web_view(log)
        self.assertEqual(again, folder)
        self.assertEqual(cookies.read_bytes(), b"session=signed-in")
        self.assertEqual(sorted(p.name for p in created.rglob("*")),
                         ["Cookies", "Default", "EBWebView", "Network"])
        self.close_and_expect_zero(program)

    def test_local_app_data_folder_elsewhere(self):
        """The local application data folder redirected, as Windows' folder redirection does."""
        blocker = self.wine.scratch / "a-file"
        blocker.write_text("not a folder")
        cases = [
            # /proc takes no new entries, whoever asks: the web data folder cannot be created,
            # so the web view is not built and the start fails with its report.
            ("a folder no one may write to", r"Z:\proc", False),
            # Under a file: Windows cannot give the folder's path at all; the engine then keeps
            # its data in its own default place, and the program runs.
            ("a folder that cannot exist", harness.windows_path(blocker / "Local"), True),
        ]
        for name, value, runs in cases:
            with self.subTest(name), harness.local_app_data_at(self.wine, value):
                log = self.runtime_double()
                log.unlink(missing_ok=True)
                program = self.wine.start("Larkomir.exe")
                if runs:
                    self.wait_logged(log, r"^ICoreWebView2::Navigate ", program)
                    self.assertIsNotNone(logged(
                        log, r"^CreateWebViewEnvironmentWithOptionsInternal .* userDataFolder "
                             r"\(null\)$"))
                    self.close_and_expect_zero(program)
                else:
                    # The window was shown: the failed start is reported before it ends.
                    box = self.wine.helper("message-box", TITLE, int(harness.DEADLINE_S * 1000))
                    self.assertTrue(box["text"].startswith(FAILURE_PREFIX), box["text"])
                    self.assertGreater(len(box["text"]), len(FAILURE_PREFIX), "a description")
                    self.assertEqual(program.wait(), FAILED_START_EXIT_CODE)
                    self.assertIsNone(logged(log, r"CreateWebViewEnvironment"),
                                      "the engine is not started")
                    self.assertFalse(Path("/proc", WEB_DATA_FOLDER).exists())


class ConfigurationThreadFailure(WineTestCase):
    def test_notice_on_standard_error_and_exit_code_101(self):
        notice = self.wine.scratch / "stderr"
        with open(notice, "wb") as stderr:
            program = self.wine.start("Larkomir-thread-failure.exe", stderr=stderr)
        self.assertEqual(program.wait(), 101)
        # Wine's own start-up messages may share the stream; the program's line stands alone.
        lines = notice.read_bytes().decode("utf-8", "replace").splitlines()
        ours = [line for line in lines if line.startswith("unable to create thread with 8MiB stack")]
        self.assertEqual(len(ours), 1, lines)
        self.assertRegex(ours[0], r"^unable to create thread with 8MiB stack: \S.*")
        self.assertEqual(self.wine.helper("count-windows", TITLE)["count"], 0)


class DefaultWindowIcon(WineTestCase):
    def test_at_32_pixels_it_is_the_32_pixel_image_unscaled(self):
        code, probe = self.wine.run_console(harness.BIN_DIR / "larkomir-icon-probe.exe")
        self.assertEqual(code, 0, probe)
        width, height, pixels = png_rgba(RESOURCES / "icons" / "icon-32.png")
        self.assertEqual((probe["width"], probe["height"]), (width, height))
        self.assertEqual(bytes.fromhex(probe["rgba"]), pixels)


class WindowIcons(WineTestCase):
    def test_small_icon_set_and_no_big_icon(self):
        code, icons = self.wine.run_console(harness.BIN_DIR / "larkomir-window-icons-probe.exe")
        self.assertEqual(code, 0, icons)
        self.assertEqual(icons["with_icon"], {"small": True, "big": False})
        self.assertEqual(icons["without_icon"], {"small": False, "big": False})


class SmallScreen(WineTestCase):
    """A work area lower than the window (728 pixels): the window keeps its size and reaches
    beyond the work area by half the excess on each side."""

    screen = "1600x728"

    def test_window_keeps_its_size_and_overhangs_evenly(self):
        program, _ = self.start_first()
        info = self.wine.helper("window-info", TITLE)
        self.assertEqual((info["client_width"], info["client_height"]), (1360, 860))
        self.assertEqual(info["work_bottom"] - info["work_top"], 728)
        self.assertEqual((info["left"], info["top"]), expected_position(info, 1360, 860))
        self.assertLess(info["top"], info["work_top"], "above the work area")
        self.assertGreater(info["left"], info["work_left"], "horizontally inside")
        # Restored by a second start, it still has its full size.
        self.wine.helper("minimise", TITLE)
        self.assertEqual(self.wine.start("Larkomir.exe").wait(), 0)
        restored = harness.wait_until(
            lambda: (lambda i: i if not i["iconic"] else None)(self.wine.helper("window-info", TITLE)),
            "the window restored")
        self.assertEqual((restored["client_width"], restored["client_height"]), (1360, 860))
        self.close_and_expect_zero(program)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:2], verbosity=2)
