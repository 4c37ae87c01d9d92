#!/usr/bin/python3
"""Builds the Windows Installer package from its WiX source with wixl, puts back the Cyrillic
texts that wixl loses, and signs it with installer/sign.sh when signing is configured.

It also gives the program's file its version, which wixl leaves out.

Given a runtime folder and a path, it adds that folder to the package: every file of it, under
INSTALLFOLDER\\<path>, each in a 64-bit component of its own with the file as its key path, and
every sub-folder as a Directory row (an empty one created by a component of its own). A
component's GUID is derived from the upgrade code and the path below INSTALLFOLDER, as the product
code is derived from the version, so each file keeps its component in every build and version; a
versioned file (a PE file with a version record) gets its version in the File table.

wixl writes the database's strings in its default code page (Windows-1252), where Cyrillic text
becomes empty; and it cannot take non-ASCII values on its command line. So the database's code
page is set to Windows-1251 with msibuild, and each localisable text of the source is written
again with an SQL update, then read back. A non-ASCII text of the source that the table below
does not place fails the build, so that none is lost silently.

Usage: make_msi.py <wixl> <msibuild> <msiinfo> <source .wxs> <output .msi> <version>
       <product code> <program> <icon> <sign.sh> [<runtime folder> <runtime path>]
"""

import mmap
import os
import shutil
import subprocess
import sys
import tempfile
import uuid
import xml.etree.ElementTree as ElementTree
from pathlib import Path, PurePosixPath

WIX_NAMESPACE = "http://schemas.microsoft.com/wix/2006/wi"
WIX = "{" + WIX_NAMESPACE + "}"
ElementTree.register_namespace("", WIX_NAMESPACE)
DATABASE_CODE_PAGE = 1251

# Where each localisable attribute of the source lands in the database:
# (element, attribute) -> (table, column, key column, the key: an attribute or a fixed value).
TEXTS = {
    ("Product", "Name"): ("Property", "Value", "Property", "=ProductName"),
    ("Product", "Manufacturer"): ("Property", "Value", "Property", "=Manufacturer"),
    ("Shortcut", "Name"): ("Shortcut", "Name", "Shortcut", "Id"),
    ("MajorUpgrade", "DowngradeErrorMessage"):
        ("LaunchCondition", "Description", "Condition", "=NOT WIX_DOWNGRADE_DETECTED"),
}
# Summary information is written as UTF-8 under its own code page (Product/@Codepage), which
# wixl keeps: these need nothing.
SUMMARY = {("Product", "Codepage"), ("Package", "Description"), ("Package", "Comments")}


def localised_texts(source, defines):
    """The source's non-ASCII attributes as (table, column, key column, key, text)."""
    texts = []
    for element in source.iter():
        tag = element.tag.removeprefix(WIX)
        for attribute, value in element.attrib.items():
            for name, replacement in defines.items():
                value = value.replace(f"$(var.{name})", replacement)
            if value.isascii() or (tag, attribute) in SUMMARY:
                continue
            if (tag, attribute) not in TEXTS:
                sys.exit(f"make_msi.py: {tag}/@{attribute} holds non-ASCII text that wixl "
                         "would lose; add it to TEXTS")
            table, column, key_column, key = TEXTS[(tag, attribute)]
            key = key[1:] if key.startswith("=") else element.attrib[key]
            value.encode(f"cp{DATABASE_CODE_PAGE}")  # fails on text the code page cannot hold
            texts.append((table, column, key_column, key, value))
    return texts


def file_version(path):
    """The file version of a PE file's version record (VS_FIXEDFILEINFO) as a.b.c.d, or None for a
    file that is not a PE file or has no version record."""
    with open(path, "rb") as file:
        if file.read(2) != b"MZ":
            return None
        # Mapped rather than read: a runtime's libraries weigh hundreds of megabytes.
        with mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ) as data:
            # VS_FIXEDFILEINFO's dwSignature, then its dwStrucVersion 1.0.
            start = data.find(b"\xbd\x04\xef\xfe\x00\x00\x01\x00")
            if start < 0:
                return None
            most, least = int.from_bytes(data[start + 8:start + 12], "little"), \
                int.from_bytes(data[start + 12:start + 16], "little")
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


