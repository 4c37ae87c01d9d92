"""Runs Windows programs of ours under Wine on a virtual X display and talks to them through
larkomir-test-helper.exe. See tests/wine/README.md.

Every wait is on a condition with a generous deadline: the tests share a loaded 2-core machine.
"""

import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Generous on purpose: a cold Wine process start can take several seconds on a loaded machine.
DEADLINE_S = 90.0

def given(name):
    """A setting that larkomir_add_wine_test (tests/wine/WineTests.cmake) puts into the
    environment; without it the harness would work in the wrong place, so it stops."""
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run Wine tests through ctest")
    return value


BIN_DIR = Path(given("LARKOMIR_BIN_DIR"))
PREFIX = Path(given("LARKOMIR_WINE_PREFIX"))
SCREEN = os.environ.get("LARKOMIR_SCREEN", "1920x1080")
# The X display is larger than any screen a test asks for; the screen that Windows programs see
# is Wine's virtual desktop, in which Wine also draws the window frames and captions itself.
XVFB_SCREEN = "2560x1600"
HELPER = BIN_DIR / "larkomir-test-helper.exe"


def wine_environment(display=None):
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": str(PREFIX),
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        # Never offer to install Mono or Gecko: their dialogs would wait for ever on the
        # invisible display.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        # Wine converts command lines and console output with the Unix locale's character set.
        "LC_ALL": "C.UTF-8",
    })
    if display is not None:
        env["DISPLAY"] = display
    return env


def wait_until(condition, what, deadline_s=DEADLINE_S):
    """Polls `condition` until it returns a true value, which it returns; fails after the deadline."""
    end = time.monotonic() + deadline_s
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


def wait_for_wineserver(env):
    """Waits until the prefix's wineserver has ended, so that the next start has a clean slate."""
    subprocess.run(["wineserver", "-w"], env=env, timeout=DEADLINE_S * 2, check=False)


# On a loaded machine Wine now and then ends a console program with exit code 1 before the
# program's own code runs: nothing printed, nothing said on standard error. Every program the
# tests run this way (reg, our helpers) prints before it ends, so such a run is tried again, twice
# at most, and never one that printed.
ATTEMPTS = 3


def never_ran(code, printed, said):
    return code != 0 and not printed and not said


def run_quietly(command, env):
    with tempfile.TemporaryDirectory() as scratch:  # files, not pipes: see Program
        printed, said = Path(scratch) / "printed", Path(scratch) / "said"
        for attempt in range(ATTEMPTS):
            with open(printed, "wb") as stdout, open(said, "wb") as stderr:
                code = subprocess.run(command, env=env, timeout=600, stdout=stdout,
                                      stderr=stderr).returncode
            if not never_ran(code, printed.read_bytes(), said.read_bytes()):
                break
            print(f"harness: {command} ended with {code} before it ran; trying again",
                  file=sys.stderr)
            time.sleep(0.5)
        if code != 0:
            raise subprocess.CalledProcessError(code, command)


def prepare_prefix():
    """Creates the private prefix once; later calls find it and return at once."""
    stamp = PREFIX / ".larkomir-prefix-ready"
    if stamp.exists():
        return
    shutil.rmtree(PREFIX, ignore_errors=True)
    PREFIX.parent.mkdir(parents=True, exist_ok=True)
    env = wine_environment()
    env.pop("DISPLAY", None)
    run_quietly(["wine", "wineboot", "-i"], env)
    # Every program runs in the virtual desktop "Default".
    run_quietly(["wine", "reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop",
                 "/d", "Default", "/f"], env)
    wait_for_wineserver(env)
    stamp.touch()


def set_screen(screen):
    """Sizes the virtual desktop, which is the screen that the next Wine session sees."""
    current = PREFIX / ".larkomir-screen"
    if current.exists() and current.read_text() == screen:
        return
    env = wine_environment()
    env.pop("DISPLAY", None)
    run_quietly(["wine", "reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v",
                 "Default", "/d", screen, "/f"], env)
    wait_for_wineserver(env)
    current.write_text(screen)


def windows_path(path):
    """A Unix path as Wine's drive Z: shows it."""
    return "Z:" + str(path).replace("/", "\\")


