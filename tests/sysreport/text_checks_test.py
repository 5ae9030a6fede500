"""The build refuses a report label that breaks the report's rules. Each case is a one-line
source file that declares one label and writes it as the sections do, compiled on its own. GCC must
refuse a label too long for its column, one that ends in its own padding or ':' and one that begins
with its own indent, and take the sound ones. Open Watcom, when given, must refuse a label too long
where it is written, the one rule its C++ can check, and take the sound labels."""

import argparse
import os
import subprocess
import sys
import tempfile

# The longest label that fits before its ": " in column 40, and a sub-item's, after its indent.
LABEL = "Bytes left in current segment, and more"
SUB_ITEM_LABEL = "Bytes remaining on current drive"


def label(text):
    return f'PROGRAM_CONSTANT char probe[] = "{text}"; void write() {{ put_label(probe); }}'


def sub_item_label(text):
    return (f'PROGRAM_CONSTANT char probe[] = "{text}"; '
            "void write() { put_sub_item_label(probe); }")


def sub_item_label_in_a_table(text):
    return (f'PROGRAM_CONSTANT char probe[] = "{text}"; struct Row {{ SubItemLabel label; }}; '
            "PROGRAM_CONSTANT Row rows[] = {{probe}};")


# (what, declaration, GCC takes it, Open Watcom takes it). Open Watcom cannot check a label that a
# table holds.
CASES = [
    ("a sound label", label(LABEL), True, True),
    ("a short label", label("OEM number is"), True, True),
    ("a label too long", label(f"x{LABEL}"), False, False),
    ("a sound sub-item label", sub_item_label(SUB_ITEM_LABEL), True, True),
    ("a sub-item label too long", sub_item_label(f"x{SUB_ITEM_LABEL}"), False, False),
    ("a sound sub-item label in a table", sub_item_label_in_a_table(SUB_ITEM_LABEL), True, True),
    ("a sub-item label too long in a table", sub_item_label_in_a_table(f"x{SUB_ITEM_LABEL}"),
     False, True),
    ("a label with its own indent", sub_item_label(" OEM number is"), False, True),
    ("a label with its own padding", label("OEM number is   "), False, True),
    ("a label with its own ':'", label("OEM number is:"), False, True),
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
    print(f"{len(CASES)} labels: {', '.join(name for name, _, _ in compilers)} took the sound "
          "ones and refused those they can check")


if __name__ == "__main__":
    main()
