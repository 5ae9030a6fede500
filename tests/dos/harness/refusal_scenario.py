"""The 386 build's refusal: its programs on an 8086 booting FreeDOS or Enhanced DR-DOS, in one
boot. Each program must write its one-line refusal to standard error, the screen, which this
machine writes to its own output (session.console), and end with return code 1; they run from the
program drive, their standard output goes to the output drive and stays empty.

BDA.COM (the 8086 build's, as everything run here must be 8086 code) first puts in a COM table of
03F8h/02F8h with no record, as the emulated BIOS lists no serial ports, and shows the four words
after each run: a refusing program leaves them as they are."""

from harness.common import POWER_ON_COM_TABLE, PROGRAM_FILES, return_code_lines
from harness.comports_scenario import state_line
from verdict import Checks

REFUSAL = b"This program needs a 386 or later processor.\r\n"
TABLE = POWER_ON_COM_TABLE
# The programs a session needs on its drive.
PROGRAMS = [*PROGRAM_FILES, "BDA.COM"]


def add_arguments(parser):
    """The scenario has no options of its own."""


def run(session, folders, arguments):
    programs = [name.removesuffix(".COM") for name in PROGRAM_FILES]
    drive, output = session.program_drive, session.output_drive
    lines = [rf"{drive}\BDA " + " ".join(f"{word:04X}" for word in TABLE) + " > NUL",
             rf"{drive}\BDA > {output}\S0.TXT"]
    for number, program in enumerate(programs, start=1):
        lines += [rf"{drive}\{program} > {output}\O{number}.TXT",
                  *return_code_lines(rf"{output}\C{number}.TXT", f"C{number}"),
                  rf"{drive}\BDA > {output}\S{number}.TXT"]
    session.run(lines)

    checks = Checks()
    for number, program in enumerate(programs, start=1):
        checks.equal(f"{program}: standard output", session.read(f"O{number}.TXT"), b"")
        checks.equal(f"{program}: return code", session.read(f"C{number}.TXT"), b"one\r\n")
    checks.equal("refusals on the screen", session.console.count(REFUSAL), len(programs))
    for number in range(len(programs) + 1):
        after = f"after {programs[number - 1]}" if number else "as put in"
        checks.equal(f"COM1, COM2, saved COM1, saved COM2 {after}",
                     session.read(f"S{number}.TXT"), state_line(TABLE))
    session.close()
    checks.finish(f"the 386 build refuses the 8086 on {session.name}: "
                  + ", ".join(programs) + ", the COM table untouched")
