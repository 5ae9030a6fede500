"""The manual pages of the Debian package: `man -l` renders each without a warning, under the
program's name and the project's version, with the sections a reader looks for."""

import os
import subprocess
import tempfile

import dist_support

# Program: what its page must mention beyond the common sections.
PAGES = {
    "sysreport": ["SYSREPRT.COM", "waits for a key", "EXIT STATUS 0"],
    "comswap": ["COM1: and COM2: vectors switched.", "dostools-bios-area", "XDG_RUNTIME_DIR"],
    "comrestore": ["COM1: and COM2: vectors restored.", "dostools-bios-area", "XDG_RUNTIME_DIR"],
}
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "ENVIRONMENT", "FILES", "SEE ALSO"]


def main():
    parsed = dist_support.arguments()
    dist_support.require_dist_tools()
    dist_support.require({"man": "man-db"})
    checks = dist_support.Checks()
    package = os.path.join(parsed.dist_dir,
                           f"dostools_{parsed.version}_{dist_support.debian_architecture()}.deb")
    environment = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
    with tempfile.TemporaryDirectory(prefix="man-test-") as root:
        dist_support.run(["dpkg-deb", "-x", package, root])
        for program, mentions in PAGES.items():
            page = os.path.join(root, "usr/share/man/man1", f"{program}.1.gz")
            completed = subprocess.run(["man", "--warnings", "-l", page], env=environment,
                                       capture_output=True, text=True, check=False)
            checks.equal(f"man -l {program}.1.gz: exit code and warnings",
                         (completed.returncode, completed.stderr), (0, ""))
            lines = completed.stdout.splitlines()
            text = " ".join(" ".join(line.split()) for line in lines)
            checks.true(f"{program}.1 is headed {program.upper()}(1)",
                        lines and lines[0].startswith(f"{program.upper()}(1)"))
            checks.true(f"{program}.1 carries the version",
                        lines and f"dostools {parsed.version}" in lines[-1])
            checks.equal(f"sections of {program}.1",
                         [section for section in SECTIONS if section in lines], SECTIONS)
            checks.true(f"{program}.1 names the program in NAME", f"{program} - " in text)
            for mention in mentions:
                checks.true(f"{program}.1 mentions {mention!r}", mention in text)
    checks.finish("each manual page renders without warnings")


if __name__ == "__main__":
    main()
