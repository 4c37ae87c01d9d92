"""Larkomir.exe and its test builds under Wine: the main window, the single-instance guard, the
end of the process, the start-up failure report and the default window icon."""

import struct
import sys
import unittest
import zlib
from pathlib import Path

import harness

TITLE = "Ларкомир"
GUARD = r"Local\ru.larkomir.desktop"
BACKGROUND = 0xF8F5F3  # COLORREF of red 243, green 245, blue 248
FAILURE_PREFIX = ("Не удалось открыть приложение. Проверьте, установлен ли Microsoft Edge WebView2 "
                  "Runtime, и запустите приложение снова.\n\n")
RESOURCES = Path(harness.given("LARKOMIR_RESOURCES"))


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


class WineTestCase(unittest.TestCase):
    screen = harness.SCREEN

    def setUp(self):
        self.wine = harness.Session(self.screen).__enter__()
        self.addCleanup(self.wine.__exit__, None, None, None)

    def start_first(self, name="Larkomir.exe"):
        """Starts the program and waits for its window; returns the process and the window's pid."""
        program = self.wine.start(name)
        shown = self.wine.wait_window(TITLE)
        return program, shown["pid"]

    def close_and_expect_zero(self, program):
        self.wine.helper("close", TITLE)
        self.assertEqual(program.wait(), 0, "closing the window ends the process with 0")


class MainWindow(WineTestCase):
    def test_frame_size_place_colour_icons_and_close(self):
        program, _ = self.start_first()
        info = self.wine.helper("window-info", TITLE)
        self.assertEqual(info["title"], TITLE)
        self.assertEqual((info["client_width"], info["client_height"]), (1360, 860))
        self.assertEqual((info["left"], info["top"]), expected_position(info, 1360, 860))
        self.assertTrue(info["overlapped_window"], "title bar, sizing border, min/max/close")
        self.assertTrue(info["visible"] and info["foreground"], "shown and activated")
        self.assertFalse(info["iconic"] or info["zoomed"])
        self.assertEqual(info["colour"], BACKGROUND, "the client area shows #F3F5F8")
        self.assertFalse(info["class_icon"] or info["class_small_icon"], "no class icon")
        caption = self.wine.helper("caption-icon", TITLE)
        self.assertGreater(caption["square_pixels"], 20, "the program's icon in the caption")
        self.close_and_expect_zero(program)
        self.assertEqual(self.wine.helper("count-windows", TITLE)["count"], 0)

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
        self.assertEqual(self.wine.helper("window-info", TITLE)["colour"], BACKGROUND)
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
    unittest.main(argv=sys.argv, verbosity=2)
