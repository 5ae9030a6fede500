"""QEMU as a test bed: a DOS booted from a floppy, for the end-to-end tests of the .COM files:
FreeDOS or Enhanced DR-DOS, whichever floppy the test is given (boot_disk.DOSES).

Each boot is a fresh PC: QEMU's i386 machine under TCG with its own BIOS (SeaBIOS), headless (no
display, no monitor, no network), a 486, `-no-reboot`. A: is a writable copy of the floppy holding
the programs, the files given to write() and a generated CONFIG.SYS and AUTOEXEC.BAT; B: is a
blank FAT12 floppy for the output files, or a copy of the floppy given as drive_b_image.
AUTOEXEC.BAT runs the batch lines and then QEXIT.COM, the tests' own helper that ends QEMU through
the isa-debug-exit device at port F4h.

    folders = common.Folders(com_dir, elf_dir, helper_dir, stack_reserve)
    session = qemu.Session("edrdos", floppy, folders, ["SYSREPRT.COM"])
    session.write("KEYS.TXT", b"xyz")                   # to A:\\ (drive="B": to B:\\)
    session.run([r"A:\\SYSREPRT < A:\\KEYS.TXT > B:\\REPORT.TXT"],
                config_lines=["VERSION=2.0"],           # after the session's own CONFIG.SYS lines
                serial_ports=2,                         # COM1 03F8h, COM2 02F8h (0 to 4)
                line=serial_line.SerialLine(b"x"),      # the far end of COM1 (else none)
                printer=True,                           # LPT1 0378h to a file (else none)
                clusters_left_on_a=2,                   # A: nearly full (else as copied)
                timeout=60)                             # seconds; a hung boot fails the test
    report = session.read("REPORT.TXT")                 # from B: of the last boot, or
    config = session.read("CONFIG.SYS", drive="A")      # from its A:
    printed = session.printed()                         # what it sent to LPT1
    session.close()

Every run() boots a new copy of the floppy and a new B:. Without qemu-system-i386 (Debian:
qemu-system-x86), mtools or the image the test is skipped with the reason, and fails instead when
CI=true. Failures end the test through common.fail().
"""

import shutil

from harness.boot_disk import FloppyPairSession
from verdict import fail, unavailable

INSTALL_COMMAND = "apt-get install -y qemu-system-x86 mtools"
QEMU = "qemu-system-i386"
EXIT_HELPER = "QEXIT.COM"
# QEXIT.COM writes 0 to the debug-exit port; QEMU then exits with (0 << 1) | 1.
EXIT_STATUS = 1


class Session(FloppyPairSession):
    """The programs (and QEXIT.COM) found through folders, on A: of every boot; B: for output."""

    exit_helper = EXIT_HELPER
    title = "QEMU"

    def __init__(self, dos, floppy, folders, programs, drive_b_image=None):
        self.qemu = shutil.which(QEMU)
        if not self.qemu:
            unavailable(f"{QEMU} is not installed: install it with `{INSTALL_COMMAND}`")
        super().__init__(dos, floppy, folders, programs, drive_b_image,
                         scratch_prefix="qemu-test-")

    def _boot(self, drive_a, output_disk, timeout, serial_ports=2, line=None, printer=False):
        command = [
            self.qemu, "-nodefaults", "-machine", "pc", "-accel", "tcg", "-cpu", "486", "-m", "16",
            "-vga", "std", "-display", "none", "-monitor", "none", "-nic", "none", "-no-reboot",
            "-drive", f"file={drive_a},if=floppy,index=0,format=raw",
            "-drive", f"file={output_disk},if=floppy,index=1,format=raw",
            "-boot", "a", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
        ]
        ports = ["stdio"] if line else []
        ports += ["null"] * (serial_ports - len(ports))
        command += [word for port in ports for word in ("-serial", port)] or ["-serial", "none"]
        if printer:
            command += ["-parallel", f"file:{self._printer}"]
        completed = self._emulate(command, timeout, "QEMU", line)
        if completed.returncode != EXIT_STATUS:
            fail(f"QEMU exited with {completed.returncode} before AUTOEXEC.BAT reached "
                 f"{EXIT_HELPER} (a reset or a crash?):\n{completed.stderr.decode(errors='replace')}")
