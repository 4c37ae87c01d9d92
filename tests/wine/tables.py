"""The tests' shared tables in tests/data, read the same way by every Python test (the C++ tests
have tests/support/table.h): tab-separated, UTF-8, "#" opens a comment line, the first other line
names the columns. {host} stands for the configured service host and {HOST} for the same in
capitals; both are filled in here, from LARKOMIR_SERVICE_HOST (which every Wine test is given),
so that every test follows a build for another host.
"""

from pathlib import Path

import harness

DATA = Path(__file__).resolve().parent.parent / "data"
SERVICE_HOST = harness.given("LARKOMIR_SERVICE_HOST")
START_URL = f"https://{SERVICE_HOST}/"


def with_service_host(text):
    """`text` with {host} and {HOST} filled in."""
    return text.replace("{host}", SERVICE_HOST).replace("{HOST}", SERVICE_HOST.upper())


def read(name):
    """The rows of the table `name` under tests/data ("navigation/verdicts.tsv"), each a list of
    as many fields as the table has columns; a row that has another number fails with its line."""
    path = DATA / name
    columns, rows = None, []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        fields = [with_service_host(field) for field in line.split("\t")]
        if columns is None:
            columns = fields
        elif len(fields) != len(columns):
            raise AssertionError(f"{path}:{number}: {len(fields)} fields, {len(columns)} columns")
        else:
            rows.append(fields)
    if columns is None:
        raise AssertionError(f"{path}: no header line")
    return rows
