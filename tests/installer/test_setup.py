"""The built setups under Wine, each test in a fresh prefix. See tests/installer/README.md.

Run through ctest: test_setup.py <TestClass> <shipped setup> <folder of test setups> <test signer>
<makensis> <setup script> <setup icon> <sign.sh> <shipped setup's build folder> <test setups' build
folder>.
"""

import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

import harness
import pefile
import test_installers
import texts
from fresh_prefix import fresh_prefix, user_folder, windows_path_in_prefix
from signing_certificates import make_signing_certificates

GROUP, SETUP, TEST_SETUPS, TEST_SIGNER = sys.argv[1:5]
MAKENSIS, SETUP_SCRIPT, SETUP_ICON, SIGN_SCRIPT = sys.argv[5:9]
SHIPPED_BUILD, TEST_BUILD, TEST_INSTALLERS = map(Path, sys.argv[9:12])
SETUP = Path(SETUP)
OLDER_SETUP = Path(TEST_SETUPS) / "Larkomir-Setup-0.9.0.exe"
NEWER_SETUP = Path(TEST_SETUPS) / "Larkomir-Setup-99.0.0.exe"
LOOPBACK_SETUP = Path(TEST_SETUPS) / "Larkomir-Setup-loopback-test.exe"
EMBED_SETUP = Path(TEST_SETUPS) / "Larkomir-Setup-embed-test.exe"
EMBED_UNSIGNED_SETUP = Path(TEST_SETUPS) / "Larkomir-Setup-embed-unsigned-test.exe"
OFFLINE_SETUP = Path(TEST_SETUPS) / "Larkomir-Setup-offline-test.exe"
OFFLINE_BESIDE_SETUP = Path(TEST_SETUPS) / "Larkomir-Setup-offline-beside-test.exe"
FIXED_RUNTIME_SETUP = Path(TEST_SETUPS) / "Larkomir-Setup-fixed-runtime-test.exe"
OFFLINE_INSTALLER_NAME = test_installers.OFFLINE_INSTALLER_NAME
# The runtime double as the build lays it out, the fixed runtime folder of the fixed-runtime setup.
RUNTIME_DOUBLE = (harness.BIN_DIR.parent / "tests" / "host" / "webview2" / "runtime_double" /
                  "runtime" / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll")
SHIPPED_HELPER = harness.BIN_DIR / "larkomir-setup-helper.exe"
LOOPBACK_HELPER = harness.BIN_DIR / "larkomir-setup-helper-loopback-test.exe"
TEST_BOOTSTRAPPER = harness.BIN_DIR / "larkomir-test-bootstrapper.exe"
TRUST_ROOT = harness.BIN_DIR / "larkomir-trust-root.exe"
VERIFY_SIGNATURE = harness.BIN_DIR / "larkomir-verify-signature.exe"
PROGRAM = harness.BIN_DIR / "Larkomir.exe"
# The copy of the program each setup packed: signed in a signed build, each with its own timestamp.
PACKED_PROGRAM = {
    SETUP: SHIPPED_BUILD / "larkomir_setup-payload" / "Larkomir.exe",
    OLDER_SETUP: TEST_BUILD / "larkomir_setup_older-payload" / "Larkomir.exe",
    NEWER_SETUP: TEST_BUILD / "larkomir_setup_newer-payload" / "Larkomir.exe",
    LOOPBACK_SETUP: TEST_BUILD / "larkomir_setup_loopback-payload" / "Larkomir.exe",
}

TITLE = texts.PRODUCT_NAME
SETUP_CAPTION = texts.SETUP_CAPTION
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ru.larkomir.desktop"
RUNTIME_PV_KEY = r"HKCU\Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
EXIT_INSTALLED = 0
EXIT_RUNTIME_DOWNLOAD_FAILED = 10
EXIT_RUNTIME_SIGNATURE_REFUSED = 11
EXIT_RUNTIME_DOWNLOAD_TOO_SLOW = 14
EXIT_RUNTIME_INSTALLER_MISSING = 16
EXIT_PROGRAM_STILL_RUNNING = 20
EXIT_NEWER_VERSION_INSTALLED = 21
EXIT_ANOTHER_SETUP_RUNNING = 22
EXIT_FILES_NOT_PLACED = 23
EXIT_FILES_NOT_REMOVED = 24
EXIT_HELPER_FAILED = 25

def local_app_data():
    return user_folder() / "AppData" / "Local"


def default_install_folder():
    return local_app_data() / "Programs" / "Larkomir"


def start_menu_shortcut():
    return (user_folder() / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" /
            "Programs" / f"{TITLE}.lnk")


def desktop_shortcut():
    return user_folder() / "Desktop" / f"{TITLE}.lnk"


def web_data_folder():
    return local_app_data() / "ru.larkomir.desktop"


def helper_processes(log, first, last):
    """The process ids of the log's lines from the first one holding `first` to the next holding
    `last`: the helper runs that did that part of a run."""
    ids, inside = set(), False
    for line in log.splitlines():
        inside = inside or first in line
        match = re.search(r" \[(\d+)\] ", line)
        if inside and match:
            ids.add(match.group(1))
        if inside and last in line:
            break
    return ids


def setup_log():
    """The setup's log in the user's temporary folder, for failure messages and checks."""
    for temp in (local_app_data() / "Temp", user_folder() / "Temp"):
        log = temp / "Larkomir-Setup.log"
        if log.exists():
            return log.read_text(encoding="utf-8", errors="replace")
    return ""


def run(wine, exe, *args, deadline_s=harness.DEADLINE_S):
    program = harness.Program(wine, exe, args)
    wine.programs.append(program)
    return program.wait(deadline_s)


def start(wine, exe):
    program = harness.Program(wine, exe)
    wine.programs.append(program)
    return program


def registry_values(wine, key):
    """The values of `key` as {name: str or int}, or None when the key is missing; read through
    `reg export`, whose UTF-16 file keeps the Cyrillic texts."""
    exported = wine.scratch / "export.reg"
    exported.unlink(missing_ok=True)
    code, _ = wine.reg("export", key, harness.windows_path(exported), "/y")
    if code != 0:
        return None
    values = {}
    for line in exported.read_text(encoding="utf-16").splitlines():
        if not line.startswith('"'):
            continue
        name, _, data = line.partition('"=')
        name = name[1:]
        if data.startswith("dword:"):
            values[name] = int(data[len("dword:"):], 16)
        elif data.startswith('"'):
            values[name] = data[1:-1].replace('\\"', '"').replace("\\\\", "\\")
        else:
            values[name] = data
    return values


def assert_shortcut_to(test, shortcut, exe):
    """The shell link's local base path, the NUL-terminated ANSI path that Windows resolves, is
    the installed program."""
    test.assertTrue(shortcut.exists(), shortcut)
    data = shortcut.read_bytes()
    test.assertEqual(data[:4], b"\x4c\x00\x00\x00", "not a shell link")
    target = windows_path_in_prefix(exe).encode("ascii")
    test.assertIn(b"\x00" + target + b"\x00", data)


def register_runtime(test, wine):
    """What a per-user runtime install leaves behind, by our test bootstrapper run directly."""
    test.assertEqual(run(wine, TEST_BOOTSTRAPPER, "/silent", "/install"), 0)


def install(test, wine, setup=SETUP, *args, expected=EXIT_INSTALLED):
    test.assertEqual(run(wine, setup, "/S", *args, deadline_s=harness.DEADLINE_S * 2), expected,
                     setup_log())


def quiet_uninstall(wine, *args):
    """Runs the entry's QuietUninstallString, with `args` before NSIS's `_?=` (which must come
    last), and returns its exit code: the caller of the uninstaller waits for its outcome."""
    command = registry_values(wine, UNINSTALL_KEY)["QuietUninstallString"]
    assert command.startswith('"'), command
    exe, _, rest = command[1:].partition('" ')
    words = rest.split(" ", 1)
    in_place = [word for word in words if word.startswith("_?=")]
    options = [word for word in words if not word.startswith("_?=")]
    try:
        exe = harness.unix_path(exe)
    except ValueError:
        pass  # on a drive of its own, which Wine maps itself
    return run(wine, exe, *options, *args, *in_place)


def start_installed_program(test, wine, folder=None):
    """Starts the installed program, with no variable of the runtime double in its environment,
    and waits for its window."""
    test.assertNotIn("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", wine.env)
    program = start(wine, (folder or default_install_folder()) / "Larkomir.exe")
    wine.wait_window(TITLE)
    return program


def temp_folder():
    for temp in (local_app_data() / "Temp", user_folder() / "Temp"):
        if temp.is_dir():
            return temp
    raise AssertionError("no temporary folder in the prefix")


def temporary_leftovers():
    """What is in the temporary folder besides the logs."""
    return sorted(p.name for p in temp_folder().iterdir() if not p.name.endswith(".log"))


class SilentInstall(unittest.TestCase):
    def test_files_shortcuts_entry_and_the_program_starting(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            # The log's name linked to a document of the user's: the setup never writes through it.
            document = user_folder() / "Documents" / "thesis.txt"
            document.parent.mkdir(parents=True, exist_ok=True)
            document.write_text("mine")
            log = temp_folder() / "Larkomir-Setup.log"
            log.unlink(missing_ok=True)
            os.link(document, log)
            # What killed runs left ten minutes ago, and another NSIS setup's plug-in folder.
            killed_setup = temp_folder() / "nsk1234.tmp"
            (killed_setup / "staging").mkdir(parents=True)
            shutil.copy(SHIPPED_HELPER, killed_setup / "larkomir-setup-helper.exe")
            (killed_setup / "staging" / "Larkomir.exe").write_bytes(b"staged")
            killed_uninstall = temp_folder() / "Larkomir-uninstall-4242-0"
            killed_uninstall.mkdir()
            shutil.copy(SHIPPED_HELPER, killed_uninstall / "larkomir-setup-helper.exe")
            others = temp_folder() / "nso5678.tmp"
            others.mkdir()
            (others / "System.dll").write_bytes(b"theirs")
            ten_minutes_ago = time.time() - 600
            for folder in (killed_setup, killed_uninstall, others):
                os.utime(folder, (ten_minutes_ago, ten_minutes_ago))
            install(self, wine)
            self.assertEqual(document.read_text(), "mine")
            self.assertIn("exit 0", setup_log())
            # One helper process did the whole installation.
            self.assertEqual(len(helper_processes(setup_log(), "setup 1.0.0 started", "exit 0")),
                             1, setup_log())
            self.assertEqual(temporary_leftovers(), ["nso5678.tmp"])
            folder = default_install_folder()
            self.assertEqual(sorted(p.name for p in folder.iterdir()),
                             ["Larkomir.exe", "larkomir-install.txt", "larkomir-setup-helper.exe",
                              "uninstall.exe"])
            self.assertEqual((folder / "Larkomir.exe").read_bytes(),
                             PACKED_PROGRAM[SETUP].read_bytes())
            exe = folder / "Larkomir.exe"
            assert_shortcut_to(self, start_menu_shortcut(), exe)
            assert_shortcut_to(self, desktop_shortcut(), exe)

            values = registry_values(wine, UNINSTALL_KEY)
            location = windows_path_in_prefix(folder)
            uninstaller = f"{location}\\uninstall.exe"
            size_kib = sum(p.stat().st_size for p in folder.iterdir()) // 1024
            self.assertLessEqual(abs(values.pop("EstimatedSize") - size_kib), 1)
            self.assertEqual(values.pop("InstallDate"), time.strftime("%Y%m%d"))
            self.assertEqual(values, {
                "DisplayName": texts.PRODUCT_NAME,
                "DisplayVersion": "1.0.0",
                "Publisher": texts.MAKER_NAME,
                "DisplayIcon": f"{location}\\Larkomir.exe,0",
                "InstallLocation": location,
                "UninstallString": f'"{uninstaller}"',
                "QuietUninstallString": f'"{uninstaller}" /S _?={location}',
                "NoModify": 1,
                "NoRepair": 1,
            })

            program = start_installed_program(self, wine)
            wine.helper("close", TITLE)
            self.assertEqual(program.wait(), 0)


class Upgrade(unittest.TestCase):
    def test_newer_setup_closes_the_running_program_and_keeps_entry_and_data(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            install(self, wine)
            program = start_installed_program(self, wine)
            self.assertTrue(web_data_folder().is_dir())
            (web_data_folder() / "kept").write_text("sign-in")
            install(self, wine, NEWER_SETUP)
            self.assertEqual(program.wait(), 0)
            self.assertEqual(registry_values(wine, UNINSTALL_KEY)["DisplayVersion"], "99.0.0")
            self.assertEqual((default_install_folder() / "Larkomir.exe").read_bytes(),
                             PACKED_PROGRAM[NEWER_SETUP].read_bytes())
            self.assertEqual((web_data_folder() / "kept").read_text(), "sign-in")

            # A desktop shortcut the user deleted stays deleted after a silent upgrade.
            desktop_shortcut().unlink()
            install(self, wine, NEWER_SETUP)
            self.assertFalse(desktop_shortcut().exists())
            self.assertTrue(start_menu_shortcut().exists())

    def test_an_instance_that_does_not_close_leaves_the_old_install_untouched(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            install(self, wine)
            exe = default_install_folder() / "Larkomir.exe"
            exe.write_bytes(b"the old install")
            # The single-instance guard held by a program without a window to close.
            _, release = wine.hold("mutex", "Local\\ru.larkomir.desktop")
            install(self, wine, NEWER_SETUP, expected=EXIT_PROGRAM_STILL_RUNNING)
            release()
            self.assertEqual(exe.read_bytes(), b"the old install")
            self.assertEqual(registry_values(wine, UNINSTALL_KEY)["DisplayVersion"], "1.0.0")


class Downgrade(unittest.TestCase):
    def test_an_older_setup_is_refused_silently(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            install(self, wine)
            exe = default_install_folder() / "Larkomir.exe"
            exe.write_bytes(b"the newer install")
            install(self, wine, OLDER_SETUP, expected=EXIT_NEWER_VERSION_INSTALLED)
            self.assertEqual(exe.read_bytes(), b"the newer install")
            self.assertEqual(registry_values(wine, UNINSTALL_KEY)["DisplayVersion"], "1.0.0")

            # With a window the setup asks first; anything but Yes leaves the install alone.
            setup = start(wine, OLDER_SETUP)
            question = wine.helper("message-box", SETUP_CAPTION, int(harness.DEADLINE_S * 1000))
            self.assertEqual(question["text"], texts.newer_version_question("1.0.0", "0.9.0"))
            # Yes and No, in the language of the system's user32 (Wine's here is English).
            self.assertEqual(len(question["buttons"].split("|")), 2)
            self.assertEqual(setup.wait(), EXIT_NEWER_VERSION_INSTALLED)
            self.assertEqual(exe.read_bytes(), b"the newer install")

    def test_the_installed_programs_own_version_guards_without_an_entry(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            install(self, wine)
            self.assertEqual(wine.reg("delete", UNINSTALL_KEY, "/f")[0], 0)
            install(self, wine, OLDER_SETUP, expected=EXIT_NEWER_VERSION_INSTALLED)
            self.assertEqual((default_install_folder() / "Larkomir.exe").read_bytes(),
                             PACKED_PROGRAM[SETUP].read_bytes())
            self.assertIsNone(registry_values(wine, UNINSTALL_KEY))
            self.assertIn("a newer version is installed: 1.0.0.0", setup_log())


    def test_the_guard_reads_the_subfolder_the_setup_would_use(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            chosen = user_folder() / "Documents" / "Chosen"
            chosen.mkdir(parents=True)
            (chosen / "notes.txt").write_text("not ours")
            install(self, wine, SETUP, f"/D={windows_path_in_prefix(chosen)}")
            self.assertEqual(wine.reg("delete", UNINSTALL_KEY, "/f")[0], 0)
            install(self, wine, OLDER_SETUP, f"/D={windows_path_in_prefix(chosen)}",
                    expected=EXIT_NEWER_VERSION_INSTALLED)
            self.assertEqual((chosen / "Larkomir" / "Larkomir.exe").read_bytes(),
                             PACKED_PROGRAM[SETUP].read_bytes())
            self.assertIsNone(registry_values(wine, UNINSTALL_KEY))


class Uninstall(unittest.TestCase):
    def uninstall(self, wine, folder, *args):
        """Runs the entry's QuietUninstallString as winget does and waits for it: when it returns,
        the program, the shortcuts and the entry are gone; the uninstaller's own file, held open
        while it runs, and the folder go a moment later."""
        self.assertEqual(quiet_uninstall(wine, *args), 0, setup_log())
        self.assertFalse((folder / "Larkomir.exe").exists(), setup_log())
        # One helper process did the uninstall's steps (its copy removes the rest afterwards).
        self.assertEqual(len(helper_processes(setup_log(), "uninstaller started", "exit 0")), 1,
                         setup_log())
        self.assertIsNone(registry_values(wine, UNINSTALL_KEY))
        harness.wait_until(lambda: not folder.exists(), "the program folder to go")
        harness.wait_until(lambda: temporary_leftovers() == [],
                           "the temporary folder to hold nothing of the uninstall")

    def test_silent_uninstall_closes_the_program_and_keeps_the_web_data(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            folder = local_app_data() / "Apps" / "Larkomir"
            install(self, wine, SETUP, f"/D={windows_path_in_prefix(folder)}")
            self.assertTrue((folder / "Larkomir.exe").exists())
            self.assertFalse(default_install_folder().exists())
            program = start_installed_program(self, wine, folder)
            self.uninstall(wine, folder)
            self.assertEqual(program.wait(), 0)
            self.assertFalse(start_menu_shortcut().exists())
            self.assertFalse(desktop_shortcut().exists())
            self.assertTrue(web_data_folder().is_dir())

    def test_uninstall_with_removedata_leaves_nothing(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            install(self, wine)
            web_data_folder().mkdir()
            (web_data_folder() / "EBWebView").mkdir()
            (web_data_folder() / "EBWebView" / "Local State").write_text("{}")
            self.uninstall(wine, default_install_folder(), "/REMOVEDATA")
            harness.wait_until(lambda: not web_data_folder().exists(), "the web data to go")
            self.assertFalse(start_menu_shortcut().exists())
            self.assertFalse(desktop_shortcut().exists())


def installed_state(wine, folder):
    """What a user sees of an installation: the files in its folder, the entry, the shortcuts."""
    files = {p.name: p.read_bytes() if p.is_file() else "folder" for p in folder.iterdir()} \
        if folder.is_dir() else None
    return files, registry_values(wine, UNINSTALL_KEY), start_menu_shortcut().exists(), \
        desktop_shortcut().exists()


class HonestInstall(unittest.TestCase):
    """The setup never registers what it did not install: a setup that cannot put every file in
    place ends with its own code and leaves the previous installation, entry and version as they
    were (or, on a first install, no entry and no shortcut)."""

    def test_files_that_cannot_be_placed(self):
        def folder_in_the_way(wine):
            exe = default_install_folder() / "Larkomir.exe"
            exe.unlink()
            exe.mkdir()
            return lambda: None

        def program_held_open(wine):
            _, release = wine.hold(
                "file", windows_path_in_prefix(default_install_folder() / "Larkomir.exe"))
            return release

        def no_folder_of_our_own(wine):
            # Others' files in the chosen folder and in the Larkomir subfolder it would use.
            for folder in (local_app_data() / "Taken", local_app_data() / "Taken" / "Larkomir"):
                folder.mkdir()
                (folder / "notes.txt").write_text("not ours")
            return lambda: None

        def entry_refused(wine):
            # The test setup's helper has its write of the entry, the placement's last step,
            # refused as a key the user cannot write would be.
            wine.env["LARKOMIR_TEST_REFUSE_ENTRY"] = "1"
            wine.env["LARKOMIR_TEST_BOOTSTRAPPER_ADDRESS"] = "http://127.0.0.1:9/x.exe"

            def release():
                del wine.env["LARKOMIR_TEST_REFUSE_ENTRY"]
            return release

        def staged_file_swapped(name):
            # The test setup's helper overwrites the staged file before it checks it, as another
            # process of the user could between NSIS's extraction and the placement.
            def adversity(wine):
                wine.env["LARKOMIR_TEST_SWAP_STAGED"] = name
                wine.env["LARKOMIR_TEST_BOOTSTRAPPER_ADDRESS"] = "http://127.0.0.1:9/x.exe"

                def release():
                    del wine.env["LARKOMIR_TEST_SWAP_STAGED"]
                return release
            return adversity

        def unpacked_helper_swapped(wine):
            # The test setup alters the helper it unpacked into %TEMP% before checking it, as
            # another process of the user could before NSIS runs it.
            wine.env["LARKOMIR_TEST_SWAP_HELPER"] = "before-check"

            def release():
                del wine.env["LARKOMIR_TEST_SWAP_HELPER"]
            return release

        cases = [
            # name, installed first, the adversity, the setup and its arguments, what the log says,
            # the exit code
            ("a folder named like the program", True, folder_in_the_way, NEWER_SETUP, (),
             "in the way", EXIT_FILES_NOT_PLACED),
            ("the program's file held open during an upgrade", True, program_held_open,
             NEWER_SETUP, (), "error 32", EXIT_FILES_NOT_PLACED),
            ("no folder of our own to install into", False, no_folder_of_our_own, NEWER_SETUP,
             ("/D=TAKEN",), "not an installation of ours", EXIT_FILES_NOT_PLACED),
            ("the uninstall entry refused on a first install", False, entry_refused,
             LOOPBACK_SETUP, (), "RegCreateKeyExW on the uninstall entry's key failed",
             EXIT_FILES_NOT_PLACED),
            ("a staged program swapped before the placement", True,
             staged_file_swapped("Larkomir.exe"), LOOPBACK_SETUP, (),
             "Larkomir.exe is not the file the setup packed", EXIT_FILES_NOT_PLACED),
            ("a staged uninstaller swapped before the placement", True,
             staged_file_swapped("uninstall.exe"), LOOPBACK_SETUP, (),
             "uninstall.exe is not the file the setup packed", EXIT_FILES_NOT_PLACED),
            ("the unpacked helper swapped before it runs", True, unpacked_helper_swapped,
             LOOPBACK_SETUP, (), "is not the packed one", EXIT_HELPER_FAILED),
        ]
        for name, installed_first, adversity, setup, args, reason, expected in cases:
            with self.subTest(name):
                fresh_prefix()
                with harness.Session() as wine:
                    register_runtime(self, wine)
                    if installed_first:
                        install(self, wine)
                    release = adversity(wine)
                    args = tuple(a.replace("TAKEN", windows_path_in_prefix(
                        local_app_data() / "Taken")) for a in args)
                    before = installed_state(wine, default_install_folder())
                    install(self, wine, setup, *args, expected=expected)
                    release()
                    self.assertEqual(installed_state(wine, default_install_folder()), before)
                    if not installed_first:
                        self.assertEqual(before, (None, None, False, False))
                    self.assertIn(reason, setup_log())
                    self.assertIn(f"exit {expected}", setup_log())
                    self.assertEqual(temporary_leftovers(), [])

    def test_the_checked_helper_cannot_be_swapped(self):
        # Once checked, the unpacked helper is held: the test setup's attempts to move it aside
        # and to append to it fail, and the packed helper installs as in any run.
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            wine.env["LARKOMIR_TEST_SWAP_HELPER"] = "after-check"
            wine.env["LARKOMIR_TEST_BOOTSTRAPPER_ADDRESS"] = "http://127.0.0.1:9/x.exe"
            try:
                install(self, wine, LOOPBACK_SETUP)
            finally:
                del wine.env["LARKOMIR_TEST_SWAP_HELPER"]
            helper = default_install_folder() / "larkomir-setup-helper.exe"
            self.assertEqual(helper.read_bytes(), LOOPBACK_HELPER.read_bytes())
            self.assertEqual(temporary_leftovers(), [])



class OnlyOurs(unittest.TestCase):
    """/D= into a folder that is not ours: what was there survives install and uninstall."""

    def test_foreign_files_and_an_empty_existing_folder_survive(self):
        cases = [
            # name, what the folder held, where the program goes
            ("another program's uninstall.exe", {"uninstall.exe": b"another program's",
                                                 "data.bin": b"x" * 50000}, "Larkomir"),
            ("an empty folder of the user's", {}, ""),
        ]
        for name, contents, subfolder in cases:
            with self.subTest(name):
                fresh_prefix()
                with harness.Session() as wine:
                    register_runtime(self, wine)
                    chosen = user_folder() / "Documents" / "Chosen"
                    chosen.mkdir(parents=True)
                    for file, data in contents.items():
                        (chosen / file).write_bytes(data)
                    install(self, wine, SETUP, f"/D={windows_path_in_prefix(chosen)}")
                    folder = chosen / subfolder if subfolder else chosen
                    self.assertTrue((folder / "Larkomir.exe").exists())
                    values = registry_values(wine, UNINSTALL_KEY)
                    self.assertEqual(values["InstallLocation"], windows_path_in_prefix(folder))
                    ours = sum((folder / name).stat().st_size for name in (
                        "Larkomir.exe", "uninstall.exe", "larkomir-setup-helper.exe",
                        "larkomir-install.txt")) // 1024
                    self.assertLessEqual(abs(values["EstimatedSize"] - ours), 1)
                    for file, data in contents.items():
                        self.assertEqual((chosen / file).read_bytes(), data)

                    self.assertEqual(quiet_uninstall(wine), 0, setup_log())
                    self.assertFalse((folder / "Larkomir.exe").exists())
                    # The uninstaller, its helper and then the record go a moment later, and our
                    # subfolder with them; what was there before stays.
                    harness.wait_until(
                        lambda: not (folder / "larkomir-install.txt").exists() and
                        not (subfolder and folder.exists()), "the rest of ours to go")
                    self.assertTrue(chosen.is_dir())
                    self.assertEqual({p.name: p.read_bytes() for p in chosen.iterdir()}, contents)

    def test_an_upgrade_into_another_folder_removes_the_old_copy(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            install(self, wine)
            moved = local_app_data() / "Moved"
            install(self, wine, NEWER_SETUP, f"/D={windows_path_in_prefix(moved)}")
            self.assertFalse(default_install_folder().exists(), setup_log())
            values = registry_values(wine, UNINSTALL_KEY)
            self.assertEqual(values["InstallLocation"], windows_path_in_prefix(moved))
            assert_shortcut_to(self, start_menu_shortcut(), moved / "Larkomir.exe")


class HeldUninstall(unittest.TestCase):
    def test_a_held_program_keeps_entry_uninstaller_and_shortcuts_for_another_try(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            install(self, wine)
            folder = default_install_folder()
            _, release = wine.hold("file", windows_path_in_prefix(folder / "Larkomir.exe"))
            self.assertEqual(quiet_uninstall(wine), EXIT_FILES_NOT_REMOVED, setup_log())
            release()
            self.assertTrue((folder / "Larkomir.exe").exists())
            self.assertTrue((folder / "uninstall.exe").exists())
            self.assertIsNotNone(registry_values(wine, UNINSTALL_KEY))
            self.assertTrue(start_menu_shortcut().exists())
            self.assertTrue(desktop_shortcut().exists())
            self.assertIn("files not removed", setup_log())

            self.assertEqual(quiet_uninstall(wine), 0, setup_log())
            self.assertIsNone(registry_values(wine, UNINSTALL_KEY))
            harness.wait_until(lambda: not folder.exists(), "the program folder to go")

    def test_a_program_read_with_deletion_allowed_is_waited_for(self):
        # As the shell reads the program's icon for a shortcut: the deleted program keeps its
        # name, and the folder cannot go, until the reader lets go a moment later.
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            install(self, wine)
            folder = default_install_folder()
            _, release = wine.hold("reading", windows_path_in_prefix(folder / "Larkomir.exe"))

            def let_go_during_the_uninstall():
                harness.wait_until(lambda: "uninstaller started" in setup_log(),
                                   "the uninstall to start")
                time.sleep(1.5)
                release()

            reader = threading.Thread(target=let_go_during_the_uninstall)
            reader.start()
            try:
                self.assertEqual(quiet_uninstall(wine), 0, setup_log())
            finally:
                reader.join()
            self.assertFalse(desktop_shortcut().exists())
            harness.wait_until(lambda: not folder.exists(), "the program folder to go")


class TwoSetups(unittest.TestCase):
    def test_one_is_refused_and_the_older_never_ends_up_installed_after_the_newer(self):
        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            overlapped = False
            # Started in the same instant, NSIS once gave both the same plug-in folder about one
            # run in ten: six rounds make that show.
            for _ in range(6):
                older = harness.Program(wine, SETUP, ("/S",))
                newer = harness.Program(wine, NEWER_SETUP, ("/S",))
                wine.programs += [older, newer]
                codes = older.wait(harness.DEADLINE_S * 2), newer.wait(harness.DEADLINE_S * 2)
                self.assertTrue(set(codes) <= {EXIT_INSTALLED, EXIT_ANOTHER_SETUP_RUNNING,
                                               EXIT_NEWER_VERSION_INSTALLED}, codes)
                overlapped |= EXIT_ANOTHER_SETUP_RUNNING in codes
                version = registry_values(wine, UNINSTALL_KEY)["DisplayVersion"]
                newer_installed = codes[1] == EXIT_INSTALLED or version == "99.0.0"
                self.assertEqual(version, "99.0.0" if newer_installed else "1.0.0", codes)
                self.assertTrue((default_install_folder() / "Larkomir.exe").exists())
            self.assertTrue(overlapped, "the two setups never ran at the same time")
            self.assertIn("another setup is running", setup_log())


LEFTOVER_SUFFIXES = (".previous", ".larkomir-new", ".journal")


def leftovers(*folders):
    """Files a placement keeps only while it runs: new and previous copies, the journal."""
    return [p for folder in folders if folder.is_dir() for p in folder.iterdir()
            if p.name.endswith(LEFTOVER_SUFFIXES)]


class CutShort(unittest.TestCase):
    """A placement cut short, by a full disk or by a killed helper, never leaves a broken
    installation: exit 23 means nothing changed, and a killed run is settled by the next."""

    def test_a_full_volume_of_its_own_changes_nothing(self):
        fresh_prefix()
        mount = harness.PREFIX.parent / "installer-small-volume"
        mount.mkdir(exist_ok=True)
        # Room for one installation and its copy of the uninstaller, not for a new program.
        room_kib = (PROGRAM.stat().st_size + 600 * 1024) // 1024
        if subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={room_kib}k", "tmpfs",
                           str(mount)], capture_output=True).returncode != 0:
            self.skipTest("mounting a small tmpfs needs root")
        try:
            drive = harness.PREFIX / "dosdevices" / "s:"
            drive.unlink(missing_ok=True)
            drive.symlink_to(mount)
            folder = mount / "Larkomir"
            with harness.Session() as wine:
                register_runtime(self, wine)
                install(self, wine, SETUP, "/D=S:\\Larkomir")
                before = installed_state(wine, folder)
                for attempt in ("first", "again"):
                    with self.subTest(attempt):
                        install(self, wine, NEWER_SETUP, "/D=S:\\Larkomir",
                                expected=EXIT_FILES_NOT_PLACED)
                        self.assertEqual(installed_state(wine, folder), before)
                        self.assertEqual(leftovers(folder), [])
                        self.assertIn("Larkomir.exe.larkomir-new failed", setup_log())
                # The entry's uninstaller still works.
                self.assertEqual(quiet_uninstall(wine), 0, setup_log())
                harness.wait_until(lambda: not folder.exists(), "the program folder to go")
        finally:
            subprocess.run(["umount", str(mount)], check=False)

    def test_a_run_killed_after_any_step_is_settled_by_the_next(self):
        fresh_prefix()
        folder = default_install_folder()
        with harness.Session() as wine:
            register_runtime(self, wine)
            # Present, so never fetched: the test setup only needs an address it accepts.
            wine.env["LARKOMIR_TEST_BOOTSTRAPPER_ADDRESS"] = "http://127.0.0.1:9/x.exe"
            install(self, wine, LOOPBACK_SETUP)
            before = installed_state(wine, folder)
            for step in range(1, 60):
                with self.subTest(step=step):
                    # The test setup's helper ends itself after `step` changes, as a kill would.
                    wine.env["LARKOMIR_TEST_HELPER_STOP_AFTER"] = str(step)
                    code = run(wine, LOOPBACK_SETUP, "/S", deadline_s=harness.DEADLINE_S * 2)
                    del wine.env["LARKOMIR_TEST_HELPER_STOP_AFTER"]
                    if code == EXIT_INSTALLED:
                        break  # every step of the placement has been cut short once
                    self.assertEqual(code, EXIT_FILES_NOT_PLACED, setup_log())
                    self.assertIn(f"stopped for the test after {step} changes", setup_log())
                    install(self, wine, LOOPBACK_SETUP)
                    self.assertEqual(installed_state(wine, folder), before)
                    self.assertEqual(leftovers(folder, start_menu_shortcut().parent,
                                               desktop_shortcut().parent), [])
            self.assertGreater(step, 10, "the placement took fewer steps than it has")


class PacedHandler(http.server.BaseHTTPRequestHandler):
    """Sends `body` in `chunk`-byte pieces, `pause_s` apart: slowly (the swap test) or a byte at a
    time for ever (a trickling server)."""
    body, chunk, pause_s = b"", 1, 1.0

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(self.body)))
        self.end_headers()
        try:
            for start in range(0, len(self.body), self.chunk):
                self.wfile.write(self.body[start:start + self.chunk])
                self.wfile.flush()
                time.sleep(self.pause_s)
        except OSError:
            pass  # the client gave up

    def log_message(self, *args):
        pass


class HeaderTrickleHandler(http.server.BaseHTTPRequestHandler):
    """Answers with a status line and then a header a byte a second, for ever: a server that never
    lets the response's headers end."""

    def do_GET(self):
        try:
            self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Slow: ")
            self.wfile.flush()
            while True:
                time.sleep(1.0)
                self.wfile.write(b"x")
                self.wfile.flush()
        except OSError:
            pass  # the client gave up

    def log_message(self, *args):
        pass


class LocalServer:
    """Serves one folder (or one paced body) over plain HTTP on 127.0.0.1, on a port the system
    picks."""

    def __init__(self, folder, paced=None):
        if paced is None:
            handler = lambda *a: http.server.SimpleHTTPRequestHandler(*a, directory=str(folder))
        elif paced == "headers":
            handler = HeaderTrickleHandler
        else:
            body, chunk, pause_s = paced
            handler = type("Paced", (PacedHandler,), {"body": body, "chunk": chunk,
                                                      "pause_s": pause_s})
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        self.requests = []
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def address(self, name):
        return f"http://127.0.0.1:{self.server.server_address[1]}/{name}"

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def make_signed_bootstrapper(folder):
    """The test bootstrapper signed by the test signer under a new test root; returns the signed
    file and the root in DER."""
    return test_installers.make_signed_bootstrapper(folder, TEST_BOOTSTRAPPER, TEST_SIGNER)


class Bootstrapper(unittest.TestCase):
    def setUp(self):
        self.files = Path(tempfile.mkdtemp(prefix="larkomir-bootstrapper-"))

    def tearDown(self):
        shutil.rmtree(self.files, ignore_errors=True)

    def temp_folders(self):
        return [user_folder() / "AppData" / "Local" / "Temp", user_folder() / "Temp"]

    def bootstrapper_runs(self):
        """The sizes of the bootstrapper files that ran, from the test bootstrapper's log."""
        runs = []
        for temp in self.temp_folders():
            log = temp / "larkomir-test-bootstrapper.log"
            if log.exists():
                runs += [int(line.split()[1]) for line in log.read_text().splitlines()]
        return runs

    def bootstrapper_ran(self):
        return bool(self.bootstrapper_runs())

    def downloads_left(self):
        return [p.name for temp in self.temp_folders()
                for p in temp.glob("Larkomir-bootstrapper-*")]

    def install_from(self, served_file, expected, trusted_root=None, paced=None, during=None):
        """The loopback test setup in a fresh prefix, fetching `served_file` (or nothing, when
        no server runs; or a paced body); `during(wine)` is started before the setup and its
        returned function called after it."""
        fresh_prefix()
        server = None
        with harness.Session() as wine:
            if trusted_root is not None:
                self.assertEqual(run(wine, TRUST_ROOT, harness.windows_path(trusted_root)), 0)
            if paced is not None:
                server = LocalServer(None, paced)
                address = server.address("MicrosoftEdgeWebview2Setup.exe")
            elif served_file is not None:
                server = LocalServer(served_file.parent)
                address = server.address(served_file.name)
            else:
                # A port that was free a moment ago: no server answers there.
                probe = LocalServer(self.files)
                address = probe.address("MicrosoftEdgeWebview2Setup.exe")
                probe.stop()
            wine.env["LARKOMIR_TEST_BOOTSTRAPPER_ADDRESS"] = address
            after = during(wine) if during is not None else None
            allowed = expected if isinstance(expected, set) else {expected}
            try:
                code = run(wine, LOOPBACK_SETUP, "/S", deadline_s=harness.DEADLINE_S * 2)
                self.assertIn(code, allowed, setup_log())
            finally:
                if after is not None:
                    after()
                if server is not None:
                    server.stop()
            self.assertTrue((default_install_folder() / "Larkomir.exe").exists())
            self.assertEqual(self.downloads_left(), [])
            if code == EXIT_INSTALLED:
                self.assertEqual(registry_values(wine, RUNTIME_PV_KEY), {"pv": "120.0.2210.91"})
                program = start_installed_program(self, wine)
                wine.helper("close", TITLE)
                self.assertEqual(program.wait(), 0)
            else:
                self.assertIsNone(registry_values(wine, RUNTIME_PV_KEY))

    def test_unsigned_bootstrapper_is_refused_and_never_run(self):
        unsigned = self.files / "unsigned" / "MicrosoftEdgeWebview2Setup.exe"
        unsigned.parent.mkdir()
        shutil.copyfile(TEST_BOOTSTRAPPER, unsigned)
        self.install_from(unsigned, EXIT_RUNTIME_SIGNATURE_REFUSED)
        self.assertFalse(self.bootstrapper_ran())

    def test_bootstrapper_signed_under_a_trusted_root_runs_and_the_program_finds_the_runtime(self):
        signed, root = make_signed_bootstrapper(self.files)
        self.install_from(signed, EXIT_INSTALLED, trusted_root=root)
        self.assertTrue(self.bootstrapper_ran())

    def test_no_server_installs_the_program_and_reports_the_missing_runtime(self):
        self.install_from(None, EXIT_RUNTIME_DOWNLOAD_FAILED)
        self.assertFalse(self.bootstrapper_ran())

    def test_a_bootstrapper_swapped_by_another_process_never_runs(self):
        signed, root = make_signed_bootstrapper(self.files)
        payload = self.files / "payload.exe"
        payload.write_bytes(TEST_BOOTSTRAPPER.read_bytes() + b"\0" * 4096)  # unsigned, its own size
        swapper = {}

        def swap_while_installing(wine):
            temp = next(t for t in self.temp_folders() if t.is_dir())
            stop = wine.scratch / "stop-swap"
            output = wine.scratch / "swap.txt"
            with open(output, "wb") as stdout:
                program = harness.Program(wine, harness.HELPER, (
                    "swap", windows_path_in_prefix(temp), "Larkomir-bootstrapper-",
                    "MicrosoftEdgeWebview2Setup.exe", harness.windows_path(payload),
                    harness.windows_path(stop)), stdout=stdout)
            wine.programs.append(program)
            harness.wait_until(lambda: output.read_bytes().strip(), "the swapper to start")

            def stop_swapping():
                stop.touch()
                program.wait()
                swapper.update(json.loads(output.read_text().splitlines()[-1]))
            return stop_swapping

        # Served over about 3 s, so that the swapper finds the file while it is written.
        data = signed.read_bytes()
        paced = (data, max(1, len(data) // 30), 0.1)
        # Held from the first byte, the file cannot be replaced; one replaced in the moment between
        # writing and reading it back is refused by the check on the handle that would run it.
        self.install_from(None, {EXIT_INSTALLED, EXIT_RUNTIME_SIGNATURE_REFUSED},
                          trusted_root=root, paced=paced, during=swap_while_installing)
        self.assertGreater(swapper["found"], 0, swapper)
        self.assertNotIn(payload.stat().st_size, self.bootstrapper_runs(), swapper)
        self.assertIn(self.bootstrapper_runs(), ([], [signed.stat().st_size]), swapper)

    def test_a_trickling_server_ends_the_download_at_its_deadline(self):
        # A byte a second of a 2 MB file; the test setup's download deadline is 10 s.
        started = time.monotonic()
        self.install_from(None, EXIT_RUNTIME_DOWNLOAD_TOO_SLOW, paced=(b"x" * 2_000_000, 1, 1.0))
        self.assertLess(time.monotonic() - started, 80)
        self.assertFalse(self.bootstrapper_ran())
        self.assertIn("did not finish within 10 s", setup_log())

    def test_a_server_trickling_its_headers_ends_the_download_at_its_deadline(self):
        started = time.monotonic()
        self.install_from(None, EXIT_RUNTIME_DOWNLOAD_TOO_SLOW, paced="headers")
        self.assertLess(time.monotonic() - started, 80)
        self.assertFalse(self.bootstrapper_ran())

    def test_signed_file_altered_after_signing_is_refused_and_never_run(self):
        # Wine's WinVerifyTrust checks the digest, but accepts a chain whose root is not trusted
        # (see README.md): that refusal is tested natively on recorded results only.
        signed, root = make_signed_bootstrapper(self.files)
        altered = self.files / "altered" / signed.name
        altered.parent.mkdir()
        data = bytearray(signed.read_bytes())
        data[0x400] ^= 0xFF  # inside the code, which the signature's digest covers
        altered.write_bytes(bytes(data))
        self.install_from(altered, EXIT_RUNTIME_SIGNATURE_REFUSED, trusted_root=root)
        self.assertFalse(self.bootstrapper_ran())

    def test_only_the_test_setups_helper_takes_a_local_address(self):
        fresh_prefix()
        with harness.Session() as wine:
            wine.env["LARKOMIR_TEST_BOOTSTRAPPER_ADDRESS"] = "http://127.0.0.1:9/x.exe"

            def source(helper):
                output = wine.scratch / f"{helper.stem}.txt"
                with open(output, "wb") as stdout:
                    program = harness.Program(wine, helper, ("bootstrapper-source",),
                                              stdout=stdout)
                    self.assertEqual(program.wait(), 0)
                return output.read_text(encoding="utf-8").splitlines()

            self.assertEqual(source(SHIPPED_HELPER), [
                "https://go.microsoft.com/fwlink/p/?LinkId=2124703", "Microsoft Corporation"])
            self.assertEqual(source(LOOPBACK_HELPER), ["http://127.0.0.1:9/x.exe", TEST_SIGNER])


def test_bootstrapper_runs():
    """The sizes of the test bootstrapper files that ran, from its log in the temporary folder."""
    runs = []
    for temp in (local_app_data() / "Temp", user_folder() / "Temp"):
        log = temp / "larkomir-test-bootstrapper.log"
        if log.exists():
            runs += [int(line.split()[1]) for line in log.read_text().splitlines()]
    return runs


class CarriedInstaller(unittest.TestCase):
    """The setups that carry Microsoft's installer, or find the offline one beside themselves
    (the test bootstrapper standing in, signed by the test signer under the build's test root,
    which the prefix trusts): held, checked and run as a downloaded one, with the same outcomes;
    a foreign one is refused unrun and, beside the setup, left where the administrator put it."""

    SIGNED = TEST_INSTALLERS / "signed" / OFFLINE_INSTALLER_NAME
    UNSIGNED = TEST_INSTALLERS / "unsigned" / OFFLINE_INSTALLER_NAME

    def altered(self):
        """The signed installer with a byte of its code changed after signing."""
        data = bytearray(self.SIGNED.read_bytes())
        data[0x400] ^= 0xFF
        return bytes(data)

    def wrongly_signed(self):
        """The test bootstrapper signed, under a root the prefix trusts too, by someone other than
        the signer the test setups expect; returns its bytes and that root."""
        folder = Path(tempfile.mkdtemp(prefix="larkomir-wrong-signer-"))
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        signed, root = test_installers.make_signed_bootstrapper(folder, TEST_BOOTSTRAPPER,
                                                                "Someone Else")
        return signed.read_bytes(), root

    def test_each_carried_or_found_installer(self):
        wrongly_signed, other_root = self.wrongly_signed()
        # setup | the file beside it (None: none) | exit code | whether the installer ran
        cases = [
            ("embedded bootstrapper", EMBED_SETUP, None, EXIT_INSTALLED, True),
            ("embedded unsigned bootstrapper", EMBED_UNSIGNED_SETUP, None,
             EXIT_RUNTIME_SIGNATURE_REFUSED, False),
            ("carried offline installer", OFFLINE_SETUP, None, EXIT_INSTALLED, True),
            ("offline installer beside the setup", OFFLINE_BESIDE_SETUP, self.SIGNED.read_bytes(),
             EXIT_INSTALLED, True),
            ("unsigned one beside the setup", OFFLINE_BESIDE_SETUP, self.UNSIGNED.read_bytes(),
             EXIT_RUNTIME_SIGNATURE_REFUSED, False),
            ("altered one beside the setup", OFFLINE_BESIDE_SETUP, self.altered(),
             EXIT_RUNTIME_SIGNATURE_REFUSED, False),
            ("one signed by someone else beside the setup", OFFLINE_BESIDE_SETUP, wrongly_signed,
             EXIT_RUNTIME_SIGNATURE_REFUSED, False),
            ("none beside the setup", OFFLINE_BESIDE_SETUP, None, EXIT_RUNTIME_INSTALLER_MISSING,
             False),
        ]
        for name, setup, beside, expected, runs in cases:
            with self.subTest(name):
                fresh_prefix()
                # The setup as an administrator copies it, with the installer beside it.
                share = user_folder() / "Downloads" / "IT share"
                share.mkdir(parents=True)
                shutil.copyfile(setup, share / setup.name)
                if beside is not None:
                    (share / OFFLINE_INSTALLER_NAME).write_bytes(beside)
                with harness.Session() as wine:
                    for root in (TEST_INSTALLERS / "root.der", other_root):
                        self.assertEqual(run(wine, TRUST_ROOT, harness.windows_path(root)), 0)
                    install(self, wine, share / setup.name, expected=expected)
                    self.assertTrue((default_install_folder() / "Larkomir.exe").exists())
                    self.assertEqual(bool(test_bootstrapper_runs()), runs, setup_log())
                    if beside is not None:
                        self.assertEqual((share / OFFLINE_INSTALLER_NAME).read_bytes(), beside,
                                         "the administrator's file is left as it was")
                    if expected != EXIT_INSTALLED:
                        self.assertIsNone(registry_values(wine, RUNTIME_PV_KEY))
                        continue
                    self.assertEqual(registry_values(wine, RUNTIME_PV_KEY),
                                     {"pv": "120.0.2210.91"})
                    if setup == EMBED_SETUP:
                        # The program finds the runtime the installer brought.
                        program = start_installed_program(self, wine)
                        wine.helper("close", TITLE)
                        self.assertEqual(program.wait(), 0)


class FixedRuntimeSetup(unittest.TestCase):
    """The setup built in the fixed-runtime mode, its program (Larkomir-fixed-runtime.exe) set to
    the runtime folder "fixed-runtime" beside it and the runtime double as that folder: installed
    into a prefix without any WebView2 Runtime, the program starts on the runtime it carries, as a
    user and elevated, and the uninstaller takes the runtime folder away with the program."""

    def start_on_its_runtime(self, wine, exe, log, elevated):
        path = windows_path_in_prefix(exe)
        program = harness.Program(wine, exe) if elevated else \
            harness.Program(wine, harness.HELPER, ("as-invoker", path))
        wine.programs.append(program)
        harness.wait_until(
            lambda: any(" ICoreWebView2::Navigate " in f" {line}" for line in
                        harness.double_log(log)) or (not program.running() and self.fail(
                            f"the program ended with {program.process.returncode}")),
            "the program to navigate on the runtime it carries")
        created = [line for line in harness.double_log(log)
                   if line.startswith("CreateWebViewEnvironmentWithOptionsInternal ")]
        self.assertTrue(created and "runtimeType 0" not in created[-1], created)
        wine.wait_window(TITLE)
        wine.helper("close", TITLE)
        self.assertEqual(program.wait(), 0)
        log.unlink()

    def test_a_swapped_runtime_file_or_list_is_refused(self):
        # The test setup's helper overwrites a staged file before checking it
        # (LARKOMIR_TEST_SWAP_STAGED, a path from its staging folder), as another process could.
        for swapped in (r"fixed-runtime\EBWebView\x64\EmbeddedBrowserWebView.dll",
                        r"..\runtime-files.txt"):
            with self.subTest(swapped):
                fresh_prefix()
                with harness.Session() as wine:
                    wine.env["LARKOMIR_TEST_SWAP_STAGED"] = swapped
                    install(self, wine, FIXED_RUNTIME_SETUP, expected=EXIT_FILES_NOT_PLACED)
                    self.assertIn("not the", setup_log())
                    self.assertFalse(default_install_folder().exists())
                    self.assertIsNone(registry_values(wine, UNINSTALL_KEY))
                    self.assertEqual(temporary_leftovers(), [])

    def test_installs_starts_on_its_runtime_and_uninstalls_it(self):
        fresh_prefix()
        with harness.Session() as wine:
            log = wine.scratch / "calls.log"
            wine.env["LARKOMIR_WEBVIEW2_DOUBLE_LOG"] = harness.windows_path(log)
            install(self, wine, FIXED_RUNTIME_SETUP)
            self.assertNotIn("WebView2 Runtime", setup_log())
            self.assertIsNone(registry_values(wine, RUNTIME_PV_KEY))
            folder = default_install_folder()
            runtime_file = r"fixed-runtime\EBWebView\x64\EmbeddedBrowserWebView.dll"
            dll = folder.joinpath(*runtime_file.split("\\"))
            self.assertEqual(dll.read_bytes(), RUNTIME_DOUBLE.read_bytes())
            record = (folder / "larkomir-install.txt").read_text(encoding="utf-8")
            self.assertIn(f"file {runtime_file}\n", record)
            exe = folder / "Larkomir.exe"
            for elevated in (False, True):
                self.start_on_its_runtime(wine, exe, log, elevated)
            self.assertEqual(quiet_uninstall(wine), 0, setup_log())
            self.assertFalse((folder / "fixed-runtime").exists())
            harness.wait_until(lambda: not folder.exists(), "the program folder to go")


def pe_checksum_valid(path):
    pe = pefile.PE(str(path), fast_load=True)
    valid = pe.OPTIONAL_HEADER.CheckSum == pe.generate_checksum()
    pe.close()
    return valid


class Signing(unittest.TestCase):
    """The build's signing steps, given a throw-away certificate: the program and the helper
    signed by sign.sh, the uninstaller and the setup by makensis's !uninstfinalize and !finalize
    in the build's two passes of the same script."""

    def setUp(self):
        self.files = Path(tempfile.mkdtemp(prefix="larkomir-signing-"))

    def tearDown(self):
        shutil.rmtree(self.files, ignore_errors=True)

    def verify(self, path):
        result = subprocess.run(["osslsigncode", "verify", "-CAfile", str(self.files / "root.pem"),
                                 "-TSA-CAfile", str(self.files / "root.pem"), "-in", str(path)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, f"{path.name}: {result.stdout}{result.stderr}")
        self.assertIn("Signature verification: ok", result.stdout, path.name)
        self.assertIn("Timestamp Server Signature verification: ok", result.stdout, path.name)
        self.assertTrue(pe_checksum_valid(path), f"{path.name}: PE checksum")

    def test_everything_shipped_is_signed_and_the_installed_program_verifies(self):
        env = dict(os.environ, **make_signing_certificates(self.files))
        for name in ("LARKOMIR_SIGN_TIMESTAMP_URL", "LARKOMIR_SIGN_PKCS11_MODULE"):
            env.pop(name, None)
        program = self.files / "Larkomir.exe"
        helper = self.files / "larkomir-setup-helper.exe"
        shutil.copyfile(PROGRAM, program)
        shutil.copyfile(SHIPPED_HELPER, helper)
        for path in (program, helper):
            subprocess.run(["sh", SIGN_SCRIPT, str(path)], env=env, check=True)
        setup = self.files / "Larkomir-Setup-signed.exe"
        settings = Path(SETUP_SCRIPT).parent
        # The build's own two passes (installer/make_setup.sh), signing as the build does.
        subprocess.run(["sh", str(Path(SIGN_SCRIPT).parent / "make_setup.sh"), MAKENSIS,
                        SIGN_SCRIPT, str(setup), "-V2", "-INPUTCHARSET", "UTF8",
                        f"-DPROGRAM_FILE={program}", f"-DHELPER_FILE={helper}",
                        f"-DICON_FILE={SETUP_ICON}", SETUP_SCRIPT], env=env, check=True,
                       cwd=settings, capture_output=True)
        for path in (program, helper, setup):
            self.verify(path)
        # Signed, it still keeps the setup's size limit (inspect_setup.py checks the build's).
        self.assertLessEqual(setup.stat().st_size, 600 * 1024)

        fresh_prefix()
        with harness.Session() as wine:
            register_runtime(self, wine)
            self.assertEqual(run(wine, TRUST_ROOT, harness.windows_path(self.files / "root.der")),
                             0)
            install(self, wine, setup)
            folder = default_install_folder()
            for name in ("Larkomir.exe", "uninstall.exe"):
                self.verify(folder / name)
                code, report = wine.run_console(VERIFY_SIGNATURE,
                                                windows_path_in_prefix(folder / name))
                self.assertEqual((code, report), (0, {"status": 0,
                                                      "signer": "Larkomir Test signer"}), name)
            # The build's unsigned program is refused by the same check.
            _, unsigned = wine.run_console(VERIFY_SIGNATURE, harness.windows_path(PROGRAM))
            self.assertNotEqual(unsigned["status"], 0)


class SetupTime(unittest.TestCase):
    """A benchmark, not a test run by ctest (tests/installer/benchmark_setup.sh): the time of a
    silent install of the setup against the bare NSIS setup of the same program, each a few times
    in one prefix, each install undone (untimed) before the next."""
    RUNS = 5

    def test_silent_install_time_against_a_bare_setup(self):
        bare = harness.PREFIX.parent / "Larkomir-Setup-bare.exe"
        subprocess.run(["sh", str(Path(SIGN_SCRIPT).parent / "run_makensis.sh"), MAKENSIS,
                        SIGN_SCRIPT, "-V2", "-INPUTCHARSET", "UTF8", f"-DOUT_FILE={bare}",
                        f"-DPROGRAM_FILE={PACKED_PROGRAM[SETUP]}", f"-DICON_FILE={SETUP_ICON}",
                        str(Path(__file__).parent / "bare" / "bare-setup.nsi")], check=True,
                       capture_output=True)
        fresh_prefix()
        bare_uninstaller = local_app_data() / "Programs" / "LarkomirBare" / "uninstall.exe"
        times = {"setup": [], "bare": []}
        with harness.Session() as wine:
            register_runtime(self, wine)
            for _ in range(self.RUNS):
                for name, setup in (("setup", SETUP), ("bare", bare)):
                    started = time.monotonic()
                    self.assertEqual(run(wine, setup, "/S"), 0, setup_log())
                    times[name].append(time.monotonic() - started)
                    if name == "setup":
                        self.assertEqual(quiet_uninstall(wine), 0, setup_log())
                    else:
                        self.assertEqual(run(wine, bare_uninstaller, "/S",
                                             f"_?={windows_path_in_prefix(bare_uninstaller.parent)}"),
                                         0)
        median = {name: sorted(values)[len(values) // 2] for name, values in times.items()}
        print(f"silent install, median of {self.RUNS}: setup {median['setup']:.2f} s, bare "
              f"{median['bare']:.2f} s, ratio {median['setup'] / median['bare']:.2f} "
              "(the aim: at most 2)")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], GROUP])
