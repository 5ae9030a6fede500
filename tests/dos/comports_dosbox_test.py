"""COMSWAP.COM and COMRESTR.COM under DOSBox: runs in one session, where the BIOS data area lasts
from one program to the next as on a real machine. BDA.COM sets the table and its record at
0040:00F0 where a step needs it and shows all four words after every step. STACKUSE.COM measures
the stack of the first run of each program. With --hooked, HOOK.COM is resident throughout and
armed for the runs of COMSWAP and COMRESTR alone: messages, return codes and table must be the
same."""

import argparse

import dosbox_session

SWAP = ("COMSWAP", b"COM1: and COM2: vectors switched.\r\n")
RESTORE = ("COMRESTR", b"COM1: and COM2: vectors restored.\r\n")
# The words at the start of a session: the machine's own two serial ports and no record.
POWER_ON = (0x03F8, 0x02F8, 0x0000, 0x0000)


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
    return lines


DISK_WORK_COUNT = 6


def machine_table_steps(drives):
    """The machine's own table from power-on, with disk work before and after every run."""
    swapped = (0x02F8, 0x03F8, 0x03F8, 0x02F8)
    restored = (0x03F8, 0x02F8, 0x03F8, 0x02F8)
    runs = [(SWAP, swapped), (RESTORE, restored), (SWAP, swapped), (SWAP, swapped),
            (RESTORE, restored)]
    steps = [(disk_work(drives, 1), POWER_ON)]
    for number, (program, words) in enumerate(runs, start=2):
        steps += [(program, words), (disk_work(drives, number), words)]
    assert number == DISK_WORK_COUNT
    return steps


def check_disk_work(checks, read_on, drives):
    """Every copy of disk_work() landed, holding a directory listing; read_on(drive, name)."""
    for number in range(1, DISK_WORK_COUNT + 1):
        for drive in drives:
            checks.true(f"disk work {number} left a listing in {drive}\\COPY{number}.TXT",
                        b"Directory of" in read_on(drive, f"COPY{number}.TXT"))


