"""A fresh Wine prefix for each test of the setup and of the Windows Installer package: a copy of
a template made once under the build directory (tests/installer/README.md). Importing
this module turns Wine's menu builder off, so that no shortcut reaches the Linux desktop."""

import os
import shutil

import harness

TEMPLATE = harness.PREFIX.parent / "installer-template"
FRESH = harness.PREFIX.parent / "installer-fresh"

_wine_environment = harness.wine_environment


def _without_menu_builder(display=None):
    """The harness's environment, with Wine's menu builder off (it would copy the shortcuts to
    the Linux desktop) and no proxy variables (Wine's WinHTTP reads them)."""
    env = _wine_environment(display)
    env["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                 "ALL_PROXY"):
        env.pop(name, None)
    return env


harness.wine_environment = _without_menu_builder


def _use_prefix(prefix):
    harness.PREFIX = prefix
    harness.LOCAL_APP_DATA_MOVED = prefix / ".larkomir-local-app-data-moved"


def fresh_prefix():
    if not (TEMPLATE / ".larkomir-installer-template").exists():
        shutil.rmtree(TEMPLATE, ignore_errors=True)
        _use_prefix(TEMPLATE)
        harness.prepare_prefix()
        # Wine links the user's Desktop and documents to the Linux home; the tests keep them in
        # the prefix.
        for user in (TEMPLATE / "drive_c" / "users").iterdir():
            for link in user.iterdir():
                if link.is_symlink():
                    link.unlink()
                    link.mkdir()
        (TEMPLATE / ".larkomir-installer-template").touch()
    shutil.rmtree(FRESH, ignore_errors=True)
    # Windows' own files (most of the 700 MB) are shared with the template through hard links:
    # nothing in these tests writes to them, and every removal only drops the copy's link.
    system = str(TEMPLATE / "drive_c" / "windows") + os.sep

    def link_or_copy(source, destination):
        if source.startswith(system):
            os.link(source, destination)
        else:
            shutil.copy2(source, destination)

    shutil.copytree(TEMPLATE, FRESH, symlinks=True, copy_function=link_or_copy)
    _use_prefix(FRESH)


def user_folder():
    users = [p for p in (harness.PREFIX / "drive_c" / "users").iterdir() if p.name != "Public"]
    assert len(users) == 1, users
    return users[0]


def windows_path_in_prefix(path):
    return "C:\\" + str(path.relative_to(harness.PREFIX / "drive_c")).replace("/", "\\")
