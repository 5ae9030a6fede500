#!/usr/bin/env python3
"""A tree is configured first where dpkg-buildflags is not on PATH, as the README's build is before
tests/install-test-tools.sh has installed dpkg-dev, then again where it is. The second configure
takes Debian's build flags, they reach the host programs' compile and link, and dist makes the
Debian package. A user's own DEBIAN_BUILD_FLAGS=OFF stays through later configures."""
import argparse
import glob
import json
import os
import re
import shutil
import subprocess

import dist_support
from verdict import Checks, fail

# Two of Debian's compile flags, one from CPPFLAGS and one from CXXFLAGS.
COMPILE_FLAGS = [r"-D_FORTIFY_SOURCE=\d", r"-fstack-protector-strong"]
REFUSAL = "dist: the Debian package needs the host programs built with Debian's build flags"


def path_without(program, folder):
    """A folder of links to every program on PATH but one, to stand for PATH on a machine without
    it."""
    os.makedirs(folder)
    for entry in os.environ["PATH"].split(os.pathsep):
        entry = os.path.abspath(entry)
        if not os.path.isdir(entry):
            continue
        for name in os.listdir(entry):
            link = os.path.join(folder, name)
            if name != program and not os.path.lexists(link):
                os.symlink(os.path.join(entry, name), link)
    return folder


def run(command, path=None):
    environment = dict(os.environ)
    if path is not None:
        environment["PATH"] = path
    completed = subprocess.run(command, capture_output=True, text=True, env=environment,
                               check=False)
    return completed.returncode, completed.stdout + completed.stderr


def must_run(command, path=None):
    code, output = run(command, path)
    if code != 0:
        fail(f"{' '.join(command)} exited with {code}:\n{output}")
    return output


def compiles_by_flags(tree):
    """For each count of Debian's compile flags, the sources the tree compiles with that many."""
    with open(os.path.join(tree, "compile_commands.json")) as file:
        entries = json.load(file)
    if not entries:
        fail(f"{tree}/compile_commands.json lists no compile")
    counts = {}
    for entry in entries:
        words = entry["command"].split()
        count = sum(any(re.fullmatch(flag, word) for word in words) for flag in COMPILE_FLAGS)
        counts.setdefault(count, []).append(entry["file"])
    return counts


def binds_now(program):
    """Whether the program was linked with -z now, which Debian's LDFLAGS carry."""
    dynamic = must_run(["readelf", "-d", program])
    return re.search(r"\(FLAGS\)\s+.*\bBIND_NOW\b", dynamic) is not None


def deb_step(parsed, tree):
    """The dist script's Debian package alone, and its output with CMake's line wrapping undone;
    its refusal comes before it builds anything."""
    script = os.path.join(parsed.source_dir, "cmake", "make_dist.cmake")
    code, output = run([parsed.cmake, f"-DSETTINGS={os.path.join(tree, 'dist_settings.cmake')}",
                        "-DARTIFACTS=deb", "-P", script])
    return code, " ".join(output.split())


def main():
    parser = argparse.ArgumentParser()
    for name in ("--cmake", "--source-dir", "--work-dir", "--cxx", "--warnings-as-errors",
                 "--jobs"):
        parser.add_argument(name, required=True)
    parsed = parser.parse_args()
    dist_support.require({"dpkg-buildflags": "dpkg-dev", "readelf": "binutils"})
    dist_support.require_dist_tools()

    shutil.rmtree(parsed.work_dir, ignore_errors=True)
    tree = os.path.join(parsed.work_dir, "tree")
    without = path_without("dpkg-buildflags", os.path.join(parsed.work_dir, "path"))
    configure = [parsed.cmake, "-S", parsed.source_dir, "-B", tree,
                 f"-DCMAKE_CXX_COMPILER={parsed.cxx}",
                 f"-DWARNINGS_AS_ERRORS={parsed.warnings_as_errors}",
                 "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", "-DOPEN_WATCOM_DIR=",
                 # cpack would otherwise build every test program before it installs.
                 "-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON"]
    build = [parsed.cmake, "--build", tree, "-j", parsed.jobs, "--target"]
    sysreport = os.path.join(tree, "sysreport", "sysreport")
    checks = Checks()

    # Without dpkg-buildflags: no flags, and dist refuses the package.
    output = must_run(configure, path=without)
    checks.true("the first configure says the flags are left out",
                "Debian's build flags left out: dpkg-buildflags not found" in output)
    must_run(build + ["sysreport"])
    checks.equal("without dpkg-buildflags, compiles by how many of Debian's flags they have",
                 list(compiles_by_flags(tree)), [0])
    checks.true("without dpkg-buildflags sysreport is not linked with -z now",
                not binds_now(sysreport))
    code, output = deb_step(parsed, tree)
    checks.true(f"without dpkg-buildflags dist refuses the package:\n{output}",
                code != 0 and REFUSAL in output)

    # dpkg-buildflags on PATH, the same tree configured again: the flags reach every compile and
    # the link, and dist makes the package, whose sysreport is linked with them.
    output = must_run(configure)
    checks.true("the second configure names Debian's flags", "Debian's build flags: " in output)
    checks.equal("with dpkg-buildflags, compiles by how many of Debian's flags they have",
                 list(compiles_by_flags(tree)), [len(COMPILE_FLAGS)])
    must_run(build + ["dist"])
    checks.true("sysreport is linked with -z now", binds_now(sysreport))
    packages = glob.glob(os.path.join(tree, "dist", "*.deb"))
    checks.equal("Debian packages made", len(packages), 1)
    if len(packages) == 1:
        root = os.path.join(parsed.work_dir, "package")
        must_run(["dpkg-deb", "-x", packages[0], root])
        checks.true("the package's sysreport is linked with -z now",
                    binds_now(os.path.join(root, "usr", "bin", "sysreport")))

    # The user's OFF wins over dpkg-buildflags, and stays when a later configure leaves it out.
    for what, extra in (("given", ["-DDEBIAN_BUILD_FLAGS=OFF"]), ("kept", [])):
        must_run(configure + extra)
        checks.equal(f"with DEBIAN_BUILD_FLAGS=OFF {what}, compiles by how many of Debian's flags "
                     "they have", list(compiles_by_flags(tree)), [0])
        code, output = deb_step(parsed, tree)
        checks.true(f"with DEBIAN_BUILD_FLAGS=OFF {what}, dist refuses the package:\n{output}",
                    code != 0 and REFUSAL in output)

    checks.finish("Debian's build flags: taken once dpkg-buildflags is there, the package made; "
                  "a user's OFF kept")


if __name__ == "__main__":
    main()
