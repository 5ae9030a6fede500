"""One batch file run in a headless DOSBox over a scratch C: drive, for the end-to-end tests, and
the checks and skip rules that the FreeDOS tests share with them."""

import os
import shutil
import subprocess
import sys
import tempfile

import com_layout

# CTest reads this code as "skipped".
SKIP_RETURN_CODE = 77
INSTALL_COMMAND = "apt-get install -y dosbox"

# No window, no sound, no joystick, and nothing taken from the user's own configuration.
CONFIG = """\
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=auto
cycles=max
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=dummy
serial2=dummy
serial3=disabled
serial4=disabled
[dos]
xms=true
ems=true
umb=true
keyboardlayout=none
[autoexec]
mount c "{drive}"
c:
RUN.BAT
exit
"""


def skip(message):
    """The test cannot run here, under CI too: it needs what no package installs (Open Watcom, an
    8086 emulator), and this machine has none."""
    print(f"SKIP: {message}")
    sys.exit(SKIP_RETURN_CODE)


def unavailable(message):
    """Something the test needs is missing: the test is skipped, or fails when run under CI, whose
    install step brings every package the tests take."""
    if os.environ.get("CI") == "true":
        fail(message)
    skip(message)


def find_dosbox():
    """The dosbox command; without it the test is skipped, or fails when run under CI."""
    path = shutil.which("dosbox")
    if path:
        return path
    unavailable(f"dosbox is not installed: install it with `{INSTALL_COMMAND}`")


# The programs under test; every other .COM file a test runs is a helper of the tests' own.
PROGRAM_FILES = ("SYSREPRT.COM", "COMSWAP.COM", "COMRESTR.COM")


class Folders:
    """Where a test finds the programs under test (com_dir, with the 8086 build's maps beside
    them), the 386 build's linked images (elf_dir) and the tests' own helper programs (helper_dir,
    com_dir when not given); and the stack the build reserves."""

    def __init__(self, com_dir, elf_dir, helper_dir, stack_reserve):
        self.com_dir = com_dir
        self.elf_dir = elf_dir
        self.helper_dir = helper_dir or com_dir
        self.stack_reserve = stack_reserve

    @staticmethod
    def add_arguments(parser):
        parser.add_argument("--com-dir", required=True)
        parser.add_argument("--elf-dir", help="the 386 build's ELF images (the 8086 build has maps)")
        parser.add_argument("--helper-dir", help="the tests' helper programs (default: --com-dir)")
        parser.add_argument("--stack-reserve", type=int, required=True,
                            help="bytes of stack the build's start-up reserves")

    @classmethod
    def from_arguments(cls, arguments):
        return cls(arguments.com_dir, arguments.elf_dir, arguments.helper_dir,
                   arguments.stack_reserve)

    def path(self, name):
        """The file of a program under test or of a helper, by its DOS name."""
        return os.path.join(self.com_dir if name in PROGRAM_FILES else self.helper_dir, name)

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


class Session:
    """A scratch C: drive holding the programs; run() executes a batch file on it."""

    def __init__(self, folders, programs):
        self.dosbox = find_dosbox()
        self._scratch = tempfile.TemporaryDirectory(prefix="dosbox-test-")
        self.drive = os.path.join(self._scratch.name, "c")
        os.mkdir(self.drive)
        for program in programs:
            shutil.copy(folders.path(program), os.path.join(self.drive, program))

    def write(self, name, data):
        with open(os.path.join(self.drive, name), "wb") as file:
            file.write(data)

    def read(self, name):
        with open(os.path.join(self.drive, name), "rb") as file:
            return file.read()

    def run(self, batch_lines, timeout=60):
        """Runs the lines as C:\\RUN.BAT, which ends with EXIT and so closes DOSBox."""
        self.write("RUN.BAT", "".join(line + "\r\n" for line in [*batch_lines, "EXIT"]).encode("ascii"))
        home = os.path.join(self._scratch.name, "home")
        os.makedirs(home, exist_ok=True)
        config = os.path.join(self._scratch.name, "dosbox.conf")
        with open(config, "w", encoding="ascii") as file:
            file.write(CONFIG.format(drive=self.drive))
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=home)
        try:
            completed = subprocess.run(
                [self.dosbox, "-conf", config],
                env=environment,
                stdin=subprocess.DEVNULL,
                capture_output=True,
                timeout=timeout,
                check=False,
            )
        except subprocess.TimeoutExpired:
            fail(f"DOSBox did not finish the batch file within {timeout} s")
        if completed.returncode != 0:
            fail(f"DOSBox exited with {completed.returncode}:\n{completed.stderr.decode(errors='replace')}")

    def close(self):
        self._scratch.cleanup()


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


class Checks:
    """Collects failed checks so that one run reports all of them."""

    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)

    def finish(self, passed_message):
        if self.failures:
            for failure in self.failures:
                print(f"FAIL: {failure}", file=sys.stderr)
            sys.exit(1)
        print(passed_message)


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
        self.image_end = 0x100 + os.path.getsize(folders.path("HOOK.COM")) if hooked else 0

    def install(self):
        if not self.hooked:
            return []
        return [rf"{self.hook} ON > {self.output}\HOOK.TXT",
                rf"{self.hook} TEST >> {self.output}\HOOK.TXT", rf"{self.hook} OFF > NUL"]

    def arm(self):
        return [rf"{self.hook} ESP > NUL"] if self.hooked else []

    def disarm(self):
        return [rf"{self.hook} OFF > NUL"] if self.hooked else []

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
