"""The COM tools' sequences: COMSWAP.COM and COMRESTR.COM in one session or boot, where the BIOS
data area lasts from one program to the next as on a real machine. First on the table the
machine's BIOS made, from the empty record it starts with, with directory listings, TYPE to files
and copies on every drive before and after every run (work that makes the disk BIOS rewrite its
own words of the BIOS data area); then STEPS, which set the table and its record at 0040:00F0 as a
restart or other software would leave them. BDA.COM shows all four words after every step,
STACKUSE.COM the stack of the first run of each program. With hooked, HOOK.COM is resident
throughout and armed for the runs of COMSWAP and COMRESTR alone: messages, return codes and table
must be the same.

A sequence is a list of steps, each a Run, a SetTable or a Commands (or another scenario's step of
the same shape), with the four words (COM1, COM2, saved COM1, saved COM2) BDA.COM must show after
it."""

from dataclasses import dataclass

from harness.common import POWER_ON_COM_TABLE, Hook, StackMeter, return_code_lines
from verdict import Checks


@dataclass(frozen=True)
class Program:
    name: str
    # What it writes when it succeeds.
    message: bytes


SWAP = Program("COMSWAP", b"COM1: and COM2: vectors switched.\r\n")
RESTORE = Program("COMRESTR", b"COM1: and COM2: vectors restored.\r\n")
POWER_ON = POWER_ON_COM_TABLE


@dataclass(frozen=True)
class Run:
    """A run of one of the two programs, which must write its message and return 0."""
    program: Program
    after: tuple

    def batch_lines(self, number, instruments, programs, output):
        hook = instruments.hook
        meter = instruments.meters.get(number)
        return [
            *([meter.fill()] if meter else []),
            *hook.arm(),
            rf"{programs}\{self.program.name} > {output}\O{number:02d}.TXT",
            *return_code_lines(rf"{output}\C{number:02d}.TXT", f"C{number:02d}"),
            *hook.disarm(),
            *([meter.measure()] if meter else []),
        ]

    def check(self, checks, session, number):
        name = self.program.name
        checks.equal(f"step {number}: message of {name}", session.read(f"O{number:02d}.TXT"),
                     self.program.message)
        checks.equal(f"step {number}: return code of {name}", session.read(f"C{number:02d}.TXT"),
                     b"zero\r\n")


@dataclass(frozen=True)
class SetTable:
    """The four words stored by BDA.COM, as a machine restart or other software would leave
    them; it must show them as they were stored."""
    words: tuple

    @property
    def after(self):
        return self.words

    def batch_lines(self, number, instruments, programs, output):
        return [rf"{programs}\BDA " + " ".join(f"{word:04X}" for word in self.words) + " > NUL"]

    def check(self, checks, session, number):
        pass


@dataclass(frozen=True)
class Commands:
    """Batch lines run as they are, which must leave the words as after."""
    lines: tuple
    after: tuple

    def batch_lines(self, number, instruments, programs, output):
        return list(self.lines)

    def check(self, checks, session, number):
        pass


def disk_work(drives, number):
    """Directory listings, TYPE to files and copies, from each drive to the next (or to itself):
    the disk BIOS at work between two runs. New names each time, so COPY never asks."""
    lines = []
    for source, target in zip(drives, drives[1:] + drives[:1]):
        lines += [
            rf"DIR {source}\ > {target}\DIR.TXT",
            rf"TYPE {target}\DIR.TXT > {source}\TYPE.TXT",
            rf"COPY {source}\TYPE.TXT {target}\COPY{number}.TXT > NUL",
        ]
    return tuple(lines)


DISK_WORK_COUNT = 6


def machine_table_steps(drives):
    """The machine's own table from power-on, with disk work before and after every run."""
    swapped = (0x02F8, 0x03F8, 0x03F8, 0x02F8)
    restored = (0x03F8, 0x02F8, 0x03F8, 0x02F8)
    runs = [(SWAP, swapped), (RESTORE, restored), (SWAP, swapped), (SWAP, swapped),
            (RESTORE, restored)]
    steps = [Commands(disk_work(drives, 1), POWER_ON)]
    for number, (program, words) in enumerate(runs, start=2):
        steps += [Run(program, words), Commands(disk_work(drives, number), words)]
    assert number == DISK_WORK_COUNT
    return steps


def check_disk_work(checks, session, drives):
    """Every copy of disk_work() landed, holding a directory listing."""
    for number in range(1, DISK_WORK_COUNT + 1):
        for drive in drives:
            checks.true(f"disk work {number} left a listing in {drive}\\COPY{number}.TXT",
                        b"Directory of" in session.read(f"COPY{number}.TXT", drive[0]))