def double_log(path, timed=False):
    """The runtime double's call log (tests/host/webview2/README.md): its lines without the time
    each starts with, or with `timed`, (seconds since the first line, line) pairs."""
    try:
        lines = path.read_text(encoding="utf-8").splitlines()
    except FileNotFoundError:
        return []
    split = [line.split("\t", 1) if "\t" in line else ("", line) for line in lines]
    if not timed:
        return [text for _, text in split]
    def seconds(stamp):
        if not stamp:
            return 0.0
        hours, minutes, rest = stamp.rstrip("Z").split("T")[1].split(":")
        return int(hours) * 3600 + int(minutes) * 60 + float(rest)
    start = seconds(split[0][0]) if split else 0.0
    return [((seconds(stamp) - start) % 86400, text) for stamp, text in split]


def unix_path(path):
    """Where a path on the prefix's drive C: (or on Z:) lies on the Unix side."""
    drive, rest = path[:2].upper(), path[3:].replace("\\", "/")
    if drive == "C:":
        return PREFIX / "drive_c" / rest
    if drive == "Z:":
        return Path("/") / rest
    raise ValueError(f"not on drive C: or Z:: {path}")


# Where Windows keeps the location of the user's local application data folder
# (FOLDERID_LocalAppData); Wine, too, reads it from there.
SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
# Holds the folder's location while a test has moved the folder: a test that was killed leaves it
# behind, and the next session puts the folder back.
LOCAL_APP_DATA_MOVED = PREFIX / ".larkomir-local-app-data-moved"


def local_app_data(env):
    """The registered location, unexpanded (Wine's own is %USERPROFILE%\\AppData\\Local)."""
    for attempt in range(ATTEMPTS):
        with tempfile.TemporaryFile() as output:  # a file, not a pipe: see Program
            code = subprocess.run(["wine", "reg", "query", SHELL_FOLDERS, "/v", "Local AppData"],
                                  env=env, timeout=600, stdout=output,
                                  stderr=subprocess.DEVNULL).returncode
            output.seek(0)
            listing = output.read().decode("utf-8", "replace")
        if not never_ran(code, listing, "") or attempt == ATTEMPTS - 1:
            break
        time.sleep(0.5)
    for line in listing.splitlines():
        name, _, rest = line.strip().partition("    ")
        kind, _, value = rest.strip().partition("    ")
        if name == "Local AppData" and kind == "REG_EXPAND_SZ":
            return value
    raise RuntimeError(f"no Local AppData in {SHELL_FOLDERS}")


def set_local_app_data(env, value):
    run_quietly(["wine", "reg", "add", SHELL_FOLDERS, "/v", "Local AppData", "/t",
                 "REG_EXPAND_SZ", "/d", value, "/f"], env)


def put_local_app_data_back(env):
    if LOCAL_APP_DATA_MOVED.exists():
        set_local_app_data(env, LOCAL_APP_DATA_MOVED.read_text(encoding="utf-8"))
        LOCAL_APP_DATA_MOVED.unlink()


@contextlib.contextmanager
def local_app_data_at(session, value):
    """The user's local application data folder is `value` (a Windows path) for the programs
    started inside the block, as folder redirection sets it on Windows."""
    LOCAL_APP_DATA_MOVED.write_text(local_app_data(session.env), encoding="utf-8")
    try:
        set_local_app_data(session.env, value)
        yield
    finally:
        put_local_app_data_back(session.env)


class Xvfb:
    """A virtual X display of the given size, on a display number that Xvfb picks itself."""

    def __init__(self, screen):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Program:
    """A Windows program started under Wine; its exit code is what `wine` returns.

    Its output goes to files or nowhere, never to pipes: `wine` may start the prefix's
    long-lived processes (wineserver, explorer), which would inherit a pipe and keep it open."""

    def __init__(self, session, exe, args=(), stdout=subprocess.DEVNULL,
                 stderr=subprocess.DEVNULL):
        self.process = subprocess.Popen(["wine", str(exe), *map(str, args)], env=session.env,
                                        stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr)

    def wait(self, deadline_s=DEADLINE_S):
        """The exit code; fails if the program has not ended by the deadline."""
        try:
            self.process.wait(timeout=deadline_s)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError("the program did not end in time") from None
        return self.process.returncode

    def running(self):
        return self.process.poll() is None


