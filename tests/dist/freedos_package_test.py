"""The FreeDOS package dostools.zip, and dostools-dos.zip beside it: entries and their 8.3 names,
the LSM record, CR LF texts, the .COM files byte for byte those of the build, every entry dated
at the build's moment, and the sources archive holding the tree."""

import io
import os
import re
import zipfile

import dist_support
from verdict import Checks

PACKAGE_ID = "DOSTOOLS"
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Primary-site", "Platforms", "Copying-policy"]
# The longest Description line, so that it shows whole on an 80-column screen.
LSM_LINE_LIMIT = 79
# A DOS name: up to eight characters, a dot and up to three, from the set DOS allows, upper case.
DOS_NAME = re.compile(r"^[A-Z0-9!#$%&'()\-@^_`{}~]{1,8}(\.[A-Z0-9!#$%&'()\-@^_`{}~]{1,3})?$")


def dos_date_time(moment):
    """The zip date of a moment: UTC, in DOS's two-second steps, an odd second rounded up as
    Info-ZIP rounds it."""
    when = dist_support.utc(moment + moment % 2)
    return (when.year, when.month, when.day, when.hour, when.minute, when.second)


def check_crlf(checks, what, data):
    checks.true(f"{what} has every line ended by CR LF",
                data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n"))


def check_lsm(checks, parsed, data, moment):
    check_crlf(checks, "the LSM record", data)
    lines = data.decode("ascii").split("\r\n")
    checks.equal("first and last lines of the LSM record", (lines[0], lines[-2:]),
                  ("Begin3", ["End", ""]))
    fields = []
    description = [line for line in lines if line.startswith("Description:")]
    checks.true(f"the LSM Description is one line of at most {LSM_LINE_LIMIT} characters: "
                f"{description}", len(description) == 1 and len(description[0]) <= LSM_LINE_LIMIT)
    for line in lines[1:-2]:
        name, separator, value = line.partition(":")
        checks.true(f"LSM line {line!r} is 'Name: value' with a value", separator and value.strip())
        fields.append((name, value.strip()))
    checks.equal("LSM field names in order", [name for name, _ in fields], LSM_FIELDS)
    values = dict(fields)
    checks.equal("LSM values fixed by the build",
                 [values.get(name) for name in ("Title", "Version", "Entered-date", "Platforms",
                                                "Copying-policy")],
                 ["dostools", parsed.version, dist_support.utc(moment).strftime("%Y-%m-%d"), "DOS",
                  "MIT"])


def check_sources(checks, parsed, data):
    prefix = f"dostools-{parsed.version}/"
    archive = zipfile.ZipFile(io.BytesIO(data))
    checks.equal("damaged members of SOURCES.ZIP", archive.testzip(), None)
    members = {info.filename: info for info in archive.infolist() if not info.is_dir()}
    expected = dist_support.source_files(parsed.source_dir)
    checks.true("SOURCES.ZIP holds its tree under one folder",
                all(name.startswith(prefix) for name in members))
    actual_names = sorted(name[len(prefix):] for name in members)
    checks.equal("files in SOURCES.ZIP", actual_names, sorted(expected))
    different = [name for name in expected
                 if prefix + name in members and archive.read(prefix + name) != expected[name]]
    checks.equal("files in SOURCES.ZIP that differ from the tree", different, [])
    checks.true("SOURCES.ZIP holds no build output",
                not any(re.match(r"^build[^/]*/", name) for name in actual_names))


def check_zip(checks, what, path, expected, moment):
    """The entries of a zip: names, contents and dates; returns the archive."""
    archive = zipfile.ZipFile(path)
    infos = archive.infolist()
    names = [info.filename for info in infos]
    checks.equal(f"entries of {what}, in order", names, sorted(expected))
    for info in infos:
        checks.true(f"{what}: {info.filename} has 8.3 names throughout",
                    all(DOS_NAME.match(part) for part in info.filename.split("/")))
        checks.equal(f"{what}: date of {info.filename}", info.date_time, dos_date_time(moment))
        if info.filename in expected and expected[info.filename] is not None:
            checks.true(f"{what}: {info.filename} is byte for byte the build's",
                        archive.read(info.filename) == expected[info.filename])
    return archive


def main():
    parsed = dist_support.arguments()
    dist_support.require_dist_tools()
    checks = Checks()
    moment = dist_support.epoch(parsed.source_dir)
    dos = dist_support.dos_files(parsed)

    # None: checked on its own below.
    expected = {f"BIN/{name}": dos[name] for name in dist_support.DOS_PROGRAMS}
    expected.update({f"DOC/{PACKAGE_ID}/README.TXT": dos["README.TXT"],
                     f"DOC/{PACKAGE_ID}/LICENSE.TXT": dos["LICENSE.TXT"],
                     f"APPINFO/{PACKAGE_ID}.LSM": None,
                     f"SOURCE/{PACKAGE_ID}/SOURCES.ZIP": None})
    package = check_zip(checks, "dostools.zip", os.path.join(parsed.dist_dir, "dostools.zip"),
                        expected, moment)
    names = package.namelist()
    if f"APPINFO/{PACKAGE_ID}.LSM" in names:
        check_lsm(checks, parsed, package.read(f"APPINFO/{PACKAGE_ID}.LSM"), moment)
    if f"SOURCE/{PACKAGE_ID}/SOURCES.ZIP" in names:
        check_sources(checks, parsed, package.read(f"SOURCE/{PACKAGE_ID}/SOURCES.ZIP"))
    for name in ("README.TXT", "LICENSE.TXT"):
        check_crlf(checks, name, dos[name])
    readme = dos["README.TXT"].decode("ascii")
    checks.true("README.TXT names the version", f"DOS system tools {parsed.version}" in readme)
    checks.true("README.TXT names the licence and its file", "MIT licence" in readme
                and "LICENSE.TXT" in readme)

    check_zip(checks, "dostools-dos.zip", os.path.join(parsed.dist_dir, "dostools-dos.zip"), dos,
              moment)
    checks.finish("the FreeDOS package and dostools-dos.zip hold what they should")


if __name__ == "__main__":
    main()
