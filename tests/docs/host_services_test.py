"""The table of docs/host-machine.md names, for each call of platform/dos_services.h, the file of
platform/host/ that answers it. Every call has a row, and a file the row names defines it."""

import argparse
import os
import re

from verdict import Checks

# A function declared at the start of a line, outside any class: its name, just before "(".
DECLARATION = re.compile(r"^(?:PROGRAM_NORETURN )?[A-Za-z_][\w:]*[&*]? ([a-z_]\w*)\(", re.MULTILINE)
CODE = re.compile(r"`([^`]+)`")


def declared_calls(header):
    with open(header, encoding="utf-8") as file:
        return sorted(set(DECLARATION.findall(file.read())) - {"program_entry"})


def table_rows(page):
    """Each row of the services table: the names in its first column, the files in its last."""
    with open(page, encoding="utf-8") as file:
        text = file.read()
    section = text.split("## The services", 1)[-1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if line.startswith("|") and len(cells) > 1 and not set(cells[0]) <= set("-"):
            rows.append((CODE.findall(cells[0]), CODE.findall(cells[-1])))
    return rows


def defines(path, call):
    """Whether the file defines the call: a line that starts with code, names it and is no bare
    declaration."""
    pattern = re.compile(rf"^\S.*\b{call}\(.*[^;]$", re.MULTILINE)
    with open(path, encoding="utf-8") as file:
        return pattern.search(file.read()) is not None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--header", required=True)
    parser.add_argument("--host-dir", required=True)
    parser.add_argument("--page", required=True)
    arguments = parser.parse_args()
    rows = table_rows(arguments.page)
    checks = Checks()
    calls = declared_calls(arguments.header)
    checks.true(f"calls declared in {arguments.header}", calls)
    for call in calls:
        files = [files for names, files in rows if call in names]
        checks.true(f"{call} has a row in the table of {arguments.page}", files)
        paths = [os.path.join(arguments.host_dir, name) for name in (files[0] if files else [])]
        missing = [path for path in paths if not os.path.exists(path)]
        checks.equal(f"files named for {call} that {arguments.host_dir} lacks", missing, [])
        if files and not missing:
            checks.true(f"{call} is defined in {' or '.join(files[0])}",
                        any(defines(path, call) for path in paths))
    checks.finish(f"each of the {len(calls)} calls has a row that names the file answering it")


if __name__ == "__main__":
    main()
