"""What every test bed of the DOS tests shares: where the programs and helpers are (Folders), the
texts and tables more than one scenario checks, the batch lines that read a return code, and the
instruments run around the programs under test, HOOK.COM (Hook), STACKUSE.COM (StackMeter) and
SCREEN.COM (Screen). The machines' interface and how to add one are in machine; how a
test ends, in tests/support/verdict.py.
"""

import os
import subprocess

from ctest_settings import HELP_FILES, PROGRAMS
from harness import com_layout
from verdict import fail

# The programs under test; every other .COM file a test runs is a helper of the tests' own.
PROGRAM_FILES = tuple(PROGRAMS.values())
# The resident helpers in 8086 code, which GCC alone assembles: every machine takes them from the
# 386 tree's helpers (resident_dir).
RESIDENT_8086_FILES = ("PCDOS2.COM", "NODRIVE.COM", "MSDOS200.COM", "DOS1.COM")
# The helpers that link the DOS calls of the build under test: each comes from that build's tree
# (build_helper_dir).
BUILD_HELPER_FILES = ("CARRY.COM",)

def program_help(program_file):
    """What a program under test writes for /?: its help up to its '$', as the program's help
    writer wrote it into the build tree."""
    with open(HELP_FILES[program_file], "rb") as help_file:
        return help_file.read()


# What the start-up writes when the block DOS gave it is too small.
NOT_ENOUGH_MEMORY = b"Not enough memory for this program.\r\n"
# COM1, COM2, saved COM1 and saved COM2 (0040:0000, 0040:0002, 0040:00F0, 0040:00F2) of a PC with
# two serial ports as its BIOS leaves them: 03F8h and 02F8h, and no record.
POWER_ON_COM_TABLE = (0x03F8, 0x02F8, 0x0000, 0x0000)


class Folders:
    """Where a test finds the programs under test (com_dir, with the 8086 build's maps beside
    them), the 386 build's linked images (elf_dir), the tests' own helper programs (helper_dir,
    com_dir when not given), those of RESIDENT_8086_FILES (resident_dir) and those of
    BUILD_HELPER_FILES (build_helper_dir), each helper_dir when not given; and the stack the build
    reserves."""

    def __init__(self, com_dir, elf_dir, helper_dir, stack_reserve, resident_dir=None,
                 build_helper_dir=None):
        self.com_dir = com_dir
        self.elf_dir = elf_dir
        self.helper_dir = helper_dir or com_dir
        self.resident_dir = resident_dir or self.helper_dir
        self.build_helper_dir = build_helper_dir or self.helper_dir
        self.stack_reserve = stack_reserve

    @staticmethod
    def add_arguments(parser):
        parser.add_argument("--com-dir", required=True)
        parser.add_argument("--elf-dir", help="the 386 build's ELF images (the 8086 build has maps)")
        parser.add_argument("--helper-dir", help="the tests' helper programs (default: --com-dir)")
        parser.add_argument("--resident-dir",
                            help="the resident helpers in 8086 code (default: --helper-dir)")
        parser.add_argument("--build-helper-dir",
                            help="the helpers built with the DOS calls of the build under test "
                                 "(default: --helper-dir)")
        parser.add_argument("--stack-reserve", type=int, required=True,
                            help="bytes of stack the build's start-up reserves")

    @classmethod
    def from_arguments(cls, arguments):
        return cls(arguments.com_dir, arguments.elf_dir, arguments.helper_dir,
                   arguments.stack_reserve, arguments.resident_dir, arguments.build_helper_dir)

    def path(self, name):
        """The file of a program under test or of a helper, by its DOS name."""
        if name in PROGRAM_FILES:
            return os.path.join(self.com_dir, name)
        if name in RESIDENT_8086_FILES:
            return os.path.join(self.resident_dir, name)
        if name in BUILD_HELPER_FILES:
            return os.path.join(self.build_helper_dir, name)
        return os.path.join(self.helper_dir, name)

    def layout(self, program):
        """Where a program under test keeps its storage; the test fails when that cannot be read."""
        try:
            return com_layout.read(self.com_dir, self.elf_dir, program, self.stack_reserve)
        except (com_layout.LayoutError, OSError, subprocess.CalledProcessError) as error:
            fail(f"the layout of {program}: {error}")


def return_code_lines(path, label):
    """Batch lines that write the return code of the program run just before them to path:
    "zero", "one" or "more". Through GOTO, which every shell of the tests takes alike: SvarCOM
    loses the text of an ECHO redirected on an IF line, and FreeCOM creates a file named on an IF
    line whatever the condition. label: letters and digits, unique in the batch file, at most 7."""
    return [
        f"IF ERRORLEVEL 2 GOTO {label}M",
        f"IF ERRORLEVEL 1 GOTO {label}O",
        f"ECHO zero> {path}",
        f"GOTO {label}E",
        f":{label}O",
        f"ECHO one> {path}",
        f"GOTO {label}E",
        f":{label}M",
        f"ECHO more> {path}",
        f":{label}E",
    ]