# (step, the words COM1, COM2, saved COM1, saved COM2 after it). A step is a program to run,
# four words BDA.COM stores first, as a machine restart or other software would leave them, or a
# list of commands. These follow machine_table_steps().
STEPS = [
    # A first run that finds COM1 at 0 records nothing that counts; the next run records again.
    ((0x0000, 0x02F8, 0x0000, 0x0000), (0x0000, 0x02F8, 0x0000, 0x0000)),
    (SWAP, (0x02F8, 0x0000, 0x0000, 0x02F8)),
    (SWAP, (0x0000, 0x02F8, 0x02F8, 0x0000)),
    (RESTORE, (0x02F8, 0x0000, 0x02F8, 0x0000)),
    # A fresh machine: record, swap, a second swap that changes nothing, restore.
    ((0x03F8, 0x02F8, 0x0000, 0x0000), (0x03F8, 0x02F8, 0x0000, 0x0000)),
    (SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    (SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    (RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8)),
    # The table changed by other software: the record alone decides.
    ((0x1111, 0x2222, 0x03F8, 0x02F8), (0x1111, 0x2222, 0x03F8, 0x02F8)),
    (SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    ((0x1111, 0x2222, 0x03F8, 0x02F8), (0x1111, 0x2222, 0x03F8, 0x02F8)),
    (RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8)),
    # A record found before any run is used as it stands.
    ((0x03F8, 0x02F8, 0x1234, 0x5678), (0x03F8, 0x02F8, 0x1234, 0x5678)),
    (RESTORE, (0x1234, 0x5678, 0x1234, 0x5678)),
    (SWAP, (0x5678, 0x1234, 0x1234, 0x5678)),
    # comrestore as the first run records too.
    ((0x03F8, 0x02F8, 0x0000, 0x0000), (0x03F8, 0x02F8, 0x0000, 0x0000)),
    (RESTORE, (0x03F8, 0x02F8, 0x03F8, 0x02F8)),
    (SWAP, (0x02F8, 0x03F8, 0x03F8, 0x02F8)),
    # Both entries 0: every run records again.
    ((0x0000, 0x0000, 0x0000, 0x0000), (0x0000, 0x0000, 0x0000, 0x0000)),
    (SWAP, (0x0000, 0x0000, 0x0000, 0x0000)),
    (RESTORE, (0x0000, 0x0000, 0x0000, 0x0000)),
    # COM2 at 0 with COM1 set: the record counts.
    ((0x03F8, 0x0000, 0x0000, 0x0000), (0x03F8, 0x0000, 0x0000, 0x0000)),
    (SWAP, (0x0000, 0x03F8, 0x03F8, 0x0000)),
    (RESTORE, (0x03F8, 0x0000, 0x03F8, 0x0000)),
]


def is_program(step):
    return isinstance(step, tuple) and isinstance(step[0], str)


def is_command_list(step):
    return isinstance(step, list)


# The programs a session needs on its drive.
PROGRAMS = ["COMSWAP.COM", "COMRESTR.COM", "BDA.COM", "STACKUSE.COM", "HOOK.COM"]


class Instruments:
    """HOOK.COM (armed around every run of the two programs when hooked) and STACKUSE.COM
    (around the first run of each) over a list of steps."""

    def __init__(self, folders, hooked, steps, programs="C:", output="C:"):
        self.hook = dosbox_session.Hook(hooked, folders, programs, output)
        first_runs = {}
        for number, (step, _) in enumerate(steps, start=1):
            if is_program(step):
                first_runs.setdefault(step[0], number)
        # By step number: the program and its meter, whose files are named after the step.
        self.meters = {
            number: (program, dosbox_session.StackMeter(folders.layout(program),
                                                        f"M{number:02d}", self.hook, programs,
                                                        output))
            for program, number in first_runs.items()}

    def check(self, checks, session):
        self.hook.check(checks, session)
        for number, (program, meter) in self.meters.items():
            meter.check(checks, session, f"step {number}: {program}")


def batch_lines(steps, instruments, programs="C:", output="C:"):
    """Each step, then BDA.COM's words to the output drive; a program's message and return code
    there too. A step is a program, four words for BDA.COM to store, or a list of commands."""
    hook = instruments.hook
    lines = [*hook.install(), rf"{programs}\BDA > {output}\S00.TXT"]
    for number, (step, _) in enumerate(steps, start=1):
        if is_program(step):
            program = step[0]
            _, meter = instruments.meters.get(number, (None, None))
            lines += [
                *([meter.fill()] if meter else []),
                *hook.arm(),
                rf"{programs}\{program} > {output}\O{number:02d}.TXT",
                *dosbox_session.return_code_lines(rf"{output}\C{number:02d}.TXT", f"C{number:02d}"),
                *hook.disarm(),
                *([meter.measure()] if meter else []),
            ]
        elif is_command_list(step):
            lines += step
        else:
            lines.append(rf"{programs}\BDA " + " ".join(f"{word:04X}" for word in step) + " > NUL")
        lines.append(rf"{programs}\BDA > {output}\S{number:02d}.TXT")
    return lines


def state_line(words):
    return ("bda" + "".join(f" {word:04X}" for word in words) + "\r\n").encode("ascii")


def check_steps(checks, session, steps, start=POWER_ON):
    """What batch_lines(steps) left, read through session.read(); start: the words before the
    first step, as the machine's BIOS made them."""
    checks.equal("BIOS data area at start", session.read("S00.TXT"), state_line(start))
    for number, (step, expected) in enumerate(steps, start=1):
        if is_program(step):
            program, message = step
            checks.equal(f"step {number}: message of {program}",
                         session.read(f"O{number:02d}.TXT"), message)
            checks.equal(f"step {number}: return code of {program}",
                         session.read(f"C{number:02d}.TXT"), b"zero\r\n")
        checks.equal(f"step {number}: COM1, COM2, saved COM1, saved COM2",
                     session.read(f"S{number:02d}.TXT"), state_line(expected))


def main():
    parser = argparse.ArgumentParser()
    dosbox_session.Folders.add_arguments(parser)
    parser.add_argument("--hooked", action="store_true")
    arguments = parser.parse_args()

    folders = dosbox_session.Folders.from_arguments(arguments)
    session = dosbox_session.Session(folders, PROGRAMS)
    # DOSBox starts with COM1 and COM2 listed and no record; it has the one drive C:.
    steps = machine_table_steps(["C:"]) + STEPS
    instruments = Instruments(folders, arguments.hooked, steps)
    session.run(batch_lines(steps, instruments))
    checks = dosbox_session.Checks()
    instruments.check(checks, session)
    check_steps(checks, session, steps)
    check_disk_work(checks, lambda drive, name: session.read(name), ["C:"])
    session.close()
    hooked = " with the INT 21h hook armed" if arguments.hooked else ""
    checks.finish(f"comswap and comrestore hold over {len(steps)} steps in one session{hooked}")


if __name__ == "__main__":
    main()
