"""What the tests of the distribution files share: the build's paths, the tools they need, the
moment every date in the files should show, and the files they should hold."""

import argparse
import datetime
import os
import re
import shutil
import subprocess

from harness.common import PROGRAM_FILES, Folders
from verdict import fail, unavailable

# The tools `dist` runs, by the Debian package that brings them.
DIST_TOOLS = {"mformat": "mtools", "mcopy": "mtools", "mdir": "mtools", "dpkg-deb": "dpkg",
              "dpkg-shlibdeps": "dpkg-dev"}


def arguments(*extra):
    """The build's paths, and where the DOS programs the files ship and the tests' helpers are;
    extra names further options of the test itself."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--version", required=True)
    Folders.add_arguments(parser)
    parser.add_argument("--shipped-build", choices=["dos8086", "dos386"], required=True,
                        help="the DOS build whose programs the files ship")
    for name in extra:
        parser.add_argument(name, required=True)
    parsed = parser.parse_args()
    parsed.source_dir = os.path.abspath(parsed.source_dir)
    parsed.build_dir = os.path.abspath(parsed.build_dir)
    parsed.dist_dir = os.path.join(parsed.build_dir, "dist")
    parsed.packaging_dir = os.path.join(parsed.build_dir, "packaging")
    parsed.folders = Folders.from_arguments(parsed)
    return parsed


def require(tools):
    """Each tool (name: Debian package) on PATH; a missing one skips the test, or fails it
    under CI."""
    missing = {name: package for name, package in tools.items() if shutil.which(name) is None}
    if not missing:
        return
    packages = " ".join(sorted(set(missing.values())))
    unavailable(f"{', '.join(sorted(missing))} not installed: install with "
                f"`apt-get install -y {packages}`")


def require_dist_tools():
    require(DIST_TOOLS)


def run(command, **options):
    """The command's standard output; its failure fails the test."""
    completed = subprocess.run(command, capture_output=True, check=False, **options)
    if completed.returncode != 0:
        fail(f"{' '.join(command)} exited with {completed.returncode}:\n"
             f"{completed.stdout.decode(errors='replace')}{completed.stderr.decode(errors='replace')}")
    return completed.stdout


def is_git_checkout(source_dir):
    if shutil.which("git") is None:
        return False
    completed = subprocess.run(["git", "-C", source_dir, "rev-parse", "--show-toplevel"],
                               capture_output=True, text=True, check=False)
    return completed.returncode == 0 and completed.stdout.strip() == os.path.realpath(source_dir)


def source_files(source_dir):
    """{path: bytes} of the sources the package must carry: the last commit, or in a tree that is
    not a git checkout its files outside .git, the build folders and Python's caches."""
    if is_git_checkout(source_dir):
        listing = run(["git", "-C", source_dir, "ls-tree", "-r", "-z", "HEAD"]).split(b"\0")
        entries = [line.split(b"\t", 1) for line in listing if line]
        objects = b"".join(info.split()[2] + b"\n" for info, _ in entries)
        batch = run(["git", "-C", source_dir, "cat-file", "--batch"], input=objects)
        files = {}
        for _, path in entries:
            header, batch = batch.split(b"\n", 1)
            size = int(header.split()[2])
            files[path.decode()] = batch[:size]
            batch = batch[size + 1:]
        return files
    files = {}
    for folder, subfolders, names in os.walk(source_dir):
        relative = os.path.relpath(folder, source_dir)
        subfolders[:] = [name for name in subfolders if name != "__pycache__"]
        if relative == ".":
            subfolders[:] = [name for name in subfolders if not re.match(r"^(\.git|build)", name)]
            names = [name for name in names if name != ".git"]
        for name in names:
            path = os.path.normpath(os.path.join(relative, name))
            with open(os.path.join(folder, name), "rb") as file:
                files[path] = file.read()
    return files