# What Windows cannot hold in a file or folder name; "|" would also split it into a short and a
# long name in the File and Directory tables.
NOT_IN_WINDOWS_NAMES = set('\\/:*?"<>|') | {chr(code) for code in range(32)}


def runtime_path_segments(path):
    """The relative path's folder names, or the build's failure for one that does not stay below
    the program's folder."""
    segments = [segment for segment in path.replace("\\", "/").split("/") if segment]
    if (not segments or path.startswith(("/", "\\")) or ":" in path
            or any(segment in (".", "..") for segment in segments)):
        sys.exit(f"make_msi.py: the runtime's path {path!r} is not a folder below the program's")
    return segments


def checked_name(name, where):
    """A file or folder name as the package holds it; the build fails on one wixl would lose or
    Windows could not hold."""
    if not name.isascii() or NOT_IN_WINDOWS_NAMES & set(name) or name.endswith((" ", ".")):
        sys.exit(f"make_msi.py: {where} is named {name!r}, which the package cannot hold "
                 "(ASCII names that Windows accepts only)")
    return name


class RuntimeComponents:
    """Adds a runtime folder to the source's tree: one Directory element for each folder, one
    component for each file (and for each empty folder, which it creates)."""

    def __init__(self, upgrade_code, staged_folder):
        self.namespace = uuid.UUID(upgrade_code)
        self.staged_folder = staged_folder
        self.component_ids = []
        self.versions = []  # (File Id, version) of the versioned files

    def identity(self, installed_path):
        """The GUID of a path below INSTALLFOLDER (backslashes), and an identifier made of it.
        The name hashed is never a version, so no GUID is a product code."""
        guid = uuid.uuid5(self.namespace, f"INSTALLFOLDER\\{installed_path}")
        return "{" + str(guid).upper() + "}", f"runtime_{guid.hex}"

    def directory(self, parent, name, installed_path):
        _, identifier = self.identity(installed_path)
        return ElementTree.SubElement(parent, WIX + "Directory", Id=identifier, Name=name)

    def component(self, directory, installed_path):
        guid, identifier = self.identity(installed_path)
        self.component_ids.append(identifier)
        return ElementTree.SubElement(directory, WIX + "Component", Id=identifier, Guid=guid,
                                      Win64="yes"), identifier

    def add_folder(self, element, folder, installed_path, relative):
        entries = sorted(folder.iterdir(), key=lambda entry: entry.name)
        if not entries:
            component, _ = self.component(element, installed_path)
            ElementTree.SubElement(component, WIX + "CreateFolder")
        for entry in entries:
            name = checked_name(entry.name, f"the runtime's {relative / entry.name}")
            path = f"{installed_path}\\{name}"
            if entry.is_dir():
                self.add_folder(self.directory(element, name, path), entry, path,
                                relative / name)
                continue
            component, identifier = self.component(element, path)
            ElementTree.SubElement(component, WIX + "File", Id=identifier, Name=name,
                                   Source=str(self.staged_folder / relative / name),
                                   KeyPath="yes")
            version = file_version(entry)
            if version:
                self.versions.append((identifier, version))


def add_runtime(source, folder, path, staged_folder):
    """Puts the runtime folder at INSTALLFOLDER\\<path> in the source, its components in the
    program's feature; returns the (File Id, version) pairs of its versioned files."""
    product = source.find(WIX + "Product")
    install_folder = source.find(f".//{WIX}Directory[@Id='INSTALLFOLDER']")
    feature = product.find(WIX + "Feature")
    runtime = RuntimeComponents(product.attrib["UpgradeCode"], staged_folder)
    element, installed_path = install_folder, ""
    for segment in runtime_path_segments(path):
        name = checked_name(segment, "a folder of the runtime's path")
        installed_path = f"{installed_path}\\{name}" if installed_path else name
        element = runtime.directory(element, name, installed_path)
    runtime.add_folder(element, Path(folder), installed_path, PurePosixPath())
    for identifier in runtime.component_ids:
        ElementTree.SubElement(feature, WIX + "ComponentRef", Id=identifier)
    return runtime.versions


