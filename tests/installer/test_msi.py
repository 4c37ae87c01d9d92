"""The Windows Installer package: its tables read natively with msiinfo, and msiexec under Wine,
each Wine test in a fresh prefix. See tests/installer/README.md.

Run through ctest: test_msi.py <TestClass> <shipped package> <older package> <product code>
<older product code> <upgrade code> <icon> <wixl> <msibuild> <msiinfo> <WiX source> <make_msi.py>
<sign.sh> <fixed-runtime package> <its program> <its runtime folder>.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import uuid
from pathlib import Path

import harness
import texts
from fresh_prefix import fresh_prefix, user_folder, windows_path_in_prefix
from signing_certificates import make_signing_certificates

GROUP, PACKAGE, OLDER_PACKAGE, PRODUCT_CODE, OLDER_PRODUCT_CODE = sys.argv[1:6]
UPGRADE_CODE, ICON, WIXL, MSIBUILD, MSIINFO, WIX_SOURCE, MAKE_MSI, SIGN_SCRIPT = sys.argv[6:14]
# The programs as packed: the copies each package was made from, signed when the build signs.
FIXED_PACKAGE, FIXED_PROGRAM, FIXED_RUNTIME, PACKED_PROGRAM = map(Path, sys.argv[14:18])
PACKAGE, OLDER_PACKAGE = Path(PACKAGE), Path(OLDER_PACKAGE)
# The build's own program, what the tests that make a package give it.
PROGRAM = harness.BIN_DIR / "Larkomir.exe"
TEST_BOOTSTRAPPER = harness.BIN_DIR / "larkomir-test-bootstrapper.exe"

TITLE = texts.PRODUCT_NAME
MAKER = texts.MAKER_NAME
VERSION = "1.0.0"
UNINSTALL_KEYS = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
OUR_KEY = r"HKLM\Software\ru.larkomir.desktop"
# msiexec's outcomes; under Wine a process's exit code reaches Linux modulo 256.
SUCCESS = 0
INSTALL_FAILURE = 1603 % 256  # a launch condition (the downgrade refusal) stops the install


def msi_table(database, table):
    """The table as a list of {column: text}, as msiinfo exports it."""
    lines = subprocess.run([MSIINFO, "export", str(database), table], check=True,
                           capture_output=True).stdout.decode("utf-8").split("\r\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def properties(database):
    return {row["Property"]: row["Value"] for row in msi_table(database, "Property")}


def make_msi(package, program, *runtime, env=None):
    """Runs the build's step that makes a package; returns its outcome."""
    return subprocess.run([sys.executable, MAKE_MSI, WIXL, MSIBUILD, MSIINFO, WIX_SOURCE,
                           str(package), VERSION, PRODUCT_CODE, str(program), ICON, SIGN_SCRIPT,
                           *map(str, runtime)], env=env, capture_output=True, text=True)


def installed_tree(database):
    """Each file of the package as (its path below INSTALLFOLDER, its File row, its Component
    row), from the Directory, File and Component tables."""
    directories = {row["Directory"]: (row["Directory_Parent"], row["DefaultDir"])
                   for row in msi_table(database, "Directory")}

    def below_install_folder(directory):
        parts = []
        while directory != "INSTALLFOLDER":
            directory, name = directories[directory]
            parts.insert(0, name)
        return parts

    components = {row["Component"]: row for row in msi_table(database, "Component")}
    return {"/".join([*below_install_folder(components[f["Component_"]]["Directory_"]),
                      f["FileName"]]): (f, components[f["Component_"]])
            for f in msi_table(database, "File")}


def folder_files(folder):
    return sorted(path.relative_to(folder).as_posix() for path in folder.rglob("*")
                  if path.is_file())


