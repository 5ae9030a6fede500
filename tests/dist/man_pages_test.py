"""The manual pages of the Debian package: `man -l` renders each without a warning, under the
program's name and the project's version, with the sections a reader looks for; they name the
folders they are installed with, /usr in the package and the prefix of `cmake --install`."""

import os
import subprocess
import tempfile

import dist_support
from ctest_settings import PROGRAMS
from verdict import Checks

# What every page must mention beyond the common sections: the options of the DOS program and of
# the Linux program, and the refusal and return codes of each, DOS 1's among them.
COMMAND_LINE = ["--help", "--version", "/? or -?", "Invalid argument; try /?",
                "ends with return code 1", "exits with status 2",
                "The DOS program returns 0, or 1 when it refuses an argument",
                "This program needs DOS 2.0 or later.", "DOS 1.x, which has no return codes, gets 0"]
COM_TOOL = ["dostools-bios-area", "XDG_RUNTIME_DIR", "changes only that machine's table",
            "No serial device", "The state is stored before the line is written",
            "ends in LF on Linux and in CR LF on DOS", "recorded as FFFFH", "the record counts as made",
            "On a PC whose only port is COM1", "On a PC with no serial port"]
# Program: what its page must mention besides.
PAGES = {
    "sysreport": ["SYSREPRT.COM", "On the screen it waits for a key",
                  "To a file or a pipe it runs straight through", "reads no key", "EXIT STATUS 0",
                  "Each line ends in LF", "lists the whole environment",
                  "before sharing a report", "always have two digits",
                  "on DOS 2.00, whatever its OEM number"],
    "comswap": ["COM1: and COM2: vectors switched.", "takes its IRQ from a setting",
                "Error reading from device COM1", *COM_TOOL],
    "comrestore": ["COM1: and COM2: vectors restored.", *COM_TOOL],
}
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "DIAGNOSTICS",
            "LINUX BUILD", "SEE ALSO"]
# What is the Linux build's own, which each page names only in its synopsis and its section
# LINUX BUILD, after what the program does on DOS.
LINUX_ONLY = ["--help", "--version", "XDG_RUNTIME_DIR", "LC_ALL", "/proc/self/mountinfo",
              "state file", "exits with status"]

# The labels of every line the report writes, which sysreport(1) lists.
REPORT_LABELS = [
    "Program Started :", "Program Segment Address is at", "Environment Space begins at",
    "Environment Space contains:", "Bytes left in current segment", "Current logged drive is",
    "Current Directory is", "Number of logical drives found", "Logged Drive Statistics:",
    "Number of available clusters", "Number of clusters per drive", "Number of bytes per sector",
    "Number of sectors per cluster", "Bytes used on current drive", "Bytes remaining on current drive:",
    "Bytes capacity of current drive", "Write verify for drive is", "DOS version number is",
    "OEM number is", "User number is", "Control C check (Break status) is",
    "Interrupt Vector Addresses:", "Program terminate address (20H)",
    "DOS function request addr (21H)", "Terminate address (22H)", "Control C exit address (23H)",
    "Fatal error abort address (24H)", "Address from Program Segment Prefix:",
    "Program terminate address (22H)", "Control-C address (23H)", "Critical err handler addr (24H)",
    "Country Dependent Information:", "Properly installed only for DOS Versions above 2.00",
    "Set for USA standard h:m:s m/d/y", "Set for EUROPE h:m:s d/m/y", "Set for JAPAN y/m/d h:m:s",
    "Ouch! Dos refused to tell me! Sob, sob, sob.", "Currency symbol defined",
    "Thousands separator", "Decimal separator", "Date separator", "Time separator",
    "Number of decimal places shown", "Time format is", "12 hour format", "24 hour format",
    "Data list separator symbol", "Location of case mapping routine:",
    "Currency symbol precedes amount", "Currency symbol comes after amount",
    "Currency symbol immediately precedes amount", "Is a space between currency symbol and amount",
    "Sorry, there is something wrong.", "Press any key to continue.....",
]


def rendered(checks, page, environment):
    completed = subprocess.run(["man", "--warnings", "-l", page], env=environment,
                               capture_output=True, text=True, check=False)
    checks.equal(f"man -l {os.path.basename(page)}: exit code and warnings",
                 (completed.returncode, completed.stderr), (0, ""))
    return completed.stdout


def main():
    parsed = dist_support.arguments("--cmake")
    dist_support.require_dist_tools()
    dist_support.require({"man": "man-db"})
    checks = Checks()
    package = os.path.join(parsed.dist_dir,
                           f"dostools_{parsed.version}_{dist_support.debian_architecture()}.deb")
    environment = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
    with tempfile.TemporaryDirectory(prefix="man-test-") as root:
        dist_support.run(["dpkg-deb", "-x", package, root])
        for program, dos_file in PROGRAMS.items():
            page = os.path.join(root, "usr/share/man/man1", f"{program}.1.gz")
            lines = rendered(checks, page, environment).splitlines()
            text = " ".join(" ".join(line.split()) for line in lines)
            checks.true(f"{program}.1 is headed {program.upper()}(1)",
                        lines and lines[0].startswith(f"{program.upper()}(1)"))
            checks.true(f"{program}.1 carries the version",
                        lines and f"dostools {parsed.version}" in lines[-1])
            checks.equal(f"sections of {program}.1",
                         [section for section in SECTIONS if section in lines], SECTIONS)
            checks.true(f"{program}.1 names the program in NAME", f"{program} - " in text)
            dos_part = text.partition(" DESCRIPTION ")[2].partition(" LINUX BUILD ")[0]
            checks.equal(f"Linux's own words in {program}.1 before LINUX BUILD",
                         [word for word in LINUX_ONLY if word in dos_part], [])
            for mention in [*COMMAND_LINE, *PAGES.get(program, [])]:
                checks.true(f"{program}.1 mentions {mention!r}", mention in text)
            checks.true(f"{program}.1 names its DOS program where the package puts it",
                        f"/usr/share/dostools/{dos_file}" in text)
            if program == "sysreport":
                for label in REPORT_LABELS:
                    checks.true(f"sysreport.1 lists the report's line {label!r}", label in text)
    # Installed elsewhere, the pages name where they were installed.
    with tempfile.TemporaryDirectory(prefix="man-install-") as prefix:
        dist_support.run([parsed.cmake, "--install", parsed.build_dir, "--prefix", prefix])
        for program, dos_file in PROGRAMS.items():
            page = os.path.join(prefix, "share/man/man1", f"{program}.1.gz")
            text = " ".join(rendered(checks, page, environment).split())
            checks.true(f"{program}.1 installed under {prefix} names {dos_file} there",
                        f"{prefix}/share/dostools/{dos_file}" in text
                        and "/usr/share/dostools" not in text)
            checks.true(f"{prefix}/share/dostools/{dos_file} is there",
                        os.path.exists(os.path.join(prefix, "share/dostools", dos_file)))
    checks.finish("each manual page renders without warnings and names its installed paths")


if __name__ == "__main__":
    main()