class Screen:
    """The text screen, where a program's standard error goes when it is the console: cleared
    before the runs, then SCREEN.COM writes it to a file of the output drive."""

    def __init__(self, programs="C:", output="C:"):
        self.screen = rf"{programs}\SCREEN"
        self.output = output

    @staticmethod
    def clear():
        return "CLS"

    def capture(self, name):
        return rf"{self.screen} > {self.output}\{name}"

    @staticmethod
    def check(checks, session, name, expected, what):
        """The screen SCREEN.COM wrote to name holds expected (CR LF lines) and then blank rows;
        where the machine keeps no screen in video memory there is nothing to check."""
        if not session.machine.screen_in_video_memory:
            return
        rows = session.read(name).split(b"\r\n")
        while rows and rows[-1] == b"":
            rows.pop()
        checks.equal(f"{what}: the screen", b"".join(row + b"\r\n" for row in rows), expected)


# What DOS, BIOS handlers and resident programs may push on a program's stack beyond what a
# measured run shows; the start-up's stack_reserve must cover the deepest stack plus this.
STACK_MARGIN = 256
# The top of the program's segment that STACKUSE.COM scans, many times the start-up's reserve.
STACK_WINDOW = 0x1000
HOOK_INSTALLED = b"INT 21h hook installed and armed\r\nINT 21h hook scrambles the upper halves\r\n"


class Hook:
    """HOOK.COM around the runs of the programs under test; when not hooked, no lines at all.
    install() leaves it resident but disarmed, so that the helpers run unharmed and DOS loads
    every later program at the same segment. HOOK.COM is on the programs drive, its messages go
    to the output drive (both "C:" or the like)."""

    def __init__(self, hooked, folders, programs="C:", output="C:"):
        self.hooked = hooked
        self.hook = rf"{programs}\HOOK"
        self.output = output
        # HOOK.COM's runs load at the programs' segment too: what lies below this they overwrite.
        self.image_end = (com_layout.LOAD_OFFSET + os.path.getsize(folders.path("HOOK.COM"))
                          if hooked else 0)

    def install(self):
        if not self.hooked:
            return []
        return [rf"{self.hook} ON > {self.output}\HOOK.TXT",
                rf"{self.hook} TEST >> {self.output}\HOOK.TXT", rf"{self.hook} OFF > NUL"]

    def arm(self):
        return [rf"{self.hook} ESP > NUL"] if self.hooked else []

    def disarm(self):
        return [rf"{self.hook} OFF > NUL"] if self.hooked else []

    def answer_invalid_drive(self):
        """Armed to answer the free-space call as DOS does for an invalid drive, and no more."""
        return [rf"{self.hook} DRIVE > NUL"] if self.hooked else []

    def check(self, checks, session, label=""):
        if self.hooked:
            checks.equal(label + "HOOK.COM installed and scrambling", session.read("HOOK.TXT"),
                         HOOK_INSTALLED)


class StackMeter:
    """STACKUSE.COM just before and just after one run of a program whose name is as long as
    its own: how deep that run's stack went, checked against the start-up's reserve. name tells
    the measurements of one session apart (a few letters, part of a DOS file name)."""

    def __init__(self, layout, name, hook, programs="C:", output="C:"):
        # The scan starts above the program's storage and above anything HOOK.COM's runs write,
        # and within the top of the segment, where the stack grows: SvarCOM reloads itself over
        # the lower part between two programs (up to C64Ch on Enhanced DR-DOS). A stack deeper
        # than the window reads as the whole window, still far beyond the reserve.
        self.bottom = max(layout.bss_end, hook.image_end, 0x10000 - STACK_WINDOW)
        self.reserve = layout.stack_reserve
        self.name = name
        self.stackuse = rf"{programs}\STACKUSE"
        self.output = output

    def fill(self):
        return rf"{self.stackuse} > {self.output}\{self.name}F.TXT"

    def measure(self):
        return rf"{self.stackuse} {self.bottom:04X} > {self.output}\{self.name}M.TXT"

    def check(self, checks, session, what):
        """The segment the program ran at; None when STACKUSE's output is not as expected."""
        filled = session.read(f"{self.name}F.TXT")
        text = session.read(f"{self.name}M.TXT")
        lines = text.decode("ascii", errors="replace").split("\r\n")
        if len(lines) != 3 or not lines[0].startswith("segment ") or not lines[1].startswith("stack "):
            checks.true(f"{what}: STACKUSE wrote {text!r}", False)
            return None
        checks.equal(f"{what}: segment of STACKUSE's two runs", filled, (lines[0] + "\r\n").encode())
        segment, depth = int(lines[0].split()[1], 16), int(lines[1].split()[1], 16)
        checks.true(f"{what}: the stack went {depth} bytes deep, more than the reserve of "
                    f"{self.reserve} bytes less {STACK_MARGIN}", depth + STACK_MARGIN <= self.reserve)
        print(f"{what}: stack {depth} bytes deep, reserve {self.reserve} bytes")
        return segment
