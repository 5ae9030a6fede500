"""The boot disks of the tests' emulated PCs: a DOS booted from a writable copy of a boot floppy
as A:, holding the programs, the files given to write() and a generated CONFIG.SYS and AUTOEXEC.BAT
(CR LF line ends), with a second drive of the machine's own for the output files, so that the
drive a program measures does not change under it. AUTOEXEC.BAT runs the batch lines and then the
program that ends the emulator. The machine modules qemu, bochs and pc8086 build on BootSession.

The boot floppy is one of DOSES, named on the command line that BootSession.add_arguments()
adds to:

    --dos=freedos --floppy=/path/to/freedos.img

Without mtools or the floppy the test is skipped with the reason, and fails instead when CI=true.
Failures end the test through common.fail().
"""

import os
import re
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass

from harness import process
from harness.common import POWER_ON_COM_TABLE
from verdict import fail, unavailable

MTOOLS = ("mcopy", "mdir", "mformat", "minfo")
MTOOLS_INSTALL = "apt-get install -y mtools"


@dataclass(frozen=True)
class Dos:
    name: str
    # The cache variable of the build that names its floppy.
    image_variable: str
    # As machine.Session has it.
    ctty_reaches_programs: bool
    # Whether EXEC starts a .COM in any block, however little room that leaves past the file, or
    # even one too small for the file, of which it then loads what fits; a DOS that does not
    # refuses such a block itself, for lack of memory.
    starts_a_com_in_any_block: bool


# SvarCOM, the shell of the Enhanced DR-DOS floppy, takes CTTY for its own output alone: a
# program it starts still has the screen and keyboard. Its kernel wants about 200h bytes past a
# .COM's file, and the programs' stack reserve can end within them.
DOSES = {
    "freedos": Dos("FreeDOS", "FREEDOS_IMAGE", True, True),
    "edrdos": Dos("Enhanced DR-DOS", "EDRDOS_IMAGE", False, False),
}

# Neither floppy brings a CONFIG.SYS of use: no F5/F8 wait, a shell that runs AUTOEXEC.BAT.
BASE_CONFIG = ["SWITCHES=/N", "FILES=20", "BUFFERS=20", r"SHELL=A:\COMMAND.COM /E:1024 /P"]


