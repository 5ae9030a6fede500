"""Static checks of the 8086 build's .COM files, from the wlink map beside each: the entry is the
first byte of the file (wlink drops whatever comes before it without a word), no static
constructor waits in an XI segment for a start-up that never runs it, and every instruction of
the code segments, disassembled with objdump as 8086 code, is an 8086's: none of the opcodes the
186 and later added (0Fh, 60h-6Fh with the 66h and 67h prefixes, C0h/C1h, C8h/C9h).

With --expect-refusal the checks must refuse the program with a message holding that text."""

import argparse
import os
import re
import subprocess
import sys

from harness import com_layout
from harness.com_layout import LOAD_OFFSET
# Opcodes the 80186 and later processors added, each with what it is.
LATER_OPCODES = {0x0F: "two-byte opcode (286 and later)", 0xC0: "shift by immediate (186)",
                 0xC1: "shift by immediate (186)", 0xC8: "ENTER (186)", 0xC9: "LEAVE (186)"}
LATER_OPCODES.update({opcode: "PUSHA/POPA/BOUND/PUSH immediate/IMUL/INS/OUTS (186) or a 386 "
                      "prefix" for opcode in range(0x60, 0x70)})
# Prefixes an 8086 knows: LOCK, REPNE, REP and the four segment overrides.
PREFIXES = {0xF0, 0xF2, 0xF3, 0x26, 0x2E, 0x36, 0x3E}
# Open Watcom's segments of static initialisers.
INITIALISER_SEGMENTS = ("XIB", "XI", "XIE", "YIB", "YI", "YIE")
# The start-up's texts, which the link puts among the code, right after the start-up's own.
TEXT_SEGMENTS = ("BEGTEXS",)
LISTING_LINE = re.compile(r"^\s*([0-9a-f]+):\s+((?:[0-9a-f]{2} )+)\s*(.*)$")


def disassemble(path, start, end):
    """[(address, bytes, text)] of the file's code from address start to end, as loaded."""
    listing = subprocess.run(
        ["objdump", "-D", "-b", "binary", "-m", "i8086", f"--adjust-vma={LOAD_OFFSET:#x}",
         f"--start-address={start:#x}", f"--stop-address={end:#x}", path],
        capture_output=True, check=True).stdout.decode()
    instructions = []
    for line in listing.splitlines():
        match = LISTING_LINE.match(line)
        if match:
            instructions.append((int(match[1], 16), bytes.fromhex(match[2]), match[3].strip()))
    return instructions


def refusals(com_dir, name):
    """What is wrong with com_dir/NAME.COM, as messages; none for a sound 8086 program."""
    map_path = os.path.join(com_dir, f"{name}.map")
    with open(map_path, encoding="ascii", errors="replace") as file:
        map_text = file.read()
    found = []
    if "Entry point address: 0000:0100" not in map_text:
        found.append("the entry is not at 0100h, the first byte of the file")
    segments, _ = com_layout.read_map(map_path)
    for segment in INITIALISER_SEGMENTS:
        if segments.get(segment, ("", 0, 0))[2] != 0:
            found.append(f"a static constructor in segment {segment}, which no start-up runs")
    code = [(start, size) for segment, (kind, start, size) in segments.items()
            if kind == "CODE" and segment not in TEXT_SEGMENTS]
    if not code:
        found.append(f"{map_path} lists no code segment")
    for start, size in code:
        for address, data, text in disassemble(os.path.join(com_dir, f"{name}.COM"), start,
                                               start + size):
            opcode = next((byte for byte in data if byte not in PREFIXES), None)
            if "(bad)" in text:
                found.append(f"{address:04X}h: no 8086 instruction: {data.hex(' ')}")
            elif opcode in LATER_OPCODES:
                found.append(f"{address:04X}h: an instruction of the 186 or later, "
                             f"{LATER_OPCODES[opcode]}: {data.hex(' ')}  {text}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--com-dir", required=True)
    parser.add_argument("--expect-refusal", metavar="TEXT")
    parser.add_argument("programs", nargs="+", help="DOS names, e.g. SYSREPRT")
    arguments = parser.parse_args()
    failed = False
    for name in arguments.programs:
        found = refusals(arguments.com_dir, name)
        if arguments.expect_refusal is None:
            for message in found:
                print(f"FAIL: {name}.COM: {message}", file=sys.stderr)
                failed = True
        elif any(arguments.expect_refusal in message for message in found):
            print(f"{name}.COM refused, as it must be: {found[0]} ({len(found)} in all)")
        else:
            print(f"FAIL: {name}.COM was not refused for '{arguments.expect_refusal}': {found}",
                  file=sys.stderr)
            failed = True
    if failed:
        sys.exit(1)
    if arguments.expect_refusal is None:
        print(f"{', '.join(arguments.programs)}: entry at 0100h, no static constructor, "
              "8086 instructions only")


if __name__ == "__main__":
    main()
