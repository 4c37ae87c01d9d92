#!/usr/bin/python3
"""Builds the Windows Installer package from its WiX source with wixl, puts back the Cyrillic
texts that wixl loses, and signs it with installer/sign.sh when signing is configured.

It also gives the program's file its version, which wixl leaves out.

wixl writes the database's strings in its default code page (Windows-1252), where Cyrillic text
becomes empty; and it cannot take non-ASCII values on its command line. So the database's code
page is set to Windows-1251 with msibuild, and each localisable text of the source is written
again with an SQL update, then read back. A non-ASCII text of the source that the table below
does not place fails the build, so that none is lost silently.

Usage: make_msi.py <wixl> <msibuild> <msiinfo> <source .wxs> <output .msi> <version>
       <product code> <program> <icon> <sign.sh>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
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
    for element in ElementTree.parse(source).iter():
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


def file_version(program):
    """The file version of the program's version record (VS_FIXEDFILEINFO), as a.b.c.d."""
    data = Path(program).read_bytes()
    start = data.find(b"\xbd\x04\xef\xfe")  # dwSignature, then dwStrucVersion
    if start < 0:
        sys.exit(f"make_msi.py: {program} has no version record")
    most, least = int.from_bytes(data[start + 8:start + 12], "little"), \
        int.from_bytes(data[start + 12:start + 16], "little")
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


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
         sign_script):
    # wixl looks files up relative to its working folder only: they are staged in one.
    staging = Path(tempfile.mkdtemp(prefix="make_msi-"))
    try:
        shutil.copyfile(program, staging / "Larkomir.exe")
        shutil.copyfile(icon, staging / "larkomir.ico")
        (staging / "_ForceCodepage.idt").write_bytes(
            f"\r\n\r\n{DATABASE_CODE_PAGE}\t_ForceCodepage\r\n".encode())
        built = build(wixl, msibuild, msiinfo, Path(source).resolve(), Path(output).resolve(),
                      version, product_code, staging)
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    subprocess.run(["sh", sign_script, str(built)], check=True)
    # Only a whole, signed package takes the output's name.
    built.replace(output)


def build(wixl, msibuild, msiinfo, source, output, version, product_code, staging):
    """The package beside the output, under another name."""
    defines = {"Version": version, "ProductCode": product_code, "ProgramFile": "Larkomir.exe",
               "IconFile": "larkomir.ico"}
    texts = localised_texts(source, defines)
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    building = output.with_name(output.name + ".building")
    building.unlink(missing_ok=True)
    definitions = [word for name, value in defines.items() for word in ("-D", f"{name}={value}")]
    subprocess.run([wixl, "-a", "x64", *definitions, "-o", str(building), str(source)],
                   check=True, env=environment, cwd=staging)
    subprocess.run([msibuild, str(building), "-i", str(staging / "_ForceCodepage.idt")],
                   check=True, env=environment)
    # wixl leaves the File table's version empty; Windows Installer's file rules (which file a
    # repair or an upgrade replaces) compare the program's own version.
    texts.append(("File", "Version", "File", "Larkomir.exe",
                  file_version(staging / "Larkomir.exe")))
    for table, column, key_column, key, text in texts:
        subprocess.run([msibuild, str(building), "-q",
                        f"UPDATE `{table}` SET `{column}` = {sql_text(text)} "
                        f"WHERE `{key_column}` = {sql_text(key)}"], check=True, env=environment)
    for table, column, key_column, key, text in texts:
        found = [row[column] for row in exported_table(msiinfo, building, table)
                 if row[key_column] == key]
        if found != [text]:
            sys.exit(f"make_msi.py: {table}.{column} of {key} reads back as {found}, not {text}")
    return building


if __name__ == "__main__":
    if len(sys.argv) != 11:
        sys.exit(__doc__)
    main(*sys.argv[1:])
