"""The 8086 machine as a test bed: a DOS booted on an emulated PC XT with its own BIOS, installed
by the user and named by the build (PC8086_EMULATOR, PC8086_BIOS). FreeDOS or Enhanced DR-DOS, whichever floppy the test is
given (boot_disk.DOSES).

The emulator is run as 8086tiny is: `EMULATOR BIOS FLOPPY HARD-DISK`, its screen and keyboard its
standard output and input, stopping when the processor reaches 0000:0000. Each boot is a fresh
machine, headless (both redirected). A: is a writable copy of the floppy holding the programs, the files
given to write() and a generated CONFIG.SYS and AUTOEXEC.BAT; C: is a blank hard disk for the
output files (one FAT partition on a 20-cylinder, 16-head, 63-sector image, from which the BIOS
takes its geometry). AUTOEXEC.BAT ends by writing C:\\BOOTEND.TXT and running OFF.COM, five
bytes of this module's own (JMP FAR 0000:0000): the emulator stops when the processor reaches
0000:0000, and the file tells that stop from a program that crashed there.

    folders = common.Folders(com_dir, elf_dir, helper_dir, stack_reserve)
    session = pc8086.Session("freedos", floppy, folders, ["SYSREPRT.COM"], emulator, bios)
    session.write("KEYS.TXT", b"xyz")                   # to A:\\ (drive="C": to C:\\)
    session.run([r"A:\\SYSREPRT < A:\\KEYS.TXT > C:\\REPORT.TXT"],
                config_lines=["VERSION=2.0"], timeout=60)
    report = session.read("REPORT.TXT")                 # from C: of the last boot
    session.close()

The emulator's BIOS writes the screen to the emulator's output, not to video memory, so
SCREEN.COM finds no screen there. Its clock is built from the host's seconds and milliseconds,
read by two calls: when a second ends between them, the time is up to a second early. The BIOS
lists no serial ports: the words at 0040:0000 and 0040:0002 are 0. machines.csv holds these
facts as the machine's columns.

Without the emulator or its BIOS the test is skipped with the reason, under CI too, as no package
installs one. Without sfdisk (Debian: fdisk), mtools or the floppy it is skipped, and fails when
CI=true.
"""

import os

from harness.boot_disk import BootSession, require_tools
from verdict import fail, skip

EMULATOR = "the 8086 emulator"
EXIT_PROGRAM = "OFF.COM"
EXIT_BYTES = bytes([0xEA, 0x00, 0x00, 0x00, 0x00])
END_MARK = "BOOTEND.TXT"

# The hard disk: 20 cylinders of 16 heads and 63 sectors, one partition of type 6 (FAT16) from
# sector 63, the first of the second head.
CYLINDERS, HEADS, SECTORS = 20, 16, 63
DISK_BYTES = CYLINDERS * HEADS * SECTORS * 512
PARTITION_OFFSET = SECTORS * 512
PARTITION_TABLE = "label: dos\nstart=63, type=6\n"


class Session(BootSession):
    """The programs found through folders, on A: of every boot; C: for output."""

    output_drive = "C:"
    title = "the 8086"
    where = "on"

    @classmethod
    def add_arguments(cls, parser):
        super().add_arguments(parser)
        parser.add_argument("--emulator", default="", help="the 8086 emulator's program")
        parser.add_argument("--bios", default="", help="its BIOS image")

    @classmethod
    def from_arguments(cls, arguments, folders, programs):
        """A session for the command line that scenario.command_line() read."""
        return cls(arguments.dos, arguments.floppy, folders, programs, arguments.emulator,
                   arguments.bios)

    def __init__(self, dos, floppy, folders, programs, emulator, bios):
        if not emulator or not os.access(emulator, os.X_OK):
            skip(f"no 8086 emulator at '{emulator}': configure the build with "
                 "-DPC8086_EMULATOR=/path/to/the/emulator -DPC8086_BIOS=/path/to/its/bios")
        if not bios or not os.path.isfile(bios):
            skip(f"no 8086 emulator BIOS at '{bios}': configure the build with "
                 "-DPC8086_BIOS=/path/to/its/bios")
        require_tools(["sfdisk"], "apt-get install -y fdisk")
        self.emulator, self.bios = emulator, bios
        super().__init__(dos, floppy, folders, programs, exit_files={EXIT_PROGRAM: EXIT_BYTES},
                         scratch_prefix="pc8086-test-")

    def _exit_lines(self):
        return [rf"ECHO end> C:\{END_MARK}", "A:\\" + EXIT_PROGRAM]

    def _make_output_disk(self, path):
        with open(path, "wb") as file:
            file.truncate(DISK_BYTES)
        self._tool("sfdisk", "--quiet", path, input=PARTITION_TABLE.encode("ascii"))
        self._tool("mformat", "-i", self._output_image(path), "-t", str(CYLINDERS),
                     "-h", str(HEADS), "-s", str(SECTORS), "-H", str(SECTORS), "::")

    def _output_image(self, path):
        return f"{path}@@{PARTITION_OFFSET}"

    def _boot(self, drive_a, output_disk, timeout):
        completed = self._emulate([self.emulator, self.bios, drive_a, output_disk], timeout,
                                  EMULATOR)
        # What the boot wrote to the screen, standard error of the programs among it.
        self.console = completed.stdout
        screen = completed.stdout[-600:].decode("ascii", errors="replace")
        if completed.returncode != 0:
            fail(f"{EMULATOR} exited with {completed.returncode}:\n"
                 f"{completed.stderr.decode(errors='replace')}")
        if not self.exists(END_MARK):
            fail(f"{EMULATOR} stopped before the end of AUTOEXEC.BAT ({self.dos.name}: a program "
                 f"that jumped to 0000:0000?); the end of its screen:\n{screen}")