def dos_text(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def require_tools(tools, install_command):
    for tool in tools:
        if not shutil.which(tool):
            unavailable(f"{tool} is not installed: install it with `{install_command}`")


class BootSession:
    """The programs (found through folders) and files of the test's own, put on A: of every
    boot; it meets machine.Session. A machine names its output drive (output_drive, "B:" say)
    and itself (machine, "QEMU" say, and where, the word the verdicts put between DOS and
    machine) and provides:

        _make_output_disk(path)     a blank disk for it, at path
        _output_image(path)         mtools' -i argument for that disk
        _boot(drive_a, output_disk, timeout, **machine_options)
                                    boots, returns once the end of AUTOEXEC.BAT is reached
    and the end of AUTOEXEC.BAT as _exit_lines(), run after the test's lines."""

    program_drive = "A:"
    output_drive = None
    machine = None
    where = "under"
    boots = True
    runs_386_code = True
    clock_step_back = 0.0
    bios_com_table = POWER_ON_COM_TABLE
    # A machine with a COM1 for serial_line sets it; one whose LPT1 can go to a file, the other.
    takes_serial_line = False
    takes_printer = False
    screen_in_video_memory = True
    # Seconds a boot may take by default before it counts as hung.
    boot_timeout = 60

    def __init__(self, dos, floppy, folders, programs, exit_files=(), output_disk_image=None,
                 scratch_prefix="dos-test-"):
        require_tools(MTOOLS, MTOOLS_INSTALL)
        self.dos = DOSES[dos]
        if not floppy or not os.path.isfile(floppy):
            unavailable(f"no {self.dos.name} floppy image at '{floppy}': configure the build with "
                        f"-D{self.dos.image_variable}=/path/to/the/image")
        self.floppy = floppy
        self._scratch = tempfile.TemporaryDirectory(prefix=scratch_prefix)
        self._files = {}
        for program in programs:
            with open(folders.path(program), "rb") as file:
                self._files[program] = file.read()
        self._files.update(exit_files)
        # The output drive of every boot: a copy of this image with _files_out added, or blank.
        self._output_disk_image = output_disk_image
        self._files_out = {}
        mtoolsrc = os.path.join(self._scratch.name, "mtoolsrc")
        open(mtoolsrc, "w", encoding="ascii").close()
        self._environment = dict(os.environ, MTOOLSRC=mtoolsrc, MTOOLS_SKIP_CHECK="1")
        self._drive_a = os.path.join(self._scratch.name, "a.img")
        self._output_disk = os.path.join(self._scratch.name, "output.img")
        self._printer = os.path.join(self._scratch.name, "lpt1.out")

    @classmethod
    def add_arguments(cls, parser):
        """The DOS a booting machine boots, and its floppy."""
        parser.add_argument("--dos", choices=sorted(DOSES), required=True)
        parser.add_argument("--floppy", required=True, help="the DOS's boot floppy image, only read")

    @classmethod
    def from_arguments(cls, arguments, folders, programs):
        """A session for the command line of machine.argument_parser()."""
        return cls(arguments.dos, arguments.floppy, folders, programs)

    @property
    def name(self):
        return f"{self.dos.name} {self.where} {self.machine}"

    @property
    def ctty_reaches_programs(self):
        return self.dos.ctty_reaches_programs

    def write(self, name, data, drive=None):
        """A file for A:\\ (or the output drive) of every later boot."""
        (self._files if self._on_a(drive or "A") else self._files_out)[name] = data

    def run(self, batch_lines, config_lines=(), timeout=None, clusters_left_on_a=None,
            **machine_options):
        """Boots the DOS, runs the lines from AUTOEXEC.BAT and returns when the machine has
        reached the end of it; timeout in seconds (the machine's boot_timeout by default) bounds
        the boot. clusters_left_on_a: A: nearly full, a file FILL.BIN taking all its free space
        but that many clusters. printer=True, where the machine takes it: what goes to LPT1,
        which printed() then gives."""
        timeout = timeout or self.boot_timeout
        shutil.copyfile(self.floppy, self._drive_a)
        for path in (self._output_disk, self._printer):
            if os.path.exists(path):
                os.remove(path)
        if self._output_disk_image:
            shutil.copyfile(self._output_disk_image, self._output_disk)
        else:
            self._make_output_disk(self._output_disk)
        files = dict(self._files)
        files["CONFIG.SYS"] = dos_text([*BASE_CONFIG, *config_lines])
        files["AUTOEXEC.BAT"] = dos_text(["@ECHO OFF", *batch_lines, *self._exit_lines()])
        self._copy_in(self._drive_a, "a", files)
        if clusters_left_on_a is not None:
            self._fill(self._drive_a, clusters_left_on_a)
        self._copy_in(self._output_image(self._output_disk), "out", self._files_out)
        started = time.monotonic()
        self._boot(self._drive_a, self._output_disk, timeout, **machine_options)
        # What a boot takes is measured here, for the docs and the time limits to point to.
        print(f"{self.name}: booted and reached the end of AUTOEXEC.BAT in "
              f"{time.monotonic() - started:.1f} s")

    def read(self, name, drive=None):
        """A file from the root of the output drive (or of A:) as the last boot left it."""
        drive = (drive or self.output_drive)[0]
        completed = subprocess.run(["mcopy", "-n", "-i", self._image(drive), "::" + name, "-"],
                                   env=self._environment, capture_output=True, check=False)
        if completed.returncode != 0:
            fail(f"{drive}:\\{name} was not written: "
                 f"{completed.stderr.decode(errors='replace').strip()}")
        return completed.stdout

    def printed(self):
        """What the last boot sent to LPT1; the test fails when it had no printer."""
        if not os.path.exists(self._printer):
            fail(f"{self.name} had no printer in its last boot")
        with open(self._printer, "rb") as file:
            return file.read()

    def _cluster_bytes(self, image):
        info = self._tool("minfo", "-i", image, "::").decode("ascii")
        sector = re.search(r"sector size: (\d+) bytes", info)
        cluster = re.search(r"cluster size: (\d+) sectors", info)
        if not sector or not cluster:
            fail(f"minfo shows no sector or cluster size:\n{info}")
        return int(sector[1]) * int(cluster[1])

    def _fill(self, image, clusters_left):
        listing = self._tool("mdir", "-i", image, "::").decode("ascii")
        free = re.search(r"([\d ]+) bytes free", listing)
        if not free:
            fail(f"mdir shows no free space:\n{listing}")
        fill = int(free[1].replace(" ", "")) - clusters_left * self._cluster_bytes(image)
        filler = os.path.join(self._scratch.name, "FILL.BIN")
        with open(filler, "wb") as file:
            file.truncate(fill)
        self._tool("mcopy", "-o", "-i", image, filler, "::")

    def exists(self, name, drive=None):
        completed = subprocess.run(["mdir", "-b", "-i", self._image(drive or self.output_drive),
                                    "::" + name],
                                   env=self._environment, capture_output=True, check=False)
        return completed.returncode == 0

    def _on_a(self, drive):
        """Whether drive is A:; any other is the output drive, the only other there is."""
        if drive[0].upper() not in ("A", self.output_drive[0]):
            raise ValueError(f"this machine has A: and {self.output_drive} alone, not {drive}")
        return drive[0].upper() == "A"

    def _image(self, drive):
        return self._drive_a if self._on_a(drive) else self._output_image(self._output_disk)

    def close(self):
        self._scratch.cleanup()

    def _emulate(self, command, timeout, emulator, line=None):
        """Runs the emulator headless (standard input and output redirected), its output and
        errors kept; with line (serial_line.SerialLine), its standard input and output are the
        far end of its COM1. A boot that outlasts timeout kills that emulator, and only it, and
        fails the test."""
        completed = process.run_captured(command, timeout, line)
        if completed is None:
            cues = f"; cues not seen on COM1: {line.unanswered()}" if line else ""
            fail(f"{self.dos.name} under {emulator} did not reach the end of AUTOEXEC.BAT within "
                 f"{timeout} s (a hung boot or program{cues}); that {emulator} was killed")
        return completed

    def _copy_in(self, image, staging_name, files):
        if not files:
            return
        staging = os.path.join(self._scratch.name, staging_name)
        shutil.rmtree(staging, ignore_errors=True)
        os.mkdir(staging)
        for name, data in files.items():
            with open(os.path.join(staging, name), "wb") as file:
                file.write(data)
        self._tool("mcopy", "-o", "-i", image,
                     *(os.path.join(staging, name) for name in files), "::")

    def _tool(self, *command, input=None):
        """mtools and the like, with the session's mtools configuration, their output; a failure
        fails the test."""
        completed = subprocess.run(command, env=self._environment, input=input,
                                   capture_output=True, check=False)
        if completed.returncode != 0:
            fail(f"{' '.join(command)} failed:\n{completed.stderr.decode(errors='replace')}")
        return completed.stdout


class FloppyPairSession(BootSession):
    """A PC with two floppy drives: B: a blank 1.44 MB floppy for the output files, or a copy of
    output_disk_image, and AUTOEXEC.BAT ending in exit_helper, a helper on A: that ends the
    emulator. QEMU and Bochs are such machines."""

    output_drive = "B:"
    exit_helper = None

    def __init__(self, dos, floppy, folders, programs, drive_b_image=None,
                 scratch_prefix="dos-test-"):
        super().__init__(dos, floppy, folders, [*programs, self.exit_helper],
                         output_disk_image=drive_b_image, scratch_prefix=scratch_prefix)

    def _exit_lines(self):
        return ["A:\\" + self.exit_helper]

    def _make_output_disk(self, path):
        self._tool("mformat", "-C", "-i", path, "-f", "1440", "-v", "OUTPUT", "::")

    def _output_image(self, path):
        return path
