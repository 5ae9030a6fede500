"""The machines the scenarios run on, and their one interface, Session. A machine is the module of
this package named after it: dosbox (DOSBox), qemu, bochs and v86 (a PC emulator booting a DOS
floppy, through boot_disk) and pc8086 (the 8086 machine, booting one too). Each has a Session
class meeting the Session protocol below, with two class methods: add_arguments(parser), the
machine's own options, and from_arguments(arguments, folders, programs), which makes a session
from the command line of argument_parser(). Its Session's attributes are all that is said of a
machine's nature: the build's tests read whether it boots and runs 386 code from there too,
through natures() below.

The entry scripts in tests/dos/, one a scenario, take the machine as --machine:

    arguments = machine.argument_parser().parse_args()
    folders, session = machine.open_session(arguments, report_scenario.PROGRAMS)

To add a bed:

- another PC emulator, or another BIOS for one, booting the same floppies: a module with a
  boot_disk.FloppyPairSession or BootSession of its own; in tests/dos/CMakeLists.txt its row of
  the machine table and a row of the table of runs for each scenario it runs.
- another DOS on a floppy: an entry in boot_disk.DOSES, and the cache variable naming its image and
  the DOS in the list of floppies in tests/dos/CMakeLists.txt.
- a machine of another kind (as DOSBox is): a module with a Session as above, and its rows.
"""

import argparse
import importlib
import inspect
import sys
from typing import Protocol, Sequence

from harness.common import Folders


class Session(Protocol):
    """A machine with the programs on its program drive. run() runs batch lines on it, from the
    program drive; read() gets back the files they left. A drive is a letter, with or without
    its colon: write() takes the program drive by default, read() and exists() the output
    drive."""

    # "C:", "A:" and the like; the same drive where the machine has one.
    program_drive: str
    output_drive: str
    # The machine in verdicts: "DOSBox", "FreeDOS under QEMU".
    name: str
    # Whether each run() boots a DOS, which then takes config_lines for its CONFIG.SYS.
    boots: bool
    # Whether 386 code runs here: HOOK.COM, a 386 handler's stand-in, needs it.
    runs_386_code: bool
    # Seconds DOS's clock may seem to step back between two programs, where the machine's clock
    # is not monotonic: 0 on a PC.
    clock_step_back: float
    # COM1, COM2, saved COM1 and saved COM2 as the machine's BIOS leaves them.
    bios_com_table: tuple
    # Whether run() takes line=, a serial_line.SerialLine playing the far end of COM1.
    takes_serial_line: bool
    # Whether run() takes printer=True, LPT1 going to a file that printed() then gives.
    takes_printer: bool
    # Whether the text screen lies in video memory, where SCREEN.COM reads it.
    screen_in_video_memory: bool
    # Whether a program the shell starts after CTTY COM1 has COM1 as its standard input and
    # output.
    ctty_reaches_programs: bool

    def write(self, name: str, data: bytes, drive: str | None = None) -> None:
        """A file for the next run."""

    def run(self, batch_lines: Sequence[str], config_lines: Sequence[str] = (),
            timeout: float | None = None) -> None:
        """The lines in one session or boot, bounded by timeout seconds (the machine's own limit
        by default); a hang or crash fails the test."""

    def read(self, name: str, drive: str | None = None) -> bytes:
        """A file as the last run left it; the test fails when there is none."""

    def exists(self, name: str, drive: str | None = None) -> bool:
        """Whether the last run left the file."""

    def printed(self) -> bytes:
        """What the last run, given printer=True, sent to LPT1; the test fails otherwise."""

    def close(self) -> None:
        """Removes the session's scratch files."""


# What HOOK.COM, 386 code, is left out of on a machine that cannot run it.
HOOK_FILE = "HOOK.COM"


def argument_parser():
    """The command line of a DOS test on any machine: the folders, the machine, and the options
    of the machine named there, which its Session adds."""
    parser = argparse.ArgumentParser()
    Folders.add_arguments(parser)
    parser.add_argument("--machine", type=machine_name, required=True)
    named = argparse.ArgumentParser(add_help=False)
    named.add_argument("--machine", type=machine_name)
    name = named.parse_known_args()[0].machine
    if name:
        session_class(name).add_arguments(parser)
    return parser


def machine_name(name):
    """The name of a machine of this package, for argparse: one with a module and a Session."""
    if not name.isidentifier():
        raise argparse.ArgumentTypeError(f"{name!r} is no machine of the harness")
    try:
        module = importlib.import_module(f"harness.{name}")
    except ModuleNotFoundError:
        raise argparse.ArgumentTypeError(
            f"no machine {name!r}: harness/{name}.py is missing") from None
    if getattr(module, "Session", Session) is Session:
        raise argparse.ArgumentTypeError(f"{name!r} is no machine: its module has no Session")
    return name


def session_class(name):
    """The Session of the machine of that name, from its module, checked against the protocol."""
    session = importlib.import_module(f"harness.{name}").Session
    meets_protocol(session)
    return session


def natures(names):
    """For the build's tests: a line for each machine named, its name and whether it boots a DOS
    and runs 386 code, each "yes" or "no"."""
    def line(name):
        session = session_class(name)
        return " ".join([name, *("yes" if flag else "no"
                                 for flag in (session.boots, session.runs_386_code))])
    return [line(name) for name in names]


def open_session(arguments, programs):
    """The folders and a session of the machine the command line names, with programs (less
    HOOK.COM where no 386 code runs) on its program drive."""
    folders = Folders.from_arguments(arguments)
    session = session_class(arguments.machine)
    if not session.runs_386_code:
        programs = [name for name in programs if name != HOOK_FILE]
    return folders, session.from_arguments(arguments, folders, programs)


def meets_protocol(session_class):
    """Raises TypeError unless the class has every member of Session, its methods taking the
    same parameters with the same defaults (and any further ones optional)."""
    where = f"{session_class.__module__}.{session_class.__qualname__}"
    for member, expected in vars(Session).items():
        if member.startswith("_") or not inspect.isfunction(expected):
            continue
        actual = getattr(session_class, member, None)
        if not callable(actual):
            raise TypeError(f"{where} has no {member}()")
        wanted = list(inspect.signature(expected).parameters.values())
        given = list(inspect.signature(actual).parameters.values())
        extra_required = [parameter.name for parameter in given[len(wanted):]
                          if parameter.default is inspect.Parameter.empty
                          and parameter.kind not in (parameter.VAR_POSITIONAL,
                                                     parameter.VAR_KEYWORD)]
        same = [(p.name, p.default, p.kind) for p in given[:len(wanted)]] == \
            [(p.name, p.default, p.kind) for p in wanted]
        if not same or extra_required:
            raise TypeError(f"{where}.{member}{inspect.signature(actual)} "
                            f"differs from the protocol's {member}{inspect.signature(expected)}")
    missing = [name for name in Session.__annotations__ if not hasattr(session_class, name)]
    if missing:
        raise TypeError(f"{where} has no {', '.join(missing)}")


if __name__ == "__main__":
    print("\n".join(natures(sys.argv[1:])))
