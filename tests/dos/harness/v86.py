"""v86 as a test bed: a DOS booted from a floppy on v86, an x86 PC emulator compiled to
WebAssembly, run by Node: FreeDOS or Enhanced DR-DOS, whichever floppy the test is given
(boot_disk.DOSES). The same session as qemu's, whose tests run here too, on the emulator the
in-browser page runs.

Each boot is a fresh PC: v86 from the npm package that the build's web target fetches, with
Debian's SeaBIOS and its standard VGA BIOS, 16 MB, two floppy drives and no hard disk, run by
v86_boot.mjs beside this module. A: is a writable copy of the floppy holding the programs, the
files given to write() and a generated CONFIG.SYS and AUTOEXEC.BAT; B: is a blank FAT12 floppy for
the output files, or a copy of the floppy given as drive_b_image. AUTOEXEC.BAT runs the batch
lines and then QEXIT.COM, the tests' own helper that writes to port F4h: v86 has no device there,
and the boot script stops the PC when it sees the write and writes both floppies back. The boot
script also plays COM1's far end, and a printer on LPT1 that acknowledges every byte at once.

    session = v86.Session("freedos", floppy, folders, ["SYSREPRT.COM"], node, package, seabios)
    session.run(lines, config_lines=["VERSION=2.0"],
                serial_ports=2,                         # COM1 03F8h, COM2 02F8h (1 to 4)
                line=serial_line.SerialLine(b"x"),      # the far end of COM1 (else none)
                printer=True,                           # LPT1 0378h to a file (else none)
                timeout=60)
    report = session.read("REPORT.TXT")

Without Node, the v86 package (`cmake --build build --target web` fetches it), SeaBIOS (Debian:
seabios), mtools or the image the test is skipped with the reason, and fails instead when
CI=true. Failures end the test through common.fail().
"""

import os

from harness.boot_disk import FloppyPairSession
from verdict import fail, unavailable

BOOT_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "v86_boot.mjs")
EXIT_HELPER = "QEXIT.COM"
BIOS_FILES = ("bios.bin", "vgabios-stdvga.bin")
PACKAGE_FILES = ("build/libv86.mjs", "build/v86.wasm")
SEABIOS_INSTALL = "apt-get install -y seabios"
PACKAGE_INSTALL = "cmake --build build --target web (which runs npm ci)"
NODE_INSTALL = "apt-get install -y nodejs npm"
# The boot script's own limit ends a hung boot with the screen, this status; the harness's, a few
# seconds later, one that hung the script.
OUT_OF_TIME = 3
SCRIPT_GRACE = 10


class Session(FloppyPairSession):
    """The programs (and QEXIT.COM) found through folders, on A: of every boot; B: for output."""

    exit_helper = EXIT_HELPER
    title = "v86"

    @classmethod
    def add_arguments(cls, parser):
        super().add_arguments(parser)
        parser.add_argument("--node", default="", help="Node's program")
        parser.add_argument("--emulator", default="", help="the v86 npm package's folder")
        parser.add_argument("--seabios", default="", help="the folder of SeaBIOS's images")

    @classmethod
    def from_arguments(cls, arguments, folders, programs):
        return cls(arguments.dos, arguments.floppy, folders, programs, arguments.node,
                   arguments.emulator, arguments.seabios)

    def __init__(self, dos, floppy, folders, programs, node, package, seabios,
                 drive_b_image=None):
        if not node or not os.access(node, os.X_OK):
            unavailable(f"no Node at '{node}': install it with `{NODE_INSTALL}`")
        for name in PACKAGE_FILES:
            if not os.path.isfile(os.path.join(package, name)):
                unavailable(f"no v86 package at '{package}' ({name} missing): fetch it with "
                            f"`{PACKAGE_INSTALL}`")
        for name in BIOS_FILES:
            if not os.path.isfile(os.path.join(seabios, name)):
                unavailable(f"no {name} in '{seabios}': install SeaBIOS with `{SEABIOS_INSTALL}`")
        self.node, self.package = node, package
        self.bios = [os.path.join(seabios, name) for name in BIOS_FILES]
        super().__init__(dos, floppy, folders, programs, drive_b_image,
                         scratch_prefix="v86-test-")

    def _boot(self, drive_a, output_disk, timeout, serial_ports=2, line=None, printer=False):
        command = [self.node, BOOT_SCRIPT, self.package, *self.bios, drive_a, output_disk,
                   str(serial_ports), str(timeout), self._printer if printer else "none"]
        completed = self._emulate(command, timeout + SCRIPT_GRACE, "v86", line)
        if completed.returncode == OUT_OF_TIME:
            fail(f"{self.dos.name} under v86 did not reach the end of AUTOEXEC.BAT within "
                 f"{timeout} s (a hung boot or program"
                 f"{f'; cues not seen on COM1: {line.unanswered()}' if line else ''}): "
                 f"{completed.stderr.decode(errors='replace')}")
        if completed.returncode != 0:
            fail(f"v86 exited with {completed.returncode} before AUTOEXEC.BAT reached "
                 f"{EXIT_HELPER}:\n{completed.stderr.decode(errors='replace')}")