class Session:
    """One Wine session on a fresh display: use it as a context manager."""

    def __init__(self, screen=SCREEN):
        self.screen = screen

    def __enter__(self):
        prepare_prefix()
        put_local_app_data_back(wine_environment())
        wait_for_wineserver(wine_environment())
        set_screen(self.screen)
        self.xvfb = Xvfb(XVFB_SCREEN)
        self.env = wine_environment(self.xvfb.display)
        self.scratch = Path(tempfile.mkdtemp(prefix="larkomir-wine-"))
        self.programs = []
        self.outputs = 0
        return self

    def __exit__(self, *exc):
        for program in self.programs:
            if program.running():
                program.process.kill()
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        wait_for_wineserver(self.env)
        self.xvfb.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)
        return False

    def start(self, name, stderr=subprocess.DEVNULL, elevated=False):
        """Starts bin/<name> under Wine; its standard error goes to `stderr` (a file).

        Wine gives every process an administrator's full token. The program runs as a user
        starts it, without elevation (through the helper's as-invoker), unless `elevated`."""
        if elevated:
            program = Program(self, BIN_DIR / name, stderr=stderr)
        else:
            program = Program(self, HELPER, ("as-invoker", windows_path(BIN_DIR / name)),
                              stderr=stderr)
        self.programs.append(program)
        return program

    def run_console(self, exe, *args):
        """Runs a console program of ours to its end; returns its exit code and the last line it
        printed, parsed as JSON."""
        self.run_console_text(exe, *args)
        self.last_output_empty = not self.last_printed
        lines = self.last_printed.decode("utf-8").strip().splitlines()
        return self.last_code, json.loads(lines[-1]) if lines else None

    def reg(self, *args):
        """Runs Wine's reg with `args` to its end (tried again if Wine ended it before it ran, as
        run_quietly says) and returns its exit code and what it printed."""
        for attempt in range(ATTEMPTS):
            self.run_console_text("reg", *args)
            if not never_ran(self.last_code, self.last_printed, self.last_errors.read_bytes()):
                break
            print(f"harness: reg {args} ended with {self.last_code} before it ran; trying again",
                  file=sys.stderr)
            time.sleep(0.5)
        return self.last_code, self.last_printed.decode("utf-8", "replace")

    def run_console_text(self, exe, *args):
        """Runs a console program to its end; its exit code and output in last_code and
        last_printed, what it said on standard error in the file last_errors."""
        self.outputs += 1
        output = self.scratch / f"output-{self.outputs}"
        self.last_errors = self.scratch / f"errors-{self.outputs}"
        with open(output, "wb") as stdout, open(self.last_errors, "wb") as stderr:
            program = Program(self, exe, args, stdout=stdout, stderr=stderr)
            self.last_code = program.wait(DEADLINE_S * 2)
        self.last_printed = output.read_bytes()

    def helper(self, *args, expect_code=0):
        """Runs one helper command and returns the JSON object it printed; a run that Wine ended
        before it ran is tried again, as run_quietly says."""
        for attempt in range(ATTEMPTS):
            code, report = self.run_console(HELPER, *args)
            silent = report is None and self.last_output_empty and not self.last_errors.read_bytes()
            if not (silent and code != expect_code) or attempt == ATTEMPTS - 1:
                break
            print(f"harness: the helper {args} ended with {code} before it ran; trying again",
                  file=sys.stderr)
            time.sleep(0.5)
        if code != expect_code or report is None:
            errors = self.last_errors.read_bytes().decode("utf-8", "replace").strip()
            said = f"; standard error: {errors}" if errors else ""
            raise AssertionError(f"helper {args} ended with {code}: {report}{said}")
        return report

    def wait_window(self, title):
        return self.helper("wait-window", title, int(DEADLINE_S * 1000))

    def hold(self, kind, name):
        """Keeps a named object (mutex, event) or a window of the helper until the returned
        function is called."""
        self.outputs += 1
        output = self.scratch / f"output-{self.outputs}"
        stop_file = self.scratch / f"stop-{self.outputs}"
        with open(output, "wb") as stdout:
            holder = Program(self, HELPER, ("hold", kind, name, windows_path(stop_file)),
                             stdout=stdout)
        self.programs.append(holder)
        text = wait_until(lambda: output.read_bytes().decode("utf-8").strip(),
                          f"the helper to hold {kind} {name}")
        report = json.loads(text.splitlines()[0])
        if not report.get("ready"):
            raise AssertionError(f"the helper could not hold {kind} {name}: {report}")

        def release():
            stop_file.touch()
            holder.wait()

        return report, release