class MsiTables(unittest.TestCase):
    """What Windows Installer reads from the package, natively."""

    def test_identity_scope_and_codes(self):
        values = properties(PACKAGE)
        self.assertEqual(values["ProductName"], TITLE)
        self.assertEqual(values["Manufacturer"], MAKER)
        self.assertEqual(values["ProductVersion"], VERSION)
        self.assertEqual(values["ProductCode"], PRODUCT_CODE)
        self.assertEqual(values["UpgradeCode"], UPGRADE_CODE)
        self.assertEqual(values["ALLUSERS"], "1")  # per machine
        self.assertEqual(values["ARPPRODUCTICON"], "larkomir.ico")
        # The older test package: the same product, another version and product code.
        older = properties(OLDER_PACKAGE)
        self.assertEqual((older["UpgradeCode"], older["ProductVersion"]), (UPGRADE_CODE, "0.9.0"))
        self.assertEqual(older["ProductCode"], OLDER_PRODUCT_CODE)
        self.assertNotEqual(OLDER_PRODUCT_CODE, PRODUCT_CODE)

    def test_major_upgrade_and_refused_downgrade(self):
        # Every older version is found and removed; a newer one is only detected, and the launch
        # condition then refuses to go on, with the Russian message.
        upgrades = [(r["VersionMin"], r["VersionMax"], r["Attributes"], r["ActionProperty"])
                    for r in msi_table(PACKAGE, "Upgrade") if r["UpgradeCode"] == UPGRADE_CODE]
        self.assertEqual(sorted(upgrades), [
            ("", VERSION, "1", "WIX_UPGRADE_DETECTED"),  # migrate features, below this version
            (VERSION, "", "2", "WIX_DOWNGRADE_DETECTED"),  # only detect, above this version
        ])
        self.assertEqual(msi_table(PACKAGE, "LaunchCondition"), [{
            "Condition": "NOT WIX_DOWNGRADE_DETECTED",
            "Description": texts.MSI_NEWER_VERSION_REFUSAL,
        }])
        sequence = {row["Action"]: int(row["Sequence"])
                    for row in msi_table(PACKAGE, "InstallExecuteSequence")}
        self.assertLess(sequence["FindRelatedProducts"], sequence["LaunchConditions"])
        self.assertIn("RemoveExistingProducts", sequence)

    def test_files_folders_shortcut_and_icon(self):
        directories = {row["Directory"]: (row["Directory_Parent"], row["DefaultDir"])
                       for row in msi_table(PACKAGE, "Directory")}
        self.assertEqual(directories["INSTALLFOLDER"], ("ProgramFiles64Folder", "Larkomir"))
        files = msi_table(PACKAGE, "File")
        self.assertEqual([(f["FileName"], int(f["FileSize"]), f["Version"]) for f in files],
                         [("Larkomir.exe", PACKED_PROGRAM.stat().st_size, "1.0.0.0")])
        components = {row["Component"]: row for row in msi_table(PACKAGE, "Component")}
        program = components[files[0]["Component_"]]
        self.assertEqual(program["Directory_"], "INSTALLFOLDER")
        self.assertTrue(int(program["Attributes"]) & 256, "a 64-bit component")
        self.assertEqual(program["KeyPath"], "Larkomir.exe")
        shortcuts = msi_table(PACKAGE, "Shortcut")
        self.assertEqual([(s["Directory_"], s["Name"], s["Target"], s["WkDir"]) for s in shortcuts],
                         [("ProgramMenuFolder", TITLE, "[INSTALLFOLDER]Larkomir.exe",
                           "INSTALLFOLDER")])
        # (Exporting the Icon table would write its streams into a folder; its stream is read.)
        stream = subprocess.run([MSIINFO, "extract", str(PACKAGE), "Icon.larkomir.ico"],
                                check=True, capture_output=True).stdout
        self.assertEqual(stream, Path(ICON).read_bytes())
        self.assertEqual({(a["Action"], a["Source"], a["Target"])
                          for a in msi_table(PACKAGE, "CustomAction")},
                         {("SetInstallLocation", "ARPINSTALLLOCATION", "[INSTALLFOLDER]")})

    def test_a_fixed_runtime_package_carries_the_runtime_folder(self):
        # Built in the fixed-runtime mode: the program, and every file of the runtime folder below
        # INSTALLFOLDER\fixed-runtime, each its component's key path, 64-bit, in the one feature,
        # with a GUID derived from the upgrade code and its path (the same in every build).
        tree = installed_tree(FIXED_PACKAGE)
        runtime_files = folder_files(FIXED_RUNTIME)
        self.assertEqual(sorted(tree), sorted(
            ["Larkomir.exe", *(f"fixed-runtime/{name}" for name in runtime_files)]))
        self.assertEqual(int(tree["Larkomir.exe"][0]["FileSize"]), FIXED_PROGRAM.stat().st_size)
        featured = {row["Component_"] for row in msi_table(FIXED_PACKAGE, "FeatureComponents")}
        for name in runtime_files:
            with self.subTest(name):
                path = f"fixed-runtime/{name}"
                file, component = tree[path]
                self.assertEqual(int(file["FileSize"]), (FIXED_RUNTIME / name).stat().st_size)
                self.assertEqual(component["KeyPath"], file["File"])
                self.assertTrue(int(component["Attributes"]) & 256, "a 64-bit component")
                self.assertIn(component["Component"], featured)
                guid = uuid.uuid5(uuid.UUID(UPGRADE_CODE),
                                  "INSTALLFOLDER\\" + path.replace("/", "\\"))
                self.assertEqual(component["ComponentId"], "{" + str(guid).upper() + "}")
        # The same product otherwise; the shipped package (not built in that mode) carries none.
        self.assertEqual(properties(FIXED_PACKAGE)["UpgradeCode"], UPGRADE_CODE)
        self.assertEqual(list(installed_tree(PACKAGE)), ["Larkomir.exe"])

    def test_summary_says_x64(self):
        summary = subprocess.run([MSIINFO, "suminfo", str(PACKAGE)], check=True,
                                 capture_output=True).stdout.decode("utf-8")
        self.assertIn("Template: x64;", summary)
        self.assertIn(f"Subject: {TITLE}", summary)


