"""The machines the scenarios run on. Each machine is a row of the machine table,
tests/dos/machines.csv, which the build reads too, and a module of this package with the same
name. The row says what the machine is: whether it boots a DOS, whether it runs 386 code, and the
rest of the columns that the table describes. The module's Session class runs batch lines on it.
dosbox is DOSBox; qemu, bochs, v86 and pc8086 boot a DOS floppy, through boot_disk.

A scenario asks the session's row (session.machine) and its DOS (session.dos) what the machine
can do; it never asks which machine it is.

To add a bed:

- another PC emulator, or another BIOS for one, booting the same floppies: a module whose Session
  is a boot_disk.FloppyPairSession or BootSession, its row in machines.csv, and in
  tests/dos/CMakeLists.txt a row of the runs table for each scenario it runs.
- another DOS on a floppy: an entry in boot_disk.DOSES, the cache variable that names its image,
  and the DOS in the list of floppies in tests/dos/CMakeLists.txt.
- a machine of another kind, as DOSBox is: a module with a Session as below, and its rows.
"""

import abc
import csv
import dataclasses
import importlib
import os
from dataclasses import dataclass
from typing import Sequence

from harness.common import Folders

TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "machines.csv")


@dataclass(frozen=True)
class Machine:
    """A row of the machine table. The comment at the top of machines.csv says what each column
    means."""
    machine: str
    boots: bool
    runs_386_code: bool
    serial_line: bool
    printer: bool
    screen_in_video_memory: bool
    clock_step_back: float
    bios_com_table: tuple
    options: str
    fixture: str


def yes_or_no(text):
    if text not in ("yes", "no"):
        raise ValueError(f"{text!r} is neither yes nor no")
    return text == "yes"


def hex_words(text):
    return tuple(int(word, 16) for word in text.split())


# How each type of column is read from its text.
READERS = {bool: yes_or_no, float: float, tuple: hex_words, str: str}


def read_table(path=TABLE):
    """The machines of the table by name. A table whose columns are not Machine's fields, in
    their order, raises ValueError."""
    fields = dataclasses.fields(Machine)
    with open(path, encoding="ascii", newline="") as file:
        rows = csv.DictReader(line for line in file if not line.startswith("#"))
        if rows.fieldnames != [field.name for field in fields]:
            raise ValueError(f"{path}: the columns {rows.fieldnames} are not "
                             f"{[field.name for field in fields]}")
        machines = [Machine(*(READERS[field.type](row[field.name]) for field in fields))
                    for row in rows]
    return {machine.machine: machine for machine in machines}


MACHINES = read_table()


@dataclass(frozen=True)
class Dos:
    """The DOS a session runs."""
    name: str
    # The build's cache variable that names its floppy; None for DOSBox's own DOS.
    image_variable: str | None
    # Whether a program that the shell starts after CTTY COM1 has COM1 as its standard input and
    # output.
    ctty_reaches_programs: bool
    # Whether EXEC starts a .COM in any block, however little room that leaves past the file, or
    # even in one too small for the file, of which it then loads what fits. A DOS that does not
    # refuses such a block itself, for lack of memory.
    starts_a_com_in_any_block: bool


class Session(abc.ABC):
    """A machine with the programs on its program drive. run() runs batch lines on it, from the
    program drive; read() gets back the files they left. A drive is a letter, with or without
    its colon: write() takes the program drive by default, read() and exists() the output
    drive.

    Each machine's Session also has two class methods: add_arguments(parser), which adds the
    machine's own options, and from_arguments(arguments, folders, programs), which makes a
    session from the parsed command line."""

    # "C:", "A:" and the like; the same drive where the machine has only one.
    program_drive: str
    output_drive: str
    # The machine in verdicts: "DOSBox", "FreeDOS under QEMU".
    name: str
    # The DOS it runs.
    dos: Dos

    @property
    def machine(self):
        """The machine's row of the table, found by the name of the Session's module."""
        return MACHINES[type(self).__module__.rpartition(".")[2]]

    @abc.abstractmethod
    def write(self, name: str, data: bytes, drive: str | None = None) -> None:
        """A file for the next run."""

    @abc.abstractmethod
    def run(self, batch_lines: Sequence[str], config_lines: Sequence[str] = (),
            timeout: float | None = None) -> None:
        """The lines in one session or boot, bounded by timeout seconds (the machine's own limit
        by default). A hang or crash fails the test. Where the machine boots a DOS, config_lines
        go into its CONFIG.SYS."""

    @abc.abstractmethod
    def read(self, name: str, drive: str | None = None) -> bytes:
        """A file as the last run left it; the test fails when there is none."""

    @abc.abstractmethod
    def exists(self, name: str, drive: str | None = None) -> bool:
        """Whether the last run left the file."""

    @abc.abstractmethod
    def printed(self) -> bytes:
        """What the last run, given printer=True, sent to LPT1; the test fails otherwise."""

    @abc.abstractmethod
    def close(self) -> None:
        """Removes the session's scratch files."""


# HOOK.COM is 386 code, so a machine that cannot run it leaves it out.
HOOK_FILE = "HOOK.COM"


def session_class(name):
    """The Session class of the machine of that name, from its module."""
    return importlib.import_module(f"harness.{name}").Session


def open_session(arguments, programs):
    """The folders, and a session of the machine that the command line names with programs on
    its program drive. Where no 386 code runs, HOOK.COM is left out."""
    folders = Folders.from_arguments(arguments)
    if not MACHINES[arguments.machine].runs_386_code:
        programs = [name for name in programs if name != HOOK_FILE]
    session = session_class(arguments.machine).from_arguments(arguments, folders, programs)
    return folders, session
