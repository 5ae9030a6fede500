#!/usr/bin/env python3
"""The install step on a machine that lacks packages, root's rights or sudo: it installs only what
is missing, says so, and fails in one line when it cannot. dpkg-query, apt-get and sudo are
stand-ins that record their calls, so nothing is installed."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from ctest_settings import SKIP_RETURN_CODE

NAME = "install-test-tools.sh"
NOBODY = 65534

# dpkg-query answers "installed" except for the packages in MISSING; apt-get fails when APT_FAILS
# is set; sudo runs the rest of its command line. Each call is a line of the log.
DPKG_QUERY = """#!/bin/sh
for package; do :; done
case " $MISSING " in *" $package "*) exit 1 ;; esac
printf installed
"""
APT_GET = """#!/bin/sh
echo "apt-get $*" >> "$LOG"
[ -z "$APT_FAILS" ]
"""
SUDO = """#!/bin/sh
echo "sudo" >> "$LOG"
exec "$@"
"""

# (name, missing packages, apt fails, as root, sudo there, expected code, stdout, stderr, log)
CASES = [
    ("all there", "", False, True, False, 0, [f"{NAME}: all {{count}} packages are installed"], [],
     []),
    ("two missing", "dosbox mtools", False, True, False, 0,
     [f"{NAME}: installing dosbox mtools"], [],
     ["apt-get -q update", "apt-get -q install -y --no-install-recommends dosbox mtools"]),
    ("apt-get fails", "clang", True, True, False, 1, [f"{NAME}: installing clang"],
     [f"{NAME}: apt-get could not install clang"], ["apt-get -q update"]),
    ("not root, with sudo", "qemu-system-x86", False, False, True, 0,
     [f"{NAME}: installing qemu-system-x86"], [],
     ["sudo", "apt-get -q update", "sudo",
      "apt-get -q install -y --no-install-recommends qemu-system-x86"]),
    ("not root, no sudo", "lintian", False, False, False, 1, [],
     [f"{NAME}: cannot install lintian: not root and no sudo; as root run: "
      "apt-get install lintian"], []),
    ("no Node", "nodejs npm", False, True, False, 0, [f"{NAME}: installing nodejs npm"], [],
     ["apt-get -q update", "apt-get -q install -y --no-install-recommends nodejs npm"]),
    ("Node and npm on PATH", "", False, True, False, 0,
     [f"{NAME}: all {{count}} packages are installed"], [], []),
]
# The programs on PATH in a case besides the stand-ins: a Node installed otherwise than by Debian.
ON_PATH = {"Node and npm on PATH": ("node", "npm")}


def write_program(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def package_count(script, on_path):
    """The rows of the script's package table, one package per line between "packages=(" and ")",
    and the packages it adds for a program not on PATH ("command -v P ... || packages+=(X)")."""
    with open(script) as f:
        text = f.read()
    table = text[text.index("packages=(\n") + len("packages=(\n"):]
    table = table[:table.index("\n)\n")]
    rows = sum(1 for line in table.splitlines() if line.split("#")[0].strip())
    added = re.findall(r"^command -v (\S+) >/dev/null \|\| packages\+=\(\S+\)$", text, re.M)
    return rows + sum(1 for program in added if program not in on_path)


def run_case(script, case):
    name, missing, apt_fails, as_root, sudo, code, out, err, log = case
    on_path = ON_PATH.get(name, ())
    out = [line.format(count=package_count(script, on_path)) for line in out]
    if as_root and os.geteuid() != 0:
        return f"{name}: not run, it needs root"
    with tempfile.TemporaryDirectory() as scratch:
        os.chmod(scratch, 0o755)
        tools = os.path.join(scratch, "bin")
        os.mkdir(tools)
        for tool in ("bash", "basename", "env"):
            os.symlink(shutil.which(tool), os.path.join(tools, tool))
        write_program(os.path.join(tools, "dpkg-query"), DPKG_QUERY)
        write_program(os.path.join(tools, "apt-get"), APT_GET)
        for program in on_path:
            write_program(os.path.join(tools, program), "#!/bin/sh\n")
        if sudo:
            write_program(os.path.join(tools, "sudo"), SUDO)
        copy = os.path.join(scratch, NAME)
        shutil.copy(script, copy)
        os.chmod(copy, 0o755)
        log_path = os.path.join(scratch, "log")
        open(log_path, "w").close()
        os.chmod(log_path, 0o666)
        environment = {"PATH": tools, "LOG": log_path, "MISSING": missing}
        if apt_fails:
            environment["APT_FAILS"] = "1"
        drop = None
        if not as_root and os.geteuid() == 0:
            def drop():
                os.setgid(NOBODY)
                os.setuid(NOBODY)
        result = subprocess.run(["/usr/bin/env", "bash", copy], env=environment,
                                capture_output=True, text=True, preexec_fn=drop, timeout=60)
        with open(log_path) as f:
            calls = f.read().splitlines()
    got = (result.returncode, result.stdout.splitlines(), result.stderr.splitlines(), calls)
    if got != (code, out, err, log):
        return f"{name}: FAILED\n  expected {(code, out, err, log)}\n  got      {got}"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("script")
    args = parser.parse_args()
    failures = [r for r in (run_case(args.script, c) for c in CASES) if r]
    for failure in failures:
        print(failure)
    if any("FAILED" in f for f in failures):
        return 1
    if failures:
        # Cases that need root were not run: a skip, not a pass, and a failure under CI.
        return 1 if os.environ.get("CI") == "true" else SKIP_RETURN_CODE
    print(f"{len(CASES)} cases")
    return 0


if __name__ == "__main__":
    sys.exit(main())