class MsiSigning(unittest.TestCase):
    """The build's signing step for the MSI, given a throw-away certificate."""

    def test_the_package_is_signed_and_timestamped(self):
        with tempfile.TemporaryDirectory(prefix="larkomir-msi-signing-") as folder:
            folder = Path(folder)
            env = dict(os.environ, **make_signing_certificates(folder))
            for name in ("LARKOMIR_SIGN_TIMESTAMP_URL", "LARKOMIR_SIGN_PKCS11_MODULE"):
                env.pop(name, None)
            package = folder / "Larkomir-signed.msi"
            made = make_msi(package, PROGRAM, env=env)
            self.assertEqual(made.returncode, 0, made.stderr)
            self.assertEqual(properties(package)["ProductName"], TITLE)
            result = subprocess.run(["osslsigncode", "verify", "-CAfile", str(folder / "root.pem"),
                                     "-TSA-CAfile", str(folder / "root.pem"), "-in", str(package)],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn("Signature verification: ok", result.stdout)
            self.assertIn("Timestamp Server Signature verification: ok", result.stdout)
            # Unsigned, the same check refuses it.
            unsigned = subprocess.run(["osslsigncode", "verify", "-in", str(PACKAGE)],
                                      capture_output=True, text=True)
            self.assertNotEqual(unsigned.returncode, 0)


class MsiRuntimeFolder(unittest.TestCase):
    """The build's step given runtime folders that the test double's does not show, natively."""

    def test_empty_folders_and_file_versions(self):
        with tempfile.TemporaryDirectory(prefix="larkomir-msi-runtime-") as folder:
            folder = Path(folder)
            runtime = folder / "runtime"
            (runtime / "Locales").mkdir(parents=True)
            (runtime / "Locales" / "ru.pak").write_bytes(b"not a PE file")
            (runtime / "empty" / "nested").mkdir(parents=True)
            shutil.copyfile(PROGRAM, runtime / "msedgewebview2.exe")
            package = folder / "Larkomir.msi"
            made = make_msi(package, PROGRAM, runtime, "engine/runtime")
            self.assertEqual(made.returncode, 0, made.stderr)
            tree = installed_tree(package)
            self.assertEqual({path: file["Version"] for path, (file, _) in tree.items()}, {
                "Larkomir.exe": "1.0.0.0",
                "engine/runtime/Locales/ru.pak": "",  # unversioned: no version record
                "engine/runtime/msedgewebview2.exe": "1.0.0.0",
            })
            # A folder without files is created (and removed) by a component of its own.
            directories = {row["Directory"]: row["DefaultDir"]
                           for row in msi_table(package, "Directory")}
            self.assertEqual([directories[row["Directory_"]]
                              for row in msi_table(package, "CreateFolder")], ["nested"])

    def test_what_the_package_cannot_hold_fails_the_build(self):
        cases = [
            # (name, file below the runtime folder, runtime path, what the failure names)
            ("a Cyrillic file name, which wixl would lose", "Справка.txt", "runtime",
             "Справка.txt"),
            ("a name that splits into a short and a long one", "a|b.dll", "runtime", "a|b.dll"),
            ("a path above the program's folder", "a.dll", "../runtime", "../runtime"),
            ("an absolute path", "a.dll", "C:\\Runtime", "C:\\\\Runtime"),
        ]
        for name, file, path, named in cases:
            with self.subTest(name), tempfile.TemporaryDirectory(
                    prefix="larkomir-msi-runtime-") as folder:
                folder = Path(folder)
                (folder / "runtime").mkdir()
                (folder / "runtime" / file).write_bytes(b"data")
                made = make_msi(folder / "Larkomir.msi", PROGRAM, folder / "runtime", path)
                self.assertNotEqual(made.returncode, 0)
                self.assertIn(named, made.stderr)
                self.assertFalse((folder / "Larkomir.msi").exists())


def program_folder():
    return harness.PREFIX / "drive_c" / "Program Files" / "Larkomir"


def start_menu_shortcut():
    """Windows puts a per-machine package's ProgramMenuFolder into all users' Start menu; Wine's
    msi into the installing user's."""
    return (user_folder() / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" /
            "Programs" / f"{TITLE}.lnk")


def web_data_folder():
    return user_folder() / "AppData" / "Local" / "ru.larkomir.desktop"


def run(wine, exe, *args):
    program = harness.Program(wine, exe, args)
    wine.programs.append(program)
    return program.wait(harness.DEADLINE_S * 2)


def msiexec(wine, *args):
    log = wine.scratch / "msiexec.log"
    log.unlink(missing_ok=True)
    code = run(wine, "msiexec", *args, "/qn", "/l*v", harness.windows_path(log))
    return code, log.read_text(encoding="cp1251", errors="replace") if log.exists() else ""


def registered_products(wine):
    """The uninstall registrations under HKLM, {key name: {value: text or int}}, read through
    `reg export`, whose UTF-16 file keeps the Cyrillic texts."""
    exported = wine.scratch / "uninstall.reg"
    exported.unlink(missing_ok=True)
    assert wine.reg("export", UNINSTALL_KEYS, harness.windows_path(exported), "/y")[0] == 0
    products, values = {}, None
    for line in exported.read_text(encoding="utf-16").splitlines():
        if line.startswith("["):
            parent, _, name = line[1:].rstrip("]").rpartition("\\")
            values = products.setdefault(name, {}) if parent.endswith("\\Uninstall") else None
        elif values is not None and line.startswith('"'):
            name, _, data = line.partition('"=')
            if data.startswith("dword:"):
                values[name[1:]] = int(data[len("dword:"):], 16)
            elif data.startswith('"'):
                values[name[1:]] = data[1:-1].replace('\\"', '"').replace("\\\\", "\\")
            else:
                values[name[1:]] = data  # expandable strings: hex(2), not read here
    return {key: values for key, values in products.items() if key.startswith("{")}


def key_exists(wine, key):
    return wine.reg("query", key)[0] == 0


def assert_shortcut_to(test, shortcut, exe):
    test.assertTrue(shortcut.exists(), shortcut)
    data = shortcut.read_bytes()
    test.assertEqual(data[:4], b"\x4c\x00\x00\x00", "not a shell link")
    test.assertIn(b"\x00" + windows_path_in_prefix(exe).encode("ascii") + b"\x00", data)


class MsiInstall(unittest.TestCase):
    def test_install_start_and_remove_keeping_the_web_data(self):
        fresh_prefix()
        with harness.Session() as wine:
            self.assertEqual(run(wine, TEST_BOOTSTRAPPER, "/silent", "/install"), 0)
            code, log = msiexec(wine, "/i", harness.windows_path(PACKAGE))
            self.assertEqual(code, SUCCESS, log)
            folder = program_folder()
            self.assertEqual([p.name for p in folder.iterdir()], ["Larkomir.exe"])
            self.assertEqual((folder / "Larkomir.exe").read_bytes(), PACKED_PROGRAM.read_bytes())
            assert_shortcut_to(self, start_menu_shortcut(), folder / "Larkomir.exe")
            products = registered_products(wine)
            self.assertEqual(list(products), [PRODUCT_CODE])
            entry = products[PRODUCT_CODE]
            self.assertEqual({name: entry[name] for name in (
                "DisplayName", "DisplayVersion", "Publisher", "WindowsInstaller", "NoModify")}, {
                "DisplayName": TITLE, "DisplayVersion": VERSION, "Publisher": MAKER,
                "WindowsInstaller": 1, "NoModify": 1})
            self.assertTrue(key_exists(wine, OUR_KEY))

            # The user starts it from Program Files; it makes the user's web data folder.
            program = harness.Program(wine, folder / "Larkomir.exe")
            wine.programs.append(program)
            wine.wait_window(TITLE)
            wine.helper("close", TITLE)
            self.assertEqual(program.wait(), 0)
            self.assertTrue(web_data_folder().is_dir())
            (web_data_folder() / "kept").write_text("sign-in")

            # Removed by its product code, as Programs and Features does: everything of the
            # package goes, the user's web data stays.
            code, log = msiexec(wine, "/x", PRODUCT_CODE)
            self.assertEqual(code, SUCCESS, log)
            self.assertFalse(folder.exists())
            self.assertFalse(start_menu_shortcut().exists())
            self.assertEqual(registered_products(wine), {})
            self.assertFalse(key_exists(wine, OUR_KEY))
            self.assertEqual((web_data_folder() / "kept").read_text(), "sign-in")


class MsiUpgrade(unittest.TestCase):
    def test_an_older_version_is_replaced_and_a_downgrade_refused(self):
        fresh_prefix()
        with harness.Session() as wine:
            code, log = msiexec(wine, "/i", harness.windows_path(OLDER_PACKAGE))
            self.assertEqual(code, SUCCESS, log)
            self.assertEqual(list(registered_products(wine)), [OLDER_PRODUCT_CODE])
            web_data_folder().mkdir(parents=True)
            (web_data_folder() / "kept").write_text("sign-in")
            exe = program_folder() / "Larkomir.exe"
            exe.write_bytes(b"the older version")

            code, log = msiexec(wine, "/i", harness.windows_path(PACKAGE))
            self.assertEqual(code, SUCCESS, log)
            products = registered_products(wine)
            self.assertEqual(list(products), [PRODUCT_CODE])
            self.assertEqual(products[PRODUCT_CODE]["DisplayVersion"], VERSION)
            self.assertEqual(exe.read_bytes(), PACKED_PROGRAM.read_bytes())
            assert_shortcut_to(self, start_menu_shortcut(), exe)
            self.assertEqual((web_data_folder() / "kept").read_text(), "sign-in")

            # The older package over the newer one: refused, nothing touched.
            exe.write_bytes(b"the newer version")
            code, log = msiexec(wine, "/i", harness.windows_path(OLDER_PACKAGE))
            self.assertEqual(code, INSTALL_FAILURE, log)
            # The newer product found, and the launch condition stopping the install (Wine's log
            # writes texts in the ANSI code page, so not the Russian message).
            self.assertIn(f"WIX_DOWNGRADE_DETECTED = {PRODUCT_CODE}", log)
            self.assertIn("LaunchConditions. Return value 0", log)
            self.assertEqual(list(registered_products(wine)), [PRODUCT_CODE])
            self.assertEqual(exe.read_bytes(), b"the newer version")
            self.assertTrue(start_menu_shortcut().exists())


class MsiRepair(unittest.TestCase):
    def test_a_deleted_program_and_shortcut_come_back(self):
        fresh_prefix()
        with harness.Session() as wine:
            code, log = msiexec(wine, "/i", harness.windows_path(PACKAGE))
            self.assertEqual(code, SUCCESS, log)
            exe = program_folder() / "Larkomir.exe"
            exe.unlink()
            start_menu_shortcut().unlink()
            # Wine's msiexec does not carry out /f with a product code; the same repair, asked
            # of the package by its properties (REINSTALLMODE o: missing or older files):
            code, log = msiexec(wine, "/i", harness.windows_path(PACKAGE), "REINSTALL=ALL",
                                "REINSTALLMODE=omus")
            self.assertEqual(code, SUCCESS, log)
            self.assertEqual(exe.read_bytes(), PACKED_PROGRAM.read_bytes())
            assert_shortcut_to(self, start_menu_shortcut(), exe)
            self.assertEqual(list(registered_products(wine)), [PRODUCT_CODE])


class MsiFixedRuntime(unittest.TestCase):
    """The package built in the fixed-runtime mode, on a machine with no WebView2 Runtime: the
    program runs on the runtime the package put beside it (the runtime double's folder), as a
    user and elevated (where the loader ignores WEBVIEW2_BROWSER_EXECUTABLE_FOLDER)."""

    def start_on_its_own_runtime(self, wine, exe, elevated):
        log = wine.scratch / "calls.log"
        log.unlink(missing_ok=True)
        if elevated:  # Wine gives every process an administrator's full token
            program = harness.Program(wine, exe)
        else:
            program = harness.Program(wine, harness.HELPER,
                                      ("as-invoker", harness.windows_path(exe)))
        wine.programs.append(program)
        harness.wait_until(lambda: any(line.startswith("ICoreWebView2::Navigate ")
                                       for line in harness.double_log(log))
                           or (not program.running() and self.fail(
                               f"the program ended with {program.process.returncode}")),
                           "the web view's first navigation")
        created = [line for line in harness.double_log(log)
                   if line.startswith("CreateWebViewEnvironmentWithOptionsInternal ")]
        self.assertEqual(len(created), 1, created)
        self.assertNotIn(" runtimeType 0 ", created[0], "started as an installed runtime")
        wine.wait_window(TITLE)
        wine.helper("close", TITLE)
        self.assertEqual(program.wait(), 0)

    def test_runs_on_the_runtime_it_installs_repaired_and_removed_with_it(self):
        fresh_prefix()
        with harness.Session() as wine:
            wine.env.pop("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", None)
            script = wine.scratch / "script.txt"
            script.write_text("\n", encoding="utf-8")
            wine.env.update({
                "LARKOMIR_WEBVIEW2_DOUBLE_LOG": harness.windows_path(wine.scratch / "calls.log"),
                "LARKOMIR_WEBVIEW2_DOUBLE_SCRIPT": harness.windows_path(script),
            })
            code, log = msiexec(wine, "/i", harness.windows_path(FIXED_PACKAGE))
            self.assertEqual(code, SUCCESS, log)
            folder = program_folder()
            runtime_files = folder_files(FIXED_RUNTIME)
            self.assertEqual(folder_files(folder), sorted(
                ["Larkomir.exe", *(f"fixed-runtime/{name}" for name in runtime_files)]))
            self.assertEqual((folder / "Larkomir.exe").read_bytes(), FIXED_PROGRAM.read_bytes())
            for name in runtime_files:
                self.assertEqual((folder / "fixed-runtime" / name).read_bytes(),
                                 (FIXED_RUNTIME / name).read_bytes(), name)

            for elevated in (False, True):
                with self.subTest(elevated=elevated):
                    self.start_on_its_own_runtime(wine, folder / "Larkomir.exe", elevated)

            # A runtime file deleted: the repair puts it back, and the program runs again.
            deleted = folder / "fixed-runtime" / runtime_files[0]
            deleted.unlink()
            code, log = msiexec(wine, "/i", harness.windows_path(FIXED_PACKAGE), "REINSTALL=ALL",
                                "REINSTALLMODE=omus")
            self.assertEqual(code, SUCCESS, log)
            self.assertEqual(deleted.read_bytes(), (FIXED_RUNTIME / runtime_files[0]).read_bytes())
            self.start_on_its_own_runtime(wine, folder / "Larkomir.exe", elevated=False)

            # Removed: the runtime folder with the program, nothing of either left.
            code, log = msiexec(wine, "/x", PRODUCT_CODE)
            self.assertEqual(code, SUCCESS, log)
            self.assertFalse(folder.exists())
            self.assertEqual(registered_products(wine), {})


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], GROUP])
