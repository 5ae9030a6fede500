"""The small-memory check: the start-up's memory check on DOSBox, and on a real DOS, FreeDOS or
Enhanced DR-DOS booted on a PC emulator, in one session or boot. SMALLMEM.COM starts each program
in a block of a given size with nothing free after it. A block one paragraph short of the image,
its .bss and the stack reserve (before DOS even takes the environment copy out of it), and the first half of each
program's file in a block that holds just that, with A5h past it, as a DOS leaves a program that
it loaded in part, must give "Not enough memory for this program." on the screen, nothing on
standard output, return code 1 and nothing written past the block; a block just big enough, with room for the environment copy,
must give the whole report, byte for byte against SYSPROBE.COM started the same way, and each COM
tool's message. Under DOSBox, which puts the stack at the top of the segment whatever the block,
those runs show the stack moved into the block."""

import re

from harness import comports_scenario, expected_report, report_scenario
from harness.common import NOT_ENOUGH_MEMORY, Screen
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


def first_half(folders, program):
    """The first half of a program's file: what DOS loads of it into a block that holds only
    that much past the program segment prefix."""
    with open(folders.path(f"{program}.COM"), "rb") as file:
        image = file.read()
    return image[:len(image) // 2]


def paragraphs_for(image):
    """A block that holds the program segment prefix, the image and the environment copy."""
    return (0x100 + len(image) + 15) // 16 + ENVIRONMENT_ROOM


def exec_may_refuse(session):
    """Whether DOS may refuse itself to start a .COM in a block too small for it."""
    return not session.machine.boots or not session.dos.starts_a_com_in_any_block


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


# The programs a session needs on its program drive.
PROGRAMS = ["SMALLMEM.COM", "SYSREPRT.COM", "SYSPROBE.COM", "COMSWAP.COM", "COMRESTR.COM",
            "SCREEN.COM"]
# The runs that must refuse, each on a cleared screen, where the refusal shows.
REFUSED = ("SHORTREP", "SHORTCOM", "HALFSYSR", "HALFCOMS", "HALFCOMR")


def screen_file(output):
    """The file of the screen after a run that must refuse: an 8.3 name of its own."""
    return f"SCREEN{REFUSED.index(output)}.TXT"


def add_arguments(parser):
    """The scenario has no options of its own."""


def run(session, folders, arguments):
    """The runs in one session or boot: the programs from its program drive, their output to its
    output drive."""
    report_need = paragraphs_needed(folders, "SYSREPRT")
    tool_need = paragraphs_needed(folders, "COMSWAP")
    # FreeDOS starts a .COM in a block too small for its file, and loads what fits; the kernel of
    # the FreeDOS floppy refuses such a block itself, so each program's first half stands in.
    halves = {f"HALF{program[:4]}": first_half(folders, program)
              for program in ("SYSREPRT", "COMSWAP", "COMRESTR")}
    for name, image in halves.items():
        session.write(f"{name}.COM", image, session.program_drive)
    # (output file, paragraphs, program, keys); the probe in the report's block, so that DOS
    # gives both the same segments.
    runs = [
        ("SHORTREP", report_need - 1, "SYSREPRT", True),
        ("SHORTCOM", tool_need - 1, "COMSWAP", False),
        *((name, paragraphs_for(image), name, name == "HALFSYSR")
          for name, image in halves.items()),
        ("PROBE", report_need + ENVIRONMENT_ROOM, "SYSPROBE", True),
        ("REPORT", report_need + ENVIRONMENT_ROOM, "SYSREPRT", True),
        ("SWAP", tool_need + ENVIRONMENT_ROOM, "COMSWAP", False),
        ("RESTORE", paragraphs_needed(folders, "COMRESTR") + ENVIRONMENT_ROOM, "COMRESTR", False),
    ]
    programs, output_drive = session.program_drive, session.output_drive
    screen = Screen(programs, output_drive)
    lines = [f"SET {report_scenario.DOLLAR_VARIABLE}", f"MD {report_scenario.DOLLAR_DIRECTORY}",
             f"CD {report_scenario.DOLLAR_DIRECTORY}"]
    for output, paragraphs, program, keys in runs:
        keys_input = rf" < {programs}\KEYS.TXT" if keys else ""
        run = (rf"{programs}\SMALLMEM {paragraphs:04X} {programs}\{program}.COM{keys_input} > "
               rf"{output_drive}\{output}.TXT")
        lines += [screen.clear(), run, screen.capture(screen_file(output))] if output in REFUSED \
            else [run]

    session.write("KEYS.TXT", report_scenario.KEYS)
    session.run(lines)
    checks = Checks()
    outputs = {output: split_run(checks, f"{program} in {paragraphs:04X}h paragraphs",
                                 session.read(f"{output}.TXT"))
               for output, paragraphs, program, _ in runs}

    for output in REFUSED:
        text, code = outputs[output]
        if exec_may_refuse(session) and text == EXEC_REFUSED:
            continue
        checks.equal(f"{output}: standard output", text, b"")
        checks.equal(f"{output}: return code", code, 1)
        Screen.check(checks, session, screen_file(output), NOT_ENOUGH_MEMORY, output)
    session.close()
    probe = expected_report.Probe(outputs["PROBE"][0])
    report, code = outputs["REPORT"]
    checks.equal("report in a block just big enough: return code", code, 0)
    report_scenario.check_report(checks, probe, report, len(expected_report.PAGES),
                                 "report in a block just big enough: ",
                                 clock_step_back=session.machine.clock_step_back)
    checks.equal("COMSWAP in a block just big enough", outputs["SWAP"],
                 (comports_scenario.SWAP.message, 0))
    checks.equal("COMRESTR in a block just big enough", outputs["RESTORE"],
                 (comports_scenario.RESTORE.message, 0))
    checks.finish(f"too small a block refused on {session.name} ({report_need:04X}h paragraphs needed "
                  f"by SYSREPRT, {tool_need:04X}h by COMSWAP), a block short of the file too; the "
                  "programs run in one that fits")

