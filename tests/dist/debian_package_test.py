"""The Debian package: its control fields with dependencies from the real binaries, its contents,
and, unpacked into a scratch root, the files byte for byte and the programs running from there
as the build's own do."""

import gzip
import hashlib
import os
import re
import subprocess
import tempfile

import dist_support
from ctest_settings import PROGRAMS
from verdict import Checks, fail

# The host console passes the tools' DOS line end on as a Linux one.
SWITCHED = b"COM1: and COM2: vectors switched.\n"
RESTORED = b"COM1: and COM2: vectors restored.\n"


def expected_contents():
    """{path: mode} of everything the package installs."""
    contents = {f"./usr/bin/{program}": "-rwxr-xr-x" for program in PROGRAMS}
    for name in (*dist_support.DOS_PROGRAMS, "README.TXT", "LICENSE.TXT"):
        contents[f"./usr/share/dostools/{name}"] = "-rw-r--r--"
    for name in ("copyright", "changelog.gz"):
        contents[f"./usr/share/doc/dostools/{name}"] = "-rw-r--r--"
    for program in PROGRAMS:
        contents[f"./usr/share/man/man1/{program}.1.gz"] = "-rw-r--r--"
    contents["./usr/share/lintian/overrides/dostools"] = "-rw-r--r--"
    for path in list(contents):
        folder = os.path.dirname(path)
        while folder != ".":
            contents[folder + "/"] = "drwxr-xr-x"
            folder = os.path.dirname(folder)
    return contents


def package_owning(path):
    """The package that installed a file, asked by the path the loader gives or, with /lib merged
    into /usr/lib, by the path it stands for."""
    for candidate in (path, os.path.realpath(path)):
        completed = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True,
                                   check=False)
        if completed.returncode == 0:
            return completed.stdout.split(":")[0]
    fail(f"no package holds {path}")