# These follow machine_table_steps().
STEPS = [
    # A first run that finds COM1 at 0 records it as FFFFh, a record that counts and restores 0.
    SetTable((0x0000, 0x02F8, 0x0000, 0x0000)),
    Run(SWAP, (0x02F8, 0x0000, 0xFFFF, 0x02F8)),
    Run(RESTORE, (0x0000, 0x02F8, 0xFFFF, 0x02F8)),
    Run(SWAP, (0x02F8, 0x0000, 0xFFFF, 0x02F8)),
    # A fresh machine: record, swap, a second swap that changes nothing, restore.
    SetTable((0x03F8, 0x02F8, 0x0000, 0x0000)),
    Run(SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    Run(SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    Run(RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8)),
    # The table changed by other software: the record alone decides.
    SetTable((0x1111, 0x2222, 0x03F8, 0x02F8)),
    Run(SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    SetTable((0x1111, 0x2222, 0x03F8, 0x02F8)),
    Run(RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8)),
    # A record found before any run is used as it stands.
    SetTable((0x03F8, 0x02F8, 0x1234, 0x5678)),
    Run(RESTORE, (0x1234, 0x5678, 0x1234, 0x5678)),
    Run(SWAP, (0x5678, 0x1234, 0x1234, 0x5678)),
    # comrestore as the first run records too.
    SetTable((0x03F8, 0x02F8, 0x0000, 0x0000)),
    Run(RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8)),
    Run(SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    # Both entries 0: recorded as FFFFh and 0, the table left as it is.
    SetTable((0x0000, 0x0000, 0x0000, 0x0000)),
    Run(SWAP, (0x0000, 0x0000, 0xFFFF, 0x0000)),
    Run(RESTORE, (0x0000, 0x0000, 0xFFFF, 0x0000)),
    # A record of FFFFh found before any run stands for COM1 at 0.
    SetTable((0x03F8, 0x02F8, 0xFFFF, 0x02F8)),
    Run(RESTORE, (0x0000, 0x02F8, 0xFFFF, 0x02F8)),
    Run(SWAP, (0x02F8, 0x0000, 0xFFFF, 0x02F8)),
    # COM2 at 0 with COM1 set: the record counts.
    SetTable((0x03F8, 0x0000, 0x0000, 0x0000)),
    Run(SWAP, (0x0000, 0x03F8, 0x03F8, 0x0000)),
    Run(RESTORE, (0x03F8, 0x0000, 0x03F8, 0x0000)),
]


# The programs a session needs on its drive (machine.open_session() leaves HOOK.COM out where
# 386 code does not run).
PROGRAMS = ["COMSWAP.COM", "COMRESTR.COM", "BDA.COM", "STACKUSE.COM", "HOOK.COM"]


class Instruments:
    """HOOK.COM (armed around every run of the two programs when hooked) and STACKUSE.COM
    (around the first run of each) over a list of steps."""

    def __init__(self, folders, hooked, steps, programs="C:", output="C:"):
        self.hook = Hook(hooked, folders, programs, output)
        first_runs = {}
        for number, step in enumerate(steps, start=1):
            if isinstance(step, Run):
                first_runs.setdefault(step.program.name, number)
        # By step number: the meter of that run, whose files are named after the step.
        self.meters = {
            number: StackMeter(folders.layout(name), f"M{number:02d}", self.hook, programs, output)
            for name, number in first_runs.items()}
        self._programs = {number: name for name, number in first_runs.items()}

    def check(self, checks, session):
        self.hook.check(checks, session)
        for number, meter in self.meters.items():
            meter.check(checks, session, f"step {number}: {self._programs[number]}")


def batch_lines(steps, instruments, programs="C:", output="C:"):
    """Each step, then BDA.COM's words to the output drive; a program's message and return code
    there too."""
    lines = [*instruments.hook.install(), rf"{programs}\BDA > {output}\S00.TXT"]
    for number, step in enumerate(steps, start=1):
        lines += step.batch_lines(number, instruments, programs, output)
        lines.append(rf"{programs}\BDA > {output}\S{number:02d}.TXT")
    return lines


def state_line(words):
    return ("bda" + "".join(f" {word:04X}" for word in words) + "\r\n").encode("ascii")


def check_steps(checks, session, steps, start=POWER_ON):
    """What batch_lines(steps) left, read through session.read(); start: the words before the
    first step, as the machine's BIOS made them."""
    checks.equal("BIOS data area at start", session.read("S00.TXT"), state_line(start))
    for number, step in enumerate(steps, start=1):
        step.check(checks, session, number)
        checks.equal(f"step {number}: COM1, COM2, saved COM1, saved COM2",
                     session.read(f"S{number:02d}.TXT"), state_line(step.after))


def add_arguments(parser):
    parser.add_argument("--hooked", action="store_true",
                        help="HOOK.COM armed for every run of the two programs")


def run(session, folders, arguments):
    """The machine's table and STEPS in one session or boot, checked. When the machine's BIOS
    leaves another table than POWER_ON, BDA.COM first puts in the table of a PC with two serial
    ports and no record."""
    hooked = arguments.hooked
    programs, output = session.program_drive, session.output_drive
    drives = list(dict.fromkeys([programs, output]))
    steps = machine_table_steps(drives) + STEPS
    bios_com_table = session.machine.bios_com_table
    if bios_com_table != POWER_ON:
        steps = [SetTable(POWER_ON)] + steps
    instruments = Instruments(folders, hooked, steps, programs, output)
    session.run(batch_lines(steps, instruments, programs, output))
    checks = Checks()
    instruments.check(checks, session)
    check_steps(checks, session, steps, start=bios_com_table)
    check_disk_work(checks, session, drives)
    session.close()
    with_hook = " with the INT 21h hook armed" if hooked else ""
    where = "boot" if session.machine.boots else "session"
    checks.finish(f"comswap and comrestore hold over {len(steps)} steps in one {where} of "
                  f"{session.name}{with_hook}")
