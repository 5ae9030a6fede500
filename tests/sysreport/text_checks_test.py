"""The build refuses a report text that breaks the report's rules. Each case is a one-line
source file declaring one text as the sections do, compiled on its own: GCC must refuse the
texts that break a rule (no '$' at the end, a '$' inside, a label too long for its column or
ending in its own padding) and take the sound ones; Open Watcom, when given, must refuse a label
too long, the one rule its C++ can check, and take the sound texts."""

import argparse
import os
import subprocess
import sys
import tempfile

# The longest label that fits before its ": " in column 40, and a sub-item's, after its indent.
LABEL = "Bytes left in current segment, and more$"
SUB_ITEM_LABEL = "Bytes remaining on current drive$"
# (what, declaration, GCC takes it, Open Watcom takes it)
CASES = [
    ("a sound text", 'REPORT_TEXT(probe, "Press any key.....$");', True, True),
    ("a sound label", f'REPORT_LABEL(probe, "{LABEL}");', True, True),
    ("a short label", 'REPORT_LABEL(probe, "OEM number is$");', True, True),
    ("a text without its '$'", 'REPORT_TEXT(probe, "Press any key.....");', False, True),
    ("a text with a '$' inside", 'REPORT_TEXT(probe, "Cost: $5$");', False, True),
    ("a label with a character after its '$'", f'REPORT_LABEL(probe, "{LABEL[1:]} ");',
     False, True),
    ("a label too long", f'REPORT_LABEL(probe, "x{LABEL}");', False, False),
    ("a sound sub-item label", f'REPORT_SUB_ITEM_LABEL(probe, "{SUB_ITEM_LABEL}");', True, True),
    ("a sub-item label too long", f'REPORT_SUB_ITEM_LABEL(probe, "x{SUB_ITEM_LABEL}");', False,
     False),
    ("a label with its own indent", 'REPORT_SUB_ITEM_LABEL(probe, " OEM number is$");', False,
     True),
    ("a label with its own padding", 'REPORT_LABEL(probe, "OEM number is   $");', False, True),
    ("a label with its own ':'", 'REPORT_LABEL(probe, "OEM number is:$");', False, True),
]


def compiles(command, source_dir, declaration):
    with tempfile.TemporaryDirectory(prefix="report-text-") as scratch:
        source = os.path.join(scratch, "probe.cpp")
        with open(source, "w") as file:
            file.write(f'#include "console.h"\nnamespace sysreport {{\n{declaration}\n}}\n')
        completed = subprocess.run(command(source, scratch), capture_output=True, text=True,
                                   check=False, cwd=scratch)
        return completed.returncode == 0, completed.stdout + completed.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gxx", required=True)
    parser.add_argument("--wpp", help="Open Watcom's wpp; its checks are left out without it")
    parser.add_argument("--watcom-headers")
    parser.add_argument("--watcom-flag", action="append", default=[],
                        help="one of the 8086 build's wpp flags, given as --watcom-flag=FLAG")
    parser.add_argument("--include", action="append", required=True)
    arguments = parser.parse_args()
    if arguments.wpp and not (arguments.watcom_headers and arguments.watcom_flag):
        parser.error("--wpp needs --watcom-headers and the build's --watcom-flag options")

    def gcc(source, scratch):
        return ([arguments.gxx, "-std=c++20", "-ffreestanding", "-fsyntax-only", "-Werror"]
                + [f"-I{folder}" for folder in arguments.include] + [source])

    def watcom(source, scratch):
        return ([arguments.wpp] + arguments.watcom_flag
                + ["-we", f"-i={arguments.watcom_headers}", f"-fo={scratch}/probe.obj"]
                + [f"-i={folder}" for folder in arguments.include] + [source])

    compilers = [("GCC", gcc, 2)]
    if arguments.wpp:
        compilers.append(("Open Watcom", watcom, 3))
    failures = []
    for case in CASES:
        for name, command, expected_at in compilers:
            took, output = compiles(command, arguments.include, case[1])
            if took != case[expected_at]:
                verdict = "took" if took else "refused"
                failures.append(f"{name} {verdict} {case[0]}: {case[1]}\n{output[-1500:]}")
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"{len(CASES)} texts: {', '.join(name for name, _, _ in compilers)} took the sound "
          "ones and refused those they can check")


if __name__ == "__main__":
    main()