def check_control(checks, parsed, package, root):
    info = dist_support.run(["dpkg-deb", "--info", package]).decode()
    fields = dict(re.findall(r"^ ([A-Za-z-]+): (.*)$", info, re.MULTILINE))
    checks.equal("control fields fixed by the build",
                 {name: fields.get(name) for name in ("Package", "Version", "Architecture",
                                                      "Section", "Priority")},
                 {"Package": "dostools", "Version": parsed.version,
                  "Architecture": dist_support.debian_architecture(), "Section": "otherosfs",
                  "Priority": "optional"})
    checks.true(f"Maintainer {fields.get('Maintainer')!r} is 'Name <address>'",
                re.match(r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$", fields.get("Maintainer", "")))
    description = info.split("\n Description: ", 1)[-1]
    checks.true("Description has a summary and an extended text naming every program",
                all(program in description for program in PROGRAMS)
                and re.match(r"^\S.*\n  \S", description))

    # The packages of the libraries the binaries load, found where the loader finds them.
    needed = {}
    for program in PROGRAMS:
        dynamic = dist_support.run(["readelf", "-d", os.path.join(root, "usr/bin", program)]).decode()
        loaded = dist_support.run(["ldd", os.path.join(root, "usr/bin", program)]).decode()
        for library in re.findall(r"\(NEEDED\).*\[(.+)\]", dynamic):
            # "name => path", or the loader itself by its path.
            found = re.search(rf"^\s+(?:{re.escape(library)} => )?(\S*/{re.escape(library)}) ",
                              loaded, re.MULTILINE)
            needed[library] = found.group(1) if found else None
    owners = set()
    for library, path in needed.items():
        checks.true(f"{library} is found by the loader", path)
        if path:
            owners.add(package_owning(path))
    depends = {re.sub(r"\s*\(.*\)", "", item).strip()
               for item in fields.get("Depends", "").split(",") if item.strip()}
    checks.equal("packages in Depends against those of the binaries' libraries", depends, owners)
    checks.true("every dependency has a lower version bound",
                all(re.search(r"\(>= [0-9]", item) for item in fields.get("Depends", "").split(",")))


def check_contents(checks, package, moment):
    listing = dist_support.run(["dpkg-deb", "--contents", package],
                               env=dict(os.environ, TZ="UTC")).decode()
    contents = {}
    stamp = dist_support.utc(moment).strftime("%Y-%m-%d %H:%M")
    for line in listing.splitlines():
        mode, owner, _, date, time, path = line.split(None, 5)
        contents[path] = mode
        checks.equal(f"owner of {path}", owner, "root/root")
        checks.equal(f"date of {path}", f"{date} {time}", stamp)
    checks.equal("contents and modes", contents, expected_contents())


def check_files(checks, parsed, root):
    for name, data in dist_support.dos_files(parsed).items():
        with open(os.path.join(root, "usr/share/dostools", name), "rb") as file:
            checks.true(f"/usr/share/dostools/{name} is byte for byte the build's", file.read() == data)
    with open(os.path.join(root, "DEBIAN", "md5sums"), encoding="ascii") as file:
        sums = [line.split(None, 1) for line in file.read().splitlines()]
    checks.equal("files with an md5 sum", sorted(path for _, path in sums),
                 sorted(path[2:] for path, mode in expected_contents().items() if mode[0] == "-"))
    for digest, path in sums:
        with open(os.path.join(root, path), "rb") as file:
            checks.equal(f"md5 sum of {path}", hashlib.md5(file.read()).hexdigest(), digest)

    with open(os.path.join(root, "usr/share/doc/dostools/copyright"), encoding="utf-8") as file:
        copyright_text = file.read()
    with open(os.path.join(parsed.source_dir, "LICENSE"), encoding="utf-8") as file:
        license_text = file.read()
    paragraphs = copyright_text.split("\n\n")
    checks.equal("copyright file header",
                 paragraphs[0].splitlines()[0],
                 "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    checks.true("copyright file covers all files under the Expat licence",
                "Files: *\nCopyright: 2026 the dostools authors\nLicense: Expat" in copyright_text)
    license_paragraph = [p for p in paragraphs if p.startswith("License: Expat\n ")]
    body = "\n".join(line[1:] if line != " ." else "" for line in
                     license_paragraph[0].splitlines()[1:]) if license_paragraph else ""
    checks.true("copyright file holds the licence text of LICENSE", body and body.strip() in license_text)
    with gzip.open(os.path.join(root, "usr/share/doc/dostools/changelog.gz"), "rt") as file:
        checks.equal("changelog's latest entry", file.readline().split(" ")[:2],
                     ["dostools", f"({parsed.version})"])


def check_hardening(checks, root):
    """Built with Debian's flags and stripped clean: fortified calls, the stack protector, full
    RELRO, no symbols and no compiler notes."""
    for program in PROGRAMS:
        path = os.path.join(root, "usr/bin", program)
        headers = dist_support.run(["readelf", "--wide", "--program-headers", "--dynamic",
                                    "--section-headers", path]).decode()
        symbols = dist_support.run(["readelf", "--wide", "--dyn-syms", path]).decode()
        checks.true(f"{program} has read-only relocations (GNU_RELRO)", "GNU_RELRO" in headers)
        checks.true(f"{program} binds at load (BIND_NOW)",
                    re.search(r"\(FLAGS\)\s+BIND_NOW", headers) or re.search(r"FLAGS_1.*\bNOW\b", headers))
        checks.true(f"{program} calls fortified functions",
                    re.search(r"\b__\w+_chk@", symbols))
        checks.true(f"{program} has the stack protector", "__stack_chk_fail" in symbols)
        checks.true(f"{program} has no .comment section", " .comment " not in headers)
        checks.true(f"{program} has no symbol table", " .symtab " not in headers)


def run_program(path, environment, directory, arguments=()):
    completed = subprocess.run([path, *arguments], stdin=subprocess.DEVNULL, capture_output=True,
                               env=environment, cwd=directory, timeout=30, check=False)
    return completed.returncode, completed.stdout, completed.stderr


def state(directory):
    with open(os.path.join(directory, "dostools-bios-area"), encoding="ascii") as file:
        return dict(line.split("=", 1) for line in file.read().splitlines()
                    if line and not line.startswith("#"))


def check_programs(checks, parsed, root, scratch):
    # The packaged report against the build's own, on the same environment: all but the start
    # time must match.
    environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C", "HOME": scratch}
    packaged = run_program(os.path.join(root, "usr/bin/sysreport"), environment, scratch)
    built = run_program(os.path.abspath(parsed.sysreport), environment, scratch)
    checks.equal("packaged sysreport's exit code and errors", (packaged[0], packaged[2]), (0, b""))
    # The start time, and the free space, which whatever else writes to the disk between the two
    # runs may change.
    start = re.compile(rb"Program Started : [^\r\n]*|(?<=available clusters    : )\w+"
                       rb"|(?<=Bytes used on current drive     : )\w+"
                       rb"|(?<=Bytes remaining on current drive: )\w+")
    # To a pipe the report runs straight through: no prompt, no key read.
    checks.true("packaged sysreport writes the four pages to a pipe without a pause",
                b"Press any key" not in packaged[1]
                and packaged[1].startswith(b"Program Started : ")
                and b"Country Dependent Information:" in packaged[1])
    checks.equal("packaged sysreport's report, start time and free space aside, against the build's",
                 start.sub(b"", packaged[1]), start.sub(b"", built[1]))

    runtime = os.path.join(scratch, "run")
    os.mkdir(runtime, 0o700)
    environment = dict(environment, XDG_RUNTIME_DIR=runtime)
    # Asking what a program is answers and does nothing else: no state file yet.
    for program in PROGRAMS:
        path = os.path.join(root, "usr/bin", program)
        code, out, err = run_program(path, environment, scratch, ["--help"])
        checks.equal(f"packaged {program} --help: exit code and errors", (code, err), (0, b""))
        checks.true(f"packaged {program} --help is its usage text",
                    out.startswith(f"Usage: {program} [--help | --version]\n".encode())
                    and f"man 1 {program}".encode() in out)
        checks.equal(f"packaged {program} --version",
                     run_program(path, environment, scratch, ["--version"]),
                     (0, f"{program} (dostools) {parsed.version}\n".encode(), b""))
        checks.equal(f"packaged {program} -x", run_program(path, environment, scratch, ["-x"]),
                     (2, b"", f"{program}: takes no arguments, not '-x'; see '{program} --help'\n"
                      .encode()))
    checks.equal("files in the runtime directory after the questions", os.listdir(runtime), [])
    for program, message in (("comswap", SWITCHED), ("comrestore", RESTORED), ("comswap", SWITCHED)):
        result = run_program(os.path.join(root, "usr/bin", program), environment, scratch)
        checks.equal(f"packaged {program}: exit code, output, errors", result, (0, message, b""))
        fields = state(runtime)
        table = fields.get("serial_ports", "").split()[:2]
        record = fields.get("communication_area", "").split()[:2]
        swapped = message == SWITCHED
        checks.equal(f"COM table after packaged {program} against its record",
                     (len(table), table), (2, record[::-1] if swapped else record))


def main():
    parsed = dist_support.arguments("--sysreport")
    dist_support.require_dist_tools()
    checks = Checks()
    package = os.path.join(parsed.dist_dir,
                           f"dostools_{parsed.version}_{dist_support.debian_architecture()}.deb")
    with tempfile.TemporaryDirectory(prefix="deb-test-") as scratch:
        root = os.path.join(scratch, "root")
        dist_support.run(["dpkg-deb", "-x", package, root])
        dist_support.run(["dpkg-deb", "-e", package, os.path.join(root, "DEBIAN")])
        check_control(checks, parsed, package, root)
        check_contents(checks, package, dist_support.epoch(parsed.source_dir))
        check_files(checks, parsed, root)
        check_hardening(checks, root)
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        check_programs(checks, parsed, root, home)
    checks.finish("the Debian package holds what it should and its programs run from it")


if __name__ == "__main__":
    main()