def epoch(source_dir):
    """The moment the files are dated: SOURCE_DATE_EPOCH, else the last commit's time, else the
    newest source file's."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    if is_git_checkout(source_dir):
        return int(run(["git", "-C", source_dir, "log", "-1", "--format=%ct", "HEAD"]))
    return max(int(os.stat(os.path.join(source_dir, path)).st_mtime) for path in source_files(source_dir))


def utc(moment):
    return datetime.datetime.fromtimestamp(moment, datetime.timezone.utc)


# The DOS files the distribution ships: the programs under test.
DOS_PROGRAMS = PROGRAM_FILES


def dos_text(parsed, path):
    """A text of the source tree as DOS users get it: version filled in, CR LF line ends."""
    with open(os.path.join(parsed.source_dir, path), "rb") as file:
        text = file.read().replace(b"@PROJECT_VERSION@", parsed.version.encode())
    return text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


# What the notes say of the processor each build needs.
RUNS_ON = {"dos8086": b"on any PC from the 8088 on.", "dos386": b"on a PC with a 386 or later."}


# The widest line of README.TXT, which a DOS screen of 80 columns shows whole.
README_WIDTH = 78


def dos_readme(parsed):
    """README.TXT as the configure step filled it in for the shipped build; the test fails when
    it does not read as that build's, holds a field left unfilled, or has a line wider than a DOS
    screen shows or a character other than printable ASCII."""
    with open(os.path.join(parsed.packaging_dir, "README.TXT"), "rb") as file:
        text = file.read()
    # The title names the version and is underlined to its length.
    title, underline = (text.split(b"\r\n") + [b"", b""])[:2]
    if (not title.endswith(b" " + parsed.version.encode()) or underline != b"=" * len(title)
            or b"@" in text or RUNS_ON[parsed.shipped_build] not in text.replace(b"\r\n", b" ")
            or text.replace(b"\r\n", b"").count(b"\n")):
        fail(f"{parsed.packaging_dir}/README.TXT is not the notes of the {parsed.shipped_build} "
             "build with CR LF line ends")
    unfit = [line for line in text.split(b"\r\n")
             if len(line) > README_WIDTH or any(byte < 0x20 or byte > 0x7E for byte in line)]
    if unfit:
        fail(f"{parsed.packaging_dir}/README.TXT has lines wider than {README_WIDTH} columns or "
             f"with characters other than printable ASCII: {unfit}")
    return text


# A row of README.TXT's table of what each program needs: its name, then the bytes in all, of
# its file, of its storage and of its stack.
MEMORY_ROW = re.compile(rb"^    ([A-Z]+\.COM) +([0-9]+) +([0-9]+) +([0-9]+) +([0-9]+)$", re.MULTILINE)
PSP_SIZE = 256


def check_memory_table(parsed, text):
    """README.TXT's memory table: a row for each program, whose file figure is the size of the
    file shipped and whose total adds up, with the program segment prefix."""
    rows = {match[1].decode(): [int(figure) for figure in match.groups()[1:]]
            for match in MEMORY_ROW.finditer(text.replace(b"\r\n", b"\n"))}
    for name in DOS_PROGRAMS:
        total, file_size, storage, stack = rows.get(name, (0, -1, 0, 0))
        if file_size != os.path.getsize(os.path.join(parsed.com_dir, name)) or \
                total != PSP_SIZE + file_size + storage + stack:
            fail(f"README.TXT's memory table has no right row for {name}: {rows}")


def dos_files(parsed):
    """{8.3 name: bytes} of the files shipped to DOS users: the .COM files the build made, and
    the notes and licence."""
    files = {}
    for name in DOS_PROGRAMS:
        with open(os.path.join(parsed.com_dir, name), "rb") as file:
            files[name] = file.read()
    files["README.TXT"] = dos_readme(parsed)
    check_memory_table(parsed, files["README.TXT"])
    files["LICENSE.TXT"] = dos_text(parsed, "LICENSE")
    return files


def debian_architecture():
    return run(["dpkg", "--print-architecture"]).decode().strip()
