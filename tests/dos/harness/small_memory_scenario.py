"""The small-memory check: the start-up's memory check on a real DOS, FreeDOS or Enhanced DR-DOS
booted on a PC emulator, in one boot. SMALLMEM.COM starts each program in a block of a given size
with nothing free after it. A block one paragraph short of the image, its .bss and the stack
reserve (before DOS even takes the environment copy out of it) must give "Not enough memory for
this program.", return code 1 and nothing written past the block; a block just big enough, with
room for the environment copy, must give the whole report, byte for byte against SYSPROBE.COM
started the same way, and the COM tool's message."""

import re

from harness import comports_scenario, expected_report, report_scenario
from harness.common import NOT_ENOUGH_MEMORY
from verdict import Checks

# What SMALLMEM.COM writes when DOS itself will not start the program: EXEC's error 8, not enough
# memory.
EXEC_REFUSED = b"EXEC failed with 0008\r\n"

# Paragraphs for the environment copy that DOS takes out of the block before the program's.
ENVIRONMENT_ROOM = 0x20
SMALLMEM_LINE = re.compile(rb"gap [0-9A-F]{4} hog [0-9A-F]{4} code ([0-9A-F]{4}) after (\w+)\r\n")


def paragraphs_needed(folders, program):
    layout = folders.layout(program)
    need = layout.bss_end + layout.stack_reserve
    return (need + 15) // 16


def split_run(checks, what, text):
    """The program's output and return code, from before and in SMALLMEM.COM's line; DOS's own
    refusal to start it, with no return code."""
    if text == EXEC_REFUSED:
        return text, None
    end = text.rfind(b"gap ")
    match = SMALLMEM_LINE.fullmatch(text[end:]) if end >= 0 else None
    if not match:
        checks.true(f"{what}: no SMALLMEM line at the end of {text[-200:]!r}", False)
        return text, None
    checks.equal(f"{what}: memory after the block", match[2], b"intact")
    return text[:end], int(match[1], 16)


# The programs a session needs on A:.
PROGRAMS = ["SMALLMEM.COM", "SYSREPRT.COM", "SYSPROBE.COM", "COMSWAP.COM"]


def add_arguments(parser):
    """The scenario has no options of its own."""


def run(session, folders, arguments):
    """The runs in one boot of session, whose program drive is A: and output drive B:."""
    report_need = paragraphs_needed(folders, "SYSREPRT")
    tool_need = paragraphs_needed(folders, "COMSWAP")
    # (output file, paragraphs, program, keys); the probe in the report's block, so that DOS
    # gives both the same segments.
    runs = [
        ("SHORTREP", report_need - 1, "SYSREPRT", True),
        ("SHORTCOM", tool_need - 1, "COMSWAP", False),
        ("PROBE", report_need + ENVIRONMENT_ROOM, "SYSPROBE", True),
        ("REPORT", report_need + ENVIRONMENT_ROOM, "SYSREPRT", True),
        ("SWAP", tool_need + ENVIRONMENT_ROOM, "COMSWAP", False),
    ]
    lines = [f"SET {report_scenario.DOLLAR_VARIABLE}", f"MD {report_scenario.DOLLAR_DIRECTORY}",
             f"CD {report_scenario.DOLLAR_DIRECTORY}"]
    for output, paragraphs, program, keys in runs:
        keys_input = r" < A:\KEYS.TXT" if keys else ""
        lines.append(rf"A:\SMALLMEM {paragraphs:04X} A:\{program}.COM{keys_input} > B:\{output}.TXT")

    session.write("KEYS.TXT", report_scenario.KEYS)
    session.run(lines)
    checks = Checks()
    outputs = {output: split_run(checks, f"{program} in {paragraphs:04X}h paragraphs",
                                 session.read(f"{output}.TXT"))
               for output, paragraphs, program, _ in runs}
    session.close()

    for output in ("SHORTREP", "SHORTCOM"):
        text, code = outputs[output]
        if not session.dos.starts_a_com_in_any_block and text == EXEC_REFUSED:
            continue
        checks.equal(f"{output}: output", text, NOT_ENOUGH_MEMORY)
        checks.equal(f"{output}: return code", code, 1)
    probe = expected_report.Probe(outputs["PROBE"][0])
    report, code = outputs["REPORT"]
    checks.equal("report in a block just big enough: return code", code, 0)
    report_scenario.check_report(checks, probe, report, len(expected_report.PAGES),
                                 "report in a block just big enough: ",
                                 clock_step_back=session.machine.clock_step_back)
    checks.equal("COMSWAP in a block just big enough", outputs["SWAP"],
                 (comports_scenario.SWAP.message, 0))
    checks.finish(f"too small a block refused on {session.name} ({report_need:04X}h paragraphs needed "
                  f"by SYSREPRT, {tool_need:04X}h by COMSWAP); the programs run in one that fits")

