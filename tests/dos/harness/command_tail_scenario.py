"""Every program of the build given a command tail, in one session or boot, on a cleared screen
each time: asked what it is ("/?" or "-?" first), it writes its help to standard output and
returns 0; given any other tail, it writes REFUSED to standard error, the screen, so the file that
standard output went to stays empty, and returns 1. Either way it changes nothing: BDA.COM shows
the COM tools' four words of the BIOS data area as they were put in, after every run."""

from dataclasses import dataclass

from harness.common import PROGRAM_FILES, Screen, program_help, return_code_lines
from harness.comports_scenario import Instruments, SetTable, batch_lines, check_steps
from verdict import Checks

REFUSED = b"Invalid argument; try /?\r\n"
# COM1, COM2 and their record as a swap leaves them, so that a run that touched them would show.
WORDS = (0x02F8, 0x03F8, 0x03F8, 0x02F8)
# Each tail with its separator. SvarCOM passes a tab after the name as a space, so none has one.
TAILS = (" /?", "  -?X", " /X", " X")


@dataclass(frozen=True)
class Asked:
    """A run with a command tail, which must leave the four words as after."""
    name: str
    tail: str
    after: tuple

    @property
    def help(self):
        return self.tail.lstrip(" ")[:2] in ("/?", "-?")

    def batch_lines(self, number, instruments, programs, output):
        screen = Screen(programs, output)
        return [screen.clear(), rf"{programs}\{self.name}{self.tail} > {output}\O{number:02d}.TXT",
                *return_code_lines(rf"{output}\C{number:02d}.TXT", f"C{number:02d}"),
                screen.capture(f"E{number:02d}.TXT")]

    def check(self, checks, session, number):
        what = f"step {number}: {self.name}{self.tail!r}"
        checks.equal(f"{what}: output", session.read(f"O{number:02d}.TXT"),
                     program_help(f"{self.name}.COM") if self.help else b"")
        checks.equal(f"{what}: return code", session.read(f"C{number:02d}.TXT"),
                     b"zero\r\n" if self.help else b"one\r\n")
        Screen.check(checks, session, f"E{number:02d}.TXT", b"" if self.help else REFUSED,
                     f"{what}: standard error")


STEPS = [SetTable(WORDS),
         *(Asked(program.removesuffix(".COM"), tail, WORDS)
           for program in PROGRAM_FILES for tail in TAILS)]

# The programs a session needs on its drive.
PROGRAMS = [*PROGRAM_FILES, "BDA.COM", "SCREEN.COM"]


def add_arguments(parser):
    """The scenario has no options of its own."""


def run(session, folders, arguments):
    programs, output = session.program_drive, session.output_drive
    instruments = Instruments(folders, False, STEPS, programs, output)
    session.run(batch_lines(STEPS, instruments, programs, output))
    checks = Checks()
    check_steps(checks, session, STEPS, start=session.machine.bios_com_table)
    session.close()
    names = ", ".join(program.removesuffix(".COM") for program in PROGRAM_FILES)
    checks.finish(f"{names} answer /? with their help and refuse any other tail, changing "
                  f"nothing, on {session.name}")