def sql_text(text):
    return "'" + text.replace("'", "''") + "'"


def exported_table(msiinfo, database, table):
    """The table as a list of {column: text} (msiinfo export: the column names, their types and
    the table's name, then one row a line)."""
    lines = subprocess.run([msiinfo, "export", str(database), table], check=True,
                           capture_output=True).stdout.decode("utf-8").split("\r\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def main(wixl, msibuild, msiinfo, source, output, version, product_code, program, icon,
         sign_script, runtime_folder=None, runtime_path=None):
    # wixl looks files up relative to its working folder only: they are staged in one (the
    # runtime folder through a link, as it may be large).
    staging = Path(tempfile.mkdtemp(prefix="make_msi-"))
    try:
        shutil.copyfile(program, staging / "Larkomir.exe")
        shutil.copyfile(icon, staging / "larkomir.ico")
        (staging / "_ForceCodepage.idt").write_bytes(
            f"\r\n\r\n{DATABASE_CODE_PAGE}\t_ForceCodepage\r\n".encode())
        tree = ElementTree.parse(source)
        versions = [("Larkomir.exe", file_version(staging / "Larkomir.exe"))]
        if versions[0][1] is None:
            sys.exit(f"make_msi.py: {program} has no version record")
        if runtime_folder is not None:
            if not Path(runtime_folder).is_dir():
                sys.exit(f"make_msi.py: the runtime folder {runtime_folder} is not a folder")
            (staging / "runtime").symlink_to(Path(runtime_folder).resolve(),
                                             target_is_directory=True)
            versions += add_runtime(tree, runtime_folder, runtime_path, PurePosixPath("runtime"))
        tree.write(staging / "larkomir.wxs", encoding="utf-8", xml_declaration=True)
        built = build(wixl, msibuild, msiinfo, tree, Path(output).resolve(), version,
                      product_code, staging, versions)
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    subprocess.run(["sh", sign_script, str(built)], check=True)
    # Only a whole, signed package takes the output's name.
    built.replace(output)


def build(wixl, msibuild, msiinfo, source, output, version, product_code, staging, versions):
    """The package beside the output, under another name."""
    defines = {"Version": version, "ProductCode": product_code, "ProgramFile": "Larkomir.exe",
               "IconFile": "larkomir.ico"}
    texts = localised_texts(source, defines)
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    building = output.with_name(output.name + ".building")
    building.unlink(missing_ok=True)
    definitions = [word for name, value in defines.items() for word in ("-D", f"{name}={value}")]
    subprocess.run([wixl, "-a", "x64", *definitions, "-o", str(building), "larkomir.wxs"],
                   check=True, env=environment, cwd=staging)
    subprocess.run([msibuild, str(building), "-i", str(staging / "_ForceCodepage.idt")],
                   check=True, env=environment)
    # wixl leaves the File table's versions empty; Windows Installer's file rules (which file a
    # repair or an upgrade replaces) compare each file's own version.
    texts += [("File", "Version", "File", identifier, text) for identifier, text in versions]
    # One run of msibuild for every update (a runtime folder gives hundreds).
    queries = [word for table, column, key_column, key, text in texts for word in (
        "-q", f"UPDATE `{table}` SET `{column}` = {sql_text(text)} "
              f"WHERE `{key_column}` = {sql_text(key)}")]
    subprocess.run([msibuild, str(building), *queries], check=True, env=environment)
    tables = {table: exported_table(msiinfo, building, table) for table, *_ in texts}
    for table, column, key_column, key, text in texts:
        found = [row[column] for row in tables[table] if row[key_column] == key]
        if found != [text]:
            sys.exit(f"make_msi.py: {table}.{column} of {key} reads back as {found}, not {text}")
    return building


if __name__ == "__main__":
    if len(sys.argv) not in (11, 13):
        sys.exit(__doc__)
    main(*sys.argv[1:])
